#pragma once
// A font request (LOGFONTW) in one line, for the font, GDI and text tests,
// the benchmarks and the fuzz targets.
#include <algorithm>
#include <string_view>

#include "platform/fonts/FontTypes.h"
#include "platform/rtl/CodePages.h"

namespace qf::testfonts {

// A request for `face` at `height` (pixels, as lfHeight); a longer face name
// is cut to what the request holds.
inline LOGFONTW Request(std::u16string_view face, LONG height, LONG weight = FW_NORMAL, bool italic = false,
                        BYTE charset = DEFAULT_CHARSET, BYTE pitchAndFamily = 0) {
  LOGFONTW font;
  font.lfHeight = height;
  font.lfWeight = weight;
  font.lfItalic = italic ? 1 : 0;
  font.lfCharSet = charset;
  font.lfPitchAndFamily = pitchAndFamily;
  std::copy_n(face.begin(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1), font.lfFaceName);
  return font;
}

}  // namespace qf::testfonts
