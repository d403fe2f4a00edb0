// The base item renderers: the item dispatch, text preparation, paragraphs,
// text boxes, tables, the page border, and shapes drawn as pictures for
// writers that only take pictures.
#include <algorithm>
#include <cmath>
#include <limits>

#include "export/kqCstDocEng.h"
#include "pdf/kqPDFConsts.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/ScopeGuard.h"

namespace {

// Coordinates handed to the drawing layer stay well inside its range; a
// shape that reaches further is cut by the picture anyway.
constexpr double kFarCoordinate = 4'000'000.0;

// NaN and infinities give 0. Other values are clamped to plus or minus 4,000,000 and rounded, so
// 5e6 gives 4,000,000.
int DeviceCoordinate(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::nearbyint(std::clamp(v, -kFarCoordinate, kFarCoordinate)));
}

// The box starts inverted, so with no points Left stays greater than Right, and ShapePicture
// rejects it at its first check. Non-finite coordinates count as 0.
TkqFloatRect BoundsOf(const TkqFloatPoint* points, std::size_t count) {
  TkqFloatRect box{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                   -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  for (std::size_t i = 0; i < count; ++i) {
    double x = std::isfinite(points[i].X) ? points[i].X : 0;
    double y = std::isfinite(points[i].Y) ? points[i].Y : 0;
    box.Left = std::min(box.Left, x);
    box.Top = std::min(box.Top, y);
    box.Right = std::max(box.Right, x);
    box.Bottom = std::max(box.Bottom, y);
  }
  return box;
}

// The two corners may be given in either order.
TkqFloatRect BoundsOf(double x1, double y1, double x2, double y2) {
  const TkqFloatPoint corners[] = {{x1, y1}, {x2, y2}};
  return BoundsOf(corners, 2);
}

// How a geometric pen of the metafile ends and joins its lines: a shape
// item's two style bytes (end cap 1 round, 2 square, 3 flat; join 1 bevel,
// 2 miter, 3 round), both 0 for a plain pen.
struct PenEnds {
  std::uint8_t EndCap = 0;
  std::uint8_t LineJoin = 0;
  bool Geometric() const { return EndCap != 0 || LineJoin != 0; }
  bool Mitered() const { return LineJoin == 2; }
};

// The miter limit of the picture's context, as of the page's.
constexpr double kMiterLimit = 10;

// How far the ink of a stroke reaches beyond its points: half the pen;
// further at the corners of square ends, and at a mitered corner as far as
// its miter goes (1 / sin(half the corner's angle) half pens, beveled beyond
// the limit). `points` are the corners of a poly shape; a shape without
// them (a rectangle, a curve) has right angles at most.
double InkReach(int penWidth, PenEnds ends, const TkqFloatPoint* points = nullptr, std::size_t count = 0,
                bool closed = false) {
  // A negative pen width counts as 0. A plain pen reaches half its width beyond the points in
  // every case.
  const double half = std::max(penWidth, 0) / 2.0;
  if (!ends.Geometric()) return half;
  // A square end's corner lies half a pen along both axes, which is sqrt(2) half pens along the
  // diagonal.
  double ratio = ends.EndCap == 2 ? std::sqrt(2.0) : 1.0;
  if (!ends.Mitered()) return half * ratio;
  // A shape without corner points is treated as having right angles, where a miter reaches 1 /
  // sin(45°), which is sqrt(2) half pens.
  if (!points) return half * std::max(ratio, std::sqrt(2.0));
  // The corners in order, each point differing from the one before.
  std::vector<TkqFloatPoint> corners;
  for (std::size_t i = 0; i < count; ++i) {
    const TkqFloatPoint& p = points[i];
    // Non-finite points and repeats of the previous point are dropped, because a zero-length leg
    // has no angle.
    if (!std::isfinite(p.X) || !std::isfinite(p.Y)) continue;
    if (corners.empty() || p.X != corners.back().X || p.Y != corners.back().Y) corners.push_back(p);
  }
  const std::size_t n = corners.size();
  for (std::size_t i = 0; i < n; ++i) {
    // An open shape has no corner at its first or last point. A closed shape wraps around, so its
    // first and last points are corners too.
    if (!closed && (i == 0 || i + 1 == n)) continue;
    const TkqFloatPoint& at = corners[i];
    const TkqFloatPoint& from = corners[(i + n - 1) % n];
    const TkqFloatPoint& to = corners[(i + 1) % n];
    const double ax = from.X - at.X, ay = from.Y - at.Y, bx = to.X - at.X, by = to.Y - at.Y;
    const double lengths = std::hypot(ax, ay) * std::hypot(bx, by);
    // A leg of zero length, or a NaN product, leaves the corner out.
    if (!(lengths > 0)) continue;
    // The cosine is clamped because rounding can push it just outside -1 to 1, and sqrt would then
    // yield NaN.
    const double cosine = std::clamp((ax * bx + ay * by) / lengths, -1.0, 1.0);
    // sin(θ/2) = sqrt((1 − cos θ) / 2). At a right angle this gives 0.7071, a ratio of 1.414 and,
    // for a 4-pixel pen, a reach of 2.83. A 10° corner gives 1 / sin 5° ≈ 11.5, which is above the
    // limit of 10, so the corner is beveled and does not widen the reach. A straight run gives a
    // ratio of 1.
    const double sineOfHalf = std::sqrt((1 - cosine) / 2);
    if (sineOfHalf > 0 && 1 / sineOfHalf <= kMiterLimit) ratio = std::max(ratio, 1 / sineOfHalf);
  }
  return half * ratio;
}

// The pen of a shape as the metafile made it: a geometric pen keeps its
// dash style, which a plain pen wider than a pixel draws solid, and its end
// caps and joins, where a plain pen's round ends close the gaps between
// dashes. Nil for a plain pen (the canvas's own).
qf::HPEN GeometricPen(qf::TPen& pen, PenEnds ends) {
  // A plain pen or a clear pen returns nil, and the canvas pen is used instead. The caller owns
  // the pen it gets back and must delete it.
  if (!ends.Geometric() || pen.Style() == qf::psClear) return nullptr;
  // Style bytes index these tables; values above 3 are read as 3. A cap byte of 0 or 1 gives round
  // ends. A join byte of 0 or 3 gives round joins.
  static constexpr qf::DWORD kCaps[] = {qf::PS_ENDCAP_ROUND, qf::PS_ENDCAP_ROUND, qf::PS_ENDCAP_SQUARE,
                                        qf::PS_ENDCAP_FLAT};
  static constexpr qf::DWORD kJoins[] = {qf::PS_JOIN_ROUND, qf::PS_JOIN_BEVEL, qf::PS_JOIN_MITER, qf::PS_JOIN_ROUND};
  const qf::DWORD style = qf::PS_GEOMETRIC | static_cast<qf::DWORD>(pen.Style()) |
                          kCaps[std::min<int>(ends.EndCap, 3)] | kJoins[std::min<int>(ends.LineJoin, 3)];
  const qf::LOGBRUSH brush{qf::BS_SOLID, static_cast<qf::COLORREF>(qf::ColorToRGB(pen.Color())), 0};
  // A geometric pen is at least one pixel wide.
  return qf::ExtCreatePen(style, static_cast<qf::DWORD>(std::max(pen.Width(), 1)), brush, 0, nullptr);
}

// A transparent bitmap that holds one shape. Its box is the shape's, widened
// so that the ink beyond the points (InkReach) fits, at least one pixel each
// way, and never beyond the page (itself widened by the pen) or the image
// limits.
class ShapePicture {
 public:
  ShapePicture(const TkqFloatRect& shape, int penWidth, double reach, const TkqFloatRect& page) {
    // An inverted or NaN shape box leaves the bitmap empty, so Valid returns false.
    if (!(shape.Left <= shape.Right && shape.Top <= shape.Bottom)) return;
    const double pen = std::max(penWidth, 0);
    // The pad is the ink reach rounded up plus one pixel. Example: a plain pen of 4 reaches 2, so
    // the pad is 3 and a shape from 10 to 50 gets a box from 7 to 53.
    const double pad = std::ceil(std::max(reach, 0.0)) + 1;
    TkqFloatRect box{std::max(shape.Left - pad, page.Left - pen), std::max(shape.Top - pad, page.Top - pen),
                     std::min(shape.Right + pad, page.Right + pen), std::min(shape.Bottom + pad, page.Bottom + pen)};
    // A shape lying wholly outside the widened page gives an empty box and no picture.
    if (!(box.Left < box.Right && box.Top < box.Bottom)) return;
    left_ = std::floor(box.Left);
    top_ = std::floor(box.Top);
    // Floor and ceil make the bitmap cover the box in whole pixels. Example: edges 7.4 and 53.2
    // give left 7 and width 47.
    const double width = std::max(1.0, std::ceil(box.Right) - left_);
    const double height = std::max(1.0, std::ceil(box.Bottom) - top_);
    // A picture beyond the image limits is not created.
    if (width > kqMaxImageSide || height > kqMaxImageSide || width * height > kqMaxImagePixels) return;
    bitmap_.SetSize(static_cast<int>(width), static_cast<int>(height));
    bitmap_.SetTransparent(true);
  }

  bool Valid() const { return !bitmap_.Empty(); }
  qf::TBitmap& Bitmap() { return bitmap_; }
  double Left() const { return left_; }
  double Top() const { return top_; }
  // Page coordinates become coordinates within the bitmap, relative to its top-left corner.
  int X(double x) const { return DeviceCoordinate(x - left_); }
  int Y(double y) const { return DeviceCoordinate(y - top_); }
  qf::TPoint Point(const TkqFloatPoint& p) const { return {X(p.X), Y(p.Y)}; }
  std::vector<qf::TPoint> Points(const std::vector<TkqFloatPoint>& points) const {
    std::vector<qf::TPoint> result;
    result.reserve(points.size());
    for (const TkqFloatPoint& p : points) result.push_back(Point(p));
    return result;
  }

  // `drawing` draws on the picture's context with the shape's brush (or
  // none) and its pen as the metafile made it (GeometricPen), in the pen's
  // mode; the background is set as a canvas sets it for its brush. The context's own
  // pen and brush come back afterwards.
  template <class Drawing>
  void Draw(qf::TPen& pen, qf::TBrush* brush, PenEnds ends, Drawing drawing) {
    qf::TCanvas& canvas = bitmap_.Canvas();
    canvas.Pen().Assign(&pen);
    if (brush) {
      canvas.Brush().Assign(brush);
    } else {
      canvas.Brush().SetStyle(qf::bsClear);
    }
    const qf::HPEN geometric = GeometricPen(pen, ends);
    const qf::HDC dc = canvas.Handle();
    // The geometric pen, when there is one, replaces the canvas pen only for this drawing.
    const qf::HGDIOBJ oldPen = qf::SelectObject(dc, geometric ? geometric : canvas.Pen().Handle());
    const qf::HGDIOBJ oldBrush = qf::SelectObject(dc, canvas.Brush().Handle());
    // The raster operation follows the pen's mode.
    qf::SetROP2(dc, qf::Rop2Of(pen.Mode()));
    qf::SetBkColor(dc, static_cast<qf::COLORREF>(qf::ColorToRGB(canvas.Brush().Color())));
    qf::SetBkMode(dc, canvas.Brush().Style() == qf::bsSolid ? qf::OPAQUE : qf::TRANSPARENT);
    drawing(dc);
    // The old objects are selected back before the geometric pen is deleted, so it is no longer
    // selected in the context when it goes.
    qf::SelectObject(dc, oldBrush);
    qf::SelectObject(dc, oldPen);
    if (geometric) qf::DeleteObject(geometric);
  }

 private:
  qf::TBitmap bitmap_;
  double left_ = 0;
  double top_ = 0;
};

}  // namespace

