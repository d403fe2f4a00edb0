#include "pdf/kqConsts.h"

#include "platform/vcl/Screen.h"

// Read from the screen object once, before any document or engine exists.
// Both are constant-initialised through functions so that every translation
// unit sees them set, whatever the order of static initialisation.
namespace {
int ScreenResolutionAtStartUp() { return qf::Screen().PixelsPerInch; }
}  // namespace

int kqScreenResolution = ScreenResolutionAtStartUp();
double kqPixelsPerPoint = ScreenResolutionAtStartUp() / 72.0;
