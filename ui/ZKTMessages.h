#pragma once
// The control library's own messages, inside the framework's CM_ range.
#include "platform/vcl/ControlMessages.h"

enum : qf::UINT {
  // Fire a control's two unpublished events.
  CM_ZKTEVENT1 = qf::CM_BASE + 203,
  CM_ZKTEVENT2 = qf::CM_BASE + 204,
  // Transparency changed: a visible control repaints.
  CM_ZKTTRANSPARENTCHANGED = qf::CM_BASE + 205,
  // The parent's background changed; sent to the children.
  CM_ZKTBACKGROUNDCHANGED = qf::CM_BASE + 206,
  // Posted by a windowed control to itself after it gained or lost the focus.
  CM_ZKTFOCUSGAINED = qf::CM_BASE + 207,
  CM_ZKTFOCUSLOST = qf::CM_BASE + 208,
  // Passes CM_ZKTBACKGROUNDCHANGED on to the children of a control that uses
  // its parent's background.
  CM_ZKTPASSBACKGROUND = qf::CM_BASE + 212,
  // The theme changed; broadcast to children.
  CM_ZKTTHEMECHANGED = qf::CM_BASE + 214,
};
