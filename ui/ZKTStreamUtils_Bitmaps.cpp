// Bitmap and wave records of the control library's containers.
#include <cstring>

#include "platform/gdi/Gdi.h"
#include "platform/vcl/Graphics.h"
#include "ui/ZKTStreamUtils.h"
#include "ui/ZKTWave.h"

using qf::TMemoryStream;
using qf::TStream;

namespace {

// kCodeOwnForm makes ZKTWriteBitmap store the bitmap through its own SaveToStream instead of a DIB
// built here; kCodeMono selects 1 bit per pixel.
constexpr int kCodeOwnForm = -1;
constexpr int kCodeMono = 2;

// Maps the caller's pixel code to a DIB depth. Code 0 takes the bitmap's planes times bits per
// pixel, and any depth other than 1, 4 or 8 is stored as 24. Example: 1 plane at 32 bits gives 32,
// which becomes 24.
int BitsOfCode(int pixelCode, const qf::BITMAP& info) {
  int bits = 24;
  switch (pixelCode) {
    case 0: bits = info.bmPlanes * info.bmBitsPixel; break;
    case kCodeMono: bits = 1; break;
    case 16: bits = 4; break;
    case 256: bits = 8; break;
    default: break;  // 65536 among them: no depth of its own, kept as 24
  }
  return bits == 1 || bits == 4 || bits == 8 ? bits : 24;
}

template <class T>
void Put(std::vector<std::uint8_t>& image, std::size_t at, const T& value) {
  std::memcpy(image.data() + at, &value, sizeof value);
}

}  // namespace

// Builds a complete BMP file in memory: the file header, the info header, a colour table for 1, 4
// or 8 bits, then the rows GetDIBits returns. Throws when the handle is null or GetObjectW cannot
// describe it.
std::vector<std::uint8_t> ZKTBitmapToDIBImage(qf::HBITMAP bitmap, qf::HPALETTE palette, int pixelCode) {
  qf::BITMAP info;
  if (!bitmap || qf::GetObjectW(bitmap, sizeof info, &info) == 0) throw qf::Exception("Bitmap image is not valid");
  const int bits = BitsOfCode(pixelCode, info);
  // Four bytes per entry, 2^bits entries: 8 bits gives 1024 bytes and 1 bit gives 8; 24-bit images
  // have no table.
  const std::size_t colorBytes = bits == 24 ? 0 : std::size_t{4} << bits;
  // Rows are padded to whole 32-bit words. Example: width 10 at 24 bits is 240 bits, and (240 +
  // 31) / 32 * 4 gives 32 bytes per row.
  const std::size_t rowBytes = (static_cast<std::size_t>(info.bmWidth) * bits + 31) / 32 * 4;
  const std::size_t imageBytes = rowBytes * static_cast<std::size_t>(info.bmHeight);
  const std::size_t infoSize = sizeof(qf::BITMAPINFOHEADER) + colorBytes;
  const std::size_t offBits = sizeof(qf::BITMAPFILEHEADER) + infoSize;
  // bfSize and bfOffBits are 32-bit fields, so a file past that size is refused with the same
  // exception.
  if (offBits + imageBytes > 0xFFFFFFFFu) throw qf::Exception("Bitmap image is not valid");
  std::vector<std::uint8_t> image(offBits + imageBytes, 0);

  qf::BITMAPFILEHEADER file;
  // 0x4D42 stores the bytes 'B' and 'M' that open a BMP file.
  file.bfType = 0x4D42;
  file.bfSize = static_cast<qf::DWORD>(image.size());
  file.bfOffBits = static_cast<qf::DWORD>(offBits);
  Put(image, 0, file);

  // Room for the header and the largest colour table.
  std::vector<std::uint8_t> infoBuffer(sizeof(qf::BITMAPINFOHEADER) + 4 * 256, 0);
  // bmi points into infoBuffer, which has room for GetDIBits to fill up to 256 colour entries
  // after the header.
  auto* bmi = reinterpret_cast<qf::BITMAPINFO*>(infoBuffer.data());
  bmi->bmiHeader = qf::BITMAPINFOHEADER{};
  bmi->bmiHeader.biWidth = info.bmWidth;
  bmi->bmiHeader.biHeight = info.bmHeight;
  bmi->bmiHeader.biBitCount = static_cast<qf::WORD>(bits);
  // With a palette, it is selected and realised in the screen DC so GetDIBits maps colours through
  // it; the old palette is put back afterwards.
  qf::HDC dc = qf::GetDC(nullptr);
  qf::HPALETTE oldPalette = nullptr;
  if (palette) {
    oldPalette = qf::SelectPalette(dc, palette, 0);
    qf::RealizePalette(dc);
  }
  // Rows go straight after the colour table; a positive height gives bottom-up rows, as the BMP
  // format expects.
  qf::GetDIBits(dc, bitmap, 0, static_cast<qf::UINT>(info.bmHeight), image.data() + offBits, bmi, qf::DIB_RGB_COLORS);
  if (palette) qf::SelectPalette(dc, oldPalette, 0);
  qf::ReleaseDC(nullptr, dc);

  // A fresh header is written into the file, and the colour table GetDIBits placed in bmi is
  // copied after it.
  qf::BITMAPINFOHEADER header;
  header.biWidth = info.bmWidth;
  header.biHeight = info.bmHeight;
  header.biBitCount = static_cast<qf::WORD>(bits);
  header.biCompression = qf::BI_RGB;
  header.biSizeImage = static_cast<qf::DWORD>(imageBytes);
  Put(image, sizeof(qf::BITMAPFILEHEADER), header);
  if (colorBytes != 0)
    std::memcpy(image.data() + sizeof(qf::BITMAPFILEHEADER) + sizeof(qf::BITMAPINFOHEADER), bmi->bmiColors, colorBytes);
  return image;
}

