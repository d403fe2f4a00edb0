// The parent-background protocol on real controls and forms: a transparent
// control takes the background of a parent control that gives one, or on a
// form the background of the non-visual component the form owns; and what
// transparent controls directly on a form draw from it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/ui/PixelPicture.h"
#include "tests/ui/ZKTControlsFixture.h"
#include "ui/ZKTButtons.h"
#include "ui/ZKTImageList.h"
#include "ui/ZKTRadioButton.h"
#include "ui/intfZKTBackGround.h"

using namespace qf;

namespace zkttest {
namespace {

// A background of its own: a bitmap, an offset of (100, 200) given to its
// children, and a count of the changes it was told of.
class TTestBackground : public IZKTBackground {
 public:
  TBitmap* GetBackBitmap() override { return &bitmap; }
  bool HasBackground() override { return has; }
  bool DrawBackground(TCanvas&, const TRect&, const TPoint&) override { return true; }
  bool IsTransparent() override { return transparent; }
  void GetBackOffset(const TPoint& p, TPoint& o) override { o = {p.x + 100, p.y + 200}; }
  HPALETTE GetBackPalette() override { return nullptr; }
  void BackgroundChanged() override { ++changed; }
  TObject* GetChildControl(int index) override { return children.at(static_cast<std::size_t>(index)); }
  int GetChildCount() override { return static_cast<int>(children.size()); }

