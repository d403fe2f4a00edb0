// Pictures in STRETCHDIBITS records at their own depth: 1- and 8-bit DIBs
// with a colour table and JPEG data (BI_JPEG) draw what the same picture as
// 24-bit pixels draws, and malformed headers are refused before anyone reads
// them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/Dib.h"
#include "platform/gdi/JpegDib.h"
#include "tests/support/EmfTestSupport.h"
#include "tests/support/RasterCanvas.h"

namespace qf {
namespace {

// A picture in the packed form a record carries: header (and colour table), then the bits.
struct Packed {
  std::vector<std::uint8_t> info, bits;
  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
};

Packed PackedOf(const Dib& dib, int targetBpp = 0) {
  Packed p;
  dib.SavePacked(p.info, p.bits, targetBpp);
  return p;
}

Packed JpegOf(const std::vector<std::uint8_t>& data, LONG width, LONG height) {
  Packed p;
  BITMAPINFOHEADER h;
  h.biWidth = width;
  h.biHeight = height;
  h.biBitCount = 0;
  h.biCompression = BI_JPEG;
  h.biSizeImage = static_cast<DWORD>(data.size());
  p.info.resize(sizeof h);
  std::memcpy(p.info.data(), &h, sizeof h);
  p.bits = data;
  return p;
}

// Five by three pixels of four colours, as an 8-bit DIB with a table of four.
Dib Paletted() {
  Dib dib;
  dib.Create(5, 3, 8);
  dib.Palette() = {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {255, 255, 255, 0}};
  for (LONG y = 0; y < 3; ++y)
    for (LONG x = 0; x < 5; ++x) dib.Row(y)[x] = static_cast<std::uint8_t>((x + y) % 4);
  return dib;
}

// The same size in black and white, as a 1-bit DIB.
Dib Bilevel() {
  Dib dib;
  dib.Create(5, 3, 1);
  for (LONG y = 0; y < 3; ++y)
    for (LONG x = 0; x < 5; ++x)
      if ((x + y) % 2) dib.Row(y)[0] |= static_cast<std::uint8_t>(0x80 >> x);
  return dib;
}

constexpr int kCanvas = 14;
constexpr RECT kDest{2, 1, 12, 7};  // the 5 x 3 pictures twice their size

std::vector<COLORREF> PixelsOf(const test::RasterCanvas& canvas) {
  std::vector<COLORREF> out;
  for (int y = 0; y < canvas.Height(); ++y)
    for (int x = 0; x < canvas.Width(); ++x) out.push_back(GetPixel(canvas.dc(), x, y));
  return out;
}

void Stretch(HDC dc, const Packed& p, LONG width, LONG height) {
  StretchDIBits(dc, kDest.left, kDest.top, kDest.right - kDest.left, kDest.bottom - kDest.top, 0, 0, width, height,
                p.bits.data(), p.Info(), DIB_RGB_COLORS, SRCCOPY);
}

// The pixels the picture gives drawn straight onto a raster DC, and played
// from a metafile record.
std::pair<std::vector<COLORREF>, std::vector<COLORREF>> Drawn(const Packed& p, LONG width, LONG height) {
  test::RasterCanvas direct(kCanvas, kCanvas), played(kCanvas, kCanvas);
  Stretch(direct.dc(), p, width, height);
  const RECT frame{0, 0, kCanvas * 2540 / 96, kCanvas * 2540 / 96};
  HENHMETAFILE emf = test::RecordEmf([&](HDC dc) { Stretch(dc, p, width, height); }, &frame);
  const RECT all{0, 0, kCanvas, kCanvas};
  EXPECT_TRUE(PlayEnhMetaFile(played.dc(), emf, &all));
  DeleteEnhMetaFile(emf);
  return {PixelsOf(direct), PixelsOf(played)};
}

TEST(EmfPictures, PicturesAtTheirDepthDrawAsTheir24BitForm) {
  const Dib paletted = Paletted(), bilevel = Bilevel();
  Dib photo;
  photo.Create(16, 8, 24);
  for (LONG y = 0; y < 8; ++y)
    for (LONG x = 0; x < 16; ++x) photo.SetRgb(x, y, RGB(x * 16, y * 32, 200));
  std::vector<std::uint8_t> jpeg;
  ASSERT_TRUE(EncodeJpeg(photo, 90, false, jpeg, nullptr));
  Dib decoded;
  ASSERT_TRUE(DecodeJpeg(jpeg.data(), jpeg.size(), decoded, nullptr));

  struct Case {
    const char* name;
    Packed kept, expanded;
    LONG width, height;
  };
  const Case cases[] = {
      {"8 bits, four colours", PackedOf(paletted), PackedOf(paletted, 24), 5, 3},
      {"1 bit", PackedOf(bilevel), PackedOf(bilevel, 24), 5, 3},
      {"JPEG, as decoding it gives", JpegOf(jpeg, 16, 8), PackedOf(decoded, 24), 16, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.kept.Info()->bmiHeader.biBitCount == 24, false);
    const auto kept = Drawn(c.kept, c.width, c.height), expanded = Drawn(c.expanded, c.width, c.height);
    EXPECT_EQ(kept.first, expanded.first);
    EXPECT_EQ(kept.second, expanded.second);
    // Something of the picture shows: not the white canvas alone.
    EXPECT_NE(kept.second, std::vector<COLORREF>(kCanvas * kCanvas, RGB(255, 255, 255)));
  }
}

// The offset of the picture's header in a one-picture metafile's bytes.
std::size_t HeaderAt(const std::vector<std::uint8_t>& bytes) {
  std::size_t at = 0;
  while (at + 8 <= bytes.size()) {
    DWORD type, size;
    std::memcpy(&type, bytes.data() + at, 4);
    std::memcpy(&size, bytes.data() + at + 4, 4);
    if (type == EMR_STRETCHDIBITS) {
      DWORD offBmi;
      std::memcpy(&offBmi, bytes.data() + at + 48, 4);
      return at + offBmi;
    }
    if (size == 0) break;
    at += size;
  }
  ADD_FAILURE() << "no picture";
  return 0;
}

std::vector<std::uint8_t> RecordedBytes(const Packed& p, LONG width, LONG height) {
  HENHMETAFILE emf = test::RecordEmf([&](HDC dc) { Stretch(dc, p, width, height); });
  std::vector<std::uint8_t> bytes = test::Bytes(emf);
  DeleteEnhMetaFile(emf);
  return bytes;
}

void PutWord(std::vector<std::uint8_t>& b, std::size_t at, WORD v) { std::memcpy(b.data() + at, &v, 2); }
void PutDword(std::vector<std::uint8_t>& b, std::size_t at, DWORD v) { std::memcpy(b.data() + at, &v, 4); }

TEST(EmfPictures, MalformedPictureHeadersAreRefused) {
  // Offsets in the header: biBitCount 14, biCompression 16, biSizeImage 20, biClrUsed 32.
  const std::vector<std::uint8_t> paletted = RecordedBytes(PackedOf(Paletted()), 5, 3);
  Dib photo;
  photo.Create(8, 8, 24);
  std::vector<std::uint8_t> data;
  ASSERT_TRUE(EncodeJpeg(photo, 75, false, data, nullptr));
  const std::vector<std::uint8_t> jpeg = RecordedBytes(JpegOf(data, 8, 8), 8, 8);
  ASSERT_TRUE(EmfValidate(paletted.data(), paletted.size()));
  ASSERT_TRUE(EmfValidate(jpeg.data(), jpeg.size()));

  struct Case {
    const char* name;
    const std::vector<std::uint8_t>& sound;
    std::function<void(std::vector<std::uint8_t>&, std::size_t)> damage;
  };
  const Case cases[] = {
      {"colour table past the record", paletted, [](auto& b, std::size_t h) { PutDword(b, h + 32, 200); }},
      {"bits size past the record", paletted, [](auto& b, std::size_t h) { PutDword(b, h + 20, 0x7FFFFFF0); }},
      {"two bits a pixel", paletted, [](auto& b, std::size_t h) { PutWord(b, h + 14, 2); }},
      {"seven bits a pixel", paletted, [](auto& b, std::size_t h) { PutWord(b, h + 14, 7); }},
      {"no bits a pixel, uncompressed", paletted, [](auto& b, std::size_t h) { PutWord(b, h + 14, 0); }},
      {"JPEG with a colour table", paletted,
       [](auto& b, std::size_t h) {
         PutWord(b, h + 14, 0);
         PutDword(b, h + 16, BI_JPEG);
       }},
      {"JPEG naming colours", jpeg, [](auto& b, std::size_t h) { PutDword(b, h + 32, 1); }},
      {"JPEG longer than its bits", jpeg,
       [&](auto& b, std::size_t h) { PutDword(b, h + 20, static_cast<DWORD>(data.size() + 4)); }},
      {"JPEG of no bytes", jpeg, [](auto& b, std::size_t h) { PutDword(b, h + 20, 0); }},
      {"header size past its part", jpeg, [](auto& b, std::size_t h) { PutDword(b, h, 44); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes = c.sound;
    c.damage(bytes, HeaderAt(bytes));
    std::string error;
    EXPECT_FALSE(EmfValidate(bytes.data(), bytes.size(), &error));
  }
}

// JPEG data whose picture is not the size its header says, or that does not
// decode, draws nothing and reads nothing past the record.
TEST(EmfPictures, JpegThatIsNotItsHeadersPictureIsNotDrawn) {
  Dib photo;
  photo.Create(8, 8, 24);
  std::vector<std::uint8_t> data;
  ASSERT_TRUE(EncodeJpeg(photo, 75, false, data, nullptr));
  std::vector<std::uint8_t> broken(data.begin(), data.begin() + 20);
  broken.resize(data.size(), 0);
  const Packed cases[] = {JpegOf(data, 9, 8), JpegOf(data, 8, 7), JpegOf(broken, 8, 8)};
  for (const Packed& p : cases) {
    test::RasterCanvas canvas(kCanvas, kCanvas);
    EXPECT_EQ(StretchDIBits(canvas.dc(), 0, 0, 8, 8, 0, 0, 8, 8, p.bits.data(), p.Info(), DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_EQ(PixelsOf(canvas), std::vector<COLORREF>(kCanvas * kCanvas, RGB(255, 255, 255)));
  }
}

}  // namespace
}  // namespace qf
