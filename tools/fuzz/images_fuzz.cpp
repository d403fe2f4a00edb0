// Pictures from anywhere (BMP, JPEG, PNG and whatever else arrives) loaded
// through the GDI+ layer, and when they load, drawn turned and half
// transparent onto a metafile page and onto a small raster page.
#include <cstddef>
#include <cstdint>

#include "platform/gdiplus/GdiPlus.h"
#include "platform/rtl/Streams.h"

namespace {

void Draw(qf::HDC dc, qf::GpImage* image) {
  qf::GpGraphics* graphics = nullptr;
  if (qf::GdipCreateFromHDC(dc, &graphics) != qf::Ok) return;
  qf::GpImageAttributes* attributes = nullptr;
  qf::GdipCreateImageAttributes(&attributes);
  qf::ColorMatrix half;
  for (int i = 0; i < 5; ++i) half.m[i][i] = 1;
  half.m[3][3] = 0.5f;
  qf::GdipSetImageAttributesColorMatrix(attributes, qf::ColorAdjustTypeDefault, 1, &half, nullptr,
                                        qf::ColorMatrixFlagsDefault);
  qf::UINT w = 0, h = 0;
  qf::GdipGetImageWidth(image, &w);
  qf::GdipGetImageHeight(image, &h);
  qf::GdipRotateWorldTransform(graphics, 30, qf::MatrixOrderAppend);
  qf::GdipDrawImageRectRect(graphics, image, 4, 4, 40, 30, 0, 0, static_cast<qf::REAL>(w), static_cast<qf::REAL>(h),
                            qf::UnitPixel, attributes, nullptr, nullptr);
  qf::GdipDisposeImageAttributes(attributes);
  qf::GdipDeleteGraphics(graphics);
}

struct Session {
  Session() {
    qf::GdiplusStartupInput input;
    qf::GdiplusStartup(&token, &input, nullptr);
  }
  qf::ULONG_PTR token = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Session session;
  qf::TMemoryStream stream;
  if (size) stream.WriteBuffer(data, static_cast<std::int64_t>(size));
  stream.SetPosition(0);
  qf::GpImage* image = nullptr;
  if (qf::GdipLoadImageFromStream(&stream, &image) != qf::Ok) return 0;
  // Pictures as large as the limits allow are fine to load, but too slow to draw here.
  qf::UINT w = 0, h = 0;
  qf::GdipGetImageWidth(image, &w);
  qf::GdipGetImageHeight(image, &h);
  if (static_cast<std::uint64_t>(w) * h <= 1u << 20) {
    qf::RECT frame{0, 0, 1270, 1270};
    qf::HDC metafile = qf::CreateEnhMetaFileW(nullptr, nullptr, &frame, u"fuzz");
    Draw(metafile, image);
    qf::DeleteEnhMetaFile(qf::CloseEnhMetaFile(metafile));
    qf::HDC raster = qf::CreateCompatibleDC(nullptr);
    qf::HBITMAP bitmap = qf::CreateBitmap(48, 48, 1, 32, nullptr);
    qf::SelectObject(raster, bitmap);
    Draw(raster, image);
    qf::DeleteDC(raster);
    qf::DeleteObject(bitmap);
  }
  qf::GdipDisposeImage(image);
  return 0;
}
