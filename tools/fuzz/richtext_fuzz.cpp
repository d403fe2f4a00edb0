// Rich text from anywhere through the reader and the line layout, drawn by
// the engine's page loop into a small rectangle of a small page: whatever
// the text, the loop ends and nothing is read or drawn out of bounds.
// Dictionary: richtext_fuzz.dict.
#include <cstddef>
#include <cstdint>
#include <string>

#include "export/kqCstDocEng.h"
#include "export/kqRichText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 16)) return 0;
  TkqCustomDocumentEngine engine(nullptr);
  engine.Preferences().SetShowSetupDialog(false);
  engine.Preferences().SetOpenAfterCreate(false);
  engine.Preferences().SetProcessAfterEachPage(true);
  engine.SetMeasurementUnit(TkqUnitType::muPixels);
  engine.Page().SetPaperSize(TkqPaperSize::Custom);
  engine.Page().SetWidth(200);
  engine.Page().SetHeight(120);
  engine.BeginDoc();
  // The first byte picks where the range starts, so that ranges inside
  // paragraphs and at their ends are reached too.
  const int start = size > 0 ? data[0] : 0;
  try {
    engine.DrawRichText(std::string(reinterpret_cast<const char*>(data), size), start, 0xF0F0F0, -1, 10, 10, 190, 110);
  } catch (const ERichTextError&) {
    // Too deep or too large: refused as it should be.
  }
  engine.EndDoc();
  return 0;
}
