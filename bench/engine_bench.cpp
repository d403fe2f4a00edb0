// Memory of a long conversion: 1,000 pages of recorded drawing (a picture,
// lines and text on every page) go through BeginDoc / NewPage / EndDoc with
// the pages written one at a time, as the wizard converts. Each page's whole
// recording becomes a picture of the engine's image list, as in the
// one-picture-per-page mode. Prints the peak resident memory after 100 and
// after 1,000 pages: with every page freed once written they are about equal.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "export/kqCstDocEng.h"
#include "tests/support/TempFolder.h"

namespace {

// Peak resident set of the process in MiB (VmHWM).
double PeakRssMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

// Makes one picture item of each page's recording and writes a line per
// picture to its output file.
class PictureEngine : public TkqCustomDocumentEngine {
 public:
  explicit PictureEngine(const std::string& output) : TkqCustomDocumentEngine(nullptr), output_(output) {
    Preferences().SetShowSetupDialog(false);
    Preferences().SetOpenAfterCreate(false);
    Preferences().SetProcessAfterEachPage(true);
    SetMeasurementUnit(TkqUnitType::muPixels);
  }

 protected:
  void RenderBeginDoc() override {
    file_ = CreateOutputFile(output_);
    OutputFiles()->Add(output_);
  }
  void RenderEndDoc() override { file_.reset(); }
  void MetafileToItems(qf::TMetafile& metafile, double x, double y) override {
    auto copy = std::make_unique<qf::TMetafile>();
    copy->Assign(&metafile);
    auto item = std::make_unique<TkqImageItem>(TkqFloatRect{x, y, x + metafile.Width(), y + metafile.Height()});
    item->ImageIndex = ImageList()->Add(std::move(copy));
    CurrentItems()->Add(std::move(item));
  }
  void RenderImageItem(TkqImageItem& item) override {
    qf::TMemoryStream picture;
    if (qf::TGraphic* graphic = ImageList()->Graphic(item.ImageIndex)) graphic->SaveToStream(picture);
    const std::string line = "{\\pict " + std::to_string(picture.Size()) + "}\r\n";
    file_->WriteBuffer(line.data(), static_cast<std::int64_t>(line.size()));
  }

 private:
  std::string output_;
  std::unique_ptr<qf::TFileStream> file_;
};

void DrawPage(qf::TCanvas& canvas, qf::TBitmap& photo, int page) {
  canvas.StretchDraw(qf::Rect(50, 50, 650, 650), &photo);
  for (int i = 0; i < 40; ++i) {
    canvas.MoveTo(50, 700 + i * 10);
    canvas.LineTo(700, 700 + i * 10);
  }
  // One string for both ends: two calls of to_string give two strings.
  const std::string number = std::to_string(page);
  canvas.TextOut(50, 20, u"Page " + std::u16string(number.begin(), number.end()));
}

void BM_ThousandPagesOneAtATime(benchmark::State& state) {
  const qf::testutil::TempFolder folder("qf-engine-bench");
  qf::TBitmap photo;
  photo.SetPixelFormat(qf::pf24bit);
  photo.SetSize(300, 300);
  for (int y = 0; y < 300; ++y) {
    std::uint8_t* row = photo.ScanLine(y);
    for (int x = 0; x < 300; ++x) {
      row[3 * x] = static_cast<std::uint8_t>(x);
      row[3 * x + 1] = static_cast<std::uint8_t>(y);
      row[3 * x + 2] = static_cast<std::uint8_t>(x * y);
    }
  }

  double after100 = 0, after1000 = 0;
  for (auto _ : state) {
    PictureEngine engine(folder.File("Quirefold.tmp"));
    engine.BeginDoc();
    for (int page = 1; page <= 1000; ++page) {
      if (page > 1) engine.NewPage();
      DrawPage(*engine.Canvas(), photo, page);
      if (page == 100) after100 = PeakRssMiB();
    }
    engine.EndDoc();
    after1000 = PeakRssMiB();
  }
  state.counters["peak_rss_100_MiB"] = after100;
  state.counters["peak_rss_1000_MiB"] = after1000;
  std::printf("peak RSS after 100 pages: %.1f MiB, after 1000 pages: %.1f MiB\n", after100, after1000);
}
BENCHMARK(BM_ThousandPagesOneAtATime)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
