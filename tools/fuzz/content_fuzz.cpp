// Content streams from anywhere, run by the page interpreter onto a metafile
// page, once as a page's content and once inside a text object's reading
// (the input starting with BT). Errors the content raises are the page's
// own; anything else (a crash, a hang, a sanitizer report) is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gdi/Gdi.h"
#include "render/kqPDFDoc.h"

namespace {

void RunPage(TkqPDFDocument& document, const std::string& content) {
  const qf::RECT frame{0, 0, 21590, 27940};
  qf::HDC dc = qf::CreateEnhMetaFileW(nullptr, nullptr, &frame, u"");
  qf::GdipCreateFromHDC(dc, &document.Graphics);
  try {
    TkqPDFContentStreamParser parser(content);
    parser.PageTransform = kqPageStartTransform(0, 0, 612, 792, 0);
    parser.ParseContent(document, kqParsePage);
  } catch (const qf::Exception&) {
  }
  qf::GdipDeleteGraphics(document.Graphics);
  document.Graphics = nullptr;
  qf::DeleteEnhMetaFile(qf::CloseEnhMetaFile(dc));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TkqPDFDocument document(nullptr);
  const std::string content(reinterpret_cast<const char*>(data), size);
  RunPage(document, content);
  RunPage(document, "BT " + content);
  return 0;
}
