// Metafiles from anywhere through the metafile processor: once as the engine
// hands it a page (after the platform's checks of the whole metafile), once
// record by record past those checks, so that the processor's own checks of
// each record are what stands between the data and the items. The engine
// then renders what was made, on a small page.
// Seeds: tests/fixtures/emf (fuzz/ and mfproc/).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "export/kqCstDocEng.h"
#include "export/kqMetafileProcessor.h"
#include "platform/gdi/Gdi.h"

namespace {

class FuzzEngine : public TkqCustomDocumentEngine {
 public:
  explicit FuzzEngine(unsigned options) : TkqCustomDocumentEngine(nullptr) {
    Preferences().SetShowSetupDialog(false);
    Preferences().SetOpenAfterCreate(false);
    SetMeasurementUnit(TkqUnitType::muPixels);
    Page().SetPaperSize(TkqPaperSize::Custom);
    Page().SetWidth(120);
    Page().SetHeight(90);
    // The size of the input picks the filters and the text list, so that
    // every combination is reached without taking bytes from the metafile.
    SeparateTextLists = options & 1;
    ItemsToRender = TkqItemsToRender{};
    if (!(options & 2)) ItemsToRender.Include(irText);
    if (!(options & 4)) ItemsToRender.Include(irImage);
    if (!(options & 8)) ItemsToRender.Include(irShape);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  // Metafiles are kept 4-byte aligned in memory.
  std::vector<std::uint32_t> aligned((size + 3) / 4);
  if (size) std::memcpy(aligned.data(), data, size);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(aligned.data());

  FuzzEngine engine(static_cast<unsigned>(size % 16));
  engine.BeginDoc();
  if (qf::HENHMETAFILE emf = qf::SetEnhMetaFileBits(static_cast<qf::UINT>(size), bytes)) {
    qf::TMetafile metafile;
    metafile.SetHandle(emf);
    TkqMetafileProcessor processor(engine);
    processor.Process(metafile, 3, 4);
  }
  {
    TkqMetafileProcessor processor(engine);
    std::size_t at = 0;
    while (size - at >= 8) {
      std::uint32_t recordSize;
      std::memcpy(&recordSize, bytes + at + 4, 4);
      if (recordSize < 8 || recordSize % 4 || recordSize > size - at) break;
      processor.ProcessRecord(*reinterpret_cast<const qf::ENHMETARECORD*>(bytes + at));
      at += recordSize;
    }
  }
  engine.EndDoc();
  return 0;
}
