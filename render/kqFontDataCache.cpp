/*
 * Caches what is read from embedded font programs and ToUnicode CMaps, keyed by the address of
 * their stream object: a Type 1 or CFF program's encoding, or a parsed ToUnicode map, each with a
 * failure message when reading failed. A stream is decoded and parsed only on its first request.
 * Later calls return the stored entry, a failure included, so a bad stream is never read twice.
 * Clear empties all three maps, so references returned earlier must not be kept past it.
 */
#include "render/kqFontDataCache.h"

#include <new>

#include "pdf/kqFilterStreams.h"
#include "pdf/kqPDFConsts.h"
#include "render/kqExProPDFDoc.h"
#include "render/kqRenderConsts.h"

namespace {

// The clear text of a Type 1 program: decoded only as far as "eexec", where
// the encrypted part begins, so that neither a large program nor one that
// inflates without bound costs more than its first bytes.
std::string Type1ClearText(qf::TStream& program) {
  constexpr std::int64_t kChunk = 16 * 1024;
  std::string text;
  // The text can pass kqMaxType1ClearText by up to one chunk before the loop stops.
  while (text.size() < kqMaxType1ClearText) {
    const std::size_t before = text.size();
    text.resize(before + kChunk);
    const std::int64_t got = program.Read(text.data() + before, kChunk);
    text.resize(before + static_cast<std::size_t>(got));
    // "eexec" may straddle two chunks.
    if (text.find("eexec", before >= 4 ? before - 4 : 0) != std::string::npos || got < kChunk) break;
  }
  return text;
}

}  // namespace

const TkqFontDataCache::TProgramEncoding& TkqFontDataCache::ProgramEncoding(const TkqPDFStreamObject& program, bool cff,
                                                                            const TkqPDFObjectStore* store) {
  // Type 1 and CFF entries sit in separate maps, so one stream asked for both ways gets two
  // entries.
  auto [entry, added] = (cff ? cff_ : type1_).try_emplace(&program);
  if (!added) return entry->second;
  try {
    std::unique_ptr<TkqDecodedStream> decoded =
        OpenDecodedStream(program, store, static_cast<std::int64_t>(kqMaxEmbeddedFontBytes));
    if (cff) {
      std::unique_ptr<qf::TMemoryStream> data = ReadDecoded(*decoded, program.Data()->Size());
      entry->second.Encoding = kqCFFProgramEncoding(
          std::string_view(reinterpret_cast<const char*>(data->Memory()), static_cast<std::size_t>(data->Size())));
    } else {
      entry->second.Encoding = kqType1ProgramEncoding(Type1ClearText(*decoded));
    }
  } catch (const qf::Exception& e) {
    // The message stays in the entry, and later calls return it without decoding again.
    entry->second.Failure = e.Message();
  } catch (const std::bad_alloc&) {
    entry->second.Failure = "out of memory";
  }
  return entry->second;
}

const TkqFontDataCache::TToUnicode& TkqFontDataCache::ToUnicode(const TkqPDFStreamObject& cmap,
                                                                const TkqPDFObjectStore* store) {
  auto [entry, added] = cmaps_.try_emplace(&cmap);
  if (!added) return entry->second;
  try {
    std::unique_ptr<qf::TMemoryStream> data = DecodeStream(cmap, store, kqMaxTextStreamSize);
    TkqPageFont parsed;
    kqParseToUnicodeCMap(
        std::string_view(reinterpret_cast<const char*>(data->Memory()), static_cast<std::size_t>(data->Size())),
        parsed);
    // Only the map is kept from the parsed font.
    entry->second.Map = parsed.ToUnicode.Shared();
  } catch (const qf::Exception& e) {
    entry->second.Failure = e.Message();
  } catch (const std::bad_alloc&) {
    entry->second.Failure = "out of memory";
  }
  return entry->second;
}

void TkqFontDataCache::Clear() {
  type1_.clear();
  cff_.clear();
  cmaps_.clear();
}
