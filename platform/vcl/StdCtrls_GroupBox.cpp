// TGroupBox: an etched frame with its caption set into the top line.
#include "platform/rtl/PropertyTable.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/StdCtrls_Internal.h"

namespace qf {

using stdctrls::DrawCaption;
using stdctrls::FillColor;

// Default size 185 by 105. The box takes csAcceptsControls so other controls can sit in it. It
// takes csOpaque because Paint fills the whole client area before drawing.
TCustomGroupBox::TCustomGroupBox(TComponent* owner) : TCustomControl(owner) {
  SetBounds(0, 0, 185, 105);
  controlStyle_.Include(csAcceptsControls);
  controlStyle_.Include(csOpaque);
}

// The children sit inside the frame, below the caption.
void TCustomGroupBox::AdjustClientRect(TRect& rect) {
  // The inherited rect is moved down by one caption line and then inset 2 pixels on every side.
  // For example, {0,0,185,105} with a line height of 16 becomes {2,18,183,103}.
  TCustomControl::AdjustClientRect(rect);
  stdctrls::TFontMeasure measure(Font());
  rect.top += measure.LineHeight();
  rect = {rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2};
}

// The frame starts half a line down, so the etched top line runs through the middle of the
// caption. The caption is first measured with DT_CALCRECT, which shrinks `text` to the caption's
// extent. A gap one pixel wider on each side is then filled with the background to break the line,
// and the caption is drawn into it.
void TCustomGroupBox::Paint() {
  HDC dc = Canvas().Handle();
  const RECT client = ClientRect();
  FillColor(dc, client, Color());
  stdctrls::TFontMeasure measure(Font());
  const int lineHeight = measure.LineHeight();
  RECT frame{0, lineHeight / 2, client.right, client.bottom};
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  if (Caption().empty()) return;
  RECT text{8, 0, client.right - 8, lineHeight};
  DrawCaption(dc, Font(), Caption(), text, DT_LEFT | DT_SINGLELINE | DT_CALCRECT, Enabled());
  RECT gap{text.left - 1, text.top, text.right + 1, text.bottom};
  FillColor(dc, gap, Color());
  DrawCaption(dc, Font(), Caption(), text, DT_LEFT | DT_SINGLELINE, Enabled(), Font().Color());
}

// A new caption or font changes the caption line height that AdjustClientRect subtracts. So after
// the inherited handling, the children are realigned and the box is repainted.
void TCustomGroupBox::WndProc(TMessage& message) {
  TCustomControl::WndProc(message);
  if (message.Msg == CM_TEXTCHANGED || message.Msg == CM_FONTCHANGED) {
    Realign();
    Invalidate();
  }
}

TGroupBox::TGroupBox(TComponent* owner) : TCustomGroupBox(owner) {}
TGroupBox::~TGroupBox() = default;

QF_REGISTER_CLASS(TCustomGroupBox, TCustomControl) {}
QF_REGISTER_CLASS(TGroupBox, TCustomGroupBox) {}

}  // namespace qf
