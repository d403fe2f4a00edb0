#pragma once
// The data text decoding looks characters up in: the glyph list, the
// character-collection maps of CID fonts (both built into the program as
// resources) and the Latin character set table of the PDF standard.
// Everything here is immutable once loaded and safe to call from any thread.
#include <string>
#include <string_view>

namespace kqPDFTextMaps {

// The characters of a glyph name, given without its slash ("A" gives u"A");
// a name that stands for several characters gives them all. The Adobe glyph
// list first, then TeX's names it lacks ("angbracketleft"). Empty when
// neither has the name.
std::u16string GlyphToUnicode(std::string_view glyphName);

// True for the collections that have a map: "AdobeIdentity", "AdobeJapan1",
// "AdobeKorea1", "AdobeCNS1" and "AdobeGB1" (/Registry followed by /Ordering).
bool IsKnownCollection(std::string_view collection);

// The text of CID `cid` of a known collection; characters above U+FFFF come
// out as surrogate pairs. Empty when the collection's map has no value for
// the CID or the collection is unknown. A map is loaded on its first use.
std::u16string CIDToUnicode(std::string_view collection, unsigned cid);

// Encoding kinds of simple fonts.
inline constexpr int kqWinAnsiKind = 0;
inline constexpr int kqMacRomanKind = 1;
inline constexpr int kqPDFDocKind = 2;
inline constexpr int kqStandardKind = 3;

// Code `code` of encoding kind `kind` (1 MacRoman, 2 PDFDoc, 3 Standard)
// turned into the WinAnsi code of the same character of the Latin character
// set, or -1 when the encoding has no character at that code or the
// character has no WinAnsi code. Kind 0 (WinAnsi), and any kind not named
// here, gives the code itself.
int LatinToWinAnsi(int kind, unsigned char code);

}  // namespace kqPDFTextMaps
