#pragma once
// Bitmaps the system provides by number. Only the check-box strip is served:
// 4 x 3 cells of 13 x 13 (columns: clear, checked, pushed, checked and
// pushed; rows: check box, radio button, three-state box), drawn in the
// classic look on the button face.
#include "platform/gdi/Gdi.h"
#include "platform/user/Windows.h"  // HINSTANCE

namespace qf {

constexpr WORD OBM_CHECKBOXES = 32759;

// A resource number in the place of a resource name.
inline const char* MAKEINTRESOURCEA(WORD id) { return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(id)); }
inline const WCHAR* MAKEINTRESOURCEW(WORD id) {
  return reinterpret_cast<const WCHAR*>(static_cast<std::uintptr_t>(id));
}

// A new bitmap (the caller deletes it) for a system bitmap number given with
// a null instance; null for anything else.
HBITMAP LoadBitmapW(HINSTANCE instance, const WCHAR* name);
HBITMAP LoadBitmapA(HINSTANCE instance, const char* name);

}  // namespace qf
