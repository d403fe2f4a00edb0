/*
 * Supports the GDI+ tests: a fixture starts GDI+ before each test and shuts it down after,
 * unique_ptr aliases release each created object through its matching GDI+ call, and factory
 * helpers create paths, pens, brushes, fonts, matrices and images while checking their status.
 * Drawing goes through a callback handed a GpGraphics, either on a metafile DC, whose records are
 * read back with Records, OfType and PolyPoints, or on a white memory-DC bitmap (RasterPage) whose
 * pixels are read directly. CaseName turns a parameterised case's description into a test name.
 */
#pragma once
// Helpers of the GDI+ tests: a started session, graphics on a metafile page
// and on a raster page, owners for the interface's objects, and reading the
// recorded records back.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/gdiplus/GdiPlus.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Graphics.h"
#include "tests/support/EmfTestSupport.h"

namespace qf::test {

class GdiplusSession : public ::testing::Test {
 protected:
  void SetUp() override {
    GdiplusStartupInput input;
    // ASSERT_EQ fails SetUp fatally, so the test body is not run when GDI+ did not start.
    ASSERT_EQ(GdiplusStartup(&token_, &input, nullptr), Ok);
  }
  void TearDown() override { GdiplusShutdown(token_); }

 private:
  ULONG_PTR token_ = 0;
};

// The release function is a template argument, so each deleter is stateless and each alias calls
// the delete or dispose function of its own type.
template <class T, Status (*Delete)(T*)>
struct GpDeleter {
  void operator()(T* object) const { Delete(object); }
};
using PathPtr = std::unique_ptr<GpPath, GpDeleter<GpPath, GdipDeletePath>>;
using PenPtr = std::unique_ptr<GpPen, GpDeleter<GpPen, GdipDeletePen>>;
using BrushPtr = std::unique_ptr<GpBrush, GpDeleter<GpBrush, GdipDeleteBrush>>;
using FamilyPtr = std::unique_ptr<GpFontFamily, GpDeleter<GpFontFamily, GdipDeleteFontFamily>>;
using FontPtr = std::unique_ptr<GpFont, GpDeleter<GpFont, GdipDeleteFont>>;
using ImagePtr = std::unique_ptr<GpImage, GpDeleter<GpImage, GdipDisposeImage>>;
using AttributesPtr = std::unique_ptr<GpImageAttributes, GpDeleter<GpImageAttributes, GdipDisposeImageAttributes>>;
using MatrixPtr = std::unique_ptr<GpMatrix, GpDeleter<GpMatrix, GdipDeleteMatrix>>;

inline PathPtr NewPath(GpFillMode mode = FillModeAlternate) {
  GpPath* path = nullptr;
  // EXPECT rather than ASSERT, since ASSERT needs a void function: a failed creation is recorded,
  // but the helper still returns an owner, which may hold null.
  EXPECT_EQ(GdipCreatePath(mode, &path), Ok);
  return PathPtr(path);
}
inline PenPtr NewPen(ARGB color, REAL width) {
  GpPen* pen = nullptr;
  EXPECT_EQ(GdipCreatePen1(color, width, UnitWorld, &pen), Ok);
  return PenPtr(pen);
}
inline BrushPtr NewBrush(ARGB color) {
  GpSolidFill* brush = nullptr;
  EXPECT_EQ(GdipCreateSolidFill(color, &brush), Ok);
  return BrushPtr(brush);
}
inline FontPtr NewFont(const char16_t* family, REAL size, INT style = FontStyleRegular, GpUnit unit = UnitPoint) {
  GpFontFamily* f = nullptr;
  EXPECT_EQ(GdipCreateFontFamilyFromName(family, nullptr, &f), Ok);
  // The family is owned only until the function returns; the font is created from it before it is
  // released.
  FamilyPtr owner(f);
  GpFont* font = nullptr;
  EXPECT_EQ(GdipCreateFont(f, size, style, unit, &font), Ok);
  return FontPtr(font);
}
inline MatrixPtr NewMatrix(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy) {
  GpMatrix* m = nullptr;
  EXPECT_EQ(GdipCreateMatrix2(m11, m12, m21, m22, dx, dy, &m), Ok);
  return MatrixPtr(m);
}

// An image decoded from bytes.
inline ImagePtr LoadImage(const std::vector<std::uint8_t>& bytes, Status expected = Ok) {
  TMemoryStream stream;
  // Empty input skips the write; rewinding makes the decoder read from the first byte.
  if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  stream.SetPosition(0);
  GpImage* image = nullptr;
  // `expected` lets tests of bad data check a failing status; the owner then holds whatever
  // pointer the call left, null if it set none.
  EXPECT_EQ(GdipLoadImageFromStream(&stream, &image), expected);
  return ImagePtr(image);
}

// A BMP file of the given pixels (0x00RRGGBB, rows top-down).
inline std::vector<std::uint8_t> BmpFile(int width, int height, const std::function<std::uint32_t(int, int)>& pixel) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(width, height);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      std::uint32_t rgb = pixel(x, y);
      // 24-bit rows store blue, green, red: 0x00FF8000 becomes the bytes 00, 80, FF.
      row[3 * x] = static_cast<std::uint8_t>(rgb), row[3 * x + 1] = static_cast<std::uint8_t>(rgb >> 8);
      row[3 * x + 2] = static_cast<std::uint8_t>(rgb >> 16);
    }
  }
  TMemoryStream stream;
  bitmap.SaveToStream(stream);
  return std::vector<std::uint8_t>(stream.Memory(), stream.Memory() + stream.Size());
}

