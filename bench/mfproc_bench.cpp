// The metafile processor over the recordings of 1,000 pages, made the way
// the page renderer records a text page: device pixels in MM_TEXT, each
// shown string a font selection, colour, alignment and EXTTEXTOUTW with its
// advances; filled paths as 16-bit polygons, strokes as 16-bit polylines,
// clip regions inside saved states, and a 24-bit picture. Prints records/s.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "export/kqCstDocEng.h"
#include "export/kqMetafileProcessor.h"
#include "platform/gdi/Gdi.h"

namespace {

// Each benchmark iteration processes all of these pages, and the per-page counters at the end
// divide by this number.
constexpr int kPages = 1'000;

std::u16string Words(int page, int line) {
  std::u16string text = u"Line ";
  for (char c : std::to_string(line)) text.push_back(static_cast<char16_t>(c));
  text += u" of page ";
  for (char c : std::to_string(page)) text.push_back(static_cast<char16_t>(c));
  text += u": the quick brown fox jumps over the lazy dog";
  return text;
}

// Returns the closed metafile handle to the caller; the brushes, pens and fonts are deleted only
// after CloseEnhMetaFile has ended the recording.
qf::HENHMETAFILE RecordPage(int page) {
  const qf::RECT frame{0, 0, 21000, 29700};
  qf::HDC dc = qf::CreateEnhMetaFileW(nullptr, nullptr, &frame, u"bench");
  qf::SetMapMode(dc, qf::MM_TEXT);
  qf::SetPolyFillMode(dc, qf::WINDING);
  qf::SetBkMode(dc, qf::TRANSPARENT);
  qf::SetTextAlign(dc, qf::TA_BASELINE | qf::TA_LEFT);

  qf::HBRUSH shade = qf::CreateSolidBrush(qf::RGB(230, 230, 240));
  qf::HPEN none = qf::CreatePen(qf::PS_NULL, 0, 0);
  qf::HPEN rule = qf::CreatePen(qf::PS_SOLID, 1, qf::RGB(0, 0, 0));
  qf::LOGFONTW body{}, heading{};
  body.lfHeight = -13;
  heading.lfHeight = -24;
  heading.lfWeight = qf::FW_BOLD;
  for (const char16_t* f = u"Times New Roman"; *f; ++f) body.lfFaceName[f - u"Times New Roman"] = *f;
  for (const char16_t* f = u"Arial"; *f; ++f) heading.lfFaceName[f - u"Arial"] = *f;
  qf::HFONT bodyFont = qf::CreateFontIndirectW(body);
  qf::HFONT headingFont = qf::CreateFontIndirectW(heading);

  // A shaded box and a rule under the heading.
  qf::SelectObject(dc, shade);
  // The null pen lets the polygon record as a shaded fill with no outline.
  qf::SelectObject(dc, none);
  const qf::POINT box[4] = {{60, 60}, {734, 60}, {734, 110}, {60, 110}};
  qf::Polygon(dc, box, 4);
  qf::SelectObject(dc, rule);
  const qf::POINT under[2] = {{60, 115}, {734, 115}};
  qf::Polyline(dc, under, 2);
  qf::SelectObject(dc, headingFont);
  qf::SetTextColor(dc, qf::RGB(0, 0, 128));
  const std::u16string title = u"Chapter " + Words(page, 0).substr(0, 10);
  qf::ExtTextOutW(dc, 72, 95, 0, nullptr, title.data(), static_cast<qf::UINT>(title.size()), nullptr);

  // Forty lines of body text, each shown string clipped to the text column.
  for (int line = 1; line <= 40; ++line) {
    // Every line sits between a SaveDC and a RestoreDC(dc, -1), which puts each clip region inside
    // its own saved state.
    qf::SaveDC(dc);
    qf::HRGN column = qf::CreateRectRgn(60, 120, 734, 1060);
    qf::ExtSelectClipRgn(dc, column, qf::RGN_COPY);
    // ExtSelectClipRgn copies the region into the DC, so the handle can be deleted at once.
    qf::DeleteObject(column);
    // The font and colour are selected again on every line, so each shown string carries its own
    // selection records.
    qf::SelectObject(dc, bodyFont);
    qf::SetTextColor(dc, qf::RGB(0, 0, 0));
    const std::u16string text = Words(page, line);
    // Each character gets an advance of 7 device pixels.
    std::vector<qf::INT> dx(text.size(), 7);
    qf::ExtTextOutW(dc, 72, 130 + line * 22, 0, nullptr, text.data(), static_cast<qf::UINT>(text.size()), dx.data());
    qf::RestoreDC(dc, -1);
  }

  // A small picture.
  qf::BITMAPINFO info{};
  info.bmiHeader.biWidth = 32;
  info.bmiHeader.biHeight = 16;
  info.bmiHeader.biBitCount = 24;
  // 32 pixels × 3 bytes = 96 bytes a row, already a multiple of 4, over 16 rows. Every byte holds
  // the page number cut to 8 bits.
  std::vector<std::uint8_t> bits(32 * 3 * 16, static_cast<std::uint8_t>(page));
  // The 32×16 source is drawn into 64×32, twice its size each way.
  qf::StretchDIBits(dc, 600, 1000, 64, 32, 0, 0, 32, 16, bits.data(), &info, qf::DIB_RGB_COLORS, qf::SRCCOPY);

  qf::HENHMETAFILE emf = qf::CloseEnhMetaFile(dc);
  for (qf::HGDIOBJ object :
       {static_cast<qf::HGDIOBJ>(shade), static_cast<qf::HGDIOBJ>(none), static_cast<qf::HGDIOBJ>(rule),
        static_cast<qf::HGDIOBJ>(bodyFont), static_cast<qf::HGDIOBJ>(headingFont)})
    qf::DeleteObject(object);
  return emf;
}

// The engine has its dialogs and opening turned off and measures in pixels, matching the MM_TEXT
// recording.
class BenchEngine : public TkqCustomDocumentEngine {
 public:
  BenchEngine() : TkqCustomDocumentEngine(nullptr) {
    Preferences().SetShowSetupDialog(false);
    Preferences().SetOpenAfterCreate(false);
    SetMeasurementUnit(TkqUnitType::muPixels);
  }
};

// All pages are recorded and their record counts read from the headers before the timed loop, so
// only processing is timed.
void BM_ProcessThousandPages(benchmark::State& state) {
  std::vector<std::unique_ptr<qf::TMetafile>> pages;
  std::int64_t records = 0;
  for (int page = 1; page <= kPages; ++page) {
    auto metafile = std::make_unique<qf::TMetafile>();
    metafile->SetHandle(RecordPage(page));
    qf::ENHMETAHEADER header{};
    qf::GetEnhMetaFileHeader(metafile->Handle(), sizeof header, &header);
    records += header.nRecords;
    pages.push_back(std::move(metafile));
  }
  BenchEngine engine;
  // BeginDoc and EndDoc enclose every iteration, so one document receives all processed pages.
  engine.BeginDoc();
  std::int64_t items = 0;
  for (auto _ : state) {
    for (const auto& page : pages) {
      // A new processor is made for each page, drawing at offset 0, 0.
      TkqMetafileProcessor processor(engine);
      processor.Process(*page, 0, 0);
      // Each page's items are let go once made, as pages written one at a
      // time are.
      items += engine.CurrentItems()->Count() + engine.CurrentTextItems()->Count();
      engine.CurrentItems()->Clear();
      engine.CurrentTextItems()->Clear();
      engine.ImageList()->FreePagePictures();
    }
  }
  engine.EndDoc();
  // kIsRate divides the total records processed in all iterations by the elapsed time.
  state.counters["records/s"] = benchmark::Counter(
      static_cast<double>(records) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["pages/s"] = benchmark::Counter(static_cast<double>(kPages) * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
  state.counters["records/page"] = static_cast<double>(records) / kPages;
  // Items add up over every iteration, while records were counted only once, so this divisor also
  // includes the iteration count.
  state.counters["items/page"] =
      static_cast<double>(items) / (static_cast<double>(kPages) * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ProcessThousandPages)->Unit(benchmark::kMillisecond);

}  // namespace
