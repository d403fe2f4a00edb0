#pragma once
// The control framework's own notifications (CM_*), sent to controls when
// one of their properties changes, and the message record that carries every
// message through a control's WindowProc.
#include "platform/user/Windows.h"

namespace qf {

struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

// Numbered inside the range the windowing layer leaves free from CM_BASE;
// CM_RECREATEWND keeps its customary number because the control library
// tests for it by value.
enum : UINT {
  CM_ACTIVATE = CM_BASE + 0,
  CM_DEACTIVATE = CM_BASE + 1,
  CM_DIALOGKEY = CM_BASE + 5,     // wParam: key; lParam: shift state; result 1 = handled
  CM_DIALOGCHAR = CM_BASE + 6,    // wParam: character; result 1 = handled
  CM_FOCUSCHANGED = CM_BASE + 7,  // lParam: the control that has the focus
  CM_PARENTFONTCHANGED = CM_BASE + 8,
  CM_PARENTCOLORCHANGED = CM_BASE + 9,
  CM_VISIBLECHANGED = CM_BASE + 11,
  CM_ENABLEDCHANGED = CM_BASE + 12,
  CM_COLORCHANGED = CM_BASE + 13,
  CM_FONTCHANGED = CM_BASE + 14,
  CM_CURSORCHANGED = CM_BASE + 15,
  CM_CTL3DCHANGED = CM_BASE + 16,
  CM_PARENTCTL3DCHANGED = CM_BASE + 17,
  CM_TEXTCHANGED = CM_BASE + 18,
  CM_MOUSEENTER = CM_BASE + 19,
  CM_MOUSELEAVE = CM_BASE + 20,
  CM_SHOWINGCHANGED = CM_BASE + 25,
  CM_ENTER = CM_BASE + 26,
  CM_EXIT = CM_BASE + 27,
  CM_RELEASE = CM_BASE + 33,  // posted to a form that frees itself
  CM_TABSTOPCHANGED = CM_BASE + 40,
  CM_CONTROLLISTCHANGE = CM_BASE + 44,  // wParam: the control; lParam: 1 inserted, 0 removed
  CM_CHILDKEY = CM_BASE + 46,
  CM_PARENTCHANGED = CM_BASE + 50,
  CM_RECREATEWND = CM_BASE + 51,
  CM_INVALIDATE = CM_BASE + 52,
  CM_MOUSEWHEEL = CM_BASE + 67,
};

}  // namespace qf
