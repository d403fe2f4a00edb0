#include "tests/support/controls/StandardControlsForm.h"

#include "platform/rtl/FormResource.h"
#include "platform/rtl/PropertyTable.h"

namespace qf::sample {

namespace {

// The drop-down list comes first in the tab order: focused, it shows its
// highlight, and no caret blinks on the surfaces being compared.
const char* const kStandardFormText = R"(object fmStandard: TfmStandard
  Left = 80
  Top = 60
  BorderStyle = bsSingle
  BorderIcons = [biSystemMenu]
  Caption = 'Standard controls'
  ClientHeight = 150
  ClientWidth = 260
  Color = clBtnFace
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  object lblPaper: TLabel
    Left = 8
    Top = 12
    Caption = 'Document paper size:'
    Transparent = True
  end
  object cbPaperSize: TComboBox
    Left = 130
    Top = 8
    Width = 97
    Height = 21
    Style = csDropDownList
    ItemIndex = 1
    TabOrder = 0
    Text = 'A4'
    Items.Strings = (
      'A3'
      'A4'
      'Letter'
      'A5'
      'B4'
      'B5'
      'ISO-B4')
  end
  object seQuality: TSpinEdit
    Left = 130
    Top = 40
    Width = 49
    Height = 22
    EditorEnabled = False
    MaxValue = 100
    MinValue = 1
    TabOrder = 1
    Value = 100
  end
  object edName: TEdit
    Left = 8
    Top = 76
    Width = 240
    Height = 21
    TabOrder = 2
    Text = 'report.pdf.doc'
  end
  object edPass: TMaskEdit
    Left = 8
    Top = 108
    Width = 240
    Height = 21
    PasswordChar = '*'
    TabOrder = 3
    Text = 'secret'
  end
end
)";

// The OK button comes first in the tab order: focused, it shows its focus
// frame, and no caret blinks.
const char* const kDialogFormText = R"(object fmDialogControls: TfmDialogControls
  Left = 60
  Top = 40
  BorderStyle = bsDialog
  Caption = 'Dialog controls'
  ClientHeight = 260
  ClientWidth = 420
  Color = clBtnFace
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  object lbPages: TListBox
    Left = 8
    Top = 8
    Width = 100
    Height = 80
    ItemIndex = 1
    Items.Strings = (
      'Preferences'
      'Content'
      'RTF Setup')
    TabOrder = 1
  end
  object pcPages: TPageControl
    Left = 116
    Top = 8
    Width = 296
    Height = 200
    ActivePage = tsContent
    TabOrder = 2
    object tsPreferences: TTabSheet
      Caption = 'Preferences'
    end
    object tsContent: TTabSheet
      Caption = 'Content'
      object gbItems: TGroupBox
        Left = 4
        Top = 4
        Width = 130
        Height = 80
        Caption = 'Items To Render'
        object cbText: TCheckBox
          Left = 8
          Top = 18
          Width = 100
          Caption = 'Text'
          Checked = True
        end
        object rbAll: TRadioButton
          Left = 8
          Top = 38
          Width = 100
          Caption = 'All Pages'
          Checked = True
        end
        object rbPages: TRadioButton
          Left = 8
          Top = 56
          Width = 100
          Caption = 'Pages:'
        end
      end
      object rgEncoding: TRadioGroup
        Left = 140
        Top = 4
        Width = 140
        Height = 80
        Caption = 'Encoding Type'
        ItemIndex = 0
        Items.Strings = (
          'Positional Accuracy'
          'Ease Of Editing')
      end
      object memMessage: TMemo
        Left = 4
        Top = 92
        Width = 200
        Height = 60
        Lines.Strings = (
          'First line'
          'Second line')
      end
      object shColor: TShape
        Left = 212
        Top = 92
        Width = 40
        Height = 20
        Brush.Color = clTeal
      end
    end
  end
  object btnOK: TButton
    Left = 256
    Top = 224
    Caption = '&OK'
    Default = True
    ModalResult = 1
    TabOrder = 0
  end
  object btnCancel: TButton
    Left = 337
    Top = 224
    Cancel = True
    Caption = '&Cancel'
    ModalResult = 2
    TabOrder = 3
  end
end
)";

}  // namespace

TfmDialogControls::TfmDialogControls(TComponent* owner) : TForm(owner) {
  ReadComponentFromText(this, kDialogFormText, "TfmDialogControls");
}

QF_REGISTER_CLASS(TfmDialogControls, TForm) {
  t.Field("btnOK", &TfmDialogControls::btnOK);
  t.Field("lbPages", &TfmDialogControls::lbPages);
  t.Field("pcPages", &TfmDialogControls::pcPages);
}

TfmStandard::TfmStandard(TComponent* owner) : TForm(owner) {
  ReadComponentFromText(this, kStandardFormText, "TfmStandard");
}

QF_REGISTER_CLASS(TfmStandard, TForm) {
  t.Field("lblPaper", &TfmStandard::lblPaper);
  t.Field("cbPaperSize", &TfmStandard::cbPaperSize);
  t.Field("seQuality", &TfmStandard::seQuality);
  t.Field("edName", &TfmStandard::edName);
  t.Field("edPass", &TfmStandard::edPass);
}

}  // namespace qf::sample
