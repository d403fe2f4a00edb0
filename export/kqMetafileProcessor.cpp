// The metafile processor's frame: the enumeration, the record table, the
// object table, saved states and the mapping of metafile coordinates to
// engine pixels.
#include "export/kqMetafileProcessor.h"

#include <cmath>
#include <string>
#include <vector>

#include "pdf/kqConsts.h"
#include "platform/gdi/EmfRecordKinds.h"
#include "platform/gdi/EnhMetaFile.h"
#include "platform/gdi/Gdi.h"

using kqMetafileProcessor::RecordView;
using kqMetafileProcessor::RoundToInt;

namespace {

// A transform holding NaN or infinity is refused, so that ToEngine never produces coordinates that
// are not finite.
bool IsFinite(const qf::XFORM& x) {
  return std::isfinite(x.eM11) && std::isfinite(x.eM12) && std::isfinite(x.eM21) && std::isfinite(x.eM22) &&
         std::isfinite(x.eDx) && std::isfinite(x.eDy);
}

// a then b: the transform that applies a first.
qf::XFORM Multiply(const qf::XFORM& a, const qf::XFORM& b) {
  // The products are taken in double and then narrowed. Example: a scaling by 2 followed by b
  // shifting x by 10 gives eM11 2 and eDx 10, so x = 3 goes to 16.
  auto f = [](double v) { return static_cast<qf::FLOAT>(v); };
  return qf::XFORM{f(double{a.eM11} * b.eM11 + double{a.eM12} * b.eM21),
                   f(double{a.eM11} * b.eM12 + double{a.eM12} * b.eM22),
                   f(double{a.eM21} * b.eM11 + double{a.eM22} * b.eM21),
                   f(double{a.eM21} * b.eM12 + double{a.eM22} * b.eM22),
                   f(double{a.eDx} * b.eM11 + double{a.eDy} * b.eM21 + b.eDx),
                   f(double{a.eDx} * b.eM12 + double{a.eDy} * b.eM22 + b.eDy)};
}

qf::TPenStyle PenStyle(qf::UINT style) {
  // A style up to PS_INSIDEFRAME is taken as the TPenStyle of the same number; any style beyond
  // it, such as a user-defined one, is drawn solid.
  return style <= qf::PS_INSIDEFRAME ? static_cast<qf::TPenStyle>(style) : qf::psSolid;
}

// What the metafile's checks find wrong with it.
std::string RefusalReason(qf::TMetafile& metafile) {
  // The size is asked first with no buffer; a zero size, or a second read that returns another
  // size, means the bits could not be had.
  const qf::UINT size = qf::GetEnhMetaFileBits(metafile.Handle(), 0, nullptr);
  std::vector<std::uint8_t> bytes(size);
  if (size == 0 || qf::GetEnhMetaFileBits(metafile.Handle(), size, bytes.data()) != size) return "no data";
  std::string error;
  if (qf::EmfValidate(bytes.data(), bytes.size(), &error)) return "not readable";
  return error;
}

}  // namespace

// --- Companion classes

void TkqFont::Assign(const qf::TPersistent* source) {
  qf::TFont::Assign(source);
  // A plain TFont source copies only the base properties; Escapement keeps its old value.
  if (auto* font = dynamic_cast<const TkqFont*>(source)) Escapement = font->Escapement;
}

void TkqMetaState::Assign(const TkqMetaState& source) {
  // Font, brush and pen go through their own Assign; the rest are copied field by field.
  Font.Assign(&source.Font);
  Brush.Assign(&source.Brush);
  Pen.Assign(&source.Pen);
  LineJoin = source.LineJoin;
  EndCap = source.EndCap;
  BkMode = source.BkMode;
  MapMode = source.MapMode;
  WorldTransform = source.WorldTransform;
  WindowExt = source.WindowExt;
  ViewportExt = source.ViewportExt;
  WindowOrg = source.WindowOrg;
  ViewportOrg = source.ViewportOrg;
  TextAlign = source.TextAlign;
  TextColor = source.TextColor;
  BkColor = source.BkColor;
  PolyFillMode = source.PolyFillMode;
  Rop2 = source.Rop2;
  StretchMode = source.StretchMode;
  CurrentPos = source.CurrentPos;
  UnicodeText = source.UnicodeText;
}

