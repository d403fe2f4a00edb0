// Pictures on both sides of the metafile contract: an image the renderer
// draws into a page's recording is read back by the engine's metafile
// processor as an image item at its place, with the pixels the page shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "tests/support/ImageSupport.h"
#include "tests/support/MetafileSupport.h"

namespace {

using imagetest::ImagePage;

constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kWhite = 0xFFFFFF;
const std::string kRedBlue = std::string("\xFF\x00\x00\x00\x00\xFF", 6);
const std::string kRgb2x1 = "/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceRGB";

class ImagesThroughTheEngine : public mftest::MetafileTest {};

TEST_F(ImagesThroughTheEngine, ThePictureArrivesAsAnImageItemAtItsPlace) {
  rendertest::Document document;
  ASSERT_TRUE(document.Load(rendertest::MakePdf(ImagePage("q 150 0 0 75 30 100 cm /Im0 Do Q", kRgb2x1, kRedBlue))));
  std::unique_ptr<qf::TMetafile> metafile = document.Render(1);
  processor_ = std::make_unique<TkqMetafileProcessor>(engine_);
  processor_->Process(*metafile, 0, 0);
  TkqImageItem* image = Only<TkqImageItem>();
  ASSERT_NE(image, nullptr);
  // 96 dpi pixels: x from 30 pt, y from the top 200 - 175 pt, 150 x 75 pt.
  EXPECT_NEAR(image->X, 30 * 4.0 / 3, 1);
  EXPECT_NEAR(image->Y, 25 * 4.0 / 3, 1);
  EXPECT_NEAR(image->Width, 150 * 4.0 / 3, 1);
  EXPECT_NEAR(image->Height, 75 * 4.0 / 3, 1);
  auto* picture = dynamic_cast<qf::TBitmap*>(engine_.ImageList()->Graphic(image->ImageIndex));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(mftest::PixelOf(*picture, 0, 0), kRed);
  EXPECT_EQ(mftest::PixelOf(*picture, picture->Width() - 1, 0), kBlue);
}

// A picture under a triangular clip path: the engine keeps the half of it
// the page shows (the red pixel's centre is inside, the blue one's is not).
TEST_F(ImagesThroughTheEngine, APictureUnderAClipPathKeepsWhatThePageShows) {
  rendertest::Document document;
  ASSERT_TRUE(document.Load(rendertest::MakePdf(
      ImagePage("q 30 100 m 180 100 l 30 175 l h W n 150 0 0 75 30 100 cm /Im0 Do Q", kRgb2x1, kRedBlue))));
  std::unique_ptr<qf::TMetafile> metafile = document.Render(1);
  processor_ = std::make_unique<TkqMetafileProcessor>(engine_);
  processor_->Process(*metafile, 0, 0);
  TkqImageItem* image = Only<TkqImageItem>();
  ASSERT_NE(image, nullptr);
  EXPECT_NEAR(image->X, 30 * 4.0 / 3, 1);
  EXPECT_NEAR(image->Width, 150 * 4.0 / 3, 1);
  auto* picture = dynamic_cast<qf::TBitmap*>(engine_.ImageList()->Graphic(image->ImageIndex));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(mftest::PixelOf(*picture, 0, 0), kRed);
  EXPECT_EQ(mftest::PixelOf(*picture, picture->Width() - 1, 0), kWhite);
}

}  // namespace
