// The metafile processor's graphics side: shapes, poly shapes, paths,
// clipping, fills without a bitmap and images.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "export/kqMetafileProcessor.h"
#include "pdf/kqPDFConsts.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/EmfRecordKinds.h"
#include "platform/gdi/Gdi.h"
#include "platform/vcl/Jpeg.h"

using kqMetafileProcessor::RecordView;

namespace {

bool NamedRop(qf::DWORD rop) {
  switch (rop) {
    case qf::BLACKNESS:
    case qf::NOTSRCERASE:
    case qf::NOTSRCCOPY:
    case qf::SRCERASE:
    case qf::DSTINVERT:
    case qf::PATINVERT:
    case qf::SRCINVERT:
    case qf::SRCAND:
    case qf::MERGEPAINT:
    case qf::MERGECOPY:
    case qf::SRCCOPY:
    case qf::SRCPAINT:
    case qf::PATCOPY:
    case qf::PATPAINT:
    case qf::WHITENESS: return true;
    default: return false;
  }
}

bool IsEmpty(const TkqFloatRect& r) { return r.Left == 0 && r.Top == 0 && r.Right == 0 && r.Bottom == 0; }

bool Inside(const TkqFloatRect& inner, const TkqFloatRect& outer) {
  return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
         inner.Bottom <= outer.Bottom;
}

// A white 24-bit picture.
std::unique_ptr<qf::TBitmap> NewPicture(int width, int height) {
  auto picture = std::make_unique<qf::TBitmap>();
  picture->SetPixelFormat(qf::pf24bit);
  picture->SetSize(width, height);
  return picture;
}

void DrawWithRop(qf::TBitmap& target, qf::TBitmap& source, qf::DWORD rop) {
  qf::TCanvas& canvas = target.Canvas();
  canvas.CopyMode = rop;
  source.Draw(canvas, qf::Rect(0, 0, target.Width(), target.Height()));
  canvas.CopyMode = qf::SRCCOPY;
}

// Formats an image item keeps as the record gave them: 24 bits, or 1 and 8
// bits with their colour table, which the writers expand a row at a time.
bool KeptAtItsDepth(const qf::TBitmap& bitmap) {
  const qf::TPixelFormat format = bitmap.PixelFormat();
  return format == qf::pf24bit || format == qf::pf8bit || format == qf::pf1bit;
}

// The picture in 24 bits, every pixel the colour its colour table gives
// (a copy of the DIB's colours, as a word processor shows the record).
std::unique_ptr<qf::TBitmap> TrueColour(const qf::TBitmap& source) {
  const qf::Dib& pixels = source.Pixels();
  auto picture = NewPicture(pixels.Width(), pixels.Height());
  for (qf::LONG y = 0; y < pixels.Height(); ++y) {
    std::uint8_t* to = picture->ScanLine(y);
    for (qf::LONG x = 0; x < pixels.Width(); ++x, to += 3) {
      const std::uint32_t rgb = pixels.GetRgb(x, y);
      to[0] = static_cast<std::uint8_t>(rgb), to[1] = static_cast<std::uint8_t>(rgb >> 8);
      to[2] = static_cast<std::uint8_t>(rgb >> 16);
    }
  }
  return picture;
}

// The picture turned over where the drawing's extent was negative.
std::unique_ptr<qf::TBitmap> Mirrored(qf::TBitmap& source, bool acrossX, bool acrossY) {
  auto picture = TrueColour(source);
  const int width = picture->Width(), height = picture->Height();
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
  if (acrossX) {
    for (int y = 0; y < height; ++y) {
      std::uint8_t* row = picture->ScanLine(y);
      for (int x = 0; x < width / 2; ++x) std::swap_ranges(row + x * 3, row + x * 3 + 3, row + (width - 1 - x) * 3);
    }
  }
  if (acrossY) {
    for (int y = 0; y < height / 2; ++y)
      std::swap_ranges(picture->ScanLine(y), picture->ScanLine(y) + rowBytes, picture->ScanLine(height - 1 - y));
  }
  return picture;
}

// The bitmap of an image record as a BMP file read back, or nil when the
// record does not hold one the platform can read. A band of scan lines is
// read as a bitmap of its own height.
std::unique_ptr<qf::TBitmap> LoadRecordBitmap(const RecordView& record, qf::DWORD offBmi, qf::DWORD cbBmi,
                                              qf::DWORD offBits, qf::DWORD cbBits, bool band, qf::DWORD startScan,
                                              qf::DWORD scans) {
  if (!record.Holds(offBmi, cbBmi, 1) || !record.Holds(offBits, cbBits, 1)) return nullptr;
  std::vector<std::uint8_t> info(record.Data(offBmi), record.Data(offBmi) + cbBmi);
  if (band) {
    if (cbBmi < sizeof(qf::BITMAPINFOHEADER)) return nullptr;
    qf::LONG height;
    std::memcpy(&height, info.data() + 8, 4);
    const std::int64_t rows = qf::DibRows(height);
    if (scans == 0 || startScan > rows || scans > rows - startScan) return nullptr;
    const qf::LONG bandHeight = height < 0 ? -static_cast<qf::LONG>(scans) : static_cast<qf::LONG>(scans);
    std::memcpy(info.data() + 8, &bandHeight, 4);
  }
  // Exactly the record's header and colour table, then its bits, read
  // where they lie: a large picture is not copied on the way.
  const std::uint64_t fileSize = sizeof(qf::BITMAPFILEHEADER) + std::uint64_t{cbBmi} + cbBits;
  if (fileSize > UINT32_MAX || info.size() < 12) return nullptr;
  auto bitmap = std::make_unique<qf::TBitmap>();
  try {
    bitmap->LoadFromPackedDib(info.data(), info.size(), cbBits ? record.Data(offBits) : nullptr, cbBits);
  } catch (const qf::EInvalidGraphic&) {
    return nullptr;
  }
  return bitmap->Empty() ? nullptr : std::move(bitmap);
}

// The JPEG data of an image record whose DIB is BI_JPEG, kept as it is (its
// header read, nothing decoded), or nil for another record and for data
// that is not a JPEG image within the picture limits.
std::unique_ptr<qf::TJPEGImage> LoadRecordJpeg(const RecordView& record, qf::DWORD offBmi, qf::DWORD cbBmi,
                                               qf::DWORD offBits, qf::DWORD cbBits) {
  if (cbBmi < sizeof(qf::BITMAPINFOHEADER) || !cbBits || !record.Holds(offBmi, cbBmi, 1) ||
      !record.Holds(offBits, cbBits, 1))
    return nullptr;
  qf::BITMAPINFOHEADER header;
  std::memcpy(&header, record.Data(offBmi), sizeof header);
  if (header.biCompression != qf::BI_JPEG) return nullptr;
  auto jpeg = std::make_unique<qf::TJPEGImage>();
  try {
    jpeg->LoadFromData(std::vector<std::uint8_t>(record.Data(offBits), record.Data(offBits) + cbBits));
  } catch (const qf::EInvalidGraphic&) {
    return nullptr;
  }
  return jpeg;
}

constexpr const char* kJpegUndecoded = "its JPEG picture does not decode";

// The decoded picture of JPEG data, or nil when the data does not decode.
std::unique_ptr<qf::TBitmap> Decoded(qf::TJPEGImage& jpeg) {
  try {
    std::unique_ptr<qf::TBitmap> bitmap = jpeg.ReleaseBitmap();
    return bitmap && !bitmap->Empty() ? std::move(bitmap) : nullptr;
  } catch (const qf::EInvalidGraphic&) {
    return nullptr;
  }
}

}  // namespace