// --- Construction and enumeration

TkqMetafileProcessor::TkqMetafileProcessor(TkqCustomDocumentEngine& Engine)
    : engine_(Engine),
      textAllowed_((Engine.Capabilities() & kqCapTextItems) && Engine.ItemsToRender.Contains(irText)),
      imageAllowed_((Engine.Capabilities() & kqCapImageItems) && Engine.ItemsToRender.Contains(irImage)),
      shapeAllowed_((Engine.Capabilities() & kqCapShapeItems) && Engine.ItemsToRender.Contains(irShape)) {
  // When the engine does not keep text apart, both lists are the same list. A missing text list
  // nulls pageList_, and after that Process and ProcessRecord do nothing.
  pageList_ = Engine.CurrentItems();
  textList_ = Engine.KeepsTextApart() ? Engine.CurrentTextItems() : pageList_;
  if (!textList_) pageList_ = nullptr;
}

TkqMetafileProcessor::~TkqMetafileProcessor() = default;

void TkqMetafileProcessor::Process(qf::TMetafile& Metafile, double X, double Y) {
  if (!pageList_ || Metafile.Empty()) return;
  recordIndex_ = 0;
  offsetX_ = X;
  offsetY_ = Y;
  qf::TMetafile* source = &Metafile;
  std::unique_ptr<qf::TMetafile> copy;
  // A metafile that is not enhanced is drawn into an enhanced copy so that EnumEnhMetaFile can
  // walk it; the canvas is scoped so that it is destroyed before the copy is used.
  if (!Metafile.Enhanced) {
    copy = std::make_unique<qf::TMetafile>();
    copy->SetWidth(Metafile.Width());
    copy->SetHeight(Metafile.Height());
    {
      qf::TMetafileCanvas canvas(*copy, nullptr);
      canvas.Draw(0, 0, &Metafile);
    }
    source = copy.get();
  }
  // With no device context the callback only reads records; nothing is played.
  const qf::RECT empty{};
  const qf::BOOL enumerated = qf::EnumEnhMetaFile(
      nullptr, source->Handle(),
      [this](qf::HDC, qf::HANDLETABLE*, const qf::ENHMETARECORD* record, int, qf::LPARAM) {
        if (record) ProcessRecord(*record);
        return 1;
      },
      0, &empty);
  // The callback never stops the walk: a metafile refused as a whole (its
  // checks failed before any record was read) leaves the page empty, and
  // that is told with what the checks found.
  if (!enumerated) engine_.NoteFailure(&TkqFailureCount::Pages, "metafile refused: " + RefusalReason(*source));
}

void TkqMetafileProcessor::ProcessRecord(const qf::ENHMETARECORD& Record) {
  const RecordView r(Record);
  // The index counts every record, including those skipped, so that a skipped record is reported
  // by its place in the metafile.
  const int index = recordIndex_++;
  if (!pageList_) return;
  // A record smaller than the EMR header, or whose size is not a multiple of 4, is reported and
  // not read.
  if (r.Size() < sizeof(qf::EMR) || r.Size() % 4) {
    engine_.NoteSkippedRecord(index, Record.iType, "size " + std::to_string(r.Size()) + " is no record size");
    return;
  }
  try {
    if (!StateRecord(r)) DrawingRecord(r);
  } catch (const qf::Exception& e) {
    // A record whose picture or font the platform refuses is skipped like
    // any other bad record.
    engine_.NoteSkippedRecord(index, r.Type(), e.Message());
  }
}

