#pragma once
// A page rasterised by poppler (pdftoppm's binary PPM), for tests that
// compare what another program shows.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace qf::testutil {

struct Raster {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  std::uint32_t At(int x, int y) const {
    const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
  }
  // Near white: what a page shows where nothing is drawn.
  bool White(int x, int y) const {
    const std::uint32_t c = At(x, y);
    return (c >> 16) > 235 && ((c >> 8) & 0xFF) > 235 && (c & 0xFF) > 235;
  }
};

// A binary PPM (P6, maxval 255) as pdftoppm writes it; empty when it is none.
inline Raster ReadPpm(const std::string& file) {
  Raster raster;
  std::ifstream in(file, std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> raster.width >> raster.height >> maxval;
  in.get();
  if (magic != "P6" || maxval != 255 || raster.width <= 0 || raster.height <= 0) return {};
  raster.rgb.resize(static_cast<std::size_t>(raster.width) * raster.height * 3);
  in.read(reinterpret_cast<char*>(raster.rgb.data()), static_cast<std::streamsize>(raster.rgb.size()));
  return raster;
}

}  // namespace qf::testutil
