#pragma once
// Forms and the application object: a form is a top-level window holding
// controls; the application runs the message loop, shows modal forms in
// nested loops and reports the exceptions that escape message handlers.
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/UnitLink.h"

namespace qf {

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon, 8>;
enum TPosition {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;
using TCloseQueryEvent = std::function<void(TObject* sender, bool& canClose)>;

class TCustomForm : public TWinControl {
 public:
  explicit TCustomForm(TComponent* owner);
  ~TCustomForm() override;

  // Runs OnCreate; the application calls it once the form is built (and,
  // for a form made from a resource, loaded).
  virtual void AfterConstruction();

  void Show();
  // Shows the form in a loop of its own, with the application's other forms
  // disabled, until ModalResult is set and the form agrees to close;
  // returns the ModalResult.
  TModalResult ShowModal();
  void Close();
  virtual bool CloseQuery();
  // Frees the form once the messages now waiting are handled.
  void Release();
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult value) { modalResult_ = value; }
  bool Modal() const { return modal_; }
  bool Active() const { return active_; }

  TWinControl* ActiveControl() const { return activeControl_; }
  void SetActiveControl(TWinControl* control);
  // Gives `control` the focus, now when the form shows, else when it does.
  void FocusControl(TWinControl* control);
  // Told by a control that has just taken the focus: OnExit and OnEnter run
  // along the parents that lose and gain it.
  void SetFocusedControl(TWinControl* control);
  void ControlRemoved(TControl* control);

  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle value);
  TBorderIcons BorderIcons() const { return borderIcons_; }
  void SetBorderIcons(TBorderIcons value);
  TPosition Position = poDesigned;
  TFormStyle FormStyle = fsNormal;
  bool KeyPreview = false;
  bool Scaled = true;
  int PixelsPerInch = 96;

  TNotifyEvent OnCreate, OnDestroy, OnActivate, OnDeactivate, OnShow, OnHide;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

  void WndProc(TMessage& message) override;
  // Makes the form the application's active form (OnActivate), the one
  // before it inactive (OnDeactivate), and focuses its active control.
  void Activate();

 protected:
  void CreateParams(TCreateParams& params) override;
  virtual void DoClose(TCloseAction& action);
  void DoEnter() override {}
  void DoExit() override {}

 private:
  void HandleDialogKey(TMessage& message);
  void ShowingChanged();
  void PlaceOnScreen();
  void CloseModal();

  TWinControl* activeControl_ = nullptr;
  TWinControl* focusedControl_ = nullptr;
  TFormBorderStyle borderStyle_ = bsSizeable;
  TBorderIcons borderIcons_{biSystemMenu, biMinimize, biMaximize};
  TModalResult modalResult_ = mrNone;
  bool modal_ = false;
  bool active_ = false;
  bool placed_ = false;
  bool created_ = false;
};

class TForm : public TCustomForm {
 public:
  using TCustomForm::TCustomForm;
};

// MessageBox flags and answers.
enum : UINT {
  MB_OK = 0x0000,
  MB_OKCANCEL = 0x0001,
  MB_YESNOCANCEL = 0x0003,
  MB_YESNO = 0x0004,
  MB_ICONHAND = 0x0010,
  MB_ICONSTOP = 0x0010,
  MB_ICONERROR = 0x0010,
  MB_ICONQUESTION = 0x0020,
  MB_ICONEXCLAMATION = 0x0030,
  MB_ICONWARNING = 0x0030,
  MB_ICONASTERISK = 0x0040,
  MB_ICONINFORMATION = 0x0040,
  MB_APPLMODAL = 0x0000,
  MB_SYSTEMMODAL = 0x1000,
  MB_TASKMODAL = 0x2000,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// Answers message boxes in place of the user: tests script it and read
// what was asked.
using TMessageBoxHook = std::function<int(const std::string& text, const std::string& caption, UINT flags)>;

using TExceptionEvent = std::function<void(TObject* sender, const Exception& error)>;
using TIdleEvent = std::function<void(TObject* sender, bool& done)>;
// Sees the application window's messages first; true when it handled one.
using TWindowHook = std::function<bool(TMessage& message)>;

class TApplication : public TComponent {
 public:
  explicit TApplication(TComponent* owner);
  ~TApplication() override;

  void Initialize();
  // Makes a form owned by the application; the first one made becomes the
  // main form. The form's constructor builds it (from its form resource).
  template <class T, class... Args>
  T* CreateForm(Args&&... args) {
    auto* form = new T(this, std::forward<Args>(args)...);
    if (mainForm_ == nullptr) mainForm_ = form;
    form->AfterConstruction();
    return form;
  }
  // Shows the main form and handles messages until the application is told
  // to end (Terminate, or the main form closing).
  void Run();
  // Handles every message waiting, then returns. May be called from inside
  // message handlers and nested loops.
  void ProcessMessages();
  // Handles one message, waiting for one (idle work first) when none waits.
  void HandleMessage();
  void Terminate();
  bool Terminated() const { return terminated_; }
  TCustomForm* MainForm() const { return mainForm_; }
  // The hidden window of the application (themes and hooks talk to it).
  HWND Handle();
  bool Active() const { return true; }
  std::string ExeName() const;

  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title) { title_ = title; }

  // Reports the exception being handled: OnException when assigned, else an
  // error box with its message. Call from inside a catch block.
  void HandleException(TObject* sender);
  void ShowException(const Exception& error);
  // A box with `text`; the title is the application's when `caption` is empty.
  int MessageBox(const std::string& text, const std::string& caption, UINT flags);
  void CancelHint() {}

  void HookMainWindow(TWindowHook hook);
  void UnhookMainWindow();

  TExceptionEvent OnException;
  TIdleEvent OnIdle;

  // Forgets a form that is going away.
  void FormDestroyed(TCustomForm* form);

 private:
  bool ProcessMessage(MSG& msg);
  // Idle work; true when nothing more is to be done until a message comes.
  bool Idle();
  static LRESULT AppWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  TCustomForm* mainForm_ = nullptr;
  bool terminated_ = false;
  std::string title_;
  HWND handle_ = nullptr;
  TWindowHook hook_;
};

TApplication& Application();
// Frees the application object with its forms (the program's orderly end,
// before the windowing layer shuts down).
void DoneApplication();
// Installs the answerer of message boxes; returns the one it replaces.
TMessageBoxHook SetMessageBoxHook(TMessageBoxHook hook);
// Shows a modal box with the text and a button per answer of `flags`
// (MB_OK, MB_YESNO ...); the answer.
int ShowMessageBoxForm(const std::string& text, const std::string& caption, UINT flags);
// One button of a message box: its caption and the answer it gives.
struct TBoxChoice {
  std::string Caption;
  int Answer;
};
// The same with the icon of `icon` (an MB_ICON... flag, 0 for none) and
// the buttons given, in their order; closing the box without a button gives
// `closeAnswer`.
int ShowMessageBoxForm(const std::string& text, const std::string& caption, UINT icon,
                       const std::vector<TBoxChoice>& choices, int closeAnswer);

QF_LINK_UNIT(kFormsUnit);

}  // namespace qf