bool TkqMetafileProcessor::StateRecord(const RecordView& r) {
  // The first parameter after type and size lies at offset 8; hasValue tells whether the record is
  // long enough for that parameter to be used.
  const qf::DWORD value = r.Word(8);
  qf::EMRPOINT point{};
  const bool hasPoint = r.Read(point);
  const bool hasValue = r.Size() >= sizeof(qf::EMRDWORD);
  switch (r.Type()) {
    case qf::EMR_SETWINDOWEXTEX:
      // Extents change the scale and recompute it; origins enter ToEngine directly and need
      // nothing more.
      if (hasPoint) dc_.WindowExt = {point.ptl.x, point.ptl.y}, RecomputeScale();
      return true;
    case qf::EMR_SETWINDOWORGEX:
      if (hasPoint) dc_.WindowOrg = point.ptl;
      return true;
    case qf::EMR_SETVIEWPORTEXTEX:
      if (hasPoint) dc_.ViewportExt = {point.ptl.x, point.ptl.y}, RecomputeScale();
      return true;
    case qf::EMR_SETVIEWPORTORGEX:
      if (hasPoint) dc_.ViewportOrg = point.ptl;
      return true;
    case qf::EMR_EOF: EndOfFile(); return true;
    case qf::EMR_SETMAPMODE:
      if (hasValue) SetMapMode(static_cast<int>(value));
      return true;
    case qf::EMR_SETBKMODE:
      if (hasValue) dc_.BkMode = static_cast<std::uint8_t>(value & 0xFF);
      return true;
    case qf::EMR_SETPOLYFILLMODE:
      if (hasValue) dc_.PolyFillMode = static_cast<int>(value);
      return true;
    case qf::EMR_SETROP2:
      if (hasValue) dc_.Rop2 = static_cast<int>(value);
      return true;
    case qf::EMR_SETSTRETCHBLTMODE:
      if (hasValue) dc_.StretchMode = static_cast<int>(value);
      return true;
    case qf::EMR_SETTEXTALIGN:
      if (hasValue) dc_.TextAlign = DecodeTextAlign(value);
      return true;
    case qf::EMR_SETTEXTCOLOR:
      if (hasValue) dc_.TextColor = CleanColor(value);
      return true;
    case qf::EMR_SETBKCOLOR:
      if (hasValue) dc_.BkColor = CleanColor(value);
      return true;
    case qf::EMR_MOVETOEX:
      if (hasPoint) dc_.CurrentPos = point.ptl;
      return true;
    case qf::EMR_INTERSECTCLIPRECT: IntersectClipRect(r); return true;
    case qf::EMR_SCALEVIEWPORTEXTEX: ScaleExtent(dc_.ViewportExt, r); return true;
    case qf::EMR_SCALEWINDOWEXTEX: ScaleExtent(dc_.WindowExt, r); return true;
    case qf::EMR_SAVEDC: SaveState(); return true;
    case qf::EMR_RESTOREDC:
      if (hasValue) {
        // The level is read as signed because a negative value counts back from the top of the
        // stack.
        RestoreState(static_cast<int>(static_cast<std::int32_t>(value)));
        RestoreClip();
      }
      return true;
    case qf::EMR_SETWORLDTRANSFORM: {
      qf::EMRXFORM x;
      // A transform that is not finite is ignored and the current one stays.
      if (r.Read(x) && IsFinite(x.xform)) dc_.WorldTransform = x.xform;
      return true;
    }
    case qf::EMR_MODIFYWORLDTRANSFORM: {
      qf::EMRMODIFYWORLDTRANSFORM x;
      if (r.Read(x)) ModifyWorldTransform(x.xform, x.iMode);
      return true;
    }
    case qf::EMR_SELECTOBJECT:
      if (hasValue) SelectObject(value);
      return true;
    case qf::EMR_CREATEPEN: CreatePen(r); return true;
    case qf::EMR_CREATEBRUSHINDIRECT: CreateBrush(r); return true;
    case qf::EMR_DELETEOBJECT:
      if (hasValue) DeleteObject(value);
      return true;
    case qf::EMR_CREATEPALETTE: CreatePalette(r); return true;
    case qf::EMR_EXTCREATEFONTINDIRECTW: CreateFont(r); return true;
    // Pattern brushes are not kept; their handle must still not lend its
    // number to the next object.
    case qf::EMR_CREATEMONOBRUSH:
    // SkipObject stores no object under the handle, so a later select or delete finds nothing
    // there.
    case qf::EMR_CREATEDIBPATTERNBRUSHPT: SkipObject(r); return true;
    case qf::EMR_EXTCREATEPEN: CreateExtPen(r); return true;
    default: return false;
  }
}

