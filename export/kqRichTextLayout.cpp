// The rich-text line layout: one paragraph at a time, its characters
// measured in their own fonts, broken into lines and drawn word by word.
#include "export/kqRichTextLayout.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "pdf/kqConsts.h"

namespace {

// Tab stops every half inch where the paragraph sets none.
constexpr int kDefaultTabTwips = 720;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\u00A0'; }

// Fonts of the text's formats, made when first needed, with their line
// heights.
class Fonts {
 public:
  explicit Fonts(const TkqRichText& text) : text_(text), fonts_(text.Formats.size()), heights_(text.Formats.size()) {}

  qf::TFont& Font(int format) {
    std::unique_ptr<qf::TFont>& font = fonts_[Index(format)];
    if (!font) {
      const TkqRichCharFormat& f = text_.Formats[Index(format)];
      font = std::make_unique<qf::TFont>();
      font->SetName(f.FontName);
      font->SetCharset(f.Charset);
      font->SetHeight(-std::max(1, static_cast<int>(std::lround(f.HalfPoints / 2.0 * kqScreenResolution / 72.0))));
      font->SetColor(f.Color);
      qf::TFontStyles style;
      if (f.Bold) style.Include(qf::fsBold);
      if (f.Italic) style.Include(qf::fsItalic);
      if (f.Underline) style.Include(qf::fsUnderline);
      font->SetStyle(style);
    }
    return *font;
  }

  int Height(int format) {
    int& height = heights_[Index(format)];
    if (height == 0) height = std::max(1, static_cast<int>(kqMeasureText(Font(format), u"Wg").cy));
    return height;
  }

 private:
  std::size_t Index(int format) const {
    return format >= 0 && static_cast<std::size_t>(format) < fonts_.size() ? static_cast<std::size_t>(format) : 0;
  }
  const TkqRichText& text_;
  std::vector<std::unique_ptr<qf::TFont>> fonts_;
  std::vector<int> heights_;
};

// One paragraph's characters from a given one on, with their formats and
// widths, measured a piece at a time as the lines reach them: a page needs
// only the start of a long paragraph.
class Characters {
 public:
  Characters(const TkqRichParagraph& paragraph, int from, int to, Fonts& fonts)
      : paragraph_(paragraph), fonts_(fonts), next_(from), to_(to), size_(std::max(0, to - from)) {}

  std::size_t Size() const { return size_; }
  char16_t Char(std::size_t i) { return Ensure(i), text_[i]; }
  int Format(std::size_t i) { return Ensure(i), format_[i]; }
  double Width(std::size_t i) { return Ensure(i), width_[i]; }
  std::u16string Text(std::size_t i, std::size_t j) { return Ensure(j - 1), text_.substr(i, j - i); }

 private:
  static constexpr int kPiece = 4096;

  void Ensure(std::size_t i) {
    while (text_.size() <= i && next_ < to_) MeasurePiece();
  }

  void MeasurePiece() {
    // The run holding `next_`.
    while (run_ < paragraph_.Runs.size() && runStart_ + static_cast<int>(paragraph_.Runs[run_].Text.size()) <= next_) {
      runStart_ += static_cast<int>(paragraph_.Runs[run_].Text.size());
      ++run_;
    }
    if (run_ >= paragraph_.Runs.size()) {
      next_ = to_;
      return;
    }
    const TkqRichRun& run = paragraph_.Runs[run_];
    const int runEnd = runStart_ + static_cast<int>(run.Text.size());
    const int last = std::min({to_, runEnd, next_ + kPiece});
    const std::u16string_view part = std::u16string_view(run.Text).substr(static_cast<std::size_t>(next_ - runStart_),
                                                                          static_cast<std::size_t>(last - next_));
    const std::vector<int> widths = kqMeasureCharWidths(fonts_.Font(run.Format), part);
    for (std::size_t k = 0; k < part.size(); ++k) {
      text_ += part[k];
      format_.push_back(run.Format);
      width_.push_back(part[k] == u'\t' || part[k] == u'\v' ? 0 : widths[k]);
    }
    next_ = last;
  }

