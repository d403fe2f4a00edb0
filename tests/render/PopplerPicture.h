#pragma once
// The recorded page against poppler's picture of it: the page's metafile is
// played onto a raster at 96 dpi and correlated, in gray, with what
// `pdftoppm -r 96 -gray` draws of the same page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/GdiplusTestSupport.h"
#include "tests/support/RenderSupport.h"
#include "tests/support/Shell.h"

namespace rendertest {

// A binary gray map as pdftoppm writes it; false for anything else.
inline bool ReadPgm(const std::string& path, int& width, int& height, std::vector<int>& pixels) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int max = 0;
  in >> magic >> width >> height >> max;
  in.get();
  if (magic != "P5" || width <= 0 || height <= 0 || max != 255) return false;
  std::vector<unsigned char> bytes(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  pixels.assign(bytes.begin(), bytes.end());
  return static_cast<bool>(in);
}

// The correlation of the two pictures of page `pageNo` (1 when they are the
// same up to brightness and contrast; 0 when either is blank or pdftoppm
// failed).
inline double CorrelationWithPoppler(Document& d, int pageNo = 1) {
  const auto size = d.PageSize(pageNo);
  auto metafile = d.Render(pageNo);
  qf::test::RasterPage raster(size.width, size.height);
  qf::RECT rect{0, 0, size.width, size.height};
  qf::PlayEnhMetaFile(raster.Dc(), metafile->Handle(), &rect);
  const std::string stem = d.folder.File("poppler");
  const std::string page = std::to_string(pageNo);
  EXPECT_EQ(qf::testutil::Run("pdftoppm -r 96 -gray -f " + page + " -l " + page + " -singlefile " +
                              qf::testutil::Quote(d.path) + " " + qf::testutil::Quote(stem)),
            0);
  int width = 0, height = 0;
  std::vector<int> theirs;
  if (!ReadPgm(stem + ".pgm", width, height, theirs)) return 0;
  const int w = std::min(width, size.width), h = std::min(height, size.height);
  double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
  const double n = static_cast<double>(w) * h;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t rgb = raster.Pixel(x, y);
      const double a = 0.299 * ((rgb >> 16) & 0xFF) + 0.587 * ((rgb >> 8) & 0xFF) + 0.114 * (rgb & 0xFF);
      const double b =
          theirs[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
      sa += a, sb += b, saa += a * a, sbb += b * b, sab += a * b;
    }
  }
  const double cov = sab / n - (sa / n) * (sb / n);
  const double va = saa / n - (sa / n) * (sa / n), vb = sbb / n - (sb / n) * (sb / n);
  return va > 0 && vb > 0 ? cov / std::sqrt(va * vb) : 0;
}

}  // namespace rendertest
