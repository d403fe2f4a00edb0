// Completion in the edit: which items match what is typed, the keys that
// move in and pick from the list under the edit, the mouse, inline
// completion and a word list that goes away while linked.
#include "ui/ZKTAutoComplete.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/FormResource.h"
#include "platform/vcl/Screen.h"
#include "tests/ui/ZKTControlsFixture.h"
#include "ui/ZKTCustomEdit.h"

using namespace qf;

namespace zkttest {
namespace {

// Matches gives the indices of the items in the order they were added. Empty text, a letter no
// item starts with, and text longer than every item all match nothing.
TEST(ZKTAutoCompleteList, ItemsBeginningWithTheTypedTextMatch) {
  TZKTAutoCompleteList list(nullptr);
  for (const char* item : {"Apple", "apricot", "Banana", "APPLE pie", "\xD0\xAE\xD0\xB3", "\xD1\x8E\xD0\xBB\xD0\xB0"})
    list.Items().Add(item);
  const struct {
    const char* typed;
    bool caseSensitive;
    std::vector<int> matches;
  } cases[] = {
      {"ap", false, {0, 1, 3}},    {"ap", true, {1}}, {"APPLE", false, {0, 3}}, {"APPLE", true, {3}},
      {"b", false, {2}},           {"", false, {}},   {"x", false, {}},         {"apple pie and more", false, {}},
      {"\xD1\x8E", false, {4, 5}},  // Cyrillic, compared by its upper case too
      {"\xD1\x8E", true, {5}},
  };
  for (const auto& c : cases) {
    list.SetCaseSensitive(c.caseSensitive);
    EXPECT_EQ(list.Matches(Utf8ToWide(c.typed)), c.matches) << c.typed << " " << c.caseSensitive;
  }
}

// Reading a form text links the edit to the list through its AutoComplete property, and a
// DropDownCount of -5 comes back as 1.
TEST(ZKTAutoCompleteList, AFormLinksTheEditToItsWordsAndTheCountStaysPositive) {
  Application().Initialize();
  const std::string text =
      "object Host: TForm\n"
      "  object Words: TZKTAutoCompleteList\n"
      "    Items.Strings = (\n      'one'\n      'two')\n"
      "    CaseSensitive = True\n    InlineCompletion = True\n    DropDownCount = -5\n"
      "  end\n"
      "  object Edit: TZKTCustomEdit\n    AutoComplete = Words\n  end\n"
      "end\n";
  // The read form owns the list and the edit, so the unique_ptr frees all three.
  std::unique_ptr<TComponent> read(CreateComponentFromText(text, "test", nullptr));
  ASSERT_NE(read, nullptr);
  auto* list = dynamic_cast<TZKTAutoCompleteList*>(read->FindComponent("Words"));
  auto* edit = dynamic_cast<TZKTCustomEdit*>(read->FindComponent("Edit"));
  ASSERT_NE(list, nullptr);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->AutoComplete(), list);
  EXPECT_EQ(list->Items().Count(), 2);
  EXPECT_TRUE(list->CaseSensitive());
  EXPECT_TRUE(list->InlineCompletion());
  EXPECT_EQ(list->DropDownCount(), 1);
}

// The word list has no owner and lives in the fixture. Only two lines show at once, though some
// prefixes have three matches.
class ZKTAutoCompleteTest : public ZKTControlsTest {
 protected:
  void SetUp() override {
    ZKTControlsTest::SetUp();
    form->SetBounds(100, 100, 400, 200);
    words = std::make_unique<TZKTAutoCompleteList>(nullptr);
    for (const char* item : {"Apple", "apricot", "Banana", "APPLE pie"}) words->Items().Add(item);
    words->SetDropDownCount(2);
    edit = std::make_unique<TZKTCustomEdit>(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(10, 10, 200, 22);
    edit->SetAutoComplete(words.get());
    form->Show();
    edit->SetFocus();
    Pump();
  }
  void TearDown() override {
    // The edit goes first, while the list it links to still exists, and both go before the base
    // class tears down the form.
    edit.reset();
    words.reset();
    ZKTControlsTest::TearDown();
  }
  // Letters are typed; <Down>, <Up>, <Enter>, <Esc> and <Back> are keys.
  void Keys(const std::string& script) {
    // A name must match at the current position exactly; any other character, a lone '<' included,
    // is typed. Up and Down go as a key down and a key up, the others through Press. Each token is
    // pumped before the next, so "ap<Down>" types a, types p, then moves.
    static const std::pair<const char*, UINT> names[] = {
        {"<Down>", VK_DOWN}, {"<Up>", VK_UP}, {"<Enter>", VK_RETURN}, {"<Esc>", VK_ESCAPE}, {"<Back>", VK_BACK}};
    std::size_t i = 0;
    while (i < script.size()) {
      bool named = false;
      for (const auto& [name, vk] : names)
        if (script.compare(i, std::strlen(name), name) == 0) {
          if (vk == VK_DOWN || vk == VK_UP) {
            session->KeyDown(vk);
            session->KeyUp(vk);
          } else {
            session->Press(vk);
          }
          i += std::strlen(name);
          named = true;
          break;
        }
      if (!named) session->Type(std::string(1, script[i++]));
      Pump();
    }
  }
  // Null whenever the list under the edit is closed.
  TZKTAutoCompleteDropDown* List() { return edit->AutoCompleteDropDown(); }

  std::unique_ptr<TZKTAutoCompleteList> words;
  std::unique_ptr<TZKTCustomEdit> edit;
};

// After "ap" the matches are Apple, apricot and APPLE pie. Down beyond the last stays at 2, and Up
// stops at 0 and also picks 0 when nothing is chosen. Enter with nothing chosen only closes the
// list, and backing up to empty text closes it too.
TEST_F(ZKTAutoCompleteTest, KeysMoveInTheListAndPickFromIt) {
  const struct {
    const char* keys;
    const char* text;
    std::vector<std::string> lines;  // empty: the list is closed
    int chosen;
  } cases[] = {
      {"a", "a", {"Apple", "apricot", "APPLE pie"}, -1},
      {"ap<Down>", "ap", {"Apple", "apricot", "APPLE pie"}, 0},
      {"ap<Down><Down><Down><Down>", "ap", {"Apple", "apricot", "APPLE pie"}, 2},
      {"ap<Down><Down><Up><Up><Up>", "ap", {"Apple", "apricot", "APPLE pie"}, 0},
      {"ap<Up>", "ap", {"Apple", "apricot", "APPLE pie"}, 0},
      {"ap<Down><Down><Enter>", "apricot", {}, -1},
      {"apr", "apr", {"apricot"}, -1},
      {"ap<Esc>", "ap", {}, -1},
      {"ap<Enter>", "ap", {}, -1},
      {"apple", "apple", {"Apple", "APPLE pie"}, -1},
      {"apple pie", "apple pie", {}, -1},  // the one match is the text itself
      {"x", "x", {}, -1},
      {"apx<Back>", "ap", {"Apple", "apricot", "APPLE pie"}, -1},
      {"a<Back>", "", {}, -1},
  };
  for (const auto& c : cases) {
    edit->SetText("");
    Keys(c.keys);
    EXPECT_EQ(edit->GetText(), c.text) << c.keys;
    if (c.lines.empty()) {
      EXPECT_EQ(List(), nullptr) << c.keys;
      continue;
    }
    ASSERT_NE(List(), nullptr) << c.keys;
    std::vector<std::string> lines;
    for (int i = 0; i < List()->Items().Count(); ++i) lines.push_back(List()->Items().Strings(i));
    EXPECT_EQ(lines, c.lines) << c.keys;
    EXPECT_EQ(List()->ItemIndex(), c.chosen) << c.keys;
    EXPECT_TRUE(edit->Focused()) << c.keys;
  }
}

TEST_F(ZKTAutoCompleteTest, ThePickedItemIsOneUndoableChangeBehindTheCursor) {
  int changes = 0;
  edit->OnChange = [&](TObject*) { ++changes; };
  Keys("ap<Down><Down><Enter>");
  EXPECT_EQ(edit->GetText(), "apricot");
  // CursorPos counts from 1, so 8 is just past the seven letters of apricot. The three changes are
  // a, p and the pick, and one Undo takes the pick back.
  EXPECT_EQ(edit->CursorPos(), 8);
  EXPECT_EQ(changes, 3);
  edit->Undo();
  EXPECT_EQ(edit->GetText(), "ap");
}

TEST_F(ZKTAutoCompleteTest, TheListLiesUnderTheEditAsWideAndAsHighAsItsCount) {
  Keys("a");
  ASSERT_NE(List(), nullptr);
  RECT box{}, list{};
  GetWindowRect(edit->Handle(), &box);
  GetWindowRect(List()->Handle(), &list);
  // The list takes the edit's left and right edges, hangs from its bottom edge, and is a tool
  // window.
  EXPECT_EQ(list.left, box.left);
  EXPECT_EQ(list.right, box.right);
  EXPECT_EQ(list.top, box.bottom);
  // Three matches, two lines at once.
  EXPECT_EQ(list.bottom - list.top, 2 * List()->ItemHeight() + 5);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(List()->Handle(), GWL_EXSTYLE)) & WS_EX_TOOLWINDOW,
            static_cast<DWORD>(WS_EX_TOOLWINDOW));
}

