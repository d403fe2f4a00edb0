// System values: the classic desktop's sizes, and the screen of the backend.
#include "platform/user/UserState.h"

namespace qf {

using namespace user;

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    // Every screen width, and the virtual screen too, is the backend's one screen; SM_CMONITORS
    // accordingly gives 1.
    case SM_CXVIRTUALSCREEN: return B().ScreenSize().cx;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN: return B().ScreenSize().cy;
    // The full-screen height leaves out one caption bar, the same 18 that SM_CYCAPTION gives.
    case SM_CYFULLSCREEN: return B().ScreenSize().cy - 18;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 16;
    case SM_CYCAPTION: return 18;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYMENU: return 19;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXSIZE:
    case SM_CYSIZE: return 18;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    case SM_CXMENUCHECK:
    // This 13 matches the 13 x 13 cells of the check-box strip bitmap.
    case SM_CYMENUCHECK: return 13;
    case SM_MOUSEWHEELPRESENT:
    case SM_CMONITORS: return 1;
    case SM_SWAPBUTTON: return 0;
  }
  // Any other index gives 0, including unknown ones.
  return 0;
}

// The clipboard calls pass straight to the backend and hold text only. The results become BOOL,
// except in GetClipboardText, which returns bool.
BOOL SetClipboardText(const std::string& text) { return B().SetClipboardText(text) ? TRUE : FALSE; }
bool GetClipboardText(std::string& text) { return B().GetClipboardText(text); }
BOOL ClipboardHasText() { return B().ClipboardHasText() ? TRUE : FALSE; }

}  // namespace qf
