// Push buttons, check boxes and radio buttons.
#include <algorithm>

#include "platform/rtl/PropertyTable.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/StdCtrls_Internal.h"

namespace qf {

using stdctrls::DrawCaption;
using stdctrls::DrawFocusFrame;
using stdctrls::FillColor;

// ---- TButton ----

TButton::TButton(TComponent* owner) : TWinControl(owner) {
  // A new button is 75 by 25 pixels and is a tab stop, so Tab can reach it. csOpaque fits
  // PaintWindow, which covers the whole client rectangle with the push-button face and, when
  // shown, the dark frame.
  SetBounds(0, 0, 75, 25);
  SetTabStop(true);
  controlStyle_.Include(csOpaque);
}

TButton::~TButton() = default;

// The repaint is needed because PaintWindow draws the dark frame for a default button.
// WM_GETDLGCODE in WndProc also reports default_ to the form.
void TButton::SetDefault(bool value) {
  default_ = value;
  Invalidate();
}

// A nonzero ModalResult is handed to the parent form before the inherited Click runs. Without a
// parent form, only the inherited Click happens.
void TButton::Click() {
  if (ModalResult != mrNone)
    if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(ModalResult);
  TWinControl::Click();
}

// An unchanged state returns early. MouseMove calls this on every move under capture, and a move
// that keeps the same state causes no repaint.
void TButton::SetPressed(bool value) {
  if (value == pressed_) return;
  pressed_ = value;
  Invalidate();
}

// Paint order: the frame, then the face shrunk by one pixel, then the caption, then the focus
// frame inset 3 from the face. For example, a focused 75 by 25 button gets its frame on 0..75 by
// 0..25, its face on 1..74 by 1..24 and its focus frame on 4..71 by 4..21.
void TButton::PaintWindow(HDC dc) {
  RECT r = ClientRect();
  // The button Enter would click wears a dark frame.
  if (Focused() || default_) {
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
    FrameRect(dc, &r, frame);
    DeleteObject(frame);
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed_ ? UINT{DFCS_PUSHED} : 0u));
  RECT text = r;
  // While pressed, the caption shifts one pixel right and down so it sinks with the face.
  if (pressed_) OffsetRect(&text, 1, 1);
  DrawCaption(dc, Font(), Caption(), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, Enabled());
  if (Focused()) DrawFocusFrame(dc, RECT{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3});
}

// Space only arms the button here; the click comes on release in KeyUp.
void TButton::KeyDown(WORD& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  if (key == VK_SPACE) SetPressed(true);
}

void TButton::KeyUp(WORD& key, TShiftState shift) {
  TWinControl::KeyUp(key, shift);
  // The pressed_ test means only an armed press clicks. Gaining or losing focus clears pressed_ in
  // WndProc, so pressing Space, losing focus, then releasing Space gives no click.
  if (key == VK_SPACE && pressed_) {
    SetPressed(false);
    Click();
  }
}

void TButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) {
    // A left press focuses the button if it can take focus, then shows it pressed.
    if (!Focused() && CanFocus()) SetFocus();
    SetPressed(true);
  }
  TWinControl::MouseDown(button, shift, x, y);
}

void TButton::MouseMove(TShiftState shift, int x, int y) {
  // Under capture, the button looks pressed only while the pointer is inside its client area. For
  // example, at x = 80 on a 75-wide button it pops back up, and it sinks again once the pointer
  // returns.
  if (MouseCapture()) SetPressed(x >= 0 && y >= 0 && x < Width() && y < Height());
  TWinControl::MouseMove(shift, x, y);
}

void TButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // Releasing the left button only clears the pressed look; this method does not call Click.
  if (button == mbLeft) SetPressed(false);
  TWinControl::MouseUp(button, shift, x, y);
}

namespace {

// Whether the focus is on a push button of the form (then that button,
// not the default one, is what Enter clicks).
bool AButtonHasTheFocus() { return dynamic_cast<TButton*>(TWinControl::FromHandle(GetFocus())) != nullptr; }

}  // namespace

