#pragma once
// Bounds on what a font file may make the font service do. Font programs come
// from PDF files too (embedded fonts installed for a page), so every size taken
// from one is checked against these before memory is set aside for it.
#include <cstddef>
#include <cstdint>

namespace qf {

// Largest font file (or memory font, or standalone font cut from a collection)
// that is read, installed or handed out whole.
inline constexpr std::uint64_t kMaxFontFileBytes = 256ull * 1024 * 1024;
// Most faces taken from one font collection.
inline constexpr long kMaxFacesPerFontFile = 256;
// Largest em height in pixels a request is realised at; larger requests are
// clamped, so no metric computation can overflow.
inline constexpr long kMaxPixelsPerEm = 16384;
// Realised fonts and match results kept for reuse; past this the cache is
// emptied (fonts still held by callers stay valid).
inline constexpr std::size_t kMaxCachedFontInstances = 4096;
// Characters a realised font remembers the stand-in font of (see
// FontInstance::ForCharacter); past this it forgets them and looks again.
inline constexpr std::size_t kMaxCachedStandIns = 4096;

}  // namespace qf
