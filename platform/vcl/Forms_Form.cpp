// TCustomForm: showing, activation, closing, modal loops and dialog keys.
#include <algorithm>
#include "platform/rtl/PropertyTable.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Screen.h"

namespace qf {

// Forms start hidden and are added to the screen's list, which ShowModal walks to disable other
// forms and Activate uses to track the active form.
TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {
  controlStyle_ = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  SetVisible(false);
  SetColor(clBtnFace);
  SetParentFont(false);
  Screen().AddForm(this);
}

// OnDestroy runs first, while the form is intact. The form leaves the screen's list and the
// application last, so a destroyed main form is no longer returned by MainForm.
TCustomForm::~TCustomForm() {
  if (OnDestroy) OnDestroy(this);
  // Owned components see their notifications while the form is still whole.
  DestroyComponents();
  Screen().RemoveForm(this);
  Application().FormDestroyed(this);
}

// Sets created_ before OnCreate runs, so the handler already sees the form as built.
void TCustomForm::AfterConstruction() {
  created_ = true;
  if (OnCreate) OnCreate(this);
}

void TCustomForm::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  // A form is a top-level window: the child style and the parent are removed, and visibility is
  // left to ShowingChanged.
  params.Style &= ~static_cast<DWORD>(WS_CHILD | WS_VISIBLE);
  params.WinClassName = "QfForm";
  params.WndParent = nullptr;
  switch (borderStyle_) {
    case bsNone: params.Style |= WS_POPUP; break;
    case bsToolWindow:
    // A tool window gets the tool-window style and then falls through to take the dialog's caption
    // and modal frame as well. bsSizeToolWin also gets a thick frame below.
    case bsSizeToolWin: params.ExStyle |= WS_EX_TOOLWINDOW; [[fallthrough]];
    case bsDialog:
      params.Style |= WS_CAPTION;
      params.ExStyle |= WS_EX_DLGMODALFRAME;
      break;
    default: params.Style |= WS_CAPTION; break;
  }
  if (borderStyle_ == bsSizeable || borderStyle_ == bsSizeToolWin) params.Style |= WS_THICKFRAME;
  if (borderStyle_ != bsNone && borderIcons_.Contains(biSystemMenu)) {
    params.Style |= WS_SYSMENU;
    if (borderIcons_.Contains(biMinimize)) params.Style |= WS_MINIMIZEBOX;
    // The maximize box needs both the icon and bsSizeable; every icon needs the system menu and a
    // border.
    if (borderIcons_.Contains(biMaximize) && borderStyle_ == bsSizeable) params.Style |= WS_MAXIMIZEBOX;
  }
  // Dialogs stay over the main form.
  TCustomForm* main = Application().MainForm();
  // Uses the main form's window as owner only if that window already exists; the main form itself
  // stays unowned.
  if (main != nullptr && main != this && main->HandleAllocated()) params.WndParent = main->Handle();
}

void TCustomForm::SetBorderStyle(TFormBorderStyle value) {
  if (value == borderStyle_) return;
  borderStyle_ = value;
  // Window styles are fixed when a window is made, so a live window is rebuilt. While loading, the
  // value is only stored, because the window made later reads it.
  if (HandleAllocated() && !IsLoading()) RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons value) {
  if (value == borderIcons_) return;
  borderIcons_ = value;
  if (HandleAllocated() && !IsLoading()) RecreateWnd();
}

// Runs once per form, so the bounds set here are not repeated on later shows. Example: screen
// width 1024 and form width 400 give Left 312. poOwnerFormCenter also centres on the main form,
// and falls back to the screen when this is the main form.
void TCustomForm::PlaceOnScreen() {
  if (placed_) return;
  placed_ = true;
  if (Position != poScreenCenter && Position != poDesktopCenter && Position != poMainFormCenter &&
      Position != poOwnerFormCenter)
    return;
  TCustomForm* main = Application().MainForm();
  if ((Position == poMainFormCenter || Position == poOwnerFormCenter) && main != nullptr && main != this) {
    SetBounds(main->Left() + (main->Width() - Width()) / 2, main->Top() + (main->Height() - Height()) / 2, Width(),
              Height());
    return;
  }
  SetBounds((Screen().Width() - Width()) / 2, (Screen().Height() - Height()) / 2, Width(), Height());
}

