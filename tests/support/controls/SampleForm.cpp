/*
 * Holds the form resource text of TfmSample, the painting of its windowless box, and the
 * registrations that map the class, method and field names used in that text onto the C++ classes
 * and members.
 */
#include "tests/support/controls/SampleForm.h"

#include "platform/rtl/FormResource.h"
#include "platform/rtl/PropertyTable.h"

namespace qf::sample {

const char* const kSampleFormText = R"(object fmSample: TfmSample
  Left = 50
  Top = 60
  BorderStyle = bsSingle
  BorderIcons = [biSystemMenu, biMinimize]
  Caption = 'Sample'
  ClientHeight = 120
  ClientWidth = 200
  Color = clWhite
  OnCreate = FormCreate
  object pnlBanner: TSamplePanel
    Left = 0
    Top = 0
    Width = 200
    Height = 40
    Align = alTop
    Color = clNavy
    object boxMark: TSampleBox
      Left = 10
      Top = 10
      Width = 30
      Height = 20
      Color = clYellow
    end
  end
  object pnlBody: TSamplePanel
    Left = 0
    Top = 40
    Width = 10
    Height = 10
    Align = alClient
    Color = $00C0FFC0
    TabOrder = 1
  end
end
)";

// Fills the whole client area, from 0,0 to Width by Height, with the control's own Color, so the
// 30 by 20 boxMark shows as a solid yellow rectangle.
void TSampleBox::Paint() {
  Canvas().Brush().SetColor(Color());
  Canvas().FillRect(Rect(0, 0, Width(), Height()));
}

TfmSample::TfmSample(TComponent* owner) : TForm(owner) { ReadComponentFromText(this, kSampleFormText, "TfmSample"); }

void TfmSample::FormCreate(TObject*) { ++creates; }

QF_REGISTER_CLASS(TSampleBox, TGraphicControl) {}
QF_REGISTER_CLASS(TSamplePanel, TCustomControl) {}
QF_REGISTER_CLASS(TfmSample, TForm) {
  t.Method("FormCreate", &TfmSample::FormCreate);
  t.Field("pnlBanner", &TfmSample::pnlBanner);
  t.Field("pnlBody", &TfmSample::pnlBody);
  t.Field("boxMark", &TfmSample::boxMark);
}

}  // namespace qf::sample
