// The CCITT fax decoders: hand-coded rows, what malformed data gives, and
// pictures libtiff compressed decoding to the pixels ImageMagick drew.
#include "render/kqCCITTFax.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ImageFixtures.h"
#include "tests/support/Oracles.h"

namespace {

// Bits written as text ("10011 000101") packed most significant first,
// zero-filled to a byte.
std::string Bits(std::string_view text) {
  std::string out;
  int count = 0;
  unsigned byte = 0;
  for (char c : text) {
    if (c != '0' && c != '1') continue;
    byte = byte << 1 | (c == '1');
    if (++count == 8) {
      out += static_cast<char>(byte);
      count = 0;
      byte = 0;
    }
  }
  if (count) out += static_cast<char>(byte << (8 - count));
  return out;
}

std::vector<std::uint8_t> Gray(std::initializer_list<std::pair<int, int>> runs) {
  std::vector<std::uint8_t> out;
  for (auto [value, count] : runs)
    out.insert(out.end(), static_cast<std::size_t>(count), static_cast<std::uint8_t>(value));
  return out;
}

TEST(CCITTGroup3, WhiteEightThenBlackEight) {
  int rows = -1;
  EXPECT_EQ(kqDecodeCCITTGroup3(Bits("10011 000101"), 16, 1, &rows), Gray({{255, 8}, {0, 8}}));
  EXPECT_EQ(rows, 1);
}

TEST(CCITTGroup3, RowsRunsAndEndOfLineCodes) {
  struct Case {
    const char* name;
    std::string bits;
    int width, height;
    std::vector<std::uint8_t> pixels;
    int rows;
  };
  const Case cases[] = {
      // white 64 + 2 (make-up then terminating), black 2
      {"make-up code", "11011 0111 11", 68, 1, Gray({{255, 66}, {0, 2}}), 1},
      // A row starts white again: two rows of white 2, black 2.
      {"two rows", "0111 11 0111 11", 4, 2, Gray({{255, 2}, {0, 2}, {255, 2}, {0, 2}}), 2},
      // A row that starts black has a white run of 0 first.
      {"black first", "00110101 11", 2, 1, Gray({{0, 2}}), 1},
      // End-of-line codes with fill bits before them are skipped.
      {"end of line", "0000 000000000001 0111 11 000000000001 0111 11", 4, 2,
       Gray({{255, 2}, {0, 2}, {255, 2}, {0, 2}}), 2},
      // One inside a row ends the row; its rest stays white.
      {"early end of line", "1000 000000000001 0111 11", 4, 2, Gray({{255, 4}, {255, 2}, {0, 2}}), 2},
      // A run past the row's end is clamped to it; the next row starts white.
      {"run clamped", "00110100 0111 11", 4, 2, Gray({{255, 4}, {255, 2}, {0, 2}}), 2},
      // Runs of 2560 that never end a row: the output stays one picture.
      {"endless make-up", std::string(40, '0') + "1" + "000000011111000000011111000000011111", 8, 2, Gray({{255, 16}}),
       0},
      // A code that matches nothing ends decoding; the rest stays white.
      {"bad code", "0111 11 00000001 0111", 4, 2, Gray({{255, 2}, {0, 2}, {255, 4}}), 1},
      // The data ends inside a row.
      {"cut short", "0111", 4, 2, Gray({{255, 8}}), 0},
  };
  for (const Case& c : cases) {
    int rows = -1;
    EXPECT_EQ(kqDecodeCCITTGroup3(Bits(c.bits), c.width, c.height, &rows), c.pixels) << c.name;
    EXPECT_EQ(rows, c.rows) << c.name;
  }
}

TEST(CCITTGroup4, ModesAgainstTheReferenceRow) {
  struct Case {
    const char* name;
    std::string bits;
    int width, height;
    std::vector<std::uint8_t> packed;
    int rows;
  };
  const Case cases[] = {
      // V0 against the all-white reference: a white row.
      {"V0 white row", "1", 8, 1, {0xFF}, 1},
      // Horizontal: white 2, black 3; then V0 to the row end (b1 = width).
      {"horizontal", "001 0111 10 1", 8, 1, {0xC7}, 1},
      // Row 2 copies row 1 with V0 V0 V0 (b1 at 2, then 5, then the end).
      {"vertical copy", "001 0111 10 1  1 1 1", 8, 2, {0xC7, 0xC7}, 2},
      // VR1 and VL1 move the changes right and left by one.
      {"VR1 VL1", "001 0111 10 1  011 010 1", 8, 2, {0xC7, 0xEF}, 2},
      // Pass mode: the reference row's black run is passed in white.
      {"pass", "001 0111 10 1  0001 1", 8, 2, {0xC7, 0xFF}, 2},
      // Rows follow one another without padding (width 4).
      {"unpadded rows", "001 1000 011  1 1", 4, 2, {0xEE}, 2},
      // End of facsimile block: decoding stops, later rows white.
      {"end of block", "001 0111 10 1  000000000001 000000000001", 8, 3, {0xC7, 0xFF, 0xFF}, 1},
      // A horizontal run past the row end is clamped.
      {"clamped run", "001 0111 000001100111", 8, 1, {0xC0}, 1},
      // The data ends inside a row: later rows stay white.
      {"cut short", "001 0111", 8, 2, {0xFF, 0xFF}, 0},
  };
  for (const Case& c : cases) {
    int rows = -1;
    EXPECT_EQ(kqDecodeCCITTGroup4(Bits(c.bits), c.width, c.height, &rows), c.packed) << c.name;
    EXPECT_EQ(rows, c.rows) << c.name;
  }
}

TEST(CCITTFax, SizesOutsideTheImageLimitsGiveNothing) {
  for (auto [w, h] : {std::pair{0, 1}, {1, 0}, {-5, 5}, {70000, 1}, {20000, 20000}}) {
    EXPECT_TRUE(kqDecodeCCITTGroup3("\xFF", w, h).empty()) << w << "x" << h;
    EXPECT_TRUE(kqDecodeCCITTGroup4("\xFF", w, h).empty()) << w << "x" << h;
  }
}

TEST(CCITTFax, GarbageNeverGrowsThePicture) {
  std::string garbage;
  for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919) >> 3);
  EXPECT_EQ(kqDecodeCCITTGroup3(garbage, 37, 11).size(), 37u * 11u);
  EXPECT_EQ(kqDecodeCCITTGroup4(garbage, 37, 11).size(), (37u * 11u + 7) / 8);
}

