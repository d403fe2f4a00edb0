/*
 * Exercises forms inside a running message loop: modal dialogs started from a window message,
 * close queries and close actions, the main form ending the application, exceptions in handlers,
 * and the built-in message box. The Forms fixture shows a main form and prepares a hidden dialog.
 * It hooks the main form's window procedure so that a posted kRunDialog runs ShowModal nested
 * inside Pump. Idle hooks on the headless backend then play the user while the modal loop waits.
 */
#include <gtest/gtest.h>

#include "platform/vcl/Screen.h"
#include "tests/platform/vcl/ControlsFixture.h"

namespace qf::controlstest {
namespace {

constexpr UINT kRunDialog = WM_USER + 1;

class Forms : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    mainForm = NewForm();
    mainForm->OnActivate = [this](TObject*) { trace.push_back("main activate"); };
    mainForm->Show();
    Pump();
    dialog = NewForm(120, 60);
    dialog->Position = poMainFormCenter;
    dialog->OnActivate = [this](TObject*) { trace.push_back("dialog activate"); };
    // The main form runs the dialog from inside one of its own messages.
    TWndMethod inherited = mainForm->WindowProc;
    mainForm->WindowProc = [this, inherited](TMessage& m) {
      if (m.Msg == kRunDialog) {
        // ShowModal returns only once the dialog's modal result is set, so results grows by one
        // for each kRunDialog handled.
        results.push_back(dialog->ShowModal());
        return;
      }
      inherited(m);
    };
  }
  void TearDown() override {
    // The idle hook captures this and reads dialog, so it is removed before the forms are
    // destroyed.
    session->Backend().SetIdleHook(nullptr);
    dialog.reset();
    mainForm.reset();
    ControlsTest::TearDown();
  }
  // While the dialog waits for the user, `script` plays the user once.
  void WhenDialogWaits(std::function<void()> script) {
    // Runs on each idle while the dialog is visible. A script that does not end the dialog
    // therefore runs again on the next idle. Before the dialog shows and after it hides, the hook
    // does nothing.
    session->Backend().SetIdleHook([this, script] {
      if (!dialog->Visible()) return false;
      script();
      return true;
    });
  }

  Trace trace;
  std::vector<TModalResult> results;
  std::unique_ptr<TForm> mainForm, dialog;
};

TEST_F(Forms, ShowModalInsideAPumpReturnsItsModalResultEachTime) {
  bool mainDisabledMeanwhile = false;
  WhenDialogWaits([&] {
    mainDisabledMeanwhile = !IsWindowEnabled(mainForm->Handle());
    dialog->SetModalResult(mrOk);
  });
  // Drops the main form's activation from SetUp, so only the two runs are traced.
  trace.clear();
  for (int run = 0; run < 2; ++run) {
    // Pump handles the post and runs the dialog modally. The second run checks that ShowModal
    // works again on the same form.
    PostMessageA(mainForm->Handle(), kRunDialog, 0, 0);
    Pump();
  }
  EXPECT_EQ(results, (std::vector<TModalResult>{mrOk, mrOk}));
  EXPECT_TRUE(mainDisabledMeanwhile);
  EXPECT_TRUE(IsWindowEnabled(mainForm->Handle()));
  EXPECT_FALSE(dialog->Visible());
  // Each modal run activates the dialog, then hands activation back to the main form when it ends.
  Trace expected{"dialog activate", "main activate", "dialog activate", "main activate"};
  EXPECT_EQ(trace, expected);
  EXPECT_EQ(Screen().ActiveForm(), mainForm.get());
  // Without a main form of the application, centred on the screen.
  EXPECT_EQ(dialog->Left(), (1920 - 120) / 2);
}

TEST_F(Forms, ARefusedCloseQueryKeepsTheModalForm) {
  int queries = 0;
  // Refuses the first query and allows the second. The dialog stays visible after the refusal, so
  // the idle hook calls Close again, giving two queries and a cancel result.
  dialog->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++queries >= 2; };
  WhenDialogWaits([&] { dialog->Close(); });
  PostMessageA(mainForm->Handle(), kRunDialog, 0, 0);
  Pump();
  EXPECT_EQ(queries, 2);
  EXPECT_EQ(results, (std::vector<TModalResult>{mrCancel}));
}

TEST_F(Forms, CloseAsksAndDoesWhatOnCloseSays) {
  struct Case {
    const char* what;
    bool canClose;
    TCloseAction action;
    bool visibleAfter;
  };
  const Case cases[] = {
      {"refused", false, caHide, true},
      {"hidden", true, caHide, false},
      {"kept by OnClose", true, caNone, true},
  };
  for (const Case& c : cases) {
    dialog->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = c.canClose; };
    dialog->OnClose = [&](TObject*, TCloseAction& action) { action = c.action; };
    dialog->Show();
    Pump();
    dialog->Close();
    Pump();
    EXPECT_EQ(dialog->Visible(), c.visibleAfter) << c.what;
    // Hiding resets the dialog between cases, so each case starts hidden before Show.
    dialog->Hide();
  }
  // caFree frees the form once the messages waiting are handled.
  bool destroyed = false;
  auto* freed = new TForm(nullptr);
  freed->OnDestroy = [&](TObject*) { destroyed = true; };
  freed->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
  freed->Show();
  // With caFree the form is not deleted at once: destroyed stays false until Pump handles the
  // messages already waiting.
  freed->Close();
  EXPECT_FALSE(destroyed);
  Pump();
  EXPECT_TRUE(destroyed);
}

