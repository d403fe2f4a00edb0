// JPEG data made to state one density: whatever its producer wrote (a JFIF
// density, an aspect ratio only, nothing, Exif), the result states the
// density asked for, carries no Exif, and decodes to the same picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gdi/JpegDensity.h"
#include "platform/gdi/JpegDib.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A 24 x 16 colour picture compressed by libjpeg (which writes a JFIF
// segment of units 0, density 1:1).
Bytes Encoded() {
  qf::Dib pixels;
  EXPECT_TRUE(pixels.Create(24, 16, 24));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 24; ++x) pixels.SetRgb(x, y, (x * 10) << 16 | (y * 15) << 8 | 200);
  Bytes out;
  EXPECT_TRUE(qf::EncodeJpeg(pixels, 90, false, out, nullptr));
  return out;
}

// A segment of `marker` holding `payload`.
Bytes Segment(std::uint8_t marker, const std::string& payload) {
  const std::size_t length = payload.size() + 2;
  Bytes out{0xFF, marker, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

// The data with its first APP0 segment (libjpeg's JFIF) replaced by `segments`.
Bytes WithSegments(const Bytes& data, const std::vector<Bytes>& segments) {
  const std::size_t app0 = 4 + ((std::size_t{data[4]} << 8) | data[5]);
  Bytes out(data.begin(), data.begin() + 2);
  for (const Bytes& s : segments) out.insert(out.end(), s.begin(), s.end());
  out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(app0), data.end());
  return out;
}

std::string Jfif(int units, int density) {
  const char d[] = {static_cast<char>(density >> 8), static_cast<char>(density & 0xFF)};
  return std::string("JFIF\0\1\1", 7) + static_cast<char>(units) + d[0] + d[1] + d[0] + d[1] + std::string(2, '\0');
}

// Exif stating 200 dpi in a big-endian TIFF header (its values are not
// read: the segment is only carried or dropped).
const std::string kExif = std::string("Exif\0\0MM\0*\0\0\0\x08\0\0", 16);

// The segment markers before the first scan, and the JFIF density when
// there is one (-1 otherwise).
struct Markers {
  std::vector<int> list;
  int units = -1, x = -1, y = -1;
};
Markers ReadMarkers(const Bytes& data) {
  Markers m;
  for (std::size_t at = 2; at + 4 <= data.size() && data[at] == 0xFF;) {
    const int marker = data[at + 1];
    m.list.push_back(marker);
    if (marker == 0xDA) break;
    const std::size_t length = (std::size_t{data[at + 2]} << 8) | data[at + 3];
    if (marker == 0xE0 && length >= 16 &&
        std::string(data.begin() + at + 4, data.begin() + at + 9) == "JFIF" + std::string(1, '\0')) {
      m.units = data[at + 11];
      m.x = (data[at + 12] << 8) | data[at + 13];
      m.y = (data[at + 14] << 8) | data[at + 15];
    }
    at += 2 + length;
  }
  return m;
}

std::vector<std::uint32_t> Pixels(const Bytes& data) {
  qf::Dib dib;
  EXPECT_TRUE(qf::DecodeJpeg(data.data(), data.size(), dib, nullptr));
  std::vector<std::uint32_t> out;
  for (int y = 0; y < dib.Height(); ++y)
    for (int x = 0; x < dib.Width(); ++x) out.push_back(dib.GetRgb(x, y));
  return out;
}

TEST(JpegDensity, WhateverTheProducerStatedTheDataStatesTheDensityAsked) {
  const Bytes plain = Encoded();
  const Bytes comment = Segment(0xFE, "made here");
  struct Case {
    const char* name;
    Bytes data;
  };
  const Case cases[] = {
      {"JFIF at 150 dpi", WithSegments(plain, {Segment(0xE0, Jfif(1, 150))})},
      {"JFIF at 300 dpi", WithSegments(plain, {Segment(0xE0, Jfif(1, 300))})},
      {"JFIF at 72 dpi", WithSegments(plain, {Segment(0xE0, Jfif(1, 72))})},
      {"JFIF in dots per centimetre", WithSegments(plain, {Segment(0xE0, Jfif(2, 59))})},
      {"JFIF aspect ratio only", plain},
      {"no segment at all", WithSegments(plain, {})},
      {"Exif only", WithSegments(plain, {Segment(0xE1, kExif)})},
      {"JFIF, a thumbnail extension and Exif",
       WithSegments(plain, {Segment(0xE0, Jfif(1, 150)), Segment(0xE0, std::string("JFXX\0\x10", 6) + "thumb"),
                            Segment(0xE1, kExif), comment})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes out = qf::JpegWithDensity(c.data.data(), c.data.size(), 96);
    ASSERT_FALSE(out.empty());
    const Markers m = ReadMarkers(out);
    EXPECT_EQ(m.units, 1);
    EXPECT_EQ(m.x, 96);
    EXPECT_EQ(m.y, 96);
    // One APP0 (the JFIF segment, first), no APP1.
    ASSERT_FALSE(m.list.empty());
    EXPECT_EQ(m.list.front(), 0xE0);
    EXPECT_EQ(std::count(m.list.begin(), m.list.end(), 0xE0), 1);
    EXPECT_EQ(std::count(m.list.begin(), m.list.end(), 0xE1), 0);
    EXPECT_EQ(Pixels(out), Pixels(plain));
  }
  // Other segments stay, in their order.
  const Bytes withComment = WithSegments(plain, {Segment(0xE1, kExif), comment});
  const Markers m = ReadMarkers(qf::JpegWithDensity(withComment.data(), withComment.size(), 200));
  EXPECT_EQ(m.x, 200);
  EXPECT_NE(std::find(m.list.begin(), m.list.end(), 0xFE), m.list.end());
}

TEST(JpegDensity, DataItCannotRestateIsRefused) {
  const Bytes plain = Encoded();
  const Bytes truncated(plain.begin(), plain.begin() + 30);
  const Bytes notJpeg(plain.begin() + 2, plain.end());
  // An Adobe segment with transform 0: three components read as RGB, which
  // a JFIF segment would make YCbCr.
  const Bytes adobeRgb = WithSegments(plain, {Segment(0xEE, std::string("Adobe\0\x64\0\0\0\0\0", 12))});
  // Component ids 'R', 'G', 'B' without a marker say the same.
  Bytes rgbIds = WithSegments(plain, {});
  for (std::size_t at = 2; at + 4 < rgbIds.size();) {
    const std::size_t length = (std::size_t{rgbIds[at + 2]} << 8) | rgbIds[at + 3];
    if (rgbIds[at + 1] == 0xC0) {
      rgbIds[at + 4 + 6] = 'R', rgbIds[at + 4 + 9] = 'G', rgbIds[at + 4 + 12] = 'B';
      break;
    }
    at += 2 + length;
  }
  for (const Bytes* data : std::initializer_list<const Bytes*>{&truncated, &notJpeg, &adobeRgb, &rgbIds}) {
    EXPECT_TRUE(qf::JpegWithDensity(data->data(), data->size(), 96).empty());
  }
  // An Adobe segment with transform 1 (YCbCr) agrees with JFIF.
  const Bytes adobeYcc = WithSegments(plain, {Segment(0xEE, std::string("Adobe\0\x64\0\0\0\0\1", 12))});
  EXPECT_FALSE(qf::JpegWithDensity(adobeYcc.data(), adobeYcc.size(), 96).empty());
}

}  // namespace
