/*
 * Puts a component's window procedure in front of its owner control's. Hook saves the owner's
 * WindowProc and installs a lambda that calls WndProc, and WndProc hands each message on to the
 * saved procedure. Unhook puts the saved procedure back and is run by the destructor. Loaded hooks
 * automatically when AutoHook is set and the component is not being designed.
 */
#include "ui/ZKTWndProcComponent.h"

#include "platform/vcl/Forms.h"

using namespace qf;

TZKTWndProcComponent::TZKTWndProcComponent(TComponent* owner) : TZKTCustomComponent(owner) {}

TZKTWndProcComponent::~TZKTWndProcComponent() { Unhook(); }

bool TZKTWndProcComponent::MainWindowHook(TMessage&) { return true; }

void TZKTWndProcComponent::Hook() {
  auto* control = dynamic_cast<TWinControl*>(Owner());
  // Hooks only when the owner is a TWinControl that has a handle, and only once until Unhook
  // clears hooked_.
  if (control == nullptr || !control->HandleAllocated() || hooked_) return;
  if (ComponentState().Contains(csDesigning) && !HookAtDesignTime) return;
  if (HookMainWindow) {
    // The base MainWindowHook returns true for every message.
    Application().HookMainWindow([this](TMessage& m) { return MainWindowHook(m); });
    mainHooked_ = true;
  }
  savedWindowProc_ = control->WindowProc;
  control->WindowProc = [this](TMessage& m) { WndProc(m); };
  hookedControl_ = control;
  hooked_ = true;
}

void TZKTWndProcComponent::Unhook() {
  // The owner's procedure is restored only when one was saved.
  if (hookedControl_ != nullptr && savedWindowProc_) hookedControl_->WindowProc = savedWindowProc_;
  if (mainHooked_) Application().UnhookMainWindow();
  savedWindowProc_ = nullptr;
  hookedControl_ = nullptr;
  hooked_ = false;
  mainHooked_ = false;
}

void TZKTWndProcComponent::Loaded() {
  TZKTCustomComponent::Loaded();
  if (AutoHook && !ComponentState().Contains(csDesigning)) Hook();
}

void TZKTWndProcComponent::PassOn(TMessage& message) {
  if (savedWindowProc_) savedWindowProc_(message);
}

void TZKTWndProcComponent::WndProc(TMessage& message) {
  // While busy_ is set, messages are dropped and not passed on.
  if (busy_) return;
  if (message.Msg == CM_RECREATEWND) {
    PassOn(message);
    Hook();
    return;
  }
  PassOn(message);
}
