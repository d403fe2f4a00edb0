// Text: the text state operators, font selection and text showing, and the
// page's font records.
//
// Font selection (Tf), text showing (Tj, TJ, ') and the reading of a page's
// /Font resources are not drawn yet: their operands are taken and dropped.
#include <string>

#include "render/kqExProPDFDoc.h"

// --- Text state

void TkqPDFContentStreamParser::SetCharSpacing() { PopNumber(Text.CharSpacing); }

void TkqPDFContentStreamParser::SetWordSpacing() { PopNumber(Text.WordSpacing); }

void TkqPDFContentStreamParser::SetTextLeading() { PopNumber(Text.Leading); }

void TkqPDFContentStreamParser::SetTextRise() { PopNumber(Text.Rise); }

void TkqPDFContentStreamParser::SetTextRenderMode() { PopInteger(Text.RenderMode); }

// --- Fonts and showing

void TkqPDFContentStreamParser::SelectFont() {
  double size;
  if (!PopNumber(size)) return;
  std::string name;
  PopOperand(name);
}

void TkqPDFContentStreamParser::ShowText(std::string_view) {
  std::string operand;
  PopOperand(operand);
}

// --- The page's fonts

void TkqExProPDFDocument::LoadPageFonts(const TkqPDFDictObject*) {}
