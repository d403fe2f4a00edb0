/*
 * Holds the fixed substitution table and the lookups over it. FontSubstitutes exposes the whole
 * constexpr table, FindFontSubstitute scans it for a name compared case-insensitively in ASCII,
 * and DefaultFamilyFor picks a fallback family by charset and pitch-and-family bits. The table is
 * static and read-only, so the returned span and entry pointers stay valid for the whole run. A
 * nullptr in an entry's targets marks an unused third slot.
 */
#include "platform/fonts/FontSubstitutes.h"

#include "platform/fonts/FontTypes.h"
#include "platform/rtl/CodePages.h"

namespace qf {
namespace {

// Metric-compatible stand-ins come first: Liberation for the Arial, Times New
// Roman and Courier New families (same advance widths), URW base 35 for the
// PostScript families, DejaVu where nothing better is installed. A family
// without a metric-compatible face maps to the closest in width and style.
constexpr FontSubstitute kSubstitutes[] = {
    {"Arial", true, false, {"Liberation Sans", "Nimbus Sans", "DejaVu Sans"}},
    {"Arial Narrow", true, false, {"Liberation Sans Narrow", "Nimbus Sans Narrow", "DejaVu Sans Condensed"}},
    {"Times New Roman", true, false, {"Liberation Serif", "Nimbus Roman", "DejaVu Serif"}},
    {"Courier New", true, false, {"Liberation Mono", "Nimbus Mono PS", "DejaVu Sans Mono"}},
    {"Symbol", true, true, {"Standard Symbols PS", "DejaVu Sans", nullptr}},
    {"Wingdings", true, true, {"D050000L", "DejaVu Sans", nullptr}},
    {"Wingdings 2", true, true, {"D050000L", "DejaVu Sans", nullptr}},
    {"Wingdings 3", true, true, {"D050000L", "DejaVu Sans", nullptr}},
    {"Microsoft Sans Serif", true, false, {"Liberation Sans", "DejaVu Sans", nullptr}},
    {"MS Sans Serif", true, false, {"Liberation Sans", "DejaVu Sans", nullptr}},
    {"MS Serif", true, false, {"Liberation Serif", "DejaVu Serif", nullptr}},
    {"Tahoma", true, false, {"DejaVu Sans Condensed", "DejaVu Sans", "Liberation Sans"}},
    {"Verdana", true, false, {"DejaVu Sans", "Liberation Sans", nullptr}},
    {"Lucida Console", true, false, {"Liberation Mono", "DejaVu Sans Mono", nullptr}},
    {"Consolas", true, false, {"Liberation Mono", "DejaVu Sans Mono", nullptr}},
    {"Georgia", true, false, {"DejaVu Serif", "Liberation Serif", nullptr}},
    {"Cambria", true, false, {"Liberation Serif", "DejaVu Serif", nullptr}},
    {"Calibri", true, false, {"Liberation Sans", "DejaVu Sans", nullptr}},
    {"Segoe UI", true, false, {"DejaVu Sans", "Liberation Sans", nullptr}},
    {"Trebuchet MS", true, false, {"DejaVu Sans", "Liberation Sans", nullptr}},
    {"Comic Sans MS", true, false, {"DejaVu Sans", "Liberation Sans", nullptr}},
    {"Impact", true, false, {"DejaVu Sans Condensed", "Liberation Sans Narrow", nullptr}},
    {"Palatino Linotype", true, false, {"P052", "Liberation Serif", nullptr}},
    {"Book Antiqua", true, false, {"P052", "Liberation Serif", nullptr}},
    {"Bookman Old Style", true, false, {"URW Bookman", "Liberation Serif", nullptr}},
    {"Century Gothic", true, false, {"URW Gothic", "DejaVu Sans", nullptr}},
    {"Century Schoolbook", true, false, {"C059", "Liberation Serif", nullptr}},
    {"Monotype Corsiva", true, false, {"Z003", "DejaVu Serif", nullptr}},
    // PostScript and legacy names: they resolve, they are not listed.
    {"Helvetica", false, false, {"Liberation Sans", "Nimbus Sans", "DejaVu Sans"}},
    {"Helv", false, false, {"Liberation Sans", "DejaVu Sans", nullptr}},
    {"Times", false, false, {"Liberation Serif", "Nimbus Roman", "DejaVu Serif"}},
    {"Times-Roman", false, false, {"Liberation Serif", "Nimbus Roman", "DejaVu Serif"}},
    {"Tms Rmn", false, false, {"Liberation Serif", "DejaVu Serif", nullptr}},
    {"Courier", false, false, {"Liberation Mono", "Nimbus Mono PS", "DejaVu Sans Mono"}},
    {"ZapfDingbats", false, true, {"D050000L", "DejaVu Sans", nullptr}},
    {"Palatino", false, false, {"P052", "Liberation Serif", nullptr}},
    {"Bookman", false, false, {"URW Bookman", "Liberation Serif", nullptr}},
    {"AvantGarde", false, false, {"URW Gothic", "DejaVu Sans", nullptr}},
    {"NewCenturySchlbk", false, false, {"C059", "Liberation Serif", nullptr}},
    {"ZapfChancery", false, false, {"Z003", "DejaVu Serif", nullptr}},
};

// Only a–z are folded: u'e' (0x65) becomes u'E' (0x45), while every other unit, non-ASCII letters
// included, must match exactly.
char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

// True only when both names have the same length and match under ASCII case folding, so "arial"
// matches "Arial" but a prefix such as "Arial" never matches "Arial Narrow".
bool SameAsciiName(std::u16string_view a, const char* b) {
  std::size_t i = 0;
  for (; b[i] != 0; ++i) {
    // The size check stops the loop before it reads past a shorter family name. The unsigned char
    // cast keeps table bytes above 0x7F from sign-extending when they widen to char16_t.
    if (i >= a.size() || AsciiUpper(a[i]) != AsciiUpper(static_cast<unsigned char>(b[i]))) return false;
  }
  // Rejects a family that is longer than the table name: for "Arial Narrow" against "Arial" the
  // loop ends at i == 5 while the size is 12.
  return i == a.size();
}

}  // namespace

std::span<const FontSubstitute> FontSubstitutes() { return kSubstitutes; }

// A linear scan where the first match wins; the names in the table are all distinct, so order does
// not decide the result. An empty family matches nothing, because the size check fails at i == 0
// for every entry.
const FontSubstitute* FindFontSubstitute(std::u16string_view family) {
  for (const FontSubstitute& entry : kSubstitutes) {
    if (SameAsciiName(family, entry.name)) return &entry;
  }
  return nullptr;
}

// The tests run in a fixed order: the symbol charset beats everything, then pitch beats family.
// For example, 0x11 (FF_ROMAN | FIXED_PITCH) gives "Courier New", 0x12 gives "Times New Roman",
// and 0x22 or 0 gives "Arial".
const char* DefaultFamilyFor(unsigned char charset, unsigned char pitchAndFamily) {
  if (charset == SYMBOL_CHARSET) return "Symbol";
  // The family sits in the high nibble and the pitch in the low two bits, so each is masked out
  // separately.
  const unsigned family = pitchAndFamily & 0xF0u;
  if ((pitchAndFamily & 0x03u) == FIXED_PITCH || family == FF_MODERN) return "Courier New";
  if (family == FF_ROMAN) return "Times New Roman";
  return "Arial";
}

}  // namespace qf