// --- Dispatch

void TkqCustomDocumentEngine::RenderItems(TkqItemList& List) {
  // The type checks run in this order and the first match wins, so an item that fits several types
  // is rendered by the earliest branch.
  for (int i = 0; i < List.Count(); ++i) {
    TkqDocumentItem* item = List[i];
    if (auto* box = dynamic_cast<TkqTextBoxItem*>(item)) {
      RenderTextBoxItem(*box);
    } else if (auto* text = dynamic_cast<TkqTextItem*>(item)) {
      RenderTextItem(*text);
    } else if (auto* stream = dynamic_cast<TkqImageStream*>(item)) {
      RenderImageStreamItem(*stream);
    } else if (auto* image = dynamic_cast<TkqImageItem*>(item)) {
      RenderImageItem(*image);
    } else if (auto* shape = dynamic_cast<TkqShapeItem*>(item)) {
      // The primitives below read the end cap and join from these engine fields, so they are set
      // only for the shape item's own drawing.
      ShapeLineJoin = shape->LineJoin;
      ShapeEndCap = shape->EndCap;
      // Shapes drawn later through the hooks (a page border, a table's
      // lines) have plain pens of their own.
      qf::ScopeExit plainEnds([this] { ShapeLineJoin = ShapeEndCap = 0; });
      RenderShapeItem(*shape);
    } else if (auto* poly = dynamic_cast<TkqPolyShapeItem*>(item)) {
      // The whole group is drawn closed when its first shape is a polygon.
      RenderPolyShapeItem(*poly, !poly->Shapes.empty() && poly->Shapes.front()->Kind == kqShapePolygon);
    } else if (auto* table = dynamic_cast<TkqTableItem*>(item)) {
      RenderTableItem(*table);
    } else if (auto* paragraph = dynamic_cast<TkqParagraphItem*>(item)) {
      RenderParagraphItem(*paragraph);
    } else if (auto* clip = dynamic_cast<TkqClipItem*>(item)) {
      RenderClipItem(*clip);
    } else if (auto* path = dynamic_cast<TkqPathItem*>(item)) {
      RenderPathItem(*path);
    } else if (auto* polygons = dynamic_cast<TkqPolyPolygonItem*>(item)) {
      RenderPolyPolygonItem(*polygons);
    } else if (auto* eof = dynamic_cast<TkqEOFItem*>(item)) {
      RenderEOFItem(*eof);
    } else if (auto* draw = dynamic_cast<TkqPolyDrawItem*>(item)) {
      RenderPolyDrawItem(*draw);
    } else if (item) {
      RenderCustomItem(*item);
    }
  }
}

