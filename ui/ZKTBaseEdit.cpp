/*
 * A single-line edit painted by hand: text, selection, cursor and undo live in edit_, and
 * positions there run from 1 to length + 1. This class turns keys, mouse actions, clipboard
 * commands and window messages into calls on edit_. After each call it runs CursorPosChanged,
 * Redraw and the change events. Painting goes to an off-screen bitmap, which also serves for
 * measuring; the text is clipped to textRect_ and shifted left by scroll_ pixels so the cursor
 * stays visible. Insert mode and the Shift, Ctrl and Alt keys are kept in the application-wide
 * edit-mode byte, so every edit shares them.
 */
#include "ui/ZKTBaseEdit.h"

#include <algorithm>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/PropertyTable.h"
#include "platform/rtl/StrUtils.h"
#include "platform/vcl/Clipboard.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/StdCtrls.h"
#include "ui/ZKTClass.h"
#include "ui/ZKTUtils.h"
#include "ui/ZKTUtils_Internal.h"

using namespace qf;

QF_REGISTER_ENUM(TEditCharCase, "ecNormal", "ecUpperCase", "ecLowerCase");

QF_REGISTER_CLASS(TZKTBaseEdit, TZKTCustomBevelPanel) {
  using C = TZKTBaseEdit;
  t.Object("Caret", [](C& e) -> TPersistent* { return &e.Caret(); });
  t.Color("HighlightBack", &C::HighlightBack, &C::SetHighlightBack).Default(clHighlight);
  t.Color("HighlightText", &C::HighlightText, &C::SetHighlightText).Default(clHighlightText);
  t.Bool("ReadOnly", &C::ReadOnly, &C::SetReadOnly).Default(false);
  t.Bool("FocusOnMouseAbove", &C::FocusOnMouseAbove, &C::SetFocusOnMouseAbove).Default(false);
  t.Event("OnChange", &C::OnChange);
  t.Event("OnCursorPosChanged", &C::OnCursorPosChanged);
  t.Event("OnTextChangedAt", &C::OnTextChangedAt);
  t.Event("OnModified", &C::OnModified);
  t.Event("OnAfterEnter", &C::OnAfterEnter);
  t.Event("OnAfterExit", &C::OnAfterExit);
}

namespace {

// Insert mode is bit 0 of the library-wide edit state; Shift, Ctrl and Alt
// are bits 1 to 3.
constexpr std::uint8_t kInsertBit = 1, kShiftBit = 2, kCtrlBit = 4, kAltBit = 8;

}  // namespace

TZKTBaseEdit::TZKTBaseEdit(TComponent* owner) : TZKTCustomBevelPanel(owner), caret_(std::make_unique<TZKTCaret>(this)) {
  SetControlStyle({csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks, csReplicatable});
  Bevel().SetMode(bmWindows);
  SetColor(clWindow);
  SetCursor(crIBeam);
  SetTabStop(true);
  // Default size 121 by 21, keeping the position.
  SetBounds(Left(), Top(), 121, 21);
  // A new edit starts in whatever insert mode the application is in.
  edit_.SetInsertMode((ZKTApplication().EditMode() & kInsertBit) != 0);
}

TZKTBaseEdit::~TZKTBaseEdit() = default;

void TZKTBaseEdit::Loaded() {
  TZKTCustomBevelPanel::Loaded();
  // The text rect depends on bevel and reserved space, which are known only once properties have
  // streamed in.
  UpdateTextRect();
}

// ---- properties ----

std::string TZKTBaseEdit::GetText() {
  std::u16string text = edit_.Text();
  // TextRead may adjust the copy before it is converted to UTF-8.
  TextRead(text);
  return WideToUtf8(text);
}

void TZKTBaseEdit::SetText(const std::string& text) { SetWideText(Utf8ToWide(text)); }

void TZKTBaseEdit::SetWideText(const std::u16string& text) {
  // Nothing further happens when edit_ reports no change, so no events fire.
  if (!edit_.SetText(text)) return;
  scroll_ = 0;
  // The order is OnTextChangedAt at position 1, then OnChange, then the cursor notification.
  TextChanged();
  Change();
  CursorPosChanged();
}

