// The picture and shape drawing calls, and the image list they fill.
#include <algorithm>
#include <cmath>

#include "export/kqCstDocEng.h"
#include "export/kqDocResStrs.h"
#include "pdf/kqConsts.h"
#include "platform/vcl/Jpeg.h"

namespace {

// Pictures are drawn at the screen's resolution; their pixels are 1/96 inch.
double NaturalSize(int pixels) { return pixels * static_cast<double>(kqScreenResolution) / 96.0; }

// Only bitmaps, metafiles and JPEG images pass. Any other kind of graphic makes RegisterImage
// report an error and return -1.
bool IsKnownGraphic(const qf::TGraphic& Graphic) {
  return dynamic_cast<const qf::TBitmap*>(&Graphic) || dynamic_cast<const qf::TMetafile*>(&Graphic) ||
         dynamic_cast<const qf::TJPEGImage*>(&Graphic);
}

// The top-left corner of a rectangle given by any two corners.
TkqFloatPoint TopLeft(const TkqFloatRect& R) { return {std::min(R.Left, R.Right), std::min(R.Top, R.Bottom)}; }

}  // namespace

// --- Images

int TkqCustomDocumentEngine::RegisterImage(qf::TGraphic& Graphic, bool AsResource) {
  // Any refusal returns -1: no open document, no image list, or an engine without image items.
  // Draw and StretchDraw take any negative index as "draw nothing".
  if (!documentOpen_ || !imageList_ || !(capabilities_ & kqCapImageItems)) return -1;
  if (!IsKnownGraphic(Graphic)) {
    ReportError<EUnsupportedGraphics>(SkqUnsupportedGraphics);
    return -1;
  }
  // The flag belongs to the entry: the preference stays as it is, so
  // earlier pictures keep their own lifetime.
  return imageList_->Add(qf::CloneGraphic(Graphic), AsResource);
}

// AddImage always registers the picture as a resource, whatever the preference says. It returns
// the index to pass to DrawImageIndex, or -1 when RegisterImage refused the picture.
int TkqCustomDocumentEngine::AddImage(qf::TGraphic& Graphic) { return RegisterImage(Graphic, true); }

TkqImageItem* TkqCustomDocumentEngine::AddImageItem(std::unique_ptr<TkqImageItem> Item) {
  Item->SetFrame(*frame_);
  // AddImageItem gives the item the engine's current frame, pen, brush and image settings, then
  // hands it to AddItem and casts the result back; the stream drawers check that result for null
  // before they use it.
  Item->SetPen(pen_);
  Item->SetBrush(brush_);
  Item->SetImageSettings(*imageSettings_);
  return static_cast<TkqImageItem*>(AddItem(std::move(Item)));
}

void TkqCustomDocumentEngine::Draw(double X, double Y, qf::TGraphic& Graphic) {
  // The area check comes before registering, so a picture placed outside the area never adds an
  // entry to the image list.
  if (!MayMake(irImage)) return;
  const TkqFloatPoint at = ToDrawArea(X, Y);
  if (!IsInDrawArea(at.X, at.Y)) return;
  // No item refers to a picture that could not be registered.
  const int index = RegisterImage(Graphic, Preferences().UseImagesAsResources());
  if (index < 0) return;
  auto item = std::make_unique<TkqImageItem>(
      TkqFloatRect{at.X, at.Y, at.X + NaturalSize(Graphic.Width()), at.Y + NaturalSize(Graphic.Height())});
  item->ImageIndex = index;
  AddImageItem(std::move(item));
}

void TkqCustomDocumentEngine::StretchDraw(const TkqFloatRect& Rect, qf::TGraphic& Graphic) {
  if (!MayMake(irImage)) return;
  const TkqFloatRect r = ToDrawArea(Rect);
  const TkqFloatPoint at = TopLeft(r);
  // Only the top-left corner is tested, so a rectangle that starts inside the area and reaches
  // past it is kept whole.
  if (!IsInDrawArea(at.X, at.Y)) return;
  const int index = RegisterImage(Graphic, Preferences().UseImagesAsResources());
  if (index < 0) return;
  auto item = std::make_unique<TkqImageItem>(r);
  item->ImageIndex = index;
  AddImageItem(std::move(item));
}

