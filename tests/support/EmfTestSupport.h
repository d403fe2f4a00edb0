#pragma once
// Helpers of the GDI tests: recording a metafile from calls and reading its
// records back.
#include <cstring>
#include <functional>
#include <vector>

#include "platform/gdi/Gdi.h"

namespace qf::test {

struct Record {
  DWORD type = 0;
  std::vector<std::uint8_t> bytes;
  template <class T>
  T As() const {
    T value{};
    std::memcpy(static_cast<void*>(&value), bytes.data(), std::min(sizeof value, bytes.size()));
    return value;
  }
  DWORD Dword(std::size_t offset) const {
    DWORD v = 0;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
  }
};

// Records the calls on a fresh metafile DC and returns the metafile.
inline HENHMETAFILE RecordEmf(const std::function<void(HDC)>& calls, const RECT* frame = nullptr) {
  HDC dc = CreateEnhMetaFileW(nullptr, nullptr, frame, std::u16string_view(u"Test\0Page\0", 10));
  calls(dc);
  return CloseEnhMetaFile(dc);
}

inline std::vector<Record> Records(HENHMETAFILE emf) {
  std::vector<Record> out;
  EnumEnhMetaFile(
      nullptr, emf,
      [&](HDC, HANDLETABLE*, const ENHMETARECORD* r, int, LPARAM) {
        const auto* b = reinterpret_cast<const std::uint8_t*>(r);
        out.push_back({r->iType, std::vector<std::uint8_t>(b, b + r->nSize)});
        return 1;
      },
      0, nullptr);
  return out;
}

inline std::vector<std::uint8_t> Bytes(HENHMETAFILE emf) {
  std::vector<std::uint8_t> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
  GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), bytes.data());
  return bytes;
}

// The record types between the header and EOF.
inline std::vector<DWORD> Types(const std::vector<Record>& records) {
  std::vector<DWORD> types;
  for (const Record& r : records)
    if (r.type != EMR_HEADER && r.type != EMR_EOF) types.push_back(r.type);
  return types;
}

}  // namespace qf::test
