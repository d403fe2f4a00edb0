// TCustomEdit: the single-line edit, drawn by itself on its window.
#include <algorithm>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/PropertyTable.h"
#include "platform/vcl/Clipboard.h"
#include "platform/vcl/Colors.h"
#include "platform/vcl/Cursors.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/StdCtrls_Internal.h"

namespace qf {

namespace {

constexpr int kMargin = kEditTextMargin;
// More text than this is not taken: a single line never needs it, and a
// pasted flood must not make every keystroke measure megabytes.
constexpr std::size_t kMaxLength = 32767;

// These are the UTF-16 high and low surrogate ranges; a pair encodes one code point.
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 121, 21);
  SetColor(clWindow);
  SetTabStop(true);
  controlStyle_.Include(csOpaque);
}

TCustomEdit::~TCustomEdit() = default;

void TCustomEdit::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  // A 3D edit gets the sunken client edge; otherwise it gets a plain one-pixel border.
  if (Ctl3D())
    params.ExStyle |= WS_EX_CLIENTEDGE;
  else
    params.Style |= WS_BORDER;
}

void TCustomEdit::SetPasswordChar(char value) {
  if (value == passwordChar_) return;
  passwordChar_ = value;
  // The shown width changes with a password character, so the scroll is reset and recomputed.
  scroll_ = 0;
  ScrollToCaret();
  Invalidate();
}

// ---- text and selection ----

int TCustomEdit::SelStart() const { return std::min(caret_, anchor_); }
// caret_ is the moving end and anchor_ the fixed end; the selection lies between them, in either
// order.
int TCustomEdit::SelLength() const { return std::abs(caret_ - anchor_); }

void TCustomEdit::SetSelStart(int value) {
  value = std::clamp(value, 0, static_cast<int>(text_.size()));
  // The selection collapses to a clamped position.
  caret_ = anchor_ = value;
  ScrollToCaret();
  Invalidate();
}

void TCustomEdit::SetSelLength(int value) {
  anchor_ = SelStart();
  // The selection runs forward from its start; a negative length counts as 0, and the end is
  // clamped to the text. For example, with 10 characters, SelStart 8 and SetSelLength(5), the
  // caret goes to 10.
  caret_ = std::clamp(anchor_ + std::max(value, 0), 0, static_cast<int>(text_.size()));
  ScrollToCaret();
  Invalidate();
}

std::string TCustomEdit::SelText() const {
  return WideToUtf8(
      std::u16string_view(text_).substr(static_cast<std::size_t>(SelStart()), static_cast<std::size_t>(SelLength())));
}

void TCustomEdit::SelectAll() {
  anchor_ = 0;
  caret_ = static_cast<int>(text_.size());
  ScrollToCaret();
  Invalidate();
}

void TCustomEdit::ClearSelection() {
  // Nothing happens without a selection, or when EditorEnabled is false.
  if (SelLength() > 0 && EditorEnabled()) ReplaceSelection(u"");
}

// A password never leaves the edit: not by copy, not by cut.
void TCustomEdit::CopyToClipboard() {
  if (passwordChar_ != 0 || SelLength() == 0) return;
  Clipboard().SetAsText(SelText());
}

void TCustomEdit::CutToClipboard() {
  // CopyToClipboard runs first, then the selection is removed.
  if (passwordChar_ != 0 || SelLength() == 0 || !EditorEnabled()) return;
  CopyToClipboard();
  ReplaceSelection(u"");
}

void TCustomEdit::PasteFromClipboard() {
  if (!EditorEnabled() || !Clipboard().HasFormat(CF_TEXT)) return;
  // Only text on the clipboard in CF_TEXT format is pasted. A single-line edit keeps the text up
  // to the first CR or LF.
  std::u16string pasted = Utf8ToWide(Clipboard().AsText());
  // An edit takes one line: the text up to the first line break.
  if (!multiLine_)
    pasted.erase(std::find_if(pasted.begin(), pasted.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; }),
                 pasted.end());
  ReplaceSelection(pasted);
}

