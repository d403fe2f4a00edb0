// The label: sized to its text, wrapped at its width, aligned, see-through,
// and read from a form resource.
#include <cstdlib>
#include <memory>

#include "platform/rtl/FormResource.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/platform/vcl/ControlsFixture.h"

namespace qf::controlstest {
namespace {

// The caption is long enough that one line exceeds 300 pixels, and wrapped at 120 pixels it needs
// several lines.
const std::string kLongCaption =
    "Choose the PDF file to convert and the name of the RTF document the converter writes.";

TEST_F(ControlsTest, ALabelSizesItselfToItsCaption) {
  struct Case {
    const char* name;
    bool wordWrap;
    TAlignment alignment;
  };
  const Case cases[] = {
      {"one line, left", false, taLeftJustify},
      {"one line, right: the right edge stays", false, taRightJustify},
      {"one line, centred: the middle stays", false, taCenter},
      {"wrapped at a fixed width", true, taCenter},
  };
  auto form = NewForm(400, 200);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh label on the stack for each case, destroyed at the end of the iteration, so no state
    // carries over.
    TLabel label(nullptr);
    label.SetParent(form.get());
    // before records these bounds: 120 wide and 17 high, starting at x=100.
    label.SetBounds(100, 10, 120, 17);
    label.SetWordWrap(c.wordWrap);
    label.SetAlignment(c.alignment);
    const TRect before = label.BoundsRect();
    label.SetCaption(kLongCaption);
    const TRect after = label.BoundsRect();
    if (c.wordWrap) {
      EXPECT_EQ(after.left, before.left);
      EXPECT_EQ(after.right - after.left, 120) << "a wrapped label keeps its width";
      // The wrapped height must exceed twice the original 17, so it is more than 34 pixels.
      EXPECT_GT(after.bottom - after.top, 2 * (before.bottom - before.top)) << "and grows in lines";
    } else {
      EXPECT_GT(after.right - after.left, 300) << "one line holds the whole caption";
      EXPECT_LT(after.bottom - after.top, 20);
      if (c.alignment == taLeftJustify) {
        EXPECT_EQ(after.left, before.left);
      } else if (c.alignment == taRightJustify) {
        EXPECT_EQ(after.right, before.right);
      } else {
        // Compares twice the midpoints, so nothing is halved. For example, the old sum is
        // 100+220=320. Growing to width 341 splits the 221 extra pixels as 110 and 111, giving
        // -10+331=321. The tolerance of 1 covers that odd split.
        EXPECT_LE(std::abs((after.left + after.right) - (before.left + before.right)), 1);
      }
    }
  }
}

// Both labels are aqua and their captions are blank, so the sampled pixels show only the ground.
// (12,12) lies inside see and (12,52) lies inside solid.
TEST_F(ControlsTest, ATransparentLabelShowsItsParentAndAnOpaqueOneItsColour) {
  auto form = NewForm(200, 100);
  form->SetColor(clYellow);
  TLabel see(nullptr), solid(nullptr);
  for (TLabel* label : {&see, &solid}) {
    label->SetParent(form.get());
    label->SetColor(clAqua);
    label->SetCaption("   ");
  }
  see.SetTransparent(true);
  see.SetBounds(10, 10, 40, 20);
  solid.SetBounds(10, 50, 40, 20);
  form->Show();
  Pump();
  EXPECT_EQ(session->Pixel(form->Handle(), 12, 12), static_cast<COLORREF>(clYellow));
  EXPECT_EQ(session->Pixel(form->Handle(), 12, 52), static_cast<COLORREF>(clAqua));
}

// Captions are UTF-8: a Cyrillic caption in a font with a Cyrillic
// character set measures as its own letters, not as their bytes read in
// that character set's code page.
TEST_F(ControlsTest, ALabelMeasuresAndDrawsItsCaptionAsUtf8) {
  auto form = NewForm(200, 60);
  TLabel label(nullptr);
  label.SetParent(form.get());
  label.Font().SetCharset(RUSSIAN_CHARSET);
  const std::u16string letters = u"\u0416\u0416\u0416";  // three ZHE
  label.SetCaption("\xD0\x96\xD0\x96\xD0\x96");
  // The expected width is measured independently. The UTF-16 letters are drawn with DT_CALCRECT in
  // the label's font on a memory DC, and the old font is restored before the DC is deleted.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, label.Font().Handle());
  RECT expected{0, 0, 0, 0};
  DrawTextW(dc, letters.data(), static_cast<int>(letters.size()), &expected, DT_CALCRECT | DT_EXPANDTABS);
  SelectObject(dc, old);
  DeleteDC(dc);
  // The self-sized label must be exactly as wide as the three letters measure.
  EXPECT_EQ(label.Width(), expected.right - expected.left);
}

TEST_F(ControlsTest, ALabelIsReadFromAFormResource) {
  auto form = NewForm();
  form->SetName("fmLabels");
  const std::string text = R"(object fmLabels: TForm
  object lblTitle: TLabel
    Left = 8
    Top = 8
    Width = 200
    Height = 40
    Alignment = taCenter
    AutoSize = False
    Caption = 'Welcome'
    Transparent = True
    WordWrap = True
  end
end
)";
  // Reads the text into the existing form, whose name must match the object named in the text.
  ReadComponentFromText(form.get(), text, "fmLabels");
  auto* label = dynamic_cast<TLabel*>(form->FindComponent("lblTitle"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Alignment(), taCenter);
  EXPECT_FALSE(label->AutoSize());
  EXPECT_TRUE(label->Transparent());
  EXPECT_TRUE(label->WordWrap());
  // Left 8, Top 8, Width 200 and Height 40 give the rect 8, 8, 208, 48. With AutoSize False,
  // setting the caption does not change it.
  EXPECT_EQ(label->BoundsRect(), Rect(8, 8, 208, 48)) << "a label that does not size itself keeps its bounds";
  EXPECT_EQ(label->Caption(), "Welcome");
}

}  // namespace
}  // namespace qf::controlstest