// --- Shapes

std::unique_ptr<TkqShapeItem> TkqMetafileProcessor::NewShape(std::uint8_t Kind) const {
  auto shape = std::make_unique<TkqShapeItem>(true, Kind);
  shape->SetPen(dc_.Pen);
  shape->SetBrush(dc_.Brush);
  shape->LineJoin = dc_.LineJoin;
  shape->EndCap = dc_.EndCap;
  return shape;
}

void TkqMetafileProcessor::AddShape(std::unique_ptr<TkqShapeItem> Shape) { PageList().Add(std::move(Shape)); }

bool TkqMetafileProcessor::ReadPoints(const RecordView& Record, std::size_t Offset, std::uint64_t Count, bool Points16,
                                      std::vector<qf::POINT>& Points) const {
  const std::size_t unit = Points16 ? 4 : 8;
  if (!Record.Holds(Offset, Count, unit)) return false;
  Points.resize(static_cast<std::size_t>(Count));
  for (std::size_t i = 0; i < Points.size(); ++i) {
    if (Points16) {
      const auto p = Record.At<qf::POINTS>(Offset + i * unit);
      Points[i] = qf::POINT{p.x, p.y};
    } else {
      Points[i] = Record.At<qf::POINT>(Offset + i * unit);
    }
  }
  return true;
}

