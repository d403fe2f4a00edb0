#include "ui/ZKTGlyph.h"

#include <gtest/gtest.h>

#include "platform/user/UserDrawing.h"
#include "tests/ui/PixelPicture.h"
#include "ui/ZKTGlyphTextLayout.h"
#include "ui/ZKTUtils.h"

namespace qf {
namespace {

using testing_ui::Blank;
using testing_ui::Legend;
using testing_ui::PictureIs;

TEST(TZKTGlyph, NumGlyphsFromTheBitmapsShape) {
  struct Case {
    int width, height, before, after;
  } cases[] = {
      {64, 16, 1, 4}, {80, 16, 1, 5}, {16, 16, 3, 1}, {96, 16, 2, 1},  // six pictures are more than a glyph holds
      {50, 16, 2, 2},                                                  // not a multiple: unchanged
  };
  for (const Case& c : cases) {
    TZKTGlyph glyph;
    glyph.SetNumGlyphs(c.before);
    TBitmap bitmap;
    Blank(bitmap, c.width, c.height, clRed);
    glyph.SetGlyph(&bitmap);
    EXPECT_EQ(glyph.NumGlyphs(), c.after) << c.width << "x" << c.height;
  }
  TZKTGlyph glyph;
  for (int ignored : {0, 6, -1}) {
    glyph.SetNumGlyphs(ignored);
    EXPECT_EQ(glyph.NumGlyphs(), 1);
  }
}

// A form's Glyph.Data loads straight into the bitmap, not through SetGlyph:
// the picture must still bring its key colour and its strip length, or the
// key would be drawn as a colour of its own.
TEST(TZKTGlyph, APictureLoadedIntoTheBitmapBringsItsKeyAndLength) {
  TBitmap source;
  Blank(source, 32, 16, clFuchsia);
  source.Canvas().SetPixels(31, 0, clRed);
  TMemoryStream stream;
  source.SaveToStream(stream);
  stream.SetPosition(0);
  TZKTGlyph glyph;
  glyph.Glyph().LoadFromStream(stream);
  EXPECT_EQ(glyph.TransparentColor() & 0xFFFFFF, clFuchsia);
  EXPECT_EQ(glyph.NumGlyphs(), 2);
}

// A strip of four 4 x 2 pictures in red, lime, blue and yellow, each with
// fuchsia (transparent) left column: the key is bottom-left, and the
// disabled form takes the top-left pixel for the background.
void FourPictures(TBitmap& bitmap) {
  Blank(bitmap, 16, 2, clFuchsia);
  const TColor colours[] = {clRed, clLime, clBlue, clYellow};
  for (int i = 0; i < 4; ++i) {
    bitmap.Canvas().Brush().SetColor(colours[i]);
    bitmap.Canvas().FillRect(Rect(i * 4, 0, i * 4 + 4, 2));
    bitmap.Canvas().SetPixels(i * 4, 0, clFuchsia);
    bitmap.Canvas().SetPixels(i * 4, 1, clFuchsia);
  }
}

TEST(TZKTGlyph, EachStateTakesItsPictureOrOneDerivedFromTheFirst) {
  const Legend legend{{clWhite, '.'},
                      {clRed, 'R'},
                      {clLime, 'g'},
                      {clBlue, 'U'},
                      {clYellow, 'y'},
                      {clBlack, 'B'},
                      {ColorToRGB(clBtnShadow), 'S'}};
  struct Case {
    int numGlyphs;
    bool autoDisabled;
    int state;
    std::vector<std::string> picture;  // drawn on white at (1, 0)
  } cases[] = {
      {4, false, 0, {"..RRR", "..RRR"}},
      {4, false, 1, {"..ggg", "..ggg"}},
      {4, false, 3, {"..yyy", "..yyy"}},
      // State 7 is served as state 1.
      {4, false, 7, {"..ggg", "..ggg"}},
      // No picture of its own: state 0, or with AutoDisabled state 2 (6 becomes 4).
      {2, false, 5, {"..RRR", "..RRR"}},
      {1, true, 5, {"..RRR", "..RRR"}},
      // State 1 without a picture of its own: the embossed first picture (the shadow
      // shape; its highlight, one pixel right and down, falls under it or outside).
      {1, false, 1, {"..SSS", "..SSS"}},
      // State 0 under AutoDisabled: the disabled form of the first picture. Red alone
      // averages 255, so the offset is 55 and brightness 255 lies in the shadow band.
      {1, true, 0, {"..SSS", "..SSS"}},
  };
  TBitmap strip;
  FourPictures(strip);
  for (const Case& c : cases) {
    TZKTGlyph glyph;
    glyph.SetGlyph(&strip);
    glyph.SetNumGlyphs(c.numGlyphs);
    glyph.SetAutoDisabled(c.autoDisabled);
    TBitmap canvas;
    Blank(canvas, 5, 2, clWhite);
    TZKTGlyphTextLayout layout;
    TRect text, drawn;
    glyph.Draw(canvas.Canvas(), Rect(1, 0, 5, 2), u"", layout, nullptr, c.state, kZKTTextEnabled, DT_SINGLELINE, text,
               drawn);
    EXPECT_TRUE(PictureIs(canvas, legend, c.picture,
                          "glyph_state_" + std::to_string(c.numGlyphs) + "_" + std::to_string(c.state)));
  }
}

TEST(TZKTGlyph, StatesWithoutAPictureAndBadStates) {
  TZKTGlyph glyph;
  EXPECT_EQ(glyph.CreateButtonGlyph(0), -1);  // no bitmap
  TBitmap strip;
  FourPictures(strip);
  glyph.SetGlyph(&strip);
  glyph.SetNumGlyphs(1);
  EXPECT_EQ(glyph.CreateButtonGlyph(-1), -1);
  EXPECT_EQ(glyph.CreateButtonGlyph(9), -1);
  // Built once: the same slot the second time.
  const int slot = glyph.CreateButtonGlyph(0);
  EXPECT_GE(slot, 0);
  EXPECT_EQ(glyph.CreateButtonGlyph(0), slot);
  EXPECT_EQ(glyph.GlyphList()->Count(), 1);
}

TEST(TZKTGlyphCache, GlyphsOfOneSizeShareAListThatGoesWithTheLast) {
  {
    TBitmap a, b, other;
    Blank(a, 16, 16, clRed);
    Blank(b, 16, 16, clBlue);
    Blank(other, 8, 8, clBlue);
    TZKTGlyph first, second, third;
    first.SetGlyph(&a);
    second.SetGlyph(&b);
    third.SetGlyph(&other);
    first.CreateButtonGlyph(0);
    second.CreateButtonGlyph(0);
    second.CreateButtonGlyph(1);
    third.CreateButtonGlyph(0);
    ASSERT_NE(first.GlyphList(), nullptr);
    EXPECT_EQ(first.GlyphList(), second.GlyphList());
    EXPECT_NE(first.GlyphList(), third.GlyphList());
    EXPECT_EQ(first.GlyphList()->Count(), 3);
    EXPECT_EQ(ZKTGlyphCacheInstance()->ListCount(), 2u);
    // A new bitmap gives the slots back; the list stays while the other glyph uses it.
    TZKTGlyphList* shared = first.GlyphList();
    first.SetGlyph(&b);
    EXPECT_EQ(first.GlyphList(), nullptr);
    EXPECT_EQ(shared->Count(), 2);
    // A freed slot is taken again before the strip grows.
    first.CreateButtonGlyph(0);
    EXPECT_EQ(shared->Count(), 3);
    third.Invalidate();
    EXPECT_EQ(ZKTGlyphCacheInstance()->ListCount(), 1u);
  }
  EXPECT_EQ(ZKTGlyphCacheInstance(), nullptr);
}

TEST(TZKTGlyphList, SlotsAreReusedAndDeleteIgnoresUnknownSlots) {
  TZKTGlyphList list(2, 2);
  EXPECT_EQ(list.AllocateSlot(), 0);
  EXPECT_EQ(list.AllocateSlot(), 1);
  list.Delete(0);
  list.Delete(0);
  list.Delete(7);
  list.Delete(-1);
  EXPECT_EQ(list.AllocateSlot(), 0);
  EXPECT_EQ(list.AllocateSlot(), 2);
}

// The glyph list is an image-list item of masked pictures: a state picture
// sits in its slot with the transparent area black, and the mask strip is
// white exactly there. A glyph too wide for any strip gets no picture.
TEST(TZKTGlyphList, PicturesAreMaskedImageListEntries) {
  TBitmap bitmap;
  Blank(bitmap, 6, 4, clLime);
  bitmap.Canvas().SetPixels(5, 0, clRed);
  bitmap.Canvas().SetPixels(0, 3, clBlue);  // the transparent colour, bottom-left
  bitmap.Canvas().SetPixels(2, 1, clBlue);
  TZKTGlyph glyph;
  glyph.SetGlyph(&bitmap);
  const int slot = glyph.CreateButtonGlyph(0);
  TZKTImageListItem* item = glyph.GlyphList();
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->Masked());
  ASSERT_TRUE(item->IsValidIndex(slot));
  const TRect r = item->GetImageRect(slot);
  EXPECT_EQ(r.right - r.left, 6);
  TCanvas& strip = item->Strip().Canvas();
  TCanvas& mask = item->MaskStrip().Canvas();
  EXPECT_EQ(strip.Pixels(r.left + 5, 0), clRed);
  EXPECT_EQ(strip.Pixels(r.left + 2, 1), clBlack);
  EXPECT_EQ(mask.Pixels(r.left + 2, 1), clWhite);
  EXPECT_EQ(mask.Pixels(r.left + 5, 0), clBlack);

  TBitmap wide;
  Blank(wide, 40000, 1, clLime);
  TZKTGlyph tooWide;
  tooWide.SetGlyph(&wide);
  EXPECT_EQ(tooWide.CreateButtonGlyph(0), -1);
  EXPECT_EQ(tooWide.GlyphList(), nullptr);
}

}  // namespace
}  // namespace qf
