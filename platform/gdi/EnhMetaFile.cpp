/*
 * Implements the handle-based metafile calls over EnhMetaFile objects. Bytes come in from memory
 * or a file, are copied into the object and checked by EmfValidate, then registered in
 * GdiObjectTable. The other calls copy out the bytes, header or description, or duplicate the
 * metafile.
 */
#include "platform/gdi/EnhMetaFile.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace qf {

ENHMETAHEADER EnhMetaFile::HeaderCopy() const {
  // Copies the smaller of the struct, nSize and the data; the rest stays zero, so an 88-byte
  // header reads cbPixelFormat through szlMicrometers as 0.
  ENHMETAHEADER h{};
  DWORD size = Header().nSize;
  std::memcpy(&h, bytes.data(), std::min<std::size_t>({sizeof h, size, bytes.size()}));
  return h;
}

HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* data) {
  if (!data || !size) return nullptr;
  auto emf = std::make_unique<EnhMetaFile>();
  emf->bytes.assign(data, data + size);
  // Validation runs on the owned copy, whose storage is 4-byte aligned; EmfValidate refuses
  // unaligned data.
  if (!EmfValidate(emf->bytes.data(), emf->bytes.size())) return nullptr;
  // Keep exactly the bytes the header claims.
  DWORD nBytes = emf->Header().nBytes;
  // Trailing bytes past nBytes are dropped. An nBytes of 0, or one larger than the data, keeps
  // everything.
  if (nBytes && nBytes < emf->bytes.size()) emf->bytes.resize(nBytes);
  return GdiObjectTable::Instance().Add(std::move(emf));
}

UINT GetEnhMetaFileBits(HENHMETAFILE handle, UINT size, BYTE* buffer) {
  EnhMetaFile* emf = GdiCast<EnhMetaFile>(handle);
  if (!emf) return 0;
  UINT total = static_cast<UINT>(emf->bytes.size());
  // A null buffer asks for the size; a buffer too small gets nothing and 0.
  if (!buffer) return total;
  if (size < total) return 0;
  std::memcpy(buffer, emf->bytes.data(), total);
  return total;
}

UINT GetEnhMetaFileHeader(HENHMETAFILE handle, UINT size, ENHMETAHEADER* header) {
  EnhMetaFile* emf = GdiCast<EnhMetaFile>(handle);
  if (!emf) return 0;
  ENHMETAHEADER h = emf->HeaderCopy();
  if (!header) return sizeof h;
  UINT n = std::min<UINT>(size, sizeof h);
  std::memcpy(header, &h, n);
  return n;
}

std::u16string GetEnhMetaFileDescriptionW(HENHMETAFILE handle) {
  EnhMetaFile* emf = GdiCast<EnhMetaFile>(handle);
  if (!emf) return {};
  ENHMETAHEADER h = emf->HeaderCopy();
  if (!h.nDescription) return {};
  std::u16string text(h.nDescription, u'\0');
  // On load, EmfValidate checked that offDescription and nDescription lie within the header.
  std::memcpy(text.data(), emf->bytes.data() + h.offDescription, h.nDescription * 2);
  return text;
}

HENHMETAFILE CopyEnhMetaFileW(HENHMETAFILE handle, const char* fileName) {
  EnhMetaFile* emf = GdiCast<EnhMetaFile>(handle);
  if (!emf) return nullptr;
  if (fileName) {
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(emf->bytes.data()), static_cast<std::streamsize>(emf->bytes.size()));
    // If the write fails, null is returned and no copy is made.
    if (!out) return nullptr;
  }
  auto copy = std::make_unique<EnhMetaFile>();
  copy->bytes = emf->bytes;
  return GdiObjectTable::Instance().Add(std::move(copy));
}

BOOL DeleteEnhMetaFile(HENHMETAFILE handle) {
  if (!GdiCast<EnhMetaFile>(handle)) return FALSE;
  return DeleteObject(handle);
}

HENHMETAFILE GetEnhMetaFileW(const char* fileName) {
  if (!fileName) return nullptr;
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return nullptr;
  std::vector<BYTE> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // SetEnhMetaFileBits takes a UINT size, so a larger file would not fit the cast.
  if (data.size() > 0xFFFFFFFFu) return nullptr;
  return SetEnhMetaFileBits(static_cast<UINT>(data.size()), data.data());
}

}  // namespace qf
