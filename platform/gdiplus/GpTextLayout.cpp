/*
 * Computes a TextLayout for a string. Font design metrics are scaled to the em size, and the text
 * is split into lines. Each line gets an advance for each UTF-16 unit, a width, and a position
 * from Place. The block of lines is placed across by the line alignment with no padding, and each
 * line is placed along by the alignment with the format's padding. The bounds run from the
 * leftmost line start to the rightmost line end, widened by the padding on both sides.
 */
#include "platform/gdiplus/GpTextLayout.h"

#include <algorithm>

namespace qf {

namespace {

bool IsHigh(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

// Breaks at CR, LF or CR LF, each counted as one break. "a\r\nb\n" gives "a", "b" and an empty
// last line, and empty text gives one empty line.
std::vector<std::u16string> SplitLines(std::u16string_view text) {
  std::vector<std::u16string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' || text[i] == u'\n') {
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      lines.emplace_back();
      continue;
    }
    lines.back().push_back(text[i]);
  }
  return lines;
}

// With extent > 0 the text is aligned inside the span: centred text at start 0, extent 100, size
// 40 starts at 30. With no extent, start is an anchor point: centred text is centred on it, and
// far text ends pad before it.
double Place(StringAlignment align, double start, double extent, double size, double pad) {
  if (extent > 0) {
    switch (align) {
      case StringAlignmentCenter: return start + (extent - size) / 2;
      case StringAlignmentFar: return start + extent - pad - size;
      default: return start + pad;
    }
  }
  switch (align) {
    case StringAlignmentCenter: return start - size / 2;
    case StringAlignmentFar: return start - pad - size;
    default: return start + pad;
  }
}

}  // namespace

TextLayout LayoutText(std::u16string_view text, const GpFont& font, double emSize, const GpRectF& rect,
                      const GpStringFormat& format) {
  TextLayout layout;
  const FontInstance& instance = font.face->Instance(font.style);
  const FaceDesignMetrics& design = instance.Face().Design();
  // A face reporting no units per em is scaled as if it had 1000, so the division cannot be by
  // zero.
  const double unitsPerEm = design.unitsPerEm > 0 ? design.unitsPerEm : 1000;
  const double scale = emSize / unitsPerEm;
  layout.emSize = emSize;
  layout.ascent = design.cellAscent * scale;
  layout.descent = design.cellDescent * scale;
  layout.lineHeight = (design.lineSpacing > 0 ? design.lineSpacing : design.cellAscent + design.cellDescent) * scale;
  const double pad = format.typographic ? 0 : emSize / 6;

  double left = 0, right = 0;
  const std::vector<std::u16string> lines = SplitLines(text);
  const double height = layout.lineHeight * static_cast<double>(lines.size());
  const double top = Place(format.lineAlign, rect.Y, rect.Height, height, 0);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    TextLineLayout line;
    line.text = lines[k];
    line.advances.assign(line.text.size(), 0);
    for (std::size_t i = 0; i < line.text.size(); ++i) {
      char32_t ch = line.text[i];
      // A high surrogate followed by a low one forms one code point. D800 DC00 gives 0x10000. Its
      // advance goes on the high unit, and the low unit keeps 0.
      if (IsHigh(line.text[i]) && i + 1 < line.text.size() && IsLow(line.text[i + 1]))
        ch = 0x10000 + ((ch - 0xD800) << 10) + (line.text[i + 1] - 0xDC00);
      line.advances[i] = instance.Advance(ch, emSize);
      line.width += line.advances[i];
      if (ch > 0xFFFF) ++i;
    }
    line.x = Place(format.align, rect.X, rect.Width, line.width, pad);
    line.y = top + layout.lineHeight * static_cast<double>(k);
    if (k == 0) left = line.x, right = line.x + line.width;
    left = std::min(left, line.x);
    right = std::max(right, line.x + line.width);
    layout.lines.push_back(std::move(line));
  }
  layout.bounds = {static_cast<REAL>(left - pad), static_cast<REAL>(top), static_cast<REAL>(right - left + 2 * pad),
                   static_cast<REAL>(height)};
  return layout;
}

}  // namespace qf