std::string TZKTBaseEdit::SelText() const { return WideToUtf8(edit_.SelText()); }

void TZKTBaseEdit::SetHighlightBack(TColor v) {
  if (v == highlightBack_) return;
  highlightBack_ = v;
  Redraw();
}

void TZKTBaseEdit::SetHighlightText(TColor v) {
  if (v == highlightText_) return;
  highlightText_ = v;
  Redraw();
}

bool TZKTBaseEdit::GetBool(int index) const {
  switch (index) {
    case biHideSelection: return hideSelection_;
    case biReadOnly: return edit_.ReadOnly();
    case biModified: return edit_.Modified();
    case biAutoSelect: return autoSelect_;
    case biFocusOnMouseAbove: return focusOnMouseAbove_;
    default: return false;
  }
}

void TZKTBaseEdit::SetBool(int index, bool value) {
  // Setting an equal value does nothing, so OnModified fires only on a real change, whether the
  // flag is set or cleared.
  if (GetBool(index) == value) return;
  switch (index) {
    case biHideSelection:
      hideSelection_ = value;
      Redraw();
      break;
    case biReadOnly:
      edit_.SetReadOnly(value);
      if (Focused()) Redraw();
      break;
    case biModified:
      edit_.SetModified(value);
      if (OnModified) OnModified(this);
      break;
    case biAutoSelect: autoSelect_ = value; break;
    case biFocusOnMouseAbove: focusOnMouseAbove_ = value; break;
    default: break;
  }
}

int TZKTBaseEdit::GetInt(int index) const {
  switch (index) {
    case iiMaxLength: return edit_.MaxLength();
    case iiSelStart: return edit_.SelStart();
    case iiSelLength: return edit_.SelLength();
    case iiCursorPos: return edit_.Cursor();
    default: return 0;
  }
}

void TZKTBaseEdit::SetInt(int index, int value) {
  if (GetInt(index) == value) return;
  switch (index) {
    // MaxLength moves no cursor, so it returns before the notification and redraw below.
    case iiMaxLength: edit_.SetMaxLength(value); return;
    // SelStart keeps the current length, and SelLength keeps the current start.
    case iiSelStart: edit_.Select(value, edit_.SelLength()); break;
    case iiSelLength: edit_.Select(edit_.SelStart(), value); break;
    case iiCursorPos: edit_.SetCursor(value); break;
    default: return;
  }
  CursorPosChanged();
  Redraw();
}

// ---- changes ----

void TZKTBaseEdit::ReplaceSelection(const std::u16string& s) {
  if (!CanModify()) return;
  const bool wasModified = edit_.Modified();
  if (!edit_.ReplaceSelection(s)) return;
  // OnModified fires only on the step from unmodified to modified.
  if (!wasModified && OnModified) OnModified(this);
  // LastChangeStart is the position passed to OnTextChangedAt.
  AfterChange(edit_.LastChangeStart());
}

void TZKTBaseEdit::AfterChange(int pos) {
  DoTextChangedAt(pos);
  CursorPosChanged();
  Redraw();
}

void TZKTBaseEdit::Undo() {
  if (!edit_.CanUndo() || !CanModify()) return;
  const std::u16string before = edit_.Text();
  edit_.Undo();
  // Text events fire only when the undo changed the text, not when it only restored a selection.
  if (edit_.Text() != before) DoTextChangedAt(edit_.SelStart());
  CursorPosChanged();
  Redraw();
}

void TZKTBaseEdit::CopyToClipboard() {
  if (!CanCutOrPaste() || edit_.SelLength() == 0) return;
  Clipboard().SetAsText(WideToUtf8(edit_.SelText()));
}

void TZKTBaseEdit::CutToClipboard() {
  // A cut is a copy followed by replacing the selection with nothing.
  if (!CanCutOrPaste() || edit_.SelLength() == 0 || !CanModify()) return;
  CopyToClipboard();
  ReplaceSelection(std::u16string());
}