void TCustomEdit::ReplaceSelection(const std::u16string& text) {
  const std::size_t start = static_cast<std::size_t>(SelStart());
  std::u16string next = text_.substr(0, start);
  // The room left is kMaxLength minus the text outside the selection. For example, with 32760
  // characters, 2 of them selected, and 20 to insert, 32767 - 32758 = 9 are taken. A high
  // surrogate left at the end of the cut is dropped.
  std::u16string inserted = text.substr(0, kMaxLength - std::min(kMaxLength, text_.size() - SelLength()));
  // A surrogate pair is never cut in two.
  if (!inserted.empty() && IsHighSurrogate(inserted.back())) inserted.pop_back();
  next += inserted;
  next += text_.substr(start + static_cast<std::size_t>(SelLength()));
  text_ = std::move(next);
  // The selection collapses to the end of the inserted text before TextChanged runs, so
  // CM_TEXTCHANGED keeps this caret.
  caret_ = anchor_ = static_cast<int>(start + inserted.size());
  TextChanged();
}

// The control's text follows the buffer; CM_TEXTCHANGED then finds them
// equal and only reports the change.
void TCustomEdit::TextChanged() {
  const std::string utf8 = WideToUtf8(text_);
  // If the buffer still matches the text, nothing was changed, so the edit only scrolls and
  // repaints, and no OnChange fires.
  if (utf8 == Text()) {
    ScrollToCaret();
    Invalidate();
    return;
  }
  SetText(utf8);
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

int TCustomEdit::StepLeft(int position) const {
  // A CR LF pair and a surrogate pair are each stepped over as one unit. For example, in a\r\nb,
  // moving left from position 3 lands on 1.
  if (position <= 0) return 0;
  --position;
  if (position > 0 && text_[static_cast<std::size_t>(position)] == u'\n' &&
      text_[static_cast<std::size_t>(position - 1)] == u'\r')
    --position;
  if (position > 0 && IsLowSurrogate(text_[static_cast<std::size_t>(position)]) &&
      IsHighSurrogate(text_[static_cast<std::size_t>(position - 1)]))
    --position;
  return position;
}

int TCustomEdit::StepRight(int position) const {
  const int length = static_cast<int>(text_.size());
  if (position >= length) return length;
  // This mirrors StepLeft. For example, in a\r\nb, moving right from 1 skips the LF and lands on
  // 3.
  ++position;
  if (position < length && text_[static_cast<std::size_t>(position)] == u'\n' &&
      text_[static_cast<std::size_t>(position - 1)] == u'\r')
    ++position;
  if (position < length && IsLowSurrogate(text_[static_cast<std::size_t>(position)]) &&
      IsHighSurrogate(text_[static_cast<std::size_t>(position - 1)]))
    ++position;
  return position;
}

void TCustomEdit::DeleteAt(bool forward) {
  if (!EditorEnabled()) return;
  // With no selection, the selection is widened by one step in the given direction, so Delete and
  // Backspace share ReplaceSelection. Backspace at position 0 widens nothing and deletes nothing.
  if (SelLength() == 0) {
    if (forward)
      caret_ = StepRight(caret_);
    else
      anchor_ = StepLeft(anchor_);
  }
  if (SelLength() > 0) ReplaceSelection(u"");
}

// ---- geometry ----

// Text as shown: a password as one mark per character.
std::u16string TCustomEdit::Shown(std::u16string_view text) const {
  if (passwordChar_ == 0) return std::u16string(text);
  std::size_t characters = 0;
  // The count is one mark per code point: a valid surrogate pair counts once, and a lone surrogate
  // counts as one.
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(IsLowSurrogate(text[i]) && i > 0 && IsHighSurrogate(text[i - 1]))) ++characters;
  return std::u16string(characters, AnsiToWide(std::string(1, passwordChar_)).front());
}

