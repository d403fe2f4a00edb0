// The text drawing calls: text items, formatted text, text boxes, flowing
// paragraphs, line wrapping and right-to-left reordering.
#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "export/kqCstDocEng.h"
#include "platform/rtl/StrUtils.h"

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// How many lines of LineHeight fit into Room; every line fits when lines
// have no height.
int LinesThatFit(double Room, double LineHeight) {
  if (!(LineHeight > 0)) return INT_MAX;
  const double lines = std::floor(Room / LineHeight);
  if (!(lines > 0)) return 0;
  return lines >= INT_MAX ? INT_MAX : static_cast<int>(lines);
}

// Greedy wrapping of one line of text (no line ends in it). Soft breaks fall
// on blanks, which the break swallows; a word wider than the line is cut
// between characters, never inside a surrogate pair. A line always takes at
// least one character, so a width too small for any (0, negative, narrower
// than a letter) still ends. Returns the lines added.
int WrapLine(std::u16string_view text, TWideStrings& lines, const std::vector<int>& widths, double width) {
  const std::size_t n = text.size();
  int added = 0;
  std::size_t i = 0;
  while (i < n) {
    double used = 0;
    std::size_t j = i;
    std::size_t lastBlank = std::u16string_view::npos;
    while (j < n) {
      if (text[j] == u' ') lastBlank = j;
      if (j > i && used + widths[j] > width) break;
      used += widths[j];
      ++j;
    }
    std::size_t end = j, next = j;
    if (j < n) {
      if (text[j] == u' ') {
        next = j + 1;
      } else if (lastBlank != std::u16string_view::npos && lastBlank > i) {
        end = lastBlank;
        next = lastBlank + 1;
      } else if (IsLowSurrogate(text[j]) && IsHighSurrogate(text[j - 1])) {
        // The pair stays whole: on the next line, or on this one when it is
        // all the line holds.
        end = next = j - 1 > i ? j - 1 : j + 1;
      }
      if (next > end) {
        while (next < n && text[next] == u' ') ++next;
        while (end > i && text[end - 1] == u' ') --end;
      }
    }
    lines.Add(std::u16string(text.substr(i, end - i)));
    ++added;
    i = next;
  }
  return added;
}

bool IsRightToLeft(char16_t c) {
  return (c >= 0x0590 && c <= 0x06FF) || (c >= 0xFB1E && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

bool IsDigit(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9);
}

// Blanks and punctuation take the direction of the text around them.
bool IsNeutral(char16_t c) {
  if (c == 0x00A0) return true;
  return c < 0x80 && !IsDigit(c) && !(c >= u'A' && c <= u'Z') && !(c >= u'a' && c <= u'z');
}

char16_t Mirrored(char16_t c) {
  switch (c) {
    case u'(': return u')';
    case u')': return u'(';
    case u'[': return u']';
    case u']': return u'[';
    case u'{': return u'}';
    case u'}': return u'{';
    case u'<': return u'>';
    case u'>': return u'<';
    case 0x00AB: return 0x00BB;
    case 0x00BB: return 0x00AB;
    default: return c;
  }
}

}  // namespace

// --- Guards and conversions

bool TkqCustomDocumentEngine::MayMake(TkqItemsToRenderKind Kind) const {
  if (!documentOpen_ || !currentItems_) return false;
  static constexpr std::uint16_t kCapability[] = {kqCapTextItems, kqCapImageItems, kqCapShapeItems};
  return (capabilities_ & kCapability[Kind]) && ItemsToRender.Contains(Kind);
}

TkqFloatPoint TkqCustomDocumentEngine::ToDrawArea(double X, double Y) const {
  return {ToPixelsX(X) + drawArea_.Left, ToPixelsY(Y) + drawArea_.Top};
}

TkqFloatRect TkqCustomDocumentEngine::ToDrawArea(const TkqFloatRect& R) const {
  const TkqFloatPoint topLeft = ToDrawArea(R.Left, R.Top), bottomRight = ToDrawArea(R.Right, R.Bottom);
  return {topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y};
}

