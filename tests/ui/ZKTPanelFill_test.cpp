/*
 * Tests the fill panel's painting on the fixture's form. It covers the order of background, bevel
 * and caption, how a face controller's caption effect replaces the panel's own, and when the panel
 * keeps a cached background bitmap. It also checks how much of that cache a repaint copies and how
 * transparent children read a parent's cache. Each test shows the form and pumps messages before
 * reading pixels or counters, because painting only happens during the pump. Two small subclasses
 * record what happens: one logs each painting step, the other stores the bitmap its background
 * came from.
 */
#include "ui/ZKTPanelFill.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/ui/PixelPicture.h"
#include "tests/ui/ZKTControlsFixture.h"
#include "ui/ZKTFaceController.h"

using namespace qf;

namespace zkttest {
namespace {

// A fill panel that writes each painting step into a trace.
class TracedPanel : public TZKTPanelFill {
 public:
  // The trace is held by reference, so it must outlive the panel; the test declares it before the
  // panel for that reason.
  TracedPanel(TComponent* owner, Trace& trace) : TZKTPanelFill(owner), trace_(trace) {}
  // Each override logs and then calls the base, so the real painting still runs and only the order
  // of the steps is being checked.
  void PaintBackground() override {
    trace_.push_back("background");
    TZKTPanelFill::PaintBackground();
  }
  void DrawCaption(const TRect& rect, TZKTAlignment alignment) override {
    trace_.push_back("caption");
    TZKTPanelFill::DrawCaption(rect, alignment);
  }

 protected:
  // The bevel rectangle from the base is handed back unchanged, so the caption still gets the area
  // the bevel leaves.
  TRect PaintBevel(unsigned flags) override {
    trace_.push_back("bevel");
    return TZKTPanelFill::PaintBevel(flags);
  }

 private:
  Trace& trace_;
};

// A transparent windowless child that copies its parent's background.
class Backed : public TZKTBaseGraphicControl {
 public:
  explicit Backed(TComponent* owner) : TZKTBaseGraphicControl(owner) {}
  // Set on each paint to whatever GetBackBitmap returns, so a test can compare it with a panel's
  // Cache(); it stays null until the child first paints.
  TBitmap* source = nullptr;