void TZKTBaseEdit::PasteFromClipboard() {
  if (!CanCutOrPaste() || !CanModify() || !Clipboard().HasFormat(CF_TEXT)) return;
  ReplaceSelection(Utf8ToWide(Clipboard().AsText()));
}

void TZKTBaseEdit::SelectAll() {
  edit_.SelectAll();
  CursorPosChanged();
  Redraw();
}

void TZKTBaseEdit::SelectWord() {
  edit_.SelectWord();
  CursorPosChanged();
  Redraw();
}

void TZKTBaseEdit::TypeCharacter(char32_t ch) {
  // Control codes 0 to 31, such as tab (9), and values past the Unicode range are dropped.
  if (ch <= 31 || ch > 0x10FFFF) return;
  // A code point above 0xFFFF becomes two UTF-16 units.
  std::u16string s = CodePointToWide(ch);
  if (charCase_ == ecUpperCase) s = WideUpperCase(s);
  if (charCase_ == ecLowerCase) s = WideLowerCase(s);
  ReplaceSelection(s);
}

// ---- hooks ----

void TZKTBaseEdit::Change() {
  if (OnChange) OnChange(this);
}

void TZKTBaseEdit::TextChanged() {
  // Position 1 reports the whole text as changed from its start.
  if (OnTextChangedAt && !IsLoading()) OnTextChangedAt(this, 1);
  Redraw();
}

void TZKTBaseEdit::DoTextChangedAt(int pos) {
  // OnChange fires even while loading; only OnTextChangedAt is held back.
  if (!IsLoading() && OnTextChangedAt) OnTextChangedAt(this, pos);
  Change();
}

void TZKTBaseEdit::CursorPosChanged() {
  // Scrolling and the caret follow the cursor only while focused; the event fires either way.
  if (focused_) {
    ScrollToCursor();
    UpdateCaret();
  }
  if (OnCursorPosChanged) OnCursorPosChanged(this);
}

int TZKTBaseEdit::GetTextHeight(const std::u16string& s) {
  TCanvas& canvas = Buffer().Canvas();
  canvas.Font().Assign(&GetFaceFont());
  // The 3D effect's depth adds to the font's height.
  return canvas.TextHeight(s) + ZKT3DDepth(TextFX());
}

void TZKTBaseEdit::UpdateTextRect() {
  TRect inner = ClientRect();
  // Only a non-Windows bevel narrows the area by its own border, and ReservedRight keeps room on
  // the right.
  if (GetFaceBevel() != nullptr && GetFaceBevel()->Mode() != bmWindows) inner = GetFaceBevel()->ClientRect(inner);
  inner.right -= ReservedRight();
  // The platform's edits keep their text off the frame by this much; so do these.
  textRect_ = {inner.left + kEditTextMargin, inner.top,
               std::max(inner.left + kEditTextMargin, inner.right - kEditTextMargin), inner.bottom};
}

// The text width is taken but not used; the text always starts at the left edge.
int TZKTBaseEdit::TextOrigin(int) { return textRect_.left; }

void TZKTBaseEdit::Resize() {
  TZKTCustomBevelPanel::Resize();
  UpdateTextRect();
}

// ---- measuring ----

TBitmap& TZKTBaseEdit::Buffer() {
  if (!buffer_) {
    buffer_ = std::make_unique<TBitmap>();
    // Created on first use at 1 by 1, which is enough for measuring until Paint sizes it to the
    // client.
    buffer_->SetSize(1, 1);
  }
  return *buffer_;
}

