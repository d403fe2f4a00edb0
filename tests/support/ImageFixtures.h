#pragma once
// Pictures made by independent tools for the image tests: ImageMagick draws
// the source and gives its pixels, libtiff's tiffcp compresses it (CCITT
// Group 3 and 4, LZW, PackBits, Deflate), and the one strip of the TIFF file
// is the encoded data a PDF image stream holds.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/Shell.h"
#include "tests/support/TempFolder.h"

namespace imagetest {

using qf::testutil::Quote;

// What a single-strip TIFF file holds.
struct TiffStrip {
  int width = 0, height = 0;
  int bitsPerSample = 0, samplesPerPixel = 0, photometric = -1, predictor = 1;
  std::string data;                     // the strip as stored (still compressed)
  std::vector<std::uint16_t> colorMap;  // palette images: 3 x 2^bits values
};

// Reads the first directory of a TIFF file; nothing when it is not one with
// a single strip.
inline std::optional<TiffStrip> ReadTiff(const std::string& bytes) {
  if (bytes.size() < 8) return std::nullopt;
  const bool little = bytes[0] == 'I';
  auto u16 = [&](std::size_t at) -> std::uint32_t {
    if (at + 2 > bytes.size()) return 0;
    const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data()) + at;
    return little ? (b[0] | b[1] << 8) : (b[0] << 8 | b[1]);
  };
  auto u32 = [&](std::size_t at) -> std::uint32_t {
    return little ? (u16(at) | u16(at + 2) << 16) : (u16(at) << 16 | u16(at + 2));
  };
  TiffStrip strip;
  std::uint32_t offset = 0, count = 0, stripCount = 0;
  const std::size_t ifd = u32(4);
  const std::uint32_t entries = u16(ifd);
  for (std::uint32_t i = 0; i < entries; ++i) {
    const std::size_t e = ifd + 2 + i * 12;
    const std::uint32_t tag = u16(e), type = u16(e + 2), n = u32(e + 4);
    auto value = [&](std::uint32_t index) -> std::uint32_t {
      const std::size_t size = type == 3 ? 2 : 4;
      const std::size_t at = n * size <= 4 ? e + 8 : u32(e + 8);
      return type == 3 ? u16(at + index * 2) : u32(at + index * 4);
    };
    switch (tag) {
      case 256: strip.width = static_cast<int>(value(0)); break;
      case 257: strip.height = static_cast<int>(value(0)); break;
      case 258: strip.bitsPerSample = static_cast<int>(value(0)); break;
      case 262: strip.photometric = static_cast<int>(value(0)); break;
      case 273: offset = value(0), stripCount = n; break;
      case 277: strip.samplesPerPixel = static_cast<int>(value(0)); break;
      case 279: count = value(0); break;
      case 317: strip.predictor = static_cast<int>(value(0)); break;
      case 320:
        for (std::uint32_t k = 0; k < n; ++k) strip.colorMap.push_back(static_cast<std::uint16_t>(value(k)));
        break;
      default: break;
    }
  }
  if (stripCount != 1 || std::size_t{offset} + count > bytes.size()) return std::nullopt;
  if (strip.samplesPerPixel == 0) strip.samplesPerPixel = 1;
  strip.data = bytes.substr(offset, count);
  return strip;
}

// Runs a shell command in the folder; false when it fails.
inline bool Shell(const qf::testutil::TempFolder& folder, const std::string& command) {
  return qf::testutil::Run("cd " + Quote(folder.Path()) + " && " + command + " >/dev/null 2>&1") == 0;
}

// The picture `source` (a file in the folder) compressed by tiffcp with
// `codec` ("g3", "g4", "lzw", "packbits", "zip:2", ...) into one strip.
inline std::optional<TiffStrip> Compress(const qf::testutil::TempFolder& folder, const std::string& source,
                                         const std::string& codec, const std::string& convertOptions = "") {
  const std::string plain = "plain-" + source + ".tif", packed = "packed-" + source + ".tif";
  if (!Shell(folder, "convert " + Quote(source) + " " + convertOptions + " -compress None " + Quote(plain)))
    return std::nullopt;
  if (!Shell(folder, "tiffcp -r 100000 -c " + codec + " " + Quote(plain) + " " + Quote(packed))) return std::nullopt;
  return ReadTiff(qf::testutil::ReadFile(folder.File(packed)));
}

// The pixels of a picture as ImageMagick reads them: 8-bit RGB, top row first.
inline std::vector<std::uint8_t> RgbPixels(const qf::testutil::TempFolder& folder, const std::string& source) {
  const std::string raw = source + ".rgb";
  if (!Shell(folder, "convert " + Quote(source) + " -depth 8 rgb:" + Quote(raw))) return {};
  return qf::testutil::ReadBytes(folder.File(raw));
}

}  // namespace imagetest
