#pragma once
// Start-up and shutdown of the drawing interface. Objects can be made only
// between a successful GdiplusStartup and the matching GdiplusShutdown;
// before that the calls that make objects answer GdiplusNotInitialized.
// Start-ups nest: each successful one hands out a token, and the interface
// stays up until every token has been shut down.
#include "platform/gdiplus/GdiPlusTypes.h"

namespace qf {

// Versions 1 to 3 of the start-up input are accepted.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
void GdiplusShutdown(ULONG_PTR token);
// Whether a start-up is in force.
bool GdiplusStarted();

}  // namespace qf
