#pragma once
// The pieces of formatted text: a line with its underlined (prefixed)
// characters, measuring by the DC's font with tab stops, breaking a
// paragraph into lines that fit a width, and the two ellipsis forms.
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/DeviceContext.h"

namespace qf {

struct TextLine {
  std::u16string text;
  std::vector<bool> underline;  // one flag per character of text

  static TextLine Plain(std::u16string_view text);
  // "&x" shows x underlined, "&&" one "&"; a "&" at the end is shown.
  static TextLine WithPrefixes(std::u16string_view text);
  TextLine Sub(std::size_t begin, std::size_t end) const;
  TextLine& Append(const TextLine& other);
};

class TextMeasure {
 public:
  // False when the DC's font cannot be measured.
  bool Init(const DeviceContext& dc, int tabChars, bool expandTabs, bool externalLeading);

  int LineHeight() const { return lineHeight_; }
  int Ascent() const { return ascent_; }
  // The font's advances, one per UTF-16 unit (a tab gets its glyph's).
  std::vector<int> FontAdvances(std::u16string_view text) const;
  // Advances along a line, tabs reaching to the next tab stop after them.
  std::vector<int> Advances(const TextLine& line) const;
  int Width(const TextLine& line) const;
  // The advance of character `c` (font advance `advance`) at `x` from the line's start.
  int AdvanceAt(char16_t c, int advance, long long x) const;

 private:
  const DeviceContext* dc_ = nullptr;
  int lineHeight_ = 0, ascent_ = 0;
  int tabWidth_ = 0;
  bool expandTabs_ = false;
};

// The lines of one paragraph: each ends after the last space that fits in
// `width` (the spaces there are dropped). A word wider than the line is cut
// after its last character that fits when `breakWords`, else it stays whole
// on a line of its own.
std::vector<TextLine> BreakIntoLines(const TextMeasure& measure, const TextLine& paragraph, int width, bool breakWords);
// The longest start of `line` that fits in `width` with "..." after it
// (just "..." when nothing fits).
TextLine EndEllipsis(const TextMeasure& measure, const TextLine& line, int width);
// "..." in place of the end of the folder part, keeping the file name after
// the last "\" or "/" whole (without either, all of the text is the name
// and "..." goes before it). The result may still be too wide when the name is.
TextLine PathEllipsis(const TextMeasure& measure, const TextLine& line, int width);

}  // namespace qf