void TkqMetafileProcessor::PolyShape(const RecordView& Record, std::uint8_t Kind, bool Points16, bool FromCurrent) {
  qf::EMRPOLY poly;
  std::vector<qf::POINT> points;
  if (!Record.Read(poly) || !ReadPoints(Record, sizeof poly, poly.cpts, Points16, points)) return;
  const qf::POINT start = dc_.CurrentPos;
  // The current position is the context's, whether or not an item is made.
  if (FromCurrent && !points.empty()) dc_.CurrentPos = points.back();
  // Curves are taken whatever the filter says.
  if (Kind != kqShapePolyBezier && !shapeAllowed_) return;
  auto shape = NewShape(Kind);
  shape->Points.reserve(points.size() + 1);
  if (FromCurrent) shape->Points.push_back(ToEngine(start.x, start.y));
  for (const qf::POINT& p : points) shape->Points.push_back(ToEngine(p.x, p.y));
  AddShape(std::move(shape));
}

void TkqMetafileProcessor::BoxShape(const RecordView& Record, std::uint8_t Kind) {
  qf::EMRRECT box;
  if (!shapeAllowed_ || !Record.Read(box)) return;
  auto shape = NewShape(Kind);
  shape->Points = {ToEngine(box.rcl.left, box.rcl.top), ToEngine(box.rcl.right, box.rcl.bottom)};
  AddShape(std::move(shape));
}

void TkqMetafileProcessor::RoundRect(const RecordView& Record) {
  qf::EMRROUNDRECT box;
  if (!shapeAllowed_ || !Record.Read(box)) return;
  auto shape = NewShape(kqShapeRoundRect);
  shape->Points = {ToEngine(box.rclBox.left, box.rclBox.top), ToEngine(box.rclBox.right, box.rclBox.bottom),
                   TkqFloatPoint{box.szlCorner.cx * scaleX_, box.szlCorner.cy * scaleY_}};
  AddShape(std::move(shape));
}

void TkqMetafileProcessor::ArcShape(const RecordView& Record, std::uint8_t Kind) {
  qf::EMRARC arc;
  if (!shapeAllowed_ || !Record.Read(arc)) return;
  auto shape = NewShape(Kind);
  shape->Points = {ToEngine(arc.rclBox.left, arc.rclBox.top), ToEngine(arc.rclBox.right, arc.rclBox.bottom),
                   ToEngine(arc.ptlStart.x, arc.ptlStart.y), ToEngine(arc.ptlEnd.x, arc.ptlEnd.y)};
  AddShape(std::move(shape));
}

void TkqMetafileProcessor::LineTo(const RecordView& Record) {
  qf::EMRPOINT to;
  if (!Record.Read(to)) return;
  const qf::POINT from = dc_.CurrentPos;
  dc_.CurrentPos = to.ptl;
  if (!shapeAllowed_) return;
  auto shape = NewShape(kqShapeLine);
  shape->Points = {ToEngine(from.x, from.y), ToEngine(to.ptl.x, to.ptl.y)};
  AddShape(std::move(shape));
}

void TkqMetafileProcessor::FillRegion(const RecordView& Record) {
  qf::EMRFILLRGN fill;
  if (!shapeAllowed_ || !Record.Read(fill) || !Record.Holds(sizeof fill, fill.cbRgnData, 1)) return;
  auto shape = NewShape(kqShapeRectangle);
  shape->Pen.SetWidth(0);
  // Only a brush of the table fills; a stock or missing one leaves the
  // current brush.
  const TkqGDIOBJ* entry = (fill.ihBrush & qf::ENHMETA_STOCK_OBJECT) ? nullptr : Object(fill.ihBrush);
  if (entry && entry->Kind == kqObjBrush) shape->SetBrush(entry->Brush);
  const qf::RECTL& b = fill.rclBounds;
  shape->Points = {TkqFloatPoint{b.left + offsetX_, b.top + offsetY_},
                   TkqFloatPoint{b.right + offsetX_, b.bottom + offsetY_}};
  AddShape(std::move(shape));
}

// --- Poly shapes

namespace {

// The polygon counts of a poly-poly record and where its points start; false
// when the counts do not describe the points the record holds.
bool ReadCounts(const RecordView& record, const qf::EMRPOLYPOLY& poly, std::vector<qf::DWORD>& counts) {
  if (!record.Holds(sizeof poly, poly.nPolys, 4)) return false;
  counts.resize(poly.nPolys);
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    counts[i] = record.At<qf::DWORD>(sizeof poly + 4 * i);
    sum += counts[i];
  }
  return sum == poly.cpts;
}

}  // namespace

