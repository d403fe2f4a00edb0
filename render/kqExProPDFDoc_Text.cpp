// Text: the text state operators, font selection (Tf) and text showing (Tj,
// TJ, '). Each shown string is decoded to characters of the current font and
// drawn with every character at the position its advance gives, so that the
// page metafile records one text line per run with the PDF's own advances.
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>

#include "render/kqBase14Widths.h"
#include "render/kqExProPDFDoc.h"
#include "render/kqRenderConsts.h"

// --- Text state

void TkqPDFContentStreamParser::SetCharSpacing() { PopNumber(Text.CharSpacing); }

void TkqPDFContentStreamParser::SetWordSpacing() { PopNumber(Text.WordSpacing); }

void TkqPDFContentStreamParser::SetTextLeading() { PopNumber(Text.Leading); }

void TkqPDFContentStreamParser::SetTextRise() { PopNumber(Text.Rise); }

void TkqPDFContentStreamParser::SetTextRenderMode() { PopInteger(Text.RenderMode); }

// --- Widths

namespace {

bool NameIn(const std::string& name, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (name == n) return true;
  return false;
}

const std::vector<TkqBuiltInWidth>& HelveticaWidths(bool bold, bool italic) {
  if (bold) return italic ? kqHelveticaBoldOblique : kqHelveticaBold;
  return italic ? kqHelveticaOblique : kqHelvetica;
}

// The published widths of the standard font a base-font name stands for.
void UseBase14Widths(TkqPageFont& font) {
  const std::string& name = font.FamilyName;
  font.BuiltInFixedWidth = 0;
  font.BuiltInByCode = false;
  if (NameIn(name, {"Times-Roman", "Times", "TimesNewRomanPS", "TimesNewRomanPSMT"})) {
    font.BuiltInWidths =
        font.Bold ? (font.Italic ? &kqTimesBoldItalic : &kqTimesBold) : (font.Italic ? &kqTimesItalic : &kqTimesRoman);
  } else if (NameIn(name, {"Courier", "CourierNewPS", "CourierNewPSMT"})) {
    font.BuiltInWidths = nullptr;
    font.BuiltInFixedWidth = 600;
  } else if (NameIn(name, {"Symbol", "SymbolPS", "SymbolMT", "SymbolPSMT"})) {
    font.BuiltInWidths = &kqSymbol;
    font.BuiltInByCode = true;
  } else {
    font.BuiltInWidths = &HelveticaWidths(font.Bold, font.Italic);
  }
}

// Which widths measure the font's strings.
void ChooseWidths(TkqPageFont& font) {
  font.BuiltInWidths = nullptr;
  font.BuiltInFixedWidth = 0;
  if (font.MappedSubtype == "/Type1" && font.FontProgramKind == 0) {
    // A standard font the document does not carry: its published metrics.
    UseBase14Widths(font);
  } else if (font.IsType0 || !font.Widths.empty()) {
    // The font's own widths (a /Type0 font's /W and /DW).
  } else if (font.FontProgramKind == 2 && !font.FamilyInstalled) {
    font.BuiltInWidths = &HelveticaWidths(font.Bold, font.Italic);
  } else {
    UseBase14Widths(font);
  }
}

// Characters that draw nothing: C0 controls and DEL.
bool Invisible(char16_t c) { return c < 0x20 || c == 0x7F; }

// The check-box characters of a widget in "Wingdings 2", as symbol codes.
bool CheckBoxCharacter(const std::string& operand, char16_t& symbol) {
  static const std::pair<const char*, char16_t> table[] = {
      {"(4)", 0xF050}, {"(l)", 0xF098}, {"(8)", 0xF0D3}, {"(u)", 0xF0AE}, {"(n)", 0xF0CF}, {"(H)", 0xF0F3},
  };
  for (const auto& [text, code] : table) {
    if (operand == text) {
      symbol = code;
      return true;
    }
  }
  return false;
}

}  // namespace