// offsets[i] is where UTF-16 unit i starts and the last entry is the total width; advances 7 and 6
// for "ab" give {0, 7, 13}.
std::vector<int> TZKTBaseEdit::CharOffsets(const std::u16string& text) {
  std::vector<int> offsets(text.size() + 1, 0);
  if (text.empty()) return offsets;
  TCanvas& canvas = Buffer().Canvas();
  canvas.Font().Assign(&GetFaceFont());
  HDC dc = canvas.Handle();
  zkt_detail::ScopedSelect font(dc, canvas.Font().Handle());
  const TZKT3DCaption* fx = TextFX();
  // Character spacing is set to the effect's tracking so measurements match the drawn text; it is
  // restored below.
  const int oldExtra = SetTextCharacterExtra(dc, fx ? fx->Tracing() : 0);
  std::vector<int> advances;
  DeviceContext* device = LiveDC(dc);
  // If the device gives no advances, or a count that differs from the text's length, every offset
  // stays 0.
  if (device != nullptr && device->GetCharAdvances(text, advances) && advances.size() == text.size()) {
    long long x = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      // The running width is capped at 2^30 so the cast to int cannot overflow.
      x = std::min<long long>(x + advances[i], 1 << 30);
      offsets[i + 1] = static_cast<int>(x);
    }
  }
  SetTextCharacterExtra(dc, oldExtra);
  return offsets;
}

int TZKTBaseEdit::CursorX(int position) {
  const std::u16string shown = DisplayText();
  const std::vector<int> offsets = CharOffsets(shown);
  position = std::clamp(position, 1, static_cast<int>(shown.size()) + 1);
  // With left 4, offsets {0, 7, 13}, scroll 0 and position 2, x is 4 + 7 - 0 - 1 = 10.
  return TextOrigin(offsets.back()) + offsets[position - 1] - scroll_ - 1;
}

int TZKTBaseEdit::PositionAt(int x) {
  const std::u16string shown = DisplayText();
  const std::vector<int> offsets = CharOffsets(shown);
  const int origin = TextOrigin(offsets.back()) - scroll_;
  // The first character whose middle lies at or right of x, a character
  // outside the BMP taken whole; past the last one the cursor goes behind
  // the text.
  const int length = static_cast<int>(shown.size());
  // With origin 4 and offsets {0, 7, 13}, the first middle is 8 and the second 14, so x 8 gives 1,
  // x 9 gives 2 and x 20 gives 3.
  for (int i = 1; i <= length;) {
    const int next = TZKTEditText::SplitsPair(shown, i + 1) ? i + 2 : i + 1;
    const int middle = origin + offsets[next - 1] - (offsets[next - 1] - offsets[i - 1]) / 2;
    if (middle >= x) return i;
    i = next;
  }
  return length + 1;
}

void TZKTBaseEdit::ScrollToCursor() {
  int x = CursorX(edit_.Cursor());
  int scroll = scroll_;
  if (x > textRect_.right) {
    // Right overflow scrolls past the cursor by the left margin plus 2; with the rect 4 to 100 and
    // x 110, scroll grows by 10 + 4 + 2 = 16.
    scroll += (x - textRect_.right) + textRect_.left + 2;
  } else if (x < textRect_.left && scroll != 0) {
    // Scrolls back only when already scrolled, never below 0; scroll 30 and x -5 give 30 - (5 + 4
    // + 2) = 19.
    scroll = std::max(0, scroll - (std::abs(x) + textRect_.left + 2));
  }
  if (scroll != scroll_) {
    scroll_ = scroll;
    Redraw();
  }
}

void TZKTBaseEdit::UpdateCaret() {
  if (!focused_ || !HandleAllocated()) return;
  // The caret is centred on the height of "Qp", a sample with both a tall letter and a descender.
  const int height = GetTextHeight(u"Qp");
  const int y = textRect_.top + std::max(0, (textRect_.bottom - textRect_.top - height) / 2);
  int caretY = y;
  // Underline styles sit the caret on the bottom of the line, by its own height.
  if (caret_->Style() == csUnder || caret_->Style() == csUnderBlock) caretY = y + height - caret_->CaretSize().cy;
  SetCaretPos(CursorX(edit_.Cursor()), caretY);
}

// ---- painting ----

void TZKTBaseEdit::Redraw() {
  if (RedrawAllowed() && HandleAllocated()) Invalidate();
}

