#pragma once
// PNG decoding through libpng into 32-bit pixels (0xAARRGGBB, straight
// alpha, rows top-down). Sizes are checked against the picture limits of
// platform/gdi/Dib.h before any pixel memory is taken.
#include <cstdint>
#include <string>
#include <vector>

namespace qf {

struct DecodedPng {
  int width = 0, height = 0;
  bool hasAlpha = false;  // the file carries alpha or a transparent colour
  bool tooLarge = false;  // refused for its size
  std::vector<std::uint32_t> pixels;
  std::string error;
};

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// False (with `error` set) for data that is not a PNG, is damaged, or is too large.
bool DecodePng(const std::uint8_t* data, std::size_t size, DecodedPng& out);

}  // namespace qf
