// The sfnt side of a face: table sizes, GetFontData, and the standalone font
// cut out of a collection. FreeType has already dropped directory entries
// that point outside the file; every size used here is checked again before
// it bounds a copy or an allocation.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <cstring>

#include "platform/fonts/FontFace.h"
#include "platform/fonts/FontLimits.h"

namespace qf {
namespace {

constexpr DWORD kCollectionTag = MakeTableTag('t', 't', 'c', 'f');

// GetFontData's tag (characters in memory order) as FreeType's (big-endian).
unsigned long FreeTypeTag(DWORD table) {
  return ((table & 0xFFu) << 24) | (((table >> 8) & 0xFFu) << 16) | (((table >> 16) & 0xFFu) << 8) |
         ((table >> 24) & 0xFFu);
}

std::uint64_t PaddedLength(std::uint64_t length) { return (length + 3) & ~std::uint64_t{3}; }

void PutU16(std::uint8_t* p, unsigned v) {
  p[0] = static_cast<std::uint8_t>(v >> 8);
  p[1] = static_cast<std::uint8_t>(v);
}

void PutU32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

// The sum of the big-endian 32-bit words, the last one completed with zeros.
std::uint32_t Checksum(const std::uint8_t* p, std::uint64_t length) {
  std::uint32_t sum = 0;
  for (std::uint64_t i = 0; i < length; i += 4) {
    std::uint32_t word = 0;
    for (std::uint64_t k = 0; k < 4; ++k) {
      word = (word << 8) | (i + k < length ? p[i + k] : 0u);
    }
    sum += word;
  }
  return sum;
}

}  // namespace

bool FontFace::SfntLength(unsigned long tag, std::uint64_t& length) const {
  if (!FT_IS_SFNT(face_)) return false;
  FT_ULong size = 0;
  if (FT_Load_Sfnt_Table(face_, tag, 0, nullptr, &size) != 0) return false;
  length = size;
  return true;
}

bool FontFace::IsCollection() const {
  std::uint8_t head[4] = {};
  FT_ULong size = sizeof head;
  std::uint64_t fileLength = 0;
  return SfntLength(0, fileLength) && fileLength >= sizeof head && FT_Load_Sfnt_Table(face_, 0, 0, head, &size) == 0 &&
         std::memcmp(head, "ttcf", 4) == 0;
}

// The face's tables as a font file of their own: offset table, directory
// sorted by tag, each table at a 4-byte boundary, checksums and the 'head'
// checksum adjustment as the format prescribes for the new file.
const std::vector<std::uint8_t>* FontFace::StandaloneFont() const {
  if (standaloneTried_) return standalone_.get();
  standaloneTried_ = true;

  FT_ULong count = 0;
  if (FT_Sfnt_Table_Info(face_, 0, nullptr, &count) != 0 || count == 0 || count > 0xFFFF) return nullptr;
  struct Table {
    unsigned long tag;
    std::uint64_t length;
    std::uint64_t offset;
  };
  std::vector<Table> tables;
  std::uint64_t fileLength = 0;
  if (!SfntLength(0, fileLength)) return nullptr;
  for (FT_UInt i = 0; i < count; ++i) {
    FT_ULong tag = 0, length = 0;
    if (FT_Sfnt_Table_Info(face_, i, &tag, &length) != 0 || length > fileLength) return nullptr;
    // A tag listed twice: lookups find the first, so only it is kept.
    const bool seen = std::any_of(tables.begin(), tables.end(), [&](const Table& t) { return t.tag == tag; });
    if (!seen) tables.push_back({tag, length, 0});
  }
  std::sort(tables.begin(), tables.end(), [](const Table& a, const Table& b) { return a.tag < b.tag; });

  const std::uint64_t directoryLength = 12 + 16 * static_cast<std::uint64_t>(tables.size());
  std::uint64_t total = directoryLength;
  for (Table& t : tables) {
    t.offset = total;
    total += PaddedLength(t.length);
    if (total > kMaxFontFileBytes) return nullptr;
  }

  auto font = std::make_unique<std::vector<std::uint8_t>>(total, 0);
  std::uint8_t* out = font->data();
  unsigned selector = 0;
  while ((2u << selector) <= tables.size()) ++selector;
  const unsigned searchRange = 16u << selector;
  PutU32(out, 0x00010000);
  PutU16(out + 4, static_cast<unsigned>(tables.size()));
  PutU16(out + 6, searchRange);
  PutU16(out + 8, selector);
  PutU16(out + 10, static_cast<unsigned>(16 * tables.size() - searchRange));

  std::uint64_t headOffset = 0;
  for (std::size_t i = 0; i < tables.size(); ++i) {
    const Table& t = tables[i];
    FT_ULong length = static_cast<FT_ULong>(t.length);
    if (length != 0 && (FT_Load_Sfnt_Table(face_, t.tag, 0, out + t.offset, &length) != 0 || length != t.length)) {
      return nullptr;
    }
    if (t.tag == TTAG_head && t.length >= 12) {
      headOffset = t.offset;
      PutU32(out + headOffset + 8, 0);  // the adjustment is left out of every sum
    }
    std::uint8_t* entry = out + 12 + 16 * i;
    PutU32(entry, static_cast<std::uint32_t>(t.tag));
    PutU32(entry + 4, Checksum(out + t.offset, t.length));
    PutU32(entry + 8, static_cast<std::uint32_t>(t.offset));
    PutU32(entry + 12, static_cast<std::uint32_t>(t.length));
  }
  if (headOffset != 0) PutU32(out + headOffset + 8, 0xB1B0AFBAu - Checksum(out, total));
  standalone_ = std::move(font);
  return standalone_.get();
}

DWORD FontFace::GetFontData(DWORD table, DWORD offset, void* buffer, DWORD size) const {
  if (format_ != FaceFormat::TrueType) return GDI_ERROR;

  const std::vector<std::uint8_t>* standalone = nullptr;
  unsigned long tag = 0;
  std::uint64_t total = 0;
  if (table == 0 && IsCollection()) {
    standalone = StandaloneFont();
    if (standalone == nullptr) return GDI_ERROR;
    total = standalone->size();
  } else {
    tag = table == 0 || table == kCollectionTag ? 0 : FreeTypeTag(table);
    std::uint64_t fileLength = 0;
    if (!SfntLength(tag, total) || !SfntLength(0, fileLength) || total > fileLength) return GDI_ERROR;
  }
  if (total >= GDI_ERROR) return GDI_ERROR;
  if (buffer == nullptr || size == 0) return static_cast<DWORD>(total);
  if (offset > total) return GDI_ERROR;

  const std::uint64_t count = std::min<std::uint64_t>(size, total - offset);
  if (count == 0) return 0;
  if (standalone != nullptr) {
    std::memcpy(buffer, standalone->data() + offset, count);
  } else {
    FT_ULong length = static_cast<FT_ULong>(count);
    if (FT_Load_Sfnt_Table(face_, tag, static_cast<FT_Long>(offset), static_cast<FT_Byte*>(buffer), &length) != 0) {
      return GDI_ERROR;
    }
  }
  return static_cast<DWORD>(count);
}

}  // namespace qf