// A page of `width` x `height` pixels recorded through a graphics.
inline HENHMETAFILE RecordPage(int width, int height, const std::function<void(GpGraphics*)>& draw) {
  // The frame is in hundredths of a millimetre at 96 pixels per inch: 400 pixels give 400 * 2540 /
  // 96 = 10583 after integer division.
  RECT frame{0, 0, width * 2540 / 96, height * 2540 / 96};
  HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, std::u16string_view(u"Test\0Page\0", 10));
  GpGraphics* graphics = nullptr;
  EXPECT_EQ(GdipCreateFromHDC(dc, &graphics), Ok);
  draw(graphics);
  // The graphics draws into the DC, so it is deleted before the DC is closed.
  EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
  return CloseEnhMetaFile(dc);
}

inline std::vector<Record> RecordsOf(const std::function<void(GpGraphics*)>& draw, int width = 400, int height = 400) {
  HENHMETAFILE emf = RecordPage(width, height, draw);
  std::vector<Record> records = Records(emf);
  // The records hold copies of their bytes, so the metafile can be deleted before they are
  // returned.
  DeleteEnhMetaFile(emf);
  return records;
}

// A white 32-bit bitmap in a memory DC.
class RasterPage {
 public:
  RasterPage(int width, int height) : width_(width), height_(height) {
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateBitmap(width, height, 1, 32, nullptr);
    SelectObject(dc_, bitmap_);
    RECT all{0, 0, width, height};
    // Filling white makes any pixel nothing drew read as 0xFFFFFF.
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~RasterPage() {
    // The DC goes first because the bitmap is still selected into it.
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  RasterPage(const RasterPage&) = delete;
  RasterPage& operator=(const RasterPage&) = delete;

  HDC Dc() const { return dc_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // 0x00RRGGBB.
  std::uint32_t Pixel(int x, int y) const { return GdiCast<BitmapObject>(bitmap_)->dib.GetRgb(x, y); }
  void Draw(const std::function<void(GpGraphics*)>& draw) {
    GpGraphics* graphics = nullptr;
    // Inside a void method ASSERT returns early, so a failed creation skips `draw`.
    ASSERT_EQ(GdipCreateFromHDC(dc_, &graphics), Ok);
    draw(graphics);
    GdipDeleteGraphics(graphics);
  }

 private:
  int width_, height_;
  HDC dc_;
  HBITMAP bitmap_;
};

// A test name from a case's description: its words run together.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  bool upper = true;
  // Each ASCII letter or digit is kept; one that follows a separator or starts the name is
  // upper-cased if it is a lower-case letter, and other characters are dropped. Example: "fill a
  // path" gives "FillAPath".
  for (const char* c = info.param.name; *c; ++c) {
    const bool alnum = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
    if (!alnum) {
      upper = true;
      continue;
    }
    name.push_back(upper && *c >= 'a' && *c <= 'z' ? static_cast<char>(*c - 'a' + 'A') : *c);
    upper = false;
  }
  return name;
}

// The records of one type.
inline std::vector<Record> OfType(const std::vector<Record>& records, DWORD type) {
  std::vector<Record> out;
  for (const Record& r : records)
    if (r.type == type) out.push_back(r);
  return out;
}

// The points of a polygon or polyline record, 16- or 32-bit.
inline std::vector<POINT> PolyPoints(const Record& r) {
  EMRPOLY poly = r.As<EMRPOLY>();
  std::vector<POINT> points(poly.cpts);
  // The 16-bit record types form one contiguous range; their points are pairs of int16, 4 bytes
  // each, widened to POINT, while the other types are copied 8 bytes a point.
  const bool small = r.type >= EMR_POLYBEZIER16 && r.type <= EMR_POLYLINETO16;
  for (DWORD i = 0; i < poly.cpts; ++i) {
    if (small) {
      std::int16_t xy[2];
      std::memcpy(xy, r.bytes.data() + sizeof(EMRPOLY) + i * 4, 4);
      points[i] = {xy[0], xy[1]};
    } else {
      std::memcpy(&points[i], r.bytes.data() + sizeof(EMRPOLY) + i * 8, 8);
    }
  }
  return points;
}

}  // namespace qf::test