  const TkqRichParagraph& paragraph_;
  Fonts& fonts_;
  std::size_t run_ = 0;
  int runStart_ = 0;
  int next_, to_;
  std::size_t size_;
  std::u16string text_;
  std::vector<int> format_;
  std::vector<double> width_;
};

class Layout {
 public:
  Layout(qf::TCanvas& canvas, const TkqRichText& text, const TkqFloatRect& rect)
      : canvas_(canvas), text_(text), rect_(rect), fonts_(text), twip_(kqScreenResolution / 1440.0) {}

  int Run(int From, int To) {
    y_ = rect_.Top;
    // Every page starts from the paragraph that holds From, found without
    // walking the paragraphs before it.
    const auto holding = std::upper_bound(text_.Paragraphs.begin(), text_.Paragraphs.end(), From,
                                          [](int at, const TkqRichParagraph& p) { return at < p.Start; });
    const auto first = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, holding - text_.Paragraphs.begin() - 1));
    for (std::size_t p = first; p < text_.Paragraphs.size(); ++p) {
      const TkqRichParagraph& paragraph = text_.Paragraphs[p];
      const int start = paragraph.Start, end = start + paragraph.Length();
      if (end < From && p + 1 < text_.Paragraphs.size()) continue;
      if (start >= To) return To;
      // A range that starts at a paragraph's end starts with the next one,
      // unless the paragraph is empty and still has its line to give.
      if (From == end && end > start && p + 1 < text_.Paragraphs.size()) continue;
      const int offset = std::max(0, From - start);
      const int stopped = Paragraph(paragraph, offset, std::min(To, end) - start);
      if (stopped >= 0) return start + stopped;
    }
    return To;
  }

 private:
  // Lays out and draws the paragraph from character `Offset` to `Limit`;
  // returns the offset of the first line that did not fit, or -1.
  int Paragraph(const TkqRichParagraph& Paragraph, int Offset, int Limit) {
    Characters chars(Paragraph, Offset, Limit, fonts_);
    const TkqRichParaFormat& format = Paragraph.Format;
    const std::size_t n = chars.Size();
    std::size_t first = 0;
    bool firstLine = Offset == 0;
    do {
      const double left = rect_.Left + (format.LeftIndent + (firstLine ? format.FirstIndent : 0)) * twip_;
      const double width = rect_.Right - format.RightIndent * twip_ - left;
      const std::size_t end = LineEnd(chars, first, left, width, format);
      int height = 0;
      for (std::size_t i = first; i < end; ++i) height = std::max(height, fonts_.Height(chars.Format(i)));
      if (height == 0) height = fonts_.Height(first > 0 ? chars.Format(first - 1) : FirstFormat(Paragraph));
      if (y_ + height > rect_.Bottom) return Offset + static_cast<int>(first);
      const bool lastLine = end >= n || chars.Char(end - 1) == u'\v';
      Draw(chars, first, end, left, width, height, format, lastLine);
      y_ += height;
      first = end;
      firstLine = false;
    } while (first < n);
    return -1;
  }

  static int FirstFormat(const TkqRichParagraph& Paragraph) {
    return Paragraph.Runs.empty() ? 0 : Paragraph.Runs.front().Format;
  }

  // Where a tab at x (from the line's left edge) goes on to, and the kind
  // of stop there; stops count from the rectangle's left edge.
  double NextTab(double x, double lineLeft, const TkqRichParaFormat& format, TkqRichTabKind& kind) const {
    const double at = lineLeft + x - rect_.Left;
    for (const TkqRichTabStop& stop : format.Tabs) {
      if (stop.Twips * twip_ > at + 0.5) {
        kind = stop.Kind;
        return stop.Twips * twip_ - (lineLeft - rect_.Left);
      }
    }
    kind = TkqRichTabKind::Left;
    const double step = kDefaultTabTwips * twip_;
    return (std::floor(at / step) + 1) * step - (lineLeft - rect_.Left);
  }

  // The width of the characters from i up to the next tab or line end, or
  // more than `cap` when it is wider.
  static double SegmentWidth(Characters& chars, std::size_t i, double cap) {
    double width = 0;
    for (; i < chars.Size() && width <= cap; ++i) {
      const char16_t c = chars.Char(i);
      if (c == u'\t' || c == u'\v') break;
      width += chars.Width(i);
    }
    return width;
  }

  // Places the characters of a line from `first` on (xs[k] is the x of
  // character first + k from the line's left edge) until the width is used
  // up; returns the end of the line.
  std::size_t Place(Characters& chars, std::size_t first, double lineLeft, double width,
                    const TkqRichParaFormat& format, std::vector<double>& xs) const {
    xs.clear();
    double x = 0;
    std::size_t i = first;
    for (; i < chars.Size(); ++i) {
      const char16_t c = chars.Char(i);
      xs.push_back(x);
      if (c == u'\v') return i + 1;
      double next = x + chars.Width(i);
      if (c == u'\t') {
        TkqRichTabKind kind;
        const double stop = NextTab(x, lineLeft, format, kind);
        const double segment = kind == TkqRichTabKind::Left ? 0 : SegmentWidth(chars, i + 1, width);
        next = kind == TkqRichTabKind::Right    ? std::max(x, stop - segment)
               : kind == TkqRichTabKind::Center ? std::max(x, stop - segment / 2)
                                                : stop;
      }
      // Blanks may hang past the edge; anything else breaks the line, which
      // takes at least one character.
      if (next > width && i > first && !IsBlank(c)) {
        xs.pop_back();
        break;
      }
      x = next;
    }
    return i;
  }

  std::size_t LineEnd(Characters& chars, std::size_t first, double lineLeft, double width,
                      const TkqRichParaFormat& format) {
    const std::size_t end = Place(chars, first, lineLeft, width, format, xs_);
    if (end >= chars.Size() || chars.Char(end - 1) == u'\v') return end;
    // Break after the last blank of the line, when the word goes on past it.
    for (std::size_t i = end; i > first + 1; --i) {
      if (IsBlank(chars.Char(i - 1)) || chars.Char(i - 1) == u'\t') return i;
    }
    return end;
  }

  void Draw(Characters& chars, std::size_t first, std::size_t end, double left, double width, int height,
            const TkqRichParaFormat& format, bool lastLine) {
    // xs_ holds the line's places: LineEnd has just made them.
    auto separates = [&](std::size_t i) {
      const char16_t c = chars.Char(i);
      return IsBlank(c) || c == u'\t' || c == u'\v';
    };
    // What the line takes, without the blanks at its end.
    std::size_t visible = end;
    while (visible > first && separates(visible - 1) && chars.Char(visible - 1) != u'\t') --visible;
    const double used = visible > first ? xs_[visible - 1 - first] + chars.Width(visible - 1) : 0;
    const double slack = std::max(0.0, width - used);
    double shift = 0, perBlank = 0;
    switch (format.Alignment) {
      case 1: shift = slack; break;
      case 2: shift = slack / 2; break;
      case 3:
        if (!lastLine) {
          int blanks = 0;
          for (std::size_t i = first; i < visible; ++i) blanks += IsBlank(chars.Char(i)) ? 1 : 0;
          if (blanks > 0) perBlank = slack / blanks;
        }
        break;
      default: break;
    }
    canvas_.Brush().SetStyle(qf::bsClear);
    double extra = 0;
    std::size_t i = first;
    while (i < visible) {
      if (separates(i)) {
        if (IsBlank(chars.Char(i))) extra += perBlank;
        ++i;
        continue;
      }
      // A word: the characters up to the next blank or change of format.
      const int wordFormat = chars.Format(i);
      std::size_t j = i;
      while (j < visible && chars.Format(j) == wordFormat && !separates(j)) ++j;
      canvas_.Font().Assign(&fonts_.Font(wordFormat));
      const double x = left + shift + extra + xs_[i - first];
      const double y = y_ + height - fonts_.Height(wordFormat);
      canvas_.TextOut(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), chars.Text(i, j));
      i = j;
    }
  }

  qf::TCanvas& canvas_;
  const TkqRichText& text_;
  TkqFloatRect rect_;
  Fonts fonts_;
  double twip_;
  double y_ = 0;
  std::vector<double> xs_;
};

}  // namespace

int kqFormatRichText(qf::TCanvas& Canvas, const TkqRichText& Text, const TkqFloatRect& Rect, int From, int To) {
  To = std::clamp(To, 0, Text.Length());
  From = std::clamp(From, 0, To);
  if (From >= To) return To;
  // A rectangle the wrong way round, or of no size, holds nothing.
  if (!(Rect.Right > Rect.Left) || !(Rect.Bottom > Rect.Top)) return From;
  return Layout(Canvas, Text, Rect).Run(From, To);
}