void TZKTBaseEdit::PaintEditBackground(TCanvas& canvas, const TRect& rect) {
  // A parent background is tried first, and a solid face colour is used when it cannot be drawn.
  if (UsesParentBackground() && DrawBackground(canvas, rect, {rect.left, rect.top})) return;
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(GetFaceColor());
  canvas.FillRect(rect);
}

void TZKTBaseEdit::Paint() {
  if (IsLoading()) return;
  UpdateTextRect();
  const TRect client = ClientRect();
  // A client area of zero size leaves nothing to paint.
  if (client.right <= 0 || client.bottom <= 0) return;
  TBitmap& buffer = Buffer();
  if (buffer.Width() != client.right || buffer.Height() != client.bottom) buffer.SetSize(client.right, client.bottom);
  TCanvas& canvas = buffer.Canvas();
  PaintEditBackground(canvas, client);
  if (GetFaceBevel() != nullptr) GetFaceBevel()->Paint(canvas, client, 0);
  PaintExtras(canvas);
  PaintText(canvas);
  const bool caretShown = focused_ && caret_->Shown();
  // The caret is hidden during the copy so the new pixels do not land under a shown caret and then
  // get inverted when it blinks.
  if (caretShown) HideCaret(Handle());
  Canvas().CopyRect(client, canvas, client);
  if (caretShown) ShowCaret(Handle());
}

void TZKTBaseEdit::PaintText(TCanvas& canvas) {
  const std::u16string shown = DisplayText();
  canvas.Font().Assign(&GetFaceFont());
  const std::vector<int> offsets = CharOffsets(shown);
  const int height = GetTextHeight(u"Qp");
  const int top = textRect_.top + std::max(0, (textRect_.bottom - textRect_.top - height) / 2);
  const int origin = TextOrigin(offsets.back()) - scroll_;
  HDC dc = canvas.Handle();
  // Saving the DC lets the clip regions added below be undone in one step at the end.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, textRect_.left, textRect_.top, textRect_.right, textRect_.bottom);
  const TZKT3DCaption* fx = TextFX();
  const unsigned flags = DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP;
  const unsigned state = Enabled() ? kZKTTextEnabled : 0;
  // The drawing area is as wide as the text plus the effect's depth and one pixel.
  const TRect textArea{origin, top, origin + offsets.back() + ZKT3DDepth(fx) + 1, top + height};
  canvas.Brush().SetStyle(bsClear);
  ZKTDraw3DText(canvas, shown, fx, nullptr, state, flags, textArea);

  // A selection shows while focused, or unfocused when HideSelection is off.
  const bool selectionShown = edit_.SelLength() > 0 && (focused_ || !hideSelection_);
  if (selectionShown) {
    const int first = std::clamp(edit_.SelStart(), 1, static_cast<int>(shown.size()) + 1);
    const int last = std::clamp(first + edit_.SelLength(), 1, static_cast<int>(shown.size()) + 1);
    // The band stops at the text rect's right edge even when the selection runs past it.
    TRect band{origin + offsets[first - 1], top, std::min<int>(origin + offsets[last - 1], textRect_.right),
               top + height};
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(highlightBack_);
    canvas.FillRect(band);
    // The second pass draws the same text again, clipped to the band, so only selected characters
    // take the highlight colour.
    IntersectClipRect(dc, band.left, band.top, band.right, band.bottom);
    const TColor color = canvas.Font().Color();
    canvas.Font().SetColor(highlightText_);
    canvas.Brush().SetStyle(bsClear);
    ZKTDraw3DText(canvas, shown, fx, nullptr, state, flags, textArea);
    canvas.Font().SetColor(color);
  }
  RestoreDC(dc, saved);
}

// ---- focus ----

void TZKTBaseEdit::FocusGained() {
  focused_ = true;
  // The caret is created anew on each focus, with the current text height clamped into a 16-bit
  // word.
  if (caret_->Created()) caret_->DestroyCaret();
  caret_->SetLineHeight(static_cast<TZKTCaret::Word>(std::clamp(GetTextHeight(u"Qp"), 1, 0xFFFF)));
  caret_->Show();
  // Auto-select applies to keyboard focus only; MouseDown sets mouseFocus_ around its SetFocus
  // call.
  if (autoSelect_ && !mouseFocus_) edit_.SelectAll();
  ScrollToCursor();
  UpdateCaret();
  Redraw();
  if (OnAfterEnter) OnAfterEnter(this);
}