TEST_F(ZKTAutoCompleteTest, AHugeListAndCountStayWithinTheScreen) {
  // The 3000 extra items come after the four set up, so after "a" the second line is still
  // apricot, which two Downs and Enter pick despite a count of 1 << 30.
  for (int i = 0; i < 3000; ++i) words->Items().Add("a" + std::to_string(i));
  words->SetDropDownCount(1 << 30);
  Keys("a");
  ASSERT_NE(List(), nullptr);
  RECT list{};
  GetWindowRect(List()->Handle(), &list);
  EXPECT_GE(list.top, 0);
  EXPECT_LE(list.bottom, Screen().Height());
  Keys("<Down><Down><Enter>");
  EXPECT_EQ(edit->GetText(), "apricot");
}

TEST_F(ZKTAutoCompleteTest, TheListClosesWhenTheEditIsHiddenOrDisabled) {
  const struct {
    const char* what;
    void (*act)(TZKTCustomEdit&);
  } cases[] = {
      {"hidden", [](TZKTCustomEdit& e) { e.SetVisible(false); }},
      {"disabled", [](TZKTCustomEdit& e) { e.SetEnabled(false); }},
  };
  for (const auto& c : cases) {
    // Each round starts from a visible, enabled, focused, empty edit, since the previous round hid
    // or disabled it.
    edit->SetVisible(true);
    edit->SetEnabled(true);
    edit->SetFocus();
    edit->SetText("");
    Keys("ap");
    ASSERT_NE(List(), nullptr) << c.what;
    c.act(*edit);
    Pump();
    EXPECT_EQ(List(), nullptr) << c.what;
  }
}

