#include "platform/gdi/GdiObjects.h"

namespace qf {

HFONT CreateFontIndirectW(const LOGFONTW& lf) {
  auto font = std::make_unique<FontObject>();
  font->lf = lf;
  font->lf.lfFaceName[LF_FACESIZE - 1] = 0;  // the face name is always terminated
  return GdiObjectTable::Instance().Add(std::move(font));
}

}  // namespace qf