void TkqMetafileProcessor::PolyPolyline(const RecordView& Record, bool Points16) {
  qf::EMRPOLYPOLY poly;
  std::vector<qf::DWORD> counts;
  std::vector<qf::POINT> points;
  if (!Record.Read(poly) || !ReadCounts(Record, poly, counts) ||
      !ReadPoints(Record, sizeof poly + 4 * std::size_t{poly.nPolys}, poly.cpts, Points16, points))
    return;
  auto item = std::make_unique<TkqPolyShapeItem>();
  std::size_t next = 0;
  for (qf::DWORD count : counts) {
    auto shape = NewShape(kqShapePolyline);
    shape->Points.reserve(count);
    for (qf::DWORD i = 0; i < count; ++i, ++next) shape->Points.push_back(ToEngine(points[next].x, points[next].y));
    item->Shapes.push_back(std::move(shape));
  }
  PageList().Add(std::move(item));
}

void TkqMetafileProcessor::PolyPolygon(const RecordView& Record, bool Points16) {
  qf::EMRPOLYPOLY poly;
  std::vector<qf::DWORD> counts;
  std::vector<qf::POINT> points;
  if (!Record.Read(poly) || !ReadCounts(Record, poly, counts) ||
      !ReadPoints(Record, sizeof poly + 4 * std::size_t{poly.nPolys}, poly.cpts, Points16, points))
    return;
  auto item = std::make_unique<TkqPolyPolygonItem>();
  item->SizeCounts(static_cast<int>(counts.size()));
  item->Counts[0] = static_cast<int>(points.size());
  for (std::size_t i = 0; i < counts.size(); ++i) item->Counts[i + 1] = static_cast<int>(counts[i]);
  item->Points.reserve(points.size());
  for (const qf::POINT& p : points) item->Points.push_back(ToEngine(p.x, p.y));
  item->SetPen(dc_.Pen);
  item->LineJoin = dc_.LineJoin;
  item->EndCap = dc_.EndCap;
  item->SetBrush(dc_.Brush);
  item->SetFillMode(dc_.PolyFillMode == qf::WINDING ? qf::WINDING : qf::ALTERNATE);
  PageList().Add(std::move(item));
}

void TkqMetafileProcessor::PolyDraw16(const RecordView& Record) {
  qf::EMRPOLYDRAW poly;
  std::vector<qf::POINT> points;
  if (!Record.Read(poly) || !ReadPoints(Record, sizeof poly, poly.cpts, true, points)) return;
  const std::size_t typesAt = sizeof poly + 4 * points.size();
  if (!Record.Holds(typesAt, points.size(), 1)) return;
  auto item = std::make_unique<TkqPolyDrawItem>();
  item->SizeArrays(static_cast<int>(points.size()));
  for (std::size_t i = 0; i < points.size(); ++i) {
    item->Points[i] = ToEngine(points[i].x, points[i].y);
    item->Types[i] = Record.At<std::uint8_t>(typesAt + i);
  }
  item->Pen.Assign(&dc_.Pen);
  item->Brush.Assign(&dc_.Brush);
  if (!points.empty()) dc_.CurrentPos = points.back();
  PageList().Add(std::move(item));
}

// --- Paths and clipping

void TkqMetafileProcessor::PathRecord(const RecordView& Record) {
  auto path = std::make_unique<TkqPathItem>();
  const bool alternate = dc_.PolyFillMode != qf::WINDING;
  switch (Record.Type()) {
    case qf::EMR_BEGINPATH: path->SetOperation(0); break;
    case qf::EMR_ENDPATH: path->SetOperation(1); break;
    case qf::EMR_CLOSEFIGURE: path->SetOperation(2); break;
    case qf::EMR_ABORTPATH: path->SetOperation(3); break;
    case qf::EMR_FILLPATH:
    case qf::EMR_STROKEANDFILLPATH:
      path->SetOperation(Record.Type() == qf::EMR_FILLPATH ? 4 : 5);
      path->AlternateFill = alternate;
      path->SetPen(dc_.Pen);
      path->SetBrush(dc_.Brush);
      break;
    case qf::EMR_STROKEPATH:
      path->SetOperation(6);
      path->SetPen(dc_.Pen);
      path->SetBrush(dc_.Brush);
      break;
    case qf::EMR_SELECTCLIPPATH:
      if (Record.Size() < sizeof(qf::EMRDWORD)) return;
      path->SetOperation(7);
      path->ClipMode = static_cast<int>(Record.Word(8));
      break;
    default: return;
  }
  PageList().Add(std::move(path));
}