void TkqMetafileProcessor::DrawingRecord(const RecordView& r) {
  const qf::EmfRecordKind* kind = qf::EmfRecordKindOf(r.Type());
  if (!kind) return;  // types the platform does not know
  // The 16-bit forms are read as the kinds they are forms of; every record
  // without 16 in its name has the 32-bit points of the format's layout.
  const bool points16 = kind->SmallPoints();
  // Only the 16-bit form of POLYDRAW is handled.
  switch (kind->plain) {
    case qf::EMR_POLYBEZIER: PolyShape(r, kqShapePolyBezier, points16, false); break;
    case qf::EMR_POLYGON: PolyShape(r, kqShapePolygon, points16, false); break;
    case qf::EMR_POLYLINE: PolyShape(r, kqShapePolyline, points16, false); break;
    case qf::EMR_POLYBEZIERTO: PolyShape(r, kqShapePolyBezier, points16, true); break;
    case qf::EMR_POLYLINETO: PolyShape(r, kqShapePolyline, points16, true); break;
    case qf::EMR_POLYPOLYLINE: PolyPolyline(r, points16); break;
    case qf::EMR_POLYPOLYGON: PolyPolygon(r, points16); break;
    case qf::EMR_POLYDRAW:
      if (points16) PolyDraw16(r);
      break;
    case qf::EMR_ELLIPSE: BoxShape(r, kqShapeEllipse); break;
    case qf::EMR_RECTANGLE: BoxShape(r, kqShapeRectangle); break;
    case qf::EMR_ROUNDRECT: RoundRect(r); break;
    case qf::EMR_ARC: ArcShape(r, kqShapeArc); break;
    case qf::EMR_CHORD: ArcShape(r, kqShapeChord); break;
    case qf::EMR_PIE: ArcShape(r, kqShapePie); break;
    case qf::EMR_LINETO: LineTo(r); break;
    case qf::EMR_BEGINPATH:
    case qf::EMR_ENDPATH:
    case qf::EMR_CLOSEFIGURE:
    case qf::EMR_FILLPATH:
    case qf::EMR_STROKEANDFILLPATH:
    case qf::EMR_STROKEPATH:
    case qf::EMR_SELECTCLIPPATH:
    case qf::EMR_ABORTPATH: PathRecord(r); break;
    case qf::EMR_FILLRGN: FillRegion(r); break;
    case qf::EMR_EXTSELECTCLIPRGN: SelectClipRegion(r); break;
    case qf::EMR_BITBLT:
    case qf::EMR_STRETCHBLT:
    case qf::EMR_MASKBLT:
    case qf::EMR_SETDIBITSTODEVICE:
    case qf::EMR_STRETCHDIBITS: ImageRecord(r); break;
    case qf::EMR_EXTTEXTOUTW: TextOut(r); break;  // and its ANSI form
    default: break;                               // the header, and state the items do not need
  }
}

// --- Device-context state

std::uint16_t TkqMetafileProcessor::DecodeTextAlign(qf::DWORD Mode) {
  // TA_BASELINE holds the bits of TA_BOTTOM, and TA_CENTER those of TA_RIGHT, so the wider mask is
  // tested first and its bits cleared. Example: TA_BASELINE | TA_CENTER gives kqTaBaseline and
  // kqTaCenter, not kqTaBottom or kqTaRight.
  std::uint16_t align = kqTaDefault;
  if ((Mode & qf::TA_BASELINE) == qf::TA_BASELINE) {
    align = static_cast<std::uint16_t>((align & ~kqTaTop) | kqTaBaseline);
    Mode &= ~qf::DWORD{qf::TA_BASELINE};
  } else if (Mode & qf::TA_BOTTOM) {
    align = static_cast<std::uint16_t>((align & ~kqTaTop) | kqTaBottom);
    Mode &= ~qf::DWORD{qf::TA_BOTTOM};
  }
  if ((Mode & qf::TA_CENTER) == qf::TA_CENTER) {
    align = static_cast<std::uint16_t>((align & ~kqTaLeft) | kqTaCenter);
    Mode &= ~qf::DWORD{qf::TA_CENTER};
  } else if (Mode & qf::TA_RIGHT) {
    align = static_cast<std::uint16_t>((align & ~kqTaLeft) | kqTaRight);
    Mode &= ~qf::DWORD{qf::TA_RIGHT};
  }
  if (Mode & qf::TA_UPDATECP) align = static_cast<std::uint16_t>((align & ~kqTaNoUpdateCP) | kqTaUpdateCP);
  return align;
}