void ZKTWriteDIB(TStream& stream, qf::HBITMAP bitmap, qf::HPALETTE palette, int pixelCode, bool withSize) {
  const std::vector<std::uint8_t> image = ZKTBitmapToDIBImage(bitmap, palette, pixelCode);
  // With withSize, a 32-bit length comes first, so a reader can skip the image without parsing it.
  if (withSize) ZKTWriteInteger(stream, static_cast<std::int32_t>(image.size()));
  stream.WriteBuffer(image.data(), static_cast<std::int64_t>(image.size()));
}

void ZKTWriteBitmapDIB(TStream& stream, qf::TBitmap& bitmap, int pixelCode) {
  // A monochrome bitmap is always written at 1 bit, whatever code is asked for. Rewinding lets the
  // caller hand the stream straight to ZKTWriteRecord.
  ZKTWriteDIB(stream, bitmap.Handle(), nullptr, bitmap.Monochrome() ? kCodeMono : pixelCode, false);
  stream.SetPosition(0);
}

// Compressed output wraps either the bitmap's own form or a DIB in a record. Uncompressed output
// with a pixel code writes a length-prefixed DIB; otherwise it writes the own form with a
// back-patched length.
void ZKTWriteBitmap(TStream& stream, qf::TBitmap& bitmap, bool compressed, int pixelCode) {
  if (compressed) {
    TMemoryStream picture;
    if (pixelCode == kCodeOwnForm)
      bitmap.SaveToStream(picture);
    else
      ZKTWriteBitmapDIB(picture, bitmap, pixelCode);
    ZKTWriteRecord(stream, picture, true);
  } else if (pixelCode != kCodeOwnForm) {
    ZKTWriteDIB(stream, bitmap.Handle(), nullptr, pixelCode, true);
  } else {
    // Writes a 0 placeholder, saves, then rewrites it with the byte count after the 4-byte prefix.
    // Example: start 100 and end 1104 give 1000. Finally it returns to the end.
    const std::int64_t start = stream.Position();
    ZKTWriteInteger(stream, 0);
    bitmap.SaveToStream(stream);
    const std::int64_t end = stream.Position();
    stream.SetPosition(start);
    ZKTWriteInteger(stream, static_cast<std::int32_t>(end - start - 4));
    stream.SetPosition(end);
  }
}

void ZKTReadBitmap(TStream& stream, qf::TBitmap& bitmap, bool compressed) {
  TMemoryStream picture;
  // The compressed flag must match the one used when writing, because it decides how ZKTReadRecord
  // reads the record.
  ZKTReadRecord(stream, picture, compressed);
  bitmap.LoadFromStream(picture);
}

// Uncompressed waves write their own data directly; compressed ones are saved to memory first and
// written as one compressed record.
void ZKTWriteWave(TStream& stream, TZKTWave& wave, bool compressed) {
  if (!compressed) {
    wave.WriteData(stream);
    return;
  }
  TMemoryStream data;
  wave.SaveToStream(data);
  ZKTWriteRecord(stream, data, true);
}

// Mirrors ZKTWriteWave, so it must be called with the same compressed flag that was used to write.
void ZKTReadWave(TStream& stream, TZKTWave& wave, bool compressed) {
  if (!compressed) {
    wave.ReadData(stream);
    return;
  }
  TMemoryStream data;
  ZKTReadRecord(stream, data, true);
  wave.LoadFromStream(data);
}
