#pragma once
// Helpers of the drawing-helper tests: a colour scheme in which every system
// colour the helpers use is distinct (the classic scheme gives 3D light and
// button face the same grey), pictures read back as letter maps naming
// those colours, PNG files of drawings for a reviewer, and a device context
// that keeps the text and fill calls made on it.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/user/SysColors.h"
#include "tests/support/RasterCanvas.h"

namespace qf::test {

// The letters of the pictures and their colours while the scheme is in place.
struct NamedColor {
  char letter;
  int index;  // system colour, or -1 for the canvas background
  COLORREF color;
};
inline const std::vector<NamedColor>& SchemeColors() {
  static const std::vector<NamedColor> colors = {
      {'.', -1, RGB(0, 160, 0)},                      // background the helpers must leave alone
      {'H', COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)},  // 3D highlight
      {'L', COLOR_3DLIGHT, RGB(224, 224, 160)},       // 3D light
      {'F', COLOR_BTNFACE, RGB(192, 192, 192)},       // button face
      {'S', COLOR_BTNSHADOW, RGB(128, 128, 128)},     // 3D shadow
      {'D', COLOR_3DDKSHADOW, RGB(64, 64, 64)},       // 3D dark shadow
      {'W', COLOR_WINDOW, RGB(255, 255, 224)},        // window
      {'K', COLOR_WINDOWFRAME, RGB(0, 0, 128)},       // window frame
      {'T', COLOR_WINDOWTEXT, RGB(0, 0, 0)},          // window text
      {'G', COLOR_GRAYTEXT, RGB(160, 96, 96)},        // grey text
  };
  return colors;
}
inline COLORREF Background() { return SchemeColors()[0].color; }

// Puts the scheme in place for the length of a test.
class DistinctSysColors {
 public:
  DistinctSysColors() {
    for (const NamedColor& c : SchemeColors())
      if (c.index >= 0) {
        indexes_.push_back(c.index);
        saved_.push_back(GetSysColor(c.index));
        std::uint32_t color = c.color;
        SetSysColors(1, &c.index, &color);
      }
  }
  ~DistinctSysColors() { SetSysColors(static_cast<int>(indexes_.size()), indexes_.data(), saved_.data()); }
  DistinctSysColors(const DistinctSysColors&) = delete;
  DistinctSysColors& operator=(const DistinctSysColors&) = delete;

 private:
  std::vector<int> indexes_;
  std::vector<std::uint32_t> saved_;
};

// A raster canvas filled with the background colour.
class Canvas : public RasterCanvas {
 public:
  Canvas(int width, int height) : RasterCanvas(width, height) {
    RECT all{0, 0, width, height};
    HBRUSH brush = CreateSolidBrush(Background());
    FillRect(dc(), &all, brush);
    DeleteObject(brush);
  }

  // One string per row, each pixel as the letter of its colour ('?' for others).
  std::vector<std::string> Map() const {
    std::vector<std::string> rows;
    for (int y = 0; y < Height(); ++y) {
      std::string row;
      for (int x = 0; x < Width(); ++x) row += LetterOf(GetPixel(dc(), x, y));
      rows.push_back(row);
    }
    return rows;
  }
  static char LetterOf(COLORREF color) {
    for (const NamedColor& c : SchemeColors())
      if (c.color == color) return c.letter;
    return '?';
  }

  // Writes the picture as a PNG for a reviewer and returns the file's path.
  std::string SavePng(const std::string& name) const {
    std::filesystem::path folder = OutputFolder();
    std::filesystem::create_directories(folder);
    std::string path = (folder / (name + ".png")).string();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, Width(), Height());
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < Height(); ++y)
      for (int x = 0; x < Width(); ++x) {
        COLORREF c = GetPixel(dc(), x, y);
        reinterpret_cast<std::uint32_t*>(data + y * stride)[x] =
            (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
      }
    cairo_surface_mark_dirty(surface);
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    return path;
  }

  // Pictures of failing tests go here: $QF_TEST_OUTPUT_DIR, else test-output/ in the working folder.
  static std::filesystem::path OutputFolder() {
    const char* dir = std::getenv("QF_TEST_OUTPUT_DIR");
    return std::filesystem::path(dir && *dir ? dir : "test-output") / "user_drawing";
  }
};

// Compares a drawing with its expected letter map; on a difference the
// drawing is saved as a PNG named after the case.
inline void ExpectMap(const Canvas& canvas, const std::vector<std::string>& expected, const std::string& name) {
  std::vector<std::string> actual = canvas.Map();
  if (actual == expected) return;
  std::string shown;
  for (std::size_t y = 0; y < actual.size(); ++y)
    shown += actual[y] + "   " + (y < expected.size() ? expected[y] : std::string()) + "\n";
  ADD_FAILURE() << name << ": drawn (left) and expected (right):\n" << shown << "picture: " << canvas.SavePng(name);
}

// A device context that draws nothing and keeps the text and fill calls.
class SpyDC : public DeviceContext {
 public:
  struct Text {
    int x, y;
    std::u16string text;
    std::vector<int> dx;
    bool clipped;
  };
  struct Fill {
    RECT rect;
    COLORREF color;
  };
  std::vector<Text> texts;
  std::vector<Fill> fills;

  BOOL ExtTextOutW(int x, int y, UINT, const RECT*, std::u16string_view text, const INT* dx) override {
    Text t{x, y, std::u16string(text), {}, State().clip.has_value()};
    if (dx) t.dx.assign(dx, dx + text.size());
    texts.push_back(std::move(t));
    return TRUE;
  }
  BOOL FillRect(const RECT& rect, HBRUSH brush) override {
    LOGBRUSH lb;
    GetObjectW(brush, sizeof lb, &lb);
    fills.push_back({rect, lb.lbColor});
    return TRUE;
  }
};

// A spy DC made live as a handle, with a font selected, for the length of a test.
class SpyCanvas {
 public:
  explicit SpyCanvas(const LOGFONTW& font) {
    auto spy = std::make_unique<SpyDC>();
    spy_ = spy.get();
    dc_ = RegisterDC(std::move(spy));
    font_ = CreateFontIndirectW(font);
    SelectObject(dc_, font_);
  }
  ~SpyCanvas() {
    DeleteDC(dc_);
    DeleteObject(font_);
  }
  SpyCanvas(const SpyCanvas&) = delete;
  SpyCanvas& operator=(const SpyCanvas&) = delete;

  HDC dc() const { return dc_; }
  SpyDC& spy() const { return *spy_; }
  // The lines drawn, as text with each tab shown as a space (as drawn).
  std::vector<std::u16string> Lines() const {
    std::vector<std::u16string> lines;
    for (const SpyDC::Text& t : spy_->texts) lines.push_back(t.text);
    return lines;
  }
  int Extent(std::u16string_view text) const {
    SIZE size;
    GetTextExtentPoint32W(dc_, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
  }
  TEXTMETRICW Metrics() const {
    TEXTMETRICW tm;
    GetTextMetricsW(dc_, &tm);
    return tm;
  }

 private:
  SpyDC* spy_ = nullptr;
  HDC dc_ = nullptr;
  HFONT font_ = nullptr;
};

}  // namespace qf::test
