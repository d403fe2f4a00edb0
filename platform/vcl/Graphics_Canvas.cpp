// TCanvas: the drawing calls, with the pen, brush and font put into the DC
// only when a call needs them, so a canvas that is only handed to other
// code (the page canvas of the engine) records nothing of its own.
#include "platform/vcl/Graphics.h"

namespace qf {

TCanvas::TCanvas() = default;

// The destructor body runs before the members are destroyed. So the DC gets its own pen, brush and
// font back before TPen, TBrush and TFont delete their handles. GDI cannot delete an object that
// is still selected into a DC.
TCanvas::~TCanvas() { DeselectObjects(); }

void TCanvas::SetHandle(HDC dc) {
  // Setting the same DC again is a no-op, so the cached selections stay valid. Switching DCs first
  // restores the old DC's originals, because the cache describes only the current DC.
  if (dc == dc_) return;
  DeselectObjects();
  dc_ = dc;
}

// CreateHandle gets one chance to supply a DC. If dc_ is still null after it, every caller that
// needs a handle throws here instead of drawing.
void TCanvas::RequireHandle() {
  if (!dc_) CreateHandle();
  if (!dc_) throw EInvalidOperation("Canvas does not allow drawing");
}

void TCanvas::DeselectObjects() {
  // When there is no live DC, there is nothing to restore into. Only the cache is cleared, so the
  // next Require call selects everything afresh.
  if (!dc_ || !LiveDC(dc_)) {
    selectedPen_ = selectedBrush_ = selectedFont_ = nullptr;
    return;
  }
  // Each original is restored only if this canvas replaced it. An original field holds meaning
  // only while the matching selected field is non-null.
  if (selectedPen_) SelectObject(dc_, originalPen_);
  if (selectedBrush_) SelectObject(dc_, originalBrush_);
  if (selectedFont_) SelectObject(dc_, originalFont_);
  selectedPen_ = selectedBrush_ = selectedFont_ = nullptr;
}

// The table is indexed by the pen mode's value, so its order must stay in step with TPenMode. The
// first entry is pmBlack and maps to R2_BLACK; the last is pmNotXor and maps to R2_NOTXORPEN.
int Rop2Of(TPenMode mode) {
  static const int table[] = {R2_BLACK,       R2_WHITE,      R2_NOP,         R2_NOT,        R2_COPYPEN,  R2_NOTCOPYPEN,
                              R2_MERGEPENNOT, R2_MASKPENNOT, R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN, R2_NOTMERGEPEN,
                              R2_MASKPEN,     R2_NOTMASKPEN, R2_XORPEN,      R2_NOTXORPEN};
  return table[mode];
}

void TCanvas::RequirePen() {
  RequireHandle();
  HPEN handle = pen_.Handle();
  // pen_.Handle() makes a fresh HPEN after any change that invalidates it. A handle that differs
  // from selectedPen_ therefore means the pen changed or was never selected. originalPen_ is
  // recorded only on the first swap, so it always holds the DC's own pen.
  if (selectedPen_ != handle) {
    HGDIOBJ old = SelectObject(dc_, handle);
    if (!selectedPen_) originalPen_ = old;
    selectedPen_ = handle;
  }
  // The pen mode is not part of the HPEN, so the raster operation is checked on every call.
  if (GetROP2(dc_) != Rop2Of(pen_.Mode())) SetROP2(dc_, Rop2Of(pen_.Mode()));
}

void TCanvas::RequireBrush() {
  RequireHandle();
  HBRUSH handle = brush_.Handle();
  if (selectedBrush_ != handle) {
    HGDIOBJ old = SelectObject(dc_, handle);
    if (!selectedBrush_) originalBrush_ = old;
    selectedBrush_ = handle;
  }
  // The brush colour also becomes the DC background colour. Only bsSolid draws opaque. Hatched and
  // clear brushes use TRANSPARENT, so hatch gaps and text backgrounds show what lies beneath.
  COLORREF bk = static_cast<COLORREF>(ColorToRGB(brush_.Color()));
  if (GetBkColor(dc_) != bk) SetBkColor(dc_, bk);
  int mode = brush_.Style() == bsSolid ? OPAQUE : TRANSPARENT;
  if (GetBkMode(dc_) != mode) SetBkMode(dc_, mode);
}

void TCanvas::RequireFont() {
  RequireHandle();
  HFONT handle = font_.Handle();
  if (selectedFont_ != handle) {
    HGDIOBJ old = SelectObject(dc_, handle);
    if (!selectedFont_) originalFont_ = old;
    selectedFont_ = handle;
  }
  // The font colour is not part of the HFONT, so it is applied as the text colour on each call.
  COLORREF color = static_cast<COLORREF>(ColorToRGB(font_.Color()));
  if (GetTextColor(dc_) != color) SetTextColor(dc_, color);
}

TPoint TCanvas::PenPos() const {
  POINT p{};
  // A canvas without a DC reports (0,0) rather than creating one, since this method is const.
  if (dc_) GetCurrentPositionEx(dc_, &p);
  return p;
}

TColor TCanvas::Pixels(int x, int y) {
  // Unlike RequireHandle, a missing DC gives clNone instead of throwing. A point GetPixel cannot
  // read, such as one outside the clip region, comes back as -1.
  if (!dc_) CreateHandle();
  if (!dc_) return clNone;
  COLORREF c = GetPixel(dc_, x, y);
  return c == CLR_INVALID ? static_cast<TColor>(-1) : static_cast<TColor>(c);
}

void TCanvas::SetPixels(int x, int y, TColor color) {
  RequireHandle();
  SetPixel(dc_, x, y, static_cast<COLORREF>(ColorToRGB(color)));
}

TRect TCanvas::ClipRect() {
  RECT r{};
  if (Handle()) GetClipBox(dc_, &r);
  return r;
}

void TCanvas::MoveTo(int x, int y) {
  RequireHandle();
  MoveToEx(dc_, x, y, nullptr);
}

void TCanvas::LineTo(int x, int y) {
  RequirePen();
  // Every shape call here selects both pen and brush. The background colour and mode therefore
  // always follow the brush.
  RequireBrush();
  qf::LineTo(dc_, x, y);
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
  RequirePen();
  RequireBrush();
  qf::Rectangle(dc_, left, top, right, bottom);
}

void TCanvas::RoundRect(int left, int top, int right, int bottom, int cw, int ch) {
  RequirePen();
  RequireBrush();
  qf::RoundRect(dc_, left, top, right, bottom, cw, ch);
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
  RequirePen();
  RequireBrush();
  qf::Ellipse(dc_, left, top, right, bottom);
}

void TCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  RequirePen();
  RequireBrush();
  qf::Arc(dc_, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TCanvas::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  RequirePen();
  RequireBrush();
  qf::Chord(dc_, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  RequirePen();
  RequireBrush();
  qf::Pie(dc_, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
  RequirePen();
  RequireBrush();
  qf::Polygon(dc_, points.data(), static_cast<int>(points.size()));
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
  RequirePen();
  RequireBrush();
  qf::Polyline(dc_, points.data(), static_cast<int>(points.size()));
}

void TCanvas::PolyBezier(const std::vector<TPoint>& points) {
  RequirePen();
  RequireBrush();
  qf::PolyBezier(dc_, points.data(), static_cast<DWORD>(points.size()));
}

void TCanvas::FillRect(const TRect& rect) {
  RequireBrush();
  qf::FillRect(dc_, &rect, brush_.Handle());
}

void TCanvas::FrameRect(const TRect& rect) {
  RequireBrush();
  qf::FrameRect(dc_, &rect, brush_.Handle());
}

void TCanvas::TextOut(int x, int y, const std::u16string& text) {
  RequireFont();
  RequireBrush();
  ExtTextOutW(dc_, x, y, 0, nullptr, text.data(), static_cast<UINT>(text.size()), nullptr);
  // The current position moves to the end of the text. For example, text 42 pixels wide drawn at
  // x=10 leaves the position at x=52. TextExtent selects the font again, but the handle is
  // unchanged, so nothing is swapped.
  MoveToEx(dc_, x + TextExtent(text).cx, y, nullptr);
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  RequireFont();
  RequireBrush();
  ExtTextOutA(dc_, x, y, 0, nullptr, text.data(), static_cast<UINT>(text.size()), nullptr);
  MoveToEx(dc_, x + TextExtent(text).cx, y, nullptr);
}

SIZE TCanvas::TextExtent(const std::u16string& text) {
  RequireFont();
  SIZE size{};
  GetTextExtentPoint32W(dc_, text.data(), static_cast<int>(text.size()), &size);
  return size;
}

SIZE TCanvas::TextExtent(const std::string& text) {
  RequireFont();
  SIZE size{};
  GetTextExtentPoint32A(dc_, text.data(), static_cast<int>(text.size()), &size);
  return size;
}

void TCanvas::Draw(int x, int y, TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  // Drawing at natural size is a stretch to the graphic's own size. For example, a 100x50 graphic
  // at (10,20) fills the rect (10,20,110,70).
  StretchDraw(Rect(x, y, x + graphic->Width(), y + graphic->Height()), graphic);
}

void TCanvas::StretchDraw(const TRect& rect, TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  RequireHandle();
  graphic->Draw(*this, rect);
}

void TCanvas::CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect) {
  // The brush is selected because raster operations in CopyMode may combine the selected brush
  // with the source.
  RequireBrush();
  StretchBlt(dc_, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, source.Handle(), sourceRect.left,
             sourceRect.top, sourceRect.right - sourceRect.left, sourceRect.bottom - sourceRect.top, CopyMode);
}

}  // namespace qf
