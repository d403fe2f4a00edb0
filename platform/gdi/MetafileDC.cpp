/*
 * Records the drawing calls made on a device context as EMF records in one growing byte buffer,
 * keeping the device context's own state in step by forwarding each call to DeviceContext. The
 * constructor places a header record that Close rewrites in place, with the totals, bounds and
 * frame, after appending the end record. When a sink is set, every record before the one being
 * written is handed out at each Append, so only the header and the latest record stay held. GDI
 * objects get metafile indexes on first selection, and a delete record when they are destroyed.
 * Path calls track whether a path is open or ended, together with the bounds it has gathered.
 */
#include "platform/gdi/MetafileDC.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/ScreenDevice.h"

namespace qf {

// A given frame (0.01 mm) is copied; without one, Close derives the frame from the drawn bounds.
MetafileDC::MetafileDC(const RECT* frame, std::u16string_view description) : description_(description) {
  if (frame) {
    hasFrame_ = true;
    frame_ = *frame;
  }
  // 64 KiB of room up front, so small recordings seldom reallocate.
  data_.reserve(64 * 1024);
  // The description keeps the terminators it was given, and ends with one in any case.
  if (!description_.empty() && description_.back() != u'\0') description_.push_back(u'\0');
  // The header goes first; Close fills it in.
  std::size_t descriptionBytes = description_.size() * 2;
  // The header record holds ENHMETAHEADER followed by the description padded to 4 bytes; "ab" plus
  // its terminator is 3 units, 6 bytes, padded to 8.
  std::uint8_t* header = Append(EMR_HEADER, sizeof(ENHMETAHEADER) + ((descriptionBytes + 3) & ~std::size_t{3}));
  if (descriptionBytes) std::memcpy(header + sizeof(ENHMETAHEADER), description_.data(), description_.size() * 2);
  // Everything before headerBytes_ is the header: FlushFinished never hands it out, so Close can
  // still rewrite it.
  headerBytes_ = data_.size();
  // Registers for OnGdiObjectDestroyed; the destructor removes the registration.
  GdiObjectTable::Instance().AddListener(this);
}

// Records already held go to a previous sink if there is one; with none, they stay and reach the
// new sink at the next Append.
void MetafileDC::StreamRecords(MetafileRecordSink sink) {
  FlushFinished();
  sink_ = std::move(sink);
}

void MetafileDC::FlushFinished() {
  // Nothing to hand out when not streaming, or when only the header is held.
  if (!sink_ || data_.size() <= headerBytes_) return;
  // A record is finished once the next one begins: its writer fills it in
  // right after appending it.
  sink_(data_.data() + headerBytes_, data_.size() - headerBytes_);
  // streamedBytes_ keeps the handed-out bytes counted, so Close's nBytes covers the whole file;
  // resize keeps the buffer's capacity.
  streamedBytes_ += data_.size() - headerBytes_;
  data_.resize(headerBytes_);
}

MetafileDC::~MetafileDC() { GdiObjectTable::Instance().RemoveListener(this); }

// Rounds up to 4 bytes (13 becomes 16). The pointer it returns is valid only until the next
// Append, which may flush or move the buffer.
std::uint8_t* MetafileDC::Append(DWORD type, std::size_t size) {
  size = (size + 3) & ~std::size_t{3};
  // The previous record is finished now, because its writer filled it before asking for this one.
  FlushFinished();
  std::size_t at = data_.size();
  // Growth by doubling, except past a record far larger than all before it
  // (a picture): then room for it and the few records after it, so that the
  // end record does not double a buffer the size of the picture.
  if (at + size > data_.capacity()) {
    // Doubling case: capacity 64 KiB, 1 KiB used, a 10 KiB record gives 128 KiB.
    std::size_t room = std::max(at + size, 2 * data_.capacity());
    // Picture case: the same buffer with a 1 MiB record exceeds 128 KiB, so it reserves exactly
    // the record plus 64 KiB.
    if (at + size > 2 * data_.capacity()) room = at + size + (std::size_t{64} << 10);
    data_.reserve(room);
  }
  // Zero-filled, so every field a writer leaves unset reads 0.
  data_.resize(at + size, 0);
  EMR emr{type, static_cast<DWORD>(size)};
  std::memcpy(data_.data() + at, &emr, sizeof emr);
  // The header and EOF go through Append too, so both are counted in nRecords.
  ++records_;
  return data_.data() + at;
}

void MetafileDC::RecordDword(DWORD type, DWORD value) { AppendFixed<EMRDWORD>(type)->value = value; }

void MetafileDC::RecordPoint(DWORD type, LONG x, LONG y) { AppendFixed<EMRPOINT>(type)->ptl = {x, y}; }

void MetafileDC::RecordRect(DWORD type, const RECT& rect) { AppendFixed<EMRRECT>(type)->rcl = rect; }

void MetafileDC::RecordBare(DWORD type) { Append(type, sizeof(EMR)); }

// Only the first call gives a metafile; later calls give null.
std::unique_ptr<EnhMetaFile> MetafileDC::Close() {
  if (closed_) return nullptr;
  closed_ = true;
  // The other EOF fields stay zero from Append: no palette entries.
  auto* eof = AppendFixed<EMREOF>(EMR_EOF);
  eof->nSizeLast = sizeof(EMREOF);

  ENHMETAHEADER h{};
  // Copied out and back rather than cast, keeping the type and size the constructor wrote.
  std::memcpy(&h, data_.data(), sizeof h);
  h.rclBounds = hasBounds_ ? bounds_ : RECT{0, 0, -1, -1};
  if (hasFrame_) {
    h.rclFrame = frame_;
  } else if (hasBounds_) {
    // Bounds are inclusive pixels; the frame covers them whole, in 0.01 mm.
    auto toMM = [](LONG px) { return RoundCoord(px * 2540.0 / kScreenDpi); };
    // Bounds {0,0,9,9} cover 10 pixels, so the frame's right and bottom come from pixel 10,
    // converted at 2540 hundredths of a millimetre per inch.
    h.rclFrame = {toMM(bounds_.left), toMM(bounds_.top), toMM(ClampCoord(bounds_.right + 1LL)),
                  toMM(ClampCoord(bounds_.bottom + 1LL))};
  } else {
    h.rclFrame = {0, 0, -1, -1};
  }
  h.dSignature = ENHMETA_SIGNATURE;
  h.nVersion = 0x10000;
  h.nBytes = static_cast<DWORD>(streamedBytes_ + data_.size());
  h.nRecords = records_;
  // Counts slot 0 as well, capped to fit a WORD.
  h.nHandles = static_cast<WORD>(std::min<std::size_t>(slots_.size(), 0xFFFF));
  h.nDescription = static_cast<DWORD>(description_.size());
  // The description sits right after the header, where the constructor put it; nDescription counts
  // characters, terminator included.
  h.offDescription = description_.empty() ? 0 : sizeof(ENHMETAHEADER);
  h.szlDevice = {kScreenWidth, kScreenHeight};
  h.szlMillimeters = {kScreenWidthMM, kScreenHeightMM};
  h.szlMicrometers = {kScreenWidthMM * 1000, kScreenHeightMM * 1000};
  std::memcpy(data_.data(), &h, sizeof h);
  // When streaming, this hands out every record after the header, EOF included, leaving the header
  // alone in data_.
  FlushFinished();
  // Handed out, the records leave room for the largest of them behind.
  if (sink_) data_.shrink_to_fit();

  auto emf = std::make_unique<EnhMetaFile>();
  emf->bytes = std::move(data_);
  // Leaves the moved-from buffer in a known empty state, so RecordedBytes reads 0.
  data_.clear();
  return emf;
}

// ---- objects ----

void MetafileDC::WriteCreation(GdiObject* object, DWORD index) {
  // Plain pens become EMR_CREATEPEN, whose width is the x of a POINT. Extended pens carry their
  // style entries after the fixed part.
  if (auto* pen = dynamic_cast<PenObject*>(object)) {
    if (!pen->extended) {
      auto* r = AppendFixed<EMRCREATEPEN>(EMR_CREATEPEN);
      r->ihPen = index;
      r->lopn = {pen->style, {static_cast<LONG>(pen->width), 0}, pen->color};
      return;
    }
    std::size_t entries = pen->styleEntries.size();
    auto* r = AppendFixed<EMREXTCREATEPEN>(EMR_EXTCREATEPEN, entries * 4);
    r->ihPen = index;
    // Both offsets point past the style entries; cbBmi and cbBits stay zero, so no bitmap is
    // stored.
    r->offBmi = r->offBits = sizeof(EMREXTCREATEPEN) + static_cast<DWORD>(entries * 4);
    r->elpPenStyle = pen->style;
    r->elpWidth = pen->width;
    r->elpBrushStyle = pen->brushStyle;
    r->elpColor = pen->color;
    r->elpHatch = pen->hatch;
    r->elpNumEntries = static_cast<DWORD>(entries);
    if (entries) std::memcpy(r + 1, pen->styleEntries.data(), entries * 4);
    return;
  }
  if (auto* brush = dynamic_cast<BrushObject*>(object)) {
    // Solid, null and hatched brushes fit a LOGBRUSH. Every other style is written as a DIB
    // pattern brush, with the packed header and bits after the fixed part.
    if (brush->lb.lbStyle == BS_SOLID || brush->lb.lbStyle == BS_NULL || brush->lb.lbStyle == BS_HATCHED) {
      auto* r = AppendFixed<EMRCREATEBRUSHINDIRECT>(EMR_CREATEBRUSHINDIRECT);
      r->ihBrush = index;
      r->lb = brush->lb;
      return;
    }
    std::vector<std::uint8_t> info, bits;
    brush->pattern.SavePacked(info, bits);
    auto* r = AppendFixed<EMRCREATEDIBPATTERNBRUSHPT>(EMR_CREATEDIBPATTERNBRUSHPT, info.size() + bits.size());
    r->ihBrush = index;
    r->iUsage = DIB_RGB_COLORS;
    r->offBmi = sizeof(EMRCREATEDIBPATTERNBRUSHPT);
    r->cbBmi = static_cast<DWORD>(info.size());
    // The bits follow the header directly; Append pads the total to 4 bytes.
    r->offBits = r->offBmi + r->cbBmi;
    r->cbBits = static_cast<DWORD>(bits.size());
    auto* base = reinterpret_cast<std::uint8_t*>(r);
    CopyIn(base + r->offBmi, info.data(), info.size());
    CopyIn(base + r->offBits, bits.data(), bits.size());
    return;
  }
  if (auto* font = dynamic_cast<FontObject*>(object)) {
    auto* r = AppendFixed<EMREXTCREATEFONTINDIRECTW>(EMR_EXTCREATEFONTINDIRECTW);
    r->ihFont = index;
    r->lf = font->lf;
    return;
  }
  // Palette entries are stored red, green, blue, flags: the reverse of RGBQUAD's blue-first order.
  // Object types not matched above write no record.
  if (auto* palette = dynamic_cast<PaletteObject*>(object)) {
    auto* r = AppendFixed<EMRCREATEPALETTE>(EMR_CREATEPALETTE, palette->entries.size() * 4);
    r->ihPal = index;
    r->palVersion = 0x300;
    r->palNumEntries = static_cast<WORD>(palette->entries.size());
    for (std::size_t i = 0; i < palette->entries.size(); ++i) {
      const RGBQUAD& q = palette->entries[i];
      BYTE entry[4] = {q.rgbRed, q.rgbGreen, q.rgbBlue, 0};
      std::memcpy(reinterpret_cast<std::uint8_t*>(r + 1) + i * 4, entry, 4);
    }
  }
}

// Stock objects take the stock flag and their stock index, with no creation record. Other objects
// keep their index while recorded, or take the lowest free slot from 1: slots {self, A, null, C}
// give 2, and full slots grow by one.
DWORD MetafileDC::HandleFor(GdiObject* object) {
  if (object->IsStock()) return ENHMETA_STOCK_OBJECT | static_cast<DWORD>(object->StockIndex());
  auto it = handles_.find(object);
  if (it != handles_.end()) return it->second;
  DWORD index = 1;
  while (index < slots_.size() && slots_[index]) ++index;
  if (index == slots_.size()) slots_.push_back(nullptr);
  slots_[index] = object;
  handles_[object] = index;
  WriteCreation(object, index);
  return index;
}

// Writes a delete record while recording, so a reader frees the index, and empties the slot so
// HandleFor can reuse it.
void MetafileDC::OnGdiObjectDestroyed(GdiObject* object) {
  auto it = handles_.find(object);
  if (it == handles_.end()) return;
  if (!closed_) RecordDword(EMR_DELETEOBJECT, it->second);
  slots_[it->second] = nullptr;
  handles_.erase(it);
}

// A region becomes an RGN_COPY clip selection, with its result kind returned as the handle. Only
// pens, brushes and fonts are recorded; other objects return null without selecting.
HGDIOBJ MetafileDC::SelectObject(HGDIOBJ handle) {
  GdiObject* object = GdiObjectTable::Instance().Lookup(handle);
  if (!object) return nullptr;
  if (dynamic_cast<RegionObject*>(object)) {
    return reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(ExtSelectClipRgn(static_cast<HRGN>(handle), RGN_COPY)));
  }
  if (!dynamic_cast<PenObject*>(object) && !dynamic_cast<BrushObject*>(object) && !dynamic_cast<FontObject*>(object))
    return nullptr;
  // HandleFor runs first, as an argument, so any creation record comes before the select record.
  RecordDword(EMR_SELECTOBJECT, HandleFor(object));
  return DeviceContext::SelectObject(handle);
}