void TButton::WndProc(TMessage& message) {
  switch (message.Msg) {
    // The dialog code tells the form whether this button is the default push button.
    case WM_GETDLGCODE: message.Result = DLGC_BUTTON | (default_ ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON); return;
    case CM_DIALOGKEY: {
      // Enter clicks this button when it has the focus. It also clicks the default button, but
      // only when no push button holds the focus. Escape clicks any button whose Cancel is set,
      // provided the button is enabled and showing.
      const bool enter = message.WParam == VK_RETURN && (Focused() || (default_ && !AButtonHasTheFocus()));
      const bool escape = message.WParam == VK_ESCAPE && Cancel;
      if ((enter || escape) && Enabled() && Showing()) {
        Click();
        message.Result = 1;
        return;
      }
      break;
    }
    case CM_DIALOGCHAR:
      // A caption accelerator clicks the button without moving the focus to it.
      if (IsAccel(static_cast<char32_t>(message.WParam), Caption()) && CanFocus()) {
        Click();
        message.Result = 1;
        return;
      }
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // A focus change drops any pending press. The repaint updates the focus frame, and the
      // message still goes on to the inherited handler.
      SetPressed(false);
      Invalidate();
      break;
    default: break;
  }
  TWinControl::WndProc(message);
}

// ---- TButtonControl ----

TButtonControl::TButtonControl(TComponent* owner) : TWinControl(owner) {
  // csClickEvents is dropped. For check boxes and radio buttons, Click is raised in SetChecked
  // when the state changes.
  controlStyle_.Exclude(csClickEvents);
  controlStyle_.Include(csOpaque);
}

// A 13-pixel glyph sits at the left, centred vertically, and the caption starts 4 pixels after it.
// For example, with a client height of 17 the glyph top is (17 - 13) / 2 = 2, so the glyph spans
// 2..15.
void TButtonControl::PaintWindow(HDC dc) {
  const RECT client = ClientRect();
  FillColor(dc, client, Color());
  constexpr int kGlyph = 13;
  RECT glyph{0, (client.bottom - kGlyph) / 2, kGlyph, (client.bottom - kGlyph) / 2 + kGlyph};
  // GlyphState comes from the subclass and selects a check box or radio glyph; the checked,
  // inactive and pushed flags are added on top.
  UINT state = GlyphState() | (checked_ ? UINT{DFCS_CHECKED} : 0u);
  if (!Enabled()) state |= DFCS_INACTIVE;
  if (pressed_) state |= DFCS_PUSHED;
  DrawFrameControl(dc, &glyph, DFC_BUTTON, state);
  RECT text{kGlyph + 4, 0, client.right, client.bottom};
  DrawCaption(dc, Font(), Caption(), text, DT_LEFT | DT_VCENTER | DT_SINGLELINE, Enabled(), Font().Color());
  if (!Focused()) return;
  // The focus frame goes round the caption.
  RECT measured = text;
  // DT_CALCRECT only measures the caption. The frame is then centred the same way DT_VCENTER
  // centred the text, and its right edge is clipped to the client. For example, a caption 11
  // pixels high in a 17-pixel client gives top 3 and a frame spanning y = 2..15.
  DrawCaption(dc, Font(), Caption(), measured, DT_LEFT | DT_SINGLELINE | DT_CALCRECT, Enabled());
  const int height = measured.bottom - measured.top;
  const int top = (client.bottom - height) / 2;
  DrawFocusFrame(dc, RECT{text.left - 1, top - 1, std::min<LONG>(measured.right + 1, client.right), top + height + 1});
}

void TButtonControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) {
    if (!Focused() && CanFocus()) SetFocus();
    // A left press only arms and repaints; the toggle waits for the release.
    pressed_ = true;
    Invalidate();
  }
  TWinControl::MouseDown(button, shift, x, y);
}

void TButtonControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // The toggle happens only if this control saw the press and the release falls inside its bounds,
  // so dragging off before releasing cancels it.
  if (button == mbLeft && pressed_) {
    pressed_ = false;
    Invalidate();
    if (x >= 0 && y >= 0 && x < Width() && y < Height()) Toggle();
  }
  TWinControl::MouseUp(button, shift, x, y);
}

void TButtonControl::KeyUp(WORD& key, TShiftState shift) {
  TWinControl::KeyUp(key, shift);
  // Each Space release toggles; there is no pressed_ check, unlike TButton.
  if (key == VK_SPACE) Toggle();
}

