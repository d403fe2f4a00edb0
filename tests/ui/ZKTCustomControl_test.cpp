/*
 * Tests the windowed custom control base and its face controller on the fixture form. Window
 * overrides the three state queries with plain flags and counts SettingsChanged calls, so a test
 * can set focus, pressed and mouse-over directly and see when a repaint was requested.
 * ZKTClientConditions reads those queries and ZKTMatchStateKind picks a state kind; a
 * TZKTFaceController holds named setting objects in a bundle plus state objects listing bundle
 * names, and an attached control takes its face colour from the state for its kind. The streaming
 * test writes a controller to text, injects an unknown class and reads it back.
 */
#include "ui/ZKTCustomControl.h"

#include <gtest/gtest.h>

#include "platform/rtl/FormResource.h"
#include "tests/ui/ZKTControlsFixture.h"
#include "ui/ZKTFaceController.h"

using namespace qf;

namespace zkttest {
namespace {

class Window : public TZKTCustomControl {
 public:
  explicit Window(TComponent* owner) : TZKTCustomControl(owner) {}
  // Counts each settings change before passing it on, so the base control's own handling still
  // runs.
  void SettingsChanged(TObject* sender) override {
    ++settingsChanges;
    TZKTCustomControl::SettingsChanged(sender);
  }
  // Flags read by the overridden queries below, giving tests direct control over what
  // ZKTClientConditions sees.
  bool down = false;
  bool GetOwnDown() override { return down; }
  bool focused = false;
  bool GetOwnFocused() override { return focused; }
  bool mouse = false;
  bool GetOwnMouseAbove() override { return mouse; }
  int settingsChanges = 0;
};

using ZKTCustomControlTest = ZKTControlsTest;

TEST_F(ZKTCustomControlTest, StartsAt100By40WithoutTabStop) {
  Window w(form.get());
  EXPECT_EQ(w.Width(), 100);
  EXPECT_EQ(w.Height(), 40);
  EXPECT_FALSE(w.TabStop());
  EXPECT_TRUE(w.CtlXP());
}

TEST_F(ZKTCustomControlTest, UnmatchedEndUpdateStaysAtZeroAndRepaints) {
  Window w(form.get());
  // An EndUpdate without a matching BeginUpdate leaves the count at 0 and still triggers one
  // settings change.
  w.EndUpdate(true);
  EXPECT_EQ(w.UpdateCount(), 0);
  EXPECT_EQ(w.settingsChanges, 1);
  w.BeginUpdate();
  w.BeginUpdate();
  // Two BeginUpdate calls need two EndUpdate calls; only the one that brings the count back to 0
  // triggers SettingsChanged and allows redraw.
  w.EndUpdate(true);
  EXPECT_EQ(w.settingsChanges, 1) << "still locked";
  EXPECT_FALSE(w.RedrawAllowed());
  w.EndUpdate(true);
  EXPECT_EQ(w.settingsChanges, 2);
  EXPECT_TRUE(w.RedrawAllowed());
}

TEST_F(ZKTCustomControlTest, TransparentControlOnAParentWithoutBackgroundPaintsItsColour) {
  Window w(form.get());
  w.SetParent(form.get());
  w.SetBounds(10, 10, 60, 30);
  w.SetColor(clRed);
  w.SetTransparent(true);
  form->Show();
  Pump();
  // The form gives no background to show through, so the transparent control fills with its own
  // red; Pixel reads in w's client coordinates.
  EXPECT_FALSE(w.UsesParentBackground());
  EXPECT_EQ(Pixel(w, 30, 15), static_cast<COLORREF>(clRed));
}

TEST_F(ZKTCustomControlTest, HitTestSizesNearTheBorderAndMovesElsewhere) {
  Window w(form.get());
  w.SetParent(form.get());
  w.SetBounds(20, 20, 100, 60);
  Window child(form.get());
  child.SetParent(&w);
  // The child covers client x 40 to 59 and y 20 to 39 of w, which contains (45,25).
  child.SetBounds(40, 20, 20, 20);
  form->Show();
  Pump();
  auto hit = [&](int x, int y) {
    // WM_NCHITTEST takes screen coordinates packed with MAKELPARAM, so the client point is
    // converted first.
    TPoint screen = w.ClientToScreen({x, y});
    return static_cast<int>(w.Perform(WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)));
  };
  struct Case {
    bool size, move, noMoveOverChild;
    TPoint p;
    int code;
  } cases[] = {
      {true, false, false, {97, 30}, HTRIGHT},    // 2 pixels inside the right edge
      {true, false, false, {89, 30}, HTCLIENT},   // 10 pixels inside
      {false, true, false, {10, 10}, HTCAPTION},  // moving by the client area
      {false, true, true, {45, 25}, HTCLIENT},    // the child keeps its click
      {false, true, false, {45, 25}, HTCAPTION}, {false, false, false, {97, 30}, HTCLIENT},
  };
  for (const Case& c : cases) {
    // RunTime.Size enables the border bands, Move turns the client area into HTCAPTION, and
    // NoMoveOverChild keeps points over a child as HTCLIENT; with neither Size nor Move the border
    // also answers HTCLIENT.
    w.RunTime.Size = c.size;
    w.RunTime.Move = c.move;
    w.RunTime.NoMoveOverChild = c.noMoveOverChild;
    EXPECT_EQ(hit(c.p.x, c.p.y), c.code) << c.p.x << "," << c.p.y;
  }
}

TEST(ZKTFaceControllerKinds, TheTableOrderChoosesTheState) {
  struct Case {
    bool focused, mouse, down, enabled;
    const char* kind;
  } cases[] = {
      {true, true, true, false, "Disabled"}, {true, true, false, true, "Focused"},  {false, true, true, true, "Hot"},
      {false, false, true, true, "Pressed"}, {false, false, false, true, "Normal"},
  };
  TComponent owner(nullptr);
  // Checked in table order: a disabled control is Disabled whatever its flags, then focus gives
  // Focused, mouse-over Hot, pressed Pressed, and none of these Normal.
  for (const Case& c : cases) {
    Window w(&owner);
    w.focused = c.focused;
    w.mouse = c.mouse;
    w.down = c.down;
    w.SetEnabled(c.enabled);
    const TZKTStateKind kind = ZKTMatchStateKind(ZKTClientConditions(w));
    std::string name;
    // The chosen kind is mapped back to its name through the predefined table.
    for (const auto& k : ZKTPredefinedStateKinds())
      if (k.Kind == kind) name = k.Name;
    EXPECT_EQ(name, c.kind);
  }
}

TEST(ZKTFaceControllerKinds, TheStateOfTheControlsKindGivesItsSettingsElseTheControlsOwn) {
  TComponent owner(nullptr);
  TZKTFaceController controller(&owner);
  auto* hotColor = new TZKTColorObject;
  hotColor->SetColor(clYellow);
  // An empty name is replaced by the class name and the next index, here TZKTColorObject0.
  ASSERT_TRUE(controller.SettingObjects().Add("", hotColor));
  EXPECT_EQ(controller.SettingObjects().Name(0), "TZKTColorObject0");
  EXPECT_FALSE(controller.SettingObjects().Add("x", new TZKTObject)) << "not a class of the bundle";
  // Index 4 of the predefined kinds is the one chosen for mouse-over without focus, so this state
  // applies once w.mouse is set.
  TZKTCFCStateObject* hot = controller.AddState(ZKTPredefinedStateKinds()[4].Kind);
  hot->Settings().Add("TZKTColorObject0");
  Window w(&owner);
  w.SetColor(clBlue);
  w.SetFaceController(&controller);
  // With mouse off the Normal kind is chosen and the controller has no state for it, so the
  // control's own blue is used; with mouse on, the state's colour object gives yellow, and with no
  // bevel setting GetFaceBevel is nullptr.
  EXPECT_EQ(w.GetFaceColor(), clBlue) << "no state object for Normal";
  w.mouse = true;
  EXPECT_EQ(w.GetFaceColor(), clYellow);
  EXPECT_EQ(w.GetFaceBevel(), nullptr);
  // Detaching removes w from the controller's Controls list.
  w.SetFaceController(nullptr);
  EXPECT_TRUE(controller.Controls().empty());
}

}  // namespace
}  // namespace zkttest