// ---- state records ----

int MetafileDC::SaveDC() {
  // Written before forwarding, whatever the base returns.
  RecordBare(EMR_SAVEDC);
  return DeviceContext::SaveDC();
}

// The level is made absolute before the base pops saved_. With 3 saved, RestoreDC(2) records 2-3-1
// = -2, and RestoreDC(-1) gives level 3, recorded as -1. A failed restore writes nothing.
BOOL MetafileDC::RestoreDC(int saved) {
  int count = static_cast<int>(saved_.size());
  int level = saved < 0 ? count + saved + 1 : saved;
  if (!DeviceContext::RestoreDC(saved)) return FALSE;
  // The record holds the relative form only.
  RecordDword(EMR_RESTOREDC, static_cast<DWORD>(level - count - 1));
  return TRUE;
}

// The mode setters forward first and record only when the base returns a nonzero old value, that
// is, when it accepted the mode.
int MetafileDC::SetMapMode(int mode) {
  int old = DeviceContext::SetMapMode(mode);
  if (old) RecordDword(EMR_SETMAPMODE, static_cast<DWORD>(mode));
  return old;
}

BOOL MetafileDC::SetWindowOrgEx(int x, int y, POINT* old) {
  RecordPoint(EMR_SETWINDOWORGEX, x, y);
  return DeviceContext::SetWindowOrgEx(x, y, old);
}