void TZKTBaseEdit::FocusLost() {
  focused_ = false;
  // Clearing the mouse states keeps a later mouse-up from dropping or extending anything.
  selecting_ = dragging_ = false;
  caret_->DestroyCaret();
  Redraw();
  if (OnAfterExit) OnAfterExit(this);
}

void TZKTBaseEdit::MouseEnter() {
  TZKTCustomBevelPanel::MouseEnter();
  if (focusOnMouseAbove_ && !Focused() && CanFocus()) SetFocus();
}

// ---- messages ----

void TZKTBaseEdit::WndProc(TMessage& message) {
  switch (message.Msg) {
    // Arrow keys and characters come to the control instead of the dialog's navigation.
    case WM_GETDLGCODE: message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return;
    case WM_SETFOCUS:
      // The base handler runs first, then the edit's own focus handling.
      TZKTCustomBevelPanel::WndProc(message);
      FocusGained();
      return;
    case WM_KILLFOCUS:
      TZKTCustomBevelPanel::WndProc(message);
      FocusLost();
      return;
    case WM_CONTEXTMENU:
      // The built-in menu shows only when neither a PopupMenu nor an OnContextPopup handler is
      // set.
      if (PopupMenu() == nullptr && OnContextPopup == nullptr) {
        int x = GET_X_LPARAM(message.LParam), y = GET_Y_LPARAM(message.LParam);
        // An lParam of -1 means the menu was opened from the keyboard, so it opens under the
        // cursor position.
        if (message.LParam == -1) {
          const TPoint p = ClientToScreen({CursorX(edit_.Cursor()), textRect_.bottom});
          x = p.x;
          y = p.y;
        }
        ShowContextMenu(x, y);
        return;
      }
      break;
    case WM_UNDO:
    case EM_UNDO:
      Undo();
      // The result is 1 when edit_ can still undo after this step.
      message.Result = edit_.CanUndo() ? 1 : 0;
      return;
    case EM_EMPTYUNDOBUFFER: edit_.ClearUndo(); return;
    case WM_CUT: CutToClipboard(); return;
    case WM_COPY: CopyToClipboard(); return;
    case WM_PASTE: PasteFromClipboard(); return;
    default: break;
  }
  TZKTCustomBevelPanel::WndProc(message);
}

// ---- context menu ----

TPopupMenu& TZKTBaseEdit::BuildContextMenu() {
  // The menu is created once; its items are rebuilt on each opening so their enabled states match
  // the current selection, clipboard and text.
  if (!menu_) menu_ = std::make_unique<TPopupMenu>(nullptr);
  TMenuItem& items = menu_->Items();
  items.Clear();
  const bool selected = edit_.SelLength() >= 1;
  auto add = [&](const char* caption, bool enabled, std::function<void()> action) {
    auto item = std::make_unique<TMenuItem>(nullptr);
    item->Caption = caption;
    item->Enabled = enabled;
    if (action) item->OnClick = [action](TObject*) { action(); };
    items.Add(std::move(item));
  };
  add(kZKTEditMenuUndo, edit_.CanUndo(), [this] { Undo(); });
  // A "-" caption makes a separator, with no action.
  add("-", true, nullptr);
  add(kZKTEditMenuCut, selected && !ReadOnly(), [this] { CutToClipboard(); });
  add(kZKTEditMenuCopy, selected, [this] { CopyToClipboard(); });
  add(kZKTEditMenuPaste, Clipboard().HasFormat(CF_TEXT) && !ReadOnly(), [this] { PasteFromClipboard(); });
  add(kZKTEditMenuDelete, selected, [this] { DeleteSelection(); });
  add("-", true, nullptr);
  add(kZKTEditMenuSelectAll, !edit_.Text().empty(), [this] { SelectAll(); });
  return *menu_;
}

