/*
 * Builds the content-stream text of a text watermark, and places and shares that stream across
 * pages. A template splits its text at line feeds and turns each line into a string operand. It
 * measures the lines with the placement font's widths and writes one BT..ET block, plus optional
 * underline and strikeout rules. LineBoxes gives the unturned extent of each line. The processor
 * rotates those boxes with kqTurnedBox, and PlaceBlock shifts the first baseline so the turned
 * block meets the chosen edge or centre of the page box. CreateContentStream appends each stream's
 * key and reference to two parallel lists, so an index from FindPageRect also serves
 * GetContentRef.
 */
#include "pdf/kqWatermark.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "pdf/kqPDFUtils.h"
#include "pdf/kqUtils.h"
#include "platform/rtl/CodePages.h"

namespace {

constexpr unsigned kStampCodePage = 1252;  // of the WinAnsiEncoding the simple fonts are written with

// A number for content text: fixed notation, at most four decimals, never
// an exponent (which content readers do not take).
std::string Num(double value) {
  // NaN and infinities become 0, and magnitudes are capped at 1e9, so fixed notation stays a
  // bounded length.
  if (!std::isfinite(value)) value = 0;
  value = std::clamp(value, -1e9, 1e9);
  std::string text = kqFloatToStrF(value, qf::ffFixed, 15, 4);
  // Trailing zeros and then a bare point are dropped: 1.5 is formatted as "1.5000" and becomes
  // "1.5", and 2 goes from "2.0000" to "2".
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  // A tiny negative such as -0.00001 formats as "-0.0000", which the trimming leaves as "-0"; it
  // is written as "0".
  return text == "-0" ? "0" : text;
}

// Only LF separates lines, and a CR stays inside its line. Empty text yields one empty line, and a
// trailing LF adds an empty last line, so the result is never empty.
std::vector<std::u16string> SplitLines(const std::u16string& text) {
  std::vector<std::u16string> lines(1);
  for (char16_t ch : text) {
    if (ch == u'\n')
      lines.emplace_back();
    else
      lines.back() += ch;
  }
  return lines;
}

}  // namespace

// --- Measuring and escaping

double kqWatermarkTextWidth(const TkqPDFFont& font, bool composite, const std::u16string& text, double size) {
  const TkqPDFFontInfo& info = font.FontInfo();
  double units = 0;
  // A composite font measures each UTF-16 unit by its glyph and skips units without one. A simple
  // font measures the code page 1252 bytes the text is written as, and skips bytes below
  // kFirstCode, which the width table does not hold.
  if (composite) {
    for (char16_t ch : text)
      if (const int glyph = font.GlyphOf(ch); glyph >= 0) units += font.GlyphWidth(static_cast<unsigned>(glyph));
  } else {
    const std::string bytes = qf::WideCharToMultiByte(kStampCodePage, text);
    for (unsigned char byte : bytes)
      if (byte >= TkqPDFFontInfo::kFirstCode) units += info.Widths[byte - TkqPDFFontInfo::kFirstCode];
  }
  // Widths are per 1000 units of text size: 500 units at size 12 give 6 points.
  return units * size / 1000;
}

double kqJustifySpacing(double availableWidth, double textWidth, std::size_t characters) {
  const double remainder = availableWidth - textWidth;
  // The negated comparison also returns 0 for a NaN difference, and a surplus of 0.0001 points or
  // less counts as none. Example: 100 available, 90 used and 5 characters give 2 per character.
  if (characters == 0 || !(remainder > 0.0001)) return 0;
  return remainder / static_cast<double>(characters);
}

std::vector<std::string> kqEscapeTextLines(TkqPDFFont& font, bool composite, const std::u16string& text,
                                           std::vector<std::u16string>* lines) {
  std::vector<std::u16string> split = SplitLines(text);
  std::vector<std::string> operands;
  for (const std::u16string& line : split) {
    // Composite lines become hexadecimal glyph codes through the font, which records the glyphs
    // used. Simple lines are 1252 bytes escaped without tab expansion, so a TAB is written as \t.
    if (composite)
      operands.push_back("<" + font.TextToGlyphCodes(line) + ">");
    else
      operands.push_back("(" + kqEscapePDFString(qf::WideCharToMultiByte(kStampCodePage, line), false) + ")");
  }
  // The split lines are handed out only after the loop has read them, because moving them empties
  // split.
  if (lines) *lines = std::move(split);
  return operands;
}