 protected:
  void Paint() override {
    source = GetBackBitmap();
    // Draws at the child's own client origin; the tests then compare these pixels with the
    // parent's cache at the child's offset.
    DrawBackground(Canvas(), ClientRect(), {0, 0});
  }
};

using ZKTPanelFillTest = ZKTControlsTest;

TEST_F(ZKTPanelFillTest, PaintsBackgroundThenBevelThenCaption) {
  Trace trace;
  TracedPanel panel(form.get(), trace);
  panel.SetParent(form.get());
  panel.SetBounds(0, 0, 200, 80);
  panel.FillObject().SetStyle(sfBrush);
  panel.Bevel().SetStyleOuter(bvRaised);
  panel.SetCaption("Title");
  form->Show();
  // The first show paints everything, so the trace is cleared after this pump and only the steps
  // of the explicit Repaint remain to compare.
  Pump();
  trace.clear();
  panel.Repaint();
  Pump();
  EXPECT_EQ(trace, (Trace{"background", "bevel", "caption"}));
}

// The caption effect a face controller gives for the panel's state replaces
// the panel's own FontFX. With tdShadow of depth 2 the caption is drawn in
// ShadowColor 2 pixels right and down, then in the font colour where the
// plain caption lies; without such a state the panel's own (plain) look stays.
TEST_F(ZKTPanelFillTest, TheFaceControllersCaptionEffectDrawsTheCaption) {
  const int width = 40, height = 30;
  // Builds a fresh panel for each call, so every case starts from the same font, size and
  // alignment, and returns the picture as one string per row.
  auto drawCaption = [&](TZKTFaceController* controller, const std::string& name) {
    TZKTPanelFill panel(form.get());
    panel.SetParent(form.get());
    panel.SetBounds(0, 0, width, height);
    panel.FillObject().SetStyle(sfBrush);
    panel.SetAlignment(agTopLeft);
    panel.SetCaption("H");
    LOGFONTW lf = panel.Font().LogFont();
    lf.lfQuality = NONANTIALIASED_QUALITY;  // whole pixels, so that copies compare
    panel.Font().SetLogFont(lf);
    panel.Font().SetName("Arial");
    panel.Font().SetHeight(-20);
    panel.Font().SetColor(clBlack);
    panel.SetFaceController(controller);
    form->Show();
    Pump();
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
      std::string row;
      for (int x = 0; x < width; ++x) {
        const COLORREF c = Pixel(panel, x, y);
        // White counts as background, black as the font, red as the shadow; any other colour, such
        // as a blended edge, becomes '?' and makes the grids differ.
        row += c == RGB(255, 255, 255) ? '.' : c == RGB(0, 0, 0) ? 'F' : c == RGB(255, 0, 0) ? 'S' : '?';
      }
      rows.push_back(row);
    }
    // The picture is saved for a person to look at when a comparison fails; the failure message
    // points to it.
    session->SavePng(form->Handle(), testing_ui::PictureFolder() + "/" + name + ".png");
    return rows;
  };
  // The folder must exist before the first SavePng in the lambda writes into it.
  std::filesystem::create_directories(testing_ui::PictureFolder());
  const std::vector<std::string> plain = drawCaption(nullptr, "panel_caption_plain");
  // The expected shadowed picture is the plain one copied 2 pixels right and down in red, then the
  // plain font laid on top; for example an F at (3,4) puts an S at (5,6) unless (5,6) is itself F.
  // Shifted pixels falling outside the 40 x 30 grid are dropped.
  std::vector<std::string> shadowed(plain.size(), std::string(width, '.'));
  for (int y = 0; y + 2 < height; ++y)
    for (int x = 0; x + 2 < width; ++x)
      if (plain[y][x] == 'F') shadowed[y + 2][x + 2] = 'S';
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (plain[y][x] == 'F') shadowed[y][x] = 'F';
  // Without any F the shadowed and plain grids would both be all dots, and every case would pass
  // without testing anything.
  ASSERT_NE(testing_ui::Joined(plain).find('F'), std::string::npos);

