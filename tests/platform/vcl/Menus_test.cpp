/*
 * Tests that a right click shows a control's popup menu and clicks the chosen item, and that the
 * clipboard holds text. No real menu is shown. A presenter installed for each case records where
 * the menu would appear and returns the item that case picks, and the previous presenter is
 * restored afterwards. The menu holds Copy, a separator and a disabled Paste, so only picking Copy
 * produces a click. The menu's PopupComponent must name the board each time.
 */
#include "platform/vcl/Menus.h"

#include <gtest/gtest.h>

#include "platform/vcl/Clipboard.h"
#include "tests/platform/vcl/ControlsFixture.h"

namespace qf::controlstest {
namespace {

TEST_F(ControlsTest, ARightClickShowsTheControlsMenuAndClicksTheItemChosen) {
  auto form = NewForm();
  Trace trace;
  auto* board = new TraceWindow(form.get(), trace, "board");
  board->SetBounds(0, 0, 100, 50);
  board->SetParent(form.get());
  auto* menu = new TPopupMenu(form.get());
  std::vector<std::string> clicked;
  for (const char* caption : {"&Copy", "-", "&Paste"}) {
    auto item = std::make_unique<TMenuItem>(nullptr);
    item->Caption = caption;
    item->OnClick = [&clicked, caption](TObject*) { clicked.push_back(caption); };
    menu->Items().Add(std::move(item));
  }
  // Index 2 is Paste, which is disabled.
  menu->Items().Items(2)->Enabled = false;
  board->SetPopupMenu(menu);
  struct Case {
    int pick;  // -1: the menu is dismissed
    std::vector<std::string> expected;
  };
  // Picking the separator (1), the disabled Paste (2) or dismissing the menu (-1) clicks nothing.
  const Case cases[] = {{0, {"&Copy"}}, {1, {}}, {2, {}}, {-1, {}}};
  form->Show();
  Pump();
  for (const Case& c : cases) {
    POINT shownAt{};
    TPopupPresenter previous = SetPopupPresenter([&](TPopupMenu& m, int x, int y) -> TMenuItem* {
      shownAt = {x, y};
      return c.pick < 0 ? nullptr : m.Items().Items(c.pick);
    });
    clicked.clear();
    session->Click(board->Handle(), 20, 10, 3);
    Pump();
    EXPECT_EQ(clicked, c.expected) << c.pick;
    // The menu opens at the clicked point (20,10), converted to screen coordinates.
    EXPECT_EQ(shownAt, board->ClientToScreen({20, 10}));
    EXPECT_EQ(menu->PopupComponent, board);
    SetPopupPresenter(previous);
  }
  // Removing the menu clears the control's reference.
  delete menu;
  EXPECT_EQ(board->PopupMenu(), nullptr);
}

TEST_F(ControlsTest, TheClipboardHoldsText) {
  EXPECT_FALSE(Clipboard().HasFormat(CF_TEXT));
  Clipboard().SetAsText("Quirefold");
  EXPECT_TRUE(Clipboard().HasFormat(CF_TEXT));
  EXPECT_EQ(Clipboard().AsText(), "Quirefold");
}

}  // namespace
}  // namespace qf::controlstest
