#pragma once
// The control library's own messages, numbered once here inside the range
// the control framework leaves free above CM_BASE.
#include "platform/user/Messages.h"

// Fire the two unpublished events of a windowed control (move, bounds).
inline constexpr qf::UINT CM_ZKTMOVED = qf::CM_BASE + 203;
inline constexpr qf::UINT CM_ZKTBOUNDSCHANGED = qf::CM_BASE + 204;
// Transparency changed: a visible control repaints.
inline constexpr qf::UINT CM_ZKTTRANSPARENTCHANGED = qf::CM_BASE + 205;
// The parent's background changed (sent to the children).
inline constexpr qf::UINT CM_ZKTPARENTBACKCHANGED = qf::CM_BASE + 206;
// Posted by a windowed control to itself after it gained or lost the focus.
inline constexpr qf::UINT CM_ZKTAFTERENTER = qf::CM_BASE + 207;
inline constexpr qf::UINT CM_ZKTAFTEREXIT = qf::CM_BASE + 208;
// Passes CM_ZKTPARENTBACKCHANGED on to the children of a control that uses
// its parent's background.
inline constexpr qf::UINT CM_ZKTPASSBACKCHANGED = qf::CM_BASE + 212;
// Theme changed, broadcast to the children.
inline constexpr qf::UINT CM_ZKTTHEMECHANGED = qf::CM_BASE + 214;
// The bevel of a control changed (sent by the control to itself).
inline constexpr qf::UINT CM_ZKTBEVELCHANGED = qf::CM_BASE + 215;
// The bevel marks (or stops marking) a frame of the window's own.
inline constexpr qf::UINT CM_ZKTBEVELFLAG = qf::CM_BASE + 216;
// The colour behind the children changed: transparent children repaint.
inline constexpr qf::UINT CM_ZKTCOLORCHANGED = qf::CM_BASE + 217;
// A control's look changed as a whole (face, enabled state).
inline constexpr qf::UINT CM_ZKTSETTINGSCHANGED = qf::CM_BASE + 218;
// Released from a group of buttons.
inline constexpr qf::UINT CM_ZKTGROUPRELEASE = qf::CM_BASE + 219;
