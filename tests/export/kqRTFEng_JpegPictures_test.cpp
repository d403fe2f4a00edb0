// JPEG data in a page metafile (a BI_JPEG image record): a picture shown
// whole and written as JPEG goes out with its own bytes; every other use
// decodes it and writes what the decoded pixels in 24 bits would give;
// data that does not decode leaves the picture out and the page goes on.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/JpegDensity.h"
#include "platform/vcl/Jpeg.h"
#include "tests/export/RtfTestEngine.h"
#include "tests/support/MetafileSupport.h"

namespace {

using mftest::DibBytes;
using mftest::EmfWriter;
using rtftest::MemoryDocument;

constexpr int kWidth = 40, kHeight = 24;

// A colourful 40 x 24 JPEG (or a gray one).
std::vector<std::uint8_t> JpegData(bool gray = false) {
  qf::TBitmap bitmap;
  qf::Dib pixels;
  EXPECT_TRUE(pixels.Create(kWidth, kHeight, 24));
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) pixels.SetRgb(x, y, (x * 6) << 16 | (y * 10) << 8 | ((x + y) % 7) * 30);
  bitmap.AdoptPixels(std::move(pixels));
  qf::TJPEGImage jpeg;
  jpeg.Grayscale = gray;
  jpeg.CompressionQuality = 90;
  jpeg.Assign(&bitmap);
  qf::TMemoryStream stream;
  jpeg.SaveToStream(stream);
  return {stream.Memory(), stream.Memory() + stream.Size()};
}

// The JPEG data as the image record's DIB.
DibBytes JpegDib(const std::vector<std::uint8_t>& data) {
  qf::BITMAPINFOHEADER h{};
  h.biWidth = kWidth;
  h.biHeight = kHeight;
  h.biBitCount = 0;
  h.biCompression = qf::BI_JPEG;
  h.biSizeImage = static_cast<qf::DWORD>(data.size());
  DibBytes dib;
  mftest::Put(dib.info, h);
  dib.bits = data;
  return dib;
}

// The decoded pixels as a 24-bit DIB.
DibBytes DecodedDib(const std::vector<std::uint8_t>& data) {
  qf::TJPEGImage jpeg;
  jpeg.LoadFromData(data);
  DibBytes dib;
  jpeg.Bitmap().Pixels().SavePacked(dib.info, dib.bits, 24);
  return dib;
}

enum class Clip { None, CutsIn, Region };

// A page whose metafile draws the DIB over (20, 30)-(100, 78) under the clip.
EmfWriter Page(const DibBytes& dib, Clip clip) {
  EmfWriter emf;
  if (clip == Clip::CutsIn) emf.Words(qf::EMR_INTERSECTCLIPRECT, {30, 35, 70, 90});
  if (clip == Clip::Region) {
    // Two rectangles: RGN_COPY of a region header and its rectangles.
    emf.Words(qf::EMR_EXTSELECTCLIPRGN,
              {32 + 2 * 16, qf::RGN_COPY, 32, 1, 2, 32, 20, 30, 100, 78, 20, 30, 50, 50, 40, 50, 100, 78});
  }
  emf.Body(qf::EMR_STRETCHDIBITS, mftest::StretchDibBody(dib, 20, 30, 80, 48));
  return emf;
}

std::string Document(const EmfWriter& page, TkqOutputImageFormat format, bool metafileAsImage = false,
                     int quality = 100) {
  MemoryDocument doc;
  doc.engine.ImageSettings().SetOutputImageFormat(format);
  doc.engine.ImageSettings().SetJPEGQuality(quality);
  doc.engine.Preferences().MetafileAsImage = metafileAsImage;
  doc.engine.BeginDoc();
  std::unique_ptr<qf::TMetafile> metafile = mftest::ToMetafile(page.Bytes());
  doc.engine.PlayMetafile(*metafile);
  return doc.End();
}

// The bytes of the first picture's hexadecimal data, without the end record.
std::vector<std::uint8_t> PictureBytes(const std::string& rtf) {
  std::vector<std::uint8_t> out;
  std::size_t at = rtf.find("\\picbpp4 ");
  if (at == std::string::npos) return out;
  auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  for (at += 9; at + 1 < rtf.size() && rtf[at] != '}'; at += 2)
    out.push_back(static_cast<std::uint8_t>(digit(rtf[at]) * 16 + digit(rtf[at + 1])));
  if (out.size() >= 6) out.resize(out.size() - 6);
  return out;
}

TEST(JpegPictures, ShownWholeAsJpegTheyKeepTheirOwnBytes) {
  for (const bool gray : {false, true}) {
    SCOPED_TRACE(gray ? "gray" : "colour");
    const std::vector<std::uint8_t> data = JpegData(gray);
    const std::string rtf = Document(Page(JpegDib(data), Clip::None), ifJPEG);
    rtftest::ExpectWellFormed(rtf);
    // The JPEG's own size in twips, scaled to the item's 80 x 48.
    EXPECT_NE(rtf.find("{\\pict\\jpegblip\\picw600\\pich360\\picscalex200\\picscaley200\\picbmp\\picbpp4 "),
              std::string::npos);
    // The density it states agrees with that size: 96 dpi.
    EXPECT_TRUE(PictureBytes(rtf) == qf::JpegWithDensity(data.data(), data.size(), 96));
  }
}

