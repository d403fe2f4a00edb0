// Enumeration and playback of enhanced metafiles. Playing a record makes the
// same GDI call on the target DC, so a metafile target records it again with
// its own object indexes, and a raster target draws it. The source's mapping
// and world transform are tracked here and folded, with the stretch of the
// frame onto the destination rectangle, into the target's world transform.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/gdi/EmfRecordKinds.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/RasterDC.h"
#include "platform/gdi/ScreenDevice.h"
#include "platform/rtl/CodePages.h"

namespace qf {

namespace {

// The source metafile's device, for its metric mapping modes.
class SourceMapping : public DeviceContext {
 public:
  explicit SourceMapping(const ENHMETAHEADER& h) : header_(h) {}
  // HORZRES, VERTRES, HORZSIZE and VERTSIZE come from the header when positive and from the base
  // class otherwise; all other caps come from the base class. Metric map modes on the source
  // therefore scale by the recording device's pixels per millimetre.
  int GetDeviceCaps(int index) const override {
    switch (index) {
      case HORZRES: return header_.szlDevice.cx > 0 ? header_.szlDevice.cx : ScreenCaps(index);
      case VERTRES: return header_.szlDevice.cy > 0 ? header_.szlDevice.cy : ScreenCaps(index);
      case HORZSIZE: return header_.szlMillimeters.cx > 0 ? header_.szlMillimeters.cx : ScreenCaps(index);
      case VERTSIZE: return header_.szlMillimeters.cy > 0 ? header_.szlMillimeters.cy : ScreenCaps(index);
      default: return ScreenCaps(index);
    }
  }

 private:
  // Qualified with the base class, so it does not recurse into the override.
  int ScreenCaps(int index) const { return DeviceContext::GetDeviceCaps(index); }
  ENHMETAHEADER header_;
};

// Reads through memcpy, so any byte offset works whatever its alignment. The record must be known
// to hold offset+sizeof(T) bytes.
template <class T>
T Field(const ENHMETARECORD* record, std::size_t offset) {
  T value;
  std::memcpy(static_cast<void*>(&value), reinterpret_cast<const std::uint8_t*>(record) + offset, sizeof value);
  return value;
}

// The record's leading fixed-size struct, read from byte 0.
template <class T>
T Fixed(const ENHMETARECORD* record) {
  T value;
  std::memcpy(static_cast<void*>(&value), record, sizeof value);
  return value;
}

}  // namespace

// The state of one playback, kept in the handle table.
struct EmfPlayback {
  EmfPlayback(const ENHMETAHEADER& h, HDC target) : header(h), source(h), dc(target) {}
  ENHMETAHEADER header;
  // Receives the metafile's mapping and world transform records during a playback, so the target's
  // own mapping is never set by them.
  SourceMapping source;
  HDC dc;
  XFormD play;        // source device units -> target logical units
  XFormD targetBase;  // the target's world transform when the playback began
  // The target's clip when playback began. RGN_COPY without data restores it, and RGN_COPY with
  // data is kept inside it.
  std::optional<Region> initialClip;