TEST_F(Forms, ClosingTheMainFormEndsTheApplication) {
  // The first form made by CreateForm becomes the application's main form.
  TForm* main = Application().CreateForm<TForm>();
  ASSERT_EQ(Application().MainForm(), main);
  main->Show();
  session->CloseFromManager(main->Handle());
  Pump();
  EXPECT_TRUE(Application().Terminated());
  delete main;
  EXPECT_EQ(Application().MainForm(), nullptr);
}

TEST_F(Forms, AnExceptionInAHandlerIsReportedAndTheLoopGoesOn) {
  std::vector<std::string> boxes;
  // The hook stands in for the message box and records "caption: text". The previous hook is put
  // back at the end.
  TMessageBoxHook previous = SetMessageBoxHook([&](const std::string& text, const std::string& caption, UINT flags) {
    boxes.push_back(caption + ": " + text);
    EXPECT_EQ(flags & MB_ICONSTOP, static_cast<UINT>(MB_ICONSTOP));
    return IDOK;
  });
  Application().SetTitle("Converter");
  TWndMethod inherited = dialog->WindowProc;
  dialog->WindowProc = [inherited](TMessage& m) {
    // The loop must catch this and report it with the application title as caption and a period
    // added to the text.
    if (m.Msg == WM_USER + 7) throw EInvalidOperation("Nothing to convert");
    inherited(m);
  };
  dialog->Show();
  PostMessageA(dialog->Handle(), WM_USER + 7, 0, 0);
  // Queued after the failing message. An empty post queue afterwards shows it was still
  // dispatched.
  PostMessageA(mainForm->Handle(), WM_USER + 8, 0, 0);
  Pump();
  EXPECT_EQ(boxes, (std::vector<std::string>{"Converter: Nothing to convert."}));
  EXPECT_EQ(GetQueueStatus(QS_POSTMESSAGE), 0u) << "the message after the failing one was handled";
  SetMessageBoxHook(previous);
}

}  // namespace
}  // namespace qf::controlstest

namespace qf::controlstest {
namespace {

// The button of the box on screen whose caption is `caption`.
TControl* BoxButton(const std::string& caption) {
  // Searches only the direct controls of the active form. Returns nullptr when no form is active
  // or no control has that caption.
  TCustomForm* box = Screen().ActiveForm();
  for (int i = 0; box != nullptr && i < box->ControlCount(); ++i)
    if (box->Controls(i)->Caption() == caption) return box->Controls(i);
  return nullptr;
}

TEST_F(ControlsTest, TheBuiltInMessageBoxAnswersWithTheButtonChosen) {
  struct Case {
    const char* what;
    UINT flags;
    std::function<void(testkit::HeadlessSession&)> user;
    int expected;
  };
  // Closing without choosing (window manager, Alt+F4) gives IDNO on a Yes/No box. Escape gives
  // IDCANCEL on an OK/Cancel box.
  const Case cases[] = {
      {"click No", MB_YESNO | MB_ICONQUESTION,
       [](testkit::HeadlessSession& s) { s.Click(static_cast<TWinControl*>(BoxButton("&No"))->Handle(), 10, 10); },
       IDNO},
      {"Enter on the first button", MB_YESNO, [](testkit::HeadlessSession& s) { s.Press(VK_RETURN); }, IDYES},
      {"closed by the window manager", MB_YESNO,
       [](testkit::HeadlessSession& s) { s.CloseFromManager(Screen().ActiveForm()->Handle()); }, IDNO},
      {"Alt+F4", MB_YESNO,
       [](testkit::HeadlessSession& s) {
         s.KeyDown(VK_MENU);
         s.Press(VK_F4);
         s.KeyUp(VK_MENU);
       },
       IDNO},
      {"Escape", MB_OKCANCEL, [](testkit::HeadlessSession& s) { s.Press(VK_ESCAPE); }, IDCANCEL},
      {"Alt+Y", MB_YESNO,
       [](testkit::HeadlessSession& s) {
         s.KeyDown(VK_MENU);
         s.KeyDown('Y', 'y');
         s.KeyUp('Y');
         s.KeyUp(VK_MENU);
       },
       IDYES},
  };
  for (const Case& c : cases) {
    bool acted = false;
    // acted limits the user action to one run, and the hook waits until the active form is the
    // modal box.
    session->Backend().SetIdleHook([&] {
      if (acted || Screen().ActiveForm() == nullptr || !Screen().ActiveForm()->Modal()) return false;
      acted = true;
      c.user(*session);
      return true;
    });
    EXPECT_EQ(Application().MessageBox("Replace the file?", "Converter", c.flags), c.expected) << c.what;
  }
  // The hook captures this test's locals, so it is cleared before they go out of scope.
  session->Backend().SetIdleHook(nullptr);
}

}  // namespace
}  // namespace qf::controlstest
