/*
 * Checks that a TZKTWndProcComponent owned by a form, once Loaded, sees the form's messages before
 * the form's WindowProc does and passes them on, and that deleting it gives the form its old chain
 * back. The theme manager built on it must still let WM_CLOSE through after WM_THEMECHANGED, and
 * the program's owner-less manager hooks nothing.
 */
#include "ui/ZKTWndProcComponent.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/vcl/Forms.h"
#include "tests/support/user/Headless.h"
#include "ui/ZKTXPThemeManager.h"

using namespace qf;

namespace {

// Counts what it sees and lets everything through.
class Spy : public TZKTWndProcComponent {
 public:
  using TZKTWndProcComponent::TZKTWndProcComponent;
  std::vector<UINT> seen;
  // Records first, then calls the base, so the message still reaches the owner.
  void WndProc(TMessage& message) override {
    seen.push_back(message.Msg);
    TZKTWndProcComponent::WndProc(message);
  }
};

TEST(ZKTWndProcComponent, SeesItsOwnersMessagesFirstAndPassesThemOn) {
  testkit::HeadlessSession session;
  TForm form(nullptr);
  form.SetBounds(0, 0, 100, 80);
  form.Show();
  std::string caption;
  TWndMethod original = form.WindowProc;
  // Set before the spy hooks, so the spy's hook sits in front of this one.
  form.WindowProc = [&caption, original, &form](TMessage& m) {
    if (m.Msg == CM_TEXTCHANGED) caption = form.Caption();
    original(m);
  };
  auto* spy = new Spy(&form);
  // Loaded does the hooking, so a component made in code needs the call.
  spy->Loaded();  // hooks, as after reading a form
  ASSERT_TRUE(spy->Hooked());
  form.SetCaption("hooked");
  EXPECT_EQ(caption, "hooked") << "the owner still gets the message";
  EXPECT_NE(std::find(spy->seen.begin(), spy->seen.end(), static_cast<UINT>(CM_TEXTCHANGED)), spy->seen.end());
  delete spy;  // unhooks
  form.SetCaption("plain");
  EXPECT_EQ(caption, "plain");
}

TEST(ZKTXPThemeManager, AnOwnedManagerDoesNotCutItsWindowOff) {
  testkit::HeadlessSession session;
  TForm form(nullptr);
  form.SetBounds(0, 0, 100, 80);
  form.Show();
  auto* manager = new TZKTXPThemeManager(&form);
  manager->Loaded();
  ASSERT_TRUE(manager->Hooked());
  bool closed = false;
  form.OnClose = [&](TObject*, TCloseAction& action) {
    closed = true;
    // caNone keeps the form open, so closed shows only that WM_CLOSE arrived.
    action = caNone;
  };
  form.Perform(WM_THEMECHANGED, 0, 0);
  form.Perform(WM_CLOSE, 0, 0);
  EXPECT_TRUE(closed);
  // The program's own manager has no owner and hooks nothing.
  ZKTThemeManager().Loaded();
  EXPECT_FALSE(ZKTThemeManager().Hooked());
}

}  // namespace