BOOL MetafileDC::SetViewportOrgEx(int x, int y, POINT* old) {
  RecordPoint(EMR_SETVIEWPORTORGEX, x, y);
  return DeviceContext::SetViewportOrgEx(x, y, old);
}

BOOL MetafileDC::SetWindowExtEx(int x, int y, SIZE* old) {
  // A zero extent is refused without a record; the same holds for the viewport below.
  if (x == 0 || y == 0) return FALSE;
  RecordPoint(EMR_SETWINDOWEXTEX, x, y);
  return DeviceContext::SetWindowExtEx(x, y, old);
}

BOOL MetafileDC::SetViewportExtEx(int x, int y, SIZE* old) {
  if (x == 0 || y == 0) return FALSE;
  RecordPoint(EMR_SETVIEWPORTEXTEX, x, y);
  return DeviceContext::SetViewportExtEx(x, y, old);
}

BOOL MetafileDC::ScaleViewportExtEx(int xNum, int xDenom, int yNum, int yDenom, SIZE* old) {
  // Zero denominators are refused without a record.
  if (!xDenom || !yDenom) return FALSE;
  auto* r = AppendFixed<EMRSCALEEXTEX>(EMR_SCALEVIEWPORTEXTEX);
  *r = {r->emr, xNum, xDenom, yNum, yDenom};
  return DeviceContext::ScaleViewportExtEx(xNum, xDenom, yNum, yDenom, old);
}

