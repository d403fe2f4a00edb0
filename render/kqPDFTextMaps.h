#pragma once
// The text maps built into the program: the glyph-name list, the
// character-collection maps and the Latin character set of the standard
// encodings.
#include <string>
#include <string_view>

namespace kqPDFTextMaps {

// The characters of a glyph name (without its slash); empty when unknown.
std::u16string GlyphToUnicode(std::string_view glyphName);
// Whether a collection ("AdobeJapan1", ...) has a map.
bool IsKnownCollection(std::string_view collection);
// The characters of a CID in a collection; empty when none.
std::u16string CIDToUnicode(std::string_view collection, unsigned cid);
// The WinAnsi code of a code of the Latin character set in encoding `kind`
// (1 MacRoman, 2 PDFDoc, 3 Standard); -1 when it has none; kind 0 gives the
// code itself.
int LatinToWinAnsi(int kind, unsigned char code);

}  // namespace kqPDFTextMaps
