/*
 * Tests the bitmap effect chain and its alpha object. The alpha object keeps its strength in 0..1,
 * clears its fill picture when its image index or list index changes, and becomes active once its
 * fill has a style. The effect object lists its active effects in the summary and applies them to
 * a picture in a fixed order; a two-pixel picture checks each byte. Further cases cover blending
 * with an image list's tiled picture, a buffered result reused until the picture size or any
 * setting changes (counted by FillCount), applying to a copied part of a picture, brightness
 * clamping, and Assign.
 */
#include "ui/ZKTBitmapEffectObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/ui/PixelPicture.h"
#include "ui/ZKTImageList.h"

namespace qf {
namespace {

using testing_ui::Blank;

// The cases include 0.6 for NaN, not the earlier 0.3: NaN yields the same 0.6 that the
// alpha-over-white case blends with by default. Infinity clamps to 1.
TEST(TZKTAlphaObject, StrengthIsKeptBetweenZeroAndOne) {
  struct Case {
    double set, kept;
  } cases[] = {{0.25, 0.25},
               {1.0, 1.0},
               {0.0, 0.0},
               {1.5, 1.0},
               {-0.5, 0.0},
               {std::numeric_limits<double>::quiet_NaN(), 0.6},
               {std::numeric_limits<double>::infinity(), 1.0}};
  for (const Case& c : cases) {
    TZKTAlphaObject alpha;
    // Every case starts from 0.3, so the expectation shows whether the second setter replaced it.
    alpha.SetStrength(0.3);
    alpha.SetStrength(c.set);
    EXPECT_EQ(alpha.Strength(), c.kept) << c.set;
  }
  TZKTAlphaObject alpha;
  // A fresh object holds its default strength, so StrengthStored is false. It stays inactive until
  // its fill gets a style.
  EXPECT_FALSE(alpha.StrengthStored());
  EXPECT_FALSE(alpha.Active());
  alpha.FillObject().SetStyle(sfBrush);
  EXPECT_TRUE(alpha.Active());
}

TEST(TZKTAlphaObject, ANewImageIndexWithoutAListClearsTheFillPicture) {
  TZKTAlphaObject alpha;
  Blank(alpha.FillObject().Bitmap(), 4, 4, clRed);
  int changes = 0;
  alpha.OnChange = [&](TObject*) { ++changes; };
  alpha.SetImageIndex(-1);  // unchanged
  EXPECT_FALSE(alpha.FillObject().Bitmap().Empty());
  // A real change of index with no image list set empties the fill bitmap and fires OnChange once.
  // The -1 before it counted as no change.
  alpha.SetImageIndex(2);
  EXPECT_TRUE(alpha.FillObject().Bitmap().Empty());
  EXPECT_EQ(changes, 1);
  Blank(alpha.FillObject().Bitmap(), 4, 4, clRed);
  // A new list index clears the picture the same way.
  alpha.SetListIndex(1);
  EXPECT_TRUE(alpha.FillObject().Bitmap().Empty());
}

// Summary tags follow a fixed order (alpha, FV, FH, GS, then INV, B) no matter which order the
// setters ran in; with no effect the summary reads Disabled.
TEST(TZKTBitmapEffectObject, SummaryListsTheActiveEffects) {
  struct Case {
    std::function<void(TZKTBitmapEffectObject&)> set;
    const char* summary;
  } cases[] = {
      {[](TZKTBitmapEffectObject&) {}, "{Disabled}"},
      {[](TZKTBitmapEffectObject& e) {
         e.SetInvert(true);
         e.SetBrightness(10);
       },
       "{INV,B}"},
      {[](TZKTBitmapEffectObject& e) {
         e.AlphaBlend().FillObject().SetStyle(sfBrush);
         e.SetFlipVertical(true);
         e.SetFlipHorizontal(true);
         e.SetGrayScale(true);
       },
       "{alpha,FV,FH,GS}"},
  };
  for (const Case& c : cases) {
    TZKTBitmapEffectObject effect;
    c.set(effect);
    EXPECT_EQ(effect.GetSummary(), c.summary);
  }
}

// Red, green and blue bytes of a pixel.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgb& p) {
  return out << "(" << p.r << "," << p.g << "," << p.b << ")";
}
// Reads one pixel through the canvas and splits the colour into its red, green and blue bytes.
Rgb At(TBitmap& bitmap, int x, int y) {
  const TColor c = bitmap.Canvas().Pixels(x, y);
  return {GetRValue(c), GetGValue(c), GetBValue(c)};
}

TEST(TZKTBitmapEffectObject, EffectsInTheirOrder) {
  struct Case {
    const char* name;
    std::function<void(TZKTBitmapEffectObject&)> set;
    Rgb left, right;  // of the 2 x 1 picture red, (10, 20, 30)
  } cases[] = {
      {"none", [](TZKTBitmapEffectObject&) {}, {255, 0, 0}, {10, 20, 30}},
      {"flip horizontal", [](TZKTBitmapEffectObject& e) { e.SetFlipHorizontal(true); }, {10, 20, 30}, {255, 0, 0}},
      {"grey", [](TZKTBitmapEffectObject& e) { e.SetGrayScale(true); }, {76, 76, 76}, {18, 18, 18}},
      // Grey first, then the inversion.
      {"grey then invert",
       [](TZKTBitmapEffectObject& e) {
         e.SetInvert(true);
         e.SetGrayScale(true);
       },
       {179, 179, 179},
       {237, 237, 237}},
      {"brightness", [](TZKTBitmapEffectObject& e) { e.SetBrightness(300); }, {255, 255, 255}, {255, 255, 255}},
      // Inverted, then darkened.
      {"invert then brightness",
       [](TZKTBitmapEffectObject& e) {
         // The setters run brightness first, yet the inversion is applied first. Red inverts to
         // (0, 255, 255) and -100 gives (0, 155, 155), clamped at 0; (10, 20, 30) inverts to (245,
         // 235, 225) and gives (145, 135, 125).
         e.SetBrightness(-100);
         e.SetInvert(true);
       },
       {0, 155, 155},
       {145, 135, 125}},
      // 60 per cent picture over a white fill: 255 + round((I - 255) x 0.6).
      {"alpha over white",
       [](TZKTBitmapEffectObject& e) { e.AlphaBlend().FillObject().SetStyle(sfBrush); },
       {255, 102, 102},
       {108, 114, 120}},
      // A black fill at strength 0.5: round(I x 0.5), half to even.
      {"alpha over black",
       [](TZKTBitmapEffectObject& e) {
         // At 0.5, red 255 gives 127.5, which rounds to the even 128; 10, 20 and 30 halve exactly.
         e.AlphaBlend().FillObject().SetStyle(sfBrush);
         e.AlphaBlend().FillObject().Brush().SetColor(clBlack);
         e.AlphaBlend().SetStrength(0.5);
       },
       {128, 0, 0},
       {5, 10, 15}},
  };
  for (const Case& c : cases) {
    TZKTBitmapEffectObject effect;
    c.set(effect);
    TBitmap picture;
    // The 2 x 1 test picture: red on the left, (10, 20, 30) on the right.
    Blank(picture, 2, 1, clRed);
    picture.Canvas().SetPixels(1, 0, RGB(10, 20, 30));
    effect.Apply(picture);
    EXPECT_EQ(At(picture, 0, 0), c.left) << c.name;
    EXPECT_EQ(At(picture, 1, 0), c.right) << c.name;
  }
}

// An alpha blend whose fill draws a picture of an image list (sfBitmapList,
// tiled) blends the image with that picture: F + round((I - F) x Strength)
// per byte. Red at 0.5 over a picture of a blue and a green pixel gives
// (128, 0, 127) over blue and (128, 127, 0) over green, column by column.
TEST(TZKTBitmapEffectObject, AnAlphaBlendWithAListsPictureBlendsWithIt) {
  TZKTImageList list(nullptr);
  auto item = TZKTImageListItem::CreateSize(2, 1);
  TBitmap picture;
  Blank(picture, 2, 1, clBlue);
  picture.Canvas().SetPixels(1, 0, clLime);
  // The list item is one 2 x 1 picture, blue then lime. Tiled over the 5 x 3 image, it makes the
  // columns alternate.
  item->Add(&picture, nullptr);
  list.AddItem(item.release());
  TZKTBitmapEffectObject effect;
  TZKTAlphaObject& alpha = effect.AlphaBlend();
  alpha.SetImageList(&list);
  alpha.SetImageIndex(0);
  alpha.SetStrength(0.5);
  alpha.FillObject().SetStyle(sfBitmapList);
  TBitmap image;
  Blank(image, 5, 3, clRed);
  effect.Apply(image);
  const testing_ui::Legend legend{{static_cast<TColor>(RGB(128, 0, 127)), 'B'},
                                  {static_cast<TColor>(RGB(128, 127, 0)), 'G'}};
  EXPECT_TRUE(testing_ui::PictureIs(image, legend, {"BGBGB", "BGBGB", "BGBGB"}, "alpha_over_list_picture"));
}

// FillCount counts how many times a fill was actually painted, which shows whether Apply
// recomputed or copied the kept result.
TEST(TZKTBitmapEffectObject, ABufferedResultIsOnlyCopiedUntilSomethingChanges) {
  TZKTBitmapEffectObject effect;
  effect.AlphaBlend().FillObject().SetStyle(sfGradient);
  effect.SetBuffered(true);
  TBitmap first, second;
  Blank(first, 20, 10, clRed);
  // The first buffered Apply paints the gradient fill once and keeps the result.
  effect.Apply(first);
  EXPECT_EQ(effect.FillCount(), 1u);
  EXPECT_TRUE(effect.BufferValid());
  // The repaint copies the kept result: no fill is painted, whatever the picture holds now.
  Blank(second, 20, 10, clBlue);
  effect.Apply(second);
  EXPECT_EQ(effect.FillCount(), 1u);
  EXPECT_EQ(second.Canvas().Pixels(3, 3), first.Canvas().Pixels(3, 3));
  // A change of the settings, even deep inside, computes again.
  effect.AlphaBlend().FillObject().Gradient().SetColor(clLime);
  EXPECT_FALSE(effect.BufferValid());
  Blank(second, 20, 10, clBlue);
  effect.Apply(second);
  EXPECT_EQ(effect.FillCount(), 2u);
  // A picture of another size is computed, not given the kept one.
  TBitmap other;
  // A 5 x 5 picture does not match the kept 20 x 10 result, so it is computed and keeps its own
  // size.
  Blank(other, 5, 5, clBlue);
  effect.Apply(other);
  EXPECT_EQ(effect.FillCount(), 3u);
  EXPECT_EQ(other.Width(), 5);
  // Without the buffer every paint computes.
  effect.SetBuffered(false);
  EXPECT_FALSE(effect.Buffered());
  // Unbuffered, each of the two Applies paints a fill: 3 + 2 = 5.
  effect.Apply(other);
  effect.Apply(other);
  EXPECT_EQ(effect.FillCount(), 5u);
}

TEST(TZKTBitmapEffectObject, ApplyToACopyOfPartOfAPicture) {
  TZKTBitmapEffectObject effect;
  effect.SetInvert(true);
  TBitmap source, target;
  Blank(source, 6, 4, clWhite);
  source.Canvas().SetPixels(2, 1, clRed);
  // The source rectangle (2, 1, 5, 3) becomes a 3 x 2 target. Target (0, 0) is source (2, 1), red
  // inverted to (0, 255, 255); target (2, 1) is source (4, 2), white inverted to black. The source
  // keeps its red.
  effect.Apply(source, Rect(2, 1, 5, 3), target);
  EXPECT_EQ(target.Width(), 3);
  EXPECT_EQ(target.Height(), 2);
  EXPECT_EQ(At(target, 0, 0), (Rgb{0, 255, 255}));
  EXPECT_EQ(At(target, 2, 1), (Rgb{0, 0, 0}));
  EXPECT_EQ(source.Canvas().Pixels(2, 1), clRed);
}

TEST(TZKTBitmapEffectObject, BrightnessStaysInItsRangeAndAssignCopies) {
  TZKTBitmapEffectObject source, target;
  // Brightness clamps to -255..255.
  source.SetBrightness(1000);
  EXPECT_EQ(source.Brightness(), 255);
  source.SetBrightness(-1000);
  EXPECT_EQ(source.Brightness(), -255);
  source.SetGrayScale(true);
  source.SetBuffered(true);
  source.AlphaBlend().SetStrength(0.25);
  int changes = 0;
  target.OnChange = [&](TObject*) { ++changes; };
  // Assign copies plain settings and the nested alpha strength, firing OnChange once.
  target.Assign(&source);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(target.Brightness(), -255);
  EXPECT_TRUE(target.GrayScale());
  EXPECT_TRUE(target.Buffered());
  EXPECT_EQ(target.AlphaBlend().Strength(), 0.25);
}

}  // namespace
}  // namespace qf
