// Records of the containers: integers, short strings, string lists, BMP
// images of bitmaps at each pixel code, and lengths taken from the data.
#include "ui/ZKTStreamUtils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/rtl/StringList.h"
#include "platform/vcl/Graphics.h"
#include "tests/support/Hex.h"
#include "ui/ZKTWave.h"

namespace {

// Copies the whole content of the stream, whatever its position.
std::string Bytes(qf::TMemoryStream& s) {
  return std::string(reinterpret_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
}

// Replaces the stream's content and moves back to the start, ready to read.
void Rewind(qf::TMemoryStream& s, const std::string& bytes) {
  s.Clear();
  s.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  s.SetPosition(0);
}

TEST(ZKTStreamUtils, Primitives) {
  qf::TMemoryStream s;
  ZKTWriteInteger(s, -2);
  ZKTWriteByte(s, 7);
  ZKTWriteShortString(s, std::string(300, 'x'));
  ZKTWriteShortString(s, "");
  // -2 is stored as four little-endian bytes fe ff ff ff, then the byte 07, then the length byte
  // ff, because the 300-character string is cut to 255.
  EXPECT_EQ(qf::testutil::ToHex(Bytes(s).substr(0, 6)), "feffffff07ff");
  // 4 for the integer, 1 for the byte, 1 + 255 for the cut string, and 1 for the empty string's
  // length byte alone.
  EXPECT_EQ(s.Size(), 4 + 1 + 1 + 255 + 1);
  s.SetPosition(0);
  EXPECT_EQ(ZKTReadInteger(s), -2);
  EXPECT_EQ(ZKTReadByte(s), 7);
  EXPECT_EQ(ZKTReadShortString(s), std::string(255, 'x'));
  EXPECT_EQ(ZKTReadShortString(s), "");
  // Reading past the end throws instead of returning a value.
  EXPECT_THROW(ZKTReadByte(s), qf::EReadError);
  Rewind(s,
         "\x05"
         "abc");
  // A length byte of 5 with only three characters after it throws instead of giving a short
  // string.
  EXPECT_THROW(ZKTReadShortString(s), qf::EReadError);
}

TEST(ZKTStreamUtils, StringListsInBothLayouts) {
  qf::TStringList list;
  list.Add("first");
  list.Add("second line");
  for (bool compressed : {false, true}) {
    qf::TMemoryStream s;
    ZKTWriteStrings(s, list, compressed);
    // A marker byte after the record shows that the reader consumes exactly the record, in both
    // layouts.
    ZKTWriteByte(s, 0x5A);  // what follows the record stays in place
    s.SetPosition(0);
    qf::TStringList back;
    ZKTReadStrings(s, back, compressed);
    EXPECT_EQ(back.Text(), list.Text()) << compressed;
    EXPECT_EQ(ZKTReadByte(s), 0x5A) << compressed;
  }
}

TEST(ZKTStreamUtils, RecordLengthsAreCheckedBeforeUse) {
  struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"negative length", qf::testutil::FromHex("ffffffff") + "abc"},
      {"huge length", qf::testutil::FromHex("ffffff7f") + "abc"},
      {"one byte more than there is", qf::testutil::FromHex("04000000") + "abc"},
  };
  for (const auto& c : cases) {
    qf::TMemoryStream s;
    Rewind(s, c.bytes);
    qf::TStringList list;
    EXPECT_THROW(ZKTReadStrings(s, list, false), qf::EReadError) << c.name;
    // The same bytes are fed again from the start, so the bitmap reader meets the same bad length.
    s.SetPosition(0);
    qf::TBitmap bitmap;
    EXPECT_THROW(ZKTReadBitmap(s, bitmap, false), qf::EReadError) << c.name;
  }
}

// A 3 x 2 bitmap: top row red, green, blue; bottom row white, black, white.
void Paint(qf::TBitmap& bitmap) {
  bitmap.SetPixelFormat(qf::pf24bit);
  bitmap.SetSize(3, 2);
  const qf::TColor colors[2][3] = {{0x0000FF, 0x00FF00, 0xFF0000}, {0xFFFFFF, 0x000000, 0xFFFFFF}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) bitmap.Canvas().SetPixels(x, y, colors[y][x]);
}

// Reads a little-endian field at a byte offset; memcpy avoids an unaligned access into the byte
// vector.
template <class T>
T At(const std::vector<std::uint8_t>& image, std::size_t offset) {
  T value;
  std::memcpy(&value, image.data() + offset, sizeof value);
  return value;
}

