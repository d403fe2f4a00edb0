/*
 * Tests the radio button: unchecking only within the same parent, which radio of a group is a tab
 * stop, and keyboard, mouse and accelerator use. It also covers focus rectangles, glyph strips,
 * auto size, transparency and reading a radio from form text. The fixture creates radios and
 * panels on the shared form, owns them in vectors and records each OnClick in order, so tests
 * compare which radios clicked. A subclass places a three-radio group between two edits and drives
 * real key presses through the session, pumping after each key.
 */
#include "ui/ZKTRadioButton.h"

#include <gtest/gtest.h>

#include "platform/rtl/FormResource.h"
#include "platform/rtl/PropertyTable.h"
#include "platform/vcl/ControlMessages.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/ui/ZKTControlsFixture.h"
#include "ui/ZKTBaseController.h"
#include "ui/ZKTImage.h"
#include "ui/ZKTPanelFill.h"

using namespace qf;

// A form whose radio's handler counts; read from text as the wizard's forms are.
class TRadioForm : public TForm {
 public:
  explicit TRadioForm(TComponent* owner) : TForm(owner) {}
  // Counts handler runs, so a test can tell whether reading the form text ran it.
  void RadioClick(TObject*) { ++clicks; }
  int clicks = 0;
};

// Registers the method by name so that "OnClick = RadioClick" in form text can be bound to it.
QF_REGISTER_CLASS(TRadioForm, TForm) { t.Method("RadioClick", &TRadioForm::RadioClick); }