double TkqPDFContentStreamParser::CodeWidth(const TkqShownCode& code) const {
  const TkqPageFont* font = Text.Font;
  if (font == nullptr) {
    const int w = code.Text.empty() ? -1 : kqBuiltInWidth(kqHelvetica, code.Text[0]);
    return w < 0 ? 0 : w;
  }
  if (font->BuiltInFixedWidth > 0) return font->BuiltInFixedWidth;
  if (font->BuiltInWidths != nullptr) {
    int w = -1;
    if (font->BuiltInByCode)
      w = kqBuiltInWidth(*font->BuiltInWidths, code.Code);
    else if (code.Text.size() == 1)
      w = kqBuiltInWidth(*font->BuiltInWidths, code.Text[0]);
    return w < 0 ? font->MissingWidth : w;
  }
  const std::vector<int>& widths = font->Widths;
  if (font->IsType0) return code.Code < widths.size() ? widths[code.Code] : font->DefaultWidth;
  const std::int64_t index = static_cast<std::int64_t>(code.Code) - font->FirstChar;
  if (index < 0 || index >= static_cast<std::int64_t>(widths.size())) return font->MissingWidth;
  return widths[static_cast<std::size_t>(index)];
}

double TkqPDFContentStreamParser::WordGapShift() const {
  constexpr double kqNoSpaceGap = 125;
  const TkqPageFont* font = Text.Font;
  if (font == nullptr || font->IsType0 || font->SingleByte[32] != u" ") return kqNoSpaceGap;
  TkqShownCode space;
  space.Code = 32;
  space.Text = u" ";
  const double width = CodeWidth(space);
  return width > 0 ? width / 2 : kqNoSpaceGap;
}

// --- Font selection

void TkqPDFContentStreamParser::SelectFont() {
  if (OperandCount() < 2) {
    ClearOperands();
    return;
  }
  double size;
  std::string name;
  PopNumber(size);
  PopOperand(name);
  TkqPageFont* font = Document ? Document->FindFont(name) : nullptr;
  // A name the resources do not have leaves the current font as it is.
  if (font == nullptr) return;

  Text.NegativeSize = size < 0;
  Text.FontSize = std::isfinite(size) ? std::fabs(size) : 0;
  Text.FontResourceName = name;
  Text.Font = font;
  Document->LoadFontEncoding(*font);
  Document->EncodingKind = font->EncodingKind;
  if (!font->FamilyResolved) {
    font->Family = Document->MapBaseFontName(*font);
    ChooseWidths(*font);
    font->FamilyResolved = true;
  }
  std::u16string family = font->Family;
  if (family.empty()) {
    if (SymbolReplacement)
      family = u"Wingdings 2";
    else
      family = font->DesignFamily.empty() ? u"Arial" : font->DesignFamily;
  }

  Text.Subtype = font->MappedSubtype;
  Text.BaseFontName = font->FamilyName;
  Text.FirstChar = font->FirstChar;
  Text.LastChar = font->LastChar;
  Text.MissingWidth = font->MissingWidth;
  Text.SubsetEmbedded = font->FontProgramKind == 2;
  Text.Installed = font->FamilyInstalled;
  int style = qf::FontStyleRegular;
  if (family == u"Monotype Corsiva") {
    style = qf::FontStyleItalic;
  } else {
    Text.Italic = font->Italic;
    Text.Bold = font->Bold;
    if (Text.Italic) style |= qf::FontStyleItalic;
    if (Text.Bold) style |= qf::FontStyleBold;
  }

  qf::GpFontFamily* gpFamily = nullptr;
  if (qf::GdipCreateFontFamilyFromName(family.c_str(), nullptr, &gpFamily) != qf::Ok || gpFamily == nullptr) {
    qf::GdipCreateFontFamilyFromName(u"Arial", nullptr, &gpFamily);
  }
  FontFamily.reset(gpFamily);
  Font.reset();
  if (gpFamily != nullptr && Text.FontSize > 0) {
    qf::GpUnit unit = qf::UnitPoint;
    qf::GdipGetPageUnit(Graphics(), &unit);
    qf::GpFont* gpFont = nullptr;
    qf::GdipCreateFont(gpFamily, static_cast<qf::REAL>(std::fmin(Text.FontSize, 1e6)), style, unit, &gpFont);
    Font.reset(gpFont);
  }
}

// --- Showing text

void TkqPDFContentStreamParser::ShowText(std::string_view op) {
  std::string operand;
  if (!PopOperand(operand)) return;
  if (op == "'") NextLine();
  TkqDecodedString decoded;
  char16_t symbol = 0;
  if (SymbolReplacement && CheckBoxCharacter(operand, symbol)) {
    // Check-box characters go straight to drawing in the symbol family.
    TkqShownCode code;
    code.Code = static_cast<unsigned char>(operand[1]);
    code.Text = std::u16string(1, symbol);
    decoded.Codes.push_back(std::move(code));
  } else {
    decoded = kqDecodeString(operand, Text.Font);
    if (decoded.Truncated && Document) Document->NoteTextCut();
  }
  SymbolReplacement = false;
  qf::GdipSetTextRenderingHint(Graphics(), qf::TextRenderingHintAntiAlias);
  ShowCodes(decoded);
}

