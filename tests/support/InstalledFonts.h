#pragma once
// What fontconfig, asked by a test itself, says of the installed fonts, so
// that tests of characters no installed face has can be skipped where such a
// face is missing (tools/install-deps installs a CJK face: fonts-wqy-microhei).
#include <fontconfig/fontconfig.h>

namespace qf::testutil {

// Whether an installed outline face has a glyph for `ch`. (A configuration
// of its own: fontconfig's default one is never released.)
inline bool InstalledFaceHas(char32_t ch) {
  FcConfig* config = FcInitLoadConfigAndFonts();
  FcPattern* pattern = FcPatternCreate();
  FcCharSet* characters = FcCharSetCreate();
  FcCharSetAddChar(characters, ch);
  FcPatternAddCharSet(pattern, FC_CHARSET, characters);
  FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
  FcFontSet* fonts = FcFontList(config, pattern, objects);
  const bool found = fonts != nullptr && fonts->nfont > 0;
  if (fonts != nullptr) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcCharSetDestroy(characters);
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return found;
}

}  // namespace qf::testutil
