#include <gtest/gtest.h>

#include "tests/ui/PixelPicture.h"
#include "ui/ZKTUtils.h"

namespace qf {
namespace {

using testing_ui::Blank;
using testing_ui::Legend;
using testing_ui::PictureIs;

void Put(TBitmap& bitmap, const std::vector<TColor>& row, int y = 0) {
  for (std::size_t x = 0; x < row.size(); ++x) bitmap.Canvas().SetPixels(static_cast<int>(x), y, row[x]);
}

TEST(ZKTMakeDisabledGlyph, ThresholdsFollowTheAverageBrightness) {
  // Brightness R + G + B of the eight pixels that are not the background
  // (pixel (0, 0)): 150, 151, 350, 351, 650, 651, 48, 48. Average 299.875,
  // so the offset is 100 and the thresholds 150, 350 and 650.
  const std::vector<TColor> row = {clFuchsia,       RGB(150, 0, 0),     RGB(151, 0, 0),     RGB(255, 95, 0),
                                   RGB(255, 96, 0), RGB(255, 255, 140), RGB(255, 255, 141), RGB(48, 0, 0),
                                   RGB(0, 48, 0),   clFuchsia};
  TBitmap source, dest;
  Blank(source, static_cast<int>(row.size()), 1, clWhite);
  Put(source, row);
  ZKTMakeDisabledGlyph(dest, source);
  // The button highlight of the classic colours is white, so the top two bands look alike.
  const Legend legend{{clFuchsia, 'F'}, {clBlack, 'B'}, {ColorToRGB(clBtnShadow), 'S'}, {clWhite, 'W'}};
  EXPECT_TRUE(PictureIs(dest, legend, {"FBSSWWWBBF"}, "disabled_thresholds"));
}

TEST(ZKTMakeDisabledGlyph, AGlyphOfOnlyBackgroundStaysAsItIs) {
  TBitmap source, dest;
  Blank(source, 3, 2, clTeal);
  ZKTMakeDisabledGlyph(dest, source);
  EXPECT_TRUE(PictureIs(dest, {{clTeal, 't'}}, {"ttt", "ttt"}, "disabled_background"));
}

// A three-pixel picture whose middle pixel has the key colour, drawn
// transparently onto canvases of different background, text and background
// colours: the key pixel shows the canvas, the others the picture, and the
// canvas keeps its colours.
TEST(ZKTDrawBitmapStyled, TransparentCopiesDoNotDependOnTheCanvasColours) {
  struct Case {
    TColor canvas, text, back;
  } cases[] = {
      {clGreen, clBlack, clWhite},
      {clGreen, clRed, clBlue},
      {clYellow, clWhite, clBlack},
      {clBlack, clLime, clFuchsia},
  };
  TBitmap picture;
  Blank(picture, 3, 1, clWhite);
  Put(picture, {clRed, clFuchsia, clBlue});
  for (const Case& c : cases) {
    for (unsigned flags : {kZKTBitmapTransparentColor, kZKTBitmapTransparent}) {
      TBitmap target;
      Blank(target, 5, 2, c.canvas);
      HDC dc = target.Canvas().Handle();
      SetTextColor(dc, static_cast<COLORREF>(c.text));
      SetBkColor(dc, static_cast<COLORREF>(c.back));
      TRect drawn;
      // With the picture's own key the bottom-left pixel (red) is transparent instead.
      EXPECT_TRUE(ZKTDrawBitmapStyled(target.Canvas(), Rect(1, 0, 5, 2), picture.Canvas(), Rect(0, 0, 3, 1), nullptr,
                                      clFuchsia, flags, drawn));
      const Legend legend{{c.canvas, '.'}, {clRed, 'R'}, {clBlue, 'U'}, {clFuchsia, 'F'}};
      const std::string top = flags == kZKTBitmapTransparentColor ? ".R.U." : "..FU.";
      EXPECT_TRUE(PictureIs(target, legend, {top, "....."}, "masked_copy"));
      EXPECT_EQ(GetTextColor(dc), static_cast<COLORREF>(c.text));
      EXPECT_EQ(GetBkColor(dc), static_cast<COLORREF>(c.back));
      EXPECT_EQ(drawn.left, 1);
      EXPECT_EQ(drawn.right, 4);
    }
  }
}

TEST(ZKTDrawBitmapStyled, MaskedCopyThroughTheCallersMask) {
  TBitmap image, mask, target;
  Blank(image, 2, 2, clBlack);
  Put(image, {clRed, clBlack});
  Put(image, {clBlack, clBlue}, 1);
  // The mask is white where the picture is transparent.
  Blank(mask, 2, 2, clWhite);
  Put(mask, {clBlack, clWhite});
  Put(mask, {clWhite, clBlack}, 1);
  mask.Mask(clWhite);
  Blank(target, 2, 2, clGreen);
  SetTextColor(target.Canvas().Handle(), static_cast<COLORREF>(clYellow));
  TRect drawn;
  ZKTDrawBitmapStyled(target.Canvas(), Rect(0, 0, 2, 2), image.Canvas(), Rect(0, 0, 2, 2), &mask.Canvas(), clNone,
                      kZKTBitmapMasked, drawn);
  EXPECT_TRUE(PictureIs(target, {{clGreen, '.'}, {clRed, 'R'}, {clBlue, 'U'}}, {"R.", ".U"}, "masked_by_mask"));
}

TEST(ZKTDrawBitmapStyled, PlacementByFlags) {
  // A 2 x 1 picture (red, blue) in the rectangle (1, 1, 6, 4) of a 7 x 5 canvas.
  struct Case {
    const char* name;
    unsigned flags;
    TRect drawn;
    std::vector<std::string> picture;
  } cases[] = {
      {"top_left", 0, {1, 1, 3, 2}, {".......", ".RU....", ".......", ".......", "......."}},
      {"centre", kZKTBitmapCenter, {2, 2, 4, 3}, {".......", ".......", "..RU...", ".......", "......."}},
      // Stretched columns take the source column x * 2 / 5, rounded down.
      {"stretch", kZKTBitmapStretch, {1, 1, 6, 4}, {".......", ".RRRUU.", ".RRRUU.", ".RRRUU.", "......."}},
      // The largest 2:1 rectangle inside 5 x 3 at its corner: 5 x 2.5, rounded half to even.
      {"keep_aspect",
       kZKTBitmapStretch | kZKTBitmapKeepAspect,
       {1, 1, 6, 3},
       {".......", ".RRRUU.", ".RRRUU.", ".......", "......."}},
      {"height_from_width",
       kZKTBitmapStretch | kZKTBitmapHeightFromWidth,
       {1, 1, 6, 3},
       {".......", ".RRRUU.", ".RRRUU.", ".......", "......."}},
      {"width_from_height",
       kZKTBitmapStretch | kZKTBitmapWidthFromHeight,
       {1, 1, 7, 4},
       {".......", ".RRRUUU", ".RRRUUU", ".RRRUUU", "......."}},
      // Tiles start at the rectangle's corner and are cut at its far edges.
      {"tile", kZKTBitmapTile, {1, 1, 6, 4}, {".......", ".RURUR.", ".RURUR.", ".RURUR.", "......."}},
  };
  TBitmap picture;
  Blank(picture, 2, 1, clRed);
  Put(picture, {clRed, clBlue});
  for (const Case& c : cases) {
    TBitmap target;
    Blank(target, 7, 5, clWhite);
    TRect drawn;
    EXPECT_TRUE(ZKTDrawBitmapStyled(target.Canvas(), Rect(1, 1, 6, 4), picture.Canvas(), Rect(0, 0, 2, 1), nullptr,
                                    clNone, c.flags, drawn));
    EXPECT_TRUE(PictureIs(target, {{clWhite, '.'}, {clRed, 'R'}, {clBlue, 'U'}}, c.picture,
                          std::string("placement_") + c.name));
    EXPECT_EQ(drawn.left, c.drawn.left) << c.name;
    EXPECT_EQ(drawn.top, c.drawn.top) << c.name;
    EXPECT_EQ(drawn.right, c.drawn.right) << c.name;
    EXPECT_EQ(drawn.bottom, c.drawn.bottom) << c.name;
  }
}

TEST(ZKTDrawBitmapStyled, ClipFlagKeepsAWidePictureInsideTheRectangle) {
  TBitmap picture, target;
  Blank(picture, 4, 1, clRed);
  for (unsigned flags : {0u, kZKTBitmapClip}) {
    Blank(target, 5, 1, clWhite);
    TRect drawn;
    ZKTDrawBitmapStyled(target.Canvas(), Rect(0, 0, 2, 1), picture.Canvas(), Rect(0, 0, 4, 1), nullptr, clNone, flags,
                        drawn);
    EXPECT_TRUE(PictureIs(target, {{clWhite, '.'}, {clRed, 'R'}}, {flags ? "RR..." : "RRRR."}, "clip"));
    // The clip is gone afterwards.
    target.Canvas().SetPixels(4, 0, clRed);
    EXPECT_EQ(target.Canvas().Pixels(4, 0), clRed);
  }
}

TEST(ZKTDrawBitmapStyled, TilingAHugeRectangleCopiesOnlyWhatShows) {
  // A 1 x 1 picture over a rectangle of 2^60 pixels: only the canvas' tiles are copied.
  TBitmap picture, target;
  Blank(picture, 1, 1, clRed);
  Blank(target, 3, 2, clWhite);
  TRect drawn;
  EXPECT_TRUE(ZKTDrawBitmapStyled(target.Canvas(), Rect(-1000000000, -1000000000, 1000000000, 1000000000),
                                  picture.Canvas(), Rect(0, 0, 1, 1), nullptr, clNone, kZKTBitmapTile, drawn));
  EXPECT_TRUE(PictureIs(target, {{clRed, 'R'}}, {"RRR", "RRR"}, "tile_huge"));
}

TEST(ZKTDrawBitmap, NothingForABitmapWithoutPixels) {
  TBitmap empty, target;
  Blank(target, 2, 2, clWhite);
  TRect drawn;
  EXPECT_FALSE(ZKTDrawBitmap(target.Canvas(), Rect(0, 0, 2, 2), empty, drawn, clNone, 0));
}

TEST(ZKTDrawEmbossed, HighlightBelowRightOfTheShadowShape) {
  // Shape pixels (1, 0) and (2, 1): shadow there, highlight at (2, 1) and (3, 2)
  // first, of which the shadow covers (2, 1) again.
  // Key colour fuchsia (bottom-left); white pixels do not belong to the shape.
  TBitmap source, dest;
  Blank(source, 4, 3, clFuchsia);
  Put(source, {clFuchsia, clRed});
  Put(source, {clFuchsia, clWhite, clBlack}, 1);
  ZKTDrawEmbossed(dest, source, 0, 0);
  const Legend legend{{clFuchsia, '.'}, {ColorToRGB(clBtnShadow), 'S'}, {ColorToRGB(clBtnHighlight), 'H'}};
  EXPECT_TRUE(PictureIs(dest, legend, {".S..", "..S.", "...H"}, "embossed"));
}

TEST(ZKTSplitByColor, MaskWhiteWhereTransparentAndPictureBlackThere) {
  TBitmap source, mask, image;
  Blank(source, 3, 1, clWhite);
  Put(source, {clRed, clLime, clRed});
  ZKTSplitByColor(source, mask, image, clLime);
  EXPECT_TRUE(mask.Monochrome());
  EXPECT_TRUE(PictureIs(mask, {{clWhite, 'W'}, {clBlack, 'B'}}, {"BWB"}, "split_mask"));
  EXPECT_TRUE(PictureIs(image, {{clRed, 'R'}, {clBlack, 'B'}}, {"RBR"}, "split_image"));
}

TEST(ZKTAlignRect, EachAlignmentPlacesTheSourceSize) {
  const TRect dest = Rect(10, 20, 20, 26);
  struct Case {
    TZKTAlignment alignment;
    int left, top;
  } cases[] = {
      {agTopLeft, 10, 20},    {agTopCenter, 14, 20},    {agTopRight, 18, 20},
      {agCenterLeft, 10, 22}, {agCenter, 14, 22},       {agCenterRight, 18, 22},
      {agBottomLeft, 10, 24}, {agBottomCenter, 14, 24}, {agBottomRight, 18, 24},
  };
  for (const Case& c : cases) {
    TRect result;
    ZKTAlignRect(c.alignment, Rect(0, 0, 2, 2), dest, result);
    EXPECT_EQ(result.left, c.left) << c.alignment;
    EXPECT_EQ(result.top, c.top) << c.alignment;
    EXPECT_EQ(result.right, c.left + 2) << c.alignment;
    EXPECT_EQ(result.bottom, c.top + 2) << c.alignment;
  }
  // A source larger than the destination sticks out on both sides when centred.
  TRect result;
  ZKTAlignRect(agCenter, Rect(0, 0, 13, 9), dest, result);
  EXPECT_EQ(result.left, 9);
  EXPECT_EQ(result.top, 19);
}

TEST(ZKTFillBitmap, SizesAndFills) {
  TBitmap bitmap;
  ZKTFillBitmap(bitmap, Rect(5, 5, 8, 7), clTeal);
  EXPECT_TRUE(PictureIs(bitmap, {{clTeal, 't'}}, {"ttt", "ttt"}, "fill_bitmap"));
}

}  // namespace
}  // namespace qf
