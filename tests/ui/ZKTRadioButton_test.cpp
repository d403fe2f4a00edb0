#include "ui/ZKTRadioButton.h"

#include <gtest/gtest.h>

#include "tests/ui/ZKTControlsFixture.h"

using namespace qf;

namespace zkttest {
namespace {

class ZKTRadioTest : public ZKTControlsTest {
 protected:
  TZKTRadioButton& Add(TWinControl& parent, int top) {
    auto radio = std::make_unique<TZKTRadioButton>(form.get());
    radio->SetParent(&parent);
    radio->SetBounds(10, top, 100, 17);
    radio->SetCaption("Radio " + std::to_string(radios.size()));
    TZKTRadioButton& r = *radio;
    radio->OnClick = [this, &r](TObject*) { clicks.push_back(&r); };
    radios.push_back(std::move(radio));
    return r;
  }
  void TearDown() override {
    radios.clear();
    panels.clear();
    ZKTControlsTest::TearDown();
  }
  TZKTCustomPanel& Panel(int left) {
    panels.push_back(std::make_unique<TZKTCustomPanel>(form.get()));
    panels.back()->SetParent(form.get());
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
  a0.SetChecked(true);
  a1.SetChecked(true);
  EXPECT_FALSE(a0.Checked());
  EXPECT_TRUE(a1.Checked());
  EXPECT_FALSE(a2.Checked());
  EXPECT_TRUE(b0.Checked());
  clicks.clear();
  a1.SetChecked(true);  // already checked: nothing
  EXPECT_TRUE(clicks.empty());
  a2.SetChecked(true);
  EXPECT_EQ(clicks, std::vector<TZKTRadioButton*>{&a2});
}

TEST_F(ZKTRadioTest, TabbingOntoARadioChecksItUnlessReadOnly) {
  TZKTRadioButton& first = Add(*form, 5);
  TZKTRadioButton& second = Add(*form, 25);
  TZKTRadioButton& third = Add(*form, 45);
  third.ReadOnly = true;
  form->Show();
  Pump();
  first.SetFocus();
  Pump();
  EXPECT_TRUE(first.Checked());
  session->Press(VK_TAB);
  Pump();
  EXPECT_TRUE(second.Focused());
  EXPECT_TRUE(second.Checked());
  EXPECT_FALSE(first.Checked());
  session->Press(VK_TAB);
  Pump();
  EXPECT_TRUE(third.Focused());
  EXPECT_FALSE(third.Checked());
  EXPECT_TRUE(clicks.empty());  // checks by focus run no handler
}

TEST_F(ZKTRadioTest, AClickChecksAndClicksOnce) {
  TZKTRadioButton& first = Add(*form, 5);
  TZKTRadioButton& second = Add(*form, 25);
  first.SetChecked(true);
  form->Show();
  Pump();
  clicks.clear();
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

}  // namespace
}  // namespace zkttest
