/*
 * Keeps UTF-16 text and one underline flag per unit in step through every copy, cut and append.
 * TextMeasure must be given a DC through Init before any measuring. It takes the font's advances
 * and then widens tabs by their running x. Line breaking fits characters greedily and steps back
 * to a space. Both ellipsis forms search with LargestFitting for the longest prefix that still
 * fits.
 */
#include "platform/user/TextLines.h"

#include <algorithm>
#include <climits>
#include <functional>

namespace qf {

namespace {

bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// A cut inside a surrogate pair moves before the pair.
std::size_t CharBoundary(std::u16string_view text, std::size_t at) {
  // For example, with "a" followed by a surrogate pair (units 0 to 2), a cut at 2 falls on the low
  // surrogate and moves to 1.
  return at > 0 && at < text.size() && IsLowSurrogate(text[at]) ? at - 1 : at;
}

const TextLine& Dots() {
  static const TextLine dots = TextLine::Plain(u"...");
  return dots;
}

// The largest k in [0, limit] for which `fits(k)` holds, given that it holds
// for every k below one for which it holds; 0 when none does.
std::size_t LargestFitting(std::size_t limit, const std::function<bool(std::size_t)>& fits) {
  std::size_t low = 0, high = limit;
  while (low < high) {
    // Rounding mid up keeps the loop moving: with low 0 and high 1, mid is 1, whereas rounding
    // down would give 0 forever. fits(0) is never called.
    std::size_t mid = low + (high - low + 1) / 2;
    if (fits(mid))
      low = mid;
    else
      high = mid - 1;
  }
  return low;
}

std::size_t SkipSpaces(std::u16string_view text, std::size_t at) {
  while (at < text.size() && text[at] == u' ') ++at;
  return at;
}

}  // namespace

TextLine TextLine::Plain(std::u16string_view text) {
  return TextLine{std::u16string(text), std::vector<bool>(text.size(), false)};
}

TextLine TextLine::WithPrefixes(std::u16string_view text) {
  TextLine line;
  line.text.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // For "&File" this yields "File" with F underlined. For "&&" it takes the second "&" and gives
    // it no underline.
    bool prefixed = text[i] == u'&' && i + 1 < text.size();  // a "&" at the end is shown
    if (prefixed) ++i;
    line.text.push_back(text[i]);
    line.underline.push_back(prefixed && text[i] != u'&');
  }
  return line;
}

TextLine TextLine::Sub(std::size_t begin, std::size_t end) const {
  // An end past the text is clamped, and a begin past the end gives an empty line.
  end = std::min(end, text.size());
  begin = std::min(begin, end);
  return TextLine{text.substr(begin, end - begin),
                  std::vector<bool>(underline.begin() + static_cast<std::ptrdiff_t>(begin),
                                    underline.begin() + static_cast<std::ptrdiff_t>(end))};
}

TextLine& TextLine::Append(const TextLine& other) {
  text += other.text;
  underline.insert(underline.end(), other.underline.begin(), other.underline.end());
  return *this;
}

bool TextMeasure::Init(const DeviceContext& dc, int tabChars, bool expandTabs, bool externalLeading) {
  TEXTMETRICW tm;
  // When the metrics fail, the object keeps its earlier state.
  if (!dc.GetTextMetricsW(&tm)) return false;
  dc_ = &dc;
  ascent_ = tm.tmAscent;
  // The line height is at least 1, so a stack of lines always advances.
  lineHeight_ = std::max(1, tm.tmHeight + (externalLeading ? tm.tmExternalLeading : 0));
  expandTabs_ = expandTabs;
  // The product is formed in long long and clamped to [0, 2^20]. For example, 8 characters at an
  // average of 7 gives 56, and a negative count gives 0.
  tabWidth_ = static_cast<int>(std::clamp<long long>(static_cast<long long>(tabChars) * tm.tmAveCharWidth, 0, 1 << 20));
  return true;
}

std::vector<int> TextMeasure::FontAdvances(std::u16string_view text) const {
  std::vector<int> advances;
  // When the font cannot be measured, each unit still gets an advance of 0, so callers can index
  // by position.
  if (!dc_->GetCharAdvances(text, advances) || advances.size() != text.size()) advances.assign(text.size(), 0);
  return advances;
}