void TkqMetafileProcessor::IntersectClipRect(const RecordView& Record) {
  qf::EMRRECT clip;
  if (!Record.Read(clip)) return;
  clipActive_ = true;
  const TkqFloatPoint a = ToEngine(clip.rcl.left, clip.rcl.top);
  const TkqFloatPoint b = ToEngine(clip.rcl.right, clip.rcl.bottom);
  clipRect_ = TkqFloatRect{a.X, a.Y, b.X, b.Y};
}

void TkqMetafileProcessor::SelectClipRegion(const RecordView& Record) {
  qf::EMREXTSELECTCLIPRGN select;
  if (!Record.Read(select)) return;
  if (select.cbRgnData == 0) return RestoreClip();
  qf::RGNDATAHEADER header;
  if (select.cbRgnData < sizeof header || !Record.Holds(sizeof select, select.cbRgnData, 1)) return;
  header = Record.At<qf::RGNDATAHEADER>(sizeof select);
  const std::size_t rectsAt = sizeof select + sizeof header;
  if (header.nCount > (select.cbRgnData - sizeof header) / sizeof(qf::RECTL)) return;
  auto item = std::make_unique<TkqClipItem>();
  item->Mode = static_cast<int>(select.iMode);
  item->SetPen(dc_.Pen);
  item->SetBrush(dc_.Brush);
  item->SetRectCount(static_cast<int>(header.nCount));
  for (std::size_t i = 0; i < header.nCount; ++i) {
    const auto r = Record.At<qf::RECTL>(rectsAt + i * sizeof(qf::RECTL));
    TkqFloatRect rect{r.left + offsetX_, r.top + offsetY_, r.right + offsetX_, r.bottom + offsetY_};
    if (header.nCount > 1) {
      rect = TkqFloatRect{std::nearbyint(rect.Left), std::nearbyint(rect.Top), std::nearbyint(rect.Right),
                          std::nearbyint(rect.Bottom)};
    }
    item->Rects[i] = rect;
  }
  if (header.nCount == 1) clipActive_ = true;
  clipRegion_.clear();
  if (header.nCount > 1) clipRegion_ = item->Rects;
  PageList().Add(std::move(item));
}

void TkqMetafileProcessor::RestoreClip() {
  clipRect_ = TkqFloatRect{};
  clipRegion_.clear();
  auto item = std::make_unique<TkqClipItem>();
  item->Restore = 1;
  item->SetPen(dc_.Pen);
  item->SetBrush(dc_.Brush);
  PageList().Add(std::move(item));
}

// --- Fills without a bitmap

void TkqMetafileProcessor::BlitFill(const qf::EMRBITBLT& Blit) {
  auto shape = NewShape(kqShapeRectangle);
  shape->Pen.SetStyle(qf::psClear);
  // These two paint their colour, not the brush's.
  if (Blit.dwRop == qf::BLACKNESS || Blit.dwRop == qf::WHITENESS) {
    shape->Brush->SetColor(Blit.dwRop == qf::BLACKNESS ? qf::clBlack : qf::clWhite);
    shape->Brush->SetStyle(qf::bsSolid);
  }
  shape->Points = {ToEngine(Blit.xDest, Blit.yDest), ToEngine(static_cast<double>(Blit.xDest) + Blit.cxDest,
                                                              static_cast<double>(Blit.yDest) + Blit.cyDest)};
  AddShape(std::move(shape));
}

void TkqMetafileProcessor::PendingFillRecord(const qf::RECTL& Bounds) {
  if ((textAllowed_ && TargetList().Count() > 0) || shapeAllowed_) {
    pendingFill_ = Bounds;
    fillPending_ = true;
  }
  FlushPendingFill();
}

void TkqMetafileProcessor::FlushPendingFill() {
  if (!fillPending_) return;
  // The first fills after a text record may be its underline or strike-out.
  if (recentTextCount_ > 0) {
    --recentTextCount_;
    if (DecorationTest()) fillPending_ = false;
  }
  if (fillPending_ && shapeAllowed_) {
    const double rx = RatioX(), ry = RatioY();
    const TkqFloatPoint a{pendingFill_.left * rx + offsetX_, pendingFill_.top * ry + offsetY_};
    const TkqFloatPoint b{pendingFill_.right * rx + offsetX_, pendingFill_.bottom * ry + offsetY_};
    std::unique_ptr<TkqShapeItem> shape;
    if (a.X != b.X && a.Y != b.Y) {
      shape = NewShape(kqShapeRectangle);
      if (dc_.BkMode != qf::OPAQUE) {
        shape->Pen.SetStyle(qf::psClear);
      } else {
        shape->Pen.SetColor(static_cast<qf::TColor>(dc_.BkColor));
      }
      if (dc_.Rop2 == qf::R2_COPYPEN) shape->Pen.SetColor(shape->Brush->Color());
    } else {
      shape = NewShape(kqShapeLine);
      shape->Pen.SetColor(shape->Brush->Color());
    }
    shape->Points = {a, b};
    AddShape(std::move(shape));
  }
  fillPending_ = false;
}