// Readers size a JPEG picture from the density its data states, then scale
// it: the data states the density of the size the picture words give, also
// for a picture encoded again and at another source resolution.
TEST(JpegPictures, TheirDataStatesTheDensityOfTheirSize) {
  const std::vector<std::uint8_t> data = JpegData();
  struct Case {
    const char* name;
    int quality, sourceDpi, density;
  };
  for (const Case& c : {Case{"as it is", 100, -1, 96}, Case{"encoded again", 50, -1, 96},
                        Case{"at 192 dpi", 100, 192, 192}, Case{"encoded again at 150 dpi", 50, 150, 150}}) {
    SCOPED_TRACE(c.name);
    MemoryDocument doc;
    doc.engine.ImageSettings().SetOutputImageFormat(ifJPEG);
    doc.engine.ImageSettings().SetJPEGQuality(c.quality);
    doc.engine.ImageSettings().SetSourceDPI(c.sourceDpi);
    doc.engine.BeginDoc();
    doc.engine.PlayMetafile(*mftest::ToMetafile(Page(JpegDib(data), Clip::None).Bytes()));
    const std::vector<std::uint8_t> bytes = PictureBytes(doc.End());
    ASSERT_GT(bytes.size(), 20u);
    // JFIF first, in dots per inch.
    EXPECT_EQ(std::string(bytes.begin() + 6, bytes.begin() + 11), std::string("JFIF\0", 5));
    EXPECT_EQ(bytes[13], 1);
    EXPECT_EQ((bytes[14] << 8) | bytes[15], c.density);
    EXPECT_EQ((bytes[16] << 8) | bytes[17], c.density);
  }
}

TEST(JpegPictures, OtherUsesWriteTheDecodedPixels) {
  const std::vector<std::uint8_t> data = JpegData();
  struct Case {
    const char* name;
    TkqOutputImageFormat format;
    Clip clip;
    int quality = 100;
  };
  const Case cases[] = {
      {"PNG", ifPNG, Clip::None},
      {"bitmap in a metafile", ifBMP, Clip::None},
      {"enhanced metafile", ifMetafile, Clip::None},
      {"JPEG cropped by the clip", ifJPEG, Clip::CutsIn},
      {"JPEG cut by a clip region", ifJPEG, Clip::Region},
      // A lower quality asks for a smaller document: encoded again.
      {"JPEG at quality 40", ifJPEG, Clip::None, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string expected = Document(Page(DecodedDib(data), c.clip), c.format, false, c.quality);
    ASSERT_NE(expected.find("{\\pict"), std::string::npos);
    EXPECT_TRUE(Document(Page(JpegDib(data), c.clip), c.format, false, c.quality) == expected);
  }
}

// The whole-page picture leaves the program: its picture is the decoded
// pixels in 24 bits, as if the page had drawn those, and no JPEG record.
TEST(JpegPictures, TheWholePagePictureCarriesThemDecoded) {
  const std::vector<std::uint8_t> data = JpegData();
  const std::string rtf = Document(Page(JpegDib(data), Clip::None), ifJPEG, true);
  EXPECT_TRUE(rtf == Document(Page(DecodedDib(data), Clip::None), ifJPEG, true));
  const std::vector<std::uint8_t> emf = PictureBytes(rtf);
  int pictures = 0;
  for (std::size_t at = 0; at + 8 <= emf.size();) {
    qf::DWORD type, size;
    std::memcpy(&type, emf.data() + at, 4);
    std::memcpy(&size, emf.data() + at + 4, 4);
    ASSERT_GE(size, 8u);
    if (type == qf::EMR_STRETCHDIBITS) {
      qf::BITMAPINFOHEADER header;
      std::memcpy(&header, emf.data() + at + sizeof(qf::EMRSTRETCHDIBITS), sizeof header);
      EXPECT_EQ(header.biCompression, qf::BI_RGB);
      EXPECT_EQ(header.biBitCount, 24);
      ++pictures;
    }
    at += size;
  }
  EXPECT_EQ(pictures, 1);
}

// A part drawn onto a JPEG picture at its place (a mask ANDed over it)
// combines with its pixels, as with a picture that came decoded.
TEST(JpegPictures, APartDrawnOntoThemCombinesWithTheirPixels) {
  const std::vector<std::uint8_t> data = JpegData();
  const auto page = [&](const DibBytes& first) {
    EmfWriter emf;
    emf.Body(qf::EMR_STRETCHDIBITS, mftest::StretchDibBody(first, 20, 30, 80, 48));
    emf.Body(qf::EMR_STRETCHDIBITS, mftest::StretchDibBody(DecodedDib(JpegData(true)), 20, 30, 80, 48, qf::SRCAND));
    return emf;
  };
  const std::string expected = Document(page(DecodedDib(data)), ifPNG);
  ASSERT_NE(expected.find("{\\pict"), std::string::npos);
  EXPECT_TRUE(Document(page(JpegDib(data)), ifPNG) == expected);
}

TEST(JpegPictures, DataThatDoesNotDecodeLeavesThePictureOut) {
  std::vector<std::uint8_t> truncated = JpegData();
  truncated.resize(truncated.size() / 3);
  std::vector<std::uint8_t> garbage(300, 0x5A);
  for (const std::vector<std::uint8_t>* data : {&truncated, &garbage}) {
    for (const TkqOutputImageFormat format : {ifPNG, ifBMP, ifMetafile}) {
      const std::string rtf = Document(Page(JpegDib(*data), Clip::None), format);
      rtftest::ExpectWellFormed(rtf);
      EXPECT_EQ(rtf.find("{\\pict"), std::string::npos);
    }
  }
}

}  // namespace
