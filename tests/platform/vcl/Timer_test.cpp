/*
 * Checks a TTimer driven by the headless session's clock: 350 ms at interval 100 fires 3 times,
 * disabling or interval 0 stops it, and 100 ms at 50 adds 2. After the timer is destroyed, no
 * timer message stays queued and nothing more fires.
 */
#include "platform/vcl/Timer.h"

#include <gtest/gtest.h>

#include "tests/support/user/Headless.h"

namespace qf {
namespace {

TEST(Timer, FiresOnTheMessageClockWhileEnabledAndLeavesNoTimerBehind) {
  testkit::HeadlessSession session;
  int fired = 0;
  {
    TTimer timer(nullptr);
    timer.SetInterval(100);
    timer.OnTimer = [&](TObject*) { ++fired; };
    session.Advance(350);
    EXPECT_EQ(fired, 3);
    timer.SetEnabled(false);
    EXPECT_FALSE(timer.Running());
    session.Advance(500);
    EXPECT_EQ(fired, 3);
    timer.SetInterval(50);
    timer.SetEnabled(true);
    session.Advance(100);
    EXPECT_EQ(fired, 5);
    timer.SetInterval(0);
    EXPECT_FALSE(timer.Running()) << "an interval of 0 stops it";
    timer.SetInterval(20);
  }
  session.Backend().Time().Advance(1000);
  EXPECT_EQ(GetQueueStatus(QS_TIMER), 0u);
  session.PumpUntilIdle();
  EXPECT_EQ(fired, 5);
}

}  // namespace
}  // namespace qf