// --- Images

void TkqMetafileProcessor::ImageRecord(const RecordView& Record) {
  if (!textAllowed_ && !imageAllowed_ && !shapeAllowed_) return;
  const qf::DWORD type = Record.Type();
  if (type == qf::EMR_SETDIBITSTODEVICE) {
    // Its own layout: no destination extent and no raster operation.
    qf::EMRSETDIBITSTODEVICE d;
    if (!Record.Read(d)) return;
    if (!d.cbBmiSrc || !d.cbBitsSrc) return PendingFillRecord(d.rclBounds);
    return AddImage(Record, d.rclBounds, d.xDest, d.yDest, d.cxSrc, d.cySrc, true, qf::SRCCOPY, d.offBmiSrc, d.cbBmiSrc,
                    d.offBitsSrc, d.cbBitsSrc, d.iStartScan, d.cScans);
  }
  if (type == qf::EMR_STRETCHDIBITS) {
    qf::EMRSTRETCHDIBITS s;
    if (!Record.Read(s)) return;
    if (!s.cbBmiSrc || !s.cbBitsSrc) return PendingFillRecord(s.rclBounds);
    const bool halftone = dc_.StretchMode == qf::HALFTONE;
    return AddImage(Record, s.rclBounds, s.xDest, s.yDest, s.cxDest, s.cyDest, !halftone, s.dwRop, s.offBmiSrc,
                    s.cbBmiSrc, s.offBitsSrc, s.cbBitsSrc, 0, 0);
  }
  qf::EMRBITBLT b;
  if (!Record.Read(b)) return;
  // STRETCHBLT and MASKBLT have more than the fields read here.
  if (Record.Size() < qf::EmfRecordKindOf(type)->fixedSize) return;
  if (!b.cbBmiSrc || !b.cbBitsSrc) {
    if (type != qf::EMR_BITBLT) return PendingFillRecord(b.rclBounds);
    if (shapeAllowed_ && NamedRop(b.dwRop)) BlitFill(b);
    return;
  }
  // A mask blit's operation is two: the low three bytes are the one for the
  // foreground.
  const qf::DWORD rop = type == qf::EMR_MASKBLT ? (b.dwRop & 0x00FFFFFF) : b.dwRop;
  AddImage(Record, b.rclBounds, b.xDest, b.yDest, b.cxDest, b.cyDest, true, rop, b.offBmiSrc, b.cbBmiSrc, b.offBitsSrc,
           b.cbBitsSrc, 0, 0);
}

void TkqMetafileProcessor::SkipPicture(const RecordView& Record, const char* Reason) {
  engine_.NoteSkippedRecord(recordIndex_ - 1, Record.Type(), Reason);
}

