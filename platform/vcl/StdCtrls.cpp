/*
 * Implements the label, a windowless control that paints its UTF-8 caption with DrawTextW. When
 * AutoSize is on, it resizes itself to the measured text. Setters store their flag, then recompute
 * the bounds or repaint or both. Text and font changes arrive as CM_TEXTCHANGED and CM_FONTCHANGED
 * and do both. Measuring is skipped while the form loads, and Loaded catches up once the
 * properties are all set.
 */
#include "platform/vcl/StdCtrls.h"

#include "platform/gdi/Gdi.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/PropertyTable.h"
#include "platform/user/UserDrawing.h"
#include "platform/vcl/Colors.h"
#include "platform/vcl/ControlMessages.h"

namespace qf {

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, 65, 17);
  // Opaque by default: csOpaque is set and Paint fills the background with Color.
  SetTransparent(false);
  AdjustBounds();
}

void TLabel::SetAutoSize(bool value) {
  autoSize_ = value;
  AdjustBounds();
}

void TLabel::SetWordWrap(bool value) {
  wordWrap_ = value;
  AdjustBounds();
  Invalidate();
}

void TLabel::SetAlignment(TAlignment value) {
  alignment_ = value;
  Invalidate();
}

void TLabel::SetTransparent(bool value) {
  transparent_ = value;
  TControlStyle style = ControlStyle();
  if (value)
    style.Exclude(csOpaque);
  else
    style.Include(csOpaque);
  SetControlStyle(style);
  Invalidate();
}

UINT TLabel::TextFormat() const {
  UINT format = DT_EXPANDTABS;
  if (wordWrap_) format |= DT_WORDBREAK;
  if (alignment_ == taCenter) format |= DT_CENTER;
  if (alignment_ == taRightJustify) format |= DT_RIGHT;
  return format;
}

// Measures the caption in the label's font; a fixed-width wrapped label
// grows or shrinks in height only, any other keeps its alignment's edge.
void TLabel::AdjustBounds() {
  // Loaded calls this again, so sizing waits until Caption, Font and the flags are all set.
  if (!autoSize_ || ComponentState().Contains(csLoading)) return;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font().Handle());
  // An empty caption is measured as a space, so the label keeps one line's height.
  const std::string& text = Caption().empty() ? std::string(" ") : Caption();
  // A starting width of 0 measures one unbroken line; a wrapped label is measured at its current
  // width.
  RECT r{0, 0, wordWrap_ ? Width() : 0, 0};
  const std::u16string wide = Utf8ToWide(text);
  DrawTextW(dc, wide.data(), static_cast<int>(wide.size()), &r, TextFormat() | DT_CALCRECT);
  SelectObject(dc, old);
  DeleteDC(dc);
  int left = Left();
  const int width = wordWrap_ ? Width() : r.right - r.left;
  // The aligned edge stays put: a right-justified label at left 100, width 80, whose text needs 50
  // moves to left 130 and still ends at 180.
  if (!wordWrap_ && alignment_ == taRightJustify) left += Width() - width;
  if (!wordWrap_ && alignment_ == taCenter) left += (Width() - width) / 2;
  SetBounds(left, Top(), width, r.bottom - r.top);
}

void TLabel::Loaded() {
  TGraphicControl::Loaded();
  AdjustBounds();
}

void TLabel::WndProc(TMessage& message) {
  TGraphicControl::WndProc(message);
  // The base class handles the message first, so the new caption or font is in place when
  // measuring.
  if (message.Msg == CM_TEXTCHANGED || message.Msg == CM_FONTCHANGED) {
    AdjustBounds();
    Invalidate();
  }
}

void TLabel::Paint() {
  TCanvas& canvas = Canvas();
  const TRect r = ClientRect();
  // A transparent label skips the fill, leaving what its parent drew.
  if (!transparent_) {
    canvas.Brush().SetColor(Color());
    canvas.FillRect(r);
  }
  HDC dc = canvas.Handle();
  HGDIOBJ old = SelectObject(dc, Font().Handle());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColorToRGB(Font().Color()));
  RECT box = r;
  // Captions are UTF-8 whatever the font's character set.
  const std::u16string wide = Utf8ToWide(Caption());
  DrawTextW(dc, wide.data(), static_cast<int>(wide.size()), &box, TextFormat());
  SelectObject(dc, old);
}

QF_REGISTER_ENUM(TAlignment, "taLeftJustify", "taRightJustify", "taCenter");

QF_REGISTER_CLASS(TLabel, TGraphicControl) {
  t.Enum("Alignment", &TLabel::Alignment, &TLabel::SetAlignment).Default(taLeftJustify);
  t.Bool("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize).Default(true);
  t.Bool("Transparent", &TLabel::Transparent, &TLabel::SetTransparent).Default(false);
  t.Bool("WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap).Default(false);
}

}  // namespace qf
