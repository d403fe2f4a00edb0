#pragma once
// What fontconfig, asked by a test itself, says of the installed fonts: which
// families are there, and whether any face has a character, so that tests of
// characters no installed face has can be skipped where such a face is
// missing (tools/install-deps installs a CJK face: fonts-wqy-microhei).
#include <fontconfig/fontconfig.h>

namespace qf::testutil {

// Whether an installed font matches `pattern`, which this takes. (A
// configuration of its own: fontconfig's default one is never released.)
inline bool InstalledFontMatches(FcPattern* pattern) {
  FcConfig* config = FcInitLoadConfigAndFonts();
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
  FcFontSet* fonts = FcFontList(config, pattern, objects);
  const bool found = fonts != nullptr && fonts->nfont > 0;
  if (fonts != nullptr) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return found;
}

inline bool InstalledFamily(const char* family) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  return InstalledFontMatches(pattern);
}

// Whether an installed outline face has a glyph for `ch`.
inline bool InstalledFaceHas(char32_t ch) {
  FcPattern* pattern = FcPatternCreate();
  FcCharSet* characters = FcCharSetCreate();
  FcCharSetAddChar(characters, ch);
  FcPatternAddCharSet(pattern, FC_CHARSET, characters);
  FcCharSetDestroy(characters);
  FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
  return InstalledFontMatches(pattern);
}

}  // namespace qf::testutil
