// Pictures a page metafile carries at 1 or 8 bits with a colour table: the
// writer's output for them is the output for the same picture in 24 bits,
// in every picture format, whole, cropped by a clip rectangle and cut by a
// clip region.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/Dib.h"
#include "tests/export/RtfTestEngine.h"

namespace {

using rtftest::MemoryDocument;

// A packed DIB: header and colour table, then the bottom-up bits.
struct PackedDib {
  std::vector<std::uint8_t> info, bits;
};

PackedDib Indexed(int bitCount, int width, int height, const std::vector<qf::RGBQUAD>& palette,
                  const std::function<int(int, int)>& index) {
  qf::Dib dib;
  EXPECT_TRUE(dib.Create(width, height, bitCount));
  dib.Palette() = palette;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = dib.Row(y);
    for (int x = 0; x < width; ++x) {
      const int i = index(x, y);
      if (bitCount == 8)
        row[x] = static_cast<std::uint8_t>(i);
      else if (i & 1)
        row[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
    }
  }
  PackedDib out;
  dib.SavePacked(out.info, out.bits);
  return out;
}

// The same picture as 24-bit pixels.
PackedDib TrueColour(const PackedDib& indexed) {
  qf::Dib dib;
  EXPECT_TRUE(dib.LoadPacked(indexed.info.data(), indexed.info.size(), indexed.bits.data(), indexed.bits.size()));
  PackedDib out;
  dib.SavePacked(out.info, out.bits, 24);
  return out;
}

std::vector<qf::RGBQUAD> Grays() {
  std::vector<qf::RGBQUAD> table(256);
  for (int i = 0; i < 256; ++i) {
    const auto v = static_cast<std::uint8_t>(i);
    table[static_cast<std::size_t>(i)] = {v, v, v, 0};
  }
  return table;
}

struct PictureCase {
  const char* name;
  PackedDib picture;
};

std::vector<PictureCase> Pictures() {
  // Odd sizes, so that rows are padded and sampling does not divide evenly.
  const auto stripes = [](int x, int y) { return (x / 3 + y / 2) % 5; };
  return {
      {"indexed colours",
       Indexed(8, 37, 23, {{0, 0, 200, 0}, {0, 180, 0, 0}, {220, 0, 0, 0}, {0, 255, 255, 0}, {40, 40, 40, 0}},
               stripes)},
      {"gray levels", Indexed(8, 41, 19, Grays(), [](int x, int y) { return (x * 6 + y * 3) % 256; })},
      // A bilevel picture whose two colours are neither black nor white.
      {"bilevel in two colours",
       Indexed(1, 35, 21, {{120, 0, 0, 0}, {0, 200, 255, 0}}, [](int x, int y) { return (x + y) % 3 == 0; })},
  };
}

enum class Clip { None, Rectangle, Region };

struct Setting {
  const char* name;
  TkqOutputImageFormat format;
  bool binary;
  Clip clip;
};

const Setting kSettings[] = {
    {"JPEG", ifJPEG, false, Clip::None},
    {"PNG in binary", ifPNG, true, Clip::None},
    {"bitmap in a metafile", ifBMP, false, Clip::None},
    {"enhanced metafile", ifMetafile, false, Clip::None},
    {"JPEG cropped by a clip rectangle", ifJPEG, false, Clip::Rectangle},
    {"bitmap cut by a clip region", ifBMP, false, Clip::Region},
    {"PNG cut by a clip region", ifPNG, false, Clip::Region},
};

// A one-page document whose page draws the picture stretched over
// (20, 30)-(94, 76) under the setting's clip.
std::string Document(const PackedDib& picture, const Setting& setting) {
  MemoryDocument doc;
  doc.engine.ImageSettings().SetOutputImageFormat(setting.format);
  doc.engine.Preferences().GraphicDataInBinary = setting.binary;
  doc.engine.BeginDoc();
  const qf::HDC dc = doc.engine.Canvas()->Handle();
  if (setting.clip == Clip::Rectangle) qf::IntersectClipRect(dc, 30, 35, 70, 90);
  if (setting.clip == Clip::Region) {
    qf::HRGN region = qf::CreateRectRgn(20, 30, 50, 50);
    qf::HRGN second = qf::CreateRectRgn(40, 50, 94, 76);
    qf::CombineRgn(region, region, second, qf::RGN_OR);
    qf::ExtSelectClipRgn(dc, region, qf::RGN_COPY);
    qf::DeleteObject(second);
    qf::DeleteObject(region);
  }
  qf::BITMAPINFOHEADER header;
  std::memcpy(&header, picture.info.data(), sizeof header);
  qf::StretchDIBits(dc, 20, 30, 74, 46, 0, 0, header.biWidth, header.biHeight, picture.bits.data(),
                    reinterpret_cast<const qf::BITMAPINFO*>(picture.info.data()), qf::DIB_RGB_COLORS, qf::SRCCOPY);
  return doc.End();
}

TEST(PicturesAtTheirDepth, WriteWhatTheirTrueColourCopyWrites) {
  for (const PictureCase& picture : Pictures()) {
    const PackedDib trueColour = TrueColour(picture.picture);
    for (const Setting& setting : kSettings) {
      SCOPED_TRACE(std::string(picture.name) + ", " + setting.name);
      const std::string expected = Document(trueColour, setting);
      ASSERT_NE(expected.find("{\\pict"), std::string::npos) << "the 24-bit picture was not written";
      EXPECT_TRUE(Document(picture.picture, setting) == expected);
    }
  }
}

}  // namespace