// The lines as [start, end) spans without their breaks: a memo breaks at
// CR LF, a lone LF or a lone CR; a single-line edit is one line.
std::vector<std::pair<int, int>> TCustomEdit::LineSpans() const {
  std::vector<std::pair<int, int>> lines;
  const int length = static_cast<int>(text_.size());
  int start = 0;
  // For example, a\r\nb\rc gives [0,1), [3,4) and [5,6). There is always at least one span, and a
  // trailing break yields an empty last line.
  for (int i = 0; multiLine_ && i < length; ++i) {
    const char16_t c = text_[static_cast<std::size_t>(i)];
    if (c != u'\r' && c != u'\n') continue;
    lines.emplace_back(start, i);
    if (c == u'\r' && i + 1 < length && text_[static_cast<std::size_t>(i) + 1] == u'\n') ++i;
    start = i + 1;
  }
  lines.emplace_back(start, length);
  return lines;
}

int TCustomEdit::LineOf(const std::vector<std::pair<int, int>>& lines, int position) {
  int line = 0;
  // The result is the last line whose start is at or before the position. A position inside a
  // break belongs to the line before it.
  while (line + 1 < static_cast<int>(lines.size()) && position >= lines[static_cast<std::size_t>(line) + 1].first)
    ++line;
  return line;
}

// The client point of the caret standing before character `position`.
TPoint TCustomEdit::CaretPoint(int position) {
  const auto lines = LineSpans();
  const int line = LineOf(lines, position);
  const int start = lines[static_cast<std::size_t>(line)].first;
  stdctrls::TFontMeasure measure(Font());
  const std::u16string_view prefix =
      std::u16string_view(text_).substr(static_cast<std::size_t>(start), static_cast<std::size_t>(position - start));
  const TRect r = EditRect();
  // x is the width of the shown text before the position, offset by the margin and the horizontal
  // scroll. y counts rows from topLine_.
  return {r.left + kMargin + measure.Width(Shown(prefix)) - scroll_,
          r.top + 1 + (line - topLine_) * measure.LineHeight()};
}

int TCustomEdit::TextX(int position) { return CaretPoint(position).x; }

// The character boundary nearest to a client point: its line from y, then
// the place in it from x (prefix widths only grow, so a binary search
// finds it).
int TCustomEdit::PositionAt(int x, int y) {
  const auto lines = LineSpans();
  int line = 0;
  if (multiLine_) {
    stdctrls::TFontMeasure measure(Font());
    // A point above the text gives a negative row, which the clamp turns into the first visible
    // line.
    const int row = (y - EditRect().top - 1) / std::max(1, measure.LineHeight());
    line = std::clamp(row + topLine_, 0, static_cast<int>(lines.size()) - 1);
  }
  int low = lines[static_cast<std::size_t>(line)].first, high = lines[static_cast<std::size_t>(line)].second;
  const int end = high;
  while (low < high) {
    // Rounding middle up makes the search shrink on every pass. It finds the last boundary whose x
    // is at or left of the point.
    int middle = (low + high + 1) / 2;
    if (TextX(middle) <= x)
      low = middle;
    else
      high = middle - 1;
  }
  // Landing inside a surrogate pair moves the result back to the start of the pair.
  if (low > 0 && low < end && IsLowSurrogate(text_[static_cast<std::size_t>(low)]) &&
      IsHighSurrogate(text_[static_cast<std::size_t>(low) - 1]))
    --low;
  int next = std::min(StepRight(low), end);
  // Between the found boundary and the next one, the nearer to x wins.
  if (next != low && x - TextX(low) > TextX(next) - x) low = next;
  return low;
}

void TCustomEdit::MoveCaret(int position, bool extend) {
  caret_ = std::clamp(position, 0, static_cast<int>(text_.size()));
  // Extending keeps the anchor, so the selection stretches to the new caret.
  if (!extend) anchor_ = caret_;
  ScrollToCaret();
  Invalidate();
}

