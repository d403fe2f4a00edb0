#pragma once
// Pictures of drawn pixels as rows of letters, compared with rows written by
// hand. A picture that differs is also saved as a PNG (enlarged) under
// $QF_TEST_PICTURES, else /tmp/qf-ui-pictures, so that it can be looked at.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/gdi/RasterPaint.h"
#include "platform/vcl/Graphics.h"

namespace qf::testing_ui {

// Colour -> letter; a colour that is not in the legend shows as '?'.
using Legend = std::map<TColor, char>;

inline std::vector<std::string> PictureOf(const TBitmap& bitmap, const Legend& legend) {
  std::vector<std::string> rows;
  const Dib& dib = bitmap.Pixels();
  for (LONG y = 0; y < dib.Height(); ++y) {
    std::string row;
    for (LONG x = 0; x < dib.Width(); ++x) {
      auto it = legend.find(static_cast<TColor>(PixelToColor(dib.GetRgb(x, y))));
      row += it == legend.end() ? '?' : it->second;
    }
    rows.push_back(row);
  }
  return rows;
}

inline std::string PictureFolder() {
  const char* folder = std::getenv("QF_TEST_PICTURES");
  return folder && *folder ? folder : "/tmp/qf-ui-pictures";
}

// Writes the bitmap, each pixel as a square of `scale`, to <folder>/<name>.png.
inline std::string SavePicture(const TBitmap& bitmap, const std::string& name, int scale = 8) {
  const Dib& dib = bitmap.Pixels();
  std::filesystem::create_directories(PictureFolder());
  const std::string path = PictureFolder() + "/" + name + ".png";
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(dib.Width()) * scale, dib.Height() * scale);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (LONG y = 0; y < dib.Height() * scale; ++y)
    for (LONG x = 0; x < dib.Width() * scale; ++x)
      reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = dib.GetRgb(x / scale, y / scale);
  cairo_surface_mark_dirty(surface);
  cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
  return path;
}

inline std::string Joined(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += "  " + row + "\n";
  return text;
}

// Compares the bitmap with the expected rows; on a difference saves the picture.
inline ::testing::AssertionResult PictureIs(const TBitmap& bitmap, const Legend& legend,
                                            const std::vector<std::string>& expected, const std::string& name) {
  const std::vector<std::string> actual = PictureOf(bitmap, legend);
  if (actual == expected) return ::testing::AssertionSuccess();
  const std::string path = SavePicture(bitmap, name);
  return ::testing::AssertionFailure() << name << " drew\n"
                                       << Joined(actual) << "instead of\n"
                                       << Joined(expected) << "(picture: " << path << ")";
}

// A 24-bit bitmap of the given size filled with one colour.
inline void Blank(TBitmap& bitmap, int width, int height, TColor color) {
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(width, height);
  bitmap.Canvas().Brush().SetStyle(bsSolid);
  bitmap.Canvas().Brush().SetColor(color);
  bitmap.Canvas().FillRect(Rect(0, 0, width, height));
}

}  // namespace qf::testing_ui
