#pragma once
// A component that puts itself in front of its owner control's window
// procedure: it sees every message of the owner first and passes it on.
// MDI forms do not exist on this platform, so the owner is always an
// ordinary control (kind 0).
#include "platform/vcl/Controls.h"
#include "ui/ZKTCustomComponent.h"

class TZKTWndProcComponent : public TZKTCustomComponent {
 public:
  explicit TZKTWndProcComponent(qf::TComponent* owner);
  ~TZKTWndProcComponent() override;

  bool AutoHook = true;
  bool HookAtDesignTime = false;
  bool HookMainWindow = false;
  bool Hooked() const { return hooked_; }

  // Answers the application window's messages when HookMainWindow is set.
  virtual bool MainWindowHook(qf::TMessage& message);
  // Puts the component in front of its owner's window procedure, when the
  // owner is a control with a window and nothing is hooked yet.
  virtual void Hook();
  virtual void Unhook();
  virtual void WndProc(qf::TMessage& message);
  void Loaded() override;

 protected:
  // Hands the message to the owner's own window procedure.
  void PassOn(qf::TMessage& message);
  bool busy_ = false;

 private:
  qf::TWndMethod savedWindowProc_;
  qf::TControl* hookedControl_ = nullptr;
  bool hooked_ = false;
  bool mainHooked_ = false;
};