// Draws a picture already in the list, such as one returned by AddImage, without registering it
// again. Nothing is drawn when the index has no graphic.
void TkqCustomDocumentEngine::DrawImageIndex(const TkqFloatRect& Rect, int ImageIndex) {
  if (!MayMake(irImage) || !imageList_->Graphic(ImageIndex)) return;
  const TkqFloatRect r = ToDrawArea(Rect);
  const TkqFloatPoint at = TopLeft(r);
  if (!IsInDrawArea(at.X, at.Y)) return;
  auto item = std::make_unique<TkqImageItem>(r);
  item->ImageIndex = ImageIndex;
  AddImageItem(std::move(item));
}

void TkqCustomDocumentEngine::DrawImageStream(const TkqFloatRect& Rect, int ImageWidth, int ImageHeight,
                                              qf::TStream& Stream) {
  // The stream's bytes are copied into the item. Width and height are taken from the caller and
  // are not read from the data.
  if (!MayMake(irImage)) return;
  const TkqFloatRect r = ToDrawArea(Rect);
  const TkqFloatPoint at = TopLeft(r);
  if (!IsInDrawArea(at.X, at.Y)) return;
  auto item = std::make_unique<TkqImageStream>(r);
  item->Stream.LoadFromStream(Stream);
  item->ImageWidth = ImageWidth;
  item->ImageHeight = ImageHeight;
  auto* added = static_cast<TkqImageStream*>(AddImageItem(std::move(item)));
  // The entry points at the item's own stream, which the item keeps owning.
  if (added) added->ImageIndex = imageList_->AddStream(&added->Stream);
}

void TkqCustomDocumentEngine::DrawGraphicStream(const TkqFloatRect& Rect, qf::TGraphic& Graphic) {
  if (!MayMake(irImage)) return;
  const TkqFloatRect r = ToDrawArea(Rect);
  const TkqFloatPoint at = TopLeft(r);
  if (!IsInDrawArea(at.X, at.Y)) return;
  auto item = std::make_unique<TkqImageStream>(r);
  Graphic.SaveToStream(item->Stream);
  // SaveToStream leaves the position at the end. Rewinding means later readers start at the first
  // byte.
  item->Stream.SetPosition(0);
  item->ImageWidth = Graphic.Width();
  item->ImageHeight = Graphic.Height();
  auto* added = static_cast<TkqImageStream*>(AddImageItem(std::move(item)));
  if (added) added->ImageIndex = imageList_->AddStream(&added->Stream);
}

// For each stream item whose list entry still points at that item's own stream, the entry is
// released. An index that now refers to another stream is left alone. Call this before the items
// are freed, because the entries point into them.
void TkqCustomDocumentEngine::ReleaseImageStreams(TkqItemList& List) {
  if (!imageList_) return;
  for (TkqDocumentItem* item : List) {
    auto* stream = dynamic_cast<TkqImageStream*>(item);
    if (stream && imageList_->Stream(stream->ImageIndex) == &stream->Stream)
      imageList_->ReleaseStream(stream->ImageIndex);
  }
}

// --- Shapes

TkqFloatPoint TkqCustomDocumentEngine::ToDrawAreaClamped(double X, double Y) const {
  const TkqFloatPoint p = ToDrawArea(X, Y);
  // A point that is no number at all goes to the area's top-left corner.
  auto clamp = [](double v, double low, double high) { return std::isnan(v) ? low : std::clamp(v, low, high); };
  // Each axis is clamped to the draw area, and max keeps the bounds ordered. For example, with
  // Left 10 and Right 100, x = 150 becomes 100 and a NaN becomes 10. With Right below Left, every
  // X becomes Left.
  return {clamp(p.X, drawArea_.Left, std::max(drawArea_.Left, drawArea_.Right)),
          clamp(p.Y, drawArea_.Top, std::max(drawArea_.Top, drawArea_.Bottom))};
}

