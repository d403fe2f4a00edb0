// Images far larger than the page needs are read a row at a time while they
// are averaged down to the page's resolution. Through every kind of filter
// chain (Flate as it is read, with PNG or TIFF predictors, after an ASCII
// stage; stages decoded whole; no filter) the picture drawn is the one the
// whole decoded data gives; data cut short leaves white rows; data far
// beyond the picture is never read to its end.
#include <gtest/gtest.h>

#include <cstdlib>

#include "pdf/kqFilters.h"
#include "platform/gdi/JpegDib.h"
#include "tests/render/CmykJpeg.h"
#include "tests/support/Deflate.h"
#include "tests/support/ImageSupport.h"

namespace {

using imagetest::ImagePage;
using imagetest::RenderPictures;

// Samples of a picture whose every pixel differs from its neighbours.
std::string Samples(int width, int height, int components, int bits) {
  std::string out;
  for (int y = 0; y < height; ++y) {
    if (bits == 1) {
      for (int x = 0; x < width; x += 8) {
        std::uint8_t byte = 0;
        for (int b = 0; b < 8 && x + b < width; ++b)
          if (((x + b) / 3 + y / 2) % 3 == 0) byte |= static_cast<std::uint8_t>(0x80 >> b);
        out += static_cast<char>(byte);
      }
      continue;
    }
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < components; ++c) {
        const int v = (x * 7 + y * 3 + c * 50 + (x * y) % 13) & 0xFF;
        out += static_cast<char>(v);
        if (bits == 16) out += static_cast<char>((x + y) & 0xFF);
      }
  }
  return out;
}

// Rows of `rowBytes` under the PNG predictors, the tag going round all five.
std::string PngPredicted(const std::string& data, std::size_t rowBytes, std::size_t bpp) {
  std::string out;
  std::vector<std::uint8_t> above(rowBytes, 0);
  for (std::size_t at = 0, row = 0; at < data.size(); at += rowBytes, ++row) {
    const auto tag = static_cast<std::uint8_t>(row % 5);
    out += static_cast<char>(tag);
    const auto* raw = reinterpret_cast<const std::uint8_t*>(data.data() + at);
    for (std::size_t j = 0; j < rowBytes; ++j) {
      const std::uint8_t left = j >= bpp ? raw[j - bpp] : 0, up = above[j], upLeft = j >= bpp ? above[j - bpp] : 0;
      const std::uint8_t predicted = tag == 0   ? 0
                                     : tag == 1 ? left
                                     : tag == 2 ? up
                                     : tag == 3 ? static_cast<std::uint8_t>((left + up) / 2)
                                                : PaethPredictor(left, up, upLeft);
      out += static_cast<char>(raw[j] - predicted);
    }
    above.assign(raw, raw + rowBytes);
  }
  return out;
}

// 16-bit samples under the TIFF predictor: each the difference to the same
// component of the pixel before.
std::string TiffPredicted16(const std::string& data, std::size_t samplesPerRow, std::size_t components) {
  std::string out = data;
  auto value = [&](std::size_t i) { return (std::uint8_t(data[2 * i]) << 8) | std::uint8_t(data[2 * i + 1]); };
  for (std::size_t row = 0; row < data.size() / 2 / samplesPerRow; ++row)
    for (std::size_t j = components; j < samplesPerRow; ++j) {
      const std::size_t i = row * samplesPerRow + j;
      const unsigned d = static_cast<unsigned>(value(i) - value(i - components)) & 0xFFFF;
      out[2 * i] = static_cast<char>(d >> 8);
      out[2 * i + 1] = static_cast<char>(d);
    }
  return out;
}

std::string Hex(const std::string& data) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (char c : data) out += {digits[std::uint8_t(c) >> 4], digits[std::uint8_t(c) & 15]};
  return out + ">";
}

