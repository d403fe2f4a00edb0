// Drawing calls with numbers from anywhere, as a page's content can make
// them: transforms, paths, pens with dashes, clips, saved states, text and
// an image, onto a metafile page and onto a small raster page. The metafile
// recorded must pass the EMF checks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gdiplus/GdiPlus.h"
#include "platform/rtl/Streams.h"

namespace {

// Reads past the end give 0. Float still advances by 4 when fewer bytes remain, so More turns
// false. For example, with size 6 and at_ 4, 8 > 6 gives v = 0 and at_ becomes 8.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool More() const { return at_ < size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  float Float() {
    float v = 0;
    // The raw bits are copied, so NaN, infinities and denormals all reach the drawing calls.
    if (at_ + 4 <= size_) std::memcpy(&v, data_ + at_, 4);
    at_ += 4;
    return v;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// There is one Session per process; its image and font are shared by both pages of every input and
// are never released.
struct Session {
  Session() {
    qf::GdiplusStartupInput input;
    qf::GdiplusStartup(&token, &input, nullptr);
    // A small picture to draw: 3 x 2 pixels, 24-bit BMP.
    const std::uint8_t bmp[] = {'B', 'M', 70,  0, 0, 0, 0, 0, 0,  0,  54, 0,  0,   0,   40,  0, 0, 0, 3,   0,
                                0,   0,   2,   0, 0, 0, 1, 0, 24, 0,  0,  0,  0,   0,   16,  0, 0, 0, 0,   0,
                                0,   0,   0,   0, 0, 0, 0, 0, 0,  0,  0,  0,  0,   0,   255, 0, 0, 0, 255, 0,
                                0,   0,   255, 0, 0, 0, 9, 9, 9,  99, 99, 99, 200, 200, 200, 0, 0, 0};
    qf::TMemoryStream stream;
    stream.WriteBuffer(bmp, sizeof bmp);
    // The stream is rewound so that loading starts at the BMP header.
    stream.SetPosition(0);
    qf::GdipLoadImageFromStream(&stream, &image);
    qf::GpFontFamily* family = nullptr;
    qf::GdipCreateFontFamilyFromName(u"Arial", nullptr, &family);
    qf::GdipCreateFont(family, 10, qf::FontStyleRegular, qf::UnitPoint, &font);
    qf::GdipDeleteFontFamily(family);
  }
  qf::ULONG_PTR token = 0;
  qf::GpImage* image = nullptr;
  qf::GpFont* font = nullptr;
};

// Input is taken by value, so each call starts again at byte 0 and both pages get the same
// sequence of calls.
void Run(Input in, qf::HDC dc, const Session& session) {
  qf::GpGraphics* g = nullptr;
  if (qf::GdipCreateFromHDC(dc, &g) != qf::Ok) return;
  qf::GpPath* path = nullptr;
  qf::GdipCreatePath(qf::FillModeAlternate, &path);
  qf::GpPen* pen = nullptr;
  // The pen is opaque black of width 1 and the brush is half-transparent red, both in ARGB.
  qf::GdipCreatePen1(0xFF000000, 1, qf::UnitWorld, &pen);
  qf::GpSolidFill* brush = nullptr;
  qf::GdipCreateSolidFill(0x80FF0000, &brush);
  std::vector<qf::GraphicsState> states;
  // Each step takes one selector byte modulo 14; the loop runs at most 64 steps.
  for (int step = 0; in.More() && step < 64; ++step) {
    switch (in.Byte() % 14) {
      case 0: {
        qf::GpMatrix* m = nullptr;
        // C++ leaves the evaluation order of function arguments unspecified, so which input float
        // lands in which matrix element depends on the compiler. The same holds for the other
        // calls that read several floats.
        qf::GdipCreateMatrix2(in.Float(), in.Float(), in.Float(), in.Float(), in.Float(), in.Float(), &m);
        qf::GdipMultiplyWorldTransform(g, m, static_cast<qf::GpMatrixOrder>(in.Byte() % 2));
        qf::GdipDeleteMatrix(m);
        break;
      }
      case 1: qf::GdipAddPathLine(path, in.Float(), in.Float(), in.Float(), in.Float()); break;
      case 2:
        qf::GdipAddPathBezier(path, in.Float(), in.Float(), in.Float(), in.Float(), in.Float(), in.Float(), in.Float(),
                              in.Float());
        break;
      case 3: qf::GdipAddPathRectangle(path, in.Float(), in.Float(), in.Float(), in.Float()); break;
      case 4: qf::GdipClosePathFigure(path); break;
      case 5:
        qf::GdipSetPathFillMode(path, static_cast<qf::GpFillMode>(in.Byte() % 2));
        qf::GdipFillPath(g, brush, path);
        break;
      case 6: {
        qf::GdipSetPenWidth(pen, in.Float());
        // A braced initializer is evaluated left to right, so the dashes take the bytes in order.
        float dashes[4] = {in.Float(), in.Float(), in.Float(), in.Float()};
        // One to four of the four dash values are used.
        qf::GdipSetPenDashArray(pen, dashes, 1 + in.Byte() % 4);
        qf::GdipSetPenDashOffset(pen, in.Float());
        qf::GdipSetPenLineJoin(pen, static_cast<qf::GpLineJoin>(in.Byte() % 4));
        // The start cap is flat, the end cap is one of four values taken from the input, and the
        // dash cap is round.
        qf::GdipSetPenLineCap197819(pen, qf::LineCapFlat, static_cast<qf::GpLineCap>(in.Byte() % 4), qf::DashCapRound);
        qf::GdipDrawPath(g, pen, path);
        break;
      }
      case 7: qf::GdipSetClipPath(g, path, static_cast<qf::CombineMode>(in.Byte() % 6)); break;
      case 8: qf::GdipResetPath(path); break;
      case 9: {
        qf::GraphicsState s = 0;
        qf::GdipSaveGraphics(g, &s);
        states.push_back(s);
        break;
      }
      // A random saved state k is restored, and resize(k) drops it along with every state saved
      // after it. For example, with 3 states and byte 7, k = 1 restores states[1] and keeps only
      // states[0].
      case 10:
        if (!states.empty()) {
          const std::size_t k = in.Byte() % states.size();
          qf::GdipRestoreGraphics(g, states[k]);
          states.resize(k);
        }
        break;
      case 11: {
        qf::GpRectF rect{in.Float(), in.Float(), in.Float(), in.Float()};
        // A length of -1 means the string is null-terminated; it contains a CRLF line break.
        qf::GdipDrawString(g, u"Fuzz\r\nText", -1, session.font, &rect, nullptr, brush);
        break;
      }
      case 12:
        qf::GdipDrawImageRectRect(g, session.image, in.Float(), in.Float(), in.Float(), in.Float(), in.Float(),
                                  in.Float(), in.Float(), in.Float(), qf::UnitPixel, nullptr, nullptr, nullptr);
        break;
      case 13:
        qf::GdipSetSmoothingMode(g, static_cast<qf::SmoothingMode>(in.Byte() % 6));
        qf::GdipSetPixelOffsetMode(g, static_cast<qf::PixelOffsetMode>(in.Byte() % 5));
        // The page unit is taken from 1 to 6, never 0.
        qf::GdipSetPageUnit(g, static_cast<qf::GpUnit>(1 + in.Byte() % 6));
        break;
    }
  }
  // The brush, pen and path are deleted before the graphics object.
  qf::GdipDeleteBrush(brush);
  qf::GdipDeletePen(pen);
  qf::GdipDeletePath(path);
  qf::GdipDeleteGraphics(g);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Session session;
  // The frame rectangle of an enhanced metafile is given in hundredths of a millimetre.
  qf::RECT frame{0, 0, 2100, 2970};
  qf::HDC metafile = qf::CreateEnhMetaFileW(nullptr, nullptr, &frame, u"fuzz");
  Run(Input(data, size), metafile, session);
  qf::HENHMETAFILE emf = qf::CloseEnhMetaFile(metafile);
  // The first call, with a null buffer, returns the size; the second call fills the buffer.
  std::vector<std::uint8_t> bytes(qf::GetEnhMetaFileBits(emf, 0, nullptr));
  qf::GetEnhMetaFileBits(emf, static_cast<qf::UINT>(bytes.size()), bytes.data());
  if (!qf::EmfValidate(bytes.data(), bytes.size())) std::abort();
  qf::DeleteEnhMetaFile(emf);

  // The raster page is a memory DC with a 40 by 40, 32-bit bitmap selected into it.
  qf::HDC raster = qf::CreateCompatibleDC(nullptr);
  qf::HBITMAP bitmap = qf::CreateBitmap(40, 40, 1, 32, nullptr);
  qf::SelectObject(raster, bitmap);
  Run(Input(data, size), raster, session);
  // The DC is deleted first, so the bitmap is no longer selected when it is deleted.
  qf::DeleteDC(raster);
  qf::DeleteObject(bitmap);
  return 0;
}