// Keeps the caret inside the visible text, and no empty room at the right
// while text is scrolled out at the left.
void TCustomEdit::ScrollToCaret() {
  const TRect r = EditRect();
  const int visible = std::max(1, r.right - r.left - 2 * kMargin - 1);
  stdctrls::TFontMeasure measure(Font());
  const auto lines = LineSpans();
  const int line = LineOf(lines, caret_);
  if (multiLine_) {
    const int rows = std::max(1, (r.bottom - r.top - 2) / std::max(1, measure.LineHeight()));
    // topLine_ moves just enough to keep the caret's line among the visible rows.
    topLine_ = std::clamp(topLine_, std::max(0, line - rows + 1), line);
  }
  const auto [start, end] = lines[static_cast<std::size_t>(line)];
  const std::u16string_view shown =
      std::u16string_view(text_).substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
  const int total = measure.Width(Shown(shown));
  // The first clamp removes empty room at the right. The shift then brings the caret into view.
  // For example, with 100 pixels visible, scroll 0 and the caret at 130, scroll_ becomes 30.
  scroll_ = std::clamp(scroll_, 0, std::max(0, total - visible));
  const int x = TextX(caret_) - r.left - kMargin;
  if (x < 0) scroll_ += x;
  if (x > visible) scroll_ += x - visible;
  UpdateCaret();
}

void TCustomEdit::UpdateCaret() {
  // The caret exists only while the edit is focused: it is created on WM_SETFOCUS and destroyed on
  // WM_KILLFOCUS.
  if (!Focused()) return;
  const TPoint p = CaretPoint(caret_);
  SetCaretPos(p.x, p.y);
}

// ---- painting ----

void TCustomEdit::PaintWindow(HDC dc) {
  const TRect client = ClientRect();
  HBRUSH back = CreateSolidBrush(ColorToRGB(Enabled() ? Color() : clBtnFace));
  FillRect(dc, &client, back);
  DeleteObject(back);
  const TRect r = EditRect();
  // The clip keeps scrolled text inside the edit rectangle.
  IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
  SelectObject(dc, Font().Handle());
  stdctrls::TFontMeasure measure(Font());
  const int lineHeight = measure.LineHeight();
  const auto lines = LineSpans();
  // The selection is drawn only while the edit has the focus.
  const bool selection = Focused() && SelLength() > 0;
  const int selStart = SelStart(), selEnd = SelStart() + SelLength();
  for (int line = topLine_; line < static_cast<int>(lines.size()); ++line) {
    const int top = r.top + 1 + (line - topLine_) * lineHeight;
    if (top >= r.bottom) break;
    const auto [start, end] = lines[static_cast<std::size_t>(line)];
    const std::u16string shown = Shown(
        std::u16string_view(text_).substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
    const int x = r.left + kMargin - scroll_;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(Enabled() ? Font().Color() : clGrayText));
    TextOutW(dc, x, top, shown.data(), static_cast<int>(shown.size()));
    const int from = std::max(selStart, start), to = std::min(selEnd, end);
    // The selection again, on the highlight; a selected line break shows
    // as a little room after the line.
    if (!selection || from > to || (from == to && !(selEnd > end && from == end))) continue;
    int right = TextX(to);
    if (selEnd > end && to == end) right += measure.Width(u" ");
    RECT band{TextX(from), top, right, top + lineHeight};
    SetBkColor(dc, ColorToRGB(clHighlight));
    SetTextColor(dc, ColorToRGB(clHighlightText));
    // The line is drawn a second time from the same x, clipped to the band, so the highlighted
    // glyphs match the first pass exactly.
    ExtTextOutW(dc, x, top, ETO_OPAQUE | ETO_CLIPPED, &band, shown.data(), static_cast<UINT>(shown.size()), nullptr);
  }
}

// ---- keyboard and mouse ----

// A memo's caret goes up or down a line, keeping to the same x.
int TCustomEdit::LineStep(int lines) {
  const TPoint p = CaretPoint(caret_);
  stdctrls::TFontMeasure measure(Font());
  // The caret's x is kept and y moves by whole line heights; PositionAt then finds the nearest
  // boundary on the target line.
  return PositionAt(p.x, p.y + lines * measure.LineHeight());
}

