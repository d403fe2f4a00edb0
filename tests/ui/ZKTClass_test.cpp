/*
 * Exercises the pooled timer service, the application object and the single-instance lock on a
 * headless session whose clock moves only through Advance. The TimerPool tests build a pool in the
 * fixture, add items with AddTimer and count handler calls by name. The application tests go
 * through ZKTApplication(), which hands out pool slots by ID and serves TZKTTimer either from its
 * pool or from a timer of its own. The lock test uses a name that carries the process ID.
 */
#include "ui/ZKTClass.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/kernel/InstanceLock.h"
#include "platform/rtl/RtlConsts.h"
#include "tests/support/user/Headless.h"

using namespace qf;

namespace {

// A pool on the headless clock, with MinInterval 50 as the application's.
class TimerPool : public ::testing::Test {
 protected:
  // MinInterval can only be set while csLoading is on; once loading ends a later SetMinInterval is
  // ignored, as the second test checks.
  void SetUp() override {
    pool.SetComponentStateItem(csLoading, true);
    pool.SetMinInterval(50);
    pool.SetComponentStateItem(csLoading, false);
  }
  // Returns a handler that counts its calls under name in fires, so each case can be checked by
  // its label after Advance.
  TNotifyEvent Record(const std::string& name) {
    return [this, name](TObject*) { fires[name]++; };
  }
  testkit::HeadlessSession session;
  TZKTTimerPool pool{nullptr};
  std::map<std::string, int> fires;
};

TEST_F(TimerPool, EachItemFiresEveryIntervalOverMinIntervalTicks) {
  struct Case {
    const char* name;
    std::uint16_t id;
    TZKTTimerInterval interval;
    int firesIn600ms;
  };
  // 600 ms of 50 ms ticks is 12 ticks, so an item with interval 100 fires on every second tick (6
  // times) and one with 150 on every third (4 times).
  const Case cases[] = {{"every tick", 1, 50, 12}, {"every second", 2, 100, 6}, {"every third", 3, 150, 4}};
  for (const Case& c : cases) pool.AddTimer(c.id, c.interval, Record(c.name));
  session.Advance(600);
  for (const Case& c : cases) EXPECT_EQ(fires[c.name], c.firesIn600ms) << c.name;
}

TEST_F(TimerPool, IntervalsThePoolCannotServeAndDuplicateIdsAreRefused) {
  pool.AddTimer(7, 100, nullptr);
  // With MinInterval 50, the values 0, 30 and 120 are refused because none is a positive multiple
  // of 50; ID 8 can be reused for each try because a refused item is not stored.
  for (TZKTTimerInterval interval : {0, 30, 120}) {
    try {
      pool.AddTimer(8, interval, nullptr);
      ADD_FAILURE() << interval;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Interval not compatible with MinInterval property!");
    }
  }
  // ID 7 is already in the pool, so adding it again throws and Count stays at the one item.
  EXPECT_THROW(pool.AddTimer(7, 100, nullptr), Exception);
  EXPECT_EQ(pool.Count(), 1);
  // MinInterval is fixed once loading is over.
  pool.SetMinInterval(10);
  EXPECT_EQ(pool.MinInterval(), 50);
}

TEST_F(TimerPool, TimersRemovedDuringATickDoNotFire) {
  // Item 1 removes item 3 at its first fire and itself at its second.
  pool.AddTimer(1, 50, [this](TObject*) {
    // On the 50 ms tick item 1 runs before item 3 and removes it, so item 3 never fires even in
    // that tick; on the 100 ms tick item 1 removes itself, leaving item 2 to fire on all four
    // ticks of 200 ms.
    if (++fires["1"] == 1)
      pool.RemoveTimer(3);
    else
      pool.RemoveTimer(1);
  });
  pool.AddTimer(2, 50, Record("2"));
  pool.AddTimer(3, 50, Record("3"));
  session.Advance(200);
  EXPECT_EQ(fires["1"], 2);
  EXPECT_EQ(fires["2"], 4);
  EXPECT_EQ(fires["3"], 0);
  EXPECT_EQ(pool.Count(), 1);
  EXPECT_TRUE(pool.Active());
  pool.RemoveTimer(2);
  EXPECT_FALSE(pool.Active()) << "removing the last item stops the window timer";
}

TEST_F(TimerPool, DisablingKeepsTheWindowTimerAndLimitsStopItems) {
  std::vector<int> counts;
  // OnTimer is the pool-wide event: it gets the item ID and that item's fire count, and it is
  // called for item 5 even though that item has no handler of its own.
  pool.OnTimer = [&](TObject*, std::uint16_t id, int count) {
    if (id == 5) counts.push_back(count);
  };
  pool.AddTimer(4, 50, Record("4"));
  pool.Item(pool.FindItem(4))->SetEnabled(false);
  EXPECT_TRUE(pool.Active()) << "until the pool restarts it";
  pool.AddTimer(5, 50, nullptr);
  TZKTTimerItem* limited = pool.Item(pool.FindItem(5));
  // 250 ms gives five ticks, but with Limit 2 item 5 reports counts 1 and 2 and then disables
  // itself.
  limited->Limit = 2;
  session.Advance(250);
  EXPECT_EQ(counts, (std::vector<int>{1, 2}));
  EXPECT_FALSE(limited->Enabled());
  EXPECT_EQ(fires["4"], 0);
  limited->Limit = 0;
  limited->SetEnabled(true);
  EXPECT_FALSE(limited->Enabled()) << "a limit of 0 cannot be enabled";
}

TEST(ZKTApplication, PoolTimersTakeSlotsAndGiveThemBack) {
  testkit::HeadlessSession session;
  TZKTApplication& app = ZKTApplication();
  int ticks = 0;
  {
    // The second argument asks for a pooled timer, so 120 ms is raised to the next multiple of the
    // pool's 50, which is 150, and 450 ms gives 3 ticks; leaving the block destroys the timer,
    // which returns its slot so the pool count is 0.
    TZKTTimer timer(120, true, true, [&](TObject*) { ++ticks; });
    EXPECT_EQ(timer.Interval(), 150) << "rounded up to the pool's 50 ms";
    EXPECT_GE(timer.PoolID(), 0xFD01);
    session.Advance(450);
    EXPECT_EQ(ticks, 3);
    timer.SetEnabled(false);
    session.Advance(300);
    EXPECT_EQ(ticks, 3);
  }
  EXPECT_EQ(app.TimerPool().Count(), 0);
  // IDs outside the slot table are not the application's to remove.
  std::uint16_t id = app.AddTimer(50, nullptr);
  // The 250 slots span 0xFD01 to 0xFDFA (0xFDFA − 0xFD01 + 1 = 250); 0xFD00 and 0xFDFB sit just
  // outside, so RemoveTimer ignores all four IDs and the slot taken above remains.
  for (std::uint16_t foreign : {0x0001, 0xFD00, 0xFDFB, 0xFFFF}) app.RemoveTimer(foreign);
  EXPECT_NE(app.GetTimerItem(id), nullptr);
  app.RemoveTimer(id);
  // Every slot taken: the next request gets 0, and the pooled timer says so.
  std::vector<std::uint16_t> ids;
  // After the slot above is freed, 250 requests fill every slot, the last getting 0xFDFA, and
  // request 251 returns 0.
  for (int i = 0; i < 250; ++i) ids.push_back(app.AddTimer(50, nullptr));
  EXPECT_EQ(ids.back(), 0xFDFA);
  EXPECT_EQ(app.AddTimer(50, nullptr), 0);
  try {
    // A pooled TZKTTimer that cannot get a slot throws EOutOfResources from its constructor.
    TZKTTimer none(100, true, true, nullptr);
    ADD_FAILURE();
  } catch (const EOutOfResources& e) {
    EXPECT_EQ(e.Message(), "Not enough timers available");
  }
  for (std::uint16_t taken : ids) app.RemoveTimer(taken);
  EXPECT_EQ(app.TimerPool().Count(), 0);
}

TEST(ZKTApplication, OwnTimersServeTheirExactInterval) {
  testkit::HeadlessSession session;
  int ticks = 0;
  // false as the second argument gives the timer its own clock, so 120 ms is kept exactly: 360 ms
  // gives 3 ticks and the pool gains no item.
  TZKTTimer timer(120, false, true, [&](TObject*) { ++ticks; });
  session.Advance(360);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(ZKTApplication().TimerPool().Count(), 0);
}

TEST(ZKTApplication, ThemesAreInactiveAndStayOff) {
  TZKTApplication& app = ZKTApplication();
  // Themes are not active in the headless session, so SetUseXP(true) leaves UseXP off.
  EXPECT_FALSE(app.GetUseXP());
  app.SetUseXP(false);
  app.SetUseXP(true);
  EXPECT_FALSE(app.UseXP()) << "turning themes on needs them active";
}

TEST(ZKTApplication, EditModeChangesAreReported) {
  TZKTApplication& app = ZKTApplication();
  int reports = 0;
  app.OnEditModeChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &app);
    ++reports;
  };
  // Setting the mode it already has does not report; of 3 and then 3 again only the first is a
  // change, giving 1 report.
  app.SetEditMode(app.EditMode());
  app.SetEditMode(3);
  app.SetEditMode(3);
  EXPECT_EQ(reports, 1);
  app.SetEditMode(1);
  // Cleared because the handler captures the local reports by reference and must not run after the
  // test returns.
  app.OnEditModeChange = nullptr;
}