int TextMeasure::AdvanceAt(char16_t c, int advance, long long x) const {
  if (c != u'\t' || !expandTabs_) return advance;
  // A zero tab width makes tabs take no room and also keeps the modulo below from dividing by
  // zero.
  if (tabWidth_ <= 0) return 0;
  // With a width of 56, a tab at x 20 takes 36 and ends at 56; a tab at x 56 takes a full 56.
  return tabWidth_ - static_cast<int>(x % tabWidth_);
}

std::vector<int> TextMeasure::Advances(const TextLine& line) const {
  std::vector<int> advances = FontAdvances(line.text);
  long long x = 0;
  for (std::size_t i = 0; i < advances.size(); ++i) {
    // The running x has to be kept because a tab's advance depends on where it starts.
    advances[i] = AdvanceAt(line.text[i], advances[i], x);
    x += advances[i];
  }
  return advances;
}

int TextMeasure::Width(const TextLine& line) const {
  long long width = 0;
  for (int advance : Advances(line)) width += advance;
  return static_cast<int>(std::clamp<long long>(width, INT_MIN, INT_MAX));
}

std::vector<TextLine> BreakIntoLines(const TextMeasure& measure, const TextLine& paragraph, int width,
                                     bool breakWords) {
  std::u16string_view text = paragraph.text;
  // The font advances are fetched once for the whole paragraph, while x restarts at 0 for each
  // line, so tab stops count from the line's start.
  std::vector<int> font = measure.FontAdvances(text);
  std::vector<TextLine> lines;
  std::size_t start = 0;
  do {
    // The characters from `start` that fit.
    std::size_t end = start;
    for (long long x = 0; end < text.size(); ++end) {
      int advance = measure.AdvanceAt(text[end], font[end], x);
      // A character that ends exactly at the width still fits.
      if (x + advance > width) break;
      x += advance;
    }
    // Because this is a do loop, an empty paragraph still gives one empty line.
    if (end == text.size()) {
      lines.push_back(paragraph.Sub(start, end));
      break;
    }
    // The last space at or before the first character that does not fit,
    // with something other than spaces before it on this line.
    std::size_t lineEnd = end;
    while (lineEnd > start && text[lineEnd] != u' ') --lineEnd;
    while (lineEnd > start && text[lineEnd - 1] == u' ') --lineEnd;
    if (lineEnd == start) {
      if (breakWords) {
        // Taking at least one unit keeps the loop moving even when the first character is wider
        // than the line.
        lineEnd = CharBoundary(text, std::max(end, start + 1));
        // When start is the high half of a pair, CharBoundary moves the cut back to start, so the
        // whole pair is taken.
        if (lineEnd == start) lineEnd = std::min(text.size(), start + 2);  // a pair too wide on its own
      } else {
        lineEnd = std::min(text.find(u' ', end), text.size());
      }
    }
    lines.push_back(paragraph.Sub(start, lineEnd));
    // The next line starts after the spaces at the break.
    start = SkipSpaces(text, lineEnd);
  } while (start < text.size());
  return lines;
}

TextLine EndEllipsis(const TextMeasure& measure, const TextLine& line, int width) {
  auto shortened = [&](std::size_t k) { return line.Sub(0, k).Append(Dots()); };
  // Width grows with k, which makes the binary search valid. When nothing fits, k is 0 and the
  // result is "..." alone.
  std::size_t k = LargestFitting(line.text.size(), [&](std::size_t n) { return measure.Width(shortened(n)) <= width; });
  // The boundary is applied after the search, so a pair is never split; the result may be one unit
  // shorter.
  return shortened(CharBoundary(line.text, k));
}

TextLine PathEllipsis(const TextMeasure& measure, const TextLine& line, int width) {
  // The separator itself stays in the name, so "C:\dir\file.txt" gives separator 6 and
  // shortened(3) is "C:\...\file.txt".
  std::size_t separator = line.text.find_last_of(u"\\/");
  if (separator == std::u16string::npos) separator = 0;  // all of it is the name
  TextLine name = line.Sub(separator, line.text.size());
  auto shortened = [&](std::size_t k) { return line.Sub(0, k).Append(Dots()).Append(name); };
  // Limiting k to the separator means only the folder part is ever cut.
  std::size_t k = LargestFitting(separator, [&](std::size_t n) { return measure.Width(shortened(n)) <= width; });
  return shortened(CharBoundary(line.text, k));
}

}  // namespace qf