void TkqCustomDocumentEngine::RenderTextItems(TkqItemList& List) {
  for (int i = 0; i < List.Count(); ++i) {
    // Items that are not text are skipped here.
    if (auto* text = dynamic_cast<TkqTextItem*>(List[i])) RenderTextItem(*text);
  }
}

void TkqCustomDocumentEngine::SortTextItems(TkqItemList& List) {
  // Non-text items sort first, with a key of minus infinity. NaN counts as 0, so the comparison
  // stays consistent.
  auto key = [](const TkqDocumentItem* item, bool y) {
    auto* text = dynamic_cast<const TkqTextItem*>(item);
    if (!text) return -std::numeric_limits<double>::infinity();
    double v = y ? text->Y : text->X;
    return std::isnan(v) ? 0.0 : v;
  };
  // X breaks ties in Y only when LineHeight is positive. Example: items at (50, 100) and (20, 100)
  // then sort with X 20 first. Otherwise the stable sort keeps equal-Y items in their order.
  const bool byX = LineHeight > 0;
  List.StableSort([&](const TkqDocumentItem* a, const TkqDocumentItem* b) {
    double ya = key(a, true), yb = key(b, true);
    if (ya != yb) return ya < yb;
    return byX && key(a, false) < key(b, false);
  });
}