TEST(ZKTStreamUtils, BmpImageOfEachPixelCode) {
  qf::TBitmap bitmap;
  Paint(bitmap);
  struct {
    int code;
    int bits;
    std::uint32_t colorBytes;
  } cases[] = {{2, 1, 8}, {16, 4, 64}, {256, 8, 1024}, {65536, 24, 0}, {12345, 24, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const auto image = ZKTBitmapToDIBImage(bitmap.Handle(), nullptr, c.code);
    // Rows are padded to 32 bits: at 24 bits, 3 pixels are 72 bits, so (72 + 31) / 32 * 4 = 12
    // bytes; at 1 bit, (3 + 31) / 32 * 4 = 4 bytes.
    const std::uint32_t rowBytes = (3u * c.bits + 31) / 32 * 4;
    // Header fields by offset: 0 the "BM" signature, 2 the file size, 10 the pixel data offset
    // (14-byte file header plus 40-byte info header plus palette), 14 the info header size, 18 and
    // 22 width and height, 26 planes, 28 bits per pixel, 34 pixel data size.
    EXPECT_EQ(At<std::uint16_t>(image, 0), 0x4D42);
    EXPECT_EQ(At<std::uint32_t>(image, 2), image.size());
    EXPECT_EQ(At<std::uint32_t>(image, 10), 14 + 40 + c.colorBytes);
    EXPECT_EQ(At<std::uint32_t>(image, 14), 40u);
    EXPECT_EQ(At<std::int32_t>(image, 18), 3);
    EXPECT_EQ(At<std::int32_t>(image, 22), 2);
    EXPECT_EQ(At<std::uint16_t>(image, 26), 1);
    EXPECT_EQ(At<std::uint16_t>(image, 28), c.bits);
    EXPECT_EQ(At<std::uint32_t>(image, 34), rowBytes * 2);
    EXPECT_EQ(image.size(), 14 + 40 + c.colorBytes + rowBytes * 2);
  }
  // 24 bits: rows bottom-up, blue-green-red, padded to 4 bytes.
  const auto image = ZKTBitmapToDIBImage(bitmap.Handle(), nullptr, 65536);
  // With no palette the pixels start at 14 + 40 = 54; the first stored row is the bottom one
  // (white, black, white) plus 3 pad bytes, and the second is the top one with red as 00 00 ff in
  // blue-green-red order.
  EXPECT_EQ(qf::testutil::ToHex(image.data() + 54, 12), "ffffff000000ffffff000000");
  EXPECT_EQ(qf::testutil::ToHex(image.data() + 66, 12), "0000ff00ff00ff0000000000");
  // A null bitmap handle throws instead of producing an image.
  EXPECT_THROW(ZKTBitmapToDIBImage(nullptr, nullptr, 0), qf::Exception);
}

TEST(ZKTStreamUtils, BitmapRecordsReadBack) {
  qf::TBitmap bitmap;
  Paint(bitmap);
  for (bool compressed : {false, true}) {
    // Codes -1 and 0 are included; every code must read back to the same size and corner colours
    // in both layouts.
    for (int code : {-1, 0, 256, 65536}) {
      SCOPED_TRACE(std::to_string(code) + (compressed ? " compressed" : ""));
      qf::TMemoryStream s;
      ZKTWriteBitmap(s, bitmap, compressed, code);
      ZKTWriteByte(s, 0x5A);
      s.SetPosition(0);
      qf::TBitmap back;
      ZKTReadBitmap(s, back, compressed);
      EXPECT_EQ(ZKTReadByte(s), 0x5A);
      ASSERT_EQ(back.Width(), 3);
      ASSERT_EQ(back.Height(), 2);
      EXPECT_EQ(back.Canvas().Pixels(0, 0), 0x0000FF);
      EXPECT_EQ(back.Canvas().Pixels(2, 1), 0xFFFFFF);
    }
  }
  qf::TMemoryStream s;
  ZKTWriteBitmap(s, bitmap, false, 256);
  s.SetPosition(0);
  // The uncompressed record starts with a 4-byte length, so that length equals the record size
  // minus those 4 bytes.
  EXPECT_EQ(ZKTReadInteger(s), s.Size() - 4) << "the length of the image that follows";
}

TEST(ZKTStreamUtils, WaveRecordsReadBack) {
  // A 36-byte RIFF header: "RIFF", a zero size, "WAVE", "fmt " and 20 bytes of 0x01; the read-back
  // size must equal these bytes.
  const std::string file = std::string("RIFF") + std::string(4, '\0') + "WAVEfmt " + std::string(20, '\1');
  qf::TMemoryStream source;
  Rewind(source, file);
  TZKTWave wave;
  wave.LoadFromStream(source);
  for (bool compressed : {false, true}) {
    qf::TMemoryStream s;
    ZKTWriteWave(s, wave, compressed);
    s.SetPosition(0);
    TZKTWave back;
    ZKTReadWave(s, back, compressed);
    EXPECT_EQ(back.Size(), static_cast<std::int64_t>(file.size())) << compressed;
  }
}

}  // namespace