BOOL MetafileDC::ScaleWindowExtEx(int xNum, int xDenom, int yNum, int yDenom, SIZE* old) {
  if (!xDenom || !yDenom) return FALSE;
  auto* r = AppendFixed<EMRSCALEEXTEX>(EMR_SCALEWINDOWEXTEX);
  *r = {r->emr, xNum, xDenom, yNum, yDenom};
  return DeviceContext::ScaleWindowExtEx(xNum, xDenom, yNum, yDenom, old);
}

BOOL MetafileDC::SetWorldTransform(const XFORM& xform) {
  // The transform is recorded only once the base has accepted it.
  if (!DeviceContext::SetWorldTransform(xform)) return FALSE;
  AppendFixed<EMRXFORM>(EMR_SETWORLDTRANSFORM)->xform = xform;
  return TRUE;
}

BOOL MetafileDC::ModifyWorldTransform(const XFORM* xform, DWORD mode) {
  if (!DeviceContext::ModifyWorldTransform(xform, mode)) return FALSE;
  auto* r = AppendFixed<EMRMODIFYWORLDTRANSFORM>(EMR_MODIFYWORLDTRANSFORM);
  // A null transform, taken by the base for modes such as MWT_IDENTITY, is stored as all zeros.
  r->xform = xform ? *xform : XFORM{};
  r->iMode = mode;
  return TRUE;
}