void TZKTBaseEdit::ShowContextMenu(int x, int y) {
  TPopupMenu& menu = BuildContextMenu();
  menu.PopupComponent = this;
  menu.Popup(x, y);
}

// ---- keyboard ----

void TZKTBaseEdit::SetKeyState(TShiftState shift) {
  // The insert bit is kept and the modifier bits replaced; with Insert on and Ctrl+Shift held the
  // byte is 1 | 2 | 4 = 7.
  std::uint8_t mode = ZKTApplication().EditMode() & kInsertBit;
  if (shift.Contains(ssShift)) mode |= kShiftBit;
  if (shift.Contains(ssCtrl)) mode |= kCtrlBit;
  if (shift.Contains(ssAlt)) mode |= kAltBit;
  ZKTApplication().SetEditMode(mode);
}

void TZKTBaseEdit::KeyDown(WORD& key, TShiftState shift) {
  // The base handler runs first and may set key to 0, which ends the handling here.
  TZKTCustomBevelPanel::KeyDown(key, shift);
  SetKeyState(shift);
  if (key == 0 || !EditingAllowed) return;
  const bool ctrl = shift.Contains(ssCtrl), extend = shift.Contains(ssShift);
  const int cursor = edit_.Cursor(), selStart = edit_.SelStart(), selLength = edit_.SelLength();
  // These snapshots tell afterwards whether cursor or selection moved.
  const std::u16string before = edit_.Text();
  bool handled = true;
  switch (key) {
    case VK_LEFT: edit_.MoveLeft(ctrl, extend); break;
    case VK_RIGHT: edit_.MoveRight(ctrl, extend); break;
    case VK_HOME: edit_.MoveHome(extend); break;
    case VK_END: edit_.MoveEnd(extend); break;
    case VK_BACK:
      if (CanModify() && !before.empty()) {
        // With nothing selected, Backspace selects one unit to the left and deletes it; at
        // position 1 nothing gets selected.
        if (edit_.SelLength() == 0 && edit_.Cursor() > 1) edit_.MoveLeft(false, true);
        DeleteSelection();
      }
      break;
    case VK_DELETE:
      if (extend) {
        // Shift+Delete cuts.
        CutToClipboard();
      } else if (CanModify()) {
        // Delete selects one unit to the right only while the cursor is inside the text.
        if (edit_.SelLength() == 0 && edit_.Cursor() <= edit_.Length()) edit_.MoveRight(false, true);
        DeleteSelection();
      }
      break;
    case VK_INSERT:
      // Shift+Insert pastes, Ctrl+Insert copies and plain Insert toggles the shared insert mode.
      if (extend)
        PasteFromClipboard();
      else if (ctrl)
        CopyToClipboard();
      else
        ZKTApplication().SetEditMode(ZKTApplication().EditMode() ^ kInsertBit);
      break;
    case 'C':
      if (ctrl) CopyToClipboard();
      // Without Ctrl these letters stay unhandled and reach KeyPress as typed characters.
      handled = ctrl;
      break;
    case 'X':
      if (ctrl) CutToClipboard();
      handled = ctrl;
      break;
    case 'V':
      if (ctrl) PasteFromClipboard();
      handled = ctrl;
      break;
    case 'A':
      if (ctrl) SelectAll();
      handled = ctrl;
      break;
    case VK_RETURN:
      // The form's next control in tab order, as a dialog's WM_NEXTDLGCTL would.
      if (EnterMovesToNextControl && !ctrl) {
        if (TCustomForm* form = GetParentForm(this)) form->SelectNext(this, true, true);
        handled = true;
      } else {
        handled = false;
      }
      break;
    case VK_ESCAPE:
      edit_.ClearSelection();
      // Escape clears the selection but is passed on, so the form can still react to it.
      handled = false;
      break;
    default: handled = false; break;
  }
  // Picks up an Insert toggle made just above.
  edit_.SetInsertMode((ZKTApplication().EditMode() & kInsertBit) != 0);
  // The notification and redraw run only when cursor or selection actually moved.
  if (edit_.Cursor() != cursor || edit_.SelStart() != selStart || edit_.SelLength() != selLength) {
    CursorPosChanged();
    Redraw();
  }
  if (handled) key = 0;
}