// --- libtiff as the encoder

class CCITTOracle : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { QF_REQUIRE_COMMANDS("convert", "tiffcp"); }
  qf::testutil::TempFolder folder_{"qf-fax"};
};

// Random dots (short runs, a width not a multiple of 8) and long shapes
// (runs past 1728 and 2560 that need make-up and extended codes).
const char* const kSources[][2] = {
    {"dots.pbm", "convert -size 333x61 xc:gray50 +noise Random -colorspace Gray -threshold 50% dots.pbm"},
    {"shapes.pbm",
     "convert -size 3001x90 xc:white -fill black -draw 'rectangle 3,5 2990,20' -draw 'circle 1500,55 1530,80' "
     "-draw 'line 0,89 3000,30' -draw 'rectangle 2700,0 3000,2' shapes.pbm"},
};

TEST_P(CCITTOracle, LibtiffStripsDecodeToTheSourcePixels) {
  const std::string codec = GetParam();
  for (const auto& [name, command] : kSources) {
    ASSERT_TRUE(imagetest::Shell(folder_, command)) << command;
    // ImageMagick writes bilevel TIFF as min-is-black, where the coded
    // white runs are 0 bits, black pixels: the source goes in negated so
    // that they are its white pixels, as a PDF reads them.
    auto strip = imagetest::Compress(folder_, name, codec, "-negate");
    ASSERT_TRUE(strip.has_value()) << codec << " " << name;
    const std::vector<std::uint8_t> rgb = imagetest::RgbPixels(folder_, name);
    const std::size_t pixels = static_cast<std::size_t>(strip->width) * static_cast<std::size_t>(strip->height);
    ASSERT_EQ(rgb.size(), pixels * 3);
    int rows = 0;
    std::vector<std::uint8_t> gray;
    if (codec == "g4") {
      const std::vector<std::uint8_t> packed = kqDecodeCCITTGroup4(strip->data, strip->width, strip->height, &rows);
      for (std::size_t i = 0; i < pixels; ++i) gray.push_back((packed[i / 8] >> (7 - i % 8)) & 1 ? 255 : 0);
    } else {
      gray = kqDecodeCCITTGroup3(strip->data, strip->width, strip->height, &rows);
    }
    EXPECT_EQ(rows, strip->height) << codec << " " << name;
    ASSERT_EQ(gray.size(), pixels);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < pixels; ++i) wrong += gray[i] != rgb[3 * i];
    EXPECT_EQ(wrong, 0u) << codec << " " << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Codecs, CCITTOracle, ::testing::Values("g3", "g3:1d:fill", "g4"));

}  // namespace
