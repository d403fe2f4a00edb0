// TGraphic's file helpers and TBitmap: a DIB in one of the pixel formats,
// with a canvas, scan lines and the BMP file format.
#include <algorithm>
#include <cstring>

#include "platform/gdi/MetafileDC.h"
#include "platform/gdi/RasterPaint.h"
#include "platform/rtl/Filer.h"
#include "platform/vcl/Graphics.h"

namespace qf {

// Handlers run only when one is set, so changing a graphic that nobody watches costs nothing.
void TGraphic::Changed() {
  if (OnChange) OnChange(this);
}

// Takes everything from the current position to the end; a negative remainder or one above 2^31
// raises EInvalidGraphic before any buffer is allocated, and an empty remainder yields an empty
// vector without reading.
std::vector<std::uint8_t> TGraphic::ReadPictureBytes(TStream& stream) {
  std::int64_t size = stream.Size() - stream.Position();
  if (size < 0 || size > (std::int64_t{1} << 31)) throw EInvalidGraphic("Stream too large for a picture");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (size) stream.ReadBuffer(bytes.data(), size);
  return bytes;
}

void TGraphic::DefineProperties(TFiler& filer) {
  TPersistent::DefineProperties(filer);
  filer.DefineBinaryProperty(
      "Data", [this](TStream& stream) { ReadData(stream); }, [this](TStream& stream) { WriteData(stream); }, !Empty());
}

void TGraphic::ReadData(TStream& stream) {
  std::uint8_t size[4];
  stream.ReadBuffer(size, 4);
  // The count is little-endian; the top byte is widened to 64 bits first so that a value of 0x80
  // or more cannot overflow int when shifted by 24. Bytes 10 00 00 00 give 16.
  std::int64_t length = size[0] | size[1] << 8 | size[2] << 16 | static_cast<std::int64_t>(size[3]) << 24;
  // A count larger than the bytes left in the property raises EReadError before anything is
  // copied.
  if (length > stream.Size() - stream.Position()) throw EReadError("Picture data longer than the property");
  TMemoryStream picture;
  // The picture gets a stream of its own, rewound to 0, so that LoadFromStream sees exactly
  // `length` bytes; a zero count leaves it empty for the graphic's loader to reject or accept.
  if (length > 0) picture.CopyFrom(stream, length);
  picture.SetPosition(0);
  LoadFromStream(picture);
}

void TGraphic::WriteData(TStream& stream) {
  TMemoryStream picture;
  SaveToStream(picture);
  // The size is cut to 32 bits to match the four-byte count that ReadData expects.
  auto length = static_cast<std::uint32_t>(picture.Size());
  std::uint8_t size[4] = {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
                          static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24)};
  stream.WriteBuffer(size, 4);
  picture.SaveToStream(stream);
}

void TGraphic::LoadFromFile(const std::string& fileName) {
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream);
}

void TGraphic::SaveToFile(const std::string& fileName) {
  TFileStream stream(fileName, fmCreate);
  SaveToStream(stream);
}

namespace {

// Both 15- and 16-bit formats are stored in 16 bits, and FormatOf maps 16 back to pf15bit, so
// pf16bit becomes pf15bit once pixels are adopted.
int BitsOf(TPixelFormat format) {
  switch (format) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit:
    case pf16bit: return 16;
    case pf32bit: return 32;
    default: return 24;  // pfDevice and pfCustom are 24-bit here
  }
}

TPixelFormat FormatOf(int bits) {
  switch (bits) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 16: return pf15bit;
    case 32: return pf32bit;
    default: return pf24bit;
  }
}

}  // namespace

TBitmap::TBitmap() = default;

// The canvas and its memory DC go first, so the bitmap is no longer selected into a DC when it is
// deleted.
TBitmap::~TBitmap() {
  canvas_.reset();
  ReleaseCanvasDC();
  if (handle_) DeleteObject(handle_);
}

void TBitmap::ReleaseCanvasDC() {
  if (canvasDC_) DeleteDC(canvasDC_);
  canvasDC_ = nullptr;
}

int TBitmap::Width() const { return handle_ ? Object()->dib.Width() : 0; }
int TBitmap::Height() const { return handle_ ? Object()->dib.Height() : 0; }
bool TBitmap::Empty() const { return Width() == 0 || Height() == 0; }