namespace zkttest {
namespace {

TEST(ZKTFaceControllerStreaming, TheBundleAndStatesRoundTripAndUnknownClassesAreSkipped) {
  TComponent root(nullptr);
  root.SetName("Holder");
  auto* controller = new TZKTFaceController(&root);
  controller->SetName("fcMain");
  auto* color = new TZKTColorObject;
  color->SetColor(clRed);
  ASSERT_TRUE(controller->SettingObjects().Add("HotColor", color));
  auto* ctl = new TZKTCtlSettings;
  ctl->SetTransparent(true);
  ASSERT_TRUE(controller->SettingObjects().Add("", ctl));
  TZKTCFCStateObject* hot = controller->AddState(ZKTPredefinedStateKinds()[4].Kind);
  hot->Settings().Add("HotColor");
  // Gone names no bundle object, so the state read back keeps only HotColor.
  hot->Settings().Add("Gone");
  std::string text = WriteComponentToText(root);
  ASSERT_NE(text.find("TZKTColorObject"), std::string::npos) << text;

  // A class the bundle does not know, between two it knows.
  const auto at = text.find("(\n", text.find("    Settings = ("));
  ASSERT_NE(at, std::string::npos) << text;
  text.insert(at + 2,
              "      (\n        'TNoSuchSettings'\n        'Odd')\n      <\n        item\n          Color = clBlue\n"
              "        end>\n");

  TComponent copy(nullptr);
  // The controller comes back under its streamed name fcMain.
  ReadComponentFromText(&copy, text, "Holder");
  auto* read = dynamic_cast<TZKTFaceController*>(copy.FindComponent("fcMain"));
  ASSERT_NE(read, nullptr) << text;
  // Only the two known objects are read; the unnamed ctl settings return under their generated
  // name TZKTCtlSettings0.
  ASSERT_EQ(read->SettingObjects().Count(), 2) << text;
  EXPECT_EQ(read->SettingObjects().Name(0), "HotColor");
  EXPECT_EQ(static_cast<TZKTColorObject*>(read->SettingObjects().Find("HotColor"))->Color(), clRed);
  EXPECT_TRUE(static_cast<TZKTCtlSettings*>(read->SettingObjects().Find("TZKTCtlSettings0"))->Transparent());
  ASSERT_EQ(read->States().Count(), 1);
  auto* state = static_cast<TZKTCFCStateObject*>(read->States().Items(0));
  EXPECT_EQ(state->Kind(), ZKTPredefinedStateKinds()[4].Kind);
  EXPECT_EQ(state->Settings().Count(), 1) << "a name missing from the bundle is dropped";
}

}  // namespace
}  // namespace zkttest
