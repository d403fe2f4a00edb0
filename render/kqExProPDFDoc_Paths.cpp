// Path construction and painting, clipping and line style. Coordinates are
// taken as (x, -y); the world transform completes the flip.
#include <cmath>
#include <string_view>
#include <vector>

#include "pdf/kqUtils.h"
#include "render/kqExProPDFDoc.h"

namespace {

qf::REAL Real(double v) { return static_cast<qf::REAL>(v); }
// y is negated: Point(10, 20) gives (10, -20).
qf::GpPointF Point(double x, double y) { return {Real(x), Real(-y)}; }

}  // namespace

// --- Construction

void TkqPDFContentStreamParser::MoveTo() {
  double v[2];
  if (!PopNumbers(2, v)) return;
  // A new figure is started only if the last one has segments, so several moves in a row just
  // replace StartPoint.
  if (SegmentSinceMove) Checked(qf::GdipStartPathFigure(Path.get()));
  StartPoint = Point(v[0], v[1]);
  CurrentPoint = StartPoint;
  SegmentSinceMove = false;
}

void TkqPDFContentStreamParser::LineTo() {
  double v[2];
  if (!PopNumbers(2, v)) return;
  // The first segment after a move starts at StartPoint, and later segments start at CurrentPoint.
  const qf::GpPointF from = SegmentSinceMove ? CurrentPoint : StartPoint;
  const qf::GpPointF to = Point(v[0], v[1]);
  Checked(qf::GdipAddPathLine(Path.get(), from.X, from.Y, to.X, to.Y));
  CurrentPoint = to;
  SegmentSinceMove = true;
}

void TkqPDFContentStreamParser::CurveTo(char kind) {
  double v[6];
  // c reads six numbers; v and y read four.
  const int count = kind == 'c' ? 6 : 4;
  if (!PopNumbers(count, v)) return;
  // y also drops any operands left under its four numbers.
  if (kind == 'y') ClearOperands();
  const qf::GpPointF from = SegmentSinceMove ? CurrentPoint : StartPoint;
  qf::GpPointF c1, c2, to;
  if (kind == 'c') {
    c1 = Point(v[0], v[1]);
    c2 = Point(v[2], v[3]);
    to = Point(v[4], v[5]);
  } else if (kind == 'v') {
    c1 = from;
    c2 = Point(v[0], v[1]);
    to = Point(v[2], v[3]);
  } else {
    c1 = Point(v[0], v[1]);
    to = Point(v[2], v[3]);
    c2 = to;
  }
  Checked(qf::GdipAddPathBezier(Path.get(), from.X, from.Y, c1.X, c1.Y, c2.X, c2.Y, to.X, to.Y));
  CurrentPoint = to;
  SegmentSinceMove = true;
}

void TkqPDFContentStreamParser::Rectangle() {
  double v[4];
  if (!PopNumbers(4, v)) return;
  const double x = v[0], y = v[1], w = v[2], h = v[3];
  // A negative width or height is turned into a top-left corner with a positive size. With x 10, y
  // 20, w -5 and h 30, left is 5 and top is -50, covering -50..-20, which is PDF y 20..50. The
  // current and start points are not changed.
  const double left = w < 0 ? x - std::fabs(w) : x;
  const double top = h > 0 ? -(y + h) : -y;
  Checked(qf::GdipAddPathRectangle(Path.get(), Real(left), Real(top), Real(std::fabs(w)), Real(std::fabs(h))));
}

void TkqPDFContentStreamParser::ClosePath() {
  Checked(qf::GdipClosePathFigure(Path.get()));
  // After a close the current point is the start of the closed subpath.
  CurrentPoint = StartPoint;
}

// --- Painting

void TkqPDFContentStreamParser::DrawCurrentPath() {
  if (!DashText.empty()) ApplyDashPattern();
  // The dash pattern is parsed again from DashText at every stroke while the text is non-empty.
  Checked(qf::GdipDrawPath(Graphics(), Pen.get(), Path.get()));
}

void TkqPDFContentStreamParser::FillCurrentPath() { Checked(qf::GdipFillPath(Graphics(), Brush.get(), Path.get())); }

void TkqPDFContentStreamParser::StrokePath(bool close) {
  if (close) ClosePath();
  DrawCurrentPath();
  // Every painting operator resets the path afterwards. Any pending clip flags are left for
  // EndPath.
  Checked(qf::GdipResetPath(Path.get()));
}

void TkqPDFContentStreamParser::FillPath(qf::GpFillMode mode) {
  Checked(qf::GdipSetPathFillMode(Path.get(), mode));
  FillCurrentPath();
  Checked(qf::GdipResetPath(Path.get()));
}

void TkqPDFContentStreamParser::FillStrokePath(qf::GpFillMode mode, bool close) {
  if (close) ClosePath();
  Checked(qf::GdipSetPathFillMode(Path.get(), mode));
  // The fill is drawn first, so the stroke lies over it.
  FillCurrentPath();
  DrawCurrentPath();
  Checked(qf::GdipResetPath(Path.get()));
}

// --- Clipping

void TkqPDFContentStreamParser::SetClip(bool evenOdd) {
  // W and W* only mark a pending clip, which takes effect at n. If both are marked, both are
  // applied in turn.
  if (evenOdd)
    ClipEvenOddPending = true;
  else
    ClipNonZeroPending = true;
}