void TkqCustomDocumentEngine::RenderShapeItem(TkqShapeItem& Item) {
  // Points each kind needs: two corners; the rounded rectangle's corner size;
  // an arc's bounding corners with its start and end points.
  static constexpr int kNeeded[] = {2, 2, 3, 2, 1, 1, 4, 4, 4, 1};
  // Kinds above PolyBezier and items with fewer points than their kind needs are skipped; an arc,
  // for example, needs 4.
  if (Item.Kind > kqShapePolyBezier || Item.PointCount() < kNeeded[Item.Kind]) return;
  const std::vector<TkqFloatPoint>& p = Item.Points;
  qf::TBrush* brush = Item.Brush.get();
  switch (Item.Kind) {
    case kqShapeLine: RenderLine(Item.Pen, p[0].X, p[0].Y, p[1].X, p[1].Y); break;
    case kqShapeRectangle: RenderRectangle(Item.Pen, brush, p[0].X, p[0].Y, p[1].X, p[1].Y); break;
    case kqShapeRoundRect: RenderRoundRect(Item.Pen, brush, p[0].X, p[0].Y, p[1].X, p[1].Y, p[2].X, p[2].Y); break;
    case kqShapeEllipse: RenderEllipse(Item.Pen, brush, p[0].X, p[0].Y, p[1].X, p[1].Y); break;
    case kqShapePolygon: RenderPolygon(p, brush, Item.Pen, true); break;
    case kqShapePolyline: RenderPolygon(p, brush, Item.Pen, false); break;
    case kqShapeArc: RenderArc(Item.Pen, p[0].X, p[0].Y, p[1].X, p[1].Y, p[2].X, p[2].Y, p[3].X, p[3].Y); break;
    case kqShapeChord:
      RenderChord(Item.Pen, brush, p[0].X, p[0].Y, p[1].X, p[1].Y, p[2].X, p[2].Y, p[3].X, p[3].Y);
      break;
    case kqShapePie: RenderPie(Item.Pen, brush, p[0].X, p[0].Y, p[1].X, p[1].Y, p[2].X, p[2].Y, p[3].X, p[3].Y); break;
    case kqShapePolyBezier: RenderPolyBezier(p, Item.Pen); break;
  }
}

// --- Shapes as pictures

TkqFloatRect TkqCustomDocumentEngine::PageRect() const {
  using Length = TkqPageSettings::Length;
  // The page rectangle starts at 0,0 and has the page's size in pixels.
  return {0, 0, PagePixels(Length::Width), PagePixels(Length::Height)};
}

void TkqCustomDocumentEngine::RenderLine(qf::TPen& Pen, double X1, double Y1, double X2, double Y2) {
  // The end cap and join are those RenderItems set for the current shape item.
  const PenEnds ends{ShapeEndCap, ShapeLineJoin};
  ShapePicture picture(BoundsOf(X1, Y1, X2, Y2), Pen.Width(), InkReach(Pen.Width(), ends), PageRect());
  if (!picture.Valid()) return;
  picture.Draw(Pen, nullptr, ends, [&](qf::HDC dc) {
    qf::MoveToEx(dc, picture.X(X1), picture.Y(Y1), nullptr);
    qf::LineTo(dc, picture.X(X2), picture.Y(Y2));
  });
  // The bitmap is placed on the page at its own top-left corner.
  RenderGraphic(picture.Bitmap(), picture.Left(), picture.Top());
}

void TkqCustomDocumentEngine::RenderRectangle(qf::TPen& Pen, qf::TBrush* Brush, double X1, double Y1, double X2,
                                              double Y2) {
  const PenEnds ends{ShapeEndCap, ShapeLineJoin};
  // No points are passed, so the reach assumes right-angled corners.
  ShapePicture picture(BoundsOf(X1, Y1, X2, Y2), Pen.Width(), InkReach(Pen.Width(), ends), PageRect());
  if (!picture.Valid()) return;
  picture.Draw(Pen, Brush, ends,
               [&](qf::HDC dc) { qf::Rectangle(dc, picture.X(X1), picture.Y(Y1), picture.X(X2), picture.Y(Y2)); });
  RenderGraphic(picture.Bitmap(), picture.Left(), picture.Top());
}

void TkqCustomDocumentEngine::RenderRoundRect(qf::TPen& Pen, qf::TBrush* Brush, double X1, double Y1, double X2,
                                              double Y2, double CornerWidth, double CornerHeight) {
  const PenEnds ends{ShapeEndCap, ShapeLineJoin};
  // The box comes from the two corners only; the corner size does not widen it.
  ShapePicture picture(BoundsOf(X1, Y1, X2, Y2), Pen.Width(), InkReach(Pen.Width(), ends), PageRect());
  if (!picture.Valid()) return;
  picture.Draw(Pen, Brush, ends, [&](qf::HDC dc) {
    qf::RoundRect(dc, picture.X(X1), picture.Y(Y1), picture.X(X2), picture.Y(Y2), DeviceCoordinate(CornerWidth),
                  DeviceCoordinate(CornerHeight));
  });
  RenderGraphic(picture.Bitmap(), picture.Left(), picture.Top());
}