TkqStampBox kqTurnedBox(const std::vector<TkqStampBox>& boxes, double angle) {
  if (boxes.empty()) return {};
  const double radians = angle * std::numbers::pi / 180;
  const double c = std::cos(radians), s = std::sin(radians);
  // The box starts inverted at the infinities, so the first corner sets every side.
  TkqStampBox turned{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (const TkqStampBox& box : boxes) {
    for (const double x : {box.Left, box.Right}) {
      for (const double y : {box.Bottom, box.Top}) {
        // Each corner of every box is rotated about the origin by (x cos - y sin, x sin + y cos),
        // and the extremes are kept. Example: a box 10 wide and 2 high turned 90 degrees gives
        // Left -2, Right 0, Bottom 0, Top 10.
        const double tx = x * c - y * s, ty = x * s + y * c;
        turned.Left = std::min(turned.Left, tx);
        turned.Right = std::max(turned.Right, tx);
        turned.Bottom = std::min(turned.Bottom, ty);
        turned.Top = std::max(turned.Top, ty);
      }
    }
  }
  return turned;
}

// --- The text template

TkqTextWatermarkTemplate::TkqTextWatermarkTemplate() { font_.SetCharset(qf::ANSI_CHARSET); }

std::string TkqTextWatermarkTemplate::ContentText(const std::u16string& text,
                                                  const TkqWatermarkPlacement& placement) const {
  // Codes and widths come from the placement's font, while the size, colours and style come from
  // the template's own font_.
  TkqPDFFont& font = *placement.Font;
  const double size = font_.Size();
  std::vector<std::u16string> lines;
  const std::vector<std::string> operands = kqEscapeTextLines(font, placement.Composite, text, &lines);
  // Each stamp is one block of lines set as they come: no width to fill, so
  // no spacing to spread.
  const double spacing = 0;
  const double radians = placement.Angle * std::numbers::pi / 180;
  const double c = std::cos(radians), s = std::sin(radians);
  // These four Tm and cm operands rotate counterclockwise by the placement angle; the translation
  // to X, Y is appended where the matrix is used.
  const std::string matrix = Num(c) + " " + Num(s) + " " + Num(-s) + " " + Num(c) + " ";

  std::string out = "q\rBT\r";
  // TL is set to the font size so that T* steps down one size. The zero character spacing is
  // written with 8 decimals through kqFloatToStrF, not through Num.
  out += kqFloatToStrF(spacing, qf::ffFixed, 15, 8) + " Tc 0 Tw 100 Tz " + Num(size) + " TL\r";
  out += kqColorToPDFColor(font_.Color()) + " rg\r";
  out += kqColorToPDFColor(StrokeColor) + " RG\r";
  // RenderMode is written unchecked as the Tr operand, whose PDF values are 0 to 7.
  out += std::to_string(RenderMode) + " Tr\r";
  out += placement.FontResource + " " + Num(size) + " Tf\r";
  // The gs operator is written only when the placement names a graphics-state resource.
  if (!placement.StateResource.empty()) out += placement.StateResource + " gs\r";
  out += matrix + Num(placement.X) + " " + Num(placement.Y) + " Tm\r";
  for (std::size_t i = 0; i < operands.size(); ++i) {
    // Every operand ends in ")" or ">", so Tj needs no blank before it. Alignment 1 moves to each
    // next line with Td 0 -size, and any other value uses T*. With TL equal to size, both step one
    // font size down.
    out += operands[i] + "Tj";
    if (i + 1 < operands.size()) out += Alignment == 1 ? " 0 " + Num(-size) + " Td " : " T* ";
  }
  out += "\rET\r";

  const TkqPDFFontInfo& info = font.FontInfo();
  // Underline and strikeout are stroked after ET, each inside its own q..Q with the same rotation
  // moved to X, Y by cm. Each line gets a segment from 0 to its width, at the rule position minus
  // one font size per earlier line, painted with B.
  const auto rule = [&](double position, double width) {
    out += "q\r" + matrix + Num(placement.X) + " " + Num(placement.Y) + " cm\r";
    out += kqColorToPDFColor(font_.Color()) + " RG\r" + Num(width) + " w\r";
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const double y = position - static_cast<double>(i) * size;
      const double length = kqWatermarkTextWidth(font, placement.Composite, lines[i], size);
      out += "0 " + Num(y) + " m " + Num(length) + " " + Num(y) + " l B\r";
    }
    out += "Q\r";
  };
  if (font_.Style().Contains(qf::fsUnderline)) rule(info.UnderscorePosition, info.UnderscoreSize);
  if (font_.Style().Contains(qf::fsStrikeOut)) rule(info.StrikeoutPosition, info.StrikeoutSize);
  // This closes the q opened at the start, so the stamp leaves the page's graphics state as it
  // found it.
  out += "\rQ";
  return out;
}

std::vector<TkqStampBox> TkqTextWatermarkTemplate::LineBoxes(const std::u16string& text,
                                                             const TkqWatermarkPlacement& placement) const {
  const double size = font_.Size();
  const TkqPDFFontInfo& info = placement.Font->FontInfo();
  std::vector<TkqStampBox> boxes;
  // The first baseline is at y 0, and each box spans descent to ascent scaled by size/1000. With
  // descent -200, ascent 800 and size 10, the first box runs from -2 to 8 and the next from -12 to
  // -2.
  double baseline = 0;
  for (const std::u16string& line : SplitLines(text)) {
    boxes.push_back({0, baseline + info.Descent * size / 1000,
                     kqWatermarkTextWidth(*placement.Font, placement.Composite, line, size),
                     baseline + info.Ascent * size / 1000});
    // Lines follow each other one font size apart (the leading).
    baseline -= size;
  }
  return boxes;
}