  TBitmap bitmap;
  bool has = true;
  bool transparent = true;
  int changed = 0;
  std::vector<TObject*> children;
};

class TTestPanel : public TWinControl, public TTestBackground {
 public:
  using TWinControl::TWinControl;
};

class TTestChild : public TGraphicControl, public TTestBackground {
 public:
  TTestChild(TComponent* owner, TWinControl* parent, int left, int top) : TGraphicControl(owner) {
    SetParent(parent);
    SetBounds(left, top, 10, 10);
  }
};

class TTestFormBackground : public TComponent, public TTestBackground {
 public:
  using TComponent::TComponent;
};

using ZKTBackgroundTest = ZKTControlsTest;

TEST_F(ZKTBackgroundTest, AParentControlGivesItsBackground) {
  TTestPanel panel(nullptr);
  TTestChild label(nullptr, &panel, 5, 7);
  EXPECT_EQ(ZKTGetParentBackBitmap(&label), &panel.bitmap);
  EXPECT_TRUE(ZKTHasParentBackground(&label));
  TPoint offset;
  ZKTGetParentBackOffset(&label, {1, 2}, offset);
  EXPECT_EQ(offset, (TPoint{1 + 105, 2 + 207}));
  label.transparent = false;
  EXPECT_FALSE(ZKTHasParentBackground(&label));
  label.transparent = true;
  panel.has = false;
  EXPECT_FALSE(ZKTHasParentBackground(&label));
  TGraphicControl plain(nullptr);
  plain.SetParent(&panel);
  EXPECT_FALSE(ZKTHasParentBackground(&plain)) << "a control without the interface";
  TTestChild orphan(nullptr, nullptr, 0, 0);
  EXPECT_FALSE(ZKTHasParentBackground(&orphan));
  EXPECT_EQ(ZKTGetParentBackBitmap(&orphan), nullptr);
}

// A form's background comes from the first component it owns that is no
// control and gives one; the controls it owns do not count, even those that
// could give a background.
TEST_F(ZKTBackgroundTest, AFormTakesItFromANonVisualComponentItOwns) {
  auto* label = new TTestChild(form.get(), form.get(), 5, 7);
  auto* sibling = new TTestChild(form.get(), form.get(), 50, 50);  // a control: not asked
  EXPECT_FALSE(ZKTHasParentBackground(label));
  EXPECT_EQ(ZKTGetParentBackBitmap(label), nullptr);
  TPoint offset;
  ZKTGetParentBackOffset(label, {1, 2}, offset);
  EXPECT_EQ(offset, (TPoint{1, 2}));

  auto* provider = new TTestFormBackground(form.get());
  EXPECT_TRUE(ZKTHasParentBackground(label));
  EXPECT_EQ(ZKTGetParentBackBitmap(label), &provider->bitmap);
  EXPECT_NE(ZKTGetParentBackBitmap(label), &sibling->bitmap);
  ZKTGetParentBackOffset(label, {1, 2}, offset);
  EXPECT_EQ(offset, (TPoint{6, 9}));
  EXPECT_EQ(ZKTGetParentBackPalette(label), nullptr);
  // Only a transparent control takes it, as on any other parent.
  label->transparent = false;
  EXPECT_FALSE(ZKTHasParentBackground(label));
  label->transparent = true;
  provider->has = false;
  EXPECT_FALSE(ZKTHasParentBackground(label));
}

TEST_F(ZKTBackgroundTest, ChildrenButTheSenderHearOfTheChange) {
  TTestPanel parent(nullptr);
  TTestChild a(nullptr, &parent, 0, 0), b(nullptr, &parent, 0, 0);
  TGraphicControl plain(nullptr);
  parent.children = {&a, &plain, &b};
  ZKTNotifyBackgroundChanged(&a, &parent);
  EXPECT_EQ(a.changed, 0);
  EXPECT_EQ(b.changed, 1);
  ZKTBackgroundChanged(&parent);
  EXPECT_EQ(a.changed, 1);
  EXPECT_EQ(b.changed, 2);
  ZKTNotifyBackgroundChanged(&plain, &plain);  // neither has the interface
}

// The form's background: every pixel a colour of its own place.
TColor BackgroundAt(int x, int y) { return static_cast<TColor>(RGB(x * 3 % 256, y * 5 % 256, 160)); }

// Transparent controls placed directly on a form draw, where they show no
// face, glyph or caption of their own, the form's background at their place:
// a windowed radio button and a windowless image-faced button.
TEST_F(ZKTBackgroundTest, TransparentControlsOnAFormShowTheFormsBackground) {
  auto* provider = new TTestFormBackground(form.get());
  testing_ui::Blank(provider->bitmap, 300, 200, clBlack);
  for (int y = 0; y < 200; ++y) {
    std::uint8_t* row = provider->bitmap.ScanLine(y);  // blue, green, red
    for (int x = 0; x < 300; ++x) {
      const TColor c = BackgroundAt(x, y);
      row[3 * x] = GetBValue(c);
      row[3 * x + 1] = GetGValue(c);
      row[3 * x + 2] = GetRValue(c);
    }
  }

  auto* radio = new TZKTRadioButton(form.get());
  radio->SetParent(form.get());
  radio->SetBounds(40, 30, 90, 20);
  radio->SetTransparent(true);

  // The button's face: blue in its top-left 10 x 8, the rest the key colour.
  TZKTImageList list(nullptr);
  auto item = TZKTImageListItem::CreateSize(20, 10);
  TBitmap picture;
  testing_ui::Blank(picture, 20, 10, clWhite);
  picture.Canvas().Brush().SetColor(clBlue);
  picture.Canvas().FillRect(Rect(0, 0, 10, 8));
  item->Add(&picture, nullptr);
  list.AddItem(item.release());
  auto* button = new TZKTMMButton(form.get());
  button->SetParent(form.get());
  button->SetBounds(150, 110, 60, 30);
  button->SetTransparent(true);
  button->SetButtonFaceImageList(&list);
  button->SetButtonFaceStyle(sbCenter);

  form->Show();
  Pump();
  std::filesystem::create_directories(testing_ui::PictureFolder());
  const std::string png = testing_ui::PictureFolder() + "/transparent_controls_on_a_form.png";
  session->SavePng(form->Handle(), png);

  const struct {
    const char* name;
    TControl* control;
    TRect own;  // the part the control draws itself (glyph, face), in its coordinates
  } cases[] = {
      {"radio button", radio, {0, 0, 20, 20}},
      {"image-faced button", button, {20, 10, 30, 18}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int checked = 0, wrong = 0;
    for (int y = 0; y < c.control->Height(); ++y)
      for (int x = 0; x < c.control->Width(); ++x) {
        if (x >= c.own.left && x < c.own.right && y >= c.own.top && y < c.own.bottom) continue;
        const int fx = c.control->Left() + x, fy = c.control->Top() + y;
        ++checked;
        if (Pixel(*form, fx, fy) != static_cast<COLORREF>(BackgroundAt(fx, fy))) ++wrong;
      }
    EXPECT_GT(checked, 0);
    EXPECT_EQ(wrong, 0) << "of " << checked << " pixels (picture: " << png << ")";
  }
  EXPECT_EQ(Pixel(*form, 150 + 25, 110 + 15), static_cast<COLORREF>(clBlue)) << "the face over the background";
}

}  // namespace
}  // namespace zkttest
