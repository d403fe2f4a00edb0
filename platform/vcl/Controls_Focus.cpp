// Focus, the tab order and the keyboard of windowed controls, with the
// form's dialog keys (Tab, arrows, Enter, Escape) and accelerators.
#include <algorithm>

#include "platform/rtl/CodePages.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

namespace qf {

namespace {

// Key-press handlers see one byte per key: ASCII as it is, else the
// character's byte in the ANSI code page, else "?" as the code page writes a
// character it cannot hold.
char KeyPressByte(char32_t ch) {
  if (ch < 0x80) return static_cast<char>(ch);
  const std::string bytes = WideToAnsi(CodePointToWide(ch));
  return bytes.size() == 1 ? bytes[0] : '?';
}

bool IsCharacter(char32_t ch) { return ch <= 0x10FFFF && (ch < 0xD800 || ch > 0xDFFF); }

}  // namespace

TCustomForm* GetParentForm(const TControl* control) {
  while (control != nullptr && control->Parent() != nullptr) control = control->Parent();
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(control));
}

bool TWinControl::CanFocus() const {
  const TCustomForm* form = GetParentForm(this);
  for (const TControl* c = this; c != nullptr; c = c->Parent()) {
    if (!c->Visible() || !c->Enabled()) {
      // A form may be given its active control before it shows.
      if (c == form && c->Enabled()) continue;
      return false;
    }
  }
  return true;
}

bool TWinControl::Focused() const { return handle_ != nullptr && GetFocus() == handle_; }

void TWinControl::SetFocus() {
  if (TCustomForm* form = GetParentForm(this)) {
    form->FocusControl(this);
  } else if (Parent() == nullptr) {
    qf::SetFocus(Handle());
  }
}

void TWinControl::SetTabStop(bool value) {
  if (value == tabStop_) return;
  tabStop_ = value;
  Perform(CM_TABSTOPCHANGED, 0, 0);
}

int TWinControl::TabOrder() const {
  if (Parent() == nullptr) return -1;
  const auto& list = Parent()->tabList_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int value) {
  if (Parent() == nullptr) return;
  auto& list = Parent()->tabList_;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  value = std::clamp(value, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + value, this);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
  for (TWinControl* child : tabList_) {
    list.push_back(child);
    child->GetTabOrderList(list);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                          bool checkParent) const {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  int n = static_cast<int>(list.size());
  auto it = std::find(list.begin(), list.end(), current);
  // Without a current control the walk starts before the first (after the last).
  int start = it == list.end() ? (goForward ? n - 1 : 0) : static_cast<int>(it - list.begin());
  for (int step = 1; step <= n; ++step) {
    TWinControl* candidate = list[static_cast<std::size_t>(((start + (goForward ? step : -step)) % n + n) % n)];
    if (candidate == current) continue;
    if (!candidate->CanFocus()) continue;
    if (checkTabStop && !candidate->TabStop()) continue;
    if (checkParent && candidate->Parent() != this) continue;
    return candidate;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
  if (TWinControl* next = FindNextControl(current, goForward, checkTabStop, !checkTabStop)) next->SetFocus();
}

void TWinControl::KeyDown(WORD& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(WORD& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(char& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

bool TWinControl::DoDialogKey(WORD key, TShiftState shift) {
  UINT mask = 0;
  switch (key) {
    case VK_TAB: mask = DLGC_WANTTAB; break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: mask = DLGC_WANTARROWS; break;
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
    default: return false;
  }
  if (Perform(WM_GETDLGCODE, 0, 0) & (mask | DLGC_WANTALLKEYS)) return false;
  TCustomForm* form = GetParentForm(this);
  if (form == nullptr) return false;
  TShiftState mods = shift;
  return form->Perform(CM_DIALOGKEY, key,
                       static_cast<LPARAM>(mods.Contains(ssShift) ? 1 : 0) | (mods.Contains(ssCtrl) ? 2 : 0) |
                           (mods.Contains(ssAlt) ? 4 : 0)) != 0;
}

void TWinControl::HandleKeyDown(TMessage& message) {
  WORD key = static_cast<WORD>(message.WParam);
  TShiftState shift = KeyboardShiftState();
  TCustomForm* form = GetParentForm(this);
  if (form != nullptr && form != this && form->KeyPreview && form->OnKeyDown) form->OnKeyDown(form, key, shift);
  if (key != 0) KeyDown(key, shift);
  // A key taken here makes no character (the loop sees the non-zero result).
  if (key == 0 || (message.Msg == WM_KEYDOWN && DoDialogKey(key, shift))) {
    message.Result = 1;
    return;
  }
  message.WParam = key;
  DefaultHandler(message);
}

void TWinControl::HandleKeyUp(TMessage& message) {
  WORD key = static_cast<WORD>(message.WParam);
  TShiftState shift = KeyboardShiftState();
  TCustomForm* form = GetParentForm(this);
  if (form != nullptr && form != this && form->KeyPreview && form->OnKeyUp) form->OnKeyUp(form, key, shift);
  if (key != 0) KeyUp(key, shift);
  if (key == 0) return;
  message.WParam = key;
  DefaultHandler(message);
}

char32_t TWinControl::KeyPressChar(char key) const {
  if (typedChar_ != 0 && key == KeyPressByte(typedChar_)) return typedChar_;
  const auto byte = static_cast<unsigned char>(key);
  return byte < 0x80 ? byte : AnsiToWide(std::string(1, key)).front();
}

void TWinControl::HandleChar(TMessage& message) {
  TCustomForm* form = GetParentForm(this);
  if (message.Msg == WM_SYSCHAR) {
    // Alt with a letter: the control whose caption marks it acts.
    if (form != nullptr && form->Perform(CM_DIALOGCHAR, message.WParam, message.LParam) != 0) return;
    DefaultHandler(message);
    return;
  }
  const auto typed = static_cast<char32_t>(message.WParam);
  if (!IsCharacter(typed)) return;
  // The handlers see a byte; the typed character waits here so that a byte
  // they leave alone still arrives as the whole character, never cut down.
  char32_t ch = 0;
  {
    // Put back also when a handler throws, and for a key press nested in
    // a handler.
    struct Typing {
      char32_t& slot;
      char32_t outer;
      ~Typing() { slot = outer; }
    } typing{typedChar_, typedChar_};
    typedChar_ = typed;
    char key = KeyPressByte(typed);
    if (form != nullptr && form != this && form->KeyPreview && form->OnKeyPress) form->OnKeyPress(form, key);
    if (key != 0) KeyPress(key);
    if (key != 0) ch = KeyPressChar(key);
  }
  if (ch == 0) return;
  if (form != nullptr && !(Perform(WM_GETDLGCODE, 0, 0) & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) &&
      form->Perform(CM_DIALOGCHAR, ch, message.LParam) != 0)
    return;
  // From here on the message carries the character, whatever its size.
  message.WParam = ch;
  DefaultHandler(message);
}

}  // namespace qf
