// Image decoding against independent tools. ImageMagick draws each source
// picture and reads back its pixels; libtiff's tiffcp compresses it
// (uncompressed, LZW, PackBits, Deflate, Deflate with the horizontal
// predictor) and its strip becomes the data of a PDF image; tiff2pdf writes
// whole PDF files (Flate, JPEG, palette, Group 4). Lossless images decode to
// exactly the source pixels, JPEG within a small tolerance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "tests/render/PopplerPicture.h"
#include "tests/support/GdiplusTestSupport.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/ImageSupport.h"
#include "tests/support/Oracles.h"

namespace {

using imagetest::DecodeImage;
using imagetest::ImagePage;
using imagetest::Picture;
using imagetest::Quote;
using imagetest::Shell;
using imagetest::TiffStrip;

std::string Hex(const std::vector<std::uint8_t>& bytes) {
  std::string out = "<";
  char digits[3];
  for (std::uint8_t b : bytes) {
    std::snprintf(digits, sizeof digits, "%02X", b);
    out += digits;
  }
  return out + ">";
}

// The PDF image dictionary and data for a tiffcp strip.
struct ImageStream {
  std::string dict, data;
};

std::optional<ImageStream> ToImageStream(const TiffStrip& strip, const std::string& codec) {
  ImageStream s;
  s.data = strip.data;
  s.dict = "/Width " + std::to_string(strip.width) + " /Height " + std::to_string(strip.height) +
           " /BitsPerComponent " + std::to_string(strip.bitsPerSample) + " /ColorSpace ";
  switch (strip.photometric) {
    case 0:
    case 1: s.dict += "/DeviceGray"; break;
    case 2: s.dict += "/DeviceRGB"; break;
    case 5: s.dict += "/DeviceCMYK"; break;
    case 3: {
      // The colour map holds all reds, then greens, then blues, 16 bits each.
      const std::size_t entries = strip.colorMap.size() / 3;
      std::vector<std::uint8_t> table;
      for (std::size_t i = 0; i < entries; ++i)
        for (std::size_t c = 0; c < 3; ++c)
          table.push_back(static_cast<std::uint8_t>(strip.colorMap[c * entries + i] >> 8));
      s.dict += "[/Indexed /DeviceRGB " + std::to_string(entries - 1) + " " + Hex(table) + "]";
      break;
    }
    default: return std::nullopt;
  }
  if (codec == "lzw") {
    s.dict += " /Filter /LZWDecode";
  } else if (codec == "packbits") {
    s.dict += " /Filter /RunLengthDecode";
    s.data += '\x80';  // PDF's end of data, which TIFF leaves out
  } else if (codec.starts_with("zip")) {
    s.dict += " /Filter /FlateDecode";
  }
  if (strip.predictor == 2) {
    s.dict += " /DecodeParms << /Predictor 2 /Colors " + std::to_string(strip.samplesPerPixel) + " /BitsPerComponent " +
              std::to_string(strip.bitsPerSample) + " /Columns " + std::to_string(strip.width) + " >>";
  }
  return s;
}

std::vector<std::uint32_t> Packed(const std::vector<std::uint8_t>& rgb) {
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
    out.push_back(std::uint32_t{rgb[i]} << 16 | std::uint32_t{rgb[i + 1]} << 8 | rgb[i + 2]);
  return out;
}

class ImageOracle : public ::testing::Test {
 protected:
  void SetUp() override {
    QF_REQUIRE_COMMANDS("convert", "tiffcp", "tiff2pdf");
    // Sources: odd sizes, so that rows of 1-bit data end inside a byte.
    const char* const commands[] = {
        "convert -seed 7 -size 97x41 plasma:red-blue -depth 8 rgb.png",
        "convert -seed 3 -size 83x37 gradient:black-white +noise Gaussian -colorspace Gray -depth 8 gray.png",
        "convert -seed 5 -size 83x37 xc:gray50 +noise Random -colorspace Gray -threshold 50% -type Bilevel bits.png",
        "convert rgb.png -dither None -colors 40 -type Palette -depth 8 palette.png",
    };
    for (const char* command : commands) ASSERT_TRUE(Shell(folder_, command)) << command;
  }

  // The picture tiffcp made of `source`, decoded through a PDF image.
  Picture Decode(const std::string& source, const std::string& codec, const std::string& options, TiffStrip* out) {
    auto strip = imagetest::Compress(folder_, source, codec, options);
    EXPECT_TRUE(strip.has_value()) << source << " " << codec;
    if (!strip) return {};
    auto stream = ToImageStream(*strip, codec);
    EXPECT_TRUE(stream.has_value()) << source << " photometric " << strip->photometric;
    if (!stream) return {};
    if (out) *out = *strip;
    return DecodeImage(ImagePage("", stream->dict, stream->data));
  }

