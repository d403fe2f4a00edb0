// ApplyWatermark: a template stamped onto a range of pages, with its
// placeholders filled page by page.
#include <cmath>

#include "pdf/kqCstPDFDoc.h"
#include "pdf/kqPDFUtils.h"
#include "pdf/kqUtils.h"
#include "pdf/kqWatermark.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"

namespace {

// Watermark fonts are embedded as subsets: a stamp shows a few characters
// of a face the reader may not have.
constexpr int kStampEmbedMode = 2;
constexpr int kStampEncoding = 0;  // WinAnsiEncoding

std::u16string Lower(std::u16string text) {
  for (char16_t& ch : text)
    if (ch >= u'A' && ch <= u'Z') ch = static_cast<char16_t>(ch + 32);
  return text;
}

bool HasPlaceholder(const std::u16string& text) {
  const std::size_t open = text.find(u"<%");
  return open != std::u16string::npos && text.find(u"%>", open + 2) != std::u16string::npos;
}

bool FitsStampCodePage(const std::u16string& text) {
  bool lost = false;
  qf::WideCharToMultiByte(1252, text, '?', &lost);
  return !lost;
}

// The page's /Rotate as a quarter turn; other angles are not a turn a
// reader shows.
int QuarterTurn(int rotate) {
  const int reduced = ((rotate % 360) + 360) % 360;
  return reduced % 90 == 0 ? reduced : 0;
}

}  // namespace

namespace {

// One left-to-right scan: a value put in is not read again, and a "<%"
// without its "%>" is text.
std::u16string FillPlaceholders(TkqCustomPDFDocument& doc, const std::u16string& text, int pageNo) {
  std::u16string out;
  std::size_t at = 0;
  const qf::TDateTime now = qf::Now();
  const qf::TFormatSettings& settings = qf::FormatSettings();
  while (at < text.size()) {
    const std::size_t open = text.find(u"<%", at);
    const std::size_t close = open == std::u16string::npos ? open : text.find(u"%>", open + 2);
    if (close == std::u16string::npos) {
      out.append(text, at, std::u16string::npos);
      break;
    }
    out.append(text, at, open - at);
    const std::u16string name = text.substr(open + 2, close - open - 2);
    const std::u16string key = Lower(name);
    if (key == u"pageno") {
      out += qf::AnsiToWide(std::to_string(pageNo));
    } else if (key == u"totpage") {
      out += qf::AnsiToWide(std::to_string(doc.PageCount()));
    } else if (key == u"shortdate") {
      out += qf::AnsiToWide(qf::FormatDateTime(settings.ShortDateFormat, now));
    } else if (key == u"shorttime") {
      out += qf::AnsiToWide(qf::FormatDateTime(settings.ShortTimeFormat, now));
    } else if (key == u"longdate") {
      out += qf::AnsiToWide(qf::FormatDateTime(settings.LongDateFormat, now));
    } else if (key == u"longtime") {
      out += qf::AnsiToWide(qf::FormatDateTime(settings.LongTimeFormat, now));
    } else if (key == u"author") {
      out += doc.Info->Author();
    } else if (key == u"creator") {
      out += doc.Info->Creator();
    } else if (key == u"subject") {
      out += doc.Info->Subject();
    } else if (key == u"title") {
      out += doc.Info->Title();
    } else {
      std::u16string value;
      if (doc.OnCalcVariables) doc.OnCalcVariables(&doc, name, value, pageNo);
      out += value;
    }
    at = close + 2;
  }
  return out;
}

// The first baseline in user space for a position worked out on the page
// as it is shown: a turned page shows its box turned, so the position is
// turned back with it.
void ToUserSpace(const TkqPageRect& box, int turn, double& x, double& y) {
  const double u = x - box.Left, v = y - box.Bottom;
  const double width = box.Right - box.Left;
  switch (turn) {
    case 90:
      x = box.Left + width - v;
      y = box.Bottom + u;
      break;
    case 180:
      x = box.Right - u;
      y = box.Top - v;
      break;
    case 270:
      x = box.Left + v;
      y = box.Top - u;
      break;
    default: break;
  }
}

}  // namespace

