/*
 * Registers framework window classes on demand and creates message-only windows of them. Each
 * window stores an owner pointer in GWLP_USERDATA, which its window procedure reads back.
 */
#include "platform/vcl/WindowClasses.h"

namespace qf {

void EnsureWindowClass(const char* name, WNDPROC proc, UINT style) {
  WNDCLASSA existing;
  // If a class of that name exists, it is kept as is, with its own procedure and style.
  if (GetClassInfoA(nullptr, name, &existing)) return;
  WNDCLASSA wc;
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);  // where no control asks for another
  RegisterClassA(&wc);
}

HWND CreateMessageWindow(const char* name, WNDPROC proc, void* owner) {
  EnsureWindowClass(name, proc);
  HWND hwnd = CreateWindowExA(0, name, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  if (hwnd != nullptr) SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
  return hwnd;
}

}  // namespace qf
