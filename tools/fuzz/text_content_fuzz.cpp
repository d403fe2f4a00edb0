// Content streams from anywhere, run on a page whose resources hold a font
// of every kind (standard, MacRoman, /Differences with /ToUnicode, /Type0
// with Identity-H and /W, Adobe-Japan1 without /ToUnicode, Type 3), so that
// font selection, string decoding and text showing meet fuzzed operands.
// Errors the content raises are the page's own; anything else (a crash, a
// hang, a sanitizer report) is a finding.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/gdi/Gdi.h"
#include "render/kqPDFDoc.h"
#include "tests/support/RenderSupport.h"

namespace {

std::string FontPage() {
  const std::string cmap =
      "beginbfchar <41> <0066006C> <0042> <D835DC00> endbfchar beginbfrange <0001> <0010> <0410> endbfrange";
  rendertest::PageSpec spec = rendertest::Page(
      "",
      "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /MacRomanEncoding >>"
      " /F2 << /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+Test,Bold /FirstChar 32 /LastChar 40"
      " /Widths [500 600 700] /Encoding << /Differences [33 /A /uni0416 /f_i /g7] >> /ToUnicode 10 0 R >>"
      " /C0 << /Type /Font /Subtype /Type0 /BaseFont /X /Encoding /Identity-H /ToUnicode 10 0 R"
      " /DescendantFonts [<< /Type /Font /Subtype /CIDFontType2 /BaseFont /X /DW 900 /W [1 [600 700] 5 9 300] >>] >>"
      " /J0 << /Type /Font /Subtype /Type0 /BaseFont /Y /Encoding /Identity-H /DescendantFonts [<< /Type /Font"
      " /Subtype /CIDFontType0 /BaseFont /Y /CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) >> >>] >>"
      " /T3 << /Type /Font /Subtype /Type3 /FontMatrix [0.01 0 0 0.01 0 0] /FirstChar 65 /LastChar 66"
      " /Widths [60 70] /Encoding << /Differences [65 /A /B] >> /CharProcs << >> >> >>");
  spec.objects = {{10, "<< /Length " + std::to_string(cmap.size()) + " >>\nstream\n" + cmap + "\nendstream"}};
  return rendertest::MakePdf(spec);
}

TkqPDFDocument& Document() {
  static TkqPDFDocument* document = [] {
    auto* doc = new TkqPDFDocument(nullptr);
    char path[] = "/tmp/qf-text-fuzz-XXXXXX.pdf";
    const int fd = ::mkstemps(path, 4);
    if (fd >= 0) {
      const std::string pdf = FontPage();
      const bool written = ::write(fd, pdf.data(), pdf.size()) == static_cast<ssize_t>(pdf.size());
      ::close(fd);
      try {
        if (written) doc->LoadFromFile(path);
      } catch (const qf::Exception&) {
      }
      std::remove(path);
    }
    return doc;
  }();
  return *document;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TkqPDFDocument& document = Document();
  if (document.PageCount() < 1) return 0;
  const std::string content = "BT " + std::string(reinterpret_cast<const char*>(data), size);
  const qf::RECT frame{0, 0, 21590, 27940};
  qf::HDC dc = qf::CreateEnhMetaFileW(nullptr, nullptr, &frame, u"");
  qf::GdipCreateFromHDC(dc, &document.Graphics);
  {
    const TkqResourceScope resources(document, document.DerefDict(document.PageDict(1)->GetValueByName("/Resources")));
    try {
      TkqPDFContentStreamParser parser(content);
      parser.PageTransform = kqPageStartTransform(0, 0, 612, 792, 0);
      parser.ParseContent(document, kqParsePage);
    } catch (const qf::Exception&) {
    }
  }
  document.ClearPageFonts();
  document.RemoveTemporaryFonts();
  qf::GdipDeleteGraphics(document.Graphics);
  document.Graphics = nullptr;
  qf::DeleteEnhMetaFile(qf::CloseEnhMetaFile(dc));
  return 0;
}