void TkqCustomPDFDocument::ApplyWatermark(TkqWatermarkTemplate& Template, const std::string& PageRange) {
  auto* custom = dynamic_cast<TkqCustomWatermarkTemplate*>(&Template);
  if (custom == nullptr || custom->TemplateFont() == nullptr) return;
  const TkqPageNumbers pages = ParsePageRange(PageRange, PageCount());
  TkqWatermarkProcessor processor(this, custom->Overlay, custom);
  if (custom->Overlay) EnsureStateStreams();

  const qf::TFont& templateFont = *custom->TemplateFont();
  // The face as the stamp measures it; the resource's own output font
  // records the glyphs of composite text.
  TkqPDFFont faceFont;
  faceFont.Create(templateFont, 0, false, true);
  const std::u16string text = custom->TemplateText();
  const bool trueType = faceFont.FontInfo().Kind == 0 && faceFont.HasGlyphCodes();
  // Text the single-byte encoding cannot hold goes through glyph codes, so
  // that no character turns into "?".
  const bool composite = kqNeedsCompositeFont(templateFont.Charset()) || (trueType && !FitsStampCodePage(text));

  std::unique_ptr<TkqPDFIndirectReference> state = AddExtGState(custom->TemplateOpacity(), custom->TemplateOpacity());
  const std::string stateName = state ? NewExtGStateResourceName() : std::string();
  const std::string newFontName = NewFontResourceName();
  TkqOutputFont* added = nullptr;

  // The fonts' programs and maps follow what was stamped, also when a
  // page fails part way.
  qf::ScopeExit updateFonts([this] { UpdateOutputFonts(); });
  for (int pageNo : pages) {
    auto* page = dynamic_cast<TkqPDFDictObject*>(Pages[pageNo - 1]->Obj());
    if (page == nullptr) continue;
    TkqPDFDictObject& resources = PageResources(*page);

    std::string fontName;
    const auto* fonts =
        dynamic_cast<const TkqPDFDictObject*>(ObjectStore->Dereference(resources.GetValueByName("/Font")));
    FindFontResource(faceFont, composite, kStampEmbedMode, fonts, fontName, kStampEncoding);
    TkqOutputFont* output = nullptr;
    if (fontName.empty()) {
      if (added == nullptr)
        added = AddOutputFont(templateFont, newFontName, kStampEmbedMode, kStampEncoding, composite);
      output = added;
      fontName = newFontName;
      AddPageResource(&resources, "/Font", TkqPDFIndirectReference(DocNumber, output->FontObject, 0), fontName);
    } else if (const auto* ref = dynamic_cast<const TkqPDFIndirectReference*>(fonts->GetValueByName(fontName))) {
      if (ref->DocNumber == DocNumber) output = FindOutputFont(ref->ObjectNumber);
    }
    if (state) AddPageResource(&resources, "/ExtGState", *state, stateName);

    const TkqPageRect box = GetPageRect(pageNo, muPoints);
    const int turn = QuarterTurn(GetPageRotation(pageNo));
    const std::u16string pageText = HasPlaceholder(text) ? FillPlaceholders(*this, text, pageNo) : text;
    const TkqStampKey key{box, turn, fontName, stateName};
    const int made = HasPlaceholder(text) ? -1 : processor.FindPageRect(key);
    if (made >= 0) {
      AddPageContent(*page, processor.GetContentRef(made), custom->Overlay, pageNo);
      continue;
    }
    TkqPageRect shown = box;
    if (turn == 90 || turn == 270) {
      shown.Right = box.Left + (box.Top - box.Bottom);
      shown.Top = box.Bottom + (box.Right - box.Left);
    }
    TkqWatermarkPlacement placement;
    placement.Composite = composite;
    placement.Font = composite && output ? output->Font.get() : &faceFont;
    // A subset must keep the glyphs of simple text as well.
    if (!composite && output && output->EmbedMode == 2) output->Font->TextToGlyphCodes(pageText);
    placement.FontResource = fontName;
    placement.StateResource = stateName;
    processor.PlaceBlock(shown, custom->LineBoxes(pageText, placement), placement.X, placement.Y);
    ToUserSpace(box, turn, placement.X, placement.Y);
    placement.Angle = custom->Angle + turn;
    const TkqPDFIndirectObject* stream = processor.CreateContentStream(custom->ContentText(pageText, placement), key);
    AddPageContent(*page, *IndirectObjectToReference(*stream), custom->Overlay, pageNo);
  }
}