// --- Text items

TkqTextItem* TkqCustomDocumentEngine::MakeTextItem(double X, double Y, const std::u16string& Text) {
  if (!MayMake(irText) || !IsInDrawArea(X, Y)) return nullptr;
  auto item = std::make_unique<TkqTextItem>();
  item->X = X;
  item->Y = Y;
  item->Lines.Add(Text);
  item->SetFont(font_);
  item->SetBrush(brush_);
  item->SetTextEffects(textEffects_);
  item->SetAngle(textAngle_);
  item->SetOption(textOption_);
  LastTextItem = static_cast<TkqTextItem*>(AddItem(std::move(item)));
  return LastTextItem;
}

void TkqCustomDocumentEngine::TextOut(double X, double Y, const std::u16string& Text) {
  const TkqFloatPoint at = ToDrawArea(X, Y);
  MakeTextItem(at.X, at.Y, Text);
}

void TkqCustomDocumentEngine::FormattedTextOut(double X, double Y, const std::u16string& Text) {
  if (!documentOpen_) return;
  // The runs are placed in pixels from here; the measurement unit stays as
  // it is, so nothing needs restoring if measuring fails.
  const TkqFloatPoint at = ToDrawArea(X, Y);
  double x = at.X;
  std::u16string run;
  auto flush = [&] {
    if (run.empty()) return;
    MakeTextItem(x, at.Y, run);
    x += GetTextSize(run, font_).cx;
    run.clear();
  };
  auto applyTag = [&](const std::u16string& tag) {
    static constexpr std::pair<char16_t, qf::TFontStyle> kStyles[] = {
        {u'B', qf::fsBold}, {u'U', qf::fsUnderline}, {u'I', qf::fsItalic}, {u'S', qf::fsStrikeOut}};
    const std::u16string name = qf::WideUpperCase(tag);
    const bool closing = name.size() == 2 && name[0] == u'/';
    if (name.size() != (closing ? 2u : 1u)) return;
    for (const auto& [letter, style] : kStyles) {
      if (name.back() != letter) continue;
      qf::TFontStyles styles = font_.Style();
      font_.SetStyle(closing ? styles.Exclude(style) : styles.Include(style));
    }
  };

  const std::size_t n = Text.size();
  for (std::size_t i = 0; i < n;) {
    const char16_t c = Text[i];
    if (c == u'/') {
      if (i + 1 < n) run += Text[i + 1];
      i += 2;
      continue;
    }
    if (c == u'<') {
      std::size_t close = i + 1;
      while (close < n && Text[close] != u'>' && Text[close] != u' ') ++close;
      if (close < n && Text[close] == u'>') {
        flush();
        applyTag(Text.substr(i + 1, close - i - 1));
        i = close + 1;
        continue;
      }
    }
    run += c;
    ++i;
  }
  flush();
}

void TkqCustomDocumentEngine::TextOutPerChar(const std::u16string& Text, int Direction, double X, double Y) {
  if (!MayMake(irText)) return;
  const double step = GetTextHeight(Text) * (Direction == 1 ? 1 : -1);
  const double angle = textAngle_ * std::numbers::pi / 180.0;
  const double dx = std::cos(angle) * step, dy = std::sin(angle) * step;
  for (std::size_t i = 0; i < Text.size();) {
    const std::size_t length = IsHighSurrogate(Text[i]) && i + 1 < Text.size() && IsLowSurrogate(Text[i + 1]) ? 2 : 1;
    TextOut(X, Y, Text.substr(i, length));
    i += length;
    X += dx;
    Y += dy;
  }
}

void TkqCustomDocumentEngine::TextRect(const TkqFloatRect& Rect, double X, double Y, const std::u16string& Text) {
  const TkqFloatPoint at = ToDrawArea(X, Y);
  if (TkqTextItem* item = MakeTextItem(at.X, at.Y, Text)) {
    item->SetClipped(true);
    item->SetClipRect(ToDrawArea(Rect));
  }
}

