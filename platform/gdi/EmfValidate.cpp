// Checks of EMF bytes before anything reads a record's fields: the walk over
// the record headers and, per record type, every count and offset against
// the record's own size.
#include <cstring>

#include "platform/gdi/Dib.h"
#include "platform/gdi/EnhMetaFile.h"

namespace qf {

namespace {

DWORD MinRecordSize(DWORD type) {
  switch (type) {
    case EMR_HEADER: return kEmfHeaderMinSize;
    case EMR_POLYBEZIER:
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYBEZIERTO:
    case EMR_POLYLINETO:
    case EMR_POLYBEZIER16:
    case EMR_POLYGON16:
    case EMR_POLYLINE16:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO16:
    case EMR_POLYDRAW:
    case EMR_POLYDRAW16: return sizeof(EMRPOLY);
    case EMR_POLYPOLYLINE:
    case EMR_POLYPOLYGON:
    case EMR_POLYPOLYLINE16:
    case EMR_POLYPOLYGON16: return sizeof(EMRPOLYPOLY);
    case EMR_SETWINDOWEXTEX:
    case EMR_SETWINDOWORGEX:
    case EMR_SETVIEWPORTEXTEX:
    case EMR_SETVIEWPORTORGEX:
    case EMR_SETBRUSHORGEX:
    case EMR_OFFSETCLIPRGN:
    case EMR_MOVETOEX:
    case EMR_LINETO: return sizeof(EMRPOINT);
    case EMR_EOF: return sizeof(EMREOF);
    case EMR_SETPIXELV: return sizeof(EMRSETPIXELV);
    case EMR_SETMAPPERFLAGS:
    case EMR_SETMAPMODE:
    case EMR_SETBKMODE:
    case EMR_SETPOLYFILLMODE:
    case EMR_SETROP2:
    case EMR_SETSTRETCHBLTMODE:
    case EMR_SETTEXTALIGN:
    case EMR_SETTEXTCOLOR:
    case EMR_SETBKCOLOR:
    case EMR_RESTOREDC:
    case EMR_SELECTOBJECT:
    case EMR_DELETEOBJECT:
    case EMR_SELECTPALETTE:
    case EMR_SETARCDIRECTION:
    case EMR_SETMITERLIMIT:
    case EMR_SELECTCLIPPATH:
    case EMR_SETICMMODE:
    case EMR_SETLAYOUT: return sizeof(EMRDWORD);
    case EMR_SETCOLORADJUSTMENT: return 32;
    case EMR_EXCLUDECLIPRECT:
    case EMR_INTERSECTCLIPRECT:
    case EMR_ELLIPSE:
    case EMR_RECTANGLE:
    case EMR_FILLPATH:
    case EMR_STROKEANDFILLPATH:
    case EMR_STROKEPATH: return sizeof(EMRRECT);
    case EMR_SCALEVIEWPORTEXTEX:
    case EMR_SCALEWINDOWEXTEX: return sizeof(EMRSCALEEXTEX);
    case EMR_SETWORLDTRANSFORM: return sizeof(EMRXFORM);
    case EMR_MODIFYWORLDTRANSFORM: return sizeof(EMRMODIFYWORLDTRANSFORM);
    case EMR_CREATEPEN: return sizeof(EMRCREATEPEN);
    case EMR_CREATEBRUSHINDIRECT: return sizeof(EMRCREATEBRUSHINDIRECT);
    case EMR_ANGLEARC: return sizeof(EMRANGLEARC);
    case EMR_ROUNDRECT: return sizeof(EMRROUNDRECT);
    case EMR_ARC:
    case EMR_CHORD:
    case EMR_PIE:
    case EMR_ARCTO: return sizeof(EMRARC);
    case EMR_CREATEPALETTE: return sizeof(EMRCREATEPALETTE);
    case EMR_SETPALETTEENTRIES: return 20;
    case EMR_RESIZEPALETTE: return 16;
    case EMR_EXTFLOODFILL: return 24;
    case EMR_GDICOMMENT: return sizeof(EMRGDICOMMENT);
    case EMR_FILLRGN: return sizeof(EMRFILLRGN);
    case EMR_FRAMERGN: return sizeof(EMRFRAMERGN);
    case EMR_INVERTRGN:
    case EMR_PAINTRGN: return sizeof(EMRINVERTRGN);
    case EMR_EXTSELECTCLIPRGN: return sizeof(EMREXTSELECTCLIPRGN);
    case EMR_BITBLT: return sizeof(EMRBITBLT);
    case EMR_STRETCHBLT:
    case EMR_ALPHABLEND:
    case EMR_TRANSPARENTBLT: return sizeof(EMRSTRETCHBLT);
    case EMR_MASKBLT: return sizeof(EMRMASKBLT);
    case EMR_PLGBLT: return 140;
    case EMR_SETDIBITSTODEVICE: return sizeof(EMRSETDIBITSTODEVICE);
    case EMR_STRETCHDIBITS: return sizeof(EMRSTRETCHDIBITS);
    case EMR_EXTCREATEFONTINDIRECTW: return kEmfFontRecordMinSize;
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW: return sizeof(EMREXTTEXTOUTW);
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT: return sizeof(EMRCREATEDIBPATTERNBRUSHPT);
    case EMR_EXTCREATEPEN: return sizeof(EMREXTCREATEPEN);
    case EMR_POLYTEXTOUTA:
    case EMR_POLYTEXTOUTW: return 40;
    case EMR_GRADIENTFILL: return sizeof(EMRGRADIENTFILL);
    default: return sizeof(EMR);
  }
}

DWORD At(const std::uint8_t* record, std::size_t offset) {
  DWORD v;
  std::memcpy(&v, record + offset, 4);
  return v;
}

bool Fail(std::string* error, const char* text) {
  if (error) *error = text;
  return false;
}

// [offset, offset + count * unit) lies inside the record and past its fixed part.
bool Inside(DWORD nSize, DWORD fixed, std::uint64_t offset, std::uint64_t count, std::uint64_t unit) {
  if (count == 0) return true;
  return offset >= fixed && offset <= nSize && count * unit <= nSize - offset;
}

// A bitmap part (offset and size), when there is one.
bool BitmapPartInside(const std::uint8_t* r, DWORD nSize, DWORD fixed, std::size_t offField, std::size_t cbField) {
  DWORD off = At(r, offField), cb = At(r, cbField);
  return Inside(nSize, fixed, off, cb, 1);
}

bool RegionDataInside(const std::uint8_t* r, DWORD nSize, DWORD fixed, DWORD cbRgnData) {
  if (cbRgnData == 0) return true;
  if (!Inside(nSize, fixed, fixed, cbRgnData, 1) || cbRgnData < sizeof(RGNDATAHEADER)) return false;
  RGNDATAHEADER h;
  std::memcpy(&h, r + fixed, sizeof h);
  return static_cast<std::uint64_t>(h.nCount) * 16 <= cbRgnData - sizeof(RGNDATAHEADER);
}

bool ObjectIndex(DWORD index, DWORD nHandles, bool allowStock) {
  if (index & ENHMETA_STOCK_OBJECT) return allowStock;
  return index >= 1 && index < nHandles;
}

// Point and polygon counts.
const char* PointsProblem(DWORD type, const std::uint8_t* r, DWORD n) {
  switch (type) {
    case EMR_POLYBEZIER:
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYBEZIERTO:
    case EMR_POLYLINETO:
      if (!Inside(n, 28, 28, At(r, 24), 8)) return "point count past the record";
      return nullptr;
    case EMR_POLYBEZIER16:
    case EMR_POLYGON16:
    case EMR_POLYLINE16:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO16:
      if (!Inside(n, 28, 28, At(r, 24), 4)) return "point count past the record";
      return nullptr;
    case EMR_POLYDRAW:
    case EMR_POLYDRAW16:
      if (!Inside(n, 28, 28, At(r, 24), type == EMR_POLYDRAW ? 9 : 5)) return "point count past the record";
      return nullptr;
    case EMR_POLYPOLYLINE:
    case EMR_POLYPOLYGON:
    case EMR_POLYPOLYLINE16:
    case EMR_POLYPOLYGON16: {
      DWORD polys = At(r, 24), points = At(r, 28);
      std::uint64_t unit = (type == EMR_POLYPOLYLINE || type == EMR_POLYPOLYGON) ? 8 : 4;
      if (!Inside(n, 32, 32, polys, 4)) return "polygon count past the record";
      std::uint64_t pointsAt = 32 + std::uint64_t{polys} * 4;
      if (!Inside(n, 32, pointsAt, points, unit)) return "point count past the record";
      std::uint64_t sum = 0;
      for (DWORD i = 0; i < polys; ++i) sum += At(r, 32 + i * 4);
      if (sum != points) return "polygon point counts do not add up";
      return nullptr;
    }
    default: return nullptr;
  }
}

// Object indexes and the variable parts of objects.
const char* ObjectProblem(DWORD type, const std::uint8_t* r, DWORD n, DWORD nHandles) {
  switch (type) {
    case EMR_SELECTOBJECT:
      if (!ObjectIndex(At(r, 8), nHandles, true)) return "object index out of range";
      return nullptr;
    case EMR_DELETEOBJECT:
      if (!ObjectIndex(At(r, 8), nHandles, false)) return "object index out of range";
      return nullptr;
    case EMR_SELECTPALETTE:
      if (!ObjectIndex(At(r, 8), nHandles, true)) return "object index out of range";
      return nullptr;
    case EMR_CREATEPEN:
    case EMR_CREATEBRUSHINDIRECT:
    case EMR_EXTCREATEFONTINDIRECTW:
    case EMR_CREATEPALETTE:
      if (!ObjectIndex(At(r, 8), nHandles, false)) return "object index out of range";
      if (type == EMR_CREATEPALETTE) {
        WORD entries;
        std::memcpy(&entries, r + 14, 2);
        if (!Inside(n, 16, 16, entries, 4)) return "palette entries past the record";
      }
      return nullptr;
    case EMR_SETPALETTEENTRIES:
      if (!ObjectIndex(At(r, 8), nHandles, false)) return "object index out of range";
      if (!Inside(n, 20, 20, At(r, 16), 4)) return "palette entries past the record";
      return nullptr;
    case EMR_RESIZEPALETTE:
      if (!ObjectIndex(At(r, 8), nHandles, false)) return "object index out of range";
      return nullptr;
    case EMR_EXTCREATEPEN:
      if (!ObjectIndex(At(r, 8), nHandles, false)) return "object index out of range";
      if (!Inside(n, 52, 52, At(r, 48), 4)) return "pen style entries past the record";
      if (!BitmapPartInside(r, n, 52, 12, 16) || !BitmapPartInside(r, n, 52, 20, 24))
        return "pen bitmap past the record";
      return nullptr;
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT:
      if (!ObjectIndex(At(r, 8), nHandles, false)) return "object index out of range";
      if (!BitmapPartInside(r, n, 32, 16, 20) || !BitmapPartInside(r, n, 32, 24, 28))
        return "brush bitmap past the record";
      return nullptr;
    default: return nullptr;
  }
}

// Strings and their advances.
const char* TextProblem(DWORD type, const std::uint8_t* r, DWORD n) {
  switch (type) {
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW: {
      DWORD chars = At(r, 44), offString = At(r, 48), options = At(r, 52), offDx = At(r, 72);
      if (!Inside(n, 76, offString, chars, type == EMR_EXTTEXTOUTW ? 2 : 1)) return "text past the record";
      if (offDx && !Inside(n, 76, offDx, chars, (options & ETO_PDY) ? 8 : 4))
        return "character advances past the record";
      return nullptr;
    }
    case EMR_POLYTEXTOUTA:
    case EMR_POLYTEXTOUTW: {
      DWORD strings = At(r, 36);
      if (!Inside(n, 40, 40, strings, sizeof(EMRTEXT))) return "text count past the record";
      for (DWORD i = 0; i < strings; ++i) {
        std::size_t at = 40 + std::size_t{i} * sizeof(EMRTEXT);
        DWORD chars = At(r, at + 8), offString = At(r, at + 12), options = At(r, at + 16), offDx = At(r, at + 36);
        if (!Inside(n, 40, offString, chars, type == EMR_POLYTEXTOUTW ? 2 : 1)) return "text past the record";
        if (offDx && !Inside(n, 40, offDx, chars, (options & ETO_PDY) ? 8 : 4))
          return "character advances past the record";
      }
      return nullptr;
    }
    default: return nullptr;
  }
}

// Region data.
const char* RegionProblem(DWORD type, const std::uint8_t* r, DWORD n, DWORD nHandles) {
  switch (type) {
    case EMR_EXTSELECTCLIPRGN:
      if (!RegionDataInside(r, n, 16, At(r, 8))) return "region data past the record";
      return nullptr;
    case EMR_FILLRGN:
    case EMR_FRAMERGN:
      if (!ObjectIndex(At(r, 28), nHandles, true)) return "object index out of range";
      if (!RegionDataInside(r, n, type == EMR_FILLRGN ? 32 : 40, At(r, 24))) return "region data past the record";
      return nullptr;
    case EMR_INVERTRGN:
    case EMR_PAINTRGN:
      if (!RegionDataInside(r, n, 28, At(r, 24))) return "region data past the record";
      return nullptr;
    default: return nullptr;
  }
}

// The header of a STRETCHDIBITS picture (its parts already inside the
// record): a bit count a DIB can have, its colour table inside its part,
// and compressed data (BI_JPEG, BI_PNG) without a colour table and of the
// size the header says.
const char* StretchHeaderProblem(const std::uint8_t* r, DWORD n) {
  const DWORD offBmi = At(r, 48), cbBmi = At(r, 52), offBits = At(r, 56), cbBits = At(r, 60);
  if (cbBmi == 0) return nullptr;  // no picture: a fill of the destination
  if (cbBmi < 4) return "bitmap header shorter than its size";
  const DWORD headerSize = At(r, offBmi);
  if (headerSize == 12) return nullptr;  // a core header: no compression, its table read as it lies
  if (headerSize < sizeof(BITMAPINFOHEADER) || headerSize > cbBmi) return "bitmap header size out of range";
  BITMAPINFOHEADER h;
  std::memcpy(&h, r + offBmi, sizeof h);
  if (h.biCompression == BI_JPEG || h.biCompression == BI_PNG) {
    if (h.biClrUsed != 0 || cbBmi > headerSize) return "compressed bitmap with a colour table";
    if (h.biSizeImage == 0 || h.biSizeImage > cbBits) return "compressed bitmap size past its bits";
    return nullptr;
  }
  if (!Dib::SupportedBitCount(h.biBitCount)) return "bitmap bit count not supported";
  if (std::uint64_t{headerSize} + DibTableBytes(h) > cbBmi) return "colour table past the record";
  if (std::uint64_t{offBits} + h.biSizeImage > n) return "bitmap size past the record";
  return nullptr;
}

// Bitmaps, gradients and comments.
const char* BitmapProblem(DWORD type, const std::uint8_t* r, DWORD n) {
  switch (type) {
    case EMR_BITBLT:
    case EMR_STRETCHBLT:
    case EMR_ALPHABLEND:
    case EMR_TRANSPARENTBLT:
    case EMR_MASKBLT: {
      DWORD fixed = MinRecordSize(type);
      if (!BitmapPartInside(r, n, fixed, 84, 88) || !BitmapPartInside(r, n, fixed, 92, 96))
        return "bitmap past the record";
      if (type == EMR_MASKBLT && (!BitmapPartInside(r, n, fixed, 112, 116) || !BitmapPartInside(r, n, fixed, 120, 124)))
        return "mask bitmap past the record";
      return nullptr;
    }
    case EMR_PLGBLT:
      if (!BitmapPartInside(r, n, 140, 100, 104) || !BitmapPartInside(r, n, 140, 108, 112) ||
          !BitmapPartInside(r, n, 140, 124, 128) || !BitmapPartInside(r, n, 140, 132, 136))
        return "bitmap past the record";
      return nullptr;
    case EMR_SETDIBITSTODEVICE:
    case EMR_STRETCHDIBITS: {
      DWORD fixed = MinRecordSize(type);
      if (!BitmapPartInside(r, n, fixed, 48, 52) || !BitmapPartInside(r, n, fixed, 56, 60))
        return "bitmap past the record";
      return type == EMR_STRETCHDIBITS ? StretchHeaderProblem(r, n) : nullptr;
    }
    case EMR_GRADIENTFILL: {
      DWORD vertices = At(r, 24), mesh = At(r, 28), mode = At(r, 32);
      if (!Inside(n, 36, 36, vertices, 16)) return "gradient vertices past the record";
      if (!Inside(n, 36, 36 + std::uint64_t{vertices} * 16, mesh, mode == GRADIENT_FILL_TRIANGLE ? 12 : 8))
        return "gradient mesh past the record";
      return nullptr;
    }
    case EMR_GDICOMMENT:
      if (!Inside(n, 12, 12, At(r, 8), 1)) return "comment data past the record";
      return nullptr;
    default: return nullptr;
  }
}

}  // namespace

bool EmfValidateRecord(const ENHMETARECORD* record, DWORD nHandles, std::string* error) {
  const auto* r = reinterpret_cast<const std::uint8_t*>(record);
  const DWORD type = record->iType, n = record->nSize;
  if (n < MinRecordSize(type)) return Fail(error, "record shorter than its fixed part");
  const char* problem = PointsProblem(type, r, n);
  if (!problem) problem = ObjectProblem(type, r, n, nHandles);
  if (!problem) problem = TextProblem(type, r, n);
  if (!problem) problem = RegionProblem(type, r, n, nHandles);
  if (!problem) problem = BitmapProblem(type, r, n);
  return problem ? Fail(error, problem) : true;
}

bool EmfValidate(const std::uint8_t* data, std::size_t size, std::string* error) {
  if (!data || size < kEmfHeaderMinSize) return Fail(error, "metafile shorter than its header");
  if (reinterpret_cast<std::uintptr_t>(data) % 4) return Fail(error, "metafile data not aligned");
  ENHMETAHEADER h{};
  DWORD headerSize = At(data, 4);
  std::memcpy(&h, data, std::min<std::size_t>(sizeof h, size));
  if (h.iType != EMR_HEADER || h.dSignature != ENHMETA_SIGNATURE) return Fail(error, "not an enhanced metafile");
  if (headerSize < kEmfHeaderMinSize || headerSize % 4 || headerSize > size)
    return Fail(error, "header size out of range");
  if (h.nDescription && !Inside(headerSize, kEmfHeaderMinSize, h.offDescription, h.nDescription, 2))
    return Fail(error, "description past the header");
  // The header's byte count bounds the walk; trailing bytes after it are ignored.
  std::size_t end = h.nBytes && h.nBytes <= size ? h.nBytes : size;
  std::size_t at = 0;
  while (true) {
    if (end - at < sizeof(EMR)) return Fail(error, "metafile truncated: no EOF record");
    DWORD type = At(data, at), recordSize = At(data, at + 4);
    if (recordSize < sizeof(EMR) || recordSize % 4) return Fail(error, "record size out of range");
    if (recordSize > end - at) return Fail(error, "record runs past the end of the metafile");
    if (at > 0 && type == EMR_HEADER) return Fail(error, "second header record");
    if (!EmfValidateRecord(reinterpret_cast<const ENHMETARECORD*>(data + at), h.nHandles, error)) return false;
    at += recordSize;
    if (type == EMR_EOF) return true;
  }
}

}  // namespace qf