const Dib& TBitmap::Pixels() const {
  static const Dib empty;
  return handle_ ? Object()->dib : empty;
}

// A width or height of 0 yields a null handle, which is an empty bitmap; negative sizes raise. A
// palette is carried over only when the old bitmap has the same depth of 8 bits or less.
void TBitmap::Recreate(int width, int height, int bpp, bool keep) {
  if (width < 0 || height < 0) throw EInvalidGraphicOperation("Invalid bitmap size");
  HBITMAP fresh = nullptr;
  if (width > 0 && height > 0) {
    fresh = CreateBitmap(width, height, 1, static_cast<UINT>(bpp), nullptr);
    if (!fresh) throw EInvalidGraphicOperation("Out of system resources");
    Dib& dib = GdiCast<BitmapObject>(fresh)->dib;
    if (bpp <= 8 && handle_ && Object()->dib.BitsPerPixel() == bpp)
      dib.Palette() = Object()->dib.Palette();
    else if (bpp == 8 || bpp == 4) {
      // A grey ramp; the exact table of the original platform's halftone palette is not needed here.
      for (std::size_t i = 0; i < dib.Palette().size(); ++i) {
        // A grey ramp across the table: with 16 entries, entry i is i*255/15, giving 0, 17, 34 and
        // so on up to 255.
        BYTE v = static_cast<BYTE>(i * 255 / (dib.Palette().size() - 1));
        dib.Palette()[i] = {v, v, v, 0};
      }
    }
    // New bitmaps start white; in 24 bits that is every byte of a row's pixels.
    for (LONG y = 0; y < height; ++y) {
      // In 24 bits, white is every byte set to 0xFF, so a memset replaces the SetRgb loop for the
      // row.
      if (bpp == 24) {
        std::memset(dib.Row(y), 0xFF, static_cast<std::size_t>(width) * 3);
        continue;
      }
      for (LONG x = 0; x < width; ++x) dib.SetRgb(x, y, 0xFFFFFF);
    }
    // With `keep`, only the overlap is copied through GetRgb and SetRgb, which converts between
    // depths. For example, going from 10x5 to 4x8 copies the 4x5 corner, and rows 5 to 7 stay
    // white.
    if (keep && handle_) {
      const Dib& old = Object()->dib;
      for (LONG y = 0; y < std::min<LONG>(height, old.Height()); ++y)
        for (LONG x = 0; x < std::min<LONG>(width, old.Width()); ++x) dib.SetRgb(x, y, old.GetRgb(x, y));
    }
  }
  Install(fresh);
}

// Install is the only path that replaces handle_; every resize, format change, load or clear ends
// here and fires Changed.
void TBitmap::Install(HBITMAP fresh) {
  // The canvas's DC lets go of the old bitmap before it is deleted.
  if (canvasDC_) {
    // A null bitmap cannot stay selected in the DC, so the canvas and its DC are dropped; Canvas()
    // makes new ones on its next call.
    if (fresh)
      SelectObject(canvasDC_, fresh);
    else {
      canvas_.reset();
      ReleaseCanvasDC();
    }
  }
  if (handle_) DeleteObject(handle_);
  handle_ = fresh;
  Changed();
}

void TBitmap::SetSize(int width, int height) {
  // A request for the current size does nothing, so no Changed fires.
  if (width == Width() && height == Height()) return;
  Recreate(width, height, BitsOf(pixelFormat_), true);
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
  if (format == pixelFormat_) return;
  pixelFormat_ = format;
  // Without pixels, only the format is recorded; it takes effect at the next SetSize.
  if (handle_) Recreate(Width(), Height(), BitsOf(format), true);
}

std::uint8_t* TBitmap::ScanLine(int y) {
  if (!handle_ || y < 0 || y >= Height()) throw EInvalidGraphicOperation("Scan line index out of range");
  return Object()->dib.Row(y);
}

// The canvas is made on first use on a screen-compatible memory DC. When there is no bitmap yet,
// Install selects one into that DC later.
TCanvas& TBitmap::Canvas() {
  if (!canvas_) {
    canvas_ = std::make_unique<TCanvas>();
    canvasDC_ = CreateCompatibleDC(nullptr);
    if (handle_) SelectObject(canvasDC_, handle_);
    canvas_->SetHandle(canvasDC_);
  }
  return *canvas_;
}