void TkqCustomDocumentEngine::TextBox(const TkqFloatRect& Rect, const std::u16string& Text, TkqHAlignment HAlign,
                                      TkqVAlignment VAlign) {
  if (!MayMake(irText)) return;
  const TkqFloatRect r = ToDrawArea(Rect);
  const double left = std::min(r.Left, r.Right), top = std::min(r.Top, r.Bottom);
  if (!IsInDrawArea(left, top)) return;
  const double right = std::min(std::max(r.Left, r.Right), drawArea_.Right);
  const double bottom = std::min(std::max(r.Top, r.Bottom), drawArea_.Bottom);

  auto box = std::make_unique<TkqTextBoxItem>();
  box->X = left;
  box->Y = top;
  box->BoxWidth = right - left;
  box->BoxHeight = bottom - top;
  box->SetFont(font_);
  box->SetBrush(brush_);
  box->SetPen(pen_);
  box->SetFrame(*frame_);
  box->SetTextEffects(textEffects_);
  box->HAlignment = HAlign;
  box->VAlignment = VAlign;
  const TkqFloatRect& insets = frame_->PixelInsets();
  WrapText(Text, box->Lines, box->Font, box->BoxWidth - insets.Left - insets.Right);
  LastTextItem = static_cast<TkqTextItem*>(AddItem(std::move(box)));
}

// --- Paragraphs

namespace {

double ParagraphLineHeight(TkqParagraphItem& Paragraph) {
  return TkqCustomDocumentEngine::GetTextSize(u"W", Paragraph.Font).cy * Paragraph.TextFormatting.LineSpacing;
}

// The paragraph's copies carry a unit factor of 1, so they read in pixels.
double IndentsOf(const TkqTextFormatting& Format) { return Format.LeftIndent() + Format.RightIndent(); }

}  // namespace

void TkqCustomDocumentEngine::BeginParagraph() {
  if (!MayMake(irText)) return;
  if (paragraph_) EndParagraph();
  flowPosition_ += textFormatting_.SpaceBefore() * textFormatting_.UnitFactor();
  const double x = drawArea_.Left, y = drawArea_.Top + flowPosition_;
  if (!IsInDrawArea(x, y)) return;

  auto paragraph = std::make_unique<TkqParagraphItem>();
  paragraph->SetTextFormatting(textFormatting_);
  paragraph->SetFont(font_);
  paragraph->SetBrush(brush_);
  paragraph->SetTextEffects(textEffects_);
  paragraph->X = x;
  paragraph->Y = y;
  paragraph->Width = drawArea_.Right - x - IndentsOf(paragraph->TextFormatting);
  paragraph->Height = drawArea_.Bottom - y;
  const double lineHeight = ParagraphLineHeight(*paragraph);
  // The following pages are taken to have this page's drawing area.
  paragraphLines_ = AutoPaginate ? LinesThatFit(paragraph->Height, lineHeight) : INT_MAX;
  continuationLines_ = std::max(1, LinesThatFit(drawArea_.Bottom - drawArea_.Top, lineHeight));
  paragraph_ = std::move(paragraph);
  paragraphParts_.clear();
}

void TkqCustomDocumentEngine::AppendParagraphLines(const TWideStrings& Lines) {
  for (int i = 0; i < Lines.Count(); ++i) {
    TkqParagraphItem* target = paragraph_.get();
    if (!paragraphParts_.empty() || paragraph_->Lines.Count() >= paragraphLines_) {
      if (paragraphParts_.empty() || paragraphParts_.back()->Lines.Count() >= continuationLines_) {
        auto part = std::make_unique<TkqParagraphItem>();
        part->SetTextFormatting(paragraph_->TextFormatting);
        part->SetFont(paragraph_->Font);
        part->SetBrush(paragraph_->Brush);
        part->SetTextEffects(paragraph_->TextEffects);
        paragraphParts_.push_back(std::move(part));
      }
      target = paragraphParts_.back().get();
    }
    target->Lines.Add(Lines.Get(i));
  }
}