COLORREF MetafileDC::SetTextColor(COLORREF color) {
  RecordDword(EMR_SETTEXTCOLOR, color);
  return DeviceContext::SetTextColor(color);
}

COLORREF MetafileDC::SetBkColor(COLORREF color) {
  RecordDword(EMR_SETBKCOLOR, color);
  return DeviceContext::SetBkColor(color);
}

int MetafileDC::SetBkMode(int mode) {
  int old = DeviceContext::SetBkMode(mode);
  if (old) RecordDword(EMR_SETBKMODE, static_cast<DWORD>(mode));
  return old;
}

UINT MetafileDC::SetTextAlign(UINT align) {
  RecordDword(EMR_SETTEXTALIGN, align);
  return DeviceContext::SetTextAlign(align);
}

int MetafileDC::SetPolyFillMode(int mode) {
  int old = DeviceContext::SetPolyFillMode(mode);
  if (old) RecordDword(EMR_SETPOLYFILLMODE, static_cast<DWORD>(mode));
  return old;
}

int MetafileDC::SetROP2(int rop) {
  int old = DeviceContext::SetROP2(rop);
  if (old) RecordDword(EMR_SETROP2, static_cast<DWORD>(rop));
  return old;
}

int MetafileDC::SetStretchBltMode(int mode) {
  int old = DeviceContext::SetStretchBltMode(mode);
  if (old) RecordDword(EMR_SETSTRETCHBLTMODE, static_cast<DWORD>(mode));
  return old;
}

BOOL MetafileDC::SetBrushOrgEx(int x, int y, POINT* old) {
  RecordPoint(EMR_SETBRUSHORGEX, x, y);
  return DeviceContext::SetBrushOrgEx(x, y, old);
}

BOOL MetafileDC::SetMiterLimit(FLOAT limit, FLOAT* old) {
  if (!DeviceContext::SetMiterLimit(limit, old)) return FALSE;
  // The record holds a whole number.
  RecordDword(EMR_SETMITERLIMIT, static_cast<DWORD>(std::lround(limit)));
  return TRUE;
}

int MetafileDC::SetArcDirection(int direction) {
  int old = DeviceContext::SetArcDirection(direction);
  if (old) RecordDword(EMR_SETARCDIRECTION, static_cast<DWORD>(direction));
  return old;
}

BOOL MetafileDC::MoveToEx(int x, int y, POINT* old) {
  RecordPoint(EMR_MOVETOEX, x, y);
  return DeviceContext::MoveToEx(x, y, old);
}

