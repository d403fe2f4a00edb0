/*
 * Draws one page through libEMF's Win32-style metafile calls into an anonymous temporary file and
 * returns the file's bytes, so the metafile processor meets records it did not write. A device
 * context is built over the FILE and drawn into in the order the header lists. It is then closed,
 * and only after that is the file measured and read back from its start. Any failure along the way
 * gives an empty vector.
 */
#include "tests/export/LibEmfDrawing.h"

#include <cstdio>
#include <memory>

// libEMF's Win32 headers last, without their min and max macros.
#define NOMINMAX
#include <libEMF/emf.h>

namespace libemf {

std::vector<std::uint8_t> HalfSizePage() {
  // The deleter closes the temporary file on every return path, and std::tmpfile removes it once
  // closed.
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::tmpfile(), &std::fclose);
  if (!file) return {};
  RECT frame{0, 0, 21000, 29700};
  // The frame is in hundredths of a millimetre, so 21000 by 29700 is 210 by 297 mm. The
  // description literal ends in an explicit NUL, and the implicit terminator adds a second.
  HDC dc = CreateEnhMetaFileWithFILEA(0, file.get(), &frame, "libEMF\0page\0");
  if (!dc) return {};

  SetMapMode(dc, MM_ANISOTROPIC);
  // Window to viewport is 1000 to 500, so each logical unit is half a device unit, and the origin
  // (100, 0) puts logical x = 100 at device x = 0. The rectangle's right edge at 300 maps to (300
  // - 100) / 2 = 100.
  SetWindowOrgEx(dc, 100, 0, nullptr);
  SetWindowExtEx(dc, 1000, 1000, nullptr);
  SetViewportExtEx(dc, 500, 500, nullptr);

  HPEN red = CreatePen(PS_SOLID, 4, RGB(255, 0, 0));
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  SelectObject(dc, red);
  SelectObject(dc, blue);
  Rectangle(dc, 100, 100, 300, 200);
  Ellipse(dc, 300, 300, 500, 400);

  BeginPath(dc);
  MoveToEx(dc, 100, 500, nullptr);
  POINT curve[3] = {{200, 400}, {300, 600}, {400, 500}};
  PolyBezierTo(dc, curve, 3);
  EndPath(dc);
  StrokePath(dc);

  HFONT font = CreateFontA(-48, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  SelectObject(dc, font);
  SetTextColor(dc, RGB(0, 128, 0));
  SetBkMode(dc, TRANSPARENT);
  ExtTextOutA(dc, 200, 700, 0, nullptr, "Hello", 5, nullptr);

  // The colour set between save and restore is undone by the restore, and -1 restores the most
  // recent save.
  SaveDC(dc);
  SetTextColor(dc, RGB(1, 2, 3));
  RestoreDC(dc, -1);

  LOGBRUSH black{BS_SOLID, RGB(0, 0, 0), 0};
  HPEN wide = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, 10, &black, 0, nullptr);
  SelectObject(dc, wide);
  POINT line[2] = {{100, 900}, {500, 900}};
  Polyline(dc, line, 2);
  POINT triangle[3] = {{100, 1000}, {300, 1000}, {200, 1100}};
  Polygon(dc, triangle, 3);
  POINT two[6] = {{0, 0}, {10, 0}, {5, 5}, {20, 20}, {30, 20}, {25, 25}};
  INT counts[2] = {3, 3};
  PolyPolygon(dc, two, counts, 2);

  // The bytes are read only after the device context is closed, which ends the recording. Deleting
  // the handle leaves the FILE open, still owned by `file`.
  HENHMETAFILE emf = CloseEnhMetaFileWithFILE(dc);
  if (emf) DeleteEnhMetaFile(emf);
  DeleteObject(red);
  DeleteObject(blue);
  DeleteObject(font);
  DeleteObject(wide);

  // The size comes from seeking to the end. A zero size or a failed ftell (-1) gives an empty
  // result, and rewind goes back to the start before the whole file is read.
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return {};
  const long size = std::ftell(file.get());
  if (size <= 0) return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  std::rewind(file.get());
  if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) return {};
  return bytes;
}

}  // namespace libemf