namespace zkttest {
namespace {

class ZKTRadioTest : public ZKTControlsTest {
 protected:
  TZKTRadioButton& Add(TWinControl& parent, int top) {
    // Each radio is owned by the fixture, 100 x 17 at x = 10, and captioned by its creation order.
    auto radio = std::make_unique<TZKTRadioButton>(form.get());
    radio->SetParent(&parent);
    radio->SetBounds(10, top, 100, 17);
    radio->SetCaption("Radio " + std::to_string(radios.size()));
    TZKTRadioButton& r = *radio;
    // The lambda keeps a reference to the radio itself; moving the unique_ptr into the vector
    // leaves the radio where it is, so the reference stays valid.
    radio->OnClick = [this, &r](TObject*) { clicks.push_back(&r); };
    radios.push_back(std::move(radio));
    return r;
  }
  void TearDown() override {
    // Radios are freed before the panels that parent them, and both before the base fixture tears
    // down the form.
    radios.clear();
    panels.clear();
    ZKTControlsTest::TearDown();
  }
  TZKTCustomPanel& Panel(int left) {
    panels.push_back(std::make_unique<TZKTCustomPanel>(form.get()));
    panels.back()->SetParent(form.get());
    // Each panel is 140 x 100 at the given left and top 0, so panels at 0 and 150 do not overlap.
    panels.back()->SetBounds(left, 0, 140, 100);
    return *panels.back();
  }
  std::vector<std::unique_ptr<TZKTCustomPanel>> panels;
  std::vector<std::unique_ptr<TZKTRadioButton>> radios;
  std::vector<TZKTRadioButton*> clicks;
};

TEST_F(ZKTRadioTest, CheckingOneUnchecksItsSiblingsOnly) {
  TZKTCustomPanel& a = Panel(0);
  TZKTCustomPanel& b = Panel(150);
  TZKTRadioButton& a0 = Add(a, 5);
  TZKTRadioButton& a1 = Add(a, 25);
  TZKTRadioButton& a2 = Add(a, 45);
  TZKTRadioButton& b0 = Add(b, 5);
  b0.SetChecked(true);
  // Checking a0 and then a1 leaves only a1 checked in panel a, while b0 in the other panel stays
  // checked.
  a0.SetChecked(true);
  a1.SetChecked(true);
  EXPECT_FALSE(a0.Checked());
  EXPECT_TRUE(a1.Checked());
  EXPECT_FALSE(a2.Checked());
  EXPECT_TRUE(b0.Checked());
  clicks.clear();
  a1.SetChecked(true);  // already checked: nothing
  EXPECT_TRUE(clicks.empty());
  // A real change runs OnClick once, for the newly checked radio only; unchecking a1 does not
  // record a click.
  a2.SetChecked(true);
  EXPECT_EQ(clicks, std::vector<TZKTRadioButton*>{&a2});
}

// Keys as a user presses them: "T" Tab, "t" Shift+Tab, arrows "<>^v", " " Space.
class ZKTRadioKeysTest : public ZKTRadioTest {
 protected:
  // An edit, a group of three radios on a panel, another edit: the tab order.
  void SetUp() override {
    ZKTRadioTest::SetUp();
    before = MakeEdit(110);
    TZKTCustomPanel& group = Panel(0);
    for (int i = 0; i < 3; ++i) Add(group, 5 + 20 * i);
    after = MakeEdit(140);
  }
  void TearDown() override {
    edits.clear();
    ZKTRadioTest::TearDown();
  }
  TEdit* MakeEdit(int top) {
    edits.push_back(std::make_unique<TEdit>(form.get()));
    edits.back()->SetParent(form.get());
    edits.back()->SetBounds(150, top, 100, 21);
    return edits.back().get();
  }
  void Keys(const std::string& keys) {
    for (char k : keys) {
      const bool shift = k == 't';
      // Any character other than the ones named maps to Space.
      const UINT vk = k == 'T' || k == 't' ? VK_TAB
                      : k == '<'           ? VK_LEFT
                      : k == '>'           ? VK_RIGHT
                      : k == '^'           ? VK_UP
                      : k == 'v'           ? VK_DOWN
                                           : VK_SPACE;
      // Shift is held only around the press for 't', giving Shift+Tab.
      if (shift) session->KeyDown(VK_SHIFT);
      session->Press(vk);
      if (shift) session->KeyUp(VK_SHIFT);
      // Pumping after each key lets focus and check changes settle before the next key.
      Pump();
    }
  }
  // Which radio has the focus ("B" the edit before, "A" the one after) and
  // which is checked ("-" none).
  std::string Focus() {
    // Returns "?" when neither edit nor any radio has the focus.
    if (before->Focused()) return "B";
    if (after->Focused()) return "A";
    for (std::size_t i = 0; i < radios.size(); ++i)
      if (radios[i]->Focused()) return std::to_string(i);
    return "?";
  }
  std::string Choice() {
    for (std::size_t i = 0; i < radios.size(); ++i)
      if (radios[i]->Checked()) return std::to_string(i);
    return "-";
  }
  std::string Clicks() {
    // Turns recorded radios into their indices in creation order; for example clicks on radio 2
    // then radio 0 give "20".
    std::string out;
    for (TZKTRadioButton* r : clicks)
      for (std::size_t i = 0; i < radios.size(); ++i)
        if (radios[i].get() == r) out += std::to_string(i);
    return out;
  }
  std::vector<std::unique_ptr<TEdit>> edits;
  TEdit *before = nullptr, *after = nullptr;
};

TEST_F(ZKTRadioKeysTest, TabReachesOnlyTheChoiceAndArrowsAndSpaceMakeIt) {
  struct Case {
    const char* name;
    int checked;  // at the start, -1 none
    const char* keys;
    const char* focus;
    const char* choice;
    const char* clicks;
  } cases[] = {
      {"Tab enters the group at its choice", 1, "T", "1", "1", ""},
      {"Tab leaves the group without passing the others", 1, "TT", "A", "1", ""},
      {"Shift+Tab comes back to the choice", 1, "TTt", "1", "1", ""},
      {"five Tabs change nothing", 0, "TTTTT", "A", "0", ""},
      {"with no choice Tab stops at the first and leaves it unchecked", -1, "T", "0", "-", ""},
      {"Space then chooses it", -1, "T ", "0", "0", "0"},
      {"Down moves the choice and clicks", 0, "Tv", "1", "1", "1"},
      {"Right does as Down, round to the first", 1, "T>>", "0", "0", "20"},
      {"Up from the first goes round to the last", 0, "T^", "2", "2", "2"},
      {"Left goes back", 2, "T<<", "0", "0", "10"},
      {"after arrows Tab enters at the new choice", 0, "TvTt", "1", "1", "1"},
      {"Space on the choice changes nothing", 1, "T ", "1", "1", ""},
  };
  form->Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Checking one radio unchecks its siblings, so each case starts with exactly the chosen state;
    // -1 unchecks them all.
    if (c.checked >= 0)
      radios[static_cast<std::size_t>(c.checked)]->SetChecked(true);
    else
      for (auto& r : radios) r->SetChecked(false);
    // Starting in the edit before the group means the first Tab enters the group.
    before->SetFocus();
    Pump();
    clicks.clear();
    Keys(c.keys);
    EXPECT_EQ(Focus(), c.focus);
    EXPECT_EQ(Choice(), c.choice);
    EXPECT_EQ(Clicks(), c.clicks);
  }
}

TEST_F(ZKTRadioKeysTest, ArrowsPassOverWhatCannotTakeTheFocusAndKeepReadOnlyRadiosAsTheyAre) {
  // Radio 1 is disabled, so Down from radio 0 must skip it and land on radio 2, checking and
  // clicking it.
  radios[0]->SetChecked(true);
  radios[1]->SetEnabled(false);
  form->Show();
  radios[0]->SetFocus();
  Pump();
  clicks.clear();
  Keys("v");
  EXPECT_EQ(Focus(), "2");
  EXPECT_EQ(Choice(), "2");
  // After this, Down wraps from radio 2 to radio 0, which takes the focus but may not change the
  // choice, so no click is added.
  radios[0]->ReadOnly = true;
  Keys("v");
  EXPECT_EQ(Focus(), "0");
  EXPECT_EQ(Choice(), "2") << "a read-only radio takes the focus, not the choice";
  EXPECT_EQ(Clicks(), "2");
}

TEST_F(ZKTRadioKeysTest, TheFocusRectangleComesAndGoesWithTheFocus) {
  TZKTRadioButton& r = *radios[0];
  r.SetChecked(true);
  r.SetColor(clWhite);
  r.SetUseFocusColor(true);
  r.SetFocusColor(clRed);
  form->Show();
  before->SetFocus();
  Pump();
  // Red at the text rectangle's corner means the focus rectangle is drawn.
  auto framed = [&] { return Pixel(r, r.TextRect().left, r.TextRect().top) == static_cast<COLORREF>(clRed); };
  EXPECT_FALSE(framed());
  Keys("T");
  EXPECT_TRUE(framed()) << "Tab onto the radio shows where the focus is";
  Keys("T");
  EXPECT_FALSE(framed()) << "Tab away takes the rectangle away";
}

TEST_F(ZKTRadioTest, OnlyTheChoiceOfAGroupIsATabStop) {
  TZKTCustomPanel& a = Panel(0);
  TZKTCustomPanel& b = Panel(150);
  TZKTRadioButton& a0 = Add(a, 5);
  TZKTRadioButton& a1 = Add(a, 25);
  TZKTRadioButton& b0 = Add(b, 5);
  auto stops = [&] {
    // One digit per radio, in the order a0, a1, b0.
    return std::string(a0.TabStop() ? "1" : "0") + (a1.TabStop() ? "1" : "0") + (b0.TabStop() ? "1" : "0");
  };
  EXPECT_EQ(stops(), "101");  // no choice yet: the first of each group
  a1.SetChecked(true);
  EXPECT_EQ(stops(), "011");
  a1.SetChecked(false);
  EXPECT_EQ(stops(), "101");
  a1.SetChecked(true);
  // In panel b the moved checked radio a1 is the stop and b0 is not; panel a has no choice left,
  // so its first radio a0 is the stop again.
  a1.SetParent(&b);  // the checked radio moves to the other group
  EXPECT_EQ(stops(), "110");
}

TEST_F(ZKTRadioTest, AClickChecksAndClicksOnce) {
  TZKTRadioButton& first = Add(*form, 5);
  TZKTRadioButton& second = Add(*form, 25);
  first.SetChecked(true);
  form->Show();
  Pump();
  clicks.clear();
  // Form point (15,30) lies in the second radio, which spans x 10..110 and y 25..42.
  session->Click(form->Handle(), 15, 30);
  Pump();
  EXPECT_TRUE(second.Checked());
  EXPECT_FALSE(first.Checked());
  EXPECT_EQ(clicks, std::vector<TZKTRadioButton*>{&second});
  session->Click(form->Handle(), 15, 30);  // on the checked one: nothing
  Pump();
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(ZKTRadioTest, GlyphStripSizeAndPressedGlyphsThatDoNotExist) {
  TZKTRadioButton& r = Add(*form, 5);
  struct Case {
    int size;
    bool flat;
    int width, height;
  } cases[] = {{13, false, 52, 13}, {20, false, 80, 20}, {20, true, 160, 20}};
  for (const Case& c : cases) {
    r.SetGlyphSize(c.size);
    r.SetFlat(c.flat);
    EXPECT_EQ(r.Glyphs().Width(), c.width) << c.size << (c.flat ? " flat" : "");
    EXPECT_EQ(r.Glyphs().Height(), c.height) << c.size;
  }
  r.SetFlat(false);
  // Pressing a checked radio with DownGlyph asks for a pressed glyph the four-glyph strip lacks.
  r.DownGlyph = true;
  r.SetChecked(true);
  form->Show();
  Pump();
  session->ButtonDown(form->Handle(), 15, 10);
  Pump();
  EXPECT_EQ(r.GlyphIndex(), 2);  // index 6 lies beyond a strip of four
  session->ButtonUp(form->Handle(), 15, 10);
  Pump();
}

TEST_F(ZKTRadioTest, TheFormsSettingsReadWithoutRunningTheHandler) {
  TRadioForm loaded(nullptr);
  ReadComponentFromText(&loaded, R"(object F: TRadioForm
  object R: TZKTRadioButton
    OnClick = RadioClick
    Checked = True
    Transparent = True
    ListIndex = 1
    Alignment.Alignment = agTopLeft
    Alignment.Spacing = 4
    FocusStyle = fcGlyph
    Font3D.Style = tdRaised
  end
end
)",
                        "radio");
  auto* radio = dynamic_cast<TZKTRadioButton*>(loaded.FindComponent("R"));
  ASSERT_NE(radio, nullptr);
  EXPECT_TRUE(radio->Checked());
  // Checked = True is read without running the handler.
  EXPECT_EQ(loaded.clicks, 0);
  EXPECT_TRUE(radio->Transparent());
  EXPECT_EQ(radio->ListIndex(), 1);
  EXPECT_EQ(radio->Alignment().Alignment(), agTopLeft);
  EXPECT_EQ(radio->FocusStyle(), fcGlyph);
  EXPECT_EQ(radio->Font3D().Style(), tdRaised);
  radio->SetChecked(false);
  // After loading, an unchecked-to-checked change runs the bound handler once.
  radio->SetChecked(true);
  EXPECT_EQ(loaded.clicks, 1);
}

TEST_F(ZKTRadioTest, TheAcceleratorFocusesAndChecks) {
  TZKTRadioButton& normal = Add(*form, 5);
  TZKTRadioButton& high = Add(*form, 25);
  normal.SetCaption("&Normal");
  high.SetCaption("&High");
  normal.SetChecked(true);
  form->Show();
  Pump();
  clicks.clear();
  // Alt-less dialog char 'h' matches the "&High" accelerator; 1 means the form handled it.
  EXPECT_EQ(form->Perform(CM_DIALOGCHAR, 'h', 0), 1);
  EXPECT_TRUE(high.Focused());
  EXPECT_TRUE(high.Checked());
  EXPECT_FALSE(normal.Checked());
  EXPECT_EQ(clicks, std::vector<TZKTRadioButton*>{&high}) << "a check by keyboard runs the handler";
  high.ReadOnly = true;
  normal.ReadOnly = true;
  // With both radios read-only, the accelerator moves the focus to "&Normal" but leaves its check
  // alone.
  EXPECT_EQ(form->Perform(CM_DIALOGCHAR, 'n', 0), 1);
  EXPECT_TRUE(normal.Focused());
  EXPECT_FALSE(normal.Checked());
}

TEST_F(ZKTRadioTest, TheFocusRectangleGoesWhereItsStyleSays) {
  TZKTRadioButton& r = Add(*form, 5);
  r.SetBounds(10, 5, 120, 25);
  r.SetColor(clWhite);
  r.SetUseFocusColor(true);
  r.SetFocusColor(clRed);
  form->Show();
  r.SetFocus();
  Pump();
  auto red = [&](TPoint p) { return Pixel(r, p.x, p.y) == static_cast<COLORREF>(clRed); };
  struct Case {
    TZKTGlyphTextFocusStyle style;
    bool control, text, glyph;  // red at the corner of each
  } cases[] = {
      {fcNone, false, false, false}, {fcControl, true, false, false},   {fcText, false, true, false},
      {fcGlyph, false, false, true}, {fcGlyphText, false, false, true},  // one rectangle round both starts at the glyph
  };
  for (const Case& c : cases) {
    r.SetFocusStyle(c.style);
    Pump();
    EXPECT_EQ(red({0, 0}), c.control) << c.style;
    EXPECT_EQ(red({r.TextRect().left, r.TextRect().top}), c.text) << c.style;
    EXPECT_EQ(red({r.GlyphRect().left, r.GlyphRect().top}), c.glyph) << c.style;
  }
}

TEST_F(ZKTRadioTest, AutoSizeFitsGlyphSpacingAndCaption) {
  TZKTRadioButton& r = Add(*form, 5);
  r.SetCaption("");
  r.SetAutoSize(true);
  // With no caption the size is just the 13-pixel glyph.
  EXPECT_EQ(r.Width(), 13);
  EXPECT_EQ(r.Height(), 13);
  r.SetCaption("Wide caption");
  const int withCaption = r.Width();
  EXPECT_GT(withCaption, 13 + 4);
  r.Alignment().SetSpacing(10);
  // Spacing 10 adds 6 to the width, so the default spacing is 4.
  EXPECT_EQ(r.Width(), withCaption + 6);
  r.SetGlyphSize(20);
  // A 20-pixel glyph adds another 7 over the 13-pixel one.
  EXPECT_EQ(r.Width(), withCaption + 6 + 7);
  EXPECT_GE(r.Height(), 20);
}

TEST_F(ZKTRadioTest, ATransparentRadioShowsThePagesFillAroundIt) {
  auto* page = new TZKTPanelFill(form.get());  // freed with the form
  page->SetParent(form.get());
  page->SetBounds(0, 0, 200, 100);
  page->FillObject().SetStyle(sfBrush);
  page->FillObject().Brush().SetColor(clYellow);
  TZKTRadioButton& r = Add(*page, 10);
  r.SetColor(clBtnFace);
  // The point near the right edge in the top row is clear of both glyph and caption, so it shows
  // only the background.
  const TPoint clear{r.Width() - 2, 1};  // beside the caption, away from glyph and text
  form->Show();
  Pump();
  EXPECT_EQ(Pixel(r, clear.x, clear.y), ColorToRGB(clBtnFace));
  r.SetTransparent(true);
  Pump();
  // Once transparent, the radio shows the page's yellow fill at that point instead of its own
  // button face colour.
  EXPECT_EQ(Pixel(r, clear.x, clear.y), static_cast<COLORREF>(clYellow));
}

// One picture of 48 x 12: four glyphs of 12 in red, green, blue and black.
class StripList : public TZKTBaseController, public IZKTPictureList {
 public:
  StripList() : TZKTBaseController(nullptr) {}
  static TColor ColorOf(int glyph) {
    static const TColor colors[] = {clRed, clLime, clBlue, clBlack};
    return colors[glyph];
  }
  // Only list index 0 holds a picture; other lists report none.
  int PictureCount(int listIndex) override { return listIndex == 0 ? 1 : 0; }
  SIZE PictureSize(int) override { return {48, 12}; }
  bool PictureTransparent(int) override { return false; }
  // Every picture draws the same four 12-pixel bands whatever index is asked for, so the glyph
  // shown is told by its colour alone.
  TRect DrawPicture(TCanvas& canvas, const TRect& rect, int, int, unsigned) override {
    for (int i = 0; i < 4; ++i) {
      canvas.Brush().SetColor(ColorOf(i));
      canvas.FillRect(TRect{rect.left + 12 * i, rect.top, rect.left + 12 * (i + 1), rect.bottom});
    }
    return rect;
  }
  TColor PicturePixel(int, int, int, int) override { return clNone; }
};

TEST_F(ZKTRadioTest, GlyphsFromTheImageList) {
  StripList strip;
  TZKTRadioButton& r = Add(*form, 5);
  r.SetImageList(&strip);
  r.SetImageIndex(0);
  r.SetUseBitmap(true);
  r.ReadOnly = true;  // the focus the form gives it must not check it
  EXPECT_EQ(r.Glyphs().Width(), 48);
  EXPECT_EQ(r.GlyphWidth(), 12);
  form->Show();
  Pump();
  // The glyph's inner point (5,5) falls inside one 12-pixel band.
  auto shown = [&] { return Pixel(r, r.GlyphRect().left + 5, r.GlyphRect().top + 5); };
  EXPECT_EQ(shown(), static_cast<COLORREF>(clRed));
  r.SetChecked(true);
  Pump();
  // Checked shows the third glyph, blue; with the image list the strip is the picture's 48 pixels,
  // four glyphs of 12.
  EXPECT_EQ(shown(), static_cast<COLORREF>(clBlue));
  r.SetEnabled(false);
  Pump();
  // Disabled while checked shows the fourth glyph, black.
  EXPECT_EQ(shown(), static_cast<COLORREF>(clBlack));
  r.SetUseBitmap(false);  // back to the built-in strip
  // The built-in strip is four 13-pixel glyphs, 52 wide.
  EXPECT_EQ(r.Glyphs().Width(), 52);
}

}  // namespace
}  // namespace zkttest