void TkqPDFContentStreamParser::ShowCodes(const TkqDecodedString& decoded) {
  const double size = Text.FontSize;
  const double scale = Text.HorizontalScale;
  const qf::XFormD lineStart = World();
  // The run is drawn in text space scaled by Tz for this run only; a
  // negative font size mirrors it.
  qf::XFormD space = qf::XFormD(scale, 0, 0, 1, 0, 0).Then(TextMatrix);
  if (Text.NegativeSize) space = qf::XFormD(1, 0, 0, -1, 0, 0).Then(space);
  SetWorld(space);

  const auto baseline = static_cast<qf::REAL>(-Text.Rise);
  std::u16string text;
  std::vector<qf::GpPointF> positions;
  double x = 0;
  double wordGap = -1;  // worked out at the first TJ number
  for (const TkqShownCode& code : decoded.Codes) {
    if (code.Adjustment != 0) {
      // A jump wider than a word space: what follows is a run of its own.
      if (code.Adjustment < kqTJRunBreak && !text.empty()) {
        positions.push_back({static_cast<qf::REAL>(x), baseline});
        DrawRun(text, positions);
        text.clear();
        positions.clear();
      } else if (!text.empty() && text.back() != u' ' && (code.Text.empty() || code.Text[0] != u' ')) {
        // Justified text writes its word spaces as shifts: a space where
        // the shift makes one keeps the words apart for whoever reads the
        // text, drawn where the shift starts so no glyph moves.
        if (wordGap < 0) wordGap = WordGapShift();
        if (-code.Adjustment >= wordGap) {
          text += u' ';
          positions.push_back({static_cast<qf::REAL>(x), baseline});
        }
      }
      x -= code.Adjustment / 1000 * size;
    }
    double advance = CodeWidth(code) / 1000 * size + Text.CharSpacing;
    if (code.SingleByte && code.Code == 32) advance += Text.WordSpacing;
    // The characters of one code share its advance (a ligature's letters,
    // say); a surrogate pair is one character.
    std::size_t characters = 0;
    for (std::size_t i = 0; i < code.Text.size(); ++i) {
      const char16_t c = code.Text[i];
      if (!Invisible(c) && !(c >= 0xDC00 && c < 0xE000 && i > 0)) ++characters;
    }
    std::size_t k = 0;
    for (std::size_t i = 0; i < code.Text.size(); ++i) {
      const char16_t c = code.Text[i];
      if (Invisible(c)) continue;
      const bool low = c >= 0xDC00 && c < 0xE000 && i > 0;
      const double at = x + (characters > 1 ? advance * static_cast<double>(low ? k - 1 : k) / characters : 0);
      if (!low) ++k;
      text += c;
      positions.push_back({static_cast<qf::REAL>(at), baseline});
    }
    x += advance;
  }
  positions.push_back({static_cast<qf::REAL>(x), baseline});
  x -= decoded.TrailingAdjustment / 1000 * size;
  DrawRun(text, positions);

  Advance = x;
  SetWorld(lineStart);
  TextMatrix = qf::XFormD(1, 0, 0, 1, x * scale, 0).Then(TextMatrix);
}

void TkqPDFContentStreamParser::DrawRun(const std::u16string& text, const std::vector<qf::GpPointF>& positions) {
  if (text.empty() || Text.RenderMode == 3 || !Font || !Brush) return;
  if (Document && !Document->SpendPageText(text.size())) return;
  for (const qf::GpPointF& p : positions) {
    if (!std::isfinite(p.X) || !std::isfinite(p.Y)) return;  // sizes and spacing beyond any page
  }
  // `positions` ends with the point where the run's last advance ends.
  Checked(qf::GdipDrawDriverString(Graphics(), text.data(), static_cast<qf::INT>(text.size()), Font.get(), Brush.get(),
                                   positions.data(),
                                   qf::DriverStringOptionsCmapLookup | qf::DriverStringOptionsEndPosition, nullptr));
}