void TCustomEdit::KeyDown(WORD& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  const bool extend = shift.Contains(ssShift);
  const auto lines = LineSpans();
  const auto [lineStart, lineEnd] = lines[static_cast<std::size_t>(LineOf(lines, caret_))];
  // Home and End go to the ends of the whole text in a single-line edit or with Ctrl; otherwise
  // they go to the ends of the caret's line.
  const bool whole = !multiLine_ || shift.Contains(ssCtrl);
  switch (key) {
    // Without Shift, an existing selection collapses to its start on Left and to its end on Right,
    // instead of stepping the caret.
    case VK_LEFT: MoveCaret(!extend && SelLength() > 0 ? SelStart() : StepLeft(caret_), extend); break;
    case VK_RIGHT: MoveCaret(!extend && SelLength() > 0 ? SelStart() + SelLength() : StepRight(caret_), extend); break;
    case VK_UP:
      // On the first or last line, Up or Down leaves the caret where it is.
      if (multiLine_) MoveCaret(LineOf(lines, caret_) == 0 ? caret_ : LineStep(-1), extend);
      break;
    case VK_DOWN:
      if (multiLine_)
        MoveCaret(LineOf(lines, caret_) + 1 == static_cast<int>(lines.size()) ? caret_ : LineStep(1), extend);
      break;
    case VK_HOME: MoveCaret(whole ? 0 : lineStart, extend); break;
    case VK_END: MoveCaret(whole ? static_cast<int>(text_.size()) : lineEnd, extend); break;
    case VK_DELETE:
      // Shift+Delete cuts; Delete alone removes forward.
      if (extend)
        CutToClipboard();
      else
        DeleteAt(true);
      break;
    case VK_INSERT:
      // Ctrl+Insert copies, and Shift+Insert pastes.
      if (shift.Contains(ssCtrl)) CopyToClipboard();
      if (extend) PasteFromClipboard();
      break;
    default: break;
  }
}

void TCustomEdit::HandleChar(char16_t ch) {
  switch (ch) {
    case 1: SelectAll(); return;  // Ctrl+A
    // These are the Ctrl+C, Backspace, Ctrl+V and Ctrl+X codes.
    case 3: CopyToClipboard(); return;
    case 8: DeleteAt(false); return;
    case 22: PasteFromClipboard(); return;
    case 24: CutToClipboard(); return;
    case 13:
      // Enter inserts CR LF only in a memo; a single-line edit ignores it.
      if (multiLine_ && EditorEnabled()) ReplaceSelection(u"\r\n");
      return;
    default: break;
  }
  // Other control characters and DEL are ignored.
  if (ch < 32 || ch == 127 || !EditorEnabled()) return;
  ReplaceSelection(std::u16string(1, ch));
}

void TCustomEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) {
    if (!Focused() && CanFocus()) {
      // The flag is set around SetFocus so that WM_SETFOCUS skips AutoSelect. The click then
      // places the caret itself.
      focusedByMouse_ = true;
      SetFocus();
      focusedByMouse_ = false;
    }
    MoveCaret(PositionAt(x, y), shift.Contains(ssShift));
  }
  TWinControl::MouseDown(button, shift, x, y);
}

void TCustomEdit::MouseMove(TShiftState shift, int x, int y) {
  // Dragging with the left button held extends the selection from the anchor set at the press.
  if (MouseCapture() && shift.Contains(ssLeft)) MoveCaret(PositionAt(x, y), true);
  TWinControl::MouseMove(shift, x, y);
}

