#pragma once
// Registers a window class of the framework unless it is registered: the
// windowing layer forgets its classes when it is shut down and started
// again (between tests), so "registered once" cannot be remembered here.
#include "platform/user/Windows.h"

namespace qf {

void EnsureWindowClass(const char* name, WNDPROC proc, UINT style = 0);
// A hidden message-only window of class `name` whose user data is `owner`.
HWND CreateMessageWindow(const char* name, WNDPROC proc, void* owner);

}  // namespace qf
