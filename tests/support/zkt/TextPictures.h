#pragma once
// Text as the platform draws it, black on white and cut to its ink, and where
// such a picture shows among a window's pixels: how the tests find a file
// name's characters in an edit without knowing where the edit puts its text.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/fonts/FontTypes.h"

namespace zkttest {

struct PixelBlock {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // rows of the surface's pixel values
};

// The font that draws `ch` for `font` when `font`'s face lacks it, as a
// request of its own: the stand-in's family at the same pixel size and style.
// False when `font` draws `ch` itself.
bool StandInRequest(const qf::LOGFONTW& font, char32_t ch, qf::LOGFONTW& standIn);
// `text` drawn in `font` (default quality) on a white bitmap, cut to the
// rectangle that holds its ink; empty when nothing was drawn.
PixelBlock DrawnText(const qf::LOGFONTW& font, std::u16string_view text);
// Whether `block` appears, pixel for pixel, somewhere in the pixels of a
// surface of `width` x `height` (its nearly white pixels, the faint edges of
// the strokes, may be shaded by a neighbouring character).
bool ShowsBlock(const std::vector<std::uint32_t>& pixels, int width, int height, const PixelBlock& block);

}  // namespace zkttest