  qf::testutil::TempFolder folder_{"qf-images"};
};

TEST_F(ImageOracle, EveryColourKindAndFilterDecodesToTheSourcePixels) {
  struct Source {
    const char* file;
    const char* options;  // for the uncompressed TIFF
  };
  const Source sources[] = {
      {"rgb.png", "-type TrueColor"},
      {"gray.png", "-type Grayscale"},
      {"bits.png", "-type Bilevel"},
      {"palette.png", "-type Palette -depth 8"},
  };
  for (const Source& source : sources) {
    const std::vector<std::uint32_t> expected = Packed(imagetest::RgbPixels(folder_, source.file));
    ASSERT_FALSE(expected.empty()) << source.file;
    for (const char* codec : {"none", "lzw", "packbits", "zip", "zip:2"}) {
      // The horizontal predictor works on whole bytes only.
      if (std::string(codec) == "zip:2" && std::string(source.file) == "bits.png") continue;
      TiffStrip strip;
      const Picture picture = Decode(source.file, codec, source.options, &strip);
      EXPECT_EQ(picture.pixels == expected, true)
          << source.file << " " << codec << " (photometric " << strip.photometric << ", " << strip.bitsPerSample
          << " bits, " << picture.pixels.size() << " of " << expected.size() << " pixels)";
    }
  }
}

TEST_F(ImageOracle, CMYKSamplesDecodeExactlyAndTurnAsTheKOperatorDoes) {
  ASSERT_TRUE(Shell(folder_, "convert rgb.png -colorspace CMYK cmyk.tif"));
  ASSERT_TRUE(Shell(folder_, "convert cmyk.tif -depth 8 cmyk:cmyk.raw"));
  const std::vector<std::uint8_t> cmyk = qf::testutil::ReadBytes(folder_.File("cmyk.raw"));
  std::vector<std::uint32_t> expected;
  for (std::size_t i = 0; i + 3 < cmyk.size(); i += 4) {
    auto channel = [&](int c) { return static_cast<std::uint32_t>(255 - std::min(255, cmyk[i + c] + cmyk[i + 3])); };
    expected.push_back(channel(0) << 16 | channel(1) << 8 | channel(2));
  }
  for (const char* codec : {"none", "lzw", "zip:2"}) {
    TiffStrip strip;
    const Picture picture = Decode("cmyk.tif", codec, "", &strip);
    EXPECT_EQ(strip.photometric, 5) << codec;
    EXPECT_EQ(picture.pixels == expected, true) << codec << " " << picture.pixels.size() << " of " << expected.size();
  }
}

// --- Placement against poppler

TEST_F(ImageOracle, PlacedImagesLookAsPopplerDrawsThem) {
  QF_REQUIRE_COMMANDS("pdftoppm");
  auto strip = imagetest::Compress(folder_, "rgb.png", "zip", "-type TrueColor");
  ASSERT_TRUE(strip.has_value());
  const auto stream = ToImageStream(*strip, "zip");
  ASSERT_TRUE(stream.has_value());
  struct Case {
    const char* name;
    std::string content;
  };
  const Case cases[] = {
      {"scaled", "q 150 0 0 60 20 120 cm /Im0 Do Q"},
      {"turned 30 degrees", "q 1 0 0 1 100 30 cm 0.866 0.5 -0.5 0.866 0 0 cm 120 0 0 50 0 0 cm /Im0 Do Q"},
      {"mirrored and sheared", "q -120 0 30 60 160 40 cm /Im0 Do Q"},
      {"quarter turn in a form", "/Fm0 Do"},
  };
  for (const Case& c : cases) {
    rendertest::PageSpec spec = ImagePage(c.content, stream->dict, stream->data, "");
    spec.resources = "/XObject << /Im0 10 0 R /Fm0 11 0 R >>";
    spec.objects.push_back(
        {11, imagetest::StreamBody("/Type /XObject /Subtype /Form /BBox [0 0 200 200] "
                                   "/Matrix [1 0 0 1 40 20] /Resources << /XObject << /Im1 10 0 R >> >>",
                                   "q 0 120 -60 0 100 20 cm /Im1 Do Q")});
    rendertest::Document document;
    ASSERT_TRUE(document.Load(rendertest::MakePdf(spec)));
    const double r = rendertest::CorrelationWithPoppler(document);
    std::printf("[ picture  ] %s: correlation %.4f\n", c.name, r);
    EXPECT_GT(r, 0.9) << c.name;
  }
  // A page tiff2pdf wrote, a smooth image filling it at 72 dpi (noise, or a
  // smaller page, would compare how two programs resample, not placement).
  ASSERT_TRUE(Shell(folder_,
                    "convert -size 97x41 gradient:yellow-navy -fill black -draw 'circle 30,20 40,28' -alpha off "
                    "-depth 8 -density 72 -units PixelsPerInch -compress None smooth.tif && "
                    "tiff2pdf -z -o whole.pdf smooth.tif"));
  rendertest::Document whole;
  ASSERT_TRUE(whole.LoadFile(folder_.File("whole.pdf")));
  const double r = rendertest::CorrelationWithPoppler(whole);
  std::printf("[ picture  ] tiff2pdf page: correlation %.4f\n", r);
  EXPECT_GT(r, 0.9);
}

// The name of the page's first XObject in a file another program wrote.
std::string FirstXObject(TkqPDFDocument& document) {
  const TkqPDFDictObject* page = document.PageDict(1);
  const TkqPDFDictObject* resources = page ? document.DerefDict(page->GetValueByName("/Resources")) : nullptr;
  const TkqPDFDictObject* xobjects = resources ? document.DerefDict(resources->GetValueByName("/XObject")) : nullptr;
  return xobjects && xobjects->GetCount() > 0 ? xobjects->GetKey(0)->Value : "";
}

TEST_F(ImageOracle, FilesTiff2pdfWroteDecodeToTheSourcePixels) {
  ASSERT_TRUE(Shell(folder_, "convert rgb.png -compress None rgb.tif"));
  ASSERT_TRUE(Shell(folder_, "convert palette.png -type Palette -depth 8 -compress None palette.tif"));
  // ImageMagick writes Group 4 TIFF as min-is-white, which tiff2pdf passes
  // on as it is: white runs are white pixels, as in PDF.
  ASSERT_TRUE(Shell(folder_, "convert bits.png -compress Group4 bits.tif && tiffinfo bits.tif | grep -q min-is-white"));
  // The same data marked min-is-black: tiff2pdf writes it with /BlackIs1
  // true, and ImageMagick shows it as the negative of bits.png.
  ASSERT_TRUE(Shell(folder_, "cp bits.tif black.tif && tiffset -s 262 1 black.tif"));
  struct Case {
    const char* tiff;
    const char* options;
    const char* source;
  };
  const Case cases[] = {
      {"rgb.tif", "-z", "rgb.png"},
      {"palette.tif", "-z", "palette.png"},
      {"bits.tif", "", "bits.png"},    // Group 4 data passed through
      {"black.tif", "", "black.tif"},  // the same with /BlackIs1 true
  };
  for (const Case& c : cases) {
    const std::string pdf = std::string(c.tiff) + ".pdf";
    ASSERT_TRUE(Shell(folder_, std::string("tiff2pdf ") + c.options + " -o " + Quote(pdf) + " " + Quote(c.tiff)));
    rendertest::Document document;
    ASSERT_TRUE(document.LoadFile(folder_.File(pdf))) << pdf;
    const Picture picture = DecodeImage(*document.doc, FirstXObject(*document.doc));
    EXPECT_EQ(picture.pixels == Packed(imagetest::RgbPixels(folder_, c.source)), true) << pdf;
  }
}

TEST_F(ImageOracle, JpegPicturesDecodeWithinATolerance) {
  ASSERT_TRUE(Shell(folder_, "convert rgb.png -quality 90 rgb.jpg"));
  ASSERT_TRUE(Shell(folder_, "convert gray.png -quality 90 gray.jpg"));
  ASSERT_TRUE(Shell(folder_, "convert rgb.png -compress None rgb.tif && tiff2pdf -j -q 90 -o tiffjpeg.pdf rgb.tif"));
  auto compare = [](const Picture& picture, const std::vector<std::uint32_t>& expected, const std::string& name) {
    ASSERT_EQ(picture.pixels.size(), expected.size()) << name;
    int worst = 0;
    double sum = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
      for (int shift : {0, 8, 16}) {
        const int d = std::abs(static_cast<int>(picture.pixels[i] >> shift & 0xFF) -
                               static_cast<int>(expected[i] >> shift & 0xFF));
        worst = std::max(worst, d);
        sum += d;
      }
    EXPECT_LE(worst, 8) << name;
    EXPECT_LE(sum / (3.0 * static_cast<double>(expected.size())), 1.0) << name;
  };
  for (auto [file, space] : {std::pair{"rgb.jpg", "/DeviceRGB"}, {"gray.jpg", "/DeviceGray"}}) {
    const std::string data = qf::testutil::ReadFile(folder_.File(file));
    const std::vector<std::uint32_t> expected = Packed(imagetest::RgbPixels(folder_, file));
    const std::string size = std::string(file) == "rgb.jpg" ? "/Width 97 /Height 41" : "/Width 83 /Height 37";
    compare(
        DecodeImage(ImagePage("", size + " /BitsPerComponent 8 /ColorSpace " + space + " /Filter /DCTDecode", data)),
        expected, file);
  }
  // tiff2pdf's JPEG against the same source, a lossy step further from it.
  rendertest::Document document;
  ASSERT_TRUE(document.LoadFile(folder_.File("tiffjpeg.pdf")));
  const Picture picture = DecodeImage(*document.doc, FirstXObject(*document.doc));
  EXPECT_EQ(picture.width, 97);
  EXPECT_EQ(picture.height, 41);
}

}  // namespace
