// JPEG decoding of files made by an independent encoder (ImageMagick).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/vcl/Jpeg.h"
#include "tests/support/Oracles.h"
#include "tests/support/Shell.h"
#include "tests/support/TempFolder.h"

namespace qf {
namespace {

// A 16x16 picture in `folder`: left half red, right half blue.
std::string MakeJpeg(const testutil::TempFolder& folder, const std::string& options, const std::string& name) {
  // The file is named after the case, so each case writes its own file in the shared folder.
  std::string path = folder.File(name + ".jpg");
  // Two solid 8x16 tiles are joined side by side with +append to make the 16x16 picture. The
  // case's options come before the fixed quality, and all output is discarded.
  std::string command = "convert -size 8x16 xc:'#FF0000' -size 8x16 xc:'#0000FF' +append " + options + " -quality 95 " +
                        testutil::Quote(path) + " > /dev/null 2>&1";
  // A failing command yields an empty path, which the test stops on with
  // ASSERT_FALSE(path.empty()).
  return testutil::Run(command) == 0 ? path : std::string();
}

TEST(TJPEGImage, DecodesImageMagicksBaselineProgressiveAndCmyk) {
  QF_REQUIRE_COMMANDS("convert");
  testutil::TempFolder folder;
  struct Case {
    const char* name;
    std::string options;
    int components;
  } cases[] = {
      {"baseline", "-interlace none", 3},
      {"progressive", "-interlace JPEG", 3},
      {"cmyk", "-colorspace CMYK", 4},
      {"grayscale", "-colorspace Gray", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = MakeJpeg(folder, c.options, c.name);
    ASSERT_FALSE(path.empty());
    TJPEGImage jpeg;
    jpeg.LoadFromFile(path);
    ASSERT_EQ(jpeg.Width(), 16);
    ASSERT_EQ(jpeg.Height(), 16);
    // Writers that pass JPEG data through ask it what colours it holds.
    EXPECT_EQ(jpeg.Components(), c.components);
    const Dib& pixels = jpeg.Bitmap().Pixels();
    // Unpacks red from bits 16–23, green from 8–15 and blue from 0–7, and allows each channel to
    // be off by 24 to absorb lossy encoding. For example, 0xF01008 against pure red gives
    // differences of -15, 16 and 8, which passes.
    auto near = [](std::uint32_t rgb, int r, int g, int b) {
      int dr = static_cast<int>((rgb >> 16) & 0xFF) - r, dg = static_cast<int>((rgb >> 8) & 0xFF) - g,
          db = static_cast<int>(rgb & 0xFF) - b;
      return std::abs(dr) <= 24 && std::abs(dg) <= 24 && std::abs(db) <= 24;
    };
    // Column 2 and column 13 on row 8 lie well inside each half, away from the seam at x=8 where
    // the colours blend.
    std::uint32_t left = pixels.GetRgb(2, 8), right = pixels.GetRgb(13, 8);
    // The grayscale case checks grey levels instead of pure colours.
    if (std::string(c.name) == "grayscale") {
      EXPECT_TRUE(near(left, 76, 76, 76)) << std::hex << left;
      EXPECT_TRUE(near(right, 29, 29, 29)) << std::hex << right;
    } else {
      EXPECT_TRUE(near(left, 255, 0, 0)) << std::hex << left;
      EXPECT_TRUE(near(right, 0, 0, 255)) << std::hex << right;
    }
  }
}

TEST(TJPEGImage, EncodesWithQualityAndReadsBack) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(16, 16);
  bitmap.Canvas().Brush().SetColor(clLime);
  bitmap.Canvas().FillRect(Rect(0, 0, 16, 16));
  TJPEGImage jpeg;
  // The JPEG takes its picture from the 24-bit lime bitmap before the quality is set and the image
  // is saved.
  jpeg.Assign(&bitmap);
  jpeg.CompressionQuality = 90;
  TMemoryStream stream;
  jpeg.SaveToStream(stream);
  ASSERT_GT(stream.Size(), 100);
  // The first two bytes FF D8 are the JPEG start-of-image marker.
  EXPECT_EQ(stream.Memory()[0], 0xFF);
  EXPECT_EQ(stream.Memory()[1], 0xD8);
  // Rewinding is needed so the second image reads from the start of what was written, not from the
  // end.
  stream.SetPosition(0);
  TJPEGImage back;
  back.LoadFromStream(stream);
  std::uint32_t rgb = back.Bitmap().Pixels().GetRgb(8, 8);
  // Lime gives green near 255 and blue near 0, each within 8. Red is not checked.
  EXPECT_NEAR(static_cast<int>((rgb >> 8) & 0xFF), 255, 8);
  EXPECT_NEAR(static_cast<int>(rgb & 0xFF), 0, 8);
}

TEST(TJPEGImage, CorruptDataIsAnError) {
  TMemoryStream stream;
  // A short buffer that opens with the start-of-image marker but is not a decodable image. Loading
  // it must throw EInvalidGraphic.
  const std::uint8_t bad[] = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0x03};
  stream.WriteBuffer(bad, sizeof bad);
  stream.SetPosition(0);
  TJPEGImage jpeg;
  EXPECT_THROW(jpeg.LoadFromStream(stream), EInvalidGraphic);
}

}  // namespace
}  // namespace qf
