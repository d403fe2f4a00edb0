#pragma once
// Which installed faces stand in for the families documents and forms ask
// for. The requested name stays what metrics and recorded fonts carry; only
// the glyphs and their widths come from the stand-in.
#include <span>
#include <string_view>

namespace qf {

struct FontSubstitute {
  // The requested family (ASCII, compared without regard to case).
  const char* name;
  // Whether the family counts as installed (it is listed among the installed
  // families and its charsets can be enumerated), as the families a desktop
  // system ships with are; PostScript and legacy names only resolve.
  bool listed;
  // A symbol family: its only charset is SYMBOL_CHARSET, whatever the
  // code-page bits of the stand-in say (the URW symbol faces claim Latin-1
  // and keep their symbols at the byte codes).
  bool symbol;
  // Installed families (fontconfig names) tried in this order; the first
  // that is installed serves the request.
  const char* targets[3];
};

// The whole table.
std::span<const FontSubstitute> FontSubstitutes();
// The entry for `family`, or nullptr.
const FontSubstitute* FindFontSubstitute(std::u16string_view family);

// The family a request falls back to when its face name is empty or names no
// installed family: chosen by charset and pitch-and-family bits as the
// platform's font mapper does (symbol, fixed pitch or modern, roman, else
// sans serif). Always a family of the table.
const char* DefaultFamilyFor(unsigned char charset, unsigned char pitchAndFamily);

}  // namespace qf