TEST(ZKTApplication, LogFileNames) {
  TZKTApplication& app = ZKTApplication();
  struct Case {
    TZKTPathPrefix prefix;
    const char* name;
    std::string expected;
  };
  std::string programFolder = ZKTGetSpecialPath(ppProgram, true);
  // ppFixed keeps the given folder, ppProgram replaces it with the program folder, and a name
  // without an extension gets ".LOG".
  const Case cases[] = {
      {ppFixed, "/var/log/run.txt", "/var/log/run.txt"},
      {ppFixed, "/var/log/run", "/var/log/run.LOG"},
      {ppProgram, "/elsewhere/run.txt", programFolder + "run.txt"},
      {ppProgram, "run", programFolder + "run.LOG"},
  };
  for (const Case& c : cases) {
    app.LogPathPrefix = c.prefix;
    app.SetLogFileName(c.name);
    EXPECT_EQ(app.LogFileName(), c.expected) << c.name;
  }
  app.LogPathPrefix = ppProgram;
  // A blank name still yields a log name ending in ".LOG".
  app.SetLogFileName("  ");
  EXPECT_EQ(app.LogFileName().substr(app.LogFileName().size() - 4), ".LOG");
}

TEST(ZKTApplication, DitherBitmapIsACheckerOfWhiteAndTheColour) {
  TBitmap* bitmap = ZKTApplication().GetDitherBitmap(clRed);
  ASSERT_EQ(bitmap->Width(), 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(bitmap->Canvas().Pixels(x, y), (x % 2 == 0) != (y % 2 == 0) ? clRed : clWhite) << x << "," << y;
  // The same colour returns the same bitmap pointer, while another colour gives a bitmap holding
  // that colour.
  EXPECT_EQ(ZKTApplication().GetDitherBitmap(clRed), bitmap);
  EXPECT_EQ(ZKTApplication().GetDitherBitmap(clBlue)->Canvas().Pixels(1, 0), clBlue);
}

TEST(InstanceLock, ASecondHolderFindsTheFirstUntilItEnds) {
  // The process ID in the name keeps concurrent test runs from sharing one lock.
  std::string name = "QF-LOCK-TEST-" + std::to_string(::getpid());
  auto first = std::make_unique<TInstanceLock>(name);
  EXPECT_FALSE(first->AlreadyHeld());
  TInstanceLock second(name);
  EXPECT_TRUE(second.AlreadyHeld());
  std::string path = first->Path();
  // Destroying the first holder releases the lock, so a new holder no longer finds it held; the
  // file at Path is unlinked afterwards so it is not left behind.
  first.reset();
  TInstanceLock third(name);
  EXPECT_FALSE(third.AlreadyHeld());
  ::unlink(path.c_str());
}

}  // namespace