void TButtonControl::WndProc(TMessage& message) {
  switch (message.Msg) {
    // Only DLGC_BUTTON is asked for, so arrow keys stay with the form, which moves the focus among
    // the radio buttons.
    case WM_GETDLGCODE: message.Result = DLGC_BUTTON; return;
    case CM_DIALOGCHAR:
      if (IsAccel(static_cast<char32_t>(message.WParam), Caption()) && CanFocus()) {
        // A caption accelerator both focuses the control and toggles it.
        SetFocus();
        Toggle();
        message.Result = 1;
        return;
      }
      break;
    case WM_SETFOCUS:
    // The repaint draws or removes the focus frame round the caption.
    case WM_KILLFOCUS: Invalidate(); break;
    default: break;
  }
  TWinControl::WndProc(message);
}

// ---- TCheckBox ----

TCheckBox::TCheckBox(TComponent* owner) : TButtonControl(owner) {
  // A new check box is 97 by 17 pixels and a tab stop.
  SetBounds(0, 0, 97, 17);
  SetTabStop(true);
}

TCheckBox::~TCheckBox() = default;

// Setting the current value does nothing. While loading, the state is stored without raising
// Click.
void TCheckBox::SetChecked(bool value) {
  if (value == checked_) return;
  checked_ = value;
  Invalidate();
  if (!IsLoading()) Click();
}

// Selects the check-box glyph for TButtonControl::PaintWindow.
UINT TCheckBox::GlyphState() const { return DFCS_BUTTONCHECK; }

// ---- TRadioButton ----

TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner) { SetBounds(0, 0, 113, 17); }

TRadioButton::~TRadioButton() = default;

// Only a checked radio button is a tab stop, so Tab enters a group at the chosen button.
void TRadioButton::SetChecked(bool value) {
  if (value == checked_) return;
  checked_ = value;
  SetTabStop(value);
  Invalidate();
  if (!value) return;
  // Every other TRadioButton with the same parent is unchecked through its own SetChecked(false).
  // On false, that call only clears the state, drops the tab stop and repaints, so it neither
  // recurses nor clicks.
  if (Parent() != nullptr)
    for (int i = 0; i < Parent()->ControlCount(); ++i)
      if (auto* sibling = dynamic_cast<TRadioButton*>(Parent()->Controls(i)); sibling && sibling != this)
        sibling->SetChecked(false);
  // Only the newly checked button raises Click, and not while loading.
  if (!IsLoading()) Click();
}

// Selects the radio glyph for TButtonControl::PaintWindow.
UINT TRadioButton::GlyphState() const { return DFCS_BUTTONRADIO; }

void TRadioButton::WndProc(TMessage& message) {
  // The base handler runs first. GetKeyState returns a negative value while a key is held down,
  // which shows that the focus came by an arrow key.
  TButtonControl::WndProc(message);
  // Arrived at with an arrow key (the form moves the focus among the
  // buttons of a group), the button is chosen.
  if (message.Msg == WM_SETFOCUS)
    for (int key : {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN})
      if (GetKeyState(key) < 0) {
        SetChecked(true);
        break;
      }
}

// ---- registration ----

QF_REGISTER_CLASS(TButton, TWinControl) {
  // Cancel and ModalResult are written straight to the fields. Default goes through SetDefault, so
  // the frame is repainted.
  t.Bool("Cancel", &TButton::Cancel).Default(false);
  t.Bool("Default", &TButton::Default, &TButton::SetDefault).Default(false);
  t.Int("ModalResult", &TButton::ModalResult).Default(mrNone);
}

QF_REGISTER_CLASS(TButtonControl, TWinControl) {}

QF_REGISTER_CLASS(TCheckBox, TButtonControl) {
  // Streamed Checked values go through SetChecked, which raises no Click while loading.
  t.Bool("Checked", &TCheckBox::Checked, [](TCheckBox& c, bool v) { c.SetChecked(v); }).Default(false);
}

QF_REGISTER_CLASS(TRadioButton, TButtonControl) {
  // A streamed Checked = true still unchecks sibling radio buttons that were already loaded.
  t.Bool("Checked", &TRadioButton::Checked, [](TRadioButton& c, bool v) { c.SetChecked(v); }).Default(false);
}

}  // namespace qf
