// The scripted answerer of message boxes that tests use in place of the
// user.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/rtl/CodePages.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Screen.h"
#include "tests/platform/vcl/ControlsFixture.h"
#include "tests/support/user/MessageBoxScript.h"

namespace qf::controlstest {
namespace {

using MessageBoxes = ControlsTest;

TEST_F(MessageBoxes, TheApplicationAsksTheScriptAndItRecordsTheBox) {
  // The script answers only the first box. Later boxes get the answer that changes nothing: IDNO
  // for Yes/No and IDOK for OK.
  testkit::MessageBoxScript script({IDYES});
  Application().SetTitle("Quirefold Converter");
  EXPECT_EQ(Application().MessageBox("Stop?", "", MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL), IDYES);
  // Past the script's end the answer changes nothing.
  EXPECT_EQ(Application().MessageBox("Stop again?", "Question", MB_YESNO), IDNO);
  EXPECT_EQ(Application().MessageBox("Done.", "Question", MB_OK), IDOK);
  // Every box is recorded, including those past the script's end, which makes three.
  ASSERT_EQ(script.Asked().size(), 3u);
  EXPECT_EQ(script.Asked()[0].Text, "Stop?");
  EXPECT_EQ(script.Asked()[0].Caption, "Quirefold Converter") << "an empty caption takes the application's title";
  EXPECT_EQ(script.Asked()[0].Flags, UINT(MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL));
  EXPECT_EQ(script.Asked()[1].Caption, "Question");
}

// The icon stands at the box's top left, beside the text.
TEST_F(MessageBoxes, TheBoxDrawsTheIconItsFlagsAskFor) {
  struct Case {
    const char* name;
    UINT flags;
    COLORREF fill;  // the icon's ground, beside its mark
  };
  const Case cases[] = {
      {"hand", MB_OK | MB_ICONHAND, RGB(0xD0, 0x20, 0x20)},
      {"question", MB_YESNO | MB_ICONQUESTION, RGB(0x20, 0x50, 0xC0)},
      {"exclamation", MB_OK | MB_ICONEXCLAMATION, RGB(0xF0, 0xC8, 0x20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // CLR_INVALID stays if the hook never acted.
    COLORREF seen = CLR_INVALID;
    bool acted = false;
    // Acts once, when a modal form is active. It reads the icon pixel and then closes the box
    // through the window manager so that MessageBox returns.
    session->Backend().SetIdleHook([&] {
      if (acted || Screen().ActiveForm() == nullptr || !Screen().ActiveForm()->Modal()) return false;
      acted = true;
      seen = session->Pixel(Screen().ActiveForm()->Handle(), 18, 34);
      session->CloseFromManager(Screen().ActiveForm()->Handle());
      return true;
    });
    Application().MessageBox("The file could not be opened.", "Quirefold Converter", c.flags);
    EXPECT_EQ(seen, c.fill);
  }
  // Removed so that later tests do not run this hook.
  session->Backend().SetIdleHook(nullptr);
}

// Runs `user` on the box `show` shows once it is there and answers what the
// box answered.
int AnswerBox(testkit::HeadlessSession& session, const std::function<int()>& show,
              const std::function<void(TCustomForm& box)>& user) {
  // The hook fires once, when a modal box is active, and hands that box to user while show() is
  // still running the box. The answer comes from show(). The hook is then removed, and acted fails
  // the case if the box never appeared.
  bool acted = false;
  session.Backend().SetIdleHook([&] {
    TCustomForm* box = Screen().ActiveForm();
    if (acted || box == nullptr || !box->Modal()) return false;
    acted = true;
    user(*box);
    return true;
  });
  const int answer = show();
  session.Backend().SetIdleHook(nullptr);
  EXPECT_TRUE(acted) << "the box showed";
  return answer;
}

// Wraps Application().MessageBox with the given text, caption and flags.
int AnswerBox(testkit::HeadlessSession& session, const std::string& text, const std::string& caption, UINT flags,
              const std::function<void(TCustomForm& box)>& user) {
  return AnswerBox(
      session, [&] { return Application().MessageBox(text, caption, flags); }, user);
}

// The focused control's caption, or empty when no control is focused.
std::string FocusedCaption() {
  TWinControl* focused = TWinControl::FromHandle(GetFocus());
  return focused != nullptr ? focused->Caption() : "";
}

TEST_F(MessageBoxes, TheButtonsFollowTheFlagsAndTheKeysAnswerThroughThem) {
  struct Case {
    const char* name;
    UINT flags;
    std::vector<UINT> keys;
    std::vector<std::string> captions;
    int answer;
  };
  // Escape answers OK on an OK-only box, Cancel when there is a Cancel button, and No on Yes/No.
  // Tab moves the focus from the first button to the second, so Enter or Space then presses No.
  const Case cases[] = {
      {"Enter on an OK box", MB_OK, {VK_RETURN}, {"OK"}, IDOK},
      {"Escape on an OK box", MB_OK, {VK_ESCAPE}, {"OK"}, IDOK},
      {"Enter on the first button", MB_OKCANCEL, {VK_RETURN}, {"OK", "Cancel"}, IDOK},
      {"Escape with a Cancel button", MB_YESNOCANCEL, {VK_ESCAPE}, {"&Yes", "&No", "Cancel"}, IDCANCEL},
      {"Escape on Yes and No", MB_YESNO, {VK_ESCAPE}, {"&Yes", "&No"}, IDNO},
      {"Enter after Tab presses the focused button", MB_YESNO, {VK_TAB, VK_RETURN}, {"&Yes", "&No"}, IDNO},
      {"Space presses the focused button", MB_YESNOCANCEL, {VK_TAB, VK_SPACE}, {"&Yes", "&No", "Cancel"}, IDNO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> captions;
    std::string focused;
    const int answer = AnswerBox(*session, "Replace the file?", "Converter", c.flags, [&](TCustomForm& box) {
      // The captions in control order match the button order.
      for (int i = 0; i < box.ControlCount(); ++i) captions.push_back(box.Controls(i)->Caption());
      focused = FocusedCaption();
      for (UINT key : c.keys) session->Press(key);
    });
    EXPECT_EQ(captions, c.captions);
    // focused was read before any key was pressed.
    EXPECT_EQ(focused, c.captions.front()) << "the box opens with the first button focused";
    EXPECT_EQ(answer, c.answer);
  }
}

// With nothing installed to answer it, MessageDlg asks on the screen: a box
// captioned by its type with the buttons asked for, the user's key the
// answer, and closing it the answer that changes nothing.
TEST_F(MessageBoxes, MessageDlgAsksTheUserInABox) {
  struct Case {
    const char* name;
    TMsgDlgType type;
    TMsgDlgButtons buttons;
    UINT key;  // 0: closed from the window manager
    std::string caption;
    std::vector<std::string> captions;
    TModalResult answer;
  };
  // Key 0 closes the box from the window manager, which answers like Escape, giving mrNo. mbHelp
  // gets no button. An mtCustom box takes the application's title as its caption.
  const Case cases[] = {
      {"replace? Enter", mtWarning, {mbYes, mbNo}, VK_RETURN, "Warning", {"&Yes", "&No"}, mrYes},
      {"replace? Escape", mtWarning, {mbYes, mbNo}, VK_ESCAPE, "Warning", {"&Yes", "&No"}, mrNo},
      {"replace? closed", mtWarning, {mbYes, mbNo}, 0, "Warning", {"&Yes", "&No"}, mrNo},
      {"an error", mtError, {mbOK}, VK_ESCAPE, "Error", {"OK"}, mrOk},
      {"cancel wins",
       mtConfirmation,
       {mbYes, mbNo, mbCancel},
       VK_ESCAPE,
       "Confirmation",
       {"&Yes", "&No", "Cancel"},
       mrCancel},
      {"no help button", mtInformation, {mbOK, mbHelp}, VK_RETURN, "Information", {"OK"}, mrOk},
      {"retry",
       mtCustom,
       {mbAbort, mbRetry, mbIgnore},
       0,
       "Quirefold Converter",
       {"&Abort", "&Retry", "&Ignore"},
       mrIgnore},
  };
  // Removing the installed answerer makes MessageDlg show a real box. The previous answerer is
  // restored after the loop.
  TMessageDlgHook previous = SetMessageDlgHook(nullptr);
  Application().SetTitle("Quirefold Converter");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> captions;
    std::string caption;
    const int answer = AnswerBox(
        *session, [&] { return MessageDlg("x.doc already exists.\nDo you want to replace it?", c.type, c.buttons, 0); },
        [&](TCustomForm& box) {
          caption = box.Caption();
          for (int i = 0; i < box.ControlCount(); ++i) captions.push_back(box.Controls(i)->Caption());
          if (c.key != 0)
            session->Press(c.key);
          else
            session->CloseFromManager(box.Handle());
        });
    EXPECT_EQ(caption, c.caption);
    EXPECT_EQ(captions, c.captions);
    EXPECT_EQ(answer, c.answer);
  }
  SetMessageDlgHook(previous);
}

// The text's ink must span what the text measures as UTF-8; read as code
// page bytes, each Cyrillic letter would come out as two Latin ones.
TEST_F(MessageBoxes, TextAndCaptionOfAnyScriptShowAsTyped) {
  const std::string text =
      "\xD0\xA4\xD0\xB0\xD0\xB9\xD0\xBB \xD0\xBD\xD0\xB5 \xD0\xBD\xD0\xB0\xD0\xB9\xD0\xB4\xD0\xB5\xD0\xBD";
  const std::string caption = "\xD0\x9E\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0";  // "Ошибка"
  // inkLeft stays -1 when no ink is found.
  int inkLeft = -1, inkRight = -1, measured = 0;
  std::string title;
  AnswerBox(*session, text, caption, MB_OK, [&](TCustomForm& box) {
    char buffer[64] = {};
    GetWindowTextA(box.Handle(), buffer, sizeof buffer);
    title = buffer;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, box.Font().Handle());
    // The text is measured as UTF-16, converted from the UTF-8 string, in the box's font.
    const std::u16string wide = Utf8ToWide(text);
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.data(), static_cast<int>(wide.size()), &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    measured = size.cx;
    // The ground is taken from (1,1). Rows 12 to 12+cy are scanned across the client width, and
    // any pixel that differs extends the ink span.
    const COLORREF ground = session->Pixel(box.Handle(), 1, 1);
    for (int y = 12; y < 12 + size.cy; ++y)
      for (int x = 0; x < box.ClientWidth(); ++x)
        if (session->Pixel(box.Handle(), x, y) != ground) {
          if (inkLeft < 0 || x < inkLeft) inkLeft = x;
          inkRight = std::max(inkRight, x);
        }
    // Enter closes the box once sampling is done.
    session->Press(VK_RETURN);
  });
  EXPECT_EQ(title, caption);
  ASSERT_GT(measured, 0);
  ASSERT_GE(inkLeft, 0) << "the text is drawn";
  EXPECT_NEAR(inkLeft, 12, 2);
  // The ink must start near x=12 and span within 3 of the measured width. For example, ink from 12
  // to 111 is 111+1-12=100 pixels.
  EXPECT_NEAR(inkRight + 1 - inkLeft, measured, 3);
}

}  // namespace
}  // namespace qf::controlstest