void TZKTBaseEdit::KeyUp(WORD& key, TShiftState shift) {
  TZKTCustomBevelPanel::KeyUp(key, shift);
  SetKeyState(shift);
  // Releasing Shift ends the extension but keeps what was selected.
  if (key == VK_SHIFT && !selecting_) edit_.DropAnchor();
}

void TZKTBaseEdit::KeyPress(char& key) {
  TZKTCustomBevelPanel::KeyPress(key);
  if (key == 0 || !EditingAllowed) return;
  TypeCharacter(KeyPressChar(key));
}

// ---- mouse ----

void TZKTBaseEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TZKTCustomBevelPanel::MouseDown(button, shift, x, y);
  if (button != mbLeft || !Enabled()) return;
  // mouseFocus_ is set only for the SetFocus call, so FocusGained does not auto-select.
  if (!Focused() && CanFocus()) {
    mouseFocus_ = true;
    SetFocus();
    mouseFocus_ = false;
  }
  // A double click is left to DblClick.
  if (shift.Contains(ssDouble)) return;
  const int position = PositionAt(x);
  const int selStart = edit_.SelStart(), selLength = edit_.SelLength();
  // A press strictly inside an unshifted selection starts dragging it instead of moving the
  // cursor.
  if (!shift.Contains(ssShift) && selLength > 0 && position > selStart && position < selStart + selLength) {
    dragging_ = true;
    Screen().SetCursor(crDrag);
    return;
  }
  edit_.MoveTo(position, shift.Contains(ssShift));
  selecting_ = true;
  CursorPosChanged();
  Redraw();
}

void TZKTBaseEdit::MouseMove(TShiftState shift, int x, int y) {
  TZKTCustomBevelPanel::MouseMove(shift, x, y);
  if (!selecting_) return;
  const int position = PositionAt(x);
  // No notification or redraw when the pointer stays on the same position.
  if (position == edit_.Cursor()) return;
  edit_.MoveTo(position, true);
  CursorPosChanged();
  Redraw();
}

void TZKTBaseEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TZKTCustomBevelPanel::MouseUp(button, shift, x, y);
  if (button != mbLeft) return;
  if (dragging_) {
    dragging_ = false;
    Screen().SetCursor(crDefault);
    // The selection moves to where the button is released.
    MoveSelectionTo(PositionAt(x));
  }
  if (selecting_) {
    selecting_ = false;
    edit_.DropAnchor();
  }
}

void TZKTBaseEdit::MoveSelectionTo(int position) {
  const int start = edit_.SelStart(), length = edit_.SelLength();
  // A drop on or inside the selection only moves the cursor.
  if (position >= start && position <= start + length) {
    edit_.SetCursor(position);
  } else if (CanModify()) {
    std::u16string moved = edit_.SelText();
    // A trailing CR is not carried along, so a line break is never split.
    if (!moved.empty() && moved.back() == u'\r') moved.pop_back();
    ReplaceSelection(std::u16string());
    // Removing text before the drop point shifts it left; start 2, length 3 and position 8 give 5.
    if (position > start) position -= length;
    const std::u16string& text = edit_.Text();
    // Never between the CR and LF of a line break.
    if (position > 1 && position <= static_cast<int>(text.size()) && text[position - 1] == u'\n' &&
        text[position - 2] == u'\r')
      --position;
    edit_.SetCursor(position);
    ReplaceSelection(moved);
  }
  CursorPosChanged();
  Redraw();
}

void TZKTBaseEdit::DblClick() {
  TZKTCustomBevelPanel::DblClick();
  // Clearing selecting_ keeps the next mouse move from extending from the click point.
  selecting_ = false;
  SelectWord();
}
