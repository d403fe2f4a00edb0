// The banner form shows on a virtual X display exactly as it is drawn on
// the headless surface.
#include <gtest/gtest.h>

#include "tests/support/Oracles.h"
#include "tests/support/zkt/BannerForm.h"
#include "tests/ui/display/SameOnDisplay.h"

namespace zkttest {
namespace {

TEST(BannerOnDisplay, TheScreenShowsWhatTheHeadlessSurfaceHolds) {
  QF_REQUIRE_COMMANDS("Xvfb", "import");
  ExpectSameOnDisplay<TfmBanner>("banner-headless.png");
}

}  // namespace
}  // namespace zkttest