void TkqCustomDocumentEngine::RenderEllipse(qf::TPen& Pen, qf::TBrush* Brush, double X1, double Y1, double X2,
                                            double Y2) {
  const PenEnds ends{ShapeEndCap, ShapeLineJoin};
  ShapePicture picture(BoundsOf(X1, Y1, X2, Y2), Pen.Width(), InkReach(Pen.Width(), ends), PageRect());
  if (!picture.Valid()) return;
  picture.Draw(Pen, Brush, ends,
               [&](qf::HDC dc) { qf::Ellipse(dc, picture.X(X1), picture.Y(Y1), picture.X(X2), picture.Y(Y2)); });
  RenderGraphic(picture.Bitmap(), picture.Left(), picture.Top());
}

void TkqCustomDocumentEngine::RenderPolygon(const std::vector<TkqFloatPoint>& Points, qf::TBrush* Brush, qf::TPen& Pen,
                                            bool Closed) {
  if (Points.empty()) return;
  const PenEnds ends{ShapeEndCap, ShapeLineJoin};
  ShapePicture picture(BoundsOf(Points.data(), Points.size()), Pen.Width(),
                       InkReach(Pen.Width(), ends, Points.data(), Points.size(), Closed), PageRect());
  if (!picture.Valid()) return;
  const std::vector<qf::TPoint> points = picture.Points(Points);
  // An open polyline is never filled.
  picture.Draw(Pen, Closed ? Brush : nullptr, ends, [&](qf::HDC dc) {
    if (Closed) {
      qf::Polygon(dc, points.data(), static_cast<int>(points.size()));
    } else {
      qf::Polyline(dc, points.data(), static_cast<int>(points.size()));
    }
  });
  RenderGraphic(picture.Bitmap(), picture.Left(), picture.Top());
}

void TkqCustomDocumentEngine::RenderPolyShapeItem(TkqPolyShapeItem& Item, bool Closed) {
  // All shapes share one picture: its box covers every shape's points and it uses the widest pen
  // and the largest reach.
  std::vector<TkqFloatPoint> all;
  int penWidth = 0;
  double reach = 0;
  for (const std::unique_ptr<TkqShapeItem>& shape : Item.Shapes) {
    all.insert(all.end(), shape->Points.begin(), shape->Points.end());
    penWidth = std::max(penWidth, shape->Pen.Width());
    reach = std::max(reach, InkReach(shape->Pen.Width(), {shape->EndCap, shape->LineJoin}, shape->Points.data(),
                                     shape->Points.size(), Closed));
  }
  if (all.empty()) return;
  ShapePicture picture(BoundsOf(all.data(), all.size()), penWidth, reach, PageRect());
  if (!picture.Valid()) return;
  for (const std::unique_ptr<TkqShapeItem>& shape : Item.Shapes) {
    // Shapes are drawn in order, so later ones cover earlier ones. A shape with no points is
    // skipped.
    if (shape->Points.empty()) continue;
    const std::vector<qf::TPoint> points = picture.Points(shape->Points);
    picture.Draw(shape->Pen, Closed ? shape->Brush.get() : nullptr, {shape->EndCap, shape->LineJoin}, [&](qf::HDC dc) {
      if (Closed) {
        qf::Polygon(dc, points.data(), static_cast<int>(points.size()));
      } else {
        qf::Polyline(dc, points.data(), static_cast<int>(points.size()));
      }
    });
  }
  RenderGraphic(picture.Bitmap(), picture.Left(), picture.Top());
}

void TkqCustomDocumentEngine::RenderPolyPolygonItem(TkqPolyPolygonItem& Item) {
  // The counts must describe exactly the points there are.
  if (Item.Counts.size() != static_cast<std::size_t>(Item.PolygonCount) + 1 || Item.PolygonCount < 1) return;
  std::int64_t sum = 0;
  for (int i = 1; i <= Item.PolygonCount; ++i) {
    if (Item.Counts[static_cast<std::size_t>(i)] < 0) return;
    sum += Item.Counts[static_cast<std::size_t>(i)];
  }
  if (Item.Counts[0] != sum || sum != static_cast<std::int64_t>(Item.Points.size()) || sum == 0) return;

  const PenEnds ends{Item.EndCap, Item.LineJoin};
  double reach = 0;
  // The reach is the largest over the polygons, each taken as closed and starting at its own
  // offset in the point list.
  for (std::size_t i = 1, at = 0; i < Item.Counts.size(); at += static_cast<std::size_t>(Item.Counts[i]), ++i) {
    reach = std::max(reach, InkReach(Item.Pen.Width(), ends, Item.Points.data() + at,
                                     static_cast<std::size_t>(Item.Counts[i]), true));
  }
  ShapePicture picture(BoundsOf(Item.Points.data(), Item.Points.size()), Item.Pen.Width(), reach, PageRect());
  if (!picture.Valid()) return;
  const std::vector<qf::TPoint> points = picture.Points(Item.Points);
  // The total is left out; only the per-polygon sizes are passed.
  const std::vector<qf::INT> counts(Item.Counts.begin() + 1, Item.Counts.end());
  picture.Draw(Item.Pen, &Item.Brush, ends, [&](qf::HDC dc) {
    // A fill mode of 2 selects winding; any other value selects alternate.
    qf::SetPolyFillMode(dc, Item.FillMode == 2 ? qf::WINDING : qf::ALTERNATE);
    qf::PolyPolygon(dc, points.data(), counts.data(), Item.PolygonCount);
  });
  RenderGraphic(picture.Bitmap(), picture.Left(), picture.Top());
}

