/*
 * Builds the check-box strip as a new bitmap the caller owns. LoadBitmapW and LoadBitmapA read the
 * name pointer as a number, and LoadSystemBitmap accepts only OBM_CHECKBOXES with a null instance.
 * MakeCheckBoxes then paints every cell with DrawFrameControl on a memory DC.
 */
#include "platform/user/SystemBitmaps.h"

#include <cstdint>

#include "platform/user/SolidFill.h"
#include "platform/user/UserDrawing.h"

namespace qf {

namespace {

constexpr int kCell = 13;

HBITMAP MakeCheckBoxes() {
  static constexpr UINT kColumns[] = {0, DFCS_CHECKED, DFCS_PUSHED, DFCS_CHECKED | DFCS_PUSHED};
  static constexpr UINT kRows[] = {DFCS_BUTTONCHECK, DFCS_BUTTONRADIO, DFCS_BUTTON3STATE};
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(kCell * 4, kCell * 3, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // The face fill has to come first, because the radio glyph leaves the pixels outside its circle
  // as they were.
  FillSysColor(dc, {0, 0, kCell * 4, kCell * 3}, COLOR_BTNFACE);
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column) {
      RECT cell{column * kCell, row * kCell, (column + 1) * kCell, (row + 1) * kCell};
      DrawFrameControl(dc, &cell, DFC_BUTTON, kRows[row] | kColumns[column]);
    }
  // Putting the old object back frees the bitmap from the DC before that DC is deleted and the
  // bitmap is returned.
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

HBITMAP LoadSystemBitmap(HINSTANCE instance, std::uintptr_t id) {
  if (instance || id != OBM_CHECKBOXES) return nullptr;
  return MakeCheckBoxes();
}

}  // namespace

HBITMAP LoadBitmapW(HINSTANCE instance, const WCHAR* name) {
  return LoadSystemBitmap(instance, reinterpret_cast<std::uintptr_t>(name));
}

HBITMAP LoadBitmapA(HINSTANCE instance, const char* name) {
  return LoadSystemBitmap(instance, reinterpret_cast<std::uintptr_t>(name));
}

}  // namespace qf
