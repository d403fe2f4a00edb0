// Image decoding, in MB/s of decoded output:
// - a Group 4 fax page of A4 at 300 dpi (2480 x 3508), coded by libtiff from
//   a picture ImageMagick draws (the benchmark is skipped without them);
// - a 4000 x 3000 RGB image under Flate, loaded as the page renderer loads an
//   image XObject (stream filters, then samples to a 24-bit bitmap), and
//   the page that draws it rendered into its metafile.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "render/kqCCITTFax.h"
#include "render/kqPDFDoc.h"
#include "tests/support/Deflate.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/PdfBuilder.h"
#include "tests/support/TempFolder.h"

namespace {

struct FaxPage {
  std::string data;
  int width = 0, height = 0;
};

const FaxPage& Group4Page() {
  static const FaxPage page = [] {
    FaxPage p;
    if (!qf::testutil::MissingCommands({"convert", "tiffcp"}).empty()) return p;
    qf::testutil::TempFolder folder("qf-images-bench");
    // A scanned-looking page: blobs of every size, and thin rules.
    const std::string draw =
        "convert -seed 1 -size 2480x3508 plasma:fractal -colorspace Gray -threshold 55% "
        "-fill white -draw 'rectangle 0,0 2479,300' -fill black -draw 'line 100,3400 2400,3400' page.png";
    if (!imagetest::Shell(folder, draw)) return p;
    auto strip = imagetest::Compress(folder, "page.png", "g4", "-negate -depth 1");
    if (!strip) return p;
    p.data = strip->data;
    p.width = strip->width;
    p.height = strip->height;
    return p;
  }();
  return page;
}

void BM_Group4Page(benchmark::State& state) {
  const FaxPage& page = Group4Page();
  if (page.data.empty()) {
    state.SkipWithError("ImageMagick or tiffcp missing");
    return;
  }
  std::int64_t bytes = 0;
  for (auto _ : state) {
    std::vector<std::uint8_t> out = kqDecodeCCITTGroup4(page.data, page.width, page.height);
    benchmark::DoNotOptimize(out.data());
    bytes += static_cast<std::int64_t>(out.size());
  }
  state.SetBytesProcessed(bytes);
  state.counters["encoded KiB"] = static_cast<double>(page.data.size()) / 1024;
}
BENCHMARK(BM_Group4Page)->Unit(benchmark::kMillisecond);

// The same page as Group 3 (one-dimensional) data: one byte per pixel out.
void BM_Group3Page(benchmark::State& state) {
  static const FaxPage page = [] {
    FaxPage p;
    if (!qf::testutil::MissingCommands({"convert", "tiffcp"}).empty()) return p;
    qf::testutil::TempFolder folder("qf-images-bench");
    if (!imagetest::Shell(folder,
                          "convert -seed 1 -size 2480x3508 plasma:fractal -colorspace Gray -threshold 55% page.png"))
      return p;
    auto strip = imagetest::Compress(folder, "page.png", "g3", "-negate -depth 1");
    if (strip) p = {strip->data, strip->width, strip->height};
    return p;
  }();
  if (page.data.empty()) {
    state.SkipWithError("ImageMagick or tiffcp missing");
    return;
  }
  std::int64_t bytes = 0;
  for (auto _ : state) {
    std::vector<std::uint8_t> out = kqDecodeCCITTGroup3(page.data, page.width, page.height);
    benchmark::DoNotOptimize(out.data());
    bytes += static_cast<std::int64_t>(out.size());
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_Group3Page)->Unit(benchmark::kMillisecond);

// A one-page document whose /Im0 is a 4000 x 3000 RGB photograph-like image
// under Flate.
struct FlateDocument {
  qf::testutil::TempFolder folder{"qf-images-bench"};
  std::unique_ptr<TkqPDFDocument> document = std::make_unique<TkqPDFDocument>(nullptr);
  static constexpr int kWidth = 4000, kHeight = 3000;

  FlateDocument() {
    std::string samples(static_cast<std::size_t>(kWidth) * kHeight * 3, '\0');
    std::uint32_t noise = 12345;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        noise = noise * 1103515245u + 12345u;
        const std::size_t at = (static_cast<std::size_t>(y) * kWidth + x) * 3;
        samples[at] = static_cast<char>((x * 255 / kWidth + (noise >> 28)) & 0xFF);
        samples[at + 1] = static_cast<char>((y * 255 / kHeight) & 0xFF);
        samples[at + 2] = static_cast<char>(((x + y) / 16 + (noise >> 29)) & 0xFF);
      }
    testpdf::PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Object(3,
               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 450] /Resources << /XObject << /Im0 4 0 R >> >> "
               "/Contents 5 0 R >>");
    pdf.Stream(5, "", "q 600 0 0 450 0 0 cm /Im0 Do Q");
    pdf.Stream(4,
               "/Type /XObject /Subtype /Image /Width 4000 /Height 3000 /BitsPerComponent 8 /ColorSpace /DeviceRGB "
               "/Filter /FlateDecode",
               qf::testutil::Deflate(samples, 6));
    pdf.XRefTable("/Size 6 /Root 1 0 R");
    document->LoadFromFile(folder.Write("flate.pdf", pdf.str()));
  }
};

void BM_FlateRGBImage(benchmark::State& state) {
  static FlateDocument input;
  TkqPDFDocument& document = *input.document;
  const TkqPDFDictObject* page = document.PageDict(1);
  if (page == nullptr) {
    state.SkipWithError("the document did not load");
    return;
  }
  const TkqResourceScope scope(document, document.DerefDict(page->GetValueByName("/Resources")));
  std::int64_t bytes = 0;
  for (auto _ : state) {
    std::unique_ptr<TkqPDFImageItem> item = document.LoadXObject(document.FindXObject("/Im0"));
    if (!item) {
      state.SkipWithError("the image did not load");
      return;
    }
    bytes += std::int64_t{FlateDocument::kWidth} * FlateDocument::kHeight * 3;
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_FlateRGBImage)->Unit(benchmark::kMillisecond);

// The same image drawn: the page rendered into its metafile, where the
// picture becomes one 24-bit STRETCHDIBITS record.
void BM_FlateRGBPage(benchmark::State& state) {
  static FlateDocument input;
  TkqPDFDocument& document = *input.document;
  if (document.PageCount() < 1) {
    state.SkipWithError("the document did not load");
    return;
  }
  std::int64_t bytes = 0;
  for (auto _ : state) {
    qf::TMetafile metafile;
    metafile.SetMMWidth(600 * 2540 / 72);
    metafile.SetMMHeight(450 * 2540 / 72);
    {
      qf::TMetafileCanvas canvas(metafile, nullptr);
      document.RenderPage(1, canvas);
    }
    benchmark::DoNotOptimize(metafile.Handle());
    bytes += std::int64_t{FlateDocument::kWidth} * FlateDocument::kHeight * 3;
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_FlateRGBPage)->Unit(benchmark::kMillisecond);

}  // namespace
