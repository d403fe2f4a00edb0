// Pictures in STRETCHDIBITS records at their own depth: 1- and 8-bit DIBs
// with a colour table and JPEG data (BI_JPEG) draw what the same picture as
// 24-bit pixels draws, and malformed headers are refused before anyone reads
// them.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gdi/Dib.h"
#include "platform/gdi/JpegDib.h"
#include "platform/gdi/MetafileDC.h"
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

// A JPEG picture decoded into the rows of a packed 24-bit DIB: the decoded
// picture bottom-up, each row's padding left as it was; a size other than
// the picture's is refused before a row is written.
TEST(EmfPictures, JpegDecodesIntoPackedRowsBottomUp) {
  Dib photo;
  photo.Create(7, 5, 24);  // rows of 21 bytes padded to 24
  for (LONG y = 0; y < 5; ++y)
    for (LONG x = 0; x < 7; ++x) photo.SetRgb(x, y, RGB(x * 36, y * 60, 255 - x * 30));
  for (const bool gray : {false, true}) {
    SCOPED_TRACE(gray ? "gray" : "colour");
    std::vector<std::uint8_t> jpeg;
    ASSERT_TRUE(EncodeJpeg(photo, 90, gray, jpeg, nullptr));
    Dib decoded;
    ASSERT_TRUE(DecodeJpeg(jpeg.data(), jpeg.size(), decoded, nullptr));
    const std::size_t stride = Dib::StrideFor(7, 24);
    std::vector<std::uint8_t> packed(stride * 5, 0xAB);
    ASSERT_TRUE(DecodeJpegPacked(jpeg.data(), jpeg.size(), 7, 5, packed.data(), nullptr));
    for (LONG y = 0; y < 5; ++y) {
      const std::uint8_t* row = packed.data() + stride * static_cast<std::size_t>(4 - y);
      EXPECT_EQ(std::vector<std::uint8_t>(row, row + 21),
                std::vector<std::uint8_t>(decoded.Row(y), decoded.Row(y) + 21))
          << y;
      EXPECT_EQ(std::vector<std::uint8_t>(row + 21, row + 24), std::vector<std::uint8_t>(3, 0xAB)) << y;
    }
    std::vector<std::uint8_t> untouched(stride * 6, 0xAB);
    std::string error;
    EXPECT_FALSE(DecodeJpegPacked(jpeg.data(), jpeg.size(), 7, 6, untouched.data(), &error));
    EXPECT_FALSE(DecodeJpegPacked(jpeg.data(), jpeg.size(), 8, 5, untouched.data(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(untouched, std::vector<std::uint8_t>(stride * 6, 0xAB));
  }
}

// The bytes of a metafile played onto a new recording that is held, only
// measured, or streamed record by record: the header and the records after it.
struct Replayed {
  std::vector<std::uint8_t> header, records;
};

Replayed Replay(HENHMETAFILE source, bool measured, bool streamed) {
  Replayed out;
  HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, u"");
  auto* recording = dynamic_cast<MetafileDC*>(LiveDC(dc));
  EXPECT_NE(recording, nullptr);
  if (recording && measured) recording->MeasureRecords();
  if (recording && streamed)
    recording->StreamRecords(
        [&](const std::uint8_t* data, std::size_t size) { out.records.insert(out.records.end(), data, data + size); });
  const RECT all{0, 0, 40, 30};
  PlayEnhMetaFile(dc, source, &all);
  HENHMETAFILE emf = CloseEnhMetaFile(dc);
  out.header = test::Bytes(emf);
  DeleteEnhMetaFile(emf);
  return out;
}

ENHMETAHEADER HeaderOf(const std::vector<std::uint8_t>& bytes) {
  ENHMETAHEADER h{};
  std::memcpy(&h, bytes.data(), std::min(sizeof h, bytes.size()));
  return h;
}

// Record types of metafile bytes, header and end included.
std::vector<DWORD> TypesIn(const std::vector<std::uint8_t>& bytes) {
  std::vector<DWORD> types;
  for (std::size_t at = 0; at + 8 <= bytes.size();) {
    DWORD type, size;
    std::memcpy(&type, bytes.data() + at, 4);
    std::memcpy(&size, bytes.data() + at + 4, 4);
    types.push_back(type);
    if (size < 8) break;
    at += size;
  }
  return types;
}

// A page's picture is written from two recordings: one measured for the
// header, which counts every record, and one streamed into the document
// after it. Measuring decodes no picture, yet its header is the streamed
// one's; a JPEG picture is decoded once, into its record, as decoding it
// whole gives it; JPEG data that fails in its rows leaves no picture in a
// held recording, and in a streamed one a comment of the size measured.
TEST(EmfPictures, MeasuredRecordingCountsWhatStreamingGives) {
  Dib photo;
  photo.Create(9, 6, 24);
  for (LONG y = 0; y < 6; ++y)
    for (LONG x = 0; x < 9; ++x) photo.SetRgb(x, y, RGB(x * 28, 200 - y * 30, 90));
  std::vector<std::uint8_t> jpeg;
  ASSERT_TRUE(EncodeJpeg(photo, 90, false, jpeg, nullptr));
  std::ifstream file(QF_FIXTURES_DIR "/images/jpeg_error_in_scan.jpg", std::ios::binary);
  const std::vector<std::uint8_t> failing{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(failing.empty());
  const Packed photoRecord = JpegOf(jpeg, 9, 6), paletted = PackedOf(Paletted()), failingRecord = JpegOf(failing, 8, 8);

  for (const bool withFailing : {false, true}) {
    SCOPED_TRACE(withFailing ? "with data failing in its rows" : "pictures that decode");
    HENHMETAFILE source = test::RecordEmf([&](HDC dc) {
      Rectangle(dc, 1, 1, 30, 20);
      StretchDIBits(dc, 2, 2, 18, 12, 0, 0, 9, 6, photoRecord.bits.data(), photoRecord.Info(), DIB_RGB_COLORS, SRCCOPY);
      if (withFailing)
        StretchDIBits(dc, 25, 0, 8, 8, 0, 0, 8, 8, failingRecord.bits.data(), failingRecord.Info(), DIB_RGB_COLORS,
                      SRCCOPY);
      StretchDIBits(dc, 20, 15, 10, 6, 0, 0, 5, 3, paletted.bits.data(), paletted.Info(), DIB_RGB_COLORS, SRCCOPY);
    });
    const Replayed held = Replay(source, false, false), measured = Replay(source, true, false),
                   streamed = Replay(source, false, true);
    DeleteEnhMetaFile(source);
    EXPECT_TRUE(measured.records.empty());
    EXPECT_EQ(measured.header, streamed.header);
    const ENHMETAHEADER h = HeaderOf(streamed.header);
    std::vector<std::uint8_t> whole = streamed.header;
    whole.insert(whole.end(), streamed.records.begin(), streamed.records.end());
    EXPECT_EQ(h.nBytes, whole.size());
    const std::vector<DWORD> types = TypesIn(whole);
    EXPECT_EQ(h.nRecords, types.size());
    ASSERT_TRUE(EmfValidate(whole.data(), whole.size()));

    // The photograph's record holds the picture decoding it whole gives.
    Dib decoded;
    ASSERT_TRUE(DecodeJpeg(jpeg.data(), jpeg.size(), decoded, nullptr));
    const Packed expected = PackedOf(decoded, 24);
    const std::size_t picture = HeaderAt(whole);
    EXPECT_EQ(std::vector<std::uint8_t>(whole.begin() + static_cast<std::ptrdiff_t>(picture),
                                        whole.begin() + static_cast<std::ptrdiff_t>(picture + 40)),
              std::vector<std::uint8_t>(expected.info.begin(), expected.info.begin() + 40));
    EXPECT_EQ(
        std::vector<std::uint8_t>(whole.begin() + static_cast<std::ptrdiff_t>(picture + 40),
                                  whole.begin() + static_cast<std::ptrdiff_t>(picture + 40 + expected.bits.size())),
        expected.bits);

    const auto comments = std::count(types.begin(), types.end(), static_cast<DWORD>(EMR_GDICOMMENT));
    if (!withFailing) {
      EXPECT_EQ(held.header, whole);
      EXPECT_EQ(comments, 0);
    } else {
      // The held recording goes without the failing picture's record.
      const std::vector<DWORD> heldTypes = TypesIn(held.header);
      EXPECT_EQ(comments, 1);
      EXPECT_EQ(heldTypes.size() + 1, types.size());
      EXPECT_EQ(std::count(heldTypes.begin(), heldTypes.end(), static_cast<DWORD>(EMR_STRETCHDIBITS)),
                std::count(types.begin(), types.end(), static_cast<DWORD>(EMR_STRETCHDIBITS)));
    }
  }
}

}  // namespace
}  // namespace qf
