#pragma once
// Lays a string out in its layout rectangle: lines broken at CR, LF and
// CR LF (no other wrapping), each character advanced by its design width at
// the font's em size (no hinting, no kerning), lines aligned along and
// across by the string format. A rectangle of zero width or height aligns
// the text to its corner point instead: centred or far text then ends or
// centres on that point. The default format pads each line by a sixth of the
// em on either side; the typographic format does not.
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdiplus/GpFont.h"
#include "platform/gdiplus/GpStringFormat.h"

namespace qf {

struct TextLineLayout {
  std::u16string text;
  std::vector<double> advances;  // one per UTF-16 unit, world units (0 for the second of a pair)
  double width = 0;
  double x = 0, y = 0;  // top-left corner of the line's cell, world units
};

struct TextLayout {
  double emSize = 0;  // world units
  double ascent = 0;  // top of the cell to the baseline
  double descent = 0;
  double lineHeight = 0;
  std::vector<TextLineLayout> lines;
  GpRectF bounds;  // what the text takes, padding included
};

TextLayout LayoutText(std::u16string_view text, const GpFont& font, double emSize, const GpRectF& rect,
                      const GpStringFormat& format);

}  // namespace qf
