// Every button state shows on a virtual X display exactly as it is drawn on
// the headless surface.
#include <gtest/gtest.h>

#include "tests/support/Oracles.h"
#include "tests/support/zkt/ButtonsForm.h"
#include "tests/ui/display/SameOnDisplay.h"

namespace zkttest {
namespace {

TEST(ButtonsOnDisplay, EveryStateLooksTheSameOnTheScreen) {
  QF_REQUIRE_COMMANDS("Xvfb", "import");
  ExpectSameOnDisplay<TfmButtons>("buttons-headless.png");
}

}  // namespace
}  // namespace zkttest