// The caller owns the returned handle; the canvas is discarded and no Changed fires.
HBITMAP TBitmap::ReleaseHandle() {
  canvas_.reset();
  ReleaseCanvasDC();
  HBITMAP h = handle_;
  handle_ = nullptr;
  return h;
}

// A colour set in tmFixed mode wins. Otherwise the pixel at column 0 of row Height()-1 is used
// (clWhite for monochrome), with the 0x02000000 bit added.
TColor TBitmap::TransparentColor() const {
  if (transparentColor_ != clDefault && TransparentMode == tmFixed) return transparentColor_;
  if (Empty()) return clDefault;
  TColor corner = Monochrome() ? clWhite : static_cast<TColor>(PixelToColor(Object()->dib.GetRgb(0, Height() - 1)));
  return corner | 0x02000000;
}

// Matches are recorded before Recreate, because Recreate with keep false discards the old pixels
// that are compared.
void TBitmap::Mask(TColor transparentColor) {
  if (Empty()) return;
  const std::uint32_t key = static_cast<std::uint32_t>(ColorToRGB(transparentColor)) & 0xFFFFFF;
  const Dib& source = Object()->dib;
  std::vector<bool> transparent(static_cast<std::size_t>(Width()) * Height());
  for (LONG y = 0; y < source.Height(); ++y)
    for (LONG x = 0; x < source.Width(); ++x)
      transparent[static_cast<std::size_t>(y) * Width() + x] = PixelToColor(source.GetRgb(x, y)) == key;
  pixelFormat_ = pf1bit;
  Recreate(Width(), Height(), 1, false);
  Dib& mask = Object()->dib;
  for (LONG y = 0; y < mask.Height(); ++y)
    for (LONG x = 0; x < mask.Width(); ++x)
      mask.SetRgb(x, y, transparent[static_cast<std::size_t>(y) * Width() + x] ? 0xFFFFFF : 0);
  Changed();
}

void TBitmap::SetTransparentColor(TColor color) {
  transparentColor_ = color;
  TransparentMode = color == clDefault ? tmAuto : tmFixed;
  Changed();
}

// A null source empties the bitmap and notifies watchers.
void TBitmap::Assign(const TPersistent* source) {
  if (!source) {
    canvas_.reset();
    ReleaseCanvasDC();
    if (handle_) DeleteObject(handle_);
    handle_ = nullptr;
    Changed();
    return;
  }
  if (auto* other = dynamic_cast<const TBitmap*>(source)) {
    if (other == this) return;
    pixelFormat_ = other->pixelFormat_;
    transparent_ = other->transparent_;
    transparentColor_ = other->transparentColor_;
    TransparentMode = other->TransparentMode;
    if (other->Empty()) {
      Recreate(0, 0, BitsOf(pixelFormat_), false);
      return;
    }
    // Recreate sets up the handle and depth; the copied Dib then replaces its white pixels and
    // palette in one go.
    Recreate(other->Width(), other->Height(), other->Object()->dib.BitsPerPixel(), false);
    Object()->dib = other->Object()->dib;
    return;
  }
  if (auto* graphic = dynamic_cast<const TGraphic*>(source)) {
    // Any other picture is drawn onto a white bitmap of its size.
    Recreate(graphic->Width(), graphic->Height(), BitsOf(pixelFormat_), false);
    // Other graphics are rasterised through their own Draw, so the result takes this bitmap's
    // current pixel format. Draw is not const, hence the cast.
    if (!Empty()) const_cast<TGraphic*>(graphic)->Draw(Canvas(), Rect(0, 0, Width(), Height()));
    return;
  }
  TGraphic::Assign(source);
}

void TBitmap::LoadFromStream(TStream& stream) {
  std::vector<std::uint8_t> bytes = ReadPictureBytes(stream);
  BITMAPFILEHEADER fh;
  if (bytes.size() < sizeof fh + 12) throw EInvalidGraphic("Bitmap image is not valid");
  std::memcpy(&fh, bytes.data(), sizeof fh);
  // 0x4D42 is the BMP file signature; bfOffBits splits the bytes into the header and colour table
  // before it and the pixel bits after it.
  if (fh.bfType != 0x4D42 || fh.bfOffBits < sizeof fh || fh.bfOffBits > bytes.size())
    throw EInvalidGraphic("Bitmap image is not valid");
  LoadFromPackedDib(bytes.data() + sizeof fh, fh.bfOffBits - sizeof fh, bytes.data() + fh.bfOffBits,
                    bytes.size() - fh.bfOffBits);
}