// Each pending clip intersects with the existing clip. The path is reset whether or not a clip was
// set.
void TkqPDFContentStreamParser::EndPath() {
  if (ClipNonZeroPending) {
    Checked(qf::GdipSetPathFillMode(Path.get(), qf::FillModeWinding));
    Checked(qf::GdipSetClipPath(Graphics(), Path.get(), qf::CombineModeIntersect));
    ClipNonZeroPending = false;
  }
  if (ClipEvenOddPending) {
    Checked(qf::GdipSetPathFillMode(Path.get(), qf::FillModeAlternate));
    Checked(qf::GdipSetClipPath(Graphics(), Path.get(), qf::CombineModeIntersect));
    ClipEvenOddPending = false;
  }
  Checked(qf::GdipResetPath(Path.get()));
}

// --- Line style

void TkqPDFContentStreamParser::SetLineWidth() {
  double width;
  if (!PopNumber(width)) return;
  // LineWidth is kept because ApplyDashPattern divides by it.
  LineWidth = width;
  Checked(qf::GdipSetPenWidth(Pen.get(), Real(width)));
}

void TkqPDFContentStreamParser::SetLineJoin() {
  int join;
  if (!PopInteger(join)) return;
  // Values other than 0, 1 and 2 are ignored, and the pen keeps its join.
  switch (join) {
    case 0: Checked(qf::GdipSetPenLineJoin(Pen.get(), qf::LineJoinMiter)); break;
    case 1: Checked(qf::GdipSetPenLineJoin(Pen.get(), qf::LineJoinRound)); break;
    case 2: Checked(qf::GdipSetPenLineJoin(Pen.get(), qf::LineJoinBevel)); break;
    default: break;
  }
}

void TkqPDFContentStreamParser::SetLineCap() {
  int cap;
  if (!PopInteger(cap)) return;
  switch (cap) {
    case 0: Checked(qf::GdipSetPenLineCap197819(Pen.get(), qf::LineCapFlat, qf::LineCapFlat, qf::DashCapFlat)); break;
    case 1:
      Checked(qf::GdipSetPenLineCap197819(Pen.get(), qf::LineCapRound, qf::LineCapRound, qf::DashCapRound));
      break;
    // Dashes have no square cap; their ends stay flat.
    case 2:
      Checked(qf::GdipSetPenLineCap197819(Pen.get(), qf::LineCapSquare, qf::LineCapSquare, qf::DashCapFlat));
      break;
    default: break;
  }
}

void TkqPDFContentStreamParser::SetMiterLimit() {
  double limit;
  if (!PopNumber(limit)) return;
  Checked(qf::GdipSetPenMiterLimit(Pen.get(), Real(limit)));
}

void TkqPDFContentStreamParser::SetDash() {
  std::string dash;
  // The whole top operand is stored as it is and is only parsed at a stroke.
  if (!PopOperand(dash)) return;
  // Kept as text ("[3 2]0") and applied at every later stroke.
  DashText = std::move(dash);
}

void TkqPDFContentStreamParser::SetFlatness() { PopNumber(Flatness); }

void TkqPDFContentStreamParser::ApplyDashPattern() {
  const std::string_view text = DashText;
  // Without a ']' the pen is left as it is. For "[3 2]0" at line width 2, inside is "3 2" and the
  // phase is 0, giving the dash array [1.5, 1] and an offset of 0.
  const std::size_t close = text.find(']');
  if (close == std::string_view::npos) return;
  const std::size_t open = !text.empty() && text[0] == '[' ? 1 : 0;
  const std::string_view inside = text.substr(open, close >= open ? close - open : 0);
  const std::string_view phaseText = text.substr(close + 1);
  const double phase = phaseText.empty() ? 0 : kqStrToFloat(phaseText);

  // Elements are separated by runs of white space.
  std::vector<qf::REAL> dashes;
  std::size_t at = 0;
  while (at < inside.size()) {
    while (at < inside.size() && (inside[at] == ' ' || inside[at] == '\t' || inside[at] == '\n' || inside[at] == '\r'))
      ++at;
    std::size_t end = at;
    while (end < inside.size() && inside[end] != ' ' && inside[end] != '\t' && inside[end] != '\n' &&
           inside[end] != '\r')
      ++end;
    if (end == at) break;
    double value = kqStrToFloat(inside.substr(at, end - at));
    // Zero, negative and NaN elements become 0.25.
    if (!(value > 0)) value = 0.25;
    // The pen scales its dashes by its width.
    if (LineWidth >= 1) value /= LineWidth;
    dashes.push_back(Real(value));
    at = end;
  }
  if (dashes.empty()) {
    // An empty pattern is a solid line, whatever its phase.
    Checked(qf::GdipSetPenDashStyle(Pen.get(), qf::DashStyleSolid));
    return;
  }
  // An odd count is repeated once, so [3] becomes [3 3] and [1 2 3] becomes [1 2 3 1 2 3].
  if (dashes.size() % 2 != 0) dashes.insert(dashes.end(), dashes.begin(), dashes.end());
  // A line width below 1 does not divide, as it does not for the elements.
  Checked(qf::GdipSetPenDashOffset(Pen.get(), Real(LineWidth >= 1 ? phase / LineWidth : phase)));
  Checked(qf::GdipSetPenDashArray(Pen.get(), dashes.data(), static_cast<qf::INT>(dashes.size())));
}