// A value with any bit set above the low 24 is not a plain RGB colour and becomes black (0).
qf::COLORREF TkqMetafileProcessor::CleanColor(qf::COLORREF Color) { return Color >= 0x1000000 ? 0 : Color; }

void TkqMetafileProcessor::SetMapMode(int Mode) {
  dc_.MapMode = Mode;
  // Only MM_TEXT resets origins and extents to the identity with a scale of 1; other modes keep
  // the current mapping.
  if (Mode != qf::MM_TEXT) return;
  dc_.ViewportOrg = dc_.WindowOrg = qf::POINT{};
  dc_.ViewportExt = dc_.WindowExt = qf::SIZE{1, 1};
  scaleX_ = scaleY_ = 1.0;
}

void TkqMetafileProcessor::RecomputeScale() {
  // Example: a viewport extent of 200 over a window extent of 100 gives a scale of 2.0.
  if (!Anisotropic()) return;
  // An extent of 0 has no scale; the last one stays.
  if (dc_.WindowExt.cx != 0) scaleX_ = static_cast<double>(dc_.ViewportExt.cx) / dc_.WindowExt.cx;
  if (dc_.WindowExt.cy != 0) scaleY_ = static_cast<double>(dc_.ViewportExt.cy) / dc_.WindowExt.cy;
}

void TkqMetafileProcessor::ScaleExtent(qf::SIZE& Extent, const RecordView& Record) {
  qf::EMRSCALEEXTEX s;
  if (!Record.Read(s)) return;
  auto scale = [](qf::LONG& value, qf::LONG num, qf::LONG denom) {
    if (denom == 0) return;
    // The product is taken in 64 bits and clamped back into a LONG: 1000 * 3 / 2 gives 1500; a
    // zero denominator leaves that axis as it is.
    const std::int64_t scaled = std::int64_t{value} * num / denom;
    value = static_cast<qf::LONG>(std::clamp<std::int64_t>(scaled, INT32_MIN, INT32_MAX));
  };
  scale(Extent.cx, s.xNum, s.xDenom);
  scale(Extent.cy, s.yNum, s.yDenom);
  RecomputeScale();
}

void TkqMetafileProcessor::ModifyWorldTransform(const qf::XFORM& Xform, qf::DWORD Mode) {
  if (!IsFinite(Xform)) return;
  qf::XFORM result;
  switch (Mode) {
    case qf::MWT_IDENTITY: result = qf::XFORM{}; break;
    // Left multiply applies the given transform before the current one, right multiply after it;
    // an unknown mode sets the given transform outright.
    case qf::MWT_LEFTMULTIPLY: result = Multiply(Xform, dc_.WorldTransform); break;
    case qf::MWT_RIGHTMULTIPLY: result = Multiply(dc_.WorldTransform, Xform); break;
    default: result = Xform; break;
  }
  // The product of two finite float transforms can still overflow, hence the second check.
  if (IsFinite(result)) dc_.WorldTransform = result;
}

void TkqMetafileProcessor::SaveState() {
  // Past the cap a save is only counted, so that later restores still address the right levels.
  if (savedStates_.size() >= static_cast<std::size_t>(kqMaxMetafileSavedStates)) {
    ++droppedStates_;
    return;
  }
  auto state = std::make_unique<TkqMetaState>();
  state->Assign(dc_);
  savedStates_.push_back(std::move(state));
}