TkqShapeItem* TkqCustomDocumentEngine::AddShape(std::uint8_t Kind, bool Filled, std::vector<TkqFloatPoint> Points) {
  // No points means no item and a null result. Only filled shapes take the brush.
  if (!MayMake(irShape) || Points.empty()) return nullptr;
  auto item = std::make_unique<TkqShapeItem>(Filled, Kind);
  item->SetPen(pen_);
  if (Filled) item->SetBrush(brush_);
  item->Points = std::move(Points);
  // LastShapeItem is overwritten by every shape that passes the check, with whatever AddItem
  // returns.
  LastShapeItem = static_cast<TkqShapeItem*>(AddItem(std::move(item)));
  return LastShapeItem;
}

void TkqCustomDocumentEngine::Line(double X1, double Y1, double X2, double Y2) {
  // Each end is clamped on its own, so a line that leaves the area can change direction. With an
  // area of 0..100, (50,50)-(200,100) becomes (50,50)-(100,100).
  AddShape(kqShapeLine, false, {ToDrawAreaClamped(X1, Y1), ToDrawAreaClamped(X2, Y2)});
}

void TkqCustomDocumentEngine::Rectangle(bool Filled, double X1, double Y1, double X2, double Y2) {
  AddShape(kqShapeRectangle, Filled, {ToDrawAreaClamped(X1, Y1), ToDrawAreaClamped(X2, Y2)});
}

void TkqCustomDocumentEngine::RoundRect(bool Filled, double X1, double Y1, double X2, double Y2, double CornerWidth,
                                        double CornerHeight) {
  // The corner size is a size, not a place: converted, never moved.
  AddShape(kqShapeRoundRect, Filled,
           {ToDrawAreaClamped(X1, Y1), ToDrawAreaClamped(X2, Y2), {ToPixelsX(CornerWidth), ToPixelsY(CornerHeight)}});
}

void TkqCustomDocumentEngine::Ellipse(bool Filled, double X1, double Y1, double X2, double Y2) {
  AddShape(kqShapeEllipse, Filled, {ToDrawAreaClamped(X1, Y1), ToDrawAreaClamped(X2, Y2)});
}

void TkqCustomDocumentEngine::Polygon(bool Filled, std::span<const TkqFloatPoint> Points) {
  std::vector<TkqFloatPoint> points;
  // An empty span leaves the vector empty, so AddShape adds nothing.
  for (const TkqFloatPoint& p : Points) points.push_back(ToDrawAreaClamped(p.X, p.Y));
  AddShape(kqShapePolygon, Filled, std::move(points));
}

void TkqCustomDocumentEngine::Polyline(std::span<const TkqFloatPoint> Points) {
  std::vector<TkqFloatPoint> points;
  for (const TkqFloatPoint& p : Points) points.push_back(ToDrawAreaClamped(p.X, p.Y));
  AddShape(kqShapePolyline, false, std::move(points));
}

void TkqCustomDocumentEngine::PolyBezier(std::span<const TkqFloatPoint> Points) {
  std::vector<TkqFloatPoint> points;
  for (const TkqFloatPoint& p : Points) points.push_back(ToDrawAreaClamped(p.X, p.Y));
  AddShape(kqShapePolyBezier, false, std::move(points));
}

void TkqCustomDocumentEngine::Arc(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4,
                                  double Y4) {
  // Arc is never filled, so it takes only the pen. Chord and Pie always pass Filled as true and
  // take the current brush as well.
  AddShape(
      kqShapeArc, false,
      {ToDrawAreaClamped(X1, Y1), ToDrawAreaClamped(X2, Y2), ToDrawAreaClamped(X3, Y3), ToDrawAreaClamped(X4, Y4)});
}

void TkqCustomDocumentEngine::Chord(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4,
                                    double Y4) {
  AddShape(
      kqShapeChord, true,
      {ToDrawAreaClamped(X1, Y1), ToDrawAreaClamped(X2, Y2), ToDrawAreaClamped(X3, Y3), ToDrawAreaClamped(X4, Y4)});
}

void TkqCustomDocumentEngine::Pie(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4,
                                  double Y4) {
  AddShape(
      kqShapePie, true,
      {ToDrawAreaClamped(X1, Y1), ToDrawAreaClamped(X2, Y2), ToDrawAreaClamped(X3, Y3), ToDrawAreaClamped(X4, Y4)});
}