void TkqCustomDocumentEngine::RenderArc(qf::TPen& Pen, double X1, double Y1, double X2, double Y2, double X3, double Y3,
                                        double X4, double Y4) {
  const PenEnds ends{ShapeEndCap, ShapeLineJoin};
  // The box comes from the bounding corners alone; the start and end points only direct where the
  // arc runs.
  ShapePicture picture(BoundsOf(X1, Y1, X2, Y2), Pen.Width(), InkReach(Pen.Width(), ends), PageRect());
  if (!picture.Valid()) return;
  picture.Draw(Pen, nullptr, ends, [&](qf::HDC dc) {
    qf::Arc(dc, picture.X(X1), picture.Y(Y1), picture.X(X2), picture.Y(Y2), picture.X(X3), picture.Y(Y3), picture.X(X4),
            picture.Y(Y4));
  });
  RenderGraphic(picture.Bitmap(), picture.Left(), picture.Top());
}

void TkqCustomDocumentEngine::RenderChord(qf::TPen& Pen, qf::TBrush* Brush, double X1, double Y1, double X2, double Y2,
                                          double X3, double Y3, double X4, double Y4) {
  const PenEnds ends{ShapeEndCap, ShapeLineJoin};
  ShapePicture picture(BoundsOf(X1, Y1, X2, Y2), Pen.Width(), InkReach(Pen.Width(), ends), PageRect());
  if (!picture.Valid()) return;
  picture.Draw(Pen, Brush, ends, [&](qf::HDC dc) {
    qf::Chord(dc, picture.X(X1), picture.Y(Y1), picture.X(X2), picture.Y(Y2), picture.X(X3), picture.Y(Y3),
              picture.X(X4), picture.Y(Y4));
  });
  RenderGraphic(picture.Bitmap(), picture.Left(), picture.Top());
}

void TkqCustomDocumentEngine::RenderPie(qf::TPen& Pen, qf::TBrush* Brush, double X1, double Y1, double X2, double Y2,
                                        double X3, double Y3, double X4, double Y4) {
  const PenEnds ends{ShapeEndCap, ShapeLineJoin};
  ShapePicture picture(BoundsOf(X1, Y1, X2, Y2), Pen.Width(), InkReach(Pen.Width(), ends), PageRect());
  if (!picture.Valid()) return;
  picture.Draw(Pen, Brush, ends, [&](qf::HDC dc) {
    qf::Pie(dc, picture.X(X1), picture.Y(Y1), picture.X(X2), picture.Y(Y2), picture.X(X3), picture.Y(Y3), picture.X(X4),
            picture.Y(Y4));
  });
  RenderGraphic(picture.Bitmap(), picture.Left(), picture.Top());
}

void TkqCustomDocumentEngine::RenderPolyBezier(const std::vector<TkqFloatPoint>& Points, qf::TPen& Pen) {
  if (Points.empty()) return;
  const PenEnds ends{ShapeEndCap, ShapeLineJoin};
  ShapePicture picture(BoundsOf(Points.data(), Points.size()), Pen.Width(),
                       InkReach(Pen.Width(), ends, Points.data(), Points.size(), false), PageRect());
  if (!picture.Valid()) return;
  const std::vector<qf::TPoint> points = picture.Points(Points);
  picture.Draw(Pen, nullptr, ends,
               [&](qf::HDC dc) { qf::PolyBezier(dc, points.data(), static_cast<qf::DWORD>(points.size())); });
  RenderGraphic(picture.Bitmap(), picture.Left(), picture.Top());
}

void TkqCustomDocumentEngine::RenderPageBorder() {
  const TkqBorder& border = pageBorder_;
  // When no side is to be drawn, nothing is drawn.
  if (!border.DrawLeft && !border.DrawTop && !border.DrawRight && !border.DrawBottom) return;
  using Length = TkqPageSettings::Length;
  // The border runs along the margins. Example: a width of 794 with a right margin of 76 puts the
  // right edge at 718.
  const double left = PagePixels(Length::LeftMargin), top = PagePixels(Length::TopMargin);
  const double right = PagePixels(Length::Width) - PagePixels(Length::RightMargin);
  const double bottom = PagePixels(Length::Height) - PagePixels(Length::BottomMargin);
  qf::TPen pen;
  pen.SetColor(border.Color);
  pen.SetStyle(border.Style);
  pen.SetWidth(border.Width);
  if (border.DrawLeft) RenderLine(pen, left, top, left, bottom);
  if (border.DrawTop) RenderLine(pen, left, top, right, top);
  if (border.DrawRight) RenderLine(pen, right, top, right, bottom);
  if (border.DrawBottom) RenderLine(pen, left, bottom, right, bottom);
}

// --- Text