// The record is the fixed part, then a 32-byte RGNDATAHEADER, then 16 bytes per rectangle: 2
// rectangles give 64 bytes of region data. For clip records, ihBrush carries the mode instead.
void MetafileDC::RecordRegion(DWORD type, const Region& region, DWORD ihBrush, const SIZE* stroke) {
  const auto& rects = region.Rects();
  // An empty region has its header: selected, it clips everything away.
  const std::size_t cbRgnData = sizeof(RGNDATAHEADER) + rects.size() * 16;
  RGNDATAHEADER rh{sizeof(RGNDATAHEADER), 1, static_cast<DWORD>(rects.size()), static_cast<DWORD>(rects.size() * 16),
                   region.Bounds()};
  std::uint8_t* data = nullptr;
  RECT bounds = region.Bounds();
  // Region bounds are exclusive and the records' bounds inclusive: {0,0,10,5} becomes {0,0,9,4}.
  RECT inclusive{bounds.left, bounds.top, ClampCoord(bounds.right - 1LL), ClampCoord(bounds.bottom - 1LL)};
  switch (type) {
    case EMR_EXTSELECTCLIPRGN: {
      auto* r = AppendFixed<EMREXTSELECTCLIPRGN>(type, cbRgnData);
      r->cbRgnData = static_cast<DWORD>(cbRgnData);
      r->iMode = ihBrush;  // the mode, for this record
      data = reinterpret_cast<std::uint8_t*>(r + 1);
      break;
    }
    case EMR_FILLRGN: {
      auto* r = AppendFixed<EMRFILLRGN>(type, cbRgnData);
      r->rclBounds = inclusive;
      r->cbRgnData = static_cast<DWORD>(cbRgnData);
      r->ihBrush = ihBrush;
      data = reinterpret_cast<std::uint8_t*>(r + 1);
      break;
    }
    case EMR_FRAMERGN: {
      auto* r = AppendFixed<EMRFRAMERGN>(type, cbRgnData);
      r->rclBounds = inclusive;
      r->cbRgnData = static_cast<DWORD>(cbRgnData);
      r->ihBrush = ihBrush;
      r->szlStroke = stroke ? *stroke : SIZE{1, 1};
      data = reinterpret_cast<std::uint8_t*>(r + 1);
      break;
    }
    default: {  // INVERTRGN, PAINTRGN
      auto* r = AppendFixed<EMRINVERTRGN>(type, cbRgnData);
      r->rclBounds = inclusive;
      r->cbRgnData = static_cast<DWORD>(cbRgnData);
      data = reinterpret_cast<std::uint8_t*>(r + 1);
      break;
    }
  }
  std::memcpy(data, &rh, sizeof rh);
  for (std::size_t i = 0; i < rects.size(); ++i) std::memcpy(data + sizeof rh + i * 16, &rects[i], 16);
  // A clip selection draws nothing, and neither does an empty region, so neither adds bounds.
  if (type != EMR_EXTSELECTCLIPRGN && !rects.empty()) AddBounds(inclusive);
}

// The base applies the clip first; an error records nothing. A null region records only a reset.
// With WriteClipsAsIntersections and RGN_COPY, a reset is followed by the region with RGN_AND;
// otherwise the region goes with the caller's mode.
int MetafileDC::ExtSelectClipRgn(HRGN handle, int mode) {
  int result = DeviceContext::ExtSelectClipRgn(handle, mode);
  if (result == RGN_ERROR) return result;
  RegionObject* region = GdiCast<RegionObject>(handle);
  const bool intersect = region && mode == RGN_COPY && clipsAsIntersections_;
  if (!region || intersect) {
    // No region data: a reset to no clip at all.
    auto* r = AppendFixed<EMREXTSELECTCLIPRGN>(EMR_EXTSELECTCLIPRGN);
    r->cbRgnData = 0;
    r->iMode = RGN_COPY;
  }
  if (region) RecordRegion(EMR_EXTSELECTCLIPRGN, region->region, intersect ? RGN_AND : mode, nullptr);
  return result;
}

// Clip rectangles are recorded before forwarding, whatever the base returns.
int MetafileDC::IntersectClipRect(int left, int top, int right, int bottom) {
  RecordRect(EMR_INTERSECTCLIPRECT, {left, top, right, bottom});
  return DeviceContext::IntersectClipRect(left, top, right, bottom);
}

int MetafileDC::ExcludeClipRect(int left, int top, int right, int bottom) {
  RecordRect(EMR_EXCLUDECLIPRECT, {left, top, right, bottom});
  return DeviceContext::ExcludeClipRect(left, top, right, bottom);
}

int MetafileDC::OffsetClipRgn(int dx, int dy) {
  RecordPoint(EMR_OFFSETCLIPRGN, dx, dy);
  return DeviceContext::OffsetClipRgn(dx, dy);
}

// ---- paths ----

BOOL MetafileDC::BeginPath() {
  // A new path drops the bounds and the ended state of any earlier one.
  RecordBare(EMR_BEGINPATH);
  hasPathBounds_ = false;
  pathOpen_ = true;
  pathClosed_ = false;
  return TRUE;
}