void TkqMetafileProcessor::RestoreState(int Relative) {
  // A stack as the platform keeps it: the level restored and every level
  // above it go.
  const std::int64_t kept = static_cast<std::int64_t>(savedStates_.size());
  const std::int64_t total = kept + droppedStates_;
  if (Relative == 0 || total == 0) return;
  // A positive value is a 1-based level and a negative one counts back from the top. Example: 3
  // kept and 2 dropped make 5; -1 gives level 4, which is past the kept ones, so only the dropped
  // count falls to 1 and the state stays.
  const std::int64_t level = Relative < 0 ? total + Relative : std::int64_t{Relative} - 1;
  if (level < 0 || level >= total) return;
  if (level >= kept) {
    droppedStates_ = static_cast<int>(level - kept);
    return;
  }
  // Example: with 3 kept, 2 gives level 1; the state becomes the second saved one, and it and the
  // one above it leave the stack.
  dc_.Assign(*savedStates_[static_cast<std::size_t>(level)]);
  savedStates_.resize(static_cast<std::size_t>(level));
  droppedStates_ = 0;
  RecomputeScale();
}

void TkqMetafileProcessor::EndOfFile() {
  auto eof = std::make_unique<TkqEOFItem>();
  eof->Flag = 1;
  // The page list gets an end-of-file item with Flag 1, and clipping ends with the metafile.
  PageList().Add(std::move(eof));
  clipActive_ = false;
}

// --- Object table

const TkqGDIOBJ* TkqMetafileProcessor::Object(qf::DWORD Handle) const {
  // Handles are 1-based: handle 1 is objects_[0].
  if (Handle == 0 || Handle > objects_.size()) return nullptr;
  return objects_[Handle - 1].get();
}

void TkqMetafileProcessor::StoreObject(qf::DWORD Handle, std::unique_ptr<TkqGDIOBJ> Object) {
  // Handle 0 is the metafile itself; stock objects are never made.
  if (Handle == 0 || (Handle & qf::ENHMETA_STOCK_OBJECT) || Handle > kqMaxMetafileObjects) return;
  if (objects_.size() < Handle) objects_.resize(Handle);
  objects_[Handle - 1] = std::move(Object);
}

void TkqMetafileProcessor::SkipObject(const RecordView& Record) {
  if (Record.Size() >= 12) StoreObject(Record.Word(8), nullptr);
}

void TkqMetafileProcessor::DeleteObject(qf::DWORD Handle) {
  if (Handle == 0 || (Handle & qf::ENHMETA_STOCK_OBJECT) || Handle > objects_.size()) return;
  // The slot stays and is emptied, so the handle can be created again later.
  objects_[Handle - 1].reset();
}

void TkqMetafileProcessor::SelectObject(qf::DWORD Handle) {
  // A handle with the stock bit is looked up among the stock objects; an empty or unknown handle
  // leaves the selection as it was.
  if (Handle & qf::ENHMETA_STOCK_OBJECT) return SelectStockObject(Handle & ~qf::ENHMETA_STOCK_OBJECT);
  const TkqGDIOBJ* entry = Object(Handle);
  if (!entry) return;
  switch (entry->Kind) {
    case kqObjPen:
      dc_.Pen.Assign(&entry->Pen);
      dc_.LineJoin = entry->LineJoin;
      dc_.EndCap = entry->EndCap;
      break;
    case kqObjBrush: dc_.Brush.Assign(&entry->Brush); break;
    case kqObjFont:
      dc_.Font.Assign(&entry->Font);
      // Symbol fonts get -1 in UnicodeText and all other fonts 1.
      dc_.UnicodeText = IsSymbolFont(dc_.Font.Name()) ? -1 : 1;
      break;
    default: break;
  }
}

