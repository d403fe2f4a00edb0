// Checks of EMF bytes before anything reads a record's fields: the walk over
// the record headers and, per record kind (EmfRecordKinds.h), every count and
// offset against the record's own size.
#include <cstddef>
#include <cstring>

#include "platform/gdi/Dib.h"
#include "platform/gdi/EmfRecordKinds.h"
#include "platform/gdi/EnhMetaFile.h"

namespace qf {

namespace {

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

// The string and advances of one EMRTEXT at `text`, for a record of `n`
// bytes whose fixed part is `fixed` and whose characters are `unit` bytes.
const char* TextProblem(const std::uint8_t* text, DWORD fixed, DWORD n, std::uint64_t unit) {
  DWORD chars = At(text, 8), offString = At(text, 12), options = At(text, 16), offDx = At(text, 36);
  if (!Inside(n, fixed, offString, chars, unit)) return "text past the record";
  if (offDx && !Inside(n, fixed, offDx, chars, (options & ETO_PDY) ? 8 : 4))
    return "character advances past the record";
  return nullptr;
}

// The variable part of a record: its counts against the record's size.
const char* PartProblem(const EmfRecordKind& kind, const std::uint8_t* r, DWORD n) {
  const DWORD fixed = kind.fixedSize;
  switch (kind.part) {
    case EmfPart::None: return nullptr;
    case EmfPart::Points:
      return Inside(n, fixed, fixed, At(r, 24), kind.unit) ? nullptr : "point count past the record";
    case EmfPart::DrawPoints:
      // A type byte follows for every point.
      return Inside(n, fixed, fixed, At(r, 24), kind.unit + 1) ? nullptr : "point count past the record";
    case EmfPart::PolyPoints: {
      DWORD polys = At(r, 24), points = At(r, 28);
      if (!Inside(n, fixed, fixed, polys, 4)) return "polygon count past the record";
      std::uint64_t pointsAt = fixed + std::uint64_t{polys} * 4;
      if (!Inside(n, fixed, pointsAt, points, kind.unit)) return "point count past the record";
      std::uint64_t sum = 0;
      for (DWORD i = 0; i < polys; ++i) sum += At(r, fixed + i * 4);
      return sum == points ? nullptr : "polygon point counts do not add up";
    }
    case EmfPart::PenStyles:
      return Inside(n, fixed, fixed, At(r, 48), 4) ? nullptr : "pen style entries past the record";
    case EmfPart::Palette: {
      WORD entries;
      std::memcpy(&entries, r + 14, 2);
      return Inside(n, fixed, fixed, entries, 4) ? nullptr : "palette entries past the record";
    }
    case EmfPart::PaletteEntries:
      return Inside(n, fixed, fixed, At(r, 16), 4) ? nullptr : "palette entries past the record";
    case EmfPart::Text: return TextProblem(r + offsetof(EMREXTTEXTOUTW, emrtext), fixed, n, kind.unit);
    case EmfPart::PolyText: {
      DWORD strings = At(r, 36);
      if (!Inside(n, fixed, fixed, strings, sizeof(EMRTEXT))) return "text count past the record";
      for (DWORD i = 0; i < strings; ++i) {
        if (const char* problem = TextProblem(r + fixed + std::size_t{i} * sizeof(EMRTEXT), fixed, n, kind.unit))
          return problem;
      }
      return nullptr;
    }
    case EmfPart::ClipRegion: return RegionDataInside(r, n, fixed, At(r, 8)) ? nullptr : "region data past the record";
    case EmfPart::Region: return RegionDataInside(r, n, fixed, At(r, 24)) ? nullptr : "region data past the record";
    case EmfPart::Gradient: {
      DWORD vertices = At(r, 24), mesh = At(r, 28), mode = At(r, 32);
      if (!Inside(n, fixed, fixed, vertices, 16)) return "gradient vertices past the record";
      if (!Inside(n, fixed, fixed + std::uint64_t{vertices} * 16, mesh, mode == GRADIENT_FILL_TRIANGLE ? 12 : 8))
        return "gradient mesh past the record";
      return nullptr;
    }
    case EmfPart::Comment: return Inside(n, fixed, fixed, At(r, 8), 1) ? nullptr : "comment data past the record";
  }
  return nullptr;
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

}  // namespace

bool EmfValidateRecord(const ENHMETARECORD* record, DWORD nHandles, std::string* error) {
  const auto* r = reinterpret_cast<const std::uint8_t*>(record);
  const DWORD n = record->nSize;
  const EmfRecordKind* kind = EmfRecordKindOf(record->iType);
  if (n < (kind ? kind->fixedSize : sizeof(EMR))) return Fail(error, "record shorter than its fixed part");
  // A type not known here is its type and size, whatever else it holds.
  if (!kind) return true;
  if (kind->handle != EmfHandle::None &&
      !ObjectIndex(At(r, kind->handleAt), nHandles, kind->handle == EmfHandle::TableOrStock))
    return Fail(error, "object index out of range");
  if (const char* problem = PartProblem(*kind, r, n)) return Fail(error, problem);
  for (const EmfBitmapPart& bitmap : kind->bitmaps) {
    if (bitmap.at && (!BitmapPartInside(r, n, kind->fixedSize, bitmap.at, bitmap.at + 4) ||
                      !BitmapPartInside(r, n, kind->fixedSize, bitmap.at + 8, bitmap.at + 12)))
      return Fail(error, bitmap.problem);
  }
  if (record->iType == EMR_STRETCHDIBITS) {
    if (const char* problem = StretchHeaderProblem(r, n)) return Fail(error, problem);
  }
  return true;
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
