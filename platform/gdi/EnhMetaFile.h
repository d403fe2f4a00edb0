#pragma once
// An enhanced metafile: the EMF bytes as recorded or loaded, checked once on
// the way in (SetEnhMetaFileBits refuses what EmfValidate refuses).
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/EmfRecords.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/rtl/ByteBuffer.h"

namespace qf {

class DeviceContext;
using HDC = DeviceContext*;

struct HENHMETAFILE__ : HGDIOBJ__ {};
using HENHMETAFILE = HENHMETAFILE__*;

class EnhMetaFile : public GdiObject {
 public:
  using HandleType = HENHMETAFILE;
  HandleType TypedHandle() const { return static_cast<HandleType>(Handle()); }
  DWORD ObjectType() const override { return OBJ_ENHMETAFILE; }
  const ENHMETAHEADER& Header() const { return *reinterpret_cast<const ENHMETAHEADER*>(bytes.data()); }
  // The header as far as the file has it; fields past nSize read as 0.
  ENHMETAHEADER HeaderCopy() const;
  // Little-endian words: the storage is 4-byte aligned for in-place record
  // access, and a recording grows into it in place.
  ByteBuffer bytes;
};

// Structural and per-record checks of EMF bytes: a header with the signature
// first, every record a multiple of 4 bytes, at least 8 and inside the data,
// EOF last, and every record's counts and offsets inside the record; object
// indexes below the header's handle count. On failure: false and a reason.
bool EmfValidate(const std::uint8_t* data, std::size_t size, std::string* error = nullptr);
// The per-record check (`nHandles` = the header's handle count).
bool EmfValidateRecord(const ENHMETARECORD* record, DWORD nHandles, std::string* error = nullptr);

HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* data);
UINT GetEnhMetaFileBits(HENHMETAFILE emf, UINT size, BYTE* buffer);
UINT GetEnhMetaFileHeader(HENHMETAFILE emf, UINT size, ENHMETAHEADER* header);
// The description text (creator, NUL, title, NUL, NUL).
std::u16string GetEnhMetaFileDescriptionW(HENHMETAFILE emf);
HENHMETAFILE CopyEnhMetaFileW(HENHMETAFILE emf, const char* fileName);
BOOL DeleteEnhMetaFile(HENHMETAFILE emf);
HENHMETAFILE GetEnhMetaFileW(const char* fileName);

// The object table of an enumeration: entry 0 is the metafile, then one
// entry per metafile object index, filled by PlayEnhMetaFileRecord.
struct EmfPlayback;
struct HANDLETABLE {
  std::vector<HGDIOBJ> objectHandle;
  EmfPlayback* playback = nullptr;  // set by EnumEnhMetaFile with a DC
};

using ENHMFENUMPROC =
    std::function<int(HDC dc, HANDLETABLE* table, const ENHMETARECORD* record, int objects, LPARAM data)>;

// Calls `proc` for every record in file order while it returns non-zero.
// With a DC the records are meant for PlayEnhMetaFileRecord onto it, within
// `rect` (logical units of that DC). Objects still in the table at the end
// are deleted, with or without a DC. A metafile that fails EmfValidate is refused before any call:
// FALSE. Returns FALSE too when the callback stops the enumeration.
BOOL EnumEnhMetaFile(HDC dc, HENHMETAFILE emf, const ENHMFENUMPROC& proc, LPARAM data, const RECT* rect);
// Plays the whole metafile onto `dc`, its frame stretched onto `rect`.
BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE emf, const RECT* rect);
// Plays one record onto `dc`, using and updating the object table.
BOOL PlayEnhMetaFileRecord(HDC dc, HANDLETABLE* table, const ENHMETARECORD* record, UINT objects);

}  // namespace qf