TEST_F(ZKTAutoCompleteTest, AClickOnALinePicksItAndTheEditKeepsTheFocus) {
  Keys("ap");
  ASSERT_NE(List(), nullptr);
  // The click lands halfway down the second line, index 1, which for "ap" is apricot.
  const int line = List()->ItemHeight();
  session->Click(List()->Handle(), 5, line + line / 2);
  Pump();
  EXPECT_EQ(edit->GetText(), "apricot");
  EXPECT_EQ(List(), nullptr);
  EXPECT_TRUE(edit->Focused());
}

TEST_F(ZKTAutoCompleteTest, InlineCompletionSelectsTheRestAndTypingGoesOn) {
  // Typing a gives apple, with pple selected and the cursor at 2, just after the typed letter.
  // Back after apr removes the selected rest and completes nothing again, and x matches nothing.
  words->SetInlineCompletion(true);
  const struct {
    const char* keys;
    const char* text;
    const char* selected;
    int cursor;
  } cases[] = {
      {"a", "apple", "pple", 2},   {"apr", "apricot", "icot", 4},
      {"apr<Back>", "apr", "", 4},  // the completed rest goes, nothing comes back
      {"b", "banana", "anana", 2}, {"x", "x", "", 2},
  };
  for (const auto& c : cases) {
    edit->SetText("");
    Keys(c.keys);
    EXPECT_EQ(edit->GetText(), c.text) << c.keys;
    EXPECT_EQ(edit->SelText(), c.selected) << c.keys;
    EXPECT_EQ(edit->CursorPos(), c.cursor) << c.keys;
  }
}

TEST_F(ZKTAutoCompleteTest, NoListWhenInactiveForAPasswordUnfocusedOrSetByTheProgram) {
  // The text builds up through the steps: a while inactive, then ap with the password character.
  // After that, <Back>p retypes the p so that a list opens.
  words->SetActive(false);
  Keys("a");
  EXPECT_EQ(List(), nullptr);
  words->SetActive(true);
  edit->SetPasswordChar(u'*');
  Keys("p");
  EXPECT_EQ(List(), nullptr);
  edit->SetPasswordChar(0);
  Keys("<Back>p");
  ASSERT_NE(List(), nullptr);
  // Setting text from the program closes the list. SetCursorPos(4) puts the cursor after apr, so
  // typing i gives apri and reopens it.
  edit->SetText("apr");
  EXPECT_EQ(List(), nullptr);
  edit->SetCursorPos(4);
  Keys("i");
  ASSERT_NE(List(), nullptr);
  // Focus moving to a second edit closes the list.
  auto other = std::make_unique<TZKTCustomEdit>(form.get());
  other->SetParent(form.get());
  other->SetBounds(10, 50, 200, 22);
  other->SetFocus();
  Pump();
  EXPECT_EQ(List(), nullptr);
}

TEST_F(ZKTAutoCompleteTest, AWordListThatGoesAwayIsForgotten) {
  Keys("ap");
  ASSERT_NE(List(), nullptr);
  // Once the word list is gone, the edit's link is cleared and the open list closes. After that, r
  // is typed, Down and Enter change nothing, and the text is left as apr.
  words.reset();
  EXPECT_EQ(edit->AutoComplete(), nullptr);
  EXPECT_EQ(List(), nullptr);
  Keys("r<Down><Enter>");
  EXPECT_EQ(edit->GetText(), "apr");
}

}  // namespace
}  // namespace zkttest