void TCustomEdit::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_GETDLGCODE:
      // A memo keeps Enter (a new line) from the form.
      message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL | (multiLine_ ? DLGC_WANTALLKEYS : 0);
      return;
    case WM_SETFOCUS: {
      // The caret is one pixel wide and one line high. It is placed only after AutoSelect may have
      // moved the caret, and then shown.
      TWinControl::WndProc(message);
      stdctrls::TFontMeasure measure(Font());
      CreateCaret(Handle(), nullptr, 1, measure.LineHeight());
      if (AutoSelect && !focusedByMouse_) SelectAll();
      UpdateCaret();
      ShowCaret(Handle());
      Invalidate();
      return;
    }
    case WM_KILLFOCUS:
      // The caret is destroyed here; UpdateCaret does nothing until the focus returns.
      DestroyCaret();
      Invalidate();
      break;
    case WM_COPY: CopyToClipboard(); return;
    case WM_CUT: CutToClipboard(); return;
    case WM_PASTE: PasteFromClipboard(); return;
    case WM_SETCURSOR:
      // The I-beam replaces only the default cursor, and only over the client area.
      if (Cursor() == crDefault && LOWORD(message.LParam) == HTCLIENT) {
        qf::SetCursor(LoadCursorA(nullptr, IDC_IBEAM));
        message.Result = 1;
        return;
      }
      break;
    case CM_TEXTCHANGED: {
      std::u16string now = Utf8ToWide(Text());
      // An overlong text is cut, dropping a half surrogate pair at the end, and set again. The
      // nested message handles the shorter text, so the long one raises no OnChange.
      if (now.size() > kMaxLength) {
        // Too long a text is cut, and the cut text is the control's text.
        now.resize(kMaxLength);
        if (IsHighSurrogate(now.back())) now.pop_back();
        SetText(WideToUtf8(now));
        return;
      }
      // A text set from outside resets the caret, selection and scroll. Text coming from
      // TextChanged equals text_, so the editing caret is kept.
      if (now != text_) {
        text_ = std::move(now);
        caret_ = anchor_ = 0;
        scroll_ = topLine_ = 0;
      }
      TWinControl::WndProc(message);
      ScrollToCaret();
      // OnChange is not raised while loading.
      if (!IsLoading()) Change();
      return;
    }
    case CM_FONTCHANGED:
      TWinControl::WndProc(message);
      // The caret is recreated to the new line height, but only if the edit holds the focus.
      if (Focused()) {
        stdctrls::TFontMeasure measure(Font());
        CreateCaret(Handle(), nullptr, 1, measure.LineHeight());
        ShowCaret(Handle());
      }
      ScrollToCaret();
      return;
    default: break;
  }
  TWinControl::WndProc(message);
}

void TCustomEdit::DefaultHandler(TMessage& message) {
  if (message.Msg == WM_CHAR) {
    // A code point that fits one UTF-16 unit goes through HandleChar's control-key handling. A
    // surrogate pair is inserted directly.
    const std::u16string text = CodePointToWide(static_cast<char32_t>(message.WParam));
    if (text.size() == 1)
      HandleChar(text[0]);
    else if (EditorEnabled())
      ReplaceSelection(text);
    return;
  }
  TWinControl::DefaultHandler(message);
}

namespace {

std::string PasswordCharText(const TCustomEdit& edit) {
  // The password character is streamed as a one-character string, with an empty string meaning
  // none. On reading, only the first byte of the string is used.
  return edit.PasswordChar() == 0 ? std::string() : std::string(1, edit.PasswordChar());
}

void SetPasswordCharText(TCustomEdit& edit, const std::string& text) {
  edit.SetPasswordChar(text.empty() ? 0 : text[0]);
}

}  // namespace

QF_REGISTER_CLASS(TCustomEdit, TWinControl) {
  t.Bool("AutoSelect", &TCustomEdit::AutoSelect).Default(true);
  t.String("PasswordChar", &PasswordCharText, &SetPasswordCharText);
  t.String("Text", &TControl::Text, &TControl::SetText);
  t.Event("OnChange", &TCustomEdit::OnChange);
}

TEdit::TEdit(TComponent* owner) : TCustomEdit(owner) {}
TEdit::~TEdit() = default;

QF_REGISTER_CLASS(TEdit, TCustomEdit) {}

}  // namespace qf