void TCustomForm::Show() {
  SetVisible(true);
  // The showing work itself happens in ShowingChanged when CM_VISIBLECHANGED arrives.
  BringToFront();
}

void TCustomForm::ShowingChanged() {
  if (Visible()) {
    // Placed before the window exists, so it is created at its final bounds. OnShow runs before
    // Activate, so focus goes to whatever OnShow chose.
    PlaceOnScreen();
    HandleNeeded();
    ShowWindow(Handle(), SW_SHOW);
    if (OnShow) OnShow(this);
    Activate();
    return;
  }
  if (OnHide) OnHide(this);
  if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
  // Only a form that was active reports OnDeactivate, and the screen's active form is cleared only
  // when it is this one.
  if (active_) {
    active_ = false;
    if (Screen().ActiveForm() == this) Screen().SetActiveForm(nullptr);
    if (OnDeactivate) OnDeactivate(this);
  }
}

void TCustomForm::Activate() {
  TCustomForm* previous = Screen().ActiveForm();
  // The events run only on a real change, while focus is set again on every call. The previous
  // form is deactivated after the screen already names this one.
  if (previous != this) {
    Screen().SetActiveForm(this);
    if (previous != nullptr && previous->active_) {
      previous->active_ = false;
      if (previous->OnDeactivate) previous->OnDeactivate(previous);
    }
    active_ = true;
    if (OnActivate) OnActivate(this);
  }
  if (!HandleAllocated()) return;
  SetActiveWindow(Handle());
  // With no active control yet, the first control FindNextControl returns (nullptr start, forward)
  // becomes it. If none can take focus, the form's own window gets focus.
  if (activeControl_ == nullptr) activeControl_ = FindNextControl(nullptr, true, true, false);
  if (activeControl_ != nullptr && activeControl_->CanFocus())
    qf::SetFocus(activeControl_->Handle());
  else
    qf::SetFocus(Handle());
}

void TCustomForm::SetActiveControl(TWinControl* control) {
  if (control == activeControl_) return;
  // Null is accepted and clears the choice. Focus moves at once only when the form is active,
  // visible and has a window.
  if (control != nullptr && (control == this || !ContainsControl(control) || !control->CanFocus()))
    throw EInvalidOperation("Cannot focus a disabled or invisible window");
  activeControl_ = control;
  if (control != nullptr && active_ && HandleAllocated() && Visible()) qf::SetFocus(control->Handle());
}

void TCustomForm::FocusControl(TWinControl* control) {
  // Unlike SetActiveControl, the form itself may be passed; it then takes focus without becoming
  // its own active control.
  if (control != this && !control->CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  if (control != this) activeControl_ = control;
  if (Visible() && HandleAllocated()) qf::SetFocus(control->Handle());
}

void TCustomForm::SetFocusedControl(TWinControl* control) {
  if (control == focusedControl_) return;
  TWinControl* old = focusedControl_;
  focusedControl_ = control;
  if (control != nullptr && control != this) activeControl_ = control;
  // Those that held the focus and no longer contain it hear they lost it,
  // innermost first; then those that gained it, outermost first.
  for (TWinControl* c = old; c != nullptr && c != this && !c->ContainsControl(control); c = c->Parent())
    if (ContainsControl(c)) c->Perform(CM_EXIT, 0, 0);
  std::vector<TWinControl*> entered;
  for (TWinControl* c = control; c != nullptr && c != this && !c->ContainsControl(old); c = c->Parent())
    entered.push_back(c);
  for (auto it = entered.rbegin(); it != entered.rend(); ++it) (*it)->Perform(CM_ENTER, 0, 0);
  Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(control));
}

