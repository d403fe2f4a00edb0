#pragma once
// The page as the benchmarks record it: drawn by the renderer into a
// metafile of US Letter size on the screen's resolution, as the conversion
// road records each page for the export engine.
#include <exception>

#include "platform/gdi/Gdi.h"
#include "platform/vcl/Graphics.h"
#include "render/kqPDFDoc.h"

namespace qfbench {

// Records page `pageNo` into `metafile`; false when the page raised (what it
// drew before is kept, as the conversion keeps it).
inline bool RecordPage(TkqPDFDocument& document, int pageNo, qf::HDC screen, qf::TMetafile& metafile) {
  metafile.SetMMWidth(21590);
  metafile.SetMMHeight(27940);
  qf::TMetafileCanvas canvas(metafile, screen);
  try {
    document.RenderPage(pageNo, canvas, 1, 0);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace qfbench