  const struct {
    const char* name;
    int stateKind;   // of the controller's one state: 4 "Hot", 7 "Normal"
    bool rotatable;  // the effect a TZKTFxCaption rather than a plain TZKT3DCaption
    const std::vector<std::string>& expected;
  } cases[] = {
      {"panel_caption_normal_3d", 7, false, shadowed},
      {"panel_caption_normal_fx", 7, true, shadowed},
      {"panel_caption_hot_only", 4, false, plain},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new controller and effect are made for each case, so no state or setting leaks from one
    // case into the next.
    TZKTFaceController controller(form.get());
    TZKT3DCaption* effect = c.rotatable ? new TZKTFxCaption : new TZKT3DCaption;
    effect->SetStyle(tdShadow);
    effect->SetShadowDepth(2);
    // With light depth 0 only the shadow copy is expected beside the font pixels.
    effect->SetLightDepth(0);
    effect->SetShadowColor(clRed);
    // The effect is registered under the name "Caption", and the state's settings below refer to
    // it by that same name.
    ASSERT_TRUE(controller.SettingObjects().Add("Caption", effect));
    // The case's number indexes the predefined state kinds, so 7 gives the Normal kind and 4 the
    // Hot kind.
    controller.AddState(ZKTPredefinedStateKinds()[static_cast<std::size_t>(c.stateKind)].Kind)
        ->Settings()
        .Add("Caption");
    const std::vector<std::string> drawn = drawCaption(&controller, c.name);
    EXPECT_EQ(drawn, c.expected) << testing_ui::Joined(drawn) << "(picture: " << testing_ui::PictureFolder() << "/"
                                 << c.name << ".png)";
  }
}

TEST_F(ZKTPanelFillTest, TransparentChildCopiesItsPartOfTheCache) {
  TZKTPanelFill panel(form.get());
  panel.SetParent(form.get());
  panel.SetBounds(0, 0, 200, 80);
  // A gradient makes the colour vary across the panel, so a copy taken from the wrong offset would
  // show in the comparison.
  panel.FillObject().SetStyle(sfGradient);
  panel.FillObject().Gradient().SetColor(clRed);
  panel.FillObject().Gradient().SetEndColor(clBlue);
  Backed child(form.get());
  child.SetParent(&panel);
  child.SetBounds(150, 20, 30, 30);
  form->Show();
  Pump();
  ASSERT_NE(panel.Cache(), nullptr);
  // The child must read the panel's own cache bitmap, not a copy of it.
  EXPECT_EQ(child.source, panel.Cache());
  // Two corners and one inner point of the 30 x 30 child: the screen pixel at the child's place
  // must equal the cache at the same panel coordinates, so the cache is laid out in panel client
  // coordinates.
  for (TPoint p : {TPoint{0, 0}, TPoint{29, 29}, TPoint{10, 5}})
    EXPECT_EQ(Pixel(panel, 150 + p.x, 20 + p.y), ColorToRGB(panel.Cache()->Canvas().Pixels(150 + p.x, 20 + p.y)))
        << p.x << "," << p.y;
}

TEST_F(ZKTPanelFillTest, WhenACacheIsKept) {
  struct Case {
    const char* what;
    TZKTFillStyle style;
    bool transparent;
    bool cached;
  } cases[] = {
      {"opaque with a brush", sfBrush, false, true},
      {"opaque with no fill", sfNone, false, false},
      {"transparent without a pass-through effect", sfBrush, true, false},
  };
  for (const Case& c : cases) {
    TZKTPanelFill panel(form.get());
    panel.SetParent(form.get());
    panel.FillObject().SetStyle(c.style);
    panel.SetTransparent(c.transparent);
    // Painted directly, without showing the form, so only the cache decision is observed.
    panel.PaintPanel(true);
    // A cache is kept exactly when the background counts as valid; the two expectations check both
    // sides of that.
    EXPECT_EQ(panel.Cache() != nullptr, c.cached) << c.what;
    EXPECT_EQ(panel.BackgroundInvalid(), !c.cached) << c.what;
  }
}

TEST_F(ZKTPanelFillTest, ChildrenOfATransparentPanelGetTheOuterPanelsBackground) {
  TZKTPanelFill outer(form.get());
  outer.SetParent(form.get());
  outer.SetBounds(0, 0, 200, 100);
  outer.FillObject().SetStyle(sfBrush);
  outer.FillObject().Brush().SetColor(clYellow);
  TZKTPanelFill inner(form.get());
  inner.SetParent(&outer);
  inner.SetBounds(20, 10, 100, 60);
  inner.SetTransparent(true);
  Backed child(form.get());
  child.SetParent(&inner);
  child.SetBounds(5, 5, 20, 20);
  form->Show();
  Pump();
  // A transparent panel keeps no cache of its own.
  EXPECT_EQ(inner.Cache(), nullptr);
  // Its children are handed the nearest cache, here the outer panel's.
  EXPECT_EQ(child.source, outer.Cache());
  // Inner point (10,10) shows the outer panel's yellow brush through the transparent panel.
  EXPECT_EQ(Pixel(inner, 10, 10), static_cast<COLORREF>(clYellow));
}

// A repaint copies only the repainted part of the cached background, so a
// small text updated on a wide panel costs its own pixels, not the panel's.
TEST_F(ZKTPanelFillTest, ARepaintCopiesOnlyTheRepaintedPartOfTheCache) {
  TZKTPanelFill panel(form.get());
  panel.SetParent(form.get());
  panel.SetBounds(0, 0, 200, 100);
  panel.FillObject().SetStyle(sfBrush);
  panel.FillObject().Brush().SetColor(clYellow);
  form->Show();
  Pump();
  struct Case {
    const char* what;
    RECT area;  // in the panel's client coordinates
    // Expected pixels are the area cut to the 200 x 100 panel: 20 x 10 for the label, 190 to 200
    // by 90 to 100 giving 10 x 10 for the area past the edge.
    std::uint64_t copied;
  } cases[] = {
      {"a small label's place", {10, 10, 30, 20}, 20 * 10},
      {"reaching past the panel", {190, 90, 250, 150}, 10 * 10},
      {"the whole panel", {0, 0, 200, 100}, 200 * 100},
  };
  for (const Case& c : cases) {
    // Reading the counter before and after isolates the pixels of this one repaint.
    const auto before = panel.CachePixelsCopied();
    // InvalidateRect with bErase FALSE only marks the area for the next WM_PAINT; the pump then
    // delivers it.
    InvalidateRect(panel.Handle(), &c.area, FALSE);
    Pump();
    EXPECT_EQ(panel.CachePixelsCopied() - before, c.copied) << c.what;
    EXPECT_EQ(Pixel(panel, c.area.left, c.area.top), static_cast<COLORREF>(clYellow)) << c.what;
  }
}

TEST_F(ZKTPanelFillTest, AGradientIsRedrawnOnEveryPaint) {
  TZKTPanelFill panel(form.get());
  panel.SetParent(form.get());
  panel.FillObject().SetStyle(sfGradient);
  form->Show();
  Pump();
  // Counts cache fills after the first show; one Repaint must add exactly one more fill for a
  // gradient.
  const auto fills = panel.CacheFills();
  panel.Repaint();
  Pump();
  EXPECT_EQ(panel.CacheFills(), fills + 1);
}

TEST_F(ZKTPanelFillTest, RemovingTheImageListClearsItAndInvalidatesTheBackground) {
  TZKTPanelFill panel(form.get());
  panel.SetParent(form.get());
  panel.FillObject().SetStyle(sfBrush);
  // The controller is owned by the form but deleted by hand below, so the panel has to learn of
  // its removal while still alive.
  auto* list = new TZKTBaseController(form.get());
  panel.SetImageList(list);
  panel.PaintPanel(true);
  ASSERT_FALSE(panel.BackgroundInvalid());
  delete list;
  // After the delete the panel must no longer point at the controller and must repaint its
  // background.
  EXPECT_EQ(panel.ImageList(), nullptr);
  EXPECT_TRUE(panel.BackgroundInvalid());
}

TEST_F(ZKTPanelFillTest, TheBevelLiesInTheClientAreaAndMovesTheChildren) {
  TZKTPanelFill panel(form.get());
  panel.SetParent(form.get());
  panel.SetBounds(0, 0, 200, 100);
  panel.Bevel().SetStyleOuter(bvRaised);
  panel.Bevel().SetWidthOuter(2);
  TZKTPanelFill child(form.get());
  child.SetParent(&panel);
  child.SetAlign(alClient);
  form->Show();
  Pump();
  // A raised bevel of width 2 inside the 200 x 100 client area leaves 2..198 by 2..98 for the
  // alClient child.
  EXPECT_EQ(child.BoundsRect(), Rect(2, 2, 198, 98));
  // Widening the bevel to 5 must realign the children on the next pump: 5..195 by 5..95.
  panel.Bevel().SetWidthOuter(5);
  Pump();
  EXPECT_EQ(child.BoundsRect(), Rect(5, 5, 195, 95));
}

TEST_F(ZKTPanelFillTest, AWindowsBevelGivesTheWindowItsOwnFrame) {
  struct Case {
    bool ctl3D;
    LONG_PTR style, exStyle;
  } cases[] = {{true, 0, WS_EX_CLIENTEDGE}, {false, WS_BORDER, 0}};
  for (const Case& c : cases) {
    TZKTPanelFill panel(form.get());
    panel.SetParent(form.get());
    panel.Bevel().SetMode(bmWindows);
    panel.SetCtl3D(c.ctl3D);
    // Handle() creates the window, so its style bits can be read right away.
    HWND hwnd = panel.Handle();
    // Ctl3D asks for WS_EX_CLIENTEDGE and no border; without Ctl3D it asks for WS_BORDER and no
    // client edge.
    EXPECT_EQ(GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_BORDER, c.style) << c.ctl3D;
    EXPECT_EQ(GetWindowLongPtrA(hwnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, c.exStyle) << c.ctl3D;
    EXPECT_EQ(panel.Bevel().FrameWidth(), 0) << "the frame is the window's, not the bevel's";
  }
}

// A buffered effect keeps its last result. The panel's cache is filled
// again after a change of the fill, and the effect must then run on the new
// fill, not hand back the result kept from the old one of the same size.
TEST_F(ZKTPanelFillTest, ABufferedEffectRunsAgainOnANewFill) {
  TZKTPanelFill panel(form.get());
  panel.SetParent(form.get());
  panel.SetBounds(0, 0, 60, 40);
  panel.FillObject().SetStyle(sfBrush);
  panel.FillObject().Brush().SetColor(clRed);
  panel.BackFX().SetBuffered(true);
  // Inverting red (255,0,0) gives (0,255,255), which is clAqua.
  panel.BackFX().SetInvert(true);
  form->Show();
  Pump();
  ASSERT_NE(panel.Cache(), nullptr);
  EXPECT_EQ(panel.Cache()->Canvas().Pixels(30, 20), static_cast<TColor>(clAqua));

  // Painting once more directly fills the effect's buffer; the assert makes sure there is a kept
  // result that could wrongly be handed back.
  panel.PaintPanel(true);
  ASSERT_TRUE(panel.BackFX().BufferValid());
  // Changing the brush colour must refill the cache on the next pump; blue (0,0,255) inverted is
  // (255,255,0), clYellow, not the aqua kept from red.
  panel.FillObject().Brush().SetColor(clBlue);
  Pump();
  ASSERT_NE(panel.Cache(), nullptr);
  EXPECT_EQ(panel.Cache()->Canvas().Pixels(30, 20), static_cast<TColor>(clYellow));
  EXPECT_EQ(Pixel(panel, 30, 20), static_cast<COLORREF>(clYellow));
}

// The window's own frame (a Windows bevel): a sunken edge around a
// button-face line with Ctl3D, one window-frame line without; with the flat
// look it stays button face until the mouse comes.
TEST_F(ZKTPanelFillTest, TheWindowFrameIsPaintedByTheControl) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW),
                 light = GetSysColor(COLOR_BTNHIGHLIGHT), frame = GetSysColor(COLOR_WINDOWFRAME);
  // The cases tell frame from fill by colour, so they need these system colours to differ from the
  // button face.
  ASSERT_NE(shadow, face);
  ASSERT_NE(frame, face);
  const struct {
    bool ctl3D, flat, mouse;
    COLORREF outerTopLeft, outerBottomRight, inner;
  } cases[] = {
      {true, false, false, shadow, light, face}, {false, false, false, frame, frame, 0},
      {true, true, false, face, face, face},     {true, true, true, shadow, light, face},
      {false, true, false, face, face, 0},       {false, true, true, frame, frame, 0},
  };
  form->Show();
  // Far from the panels, so that only the cases that say so have the mouse above.
  SetCursorPos(0, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "Ctl3D " << c.ctl3D << " flat " << c.flat << " mouse " << c.mouse);
    // A new panel for each case at the same 60 x 40 place, so (10,10) and (69,49) are its outer
    // top-left and bottom-right frame pixels.
    TZKTPanelFill panel(form.get());
    panel.SetParent(form.get());
    panel.SetBounds(10, 10, 60, 40);
    panel.FillObject().SetStyle(sfBrush);
    panel.FillObject().Brush().SetColor(clYellow);
    panel.Bevel().SetMode(bmWindows);
    panel.SetCtl3D(c.ctl3D);
    panel.SetFlat(c.flat);
    Pump();
    if (c.mouse) {
      // The mouse is simulated by sending CM_MOUSEENTER directly, while the real cursor stays at
      // (0,0).
      panel.Perform(CM_MOUSEENTER, 0, 0);
      Pump();
    }
    EXPECT_EQ(Pixel(*form, 10, 10), c.outerTopLeft);
    EXPECT_EQ(Pixel(*form, 69, 49), c.outerBottomRight);
    if (c.inner != 0) {
      EXPECT_EQ(Pixel(*form, 11, 11), c.inner);
    }
    // (14,14) lies inside every frame, so it must show the yellow brush.
    EXPECT_EQ(Pixel(*form, 14, 14), static_cast<COLORREF>(clYellow));
  }
}

}  // namespace
}  // namespace zkttest