void TBitmap::LoadFromPackedDib(const std::uint8_t* info, std::size_t infoSize, const std::uint8_t* bits,
                                std::size_t bitsSize) {
  Dib dib;
  std::string error;
  if (!dib.LoadPacked(info, infoSize, bits, bitsSize, &error)) throw EInvalidGraphic("Bitmap image is not valid");
  // The loaded pixels become the bitmap's own: no second bitmap of the same
  // size is made and filled first.
  AdoptPixels(std::move(dib));
}

// A 1x1 bitmap of the right depth is made, and its Dib is then replaced by the moved pixels, so no
// full-size fill happens. Pixels with a zero dimension give an empty bitmap.
void TBitmap::AdoptPixels(Dib&& pixels) {
  pixelFormat_ = FormatOf(pixels.BitsPerPixel());
  HBITMAP fresh = nullptr;
  if (pixels.Width() > 0 && pixels.Height() > 0) {
    fresh = CreateBitmap(1, 1, 1, static_cast<UINT>(pixels.BitsPerPixel()), nullptr);
    if (!fresh) throw EInvalidGraphicOperation("Out of system resources");
    GdiCast<BitmapObject>(fresh)->dib = std::move(pixels);
  }
  Install(fresh);
}

// The file header's offset points just past the info block, and bfSize counts the header, info and
// bits.
void TBitmap::SaveToStream(TStream& stream) {
  std::vector<std::uint8_t> info, bits;
  Pixels().SavePacked(info, bits);
  if (Empty()) {
    // An empty bitmap is saved as a 0 x 0 header, as Delphi does.
    info.assign(40, 0);
    BITMAPINFOHEADER h;
    h.biBitCount = static_cast<WORD>(BitsOf(pixelFormat_));
    std::memcpy(info.data(), &h, sizeof h);
  }
  BITMAPFILEHEADER fh;
  fh.bfOffBits = static_cast<DWORD>(sizeof fh + info.size());
  fh.bfSize = static_cast<DWORD>(sizeof fh + info.size() + bits.size());
  stream.WriteBuffer(&fh, sizeof fh);
  stream.WriteBuffer(info.data(), static_cast<std::int64_t>(info.size()));
  if (!bits.empty()) stream.WriteBuffer(bits.data(), static_cast<std::int64_t>(bits.size()));
}

// Nothing is drawn when the bitmap is empty or the canvas's DC is not a live one.
void TBitmap::Draw(TCanvas& canvas, const TRect& rect) {
  if (Empty()) return;
  HDC dc = canvas.Handle();
  DeviceContext* target = LiveDC(dc);
  if (!target) return;
  if (target->ObjectType() == OBJ_ENHMETADC) {
    // Into a metafile: one STRETCHDIBITS with a 24-bit bottom-up DIB.
    std::vector<std::uint8_t> info, bits;
    Object()->dib.SavePacked(info, bits, 24);
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0, 0, Width(), Height(),
                  bits.data(), reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, canvas.CopyMode);
    return;
  }
  // Ordinary DCs are blitted from this bitmap's own canvas DC, stretched to `rect`. Transparent
  // bitmaps skip pixels of TransparentColor, taken to 24 bits, and ignore CopyMode.
  HDC source = Canvas().Handle();
  SetStretchBltMode(dc, COLORONCOLOR);
  if (Transparent()) {
    TransparentBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, source, 0, 0, Width(),
                   Height(), static_cast<UINT>(ColorToRGB(TransparentColor() & 0xFFFFFF)));
    return;
  }
  StretchBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, source, 0, 0, Width(), Height(),
             canvas.CopyMode);
}

// Both classes are registered under their base classes.
QF_REGISTER_CLASS(TGraphic, TPersistent) {}
QF_REGISTER_CLASS(TBitmap, TGraphic) {}

}  // namespace qf