void TCustomForm::ControlRemoved(TControl* control) {
  auto* window = dynamic_cast<TWinControl*>(control);
  auto inside = [&](TWinControl* c) {
    for (; c != nullptr; c = c->Parent())
      if (static_cast<TControl*>(c) == control) return true;
    return false;
  };
  // A windowless control cannot have descendants here, so a direct address match is enough.
  if (window == nullptr && control != nullptr) {
    // A windowless control holds no focus; a partly destroyed windowed one
    // is compared by address.
    if (static_cast<TControl*>(activeControl_) == control) activeControl_ = nullptr;
    if (static_cast<TControl*>(focusedControl_) == control) focusedControl_ = nullptr;
    return;
  }
  // Removing a container clears the focus fields if they point at it or anything inside it. The
  // focus is then parked on the form so it does not stay with a dying window.
  if (inside(activeControl_)) activeControl_ = nullptr;
  if (inside(focusedControl_)) {
    focusedControl_ = nullptr;
    if (HandleAllocated() && Visible()) qf::SetFocus(Handle());
  }
}

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::DoClose(TCloseAction& action) {
  if (OnClose) OnClose(this, action);
}

void TCustomForm::Close() {
  // A modal form does not close here; mrCancel ends the loop in ShowModal, which then asks
  // CloseQuery and runs OnClose through CloseModal.
  if (modal_) {
    modalResult_ = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) return;
  // Closing the main form ends the application whatever action OnClose chose, unless it chose
  // caNone.
  if (this == Application().MainForm()) {
    Application().Terminate();
    return;
  }
  if (action == caFree)
    Release();
  else
    Hide();
}

void TCustomForm::CloseModal() {
  TCloseAction action = caNone;
  if (CloseQuery()) {
    action = caHide;
    DoClose(action);
  }
  // A refused close, by CloseQuery or by OnClose setting caNone, resets the result to mrNone, so
  // the modal loop keeps running.
  if (action == caNone) modalResult_ = mrNone;
  if (action == caFree) Release();
}

void TCustomForm::Release() {
  // Deferred through the queue: CM_RELEASE reaches WndProc after the messages already waiting, so
  // the handler that called Release finishes before the form is deleted.
  if (HandleAllocated()) PostMessageA(Handle(), CM_RELEASE, 0, 0);
}

TModalResult TCustomForm::ShowModal() {
  if (Visible() || !Enabled() || modal_) throw EInvalidOperation("Cannot make a visible window modal");
  if (GetCapture() != nullptr) ReleaseCapture();
  TCustomForm* previous = Screen().ActiveForm();
  std::vector<TCustomForm*> disabled;
  // Only windows that are enabled now are disabled and recorded, so restore re-enables exactly
  // those and leaves already disabled forms as they were.
  for (int i = 0; i < Screen().FormCount(); ++i) {
    TCustomForm* form = Screen().Forms(i);
    if (form != this && form->HandleAllocated() && IsWindowEnabled(form->Handle())) {
      EnableWindow(form->Handle(), FALSE);
      disabled.push_back(form);
    }
  }
  modal_ = true;
  modalResult_ = mrNone;
  // Forms freed while this one was modal are no longer on the screen's list.
  auto stillThere = [](TCustomForm* form) {
    for (int i = 0; i < Screen().FormCount(); ++i)
      if (Screen().Forms(i) == form) return true;
    return false;
  };
  auto restore = [&] {
    for (TCustomForm* form : disabled)
      if (stillThere(form) && form->HandleAllocated()) EnableWindow(form->Handle(), TRUE);
    modal_ = false;
    Hide();
    if (previous != nullptr && previous != this && stillThere(previous) && previous->Visible()) previous->Activate();
  };
  {
    // The restore runs on every way out of the block, including an exception from a message
    // handler, so the other forms are never left disabled.
    ScopeExit restoreOthers(restore);
    Show();
    while (modalResult_ == mrNone) {
      Application().HandleMessage();
      // Application shutdown cancels the modal form so the loop can end and the outer Run loop can
      // see Terminated.
      if (Application().Terminated()) modalResult_ = mrCancel;
      if (modalResult_ != mrNone) CloseModal();
    }
  }
  return modalResult_;
}