BOOL MetafileDC::EndPath() {
  // No record without an open path.
  if (!pathOpen_) return FALSE;
  RecordBare(EMR_ENDPATH);
  pathOpen_ = false;
  pathClosed_ = true;
  return TRUE;
}

BOOL MetafileDC::CloseFigure() {
  if (!pathOpen_) return FALSE;
  RecordBare(EMR_CLOSEFIGURE);
  return TRUE;
}

BOOL MetafileDC::AbortPath() {
  RecordBare(EMR_ABORTPATH);
  pathOpen_ = pathClosed_ = false;
  hasPathBounds_ = false;
  return TRUE;
}

namespace {
// Each edge is computed in long long and clamped, so growing near the LONG limits cannot wrap.
RECT Inflate(const RECT& r, LONG by) {
  const long long b = by;
  return {ClampCoord(r.left - b), ClampCoord(r.top - b), ClampCoord(r.right + b), ClampCoord(r.bottom + b)};
}
}  // namespace

BOOL MetafileDC::FillPath() {
  // Needs an ended path. The fill consumes it, so a second FillPath fails; a path with no points
  // is recorded with empty bounds.
  if (!pathClosed_) return FALSE;
  RECT b = hasPathBounds_ ? pathBounds_ : RECT{0, 0, -1, -1};
  RecordRect(EMR_FILLPATH, b);
  if (hasPathBounds_) AddBounds(b);
  pathClosed_ = hasPathBounds_ = false;
  return TRUE;
}

BOOL MetafileDC::StrokePath() {
  if (!pathClosed_) return FALSE;
  // The stroke reaches half the pen width plus one beyond the path: width 5 adds 3 on each side.
  LONG pen = ClampCoord(state_.pen->width / 2 + 1LL);
  RECT b = hasPathBounds_ ? Inflate(pathBounds_, pen) : RECT{0, 0, -1, -1};
  RecordRect(EMR_STROKEPATH, b);
  if (hasPathBounds_) AddBounds(b);
  pathClosed_ = hasPathBounds_ = false;
  return TRUE;
}

BOOL MetafileDC::StrokeAndFillPath() {
  if (!pathClosed_) return FALSE;
  LONG pen = ClampCoord(state_.pen->width / 2 + 1LL);
  RECT b = hasPathBounds_ ? Inflate(pathBounds_, pen) : RECT{0, 0, -1, -1};
  RecordRect(EMR_STROKEANDFILLPATH, b);
  if (hasPathBounds_) AddBounds(b);
  pathClosed_ = hasPathBounds_ = false;
  return TRUE;
}

BOOL MetafileDC::FlattenPath() {
  // Flattening, like widening, keeps the path ended and usable.
  if (!pathClosed_) return FALSE;
  RecordBare(EMR_FLATTENPATH);
  return TRUE;
}

BOOL MetafileDC::WidenPath() {
  if (!pathClosed_) return FALSE;
  RecordBare(EMR_WIDENPATH);
  return TRUE;
}

BOOL MetafileDC::SelectClipPath(int mode) {
  // Modes outside RGN_AND..RGN_COPY are refused. The clip that is tracked is the path's bounding
  // box, made exclusive by the +1.
  if (!pathClosed_ || mode < RGN_AND || mode > RGN_COPY) return FALSE;
  RecordDword(EMR_SELECTCLIPPATH, static_cast<DWORD>(mode));
  if (hasPathBounds_)
    ClipToRegion(Region(RECT{pathBounds_.left, pathBounds_.top, ClampCoord(pathBounds_.right + 1LL),
                             ClampCoord(pathBounds_.bottom + 1LL)}),
                 mode);
  pathClosed_ = hasPathBounds_ = false;
  return TRUE;
}

BOOL MetafileDC::GdiComment(UINT size, const BYTE* data) {
  // Nonzero size with null data is refused; size 0 writes an empty comment.
  if (size && !data) return FALSE;
  auto* r = AppendFixed<EMRGDICOMMENT>(EMR_GDICOMMENT, size);
  r->cbData = size;
  if (size) std::memcpy(r + 1, data, size);
  return TRUE;
}

}  // namespace qf