void TkqMetafileProcessor::AddImage(const RecordView& Record, const qf::RECTL& Bounds, qf::LONG XDest, qf::LONG YDest,
                                    double ExtentX, double ExtentY, bool ConvertExtent, qf::DWORD Rop, qf::DWORD OffBmi,
                                    qf::DWORD CbBmi, qf::DWORD OffBits, qf::DWORD CbBits, qf::DWORD StartScan,
                                    qf::DWORD Scans) {
  TkqImageList* images = engine_.ImageList();
  if (!imageAllowed_ || !images) return;
  const bool band = Record.Type() == qf::EMR_SETDIBITSTODEVICE;
  // JPEG data stays JPEG data while the item shows it as it is; anything
  // else done to it needs its pixels.
  std::unique_ptr<qf::TJPEGImage> jpeg = band ? nullptr : LoadRecordJpeg(Record, OffBmi, CbBmi, OffBits, CbBits);
  std::unique_ptr<qf::TBitmap> bitmap =
      jpeg ? nullptr : LoadRecordBitmap(Record, OffBmi, CbBmi, OffBits, CbBits, band, StartScan, Scans);
  auto decode = [&] {
    bitmap = Decoded(*jpeg);
    jpeg.reset();
    return bitmap != nullptr;
  };
  if (!jpeg && !bitmap) return SkipPicture(Record, "its picture does not decode");
  if (jpeg && (Rop != qf::SRCCOPY || !clipRegion_.empty()) && !decode()) return SkipPicture(Record, kJpegUndecoded);

  // Both corners are converted, so that a mirrored drawing gives a positive
  // size and mirrored pixels.
  const TkqFloatPoint a = ToEngine(XDest, YDest);
  const TkqFloatPoint b =
      ConvertExtent ? ToEngine(XDest + ExtentX, YDest + ExtentY) : TkqFloatPoint{a.X + ExtentX, a.Y + ExtentY};
  if (b.X < a.X || b.Y < a.Y) {
    if (jpeg && !decode()) return SkipPicture(Record, kJpegUndecoded);
    bitmap = Mirrored(*bitmap, b.X < a.X, b.Y < a.Y);
  }
  auto item = std::make_unique<TkqImageItem>(
      TkqFloatRect{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)});
  item->RecordIndex = recordIndex_ - 1;
  item->SetImageSettings(engine_.ImageSettings());
  item->ImageSettings.Stretch = true;
  // A picture on the page has no frame round it.
  item->Pen.SetStyle(qf::psClear);
  // Shown whole when nothing clips it; clipped when the clip in force cuts
  // into it.
  const TkqFloatRect shown{item->X, item->Y, item->X + item->Width, item->Y + item->Height};
  item->ImageSettings.Whole = IsEmpty(clipRect_);
  item->ImageSettings.Clipped = !IsEmpty(clipRect_) && !Inside(shown, clipRect_) ? 1 : 0;
  clipRect_ = ConvertExtent ? shown
                            : TkqFloatRect{static_cast<double>(Bounds.left), static_cast<double>(Bounds.top),
                                           static_cast<double>(Bounds.right), static_cast<double>(Bounds.bottom)};

  // A picture drawn in parts at one place (a mask, then the image; or the
  // bands of one bitmap) becomes one picture.
  auto* last = dynamic_cast<TkqImageItem*>(PageList().Last());
  const bool samePlace =
      last && last->X == item->X && last->Y == item->Y && last->Width == item->Width && last->Height == item->Height;
  if (auto* keptJpeg = samePlace ? dynamic_cast<qf::TJPEGImage*>(images->Graphic(last->ImageIndex)) : nullptr) {
    // The next part is drawn on the earlier JPEG picture's pixels.
    if (std::unique_ptr<qf::TBitmap> pixels = Decoded(*keptJpeg))
      images->SetGraphic(last->ImageIndex, std::move(pixels));
  }
  auto* earlier = samePlace ? dynamic_cast<qf::TBitmap*>(images->Graphic(last->ImageIndex)) : nullptr;
  if (earlier && jpeg && !decode()) return SkipPicture(Record, kJpegUndecoded);
  if (earlier && band && last == bandItem_) {
    const int width = earlier->Width();
    const std::int64_t rows = std::int64_t{earlier->Height()} + bitmap->Height();
    if (rows > kqMaxImageSide || width * rows > kqMaxImagePixels) return;
    auto joined = NewPicture(width, static_cast<int>(rows));
    auto added = NewPicture(bitmap->Width(), bitmap->Height());
    DrawWithRop(*added, *bitmap, qf::SRCCOPY);
    const std::size_t keptBytes = static_cast<std::size_t>(width) * 3;
    const std::size_t addedBytes = static_cast<std::size_t>(std::min(width, added->Width())) * 3;
    for (int y = 0; y < earlier->Height(); ++y) std::memcpy(joined->ScanLine(y), earlier->ScanLine(y), keptBytes);
    for (int y = 0; y < added->Height(); ++y)
      std::memcpy(joined->ScanLine(earlier->Height() + y), added->ScanLine(y), addedBytes);
    images->SetGraphic(last->ImageIndex, std::move(joined));
    return;
  }
  if (earlier && earlier->PixelFormat() != qf::pf24bit && KeptAtItsDepth(*earlier)) {
    // The next part is drawn on the earlier one in its colours.
    images->SetGraphic(last->ImageIndex, TrueColour(*earlier));
    earlier = static_cast<qf::TBitmap*>(images->Graphic(last->ImageIndex));
  }
  if (earlier && earlier->PixelFormat() == qf::pf24bit) {
    DrawWithRop(*earlier, *bitmap, Rop);
    bandItem_ = nullptr;
    return;
  }
  // A plain copy is the bitmap itself, at its depth: no second whole
  // picture is made of it. Cutting to a clip region and joining bands work
  // on 24 bits.
  if (jpeg) {
    item->ImageIndex = images->Add(std::move(jpeg));
    bandItem_ = nullptr;
    PageList().Add(std::move(item));
    return;
  }
  std::unique_ptr<qf::TBitmap> picture;
  if (Rop == qf::SRCCOPY && KeptAtItsDepth(*bitmap)) {
    const bool asItIs = bitmap->PixelFormat() == qf::pf24bit || (clipRegion_.empty() && !band);
    picture = asItIs ? std::move(bitmap) : TrueColour(*bitmap);
  } else {
    picture = NewPicture(bitmap->Width(), bitmap->Height());
    DrawWithRop(*picture, *bitmap, Rop);
    bitmap.reset();
  }
  if (!clipRegion_.empty() && !CutToClipRegion(*item, picture)) return;
  item->ImageIndex = images->Add(std::move(picture));
  bandItem_ = band ? item.get() : nullptr;
  PageList().Add(std::move(item));
}