void TCustomForm::HandleDialogKey(TMessage& message) {
  WORD key = static_cast<WORD>(message.WParam);
  // The low three bits of LParam carry Shift, Ctrl and Alt. Tab, or Shift+Tab, moves through the
  // whole form; arrow keys move only among the siblings of the active control.
  bool shift = message.LParam & 1, ctrl = message.LParam & 2, alt = message.LParam & 4;
  if (key == VK_TAB && !ctrl && !alt) {
    SelectNext(activeControl_, !shift, true);
    message.Result = 1;
    return;
  }
  if ((key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) && activeControl_ != nullptr &&
      activeControl_->Parent() != nullptr) {
    activeControl_->Parent()->SelectNext(activeControl_, key == VK_RIGHT || key == VK_DOWN, false);
    message.Result = 1;
    return;
  }
  TWinControl::WndProc(message);
}

void TCustomForm::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_CLOSE: Close(); return;
    // Nothing may touch the form after the delete, hence the immediate return.
    case CM_RELEASE: delete this; return;
    case CM_DIALOGKEY: HandleDialogKey(message); return;
    case CM_VISIBLECHANGED: ShowingChanged(); return;
    case CM_TEXTCHANGED:
      if (HandleAllocated()) SetWindowTextA(Handle(), Text().c_str());
      return;
    case WM_ACTIVATE:
      // Another of our windows or the user made this one active; switching
      // between applications keeps the active form as it is.
      if (LOWORD(message.WParam) != WA_INACTIVE && Visible() && Screen().ActiveForm() != this) Activate();
      DefaultHandler(message);
      return;
    default: break;
  }
  TWinControl::WndProc(message);
}

QF_REGISTER_ENUM(TFormBorderStyle, "bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin");
QF_REGISTER_ENUM(TBorderIcon, "biSystemMenu", "biMinimize", "biMaximize", "biHelp");
QF_REGISTER_ENUM(TPosition, "poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
                 "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter");
QF_REGISTER_ENUM(TFormStyle, "fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop");

QF_REGISTER_CLASS(TCustomForm, TWinControl) {
  t.Set("BorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons);
  t.Enum("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle).Default(bsSizeable);
  // Client size is read and written at load time, but it is derived from the bounds and not
  // written out.
  t.Int("ClientWidth", &TCustomForm::ClientWidth, &TCustomForm::SetClientWidth).Stored(false);
  t.Int("ClientHeight", &TCustomForm::ClientHeight, &TCustomForm::SetClientHeight).Stored(false);
  t.Enum("FormStyle", &TCustomForm::FormStyle).Default(fsNormal);
  t.Bool("KeyPreview", &TCustomForm::KeyPreview).Default(false);
  t.Enum("Position", &TCustomForm::Position).Default(poDesigned);
  t.Bool("Scaled", &TCustomForm::Scaled).Default(true);
  t.Int("PixelsPerInch", &TCustomForm::PixelsPerInch).Stored(false);
  // Written by older designers; nothing here depends on them.
  t.Bool(
       "OldCreateOrder", [](const TCustomForm&) { return false; }, [](TCustomForm&, bool) {})
      .Stored(false);
  t.Int(
       "TextHeight", [](const TCustomForm&) { return 13; }, [](TCustomForm&, int) {})
      .Stored(false);
  t.Event("OnActivate", &TCustomForm::OnActivate);
  t.Event("OnClose", &TCustomForm::OnClose);
  t.Event("OnCloseQuery", &TCustomForm::OnCloseQuery);
  t.Event("OnCreate", &TCustomForm::OnCreate);
  t.Event("OnDeactivate", &TCustomForm::OnDeactivate);
  t.Event("OnDestroy", &TCustomForm::OnDestroy);
  t.Event("OnHide", &TCustomForm::OnHide);
  t.Event("OnShow", &TCustomForm::OnShow);
}
QF_REGISTER_CLASS(TForm, TCustomForm) {}
QF_UNIT_LINKED(kFormsUnit);

}  // namespace qf
