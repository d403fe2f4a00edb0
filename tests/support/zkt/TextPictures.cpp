#include "tests/support/zkt/TextPictures.h"

#include <algorithm>

#include "platform/fonts/FontService.h"
#include "platform/gdi/Dib.h"
#include "platform/vcl/Graphics.h"

namespace zkttest {

using namespace qf;

bool StandInRequest(const LOGFONTW& font, char32_t ch, LOGFONTW& standIn) {
  const FontInstancePtr own = CreateFontInstance(font);
  const FontInstance& drawing = own->ForCharacter(ch);
  // When the font draws ch itself, standIn is left as it was.
  if (!drawing.IsStandIn()) return false;
  standIn = font;
  standIn.lfHeight = -drawing.PixelsPerEm();
  const std::u16string family = drawing.Face().FamilyName();
  // The face name is zero-filled and takes at most LF_FACESIZE - 1 characters, so it stays
  // terminated even when the family name is longer.
  std::fill(std::begin(standIn.lfFaceName), std::end(standIn.lfFaceName), u'\0');
  std::copy_n(family.begin(), std::min<std::size_t>(family.size(), LF_FACESIZE - 1), standIn.lfFaceName);
  return true;
}

PixelBlock DrawnText(const LOGFONTW& font, std::u16string_view text) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  // The bitmap is sized generously: lfHeight -12 and five characters give 40 + 4 * 5 * 12 = 280 by
  // 3 * 12 = 36, with the text starting at (10, 12).
  const int width = 40 + 4 * static_cast<int>(text.size()) * std::max(1, -font.lfHeight);
  const int height = 3 * std::max(8, std::abs(font.lfHeight));
  bitmap.SetSize(width, height);
  TCanvas& canvas = bitmap.Canvas();
  canvas.Brush().SetColor(clWhite);
  canvas.FillRect(Rect(0, 0, width, height));
  HDC dc = canvas.Handle();
  HFONT handle = CreateFontIndirectW(font);
  HGDIOBJ old = SelectObject(dc, handle);
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  ExtTextOutW(dc, 10, height / 3, 0, nullptr, text.data(), static_cast<UINT>(text.size()), nullptr);
  // The old font is selected back before the new one is deleted, since GDI must not delete an
  // object still selected into a DC.
  SelectObject(dc, old);
  DeleteObject(handle);
  const Dib& dib = bitmap.Pixels();
  // The background is read back from pixel (0,0), which text drawn from (10, height / 3) leaves
  // blank, so it is compared in the bitmap's own pixel form.
  const std::uint32_t white = dib.GetRgb(0, 0);
  // The bounds start inverted and each non-background pixel widens them: ink in columns 12..20
  // gives left 12, right 21, width 9. If nothing was drawn, right stays below left and the empty
  // block is returned.
  int left = width, top = height, right = 0, bottom = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (dib.GetRgb(x, y) != white) {
        left = std::min(left, x), right = std::max(right, x + 1);
        top = std::min(top, y), bottom = std::max(bottom, y + 1);
      }
  PixelBlock block;
  if (right <= left) return block;
  block.width = right - left;
  block.height = bottom - top;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) block.pixels.push_back(dib.GetRgb(x, y));
  return block;
}

namespace {

// The lightest channel of a pixel: 255 is white.
int Lightness(std::uint32_t pixel) {
  return std::min(
      {static_cast<int>(pixel & 0xFF), static_cast<int>((pixel >> 8) & 0xFF), static_cast<int>((pixel >> 16) & 0xFF)});
}

// A pixel of the block shows as `shown`: the same, or, where the block is
// nearly white (the faint edge of its outermost strokes), a light pixel that
// a neighbouring character may have shaded a little.
bool Matches(std::uint32_t block, std::uint32_t shown) {
  // For example, a block pixel of F4 in every channel may show as E8, but not as D0.
  return block == shown || (Lightness(block) >= 0xF0 && Lightness(shown) >= 0xE0);
}

}  // namespace

bool ShowsBlock(const std::vector<std::uint32_t>& pixels, int width, int height, const PixelBlock& block) {
  // The size check multiplies in size_t. A block wider or taller than the surface leaves the loops
  // empty and gives false. Each offset is tried until its first failing pixel.
  if (block.width == 0 || static_cast<std::size_t>(width) * height != pixels.size()) return false;
  for (int y = 0; y + block.height <= height; ++y)
    for (int x = 0; x + block.width <= width; ++x) {
      bool same = true;
      for (int by = 0; same && by < block.height; ++by)
        for (int bx = 0; same && bx < block.width; ++bx)
          same = Matches(block.pixels[by * block.width + bx], pixels[(y + by) * width + x + bx]);
      if (same) return true;
    }
  return false;
}

}  // namespace zkttest