namespace {

// The part of `line` (drawn from x) that lies between the clip's left and
// right edges; x moves to the left edge when characters are dropped there.
std::u16string CutTextToWidth(const std::u16string& line, qf::TFont& font, double& x, const TkqFloatRect& clip) {
  // Each character's width is measured.
  std::vector<int> widths = kqMeasureCharWidths(font, line);
  std::size_t first = 0;
  if (x < clip.Left) {
    double dropped = 0;
    while (first < line.size() && x + dropped + widths[first] <= clip.Left) dropped += widths[first++];
    x = clip.Left;
  }
  std::size_t last = first;
  double kept = 0;
  while (last < line.size() && x + kept + widths[last] <= clip.Right) kept += widths[last++];
  return line.substr(first, last - first);
}

// A text item that carries one line of a paragraph, text box or cell.
std::unique_ptr<TkqTextItem> LineItem(const qf::TFont& font, const qf::TBrush& brush, const TkqTextEffects& effects) {
  // The line item takes the caller's font, brush and text effects.
  auto item = std::make_unique<TkqTextItem>();
  item->SetFont(font);
  item->SetBrush(brush);
  item->SetTextEffects(effects);
  return item;
}

}  // namespace

void TkqCustomDocumentEngine::RenderTextItem(TkqTextItem& Item) {
  if (Item.Lines.Count() == 0) return;
  // Only the first line is used, with variables replaced.
  std::u16string line = ReplaceVariables(Item.Lines.Get(0), true);
  if (Item.Clipped) {
    const TkqFloatRect& clip = Item.ClipRect;
    const double height = GetTextSize(line, Item.Font).cy;
    // The line survives only if its Y lies between the clip's top and its bottom less half the
    // text height, and it starts left of the right edge. Otherwise it becomes empty.
    if (clip.Top <= Item.Y && Item.Y <= clip.Bottom - height / 2 && Item.X < clip.Right) {
      line = CutTextToWidth(line, Item.Font, Item.X, clip);
    } else {
      line.clear();
    }
  }
  // Rendering rewrites the item's first line, and cutting can move its X too.
  Item.Lines.Put(0, line);
}

void TkqCustomDocumentEngine::RenderParagraphItem(TkqParagraphItem& Item) {
  // One text item is reused for every line of the paragraph.
  std::unique_ptr<TkqTextItem> text = LineItem(Item.Font, Item.Brush, Item.TextEffects);
  const TkqTextFormatting& format = Item.TextFormatting;
  // The line height is the height of "W" multiplied by the line spacing.
  const double lineHeight = GetTextSize(u"W", Item.Font).cy * format.LineSpacing;
  const double available = Item.Width;
  for (int i = 0; i < Item.Lines.Count(); ++i) {
    std::u16string line = Item.Lines.Get(i);
    double x = Item.X + format.LeftIndent();
    const double slack = available - GetTextSize(line, Item.Font).cx;
    // Alignment 1 is right, 2 is centre, and 3 justifies every line but the last; anything else is
    // left. Example: a width of 400 and a line of 300 shift the line by 100 when right-aligned and
    // 50 when centred.
    switch (format.Alignment) {
      case 1: x += slack; break;
      case 2: x += slack / 2; break;
      case 3:
        if (i + 1 < Item.Lines.Count()) line = JustifyLine(line, Item.Font, available);
        break;
      default: break;
    }
    text->X = x;
    text->Y = Item.Y + i * lineHeight;
    text->Lines.Clear();
    text->Lines.Add(line);
    RenderTextItem(*text);
  }
}

void TkqCustomDocumentEngine::RenderTextBoxItem(TkqTextBoxItem& Item) {
  const double left = Item.X, top = Item.Y, right = Item.X + Item.BoxWidth, bottom = Item.Y + Item.BoxHeight;
  if (Item.Frame.DrawLeft) RenderLine(Item.Pen, left, top, left, bottom);
  if (Item.Frame.DrawRight) RenderLine(Item.Pen, right, top, right, bottom);
  if (Item.Frame.DrawTop) RenderLine(Item.Pen, left, top, right, top);
  if (Item.Frame.DrawBottom) RenderLine(Item.Pen, left, bottom, right, bottom);
  qf::TPen noPen;
  noPen.Assign(&Item.Pen);
  noPen.SetStyle(qf::psClear);
  // The fill is drawn as a rectangle with a clear pen, so only the brush shows.
  RenderRectangle(noPen, &Item.Brush, left, top, right, bottom);

  std::unique_ptr<TkqTextItem> text = LineItem(Item.Font, Item.Brush, Item.TextEffects);
  // The lines draw no background of their own over the box fill.
  text->Brush.SetStyle(qf::bsClear);
  const TkqFloatRect& insets = Item.Frame.PixelInsets();
  const double innerLeft = left + insets.Left, innerTop = top + insets.Top;
  const double innerWidth = Item.BoxWidth - insets.Left - insets.Right;
  const double innerHeight = Item.BoxHeight - insets.Top - insets.Bottom;
  const double lineHeight = GetTextSize(u"W", Item.Font).cy;
  int lines = Item.Lines.Count();
  if (lineHeight > 0) lines = std::clamp(static_cast<int>(std::floor(innerHeight / lineHeight)), 0, lines);
  const double block = lines * lineHeight;
  double y = innerTop;
  if (Item.VAlignment == vaCenter) y += (innerHeight - block) / 2;
  if (Item.VAlignment == vaBottom) y += innerHeight - block;
  for (int i = 0; i < lines; ++i) {
    std::u16string line = Item.Lines.Get(i);
    double x = innerLeft;
    const double slack = innerWidth - GetTextSize(line, Item.Font).cx;
    if (Item.HAlignment == haRight) x += slack;
    if (Item.HAlignment == haCenter) x += slack / 2;
    // The last line of the whole text is never justified, even when lines that did not fit were
    // dropped.
    if (Item.HAlignment == haJustify && i + 1 < Item.Lines.Count()) line = JustifyLine(line, Item.Font, innerWidth);
    text->X = x;
    text->Y = y + i * lineHeight;
    text->Lines.Clear();
    text->Lines.Add(line);
    RenderTextItem(*text);
  }
}