  // Source logical units go to source device units, then through play to target logical units,
  // then through the world transform the target had before playback.
  XFormD Combined() const { return source.LogicalToDevice().Then(play).Then(targetBase); }
  void ApplyTransform() {
    XFORM wanted = Combined().ToXFORM();
    // When the wanted transform equals the target's current one, no SetWorldTransform call reaches
    // the target.
    if (!(wanted == dc->State().world)) dc->SetWorldTransform(wanted);
  }
  // A region of source device units in target device units (axis-aligned transforms).
  Region ToTargetDevice(const Region& region) const {
    // Maps through play, the base world transform and the target's page transform. In MM_TEXT it
    // also adds viewport minus window origin.
    XFormD m = play.Then(targetBase).Then(dc->PageTransform());
    if (dc->State().mapMode == MM_TEXT) {
      m.dx += static_cast<double>(dc->State().viewportOrg.x) - dc->State().windowOrg.x;
      m.dy += static_cast<double>(dc->State().viewportOrg.y) - dc->State().windowOrg.y;
    }
    Region out;
    for (const RECT& r : region.Rects()) {
      // Each rectangle is mapped by two corners and normalised with min and max, so a flipping
      // scale still gives a proper rectangle. With scale 2 and offset 10, (0,0,5,5) becomes
      // (10,10,20,20).
      DPoint a = m.Apply(r.left, r.top), b = m.Apply(r.right, r.bottom);
      Region piece(RECT{RoundCoord(std::min(a.x, b.x)), RoundCoord(std::min(a.y, b.y)), RoundCoord(std::max(a.x, b.x)),
                        RoundCoord(std::max(a.y, b.y))});
      out.Combine(piece, RGN_OR);
    }
    return out;
  }
};

namespace {

// Data shorter than the header gives an empty region. Each RECT takes 16 bytes after the header,
// and empty rectangles are skipped.
Region ReadRegion(const ENHMETARECORD* record, std::size_t at, DWORD cbRgnData) {
  Region region;
  if (cbRgnData < sizeof(RGNDATAHEADER)) return region;
  RGNDATAHEADER h = Field<RGNDATAHEADER>(record, at);
  for (DWORD i = 0; i < h.nCount; ++i) {
    RECT r = Field<RECT>(record, at + sizeof h + i * 16);
    if (!Region::IsEmptyRect(r)) region.Combine(Region(r), RGN_OR);
  }
  return region;
}

// The bitmap of a record as a checked DIB.
bool ReadDib(const ENHMETARECORD* record, DWORD offBmi, DWORD cbBmi, DWORD offBits, DWORD cbBits, Dib& dib) {
  // Zero sizes fail without calling LoadPacked, which checks the rest against cbBmi and cbBits.
  if (!cbBmi || !cbBits) return false;
  const auto* base = reinterpret_cast<const std::uint8_t*>(record);
  return dib.LoadPacked(base + offBmi, cbBmi, base + offBits, cbBits);
}

// Whether a record's DIB is in the form a device takes as it is: a 40-byte
// header, bottom-up BI_RGB rows of 1, 8 or 24 bits (a colour table of at
// most 2^bits entries inside the header's part), all its rows there.
bool PlainDib(const ENHMETARECORD* record, DWORD offBmi, DWORD cbBmi, DWORD cbBits) {
  BITMAPINFOHEADER h;
  if (cbBmi < sizeof h || !cbBits) return false;
  const auto* base = reinterpret_cast<const std::uint8_t*>(record);
  std::memcpy(&h, base + offBmi, sizeof h);
  if (h.biSize != sizeof h || h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight <= 0 ||
      h.biWidth > kMaxDibSide || h.biHeight > kMaxDibSide ||
      static_cast<std::int64_t>(h.biWidth) * h.biHeight > kMaxDibPixels)
    return false;
  if (h.biBitCount != 1 && h.biBitCount != 8 && h.biBitCount != 24) return false;
  // A 24-bit picture must have biClrUsed 0; an indexed one may have at most 2^bits colours.
  if (h.biBitCount == 24 ? h.biClrUsed != 0 : h.biClrUsed > (DWORD{1} << h.biBitCount)) return false;
  if (sizeof h + DibTableBytes(h) > cbBmi) return false;
  // A width of 100 at 24 bits has a stride of 300 bytes, so 50 rows need 15000 bytes of cbBits.
  return Dib::StrideFor(h.biWidth, h.biBitCount) * static_cast<std::size_t>(h.biHeight) <= cbBits;
}

// 16-bit points take 4 bytes each and are widened; full points take 8 bytes.
std::vector<POINT> ReadPoints(const ENHMETARECORD* record, std::size_t at, DWORD count, bool small) {
  std::vector<POINT> points(count);
  for (DWORD i = 0; i < count; ++i) {
    if (small) {
      POINTS p = Field<POINTS>(record, at + i * 4);
      points[i] = {p.x, p.y};
    } else {
      points[i] = Field<POINT>(record, at + i * 8);
    }
  }
  return points;
}

// An out-of-range index deletes the new object at once, so it cannot leak. An occupied slot's old
// object is deleted before it is replaced.
void SetHandle(HANDLETABLE* table, DWORD index, HGDIOBJ object) {
  if (index >= table->objectHandle.size()) {
    DeleteObject(object);
    return;
  }
  if (table->objectHandle[index]) DeleteObject(table->objectHandle[index]);
  table->objectHandle[index] = object;
}

HGDIOBJ GetHandle(HANDLETABLE* table, DWORD index) {
  // With the stock flag set, the remaining bits choose a stock object. Otherwise the slot is read,
  // and an out-of-range index gives null.
  if (index & ENHMETA_STOCK_OBJECT) return GetStockObject(static_cast<int>(index & ~ENHMETA_STOCK_OBJECT));
  return index < table->objectHandle.size() ? table->objectHandle[index] : nullptr;
}

// A memory DC holding a DIB, as the source of a blit.
struct DibSource {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  // Copies the Dib into a new bitmap object and selects it into a new memory DC.
  explicit DibSource(const Dib& dib) {
    dc = CreateCompatibleDC(nullptr);
    auto object = std::make_unique<BitmapObject>();
    object->dib = dib;
    bitmap = GdiObjectTable::Instance().Add(std::move(object));
    SelectObject(dc, bitmap);
  }
  // The DC is ended before the bitmap that was selected into it is deleted.
  ~DibSource() {
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
};

// Converts the top-based source y into a bottom-based one. For a height of 100, sy 10 and sh 20,
// the result is 100-10-20 = 70. ClampCoord brings the 64-bit result into int range.
void DrawDib(DeviceContext* dc, const Dib& dib, int x, int y, int w, int h, int sx, int sy, int sw, int sh, DWORD rop) {
  std::vector<std::uint8_t> info, bits;
  dib.SavePacked(info, bits);
  // Source y counts from the bottom in a bottom-up DIB.
  dc->StretchDIBits(x, y, w, h, sx, ClampCoord(static_cast<long long>(dib.Height()) - sy - sh), sw, sh, bits.data(),
                    reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, rop);
}

// One record being played: the target, the handle table, the record and
// the source's mapping when the whole metafile is played.
struct Playing {
  DeviceContext* dc;
  HANDLETABLE* table;
  const ENHMETARECORD* record;
  // Null when the table carries no playback, that is when the record is not played inside
  // EnumEnhMetaFile with a target DC.
  EmfPlayback* pb;
  DWORD type;
  const EmfRecordKind* kind;  // null for a type not known here