double TkqCustomDocumentEngine::ParagraphTextOut(const std::u16string& Text) {
  if (!paragraph_) return 0;
  TWideStrings lines;
  WrapText(Text, lines, paragraph_->Font, paragraph_->Width);
  AppendParagraphLines(lines);
  return lines.Count() * ParagraphLineHeight(*paragraph_) / ToPixelsY(1.0);
}

void TkqCustomDocumentEngine::EndParagraph() {
  if (!paragraph_) return;
  std::unique_ptr<TkqParagraphItem> first = std::move(paragraph_);
  std::vector<std::unique_ptr<TkqParagraphItem>> parts = std::move(paragraphParts_);
  paragraphParts_.clear();
  auto close = [](TkqParagraphItem& part) {
    part.Height = ParagraphLineHeight(part) * part.Lines.Count();
    return part.Height;
  };
  flowPosition_ += close(*first);
  AddItem(std::move(first));
  for (std::unique_ptr<TkqParagraphItem>& part : parts) {
    NewPage();
    // A pending abort ends the document inside NewPage.
    if (!documentOpen_ || !currentItems_) return;
    part->X = drawArea_.Left;
    part->Y = drawArea_.Top + flowPosition_;
    part->Width = drawArea_.Right - part->X - IndentsOf(part->TextFormatting);
    flowPosition_ += close(*part);
    AddItem(std::move(part));
  }
}

// --- Measuring and wrapping

double TkqCustomDocumentEngine::GetTextHeight(const std::u16string& Text) {
  return GetTextSize(Text, font_).cy / ToPixelsY(1.0);
}

double TkqCustomDocumentEngine::WrapText(const std::u16string& Text, TWideStrings& Lines, qf::TFont& Font,
                                         double Width) {
  int added = 0;
  std::size_t start = 0;
  // Lines are split at CR LF, LF or CR; a line end at the very end of the
  // text opens no further line.
  while (start < Text.size()) {
    const std::size_t end = std::min(Text.find_first_of(u"\r\n", start), Text.size());
    const std::u16string_view line = std::u16string_view(Text).substr(start, end - start);
    if (line.empty()) {
      Lines.Add(u"");
      ++added;
    } else {
      added += WrapLine(line, Lines, kqMeasureCharWidths(Font, line), Width);
    }
    start = end + (end + 1 < Text.size() && Text[end] == u'\r' && Text[end + 1] == u'\n' ? 2 : 1);
  }
  return added * static_cast<double>(GetTextSize(u"W", Font).cy);
}

// --- Right-to-left text

std::u16string TkqCustomDocumentEngine::ReorderRTLText(const std::u16string& Text) {
  std::u16string out = Text;
  const std::size_t n = out.size();
  std::size_t i = 0;
  while (i < n) {
    if (!IsRightToLeft(out[i])) {
      ++i;
      continue;
    }
    // The run ends at its last right-to-left character: blanks and
    // punctuation after it belong to what follows.
    std::size_t end = i + 1;
    for (std::size_t j = i; j < n && (IsRightToLeft(out[j]) || IsNeutral(out[j]) || IsDigit(out[j])); ++j) {
      if (IsRightToLeft(out[j])) end = j + 1;
    }
    std::reverse(out.begin() + static_cast<std::ptrdiff_t>(i), out.begin() + static_cast<std::ptrdiff_t>(end));
    // Numbers read left to right even inside the run, with the separators
    // between their digits.
    for (std::size_t k = i; k < end;) {
      if (!IsDigit(out[k])) {
        ++k;
        continue;
      }
      std::size_t m = k + 1;
      while (m < end && (IsDigit(out[m]) ||
                         ((out[m] == u'.' || out[m] == u',' || out[m] == u':') && m + 1 < end && IsDigit(out[m + 1]))))
        ++m;
      std::reverse(out.begin() + static_cast<std::ptrdiff_t>(k), out.begin() + static_cast<std::ptrdiff_t>(m));
      k = m;
    }
    for (std::size_t k = i; k < end; ++k) out[k] = Mirrored(out[k]);
    i = end;
  }
  return out;
}