TEST(LargeImages, ReadARowAtATimeTheyGiveThePictureOfTheirWholeData) {
  constexpr int kWidth = 1200, kHeight = 900;
  // Drawn over 72 x 54 points: 300 x 225 pixels at 300 dpi.
  const std::string content = "q 72 0 0 54 10 10 cm /Im0 Do Q";
  const std::size_t rgbRow = kWidth * 3;
  struct Case {
    const char* name;
    int components, bits;
    std::string space, filter, parms;
    std::string data;     // as the stream holds it
    std::string samples;  // what it holds
  };
  auto flate = [](const std::string& s) { return qf::testutil::Deflate(s); };
  const std::string rgb = Samples(kWidth, kHeight, 3, 8);
  const std::string gray16 = Samples(kWidth, kHeight, 1, 16);
  const std::string cmyk16 = Samples(kWidth, kHeight, 4, 16);
  const std::string bits = Samples(kWidth, kHeight, 1, 1);
  const std::string indices = Samples(kWidth, kHeight, 1, 8);
  // Data cut short holds the rows inflated before the cut.
  const std::string cut = flate(rgb).substr(0, flate(rgb).size() / 2);
  qf::TMemoryStream cutData;
  cutData.WriteBuffer(cut.data(), static_cast<std::int64_t>(cut.size()));
  const std::unique_ptr<qf::TMemoryStream> inflated = DecodeStream(cutData, {ftFlateDecode});
  const std::string rowsBeforeTheCut(reinterpret_cast<const char*>(inflated->Memory()),
                                     static_cast<std::size_t>(inflated->Size()));
  ASSERT_LT(rowsBeforeTheCut.size(), rgb.size() / 2);
  std::string palette = "<";
  for (int i = 0; i < 256; ++i) palette += Hex(std::string{char(i), char(255 - i), char(i / 2)}).substr(0, 6);
  palette += ">";
  const std::string pngParms = "<< /Predictor 15 /Colors 3 /Columns 1200 >>";
  const std::string tiffParms = "<< /Predictor 2 /BitsPerComponent 16 /Columns 1200 >>";
  const std::string indexed = "[/Indexed /DeviceRGB 255 " + palette + "]";
  // clang-format off
  const Case cases[] = {
      {"RGB, Flate", 3, 8, "/DeviceRGB", "/FlateDecode", "", flate(rgb), rgb},
      {"RGB, Flate with PNG predictors", 3, 8, "/DeviceRGB", "/FlateDecode", pngParms,
       flate(PngPredicted(rgb, rgbRow, 3)), rgb},
      {"16-bit gray, Flate with the TIFF predictor", 1, 16, "/DeviceGray", "/FlateDecode", tiffParms,
       flate(TiffPredicted16(gray16, kWidth, 1)), gray16},
      {"16-bit CMYK, Flate", 4, 16, "/DeviceCMYK", "/FlateDecode", "", flate(cmyk16), cmyk16},
      {"1-bit gray, Flate", 1, 1, "/DeviceGray", "/FlateDecode", "", flate(bits), bits},
      {"indexed, Flate", 1, 8, indexed, "/FlateDecode", "", flate(indices), indices},
      {"RGB, ASCIIHex then Flate", 3, 8, "/DeviceRGB", "[/ASCIIHexDecode /FlateDecode]", "", Hex(flate(rgb)), rgb},
      {"RGB, RunLength (decoded whole)", 3, 8, "/DeviceRGB", "/RunLengthDecode", "",
       TkqRLEFilter().EncodeString(rgb), rgb},
      {"RGB, no filter", 3, 8, "/DeviceRGB", "", "", rgb, rgb},
      {"RGB, Flate cut short", 3, 8, "/DeviceRGB", "/FlateDecode", "", cut, rowsBeforeTheCut},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dict =
        "/Width 1200 /Height 900 /BitsPerComponent " + std::to_string(c.bits) + " /ColorSpace " + c.space;
    if (!c.filter.empty()) dict += " /Filter " + c.filter;
    if (!c.parms.empty()) dict += " /DecodeParms " + c.parms;
    const imagetest::Rendered rendered = RenderPictures(ImagePage(content, dict, c.data));
    ASSERT_EQ(rendered.pictures.size(), 1u);
    const imagetest::Picture& picture = rendered.pictures[0];
    EXPECT_EQ(picture.width, 300);
    EXPECT_EQ(picture.height, 225);

    // The picture of the samples in memory, averaged down the same way.
    std::vector<std::array<std::uint8_t, 3>> entries;
    for (int i = 0; i < 256; ++i)
      entries.push_back(
          {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i / 2)});
    TkqSampleLayout layout;
    layout.Width = kWidth, layout.Height = kHeight, layout.Components = c.components, layout.Bits = c.bits;
    if (c.space.front() == '[') layout.Palette = &entries;
    layout.MaxWidth = 300, layout.MaxHeight = 225;
    const std::unique_ptr<qf::TBitmap> expected = kqSamplesToBitmap(c.samples, layout);
    ASSERT_NE(expected, nullptr);
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < expected->Height(); ++y)
      for (int x = 0; x < expected->Width(); ++x) pixels.push_back(expected->Pixels().GetRgb(x, y));
    EXPECT_TRUE(picture.pixels == pixels);
    if (std::string(c.name).find("cut short") != std::string::npos) {
      EXPECT_EQ(picture.At(150, 224), 0xFFFFFFu);  // rows past the data
      EXPECT_NE(picture.At(150, 0), 0xFFFFFFu);
    }
  }
}