// --- The processor

TkqWatermarkProcessor::TkqWatermarkProcessor(TkqCustomPDFDocument* document, bool overlay,
                                             TkqCustomWatermarkTemplate* watermarkTemplate)
    : Document(document), Template(watermarkTemplate), Overlay(overlay) {}

void TkqWatermarkProcessor::ComputePosition(const TkqPageRect& Rect, double& X, double& Y) const {
  const double x1 = Rect.Left, y1 = Rect.Bottom, x2 = Rect.Right, y2 = Rect.Top;
  switch (Template->HorizontalPosition) {
    case 0: X = x1; break;
    case 1: X = x1 + (x2 - x1) / 2; break;
    case 2: X = x2; break;
    default: X = TkqCustomPDFDocument::UnitToPoints(Document->MeasurementUnit, Template->X);
  }
  switch (Template->VerticalPosition) {
    // Top is y2 because y grows upwards in PDF user space, so vertical 0 takes Rect.Top and 2
    // takes Rect.Bottom.
    case 0: Y = y2; break;
    case 1: Y = y1 + (y2 - y1) / 2; break;
    case 2: Y = y1; break;
    default:
      // A custom Y is converted from the document unit to points. Only the rounded left and bottom
      // edges are tested for the origin. Example: for a box 0,0,595,842, a custom Y of 100 points
      // becomes 742, counted down from the top.
      Y = TkqCustomPDFDocument::UnitToPoints(Document->MeasurementUnit, Template->Y);
      // On a box at the origin a custom Y counts from the top.
      if (std::nearbyint(x1) == 0 && std::nearbyint(y1) == 0) Y = y2 - y1 - Y;
  }
}

void TkqWatermarkProcessor::PlaceBlock(const TkqPageRect& Rect, const std::vector<TkqStampBox>& Lines, double& X,
                                       double& Y) const {
  ComputePosition(Rect, X, Y);
  const TkqStampBox turned = kqTurnedBox(Lines, Template->Angle);
  // The anchor is moved by the turned box's own edge. With turned.Left at -2 and the left side
  // chosen, X grows by 2, so the box's left edge lies on the rectangle's left edge. A custom
  // position stays as computed.
  switch (Template->HorizontalPosition) {
    case 0: X -= turned.Left; break;
    case 1: X -= (turned.Left + turned.Right) / 2; break;
    case 2: X -= turned.Right; break;
    default: break;
  }
  switch (Template->VerticalPosition) {
    // Subtracting turned.Top puts the block's top on the top edge; the centre case uses the
    // midpoint of bottom and top.
    case 0: Y -= turned.Top; break;
    case 1: Y -= (turned.Bottom + turned.Top) / 2; break;
    case 2: Y -= turned.Bottom; break;
    default: break;
  }
}

TkqPDFIndirectObject* TkqWatermarkProcessor::CreateContentStream(const std::string& text, const TkqStampKey& key) {
  auto dict = std::make_unique<TkqPDFDictObject>();
  // /Length is the byte count of the text, which is written into the stream unchanged.
  dict->AddInteger("/Length", static_cast<std::int32_t>(text.size()));
  auto data = std::make_unique<qf::TMemoryStream>();
  if (!text.empty()) data->WriteBuffer(text.data(), static_cast<std::int64_t>(text.size()));
  TkqPDFIndirectObject* stream =
      Document->AddNewObject(std::make_unique<TkqPDFStreamObject>(std::move(dict), std::move(data)));
  // Key and reference are appended together, so their indices stay aligned for FindPageRect and
  // GetContentRef.
  pageRects_.push_back(key);
  contentRefs_.push_back(IndirectObjectToReference(*stream));
  return stream;
}

int TkqWatermarkProcessor::FindPageRect(const TkqStampKey& key) const {
  for (std::size_t i = 0; i < pageRects_.size(); ++i) {
    const TkqStampKey& k = pageRects_[i];
    // Boxes are compared with exact double equality, and the first matching entry wins.
    if (k.Box.Left == key.Box.Left && k.Box.Bottom == key.Box.Bottom && k.Box.Right == key.Box.Right &&
        k.Box.Top == key.Box.Top && k.Rotation == key.Rotation && k.FontResource == key.FontResource &&
        k.StateResource == key.StateResource)
      return static_cast<int>(i);
  }
  return -1;
}

const TkqPDFIndirectReference& TkqWatermarkProcessor::GetContentRef(int Index) const {
  // at() throws std::out_of_range for a bad index, including -1 from FindPageRect, which converts
  // to a huge size_t.
  return *contentRefs_.at(static_cast<std::size_t>(Index));
}
