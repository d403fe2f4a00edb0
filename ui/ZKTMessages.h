#pragma once
// The control library's own messages, inside the framework's CM_ range,
// numbered once here.
#include "platform/vcl/ControlMessages.h"

enum : qf::UINT {
  // Fire a control's two unpublished events (moved, bounds changed).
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
  // The bevel of a control changed (sent by the control to itself).
  CM_ZKTBEVELCHANGED = qf::CM_BASE + 215,
  // The bevel marks (or stops marking) a frame of the window's own.
  CM_ZKTBEVELFLAG = qf::CM_BASE + 216,
  // The colour behind the children changed: transparent children repaint.
  CM_ZKTCOLORCHANGED = qf::CM_BASE + 217,
  // A control's look changed as a whole (face, enabled state).
  CM_ZKTSETTINGSCHANGED = qf::CM_BASE + 218,
  // Released from a group of buttons.
  CM_ZKTGROUPRELEASE = qf::CM_BASE + 219,
};