void TkqMetafileProcessor::SelectStockObject(qf::DWORD Stock) {
  // A stock object is a whole object: selecting one after a clear, hatched
  // or wide one must not keep that style or width.
  auto brush = [this](qf::TColor color, qf::TBrushStyle style) {
    qf::TBrush fresh;
    fresh.SetColor(color);
    fresh.SetStyle(style);
    dc_.Brush.Assign(&fresh);
  };
  auto pen = [this](qf::TColor color, qf::TPenStyle style) {
    qf::TPen fresh;
    fresh.SetColor(color);
    fresh.SetStyle(style);
    dc_.Pen.Assign(&fresh);
    dc_.LineJoin = dc_.EndCap = 0;
  };
  switch (Stock) {
    case qf::WHITE_BRUSH:
    // DC_BRUSH is taken as white and DC_PEN as black; any stock font resets to a default TkqFont.
    case qf::DC_BRUSH: brush(qf::clWhite, qf::bsSolid); break;
    case qf::LTGRAY_BRUSH: brush(0xC0C0C0, qf::bsSolid); break;
    case qf::GRAY_BRUSH:
    case qf::DKGRAY_BRUSH: brush(0x808080, qf::bsSolid); break;
    case qf::BLACK_BRUSH: brush(qf::clBlack, qf::bsSolid); break;
    case qf::NULL_BRUSH: brush(qf::clWhite, qf::bsClear); break;
    case qf::WHITE_PEN: pen(qf::clWhite, qf::psSolid); break;
    case qf::BLACK_PEN:
    case qf::DC_PEN: pen(qf::clBlack, qf::psSolid); break;
    case qf::NULL_PEN: pen(qf::clBlack, qf::psClear); break;
    case qf::OEM_FIXED_FONT:
    case qf::ANSI_FIXED_FONT:
    case qf::ANSI_VAR_FONT:
    case qf::SYSTEM_FONT:
    case qf::DEVICE_DEFAULT_FONT:
    case qf::SYSTEM_FIXED_FONT: {
      TkqFont fresh;
      dc_.Font.Assign(&fresh);
      break;
    }
    default: break;
  }
}

void TkqMetafileProcessor::CreatePen(const RecordView& Record) {
  qf::EMRCREATEPEN p;
  if (!Record.Read(p)) return;
  auto entry = std::make_unique<TkqGDIOBJ>(kqObjPen);
  // A width of 0, or one that converts to 0, becomes 1; every width is capped at the longer page
  // side.
  int width = std::abs(RoundToInt(ConvertWidth(p.lopn.lopnWidth.x)));
  if (p.lopn.lopnWidth.x == 0 || width == 0) width = 1;
  entry->Pen.SetWidth(std::min(width, PenWidthLimit()));
  entry->Pen.SetStyle(PenStyle(p.lopn.lopnStyle));
  entry->Pen.SetColor(static_cast<qf::TColor>(CleanColor(p.lopn.lopnColor)));
  StoreObject(p.ihPen, std::move(entry));
}

void TkqMetafileProcessor::CreateExtPen(const RecordView& Record) {
  qf::EMREXTCREATEPEN p;
  if (!Record.Read(p)) return;
  // The style entries, elpNumEntries of 4 bytes each, must fit after the fixed part, or the pen is
  // not made.
  if (!Record.Holds(sizeof p, p.elpNumEntries, 4)) return;
  auto entry = std::make_unique<TkqGDIOBJ>(kqObjPen);
  const double width = p.elpWidth == 0 ? 1.0 : static_cast<double>(p.elpWidth);
  entry->Pen.SetWidth(std::min(std::abs(RoundToInt(ConvertWidth(width))), PenWidthLimit()));
  entry->Pen.SetStyle(PenStyle(p.elpPenStyle & qf::PS_STYLE_MASK));
  entry->Pen.SetColor(static_cast<qf::TColor>(CleanColor(p.elpColor)));
  // Join and end cap are kept only for geometric pens; a cosmetic pen keeps the entry's defaults.
  if ((p.elpPenStyle & qf::PS_TYPE_MASK) == qf::PS_GEOMETRIC) {
    switch (p.elpPenStyle & qf::PS_JOIN_MASK) {
      case qf::PS_JOIN_ROUND: entry->LineJoin = 3; break;
      case qf::PS_JOIN_BEVEL: entry->LineJoin = 1; break;
      case qf::PS_JOIN_MITER: entry->LineJoin = 2; break;
      default: break;
    }
    switch (p.elpPenStyle & qf::PS_ENDCAP_MASK) {
      case qf::PS_ENDCAP_ROUND: entry->EndCap = 1; break;
      case qf::PS_ENDCAP_SQUARE: entry->EndCap = 2; break;
      case qf::PS_ENDCAP_FLAT: entry->EndCap = 3; break;
      default: break;
    }
  }
  StoreObject(p.ihPen, std::move(entry));
}

