// The weight of a PDF font from its name and its descriptor.
#include "render/kqFontWeight.h"

#include <cctype>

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

// TeX's bold faces, each followed by its design size (CMBX12, SFBX1000):
// Computer Modern, AMS and Euler, the EC fonts and their cm-super versions.
bool TeXBoldFace(std::string_view name) {
  static constexpr std::string_view stems[] = {
      "CMB",  "CMBX", "CMBXSL", "CMBXTI", "CMSSBX", "CMSSDC", "CMMIB", "CMBSY", "EUFB", "EURB", "EUSB", "ECBX", "ECRB",
      "ECBI", "ECBL", "ECXC",   "ECSX",   "ECSO",   "SFBX",   "SFRB",  "SFBI",  "SFBL", "SFXC", "SFSX", "SFSO"};
  for (std::string_view stem : stems) {
    if (name.size() <= stem.size() || !IsDigit(name[stem.size()])) continue;
    bool same = true;
    for (std::size_t i = 0; i < stem.size() && same; ++i)
      same = std::toupper(static_cast<unsigned char>(name[i])) == stem[i];
    if (same) return true;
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
