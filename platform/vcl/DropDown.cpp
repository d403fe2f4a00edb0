/*
 * Places drop-down lists as top-level pop-ups under or above their anchor, using its screen
 * rectangle and the screen height.
 */
#include "platform/vcl/DropDown.h"

#include <algorithm>

#include "platform/vcl/Screen.h"

namespace qf {

void DropDownParams(TCreateParams& params, HWND anchor) {
  params.Style = WS_POPUP | WS_BORDER | WS_CLIPSIBLINGS;
  params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  params.WndParent = GetAncestor(anchor, GA_ROOT);
}

TRect DropDownBounds(HWND anchor, int height) {
  RECT box{};
  GetWindowRect(anchor, &box);
  int top = box.bottom;
  // Flips upward only if it fits: with the anchor's bottom at 700, a height of 200 and a screen of
  // 768, the list opens above.
  if (top + height > Screen().Height() && box.top - height >= 0) top = box.top - height;
  return {box.left, top, box.right, top + height};
}

int DropDownRoom(HWND anchor) {
  RECT box{};
  GetWindowRect(anchor, &box);
  return std::max(0, std::max(Screen().Height() - static_cast<int>(box.bottom), static_cast<int>(box.top)));
}

}  // namespace qf