  // Offset 8 is the first word after the record's type and size.
  DWORD Word(std::size_t offset) const { return Field<DWORD>(record, offset); }
  void AfterMapping() const {
    // Refolds the source mapping into the target's world transform after any change to the
    // mapping.
    if (pb) pb->ApplyTransform();
  }
};

// A record's result, or nothing when the type is another group's.
using Played = std::optional<BOOL>;

// Mapping and transforms belong to the source; they reach the target folded
// into its world transform.
Played PlayMappingRecord(const Playing& playing) {
  switch (playing.type) {
    case EMR_SETMAPMODE:
    case EMR_SETWINDOWEXTEX:
    case EMR_SETWINDOWORGEX:
    case EMR_SETVIEWPORTEXTEX:
    case EMR_SETVIEWPORTORGEX:
    case EMR_SCALEVIEWPORTEXTEX:
    case EMR_SCALEWINDOWEXTEX:
    case EMR_SETWORLDTRANSFORM:
    case EMR_MODIFYWORLDTRANSFORM: {
      // During a playback the change goes to the source mapping; without one it goes straight to
      // the target.
      DeviceContext* mapping = playing.pb ? static_cast<DeviceContext*>(&playing.pb->source) : playing.dc;
      auto p = Fixed<EMRPOINT>(playing.record);
      switch (playing.type) {
        case EMR_SETMAPMODE: mapping->SetMapMode(static_cast<int>(playing.Word(8))); break;
        case EMR_SETWINDOWEXTEX: mapping->SetWindowExtEx(p.ptl.x, p.ptl.y, nullptr); break;
        case EMR_SETWINDOWORGEX: mapping->SetWindowOrgEx(p.ptl.x, p.ptl.y, nullptr); break;
        case EMR_SETVIEWPORTEXTEX: mapping->SetViewportExtEx(p.ptl.x, p.ptl.y, nullptr); break;
        case EMR_SETVIEWPORTORGEX: mapping->SetViewportOrgEx(p.ptl.x, p.ptl.y, nullptr); break;
        case EMR_SCALEVIEWPORTEXTEX:
        case EMR_SCALEWINDOWEXTEX: {
          auto s = Fixed<EMRSCALEEXTEX>(playing.record);
          if (playing.type == EMR_SCALEVIEWPORTEXTEX)
            mapping->ScaleViewportExtEx(s.xNum, s.xDenom, s.yNum, s.yDenom, nullptr);
          else
            mapping->ScaleWindowExtEx(s.xNum, s.xDenom, s.yNum, s.yDenom, nullptr);
          break;
        }
        case EMR_SETWORLDTRANSFORM: mapping->SetWorldTransform(Fixed<EMRXFORM>(playing.record).xform); break;
        default: {
          auto m = Fixed<EMRMODIFYWORLDTRANSFORM>(playing.record);
          mapping->ModifyWorldTransform(&m.xform, m.iMode);
          break;
        }
      }
      // Every mapping record refolds the transform, including one that changes nothing.
      playing.AfterMapping();
      return TRUE;
    }
    default: return std::nullopt;
  }
}

// The state of the device context.
Played PlayStateRecord(const Playing& playing) {
  switch (playing.type) {
    case EMR_HEADER:
    case EMR_EOF: return TRUE;
    case EMR_SAVEDC:
      // Saves the source mapping and the target together, so a later RESTOREDC pops both in step.
      if (playing.pb) playing.pb->source.SaveDC();
      return playing.dc->SaveDC() ? TRUE : FALSE;
    case EMR_RESTOREDC: {
      int relative = static_cast<int>(playing.Word(8));
      // Only relative, negative levels are played; 0 or a positive level returns FALSE without
      // restoring.
      if (relative >= 0) return FALSE;
      if (playing.pb) playing.pb->source.RestoreDC(relative);
      BOOL ok = playing.dc->RestoreDC(relative);
      // The restore may change the source mapping, so the transform is refolded.
      playing.AfterMapping();
      return ok;
    }
    case EMR_SETBKMODE: return playing.dc->SetBkMode(static_cast<int>(playing.Word(8))) != 0;
    case EMR_SETPOLYFILLMODE: return playing.dc->SetPolyFillMode(static_cast<int>(playing.Word(8))) != 0;
    case EMR_SETROP2: return playing.dc->SetROP2(static_cast<int>(playing.Word(8))) != 0;
    case EMR_SETSTRETCHBLTMODE: return playing.dc->SetStretchBltMode(static_cast<int>(playing.Word(8))) != 0;
    case EMR_SETTEXTALIGN: playing.dc->SetTextAlign(playing.Word(8)); return TRUE;
    case EMR_SETTEXTCOLOR: playing.dc->SetTextColor(playing.Word(8)); return TRUE;
    case EMR_SETBKCOLOR: playing.dc->SetBkColor(playing.Word(8)); return TRUE;
    case EMR_SETARCDIRECTION: return playing.dc->SetArcDirection(static_cast<int>(playing.Word(8))) != 0;
    case EMR_SETMITERLIMIT: return playing.dc->SetMiterLimit(static_cast<FLOAT>(playing.Word(8)), nullptr);
    case EMR_SETBRUSHORGEX: {
      auto p = Fixed<EMRPOINT>(playing.record);
      return playing.dc->SetBrushOrgEx(p.ptl.x, p.ptl.y, nullptr);
    }
    case EMR_MOVETOEX: {
      auto p = Fixed<EMRPOINT>(playing.record);
      return playing.dc->MoveToEx(p.ptl.x, p.ptl.y, nullptr);
    }
    case EMR_LINETO: {
      auto p = Fixed<EMRPOINT>(playing.record);
      return playing.dc->LineTo(p.ptl.x, p.ptl.y);
    }
    case EMR_SETPIXELV: {
      auto p = Fixed<EMRSETPIXELV>(playing.record);
      playing.dc->SetPixel(p.ptlPixel.x, p.ptlPixel.y, p.crColor);
      return TRUE;
    }
    default: return std::nullopt;
  }
}

// Creating, selecting and deleting objects in the handle table.
Played PlayObjectRecord(const Playing& playing) {
  switch (playing.type) {
    case EMR_CREATEPEN: {
      auto r = Fixed<EMRCREATEPEN>(playing.record);
      // The new object is owned by its slot until EMR_DELETEOBJECT or the end of the enumeration.
      SetHandle(playing.table, r.ihPen, CreatePenIndirect(r.lopn));
      return TRUE;
    }
    case EMR_EXTCREATEPEN: {
      auto r = Fixed<EMREXTCREATEPEN>(playing.record);
      std::vector<DWORD> styles(r.elpNumEntries);
      // The dash entries follow the fixed struct, one DWORD each.
      for (DWORD i = 0; i < r.elpNumEntries; ++i) styles[i] = playing.Word(sizeof r + i * 4);
      LOGBRUSH lb{r.elpBrushStyle == BS_NULL ? BS_NULL : BS_SOLID, r.elpColor, r.elpHatch};
      HPEN pen = ExtCreatePen(r.elpPenStyle, r.elpWidth, lb, r.elpNumEntries, styles.empty() ? nullptr : styles.data());
      // When ExtCreatePen fails, a simple pen with the same style bits, width and colour fills the
      // slot instead.
      if (!pen)
        pen = CreatePen(static_cast<int>(r.elpPenStyle & PS_STYLE_MASK), static_cast<int>(r.elpWidth), r.elpColor);
      SetHandle(playing.table, r.ihPen, pen);
      return TRUE;
    }
    case EMR_CREATEBRUSHINDIRECT: {
      auto r = Fixed<EMRCREATEBRUSHINDIRECT>(playing.record);
      HBRUSH brush = CreateBrushIndirect(r.lb);
      // When CreateBrushIndirect fails, a solid brush of the record's colour fills the slot.
      if (!brush) brush = CreateSolidBrush(r.lb.lbColor);
      SetHandle(playing.table, r.ihBrush, brush);
      return TRUE;
    }
    case EMR_CREATEDIBPATTERNBRUSHPT:
    case EMR_CREATEMONOBRUSH: {
      auto r = Fixed<EMRCREATEDIBPATTERNBRUSHPT>(playing.record);
      auto object = std::make_unique<BrushObject>();
      object->lb.lbStyle = BS_DIBPATTERNPT;
      HBRUSH brush = nullptr;
      // Both record kinds become DIB pattern brushes. A DIB that cannot be read gives a solid
      // black brush, so the slot is never left empty.
      if (ReadDib(playing.record, r.offBmi, r.cbBmi, r.offBits, r.cbBits, object->pattern))
        brush = GdiObjectTable::Instance().Add(std::move(object));
      else
        brush = CreateSolidBrush(0);
      SetHandle(playing.table, r.ihBrush, brush);
      return TRUE;
    }
    case EMR_EXTCREATEFONTINDIRECTW: {
      // The LOGFONTW follows the type, size and the slot index at offset 8.
      LOGFONTW lf = Field<LOGFONTW>(playing.record, 12);
      SetHandle(playing.table, playing.Word(8), CreateFontIndirectW(lf));
      return TRUE;
    }
    case EMR_CREATEPALETTE: {
      auto r = Fixed<EMRCREATEPALETTE>(playing.record);
      std::vector<RGBQUAD> entries(r.palNumEntries);
      for (WORD i = 0; i < r.palNumEntries; ++i) {
        auto e = Field<std::uint32_t>(playing.record, sizeof r + i * 4u);
        // Each entry is read as one little-endian word, and its bytes are reordered into the
        // RGBQUAD fields; the fourth byte is dropped.
        entries[i] = {static_cast<BYTE>(e >> 16), static_cast<BYTE>(e >> 8), static_cast<BYTE>(e), 0};
      }
      SetHandle(playing.table, r.ihPal, CreatePalette(entries.data(), static_cast<int>(entries.size())));
      return TRUE;
    }
    case EMR_SELECTOBJECT: {
      HGDIOBJ object = GetHandle(playing.table, playing.Word(8));
      // An empty or out-of-range slot fails without calling SelectObject.
      return object && playing.dc->SelectObject(object) ? TRUE : FALSE;
    }
    case EMR_SELECTPALETTE: {
      HGDIOBJ object = GetHandle(playing.table, playing.Word(8));
      return playing.dc->SelectPalette(static_cast<HPALETTE>(object)) ? TRUE : FALSE;
    }
    case EMR_DELETEOBJECT: {
      DWORD index = playing.Word(8);
      // An empty or out-of-range slot fails. The slot is cleared so the end of the enumeration
      // does not delete the object again.
      if (index >= playing.table->objectHandle.size() || !playing.table->objectHandle[index]) return FALSE;
      DeleteObject(playing.table->objectHandle[index]);
      playing.table->objectHandle[index] = nullptr;
      return TRUE;
    }
    default: return std::nullopt;
  }
}

// Lines and curves through points, in 32-bit points or in their 16-bit forms.
Played PlayPointsRecord(const Playing& playing) {
  // Chooses by record kind, whose plain type names the 32-bit form, so 16-bit and 32-bit records
  // share each case.
  if (!playing.kind) return std::nullopt;
  const EmfRecordKind& kind = *playing.kind;
  const bool small = kind.SmallPoints();
  switch (kind.part) {
    case EmfPart::Points: {
      // The point count sits at offset 24, after the 16-byte bounds rectangle.
      std::vector<POINT> pts = ReadPoints(playing.record, kind.fixedSize, playing.Word(24), small);
      int n = static_cast<int>(pts.size());
      switch (kind.plain) {
        case EMR_POLYBEZIER: return playing.dc->PolyBezier(pts.data(), n);
        case EMR_POLYGON: return playing.dc->Polygon(pts.data(), n);
        case EMR_POLYLINE: return playing.dc->Polyline(pts.data(), n);
        case EMR_POLYBEZIERTO: return playing.dc->PolyBezierTo(pts.data(), n);
        // Any other plain type of this part plays as PolylineTo.
        default: return playing.dc->PolylineTo(pts.data(), n);
      }
    }
    case EmfPart::PolyPoints: {
      // The figure count is at 24 and the total point count at 28. The per-figure counts come
      // before the points.
      DWORD polys = playing.Word(24);
      std::vector<DWORD> counts(polys);
      for (DWORD i = 0; i < polys; ++i) counts[i] = playing.Word(kind.fixedSize + i * 4);
      std::vector<POINT> pts = ReadPoints(playing.record, kind.fixedSize + polys * 4, playing.Word(28), small);
      if (kind.plain == EMR_POLYPOLYLINE)
        return playing.dc->PolyPolyline(pts.data(), counts.data(), static_cast<int>(polys));
      // PolyPolygon takes INT counts, so the DWORD counts are copied.
      std::vector<INT> icounts(counts.begin(), counts.end());
      return playing.dc->PolyPolygon(pts.data(), icounts.data(), static_cast<int>(polys));
    }
    case EmfPart::DrawPoints: {
      DWORD n = playing.Word(24);
      std::vector<POINT> pts = ReadPoints(playing.record, kind.fixedSize, n, small);
      // The type bytes follow the n points, each point kind.unit bytes long.
      const auto* types = reinterpret_cast<const BYTE*>(playing.record) + kind.fixedSize + n * kind.unit;
      return playing.dc->PolyDraw(pts.data(), types, static_cast<int>(n));
    }
    default: return std::nullopt;
  }
}

// Boxes and arcs.
Played PlayShapeRecord(const Playing& playing) {
  switch (playing.type) {
    case EMR_RECTANGLE:
    case EMR_ELLIPSE: {
      RECT r = Fixed<EMRRECT>(playing.record).rcl;
      return playing.type == EMR_RECTANGLE ? playing.dc->Rectangle(r.left, r.top, r.right, r.bottom)
                                           : playing.dc->Ellipse(r.left, r.top, r.right, r.bottom);
    }
    case EMR_ROUNDRECT: {
      auto r = Fixed<EMRROUNDRECT>(playing.record);
      return playing.dc->RoundRect(r.rclBox.left, r.rclBox.top, r.rclBox.right, r.rclBox.bottom, r.szlCorner.cx,
                                   r.szlCorner.cy);
    }
    case EMR_ARC:
    case EMR_ARCTO:
    case EMR_CHORD:
    case EMR_PIE: {
      auto a = Fixed<EMRARC>(playing.record);
      const RECT& b = a.rclBox;
      int xs = a.ptlStart.x, ys = a.ptlStart.y, xe = a.ptlEnd.x, ye = a.ptlEnd.y;
      switch (playing.type) {
        case EMR_ARC: return playing.dc->Arc(b.left, b.top, b.right, b.bottom, xs, ys, xe, ye);
        case EMR_ARCTO: return playing.dc->ArcTo(b.left, b.top, b.right, b.bottom, xs, ys, xe, ye);
        case EMR_CHORD: return playing.dc->Chord(b.left, b.top, b.right, b.bottom, xs, ys, xe, ye);
        default: return playing.dc->Pie(b.left, b.top, b.right, b.bottom, xs, ys, xe, ye);
      }
    }
    case EMR_ANGLEARC: {
      auto a = Fixed<EMRANGLEARC>(playing.record);
      return playing.dc->AngleArc(a.ptlCenter.x, a.ptlCenter.y, a.nRadius, a.eStartAngle, a.eSweepAngle);
    }
    default: return std::nullopt;
  }
}

// Clip and regions.
Played PlayClipRecord(const Playing& playing) {
  switch (playing.type) {
    case EMR_INTERSECTCLIPRECT:
    case EMR_EXCLUDECLIPRECT: {
      RECT r = Fixed<EMRRECT>(playing.record).rcl;
      // Both calls return a region type, and only RGN_ERROR counts as failure.
      return (playing.type == EMR_INTERSECTCLIPRECT
                  ? playing.dc->IntersectClipRect(r.left, r.top, r.right, r.bottom)
                  : playing.dc->ExcludeClipRect(r.left, r.top, r.right, r.bottom)) != RGN_ERROR;
    }
    case EMR_OFFSETCLIPRGN: {
      auto p = Fixed<EMRPOINT>(playing.record);
      return playing.dc->OffsetClipRgn(p.ptl.x, p.ptl.y) != RGN_ERROR;
    }
    case EMR_EXTSELECTCLIPRGN: {
      auto r = Fixed<EMREXTSELECTCLIPRGN>(playing.record);
      if (r.cbRgnData == 0) {
        // Without region data, only RGN_COPY is played: as a reset.
        if (r.iMode != RGN_COPY) return FALSE;
        // Back to the clip the playback began with.
        if (playing.pb && playing.pb->initialClip) {
          HRGN initial = CreateRectRgn(0, 0, 0, 0);
          // The new empty region's contents are replaced with the saved clip before it is
          // selected.
          GdiCast<RegionObject>(initial)->region = *playing.pb->initialClip;
          int result = playing.dc->ExtSelectClipRgn(initial, RGN_COPY);
          DeleteObject(initial);
          return result != RGN_ERROR;
        }
        // Without a playback or a saved clip, the clip is removed.
        return playing.dc->ExtSelectClipRgn(nullptr, RGN_COPY) != RGN_ERROR;
      }
      Region region = ReadRegion(playing.record, sizeof r, r.cbRgnData);
      if (playing.pb) {
        // Region data are in source device units and are mapped to the target's. For RGN_COPY the
        // region is then cut to the initial clip, so a metafile cannot draw outside the clip it
        // was played into.
        region = playing.pb->ToTargetDevice(region);
        if (playing.pb->initialClip && r.iMode == RGN_COPY) region.Combine(*playing.pb->initialClip, RGN_AND);
      }
      HRGN handle = CreateRectRgn(0, 0, 0, 0);
      GdiCast<RegionObject>(handle)->region = region;
      int result = playing.dc->ExtSelectClipRgn(handle, static_cast<int>(r.iMode));
      DeleteObject(handle);
      return result != RGN_ERROR;
    }
    case EMR_FILLRGN:
    case EMR_FRAMERGN:
    case EMR_INVERTRGN:
    case EMR_PAINTRGN: {
      // The region data size is at offset 24, the data start at the kind's fixed size, and
      // FILLRGN's brush slot is at 28.
      Region region = ReadRegion(playing.record, playing.kind->fixedSize, playing.Word(24));
      if (playing.pb) region = playing.pb->ToTargetDevice(region);
      HRGN handle = CreateRectRgn(0, 0, 0, 0);
      GdiCast<RegionObject>(handle)->region = region;
      BOOL ok = FALSE;
      if (playing.type == EMR_FILLRGN)
        ok = playing.dc->FillRgn(handle, static_cast<HBRUSH>(GetHandle(playing.table, playing.Word(28))));
      else if (playing.type == EMR_FRAMERGN) {
        auto f = Fixed<EMRFRAMERGN>(playing.record);
        ok = playing.dc->FrameRgn(handle, static_cast<HBRUSH>(GetHandle(playing.table, f.ihBrush)), f.szlStroke.cx,
                                  f.szlStroke.cy);
      } else if (playing.type == EMR_INVERTRGN)
        ok = playing.dc->InvertRgn(handle);
      else
        ok = playing.dc->PaintRgn(handle);
      // The temporary region is deleted once the DC call has used its handle.
      DeleteObject(handle);
      return ok;
    }
    default: return std::nullopt;
  }
}

// Paths.
Played PlayPathRecord(const Playing& playing) {
  switch (playing.type) {
    case EMR_BEGINPATH: return playing.dc->BeginPath();
    case EMR_ENDPATH: return playing.dc->EndPath();
    case EMR_CLOSEFIGURE: return playing.dc->CloseFigure();
    case EMR_ABORTPATH: return playing.dc->AbortPath();
    case EMR_FILLPATH: return playing.dc->FillPath();
    case EMR_STROKEPATH: return playing.dc->StrokePath();
    case EMR_STROKEANDFILLPATH: return playing.dc->StrokeAndFillPath();
    case EMR_FLATTENPATH: return playing.dc->FlattenPath();
    case EMR_WIDENPATH: return playing.dc->WidenPath();
    case EMR_SELECTCLIPPATH: return playing.dc->SelectClipPath(static_cast<int>(playing.Word(8)));
    default: return std::nullopt;
  }
}

// Text.
Played PlayTextRecord(const Playing& playing) {
  switch (playing.type) {
    case EMR_EXTTEXTOUTW:
    case EMR_EXTTEXTOUTA: {
      auto r = Fixed<EMREXTTEXTOUTW>(playing.record);
      const EMRTEXT& t = r.emrtext;
      std::u16string text(t.nChars, u'\0');
      const auto* base = reinterpret_cast<const std::uint8_t*>(playing.record);
      if (playing.type == EMR_EXTTEXTOUTW) {
        if (t.nChars) std::memcpy(text.data(), base + t.offString, t.nChars * 2);
      } else {
        // ANSI text is widened through AnsiToWide, which may change the character count.
        text = AnsiToWide(std::string_view(reinterpret_cast<const char*>(base + t.offString), t.nChars));
      }
      std::vector<INT> dx;
      // Spacing is used only when the text still has nChars characters. ETO_PDY doubles the array
      // into x and y pairs.
      if (t.offDx && text.size() == t.nChars) {
        dx.resize((t.fOptions & ETO_PDY) ? t.nChars * 2 : t.nChars);
        if (!dx.empty()) std::memcpy(dx.data(), base + t.offDx, dx.size() * 4);
      }
      // A rectangle is passed only when it is not inverted and ETO_NO_RECT is clear.
      bool hasRect = !(t.rcl.right < t.rcl.left || t.rcl.bottom < t.rcl.top) && !(t.fOptions & ETO_NO_RECT);
      return playing.dc->ExtTextOutW(t.ptlReference.x, t.ptlReference.y, t.fOptions, hasRect ? &t.rcl : nullptr, text,
                                     dx.empty() ? nullptr : dx.data());
    }
    default: return std::nullopt;
  }
}

// Bitmaps, blends, gradients and comments.
Played PlayBitmapRecord(const Playing& playing) {
  switch (playing.type) {
    case EMR_BITBLT:
    case EMR_STRETCHBLT: {
      auto b = Fixed<EMRBITBLT>(playing.record);
      Dib dib;
      // A record without a source bitmap plays as a pattern blit with its raster operation.
      if (!b.cbBmiSrc || !b.cbBitsSrc) return playing.dc->PatBlt(b.xDest, b.yDest, b.cxDest, b.cyDest, b.dwRop);
      if (!ReadDib(playing.record, b.offBmiSrc, b.cbBmiSrc, b.offBitsSrc, b.cbBitsSrc, dib)) return FALSE;
      // BITBLT copies at the destination size; STRETCHBLT reads its own source size.
      int sw = b.cxDest, sh = b.cyDest;
      if (playing.type == EMR_STRETCHBLT) {
        auto s = Fixed<EMRSTRETCHBLT>(playing.record);
        sw = s.cxSrc, sh = s.cySrc;
      }
      DrawDib(playing.dc, dib, b.xDest, b.yDest, b.cxDest, b.cyDest, b.xSrc, b.ySrc, sw, sh, b.dwRop);
      return TRUE;
    }
    case EMR_STRETCHDIBITS: {
      auto s = Fixed<EMRSTRETCHDIBITS>(playing.record);
      if (PlainDib(playing.record, s.offBmiSrc, s.cbBmiSrc, s.cbBitsSrc)) {
        // Handed on from the record itself: a page's picture is not copied twice more.
        const auto* base = reinterpret_cast<const std::uint8_t*>(playing.record);
        playing.dc->StretchDIBits(s.xDest, s.yDest, s.cxDest, s.cyDest, s.xSrc, s.ySrc, s.cxSrc, s.cySrc,
                                  base + s.offBitsSrc, reinterpret_cast<const BITMAPINFO*>(base + s.offBmiSrc),
                                  DIB_RGB_COLORS, s.dwRop);
        return TRUE;
      }
      Dib dib;
      if (!ReadDib(playing.record, s.offBmiSrc, s.cbBmiSrc, s.offBitsSrc, s.cbBitsSrc, dib)) {
        // A failed read with a zero size plays as a pattern blit; any other failed read returns
        // FALSE.
        if (!s.cbBmiSrc || !s.cbBitsSrc) return playing.dc->PatBlt(s.xDest, s.yDest, s.cxDest, s.cyDest, s.dwRop);
        return FALSE;
      }
      // The playing.record's source y counts from the bottom already.
      std::vector<std::uint8_t> info, bits;
      dib.SavePacked(info, bits);
      playing.dc->StretchDIBits(s.xDest, s.yDest, s.cxDest, s.cyDest, s.xSrc, s.ySrc, s.cxSrc, s.cySrc, bits.data(),
                                reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, s.dwRop);
      return TRUE;
    }
    case EMR_SETDIBITSTODEVICE: {
      auto s = Fixed<EMRSETDIBITSTODEVICE>(playing.record);
      // Needs at least a 40-byte header and a nonzero scan count.
      if (!s.cbBmiSrc || s.cbBmiSrc < 40 || !s.cScans) return FALSE;
      // The bits hold cScans rows: read them as a DIB of that height.
      std::vector<std::uint8_t> info(reinterpret_cast<const std::uint8_t*>(playing.record) + s.offBmiSrc,
                                     reinterpret_cast<const std::uint8_t*>(playing.record) + s.offBmiSrc + s.cbBmiSrc);
      LONG height;
      // The height at offset 8 of the copied header is replaced by the band's height, keeping its
      // sign, so LoadPacked reads only cScans rows.
      std::memcpy(&height, info.data() + 8, 4);
      // A count past the largest LONG is refused before the cast.
      if (s.cScans > 0x7FFFFFFF) return FALSE;
      LONG band = static_cast<LONG>(s.cScans);
      LONG bandHeight = height < 0 ? -band : band;
      std::memcpy(info.data() + 8, &bandHeight, 4);
      Dib dib;
      const auto* base = reinterpret_cast<const std::uint8_t*>(playing.record);
      if (!dib.LoadPacked(info.data(), info.size(), base + s.offBitsSrc, s.cbBitsSrc)) return FALSE;
      LONG fullHeight = DibRows(height);
      // Row r of the band is row (fullHeight - iStartScan - cScans + r) of the image, counted from its top.
      long long bandTop = static_cast<long long>(fullHeight) - s.iStartScan - s.cScans;
      // With fullHeight 100, iStartScan 20 and cScans 30, bandTop is 50. With ySrc 0 and cySrc
      // 100, sourceTop is 0, so yDest 5 places the band at y 55.
      long long sourceTop = static_cast<long long>(fullHeight) - s.ySrc - s.cySrc;
      long long y = s.yDest + (bandTop - sourceTop);
      // The band is drawn unscaled at the source width, from source x and the band's top row,
      // always with SRCCOPY.
      DrawDib(playing.dc, dib, s.xDest + 0, static_cast<int>(std::clamp<long long>(y, INT32_MIN, INT32_MAX)), s.cxSrc,
              dib.Height(), s.xSrc, 0, s.cxSrc, dib.Height(), SRCCOPY);
      return TRUE;
    }
    case EMR_ALPHABLEND:
    case EMR_TRANSPARENTBLT: {
      auto s = Fixed<EMRSTRETCHBLT>(playing.record);
      Dib dib;
      if (!ReadDib(playing.record, s.offBmiSrc, s.cbBmiSrc, s.offBitsSrc, s.cbBitsSrc, dib)) return FALSE;
      // The memory DC and bitmap live until this case returns, covering the blit.
      DibSource source(dib);
      DeviceContext* src = LiveDC(source.dc);
      if (playing.type == EMR_TRANSPARENTBLT)
        return playing.dc->TransparentBlt(s.xDest, s.yDest, s.cxDest, s.cyDest, src, s.xSrc, s.ySrc, s.cxSrc, s.cySrc,
                                          s.dwRop);
      // The blend function is packed into dwRop, its first field in the lowest byte.
      BLENDFUNCTION blend{static_cast<BYTE>(s.dwRop), static_cast<BYTE>(s.dwRop >> 8), static_cast<BYTE>(s.dwRop >> 16),
                          static_cast<BYTE>(s.dwRop >> 24)};
      return playing.dc->AlphaBlend(s.xDest, s.yDest, s.cxDest, s.cyDest, src, s.xSrc, s.ySrc, s.cxSrc, s.cySrc, blend);
    }
    case EMR_GRADIENTFILL: {
      auto g = Fixed<EMRGRADIENTFILL>(playing.record);
      std::vector<TRIVERTEX> vertices(g.nVer);
      const auto* base = reinterpret_cast<const std::uint8_t*>(playing.record) + sizeof g;
      if (g.nVer) std::memcpy(vertices.data(), base, g.nVer * 16);
      // Triangle entries hold three indices (12 bytes); rectangle entries hold two (8 bytes).
      std::size_t meshBytes = std::size_t{g.nTri} * (g.ulMode == GRADIENT_FILL_TRIANGLE ? 12 : 8);
      std::vector<std::uint8_t> mesh(base + g.nVer * 16, base + g.nVer * 16 + meshBytes);
      // Mesh entries name vertices: each index is checked against the vertex count.
      for (std::size_t i = 0; i + 4 <= mesh.size(); i += 4) {
        DWORD v;
        std::memcpy(&v, mesh.data() + i, 4);
        if (v >= g.nVer) return FALSE;
      }
      return playing.dc->GradientFill(vertices.data(), g.nVer, mesh.data(), g.nTri, g.ulMode);
    }
    case EMR_GDICOMMENT:
      // Comments are passed on only to metafile targets; other targets report success.
      return playing.dc->ObjectType() == OBJ_ENHMETADC
                 ? playing.dc->GdiComment(playing.Word(8), reinterpret_cast<const BYTE*>(playing.record) + 12)
                 : TRUE;
    default: return std::nullopt;
  }
}

}  // namespace

// The table must have at least objects slots. After the record is checked, the groups below are
// tried in order and the first that claims the type gives the result. Unclaimed types succeed.
BOOL PlayEnhMetaFileRecord(HDC hdc, HANDLETABLE* table, const ENHMETARECORD* record, UINT objects) {
  DeviceContext* dc = LiveDC(hdc);
  if (!dc || !table || !record || table->objectHandle.size() < objects) return FALSE;
  // Records reach here checked when they come from EnumEnhMetaFile; a record
  // from elsewhere is checked now.
  if (!EmfValidateRecord(record, objects)) return FALSE;
  const Playing playing{dc, table, record, table->playback, record->iType, EmfRecordKindOf(record->iType)};
  for (Played (*play)(const Playing&) :
       {PlayMappingRecord, PlayStateRecord, PlayObjectRecord, PlayPointsRecord, PlayShapeRecord, PlayClipRecord,
        PlayPathRecord, PlayTextRecord, PlayBitmapRecord}) {
    if (const Played result = play(playing)) return *result;
  }
  // Records without drawing effect here (palettes, colour management,
  // layout, escapes).
  return TRUE;
}

// Checks the whole metafile once and builds a handle table of nHandles slots (at least 1), with
// slot 0 holding the metafile. With a target DC it saves the DC, switches it to advanced mode and
// folds the transforms. Records go to proc in order until proc returns 0, the bytes end, or EOF is
// passed. Finally the DC is restored and objects left in slots 1 and up are deleted.
BOOL EnumEnhMetaFile(HDC hdc, HENHMETAFILE handle, const ENHMFENUMPROC& proc, LPARAM data, const RECT* rect) {
  EnhMetaFile* emf = GdiCast<EnhMetaFile>(handle);
  if (!emf || !proc) return FALSE;
  if (!EmfValidate(emf->bytes.data(), emf->bytes.size())) return FALSE;
  ENHMETAHEADER header = emf->HeaderCopy();
  DeviceContext* dc = hdc ? LiveDC(hdc) : nullptr;
  if (hdc && !dc) return FALSE;

  HANDLETABLE table;
  table.objectHandle.assign(std::max<std::size_t>(header.nHandles, 1), nullptr);
  table.objectHandle[0] = handle;
  std::unique_ptr<EmfPlayback> playback;
  int savedLevel = 0;
  if (dc) {
    playback = std::make_unique<EmfPlayback>(header, dc);
    // Taken before SaveDC, so the caller's own world transform stays in the composition.
    playback->targetBase = XFormD(dc->State().world);
    playback->initialClip = dc->State().clip;
    if (rect) {
      // The frame (0.01 mm) in the source's device pixels, stretched onto the rectangle.
      double pxPerMMx = header.szlMillimeters.cx > 0
                            ? static_cast<double>(header.szlDevice.cx) / header.szlMillimeters.cx
                            : (kScreenDpi / 25.4);
      double pxPerMMy = header.szlMillimeters.cy > 0
                            ? static_cast<double>(header.szlDevice.cy) / header.szlMillimeters.cy
                            : (kScreenDpi / 25.4);
      double fl = header.rclFrame.left * pxPerMMx / 100, ft = header.rclFrame.top * pxPerMMy / 100;
      // Frame and rectangle come from outside: differences in doubles.
      const RECT& f = header.rclFrame;
      double fw = (static_cast<double>(f.right) - f.left) * pxPerMMx / 100;
      double fh = (static_cast<double>(f.bottom) - f.top) * pxPerMMy / 100;
      // This is the rectangle's width over the frame's width in source pixels. A frame 378 pixels
      // wide shown in a 756-wide rectangle gives 2. A zero or negative frame width keeps the scale
      // at 1.
      double sx = fw > 0 ? (static_cast<double>(rect->right) - rect->left) / fw : 1.0;
      double sy = fh > 0 ? (static_cast<double>(rect->bottom) - rect->top) / fh : 1.0;
      // The translation puts the frame's top-left corner on the rectangle's top-left corner.
      playback->play = XFormD(sx, 0, 0, sy, rect->left - fl * sx, rect->top - ft * sy);
    }
    // The level is restored absolutely afterwards, undoing whatever the records changed on the DC,
    // including its graphics mode and transform.
    savedLevel = dc->SaveDC();
    if (dc->State().graphicsMode != GM_ADVANCED) dc->SetGraphicsMode(GM_ADVANCED);
    playback->ApplyTransform();
  }
  // Lets PlayEnhMetaFileRecord reach the playback through the table it is given.
  table.playback = playback.get();

  BOOL completed = TRUE;
  const std::uint8_t* bytes = emf->bytes.data();
  std::size_t at = 0, end = emf->bytes.size();
  while (at < end) {
    const auto* record = reinterpret_cast<const ENHMETARECORD*>(bytes + at);
    if (!proc(hdc, &table, record, static_cast<int>(table.objectHandle.size()), data)) {
      completed = FALSE;
      break;
    }
    // nSize moves to the next record; EOF ends the loop even when bytes remain.
    at += record->nSize;
    if (record->iType == EMR_EOF) break;
  }
  if (dc) dc->RestoreDC(savedLevel);
  // Objects the records made end with the enumeration, whoever played them.
  for (std::size_t i = 1; i < table.objectHandle.size(); ++i)
    if (table.objectHandle[i]) DeleteObject(table.objectHandle[i]);
  return completed;
}

// Plays every record, and reports FALSE when any record failed or the enumeration itself failed.
BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE emf, const RECT* rect) {
  if (!LiveDC(dc)) return FALSE;
  BOOL ok = TRUE;
  BOOL enumerated = EnumEnhMetaFile(
      dc, emf,
      [&](HDC target, HANDLETABLE* table, const ENHMETARECORD* record, int objects, LPARAM) {
        // A record that fails to play does not end the playback, as on the original platform.
        if (!PlayEnhMetaFileRecord(target, table, record, static_cast<UINT>(objects))) ok = FALSE;
        // Returning 1 keeps the enumeration going.
        return 1;
      },
      0, rect);
  return enumerated && ok;
}

}  // namespace qf