void TkqMetafileProcessor::CreateBrush(const RecordView& Record) {
  qf::EMRCREATEBRUSHINDIRECT b;
  if (!Record.Read(b)) return;
  auto entry = std::make_unique<TkqGDIOBJ>(kqObjBrush);
  entry->Brush.SetColor(static_cast<qf::TColor>(CleanColor(b.lb.lbColor)));
  if (b.lb.lbStyle == qf::BS_NULL) {
    entry->Brush.SetStyle(qf::bsClear);
  } else if (b.lb.lbStyle == qf::BS_HATCHED && b.lb.lbHatch <= qf::HS_DIAGCROSS) {
    entry->Brush.SetStyle(static_cast<qf::TBrushStyle>(qf::bsHorizontal + b.lb.lbHatch));
  }
  StoreObject(b.ihBrush, std::move(entry));
}

void TkqMetafileProcessor::CreatePalette(const RecordView& Record) {
  qf::EMRCREATEPALETTE p;
  if (!Record.Read(p) || !Record.Holds(sizeof p, p.palNumEntries, 4)) return;
  // No colours are kept; the entry only holds the handle so that selecting it changes nothing.
  StoreObject(p.ihPal, std::make_unique<TkqGDIOBJ>(kqObjPalette));
}

// --- Coordinate mapping

double TkqMetafileProcessor::RatioX() const {
  // Example: an input resolution twice the screen's gives 0.5; a resolution of zero or less gives
  // 1.
  return engine_.InputXRes() > 0 ? static_cast<double>(kqScreenResolution) / engine_.InputXRes() : 1.0;
}

double TkqMetafileProcessor::RatioY() const {
  return engine_.InputYRes() > 0 ? static_cast<double>(kqScreenResolution) / engine_.InputYRes() : 1.0;
}

TkqFloatPoint TkqMetafileProcessor::ToEngine(double X, double Y) const {
  const qf::XFORM& w = dc_.WorldTransform;
  const long double x1 = static_cast<long double>(X) * w.eM11 + static_cast<long double>(Y) * w.eM21 + w.eDx;
  const long double y1 = static_cast<long double>(X) * w.eM12 + static_cast<long double>(Y) * w.eM22 + w.eDy;
  const long double sx = Anisotropic() ? scaleX_ : 1.0L;
  const long double sy = Anisotropic() ? scaleY_ : 1.0L;
  // Example: X = 100 with an identity world transform, window origin 0, scale 2, ratio 0.5,
  // viewport origin 10 and offset 5 gives 100 * 2 * 0.5 + 10 + 5 = 115.
  const long double x = (x1 - dc_.WindowOrg.x) * sx * RatioX() + dc_.ViewportOrg.x;
  const long double y = (y1 - dc_.WindowOrg.y) * sy * RatioY() + dc_.ViewportOrg.y;
  return TkqFloatPoint{static_cast<double>(x) + offsetX_, static_cast<double>(y) + offsetY_};
}

int TkqMetafileProcessor::PenWidthLimit() const {
  using Length = TkqPageSettings::Length;
  // The longer side of the page in pixels, and at least 1, bounds any pen width.
  const double side = std::max(engine_.Page().Pixels(Length::Width), engine_.Page().Pixels(Length::Height));
  return std::max(1, RoundToInt(side));
}

double TkqMetafileProcessor::ConvertWidth(double W) const {
  const double m11 = dc_.WorldTransform.eM11;
  // Without anisotropic mapping only the world transform's eM11 scales the width.
  if (!Anisotropic()) return W * m11;
  const double k = RatioX();
  const double t = std::nearbyint(dc_.ViewportExt.cx / k);
  // A viewport narrower than one pixel, or no window, has no scale.
  if (t == 0 || dc_.WindowExt.cx == 0) return W * m11;
  // Example: W = 12, a ratio of 0.5 and a viewport extent of 500 give t = 1000; with a window
  // extent of 2000 the width is 12 / 2 * 0.5 = 3, times eM11.
  return std::nearbyint(W / (dc_.WindowExt.cx / t) * k) * m11;
}

// This is reached only while textList_ is set: a null text list also nulls pageList_, and
// processing then stops before any record is read.
TkqItemList& TkqMetafileProcessor::TargetList() const { return *textList_; }