// A picture under a clip region of several rectangles (a cut-out figure, a
// shaped frame) shows only what lies inside it: the rest is what the page
// hides, and shown it would cover the text beside the figure. The item is
// cut to the bounds of region and picture together (to whole pixels), and
// the pixels outside the region turn white (a pixel is inside when its
// centre is).
bool TkqMetafileProcessor::CutToClipRegion(TkqImageItem& item, std::unique_ptr<qf::TBitmap>& picture) const {
  const int width = picture->Width(), height = picture->Height();
  if (width <= 0 || height <= 0 || !(item.Width > 0) || !(item.Height > 0)) return true;
  const double sx = width / item.Width, sy = height / item.Height;
  // Engine units to picture pixels, within the picture.
  auto pixelX = [&](double x) { return std::clamp((x - item.X) * sx, 0.0, static_cast<double>(width)); };
  auto pixelY = [&](double y) { return std::clamp((y - item.Y) * sy, 0.0, static_cast<double>(height)); };
  const auto pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::vector<std::uint8_t> inside(pixels, 0);
  // The bands of a region do not overlap; a region whose rectangles cover
  // the picture many times over is not one a renderer wrote, and the
  // picture stays whole rather than cost that much.
  std::size_t budget = 4 * pixels;
  double left = width, top = height, right = 0, bottom = 0;
  for (const TkqFloatRect& r : clipRegion_) {
    const double l = pixelX(r.Left), t = pixelY(r.Top), rt = pixelX(r.Right), b = pixelY(r.Bottom);
    if (!(l < rt) || !(t < b)) continue;
    left = std::min(left, l), top = std::min(top, t), right = std::max(right, rt), bottom = std::max(bottom, b);
    const int x0 = static_cast<int>(std::ceil(l - 0.5)), x1 = static_cast<int>(std::ceil(rt - 0.5));
    const int y0 = static_cast<int>(std::ceil(t - 0.5)), y1 = static_cast<int>(std::ceil(b - 0.5));
    if (x0 >= x1 || y0 >= y1) continue;
    const auto area = static_cast<std::size_t>(x1 - x0) * static_cast<std::size_t>(y1 - y0);
    if (area > budget) return true;
    budget -= area;
    for (int y = y0; y < y1; ++y)
      std::memset(inside.data() + static_cast<std::size_t>(y) * width + x0, 1, static_cast<std::size_t>(x1 - x0));
  }
  if (!(left < right) || !(top < bottom)) return false;
  const int x0 = static_cast<int>(std::floor(left)), x1 = static_cast<int>(std::ceil(right));
  const int y0 = static_cast<int>(std::floor(top)), y1 = static_cast<int>(std::ceil(bottom));

  auto cut = NewPicture(x1 - x0, y1 - y0);
  for (int y = y0; y < y1; ++y) {
    const std::uint8_t* from = picture->ScanLine(y) + 3 * x0;
    const std::uint8_t* in = inside.data() + static_cast<std::size_t>(y) * width + x0;
    std::uint8_t* to = cut->ScanLine(y - y0);
    for (int x = 0; x < x1 - x0; ++x, from += 3, to += 3) {
      if (in[x]) {
        to[0] = from[0], to[1] = from[1], to[2] = from[2];
      } else {
        to[0] = to[1] = to[2] = 0xFF;
      }
    }
  }
  item.X += x0 / sx;
  item.Y += y0 / sy;
  item.Width = (x1 - x0) / sx;
  item.Height = (y1 - y0) / sy;
  item.DisplayRect = TkqFloatRect{item.X, item.Y, item.X + item.Width, item.Y + item.Height};
  picture = std::move(cut);
  return true;
}
