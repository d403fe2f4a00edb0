#pragma once
// What the renderer reads from a document's font streams, read once per
// document: the encoding an embedded Type 1 or CFF program carries and the
// mappings of a /ToUnicode CMap. A font is named on many pages, and its
// page records are made again for each; the streams behind them, and the
// work of decoding them, are the document's.
//
// Entries are keyed by the stream objects of the document's store, which
// live as long as the document: the owner clears the cache whenever it
// reads another document or lets this one go.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "render/kqFontProgramEncoding.h"

class TkqPDFObjectStore;
class TkqPDFStreamObject;

class TkqFontDataCache {
 public:
  // The built-in encoding of an embedded program: a Type 1 program
  // (/FontFile; only its clear text is decoded) or a bare CFF program
  // (/FontFile3 /Subtype /Type1C; decoded up to kqMaxEmbeddedFontBytes).
  struct TProgramEncoding {
    std::optional<TkqProgramEncoding> Encoding;  // none: the program names none, or was not read
    std::string Failure;                         // why the program could not be read; empty when it was
  };
  const TProgramEncoding& ProgramEncoding(const TkqPDFStreamObject& program, bool cff, const TkqPDFObjectStore* store);

  // The mappings of a /ToUnicode CMap (decoded up to kqMaxTextStreamSize),
  // for the font records that name it to share.
  struct TToUnicode {
    std::shared_ptr<std::unordered_map<std::uint32_t, std::u16string>> Map;  // nil: none
    std::string Failure;  // why the CMap could not be read (it maps nothing); empty when it was
  };
  const TToUnicode& ToUnicode(const TkqPDFStreamObject& cmap, const TkqPDFObjectStore* store);

  void Clear();

 private:
  std::unordered_map<const TkqPDFStreamObject*, TProgramEncoding> type1_, cff_;
  std::unordered_map<const TkqPDFStreamObject*, TToUnicode> cmaps_;
};