// JPEG pictures larger than the page needs are decoded at a smaller scale a
// row at a time and averaged down: the picture is the full decoding's,
// averaged, within what the scaled decoding rounds differently.
TEST(LargeImages, JpegPicturesAreDecodedSmallerAndAveragedDown) {
  constexpr int kWidth = 1600, kHeight = 1200;
  std::vector<std::uint8_t> cmyk;
  qf::Dib source;
  ASSERT_TRUE(source.Create(kWidth, kHeight, 24));
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const std::uint32_t r = x * 255 / kWidth, g = y * 255 / kHeight, b = (x / 200 + y / 200) % 2 ? 200 : 40;
      source.SetRgb(x, y, r << 16 | g << 8 | b);
      cmyk.insert(cmyk.end(), {static_cast<std::uint8_t>(255 - r), static_cast<std::uint8_t>(255 - g),
                               static_cast<std::uint8_t>(255 - b), 0});
    }
  std::vector<std::uint8_t> rgbJpeg;
  ASSERT_TRUE(qf::EncodeJpeg(source, 90, false, rgbJpeg, nullptr));
  struct Case {
    const char* name;
    std::string space, data;
  };
  const Case cases[] = {
      {"RGB", "/DeviceRGB", std::string(rgbJpeg.begin(), rgbJpeg.end())},
      {"CMYK", "/DeviceCMYK", imagetest::CmykJpeg(kWidth, kHeight, cmyk)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drawn over 72 x 54 points: 300 x 225 pixels at 300 dpi.
    const imagetest::Rendered rendered = RenderPictures(ImagePage(
        "q 72 0 0 54 10 10 cm /Im0 Do Q",
        "/Width 1600 /Height 1200 /BitsPerComponent 8 /ColorSpace " + c.space + " /Filter /DCTDecode", c.data));
    ASSERT_EQ(rendered.pictures.size(), 1u);
    const imagetest::Picture& picture = rendered.pictures[0];
    EXPECT_EQ(picture.bitCount, 24);
    ASSERT_EQ(picture.width, 300);
    ASSERT_EQ(picture.height, 225);
    // The whole picture decoded, averaged down the same way.
    qf::Dib decoded;
    ASSERT_TRUE(qf::DecodeJpeg(reinterpret_cast<const std::uint8_t*>(c.data.data()), c.data.size(), decoded, nullptr));
    std::string samples;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const std::uint32_t rgb = decoded.GetRgb(x, y);
        samples += {static_cast<char>(rgb >> 16), static_cast<char>(rgb >> 8), static_cast<char>(rgb)};
      }
    TkqSampleLayout layout;
    layout.Width = kWidth, layout.Height = kHeight, layout.Components = 3, layout.MaxWidth = 300,
    layout.MaxHeight = 225;
    const std::unique_ptr<qf::TBitmap> expected = kqSamplesToBitmap(samples, layout);
    ASSERT_NE(expected, nullptr);
    double difference = 0;
    for (int y = 0; y < 225; ++y)
      for (int x = 0; x < 300; ++x) {
        const std::uint32_t a = picture.At(x, y), b = expected->Pixels().GetRgb(x, y);
        for (int shift : {0, 8, 16}) difference += std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF));
      }
    EXPECT_LT(difference / (300 * 225 * 3), 2.0);
  }
}

// An image whose data runs beyond its samples, damaged past them: the rows
// it needs are read, the rest never inflated.
TEST(LargeImages, DataBeyondThePictureIsNotRead) {
  std::string data = qf::testutil::Deflate(std::string(std::size_t{16} << 20, '\x40'));
  data.replace(data.size() - 64, 64, std::string(64, '\xAB'));
  const imagetest::Rendered rendered = RenderPictures(
      ImagePage("q 8 0 0 8 10 10 cm /Im0 Do Q",
                "/Width 8 /Height 8 /BitsPerComponent 8 /ColorSpace /DeviceGray /Filter /FlateDecode", data));
  ASSERT_EQ(rendered.pictures.size(), 1u);
  EXPECT_EQ(rendered.pictures[0].pixels, std::vector<std::uint32_t>(64, 0x404040u));

  // Eight rows under the PNG predictors, then a ninth with a tag no
  // predictor has: never read.
  std::string rows;
  for (int y = 0; y < 8; ++y) rows += std::string(1, '\0') + std::string(8, '\x40');
  rows += std::string(1, '\x07') + std::string(8, '\x40');
  const imagetest::Rendered predicted =
      RenderPictures(ImagePage("q 8 0 0 8 10 10 cm /Im0 Do Q",
                               "/Width 8 /Height 8 /BitsPerComponent 8 /ColorSpace /DeviceGray /Filter /FlateDecode "
                               "/DecodeParms << /Predictor 15 /Columns 8 >>",
                               qf::testutil::Deflate(rows)));
  ASSERT_EQ(predicted.pictures.size(), 1u);
  EXPECT_EQ(predicted.pictures[0].pixels, std::vector<std::uint32_t>(64, 0x404040u));
}

}  // namespace
