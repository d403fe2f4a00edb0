// The weight and slant of a PDF font from its name and its descriptor.
#include "render/kqFontStyle.h"

#include <cctype>
#include <cmath>
#include <initializer_list>
#include <string>

namespace {

bool IsLower(char c) { return c >= 'a' && c <= 'z'; }

bool IsLetter(char c) { return IsLower(c) || (c >= 'A' && c <= 'Z'); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Whether `word` stands in `name` somewhere that `follows` accepts what comes
// after it (the rest of the name, maybe empty).
template <class Follows>
bool HasWord(std::string_view name, std::string_view word, Follows follows) {
  for (std::size_t at = name.find(word); at != std::string_view::npos; at = name.find(word, at + 1)) {
    if (follows(name.substr(at + word.size()))) return true;
  }
  return false;
}

// A weight word ends the name or is followed by another word (a capital, a
// digit, "-", ","): "Blackadder" and "Heavyside" are names, not weights.
bool EndsAWord(std::string_view rest) { return rest.empty() || !IsLower(rest[0]); }

// Whether `name` is one of TeX's faces named by one of `stems` followed by
// its design size (CMBX12, SFBX1000), in any case ("cmbx10").
bool IsTeXFace(std::string_view name, std::initializer_list<std::string_view> stems) {
  for (std::string_view stem : stems) {
    if (name.size() <= stem.size() || !IsDigit(name[stem.size()])) continue;
    bool same = true;
    for (std::size_t i = 0; i < stem.size() && same; ++i)
      same = std::toupper(static_cast<unsigned char>(name[i])) == stem[i];
    if (same) return true;
  }
  return false;
}

// TeX's bold faces: Computer Modern, AMS and Euler, the EC fonts and their
// cm-super versions.
bool TeXBoldFace(std::string_view name) {
  return IsTeXFace(name, {"CMB",  "CMBX", "CMBXSL", "CMBXTI", "CMSSBX", "CMSSDC", "CMMIB", "CMBSY", "EUFB",
                          "EURB", "EUSB", "ECBX",   "ECRB",   "ECBI",   "ECBL",   "ECXC",  "ECSX",  "ECSO",
                          "SFBX", "SFRB", "SFBI",   "SFBL",   "SFXC",   "SFSX",   "SFSO"});
}

// TeX's italic and slanted faces: Computer Modern's text, typewriter, sans
// and math italics and its slanted faces, the EC fonts and their cm-super
// versions. The math italic holds the letters of formulas, which TeX sets
// in italic: upright, a variable reads as a unit or an operator name.
bool TeXItalicFace(std::string_view name) {
  return IsTeXFace(name, {"CMTI",  "CMSL", "CMITT", "CMSLTT", "CMBXTI", "CMBXSL", "CMSSI", "CMSSQI", "CMFI", "CMMI",
                          "CMMIB", "ECTI", "ECSL",  "ECBI",   "ECBL",   "ECIT",   "ECST",  "ECSI",   "ECSO", "ECVI",
                          "SFTI",  "SFSL", "SFBI",  "SFBL",   "SFIT",   "SFST",   "SFSI",  "SFSO",   "SFVI"});
}

std::string Lowered(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Whether `word` stands in `text` other than right after `notAfter`.
bool HasWordNotAfter(std::string_view text, std::string_view word, std::string_view notAfter) {
  for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
    if (at < notAfter.size() || text.substr(at - notAfter.size(), notAfter.size()) != notAfter) return true;
  }
  return false;
}

}  // namespace

bool kqNameSaysBold(std::string_view name) {
  if (name.find("Bold") != std::string_view::npos) return true;
  for (std::string_view word : {"Semibold", "Demibold", "Extrabold", "Ultrabold"}) {
    if (name.find(word) != std::string_view::npos) return true;
  }
  if (HasWord(name, "Black", EndsAWord) || HasWord(name, "Heavy", EndsAWord)) return true;
  // "DemiLight" is lighter than regular; "UltraLight" and "UltraCondensed"
  // say nothing of a heavy weight.
  if (HasWord(name, "Demi", [](std::string_view rest) { return EndsAWord(rest) && !StartsWith(rest, "Light"); }))
    return true;
  if (HasWord(name, "Ultra", [](std::string_view rest) {
        return rest.empty() || !IsLetter(rest[0]) || StartsWith(rest, "Italic") || StartsWith(rest, "Oblique");
      }))
    return true;
  return TeXBoldFace(name);
}

bool kqDescriptorSaysBold(double weight, int flags) {
  constexpr int kqForceBold = 1 << 18;
  return weight >= 600 || (flags & kqForceBold) != 0;
}

bool kqNameSaysItalic(std::string_view name) {
  // Names made from font file names are in lower case ("lmmono10-italic").
  const std::string lower = Lowered(name);
  if (lower.find("italic") != std::string::npos || lower.find("oblique") != std::string::npos ||
      HasWordNotAfter(lower, "slant", "un"))
    return true;
  // Adobe's short form, in the style part only ("-It", "-BoldIt",
  // "-SemiboldItCapt"): a family name may hold it as a word of its own.
  const std::size_t styleAt = name.find_last_of("-,");
  if (styleAt != std::string_view::npos && HasWord(name.substr(styleAt + 1), "It", EndsAWord)) return true;
  return TeXItalicFace(name);
}

bool kqDescriptorSaysItalic(std::string_view name, int flags, double italicAngle) {
  if (IsTeXFace(name, {"CMSY", "CMBSY", "LMSY", "LMBSY"})) return false;
  constexpr int kqItalic = 1 << 6;
  return (flags & kqItalic) != 0 || (std::isfinite(italicAngle) && std::fabs(italicAngle) >= 1);
}
