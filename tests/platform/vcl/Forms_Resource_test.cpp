/*
 * Builds a sample form from its stored resource through Application().CreateForm, then checks
 * event binding, nesting, alignment and properties. It also checks the colours painted once the
 * form is shown, and that writing the form back to text keeps its child objects and their
 * properties.
 */
#include <gtest/gtest.h>

#include "platform/rtl/FormResource.h"
#include "tests/platform/vcl/ControlsFixture.h"
#include "tests/support/controls/SampleForm.h"

namespace qf::controlstest {
namespace {

using sample::TfmSample;

TEST_F(ControlsTest, AFormReadFromItsResourceIsBuiltAlignedAndBound) {
  TfmSample* form = Application().CreateForm<TfmSample>();
  EXPECT_EQ(form->creates, 1) << "OnCreate bound by method name, run once";
  ASSERT_NE(form->pnlBanner, nullptr);
  ASSERT_NE(form->boxMark, nullptr);
  EXPECT_EQ(form->boxMark->Parent(), form->pnlBanner);
  // This rect is right only if alignment ran after every control had been read.
  EXPECT_EQ(form->pnlBody->BoundsRect(), Rect(0, 40, 200, 120)) << "aligned after loading";
  EXPECT_EQ(form->BorderStyle(), bsSingle);
  EXPECT_EQ(form->Caption(), "Sample");
  form->Show();
  Pump();
  // Pixels are read from the banner panel's own window once Pump has let it paint.
  EXPECT_EQ(session->Pixel(form->pnlBanner->Handle(), 20, 20), static_cast<COLORREF>(clYellow));
  EXPECT_EQ(session->Pixel(form->pnlBanner->Handle(), 100, 20), static_cast<COLORREF>(clNavy));
  EXPECT_EQ(session->Pixel(form->pnlBody->Handle(), 5, 5), 0x00C0FFC0u);
  // Written back, it reads the same.
  std::string text = WriteComponentToText(*form);
  EXPECT_NE(text.find("object boxMark: TSampleBox"), std::string::npos) << text;
  EXPECT_NE(text.find("Align = alClient"), std::string::npos) << text;
  delete form;
}

}  // namespace
}  // namespace qf::controlstest