// --- Tables

void TkqCustomDocumentEngine::RenderTableItem(TkqTableItem& Item) {
  const int rowCount = static_cast<int>(Item.Rows.size());
  int first = 0, count = rowCount;
  // Without part counts the whole table is drawn in one pass. Otherwise each call draws the next
  // part. Example: counts {10, 8} with one part already drawn give rows 10 to 17.
  if (!Item.PartRowCounts.empty()) {
    // Once every part has been drawn, further calls draw nothing.
    if (Item.PartsRendered >= static_cast<int>(Item.PartRowCounts.size())) return;
    first = 0;
    for (int part = 0; part < Item.PartsRendered; ++part) first += Item.PartRowCounts[static_cast<std::size_t>(part)];
    count = Item.PartRowCounts[static_cast<std::size_t>(Item.PartsRendered)];
  }
  // The range is clamped to the rows that exist.
  first = std::clamp(first, 0, rowCount);
  count = std::clamp(count, 0, rowCount - first);

  // Later parts start at the top of their page's body.
  using Length = TkqPageSettings::Length;
  double y = Item.PartsRendered == 0 ? Item.Y : PagePixels(Length::TopMargin) + PagePixels(Length::HeaderHeight);
  const TkqFloatRect padding = Item.TableSettings.CellPadding();
  for (int row = first; row < first + count; ++row) {
    // A row without a stored height is 0 high.
    const double height =
        row < static_cast<int>(Item.RowHeights.size()) ? Item.RowHeights[static_cast<std::size_t>(row)] : 0;
    for (int column = 0; column < Item.ColumnCount(); ++column) {
      const TkqColumn& col = *Item.Columns[static_cast<std::size_t>(column)];
      const double left = Item.X + col.Position(), right = left + col.Width(), bottom = y + height;
      // Each cell starts from fresh copies of the table's pen, brush and font, with no frame and
      // left alignment. The handler's changes apply to that cell only.
      qf::TPen pen;
      pen.Assign(&Item.Pen);
      qf::TBrush brush;
      brush.Assign(&Item.Brush);
      qf::TFont font;
      font.Assign(&Item.Font);
      TkqFrame frame;
      TkqHAlignment align = haLeft;
      if (OnCellDraw) {
        HandlerScope handler(*this);
        OnCellDraw(this, row, column, pen, brush, font, frame, align);
      }
      qf::TPen noPen;
      noPen.Assign(&pen);
      noPen.SetStyle(qf::psClear);
      RenderRectangle(noPen, &brush, left, y, right, bottom);
      if (frame.DrawLeft) RenderLine(pen, left, y, left, bottom);
      if (frame.DrawRight) RenderLine(pen, right, y, right, bottom);
      if (frame.DrawTop) RenderLine(pen, left, y, right, y);
      if (frame.DrawBottom) RenderLine(pen, left, bottom, right, bottom);

      const double innerLeft = left + padding.Left, innerWidth = col.Width() - padding.Left - padding.Right;
      // A width is placed within the padded cell according to the cell's alignment.
      auto placeX = [&](double width) {
        const double slack = innerWidth - width;
        return innerLeft + (align == haRight ? slack : align == haCenter ? slack / 2 : 0);
      };
      for (TkqDocumentItem* cellItem : *Item.Rows[static_cast<std::size_t>(row)]) {
        if (auto* text = dynamic_cast<TkqTextItem*>(cellItem)) {
          // A cell item's X holds its column index, truncated to an integer. Items for other
          // columns are skipped.
          if (static_cast<int>(text->X) != column) continue;
          std::unique_ptr<TkqTextItem> line = LineItem(font, brush, Item.TextEffects);
          line->Brush.SetStyle(qf::bsClear);
          // Cell lines are spaced by the height of "W" in the cell's font.
          const double lineHeight = GetTextSize(u"W", font).cy;
          for (int i = 0; i < text->Lines.Count(); ++i) {
            std::u16string s = text->Lines.Get(i);
            line->X = placeX(GetTextSize(s, font).cx);
            line->Y = y + padding.Top + i * lineHeight;
            line->Lines.Clear();
            line->Lines.Add(s);
            RenderTextItem(*line);
          }
        } else if (auto* image = dynamic_cast<TkqImageItem*>(cellItem)) {
          if (static_cast<int>(image->X) != column) continue;
          // A cell's rows are rendered once, so the image keeps its place.
          image->X = placeX(image->Width);
          image->Y = y + padding.Top;
          image->DisplayRect = {image->X, image->Y, image->X + image->Width, image->Y + image->Height};
          RenderImageItem(*image);
        }
      }
    }
    y += height;
  }
  // The table is finished after its last part, or after its single pass when it has no parts.
  // Example: two part counts finish it on the second call.
  ++Item.PartsRendered;
  if (Item.PartsRendered >= static_cast<int>(std::max<std::size_t>(Item.PartRowCounts.size(), 1))) Item.Finished = true;
}
