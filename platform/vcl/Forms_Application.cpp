// TApplication: the message loop, exception reports and message boxes.

#include "platform/kernel/SystemInfo.h"
#include "platform/rtl/Thread.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/WindowClasses.h"

namespace qf {

namespace {

TMessageBoxHook& BoxHook() {
  static TMessageBoxHook hook;
  return hook;
}

}  // namespace

TMessageBoxHook SetMessageBoxHook(TMessageBoxHook hook) {
  TMessageBoxHook previous = std::move(BoxHook());
  BoxHook() = std::move(hook);
  return previous;
}

namespace {
TApplication*& ApplicationInstance() {
  static TApplication* instance = nullptr;
  return instance;
}
}  // namespace

TApplication& Application() {
  // Made on first use and kept until DoneApplication: its forms' windows
  // must go before the windowing layer, which static destruction cannot order.
  if (ApplicationInstance() == nullptr) ApplicationInstance() = new TApplication(nullptr);
  return *ApplicationInstance();
}

void DoneApplication() {
  delete ApplicationInstance();
  ApplicationInstance() = nullptr;
}

TApplication::TApplication(TComponent* owner) : TComponent(owner) {}

TApplication::~TApplication() {
  DestroyComponents();
  if (handle_ != nullptr && IsWindow(handle_)) DestroyWindow(handle_);
  SetWakeMainThread(nullptr);
}

void TApplication::Initialize() {
  // Worker threads that synchronise wake the loop with an empty message.
  SetWakeMainThread([] { PostThreadMessageA(0, WM_NULL, 0, 0); });
  terminated_ = false;
}

LRESULT TApplication::AppWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TApplication& app = Application();
  if (app.hook_) {
    TMessage message{msg, wParam, lParam, 0};
    if (app.hook_(message)) return message.Result;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

HWND TApplication::Handle() {
  if (handle_ == nullptr || !IsWindow(handle_))
    handle_ = CreateMessageWindow("QfApplication", &TApplication::AppWndProc, this);
  return handle_;
}

void TApplication::HookMainWindow(TWindowHook hook) { hook_ = std::move(hook); }

void TApplication::UnhookMainWindow() { hook_ = nullptr; }

std::string TApplication::ExeName() const { return GetModuleFileName(); }

void TApplication::FormDestroyed(TCustomForm* form) {
  if (form == mainForm_) mainForm_ = nullptr;
}

void TApplication::Terminate() {
  if (terminated_) return;
  terminated_ = true;
  PostQuitMessage(0);
}

bool TApplication::ProcessMessage(MSG& msg) {
  if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (msg.message == WM_QUIT) {
    terminated_ = true;
    return true;
  }
  try {
    bool key = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    LRESULT result = DispatchMessageA(&msg);
    // A key the controls took (a dialog key, or one a handler cleared)
    // makes no character.
    if (key && result == 0) TranslateMessage(&msg);
  } catch (...) {
    HandleException(this);
  }
  return true;
}

void TApplication::ProcessMessages() {
  MSG msg;
  CheckSynchronize();
  while (ProcessMessage(msg)) {
  }
  UpdateMouseControl();
}

bool TApplication::Idle() {
  FreeDeviceContexts();
  UpdateMouseControl();
  bool done = true;
  if (OnIdle) {
    try {
      OnIdle(this, done);
    } catch (...) {
      HandleException(this);
    }
  }
  // Work done here may have been what the caller waits for.
  if (CheckSynchronize()) done = false;
  return done;
}

void TApplication::HandleMessage() {
  MSG msg;
  if (ProcessMessage(msg)) return;
  if (Idle() && !terminated_ && GetQueueStatus(QS_ALLINPUT) == 0) WaitMessage();
}

void TApplication::Run() {
  if (mainForm_ != nullptr) mainForm_->Show();
  while (!terminated_) HandleMessage();
}

void TApplication::HandleException(TObject* sender) {
  try {
    throw;
  } catch (const EAbort&) {
    // Silent by design: it only ends what was running.
  } catch (const Exception& error) {
    if (OnException)
      OnException(sender, error);
    else
      ShowException(error);
  } catch (const std::exception& error) {
    Exception wrapped(error.what());
    if (OnException)
      OnException(sender, wrapped);
    else
      ShowException(wrapped);
  }
}

void TApplication::ShowException(const Exception& error) {
  std::string text = error.Message();
  if (!text.empty() && text.back() != '.') text += '.';
  MessageBox(text, title_, MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, UINT flags) {
  const std::string& title = caption.empty() ? title_ : caption;
  if (BoxHook()) return BoxHook()(text, title, flags);
  return ShowMessageBoxForm(text, title, flags);
}

}  // namespace qf
