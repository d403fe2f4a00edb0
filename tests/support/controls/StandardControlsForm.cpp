/*
 * Builds TfmStandard from a text form resource and registers its five component fields by name.
 * The resource fixes the client size, font, control contents and tab order, so the same form gives
 * comparable pixels on both displays.
 */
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

}  // namespace

// Reads the resource into this form while it is being constructed; the five pointer fields start
// as nullptr and are filled from the resource here.
TfmStandard::TfmStandard(TComponent* owner) : TForm(owner) {
  ReadComponentFromText(this, kStandardFormText, "TfmStandard");
}

// Each Field name is the same as an object name in kStandardFormText; that shared name is what
// ties a component in the resource to its member.
QF_REGISTER_CLASS(TfmStandard, TForm) {
  t.Field("lblPaper", &TfmStandard::lblPaper);
  t.Field("cbPaperSize", &TfmStandard::cbPaperSize);
  t.Field("seQuality", &TfmStandard::seQuality);
  t.Field("edName", &TfmStandard::edName);
  t.Field("edPass", &TfmStandard::edPass);
}

}  // namespace qf::sample
