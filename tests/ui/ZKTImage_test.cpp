/*
 * Drives an animation control over a fake picture list under a simulated clock, and checks the
 * frames it reports, when it stops, hides or refuses to start, and how it draws. The fixture
 * places the control at 10,10 with the 40 x 10 size of the fake's pictures. It binds the control
 * to item 0, which holds 11 frames, and steps it every 100 ms. It also logs the start, frame and
 * stop events into a trace that the tests compare as one string. Most tests advance the session
 * clock instead of waiting, so 1000 ms gives exactly ten ticks; the thread test pumps messages
 * until enough frames are drawn.
 */
#include "ui/ZKTImage.h"

#include <gtest/gtest.h>

#include "tests/ui/ZKTControlsFixture.h"
#include "ui/ZKTBaseController.h"

using namespace qf;

namespace zkttest {
namespace {

// Item 0 holds `frames` pictures of 40 x 10, each a solid colour of its own.
class FakeFrames : public TZKTBaseController, public IZKTPictureList {
 public:
  FakeFrames(TComponent* owner, int frames) : TZKTBaseController(owner), frames_(frames) {}
  // The red part grows by 20 per frame, so every frame from 0 to 10 has its own colour (frame 3
  // gives red 70), and a pixel read from the form tells which frame was drawn.
  static TColor ColorOf(int frame) { return static_cast<TColor>(RGB(20 * frame + 10, 200, 0)); }
  int PictureCount(int listIndex) override { return listIndex == 0 ? frames_ : 0; }
  SIZE PictureSize(int) override { return {40, 10}; }
  bool PictureTransparent(int) override { return false; }
  TColor PicturePixel(int, int, int, int) override { return clNone; }
  TRect DrawPicture(TCanvas& canvas, const TRect& rect, int, int imageIndex, unsigned) override {
    canvas.Brush().SetColor(ColorOf(imageIndex));
    canvas.FillRect(rect);
    return rect;
  }

 private:
  int frames_;
};

class ZKTAniTest : public ZKTControlsTest {
 protected:
  void SetUp() override {
    ZKTControlsTest::SetUp();
    frames = std::make_unique<FakeFrames>(nullptr, 11);
    ani = std::make_unique<TZKTAniCtrl>(form.get());
    ani->SetParent(form.get());
    ani->SetBounds(10, 10, 40, 10);
    ani->SetImageList(frames.get());
    ani->ImageListChange(0);
    ani->SetInterval(100);
    ani->OnStart = [this](TObject*) { trace.push_back("start"); };
    ani->OnAnimate = [this](TObject*) { trace.push_back(std::to_string(ani->Frame())); };
    ani->OnStop = [this](TObject*) { trace.push_back("stop"); };
    form->Show();
    Pump();
  }
  void TearDown() override {
    // The control was handed frames.get(), so it is destroyed before the list it points at.
    ani.reset();
    frames.reset();
    ZKTControlsTest::TearDown();
  }
  std::string Trace() const {
    std::string s;
    for (const std::string& t : trace) s += (s.empty() ? "" : " ") + t;
    return s;
  }
  std::unique_ptr<FakeFrames> frames;
  std::unique_ptr<TZKTAniCtrl> ani;
  std::vector<std::string> trace;
};

// The expected traces hold one more frame number than there are ticks, so the start frame is
// reported as soon as the animation begins. Over the range 2..4, asLoop wraps from 4 back to 2 and
// reversed runs 4 down to 2. asLoopReverse repeats each end frame as it turns. asRepeat with 3
// repetitions ends after nine frames, still on 4; asRepeatFirst ends back on 2, and asRepeatHide
// ends hidden.
TEST_F(ZKTAniTest, EachStyleStepsAndEndsItsOwnWay) {
  struct Case {
    TZKTAnimationStyle style;
    int repetitions;
    bool reverse;
    const char* trace;  // over ten ticks
    bool running, visible;
    int frame;
  } cases[] = {
      {asLoop, 1, false, "start 2 3 4 2 3 4 2 3 4 2 3", true, true, 3},
      {asLoop, 1, true, "start 4 3 2 4 3 2 4 3 2 4 3", true, true, 3},
      {asLoopReverse, 1, false, "start 2 3 4 4 3 2 2 3 4 4 3", true, true, 3},
      {asRepeat, 3, false, "start 2 3 4 2 3 4 2 3 4 stop", false, true, 4},
      {asRepeatFirst, 1, false, "start 2 3 4 stop", false, true, 2},
      {asRepeatHide, 1, false, "start 2 3 4 stop", false, false, 4},
      {asLoopHide, 1, false, "start 2 3 4 2 3 4 2 3 4 2 3", true, true, 3},
  };
  for (const Case& c : cases) {
    ani->SetStartFrame(2);
    ani->SetStopFrame(4);
    ani->SetAnimationStyle(c.style);
    ani->SetRepetitions(c.repetitions);
    ani->SetBoolean(3, c.reverse);
    // The control is shown again each round because the hiding style leaves it invisible.
    ani->Show();
    trace.clear();
    ani->SetAnimate(true);
    session->Advance(1000);
    EXPECT_EQ(Trace(), c.trace) << c.style << (c.reverse ? " reversed" : "");
    EXPECT_EQ(ani->Animate(), c.running) << c.style;
    EXPECT_EQ(ani->Visible(), c.visible) << c.style;
    EXPECT_EQ(ani->Frame(), c.frame) << c.style;
    ani->SetAnimate(false);
  }
}

TEST_F(ZKTAniTest, StopShowsTheFirstFrameAgainAndHideStylesHide) {
  struct Case {
    TZKTAnimationStyle style;
    bool visible;
    int frame;
  } cases[] = {{asLoop, true, 0}, {asLoopReverse, true, 0}, {asLoopHide, false, 2}, {asRepeat, true, 2}};
  // No range is set here, so after 200 ms the frame is 2: the start frame plus two ticks. Stopping
  // returns the loop styles to frame 0, while asLoopHide and asRepeat keep frame 2. Five
  // repetitions keep asRepeat from ending on its own first.
  for (const Case& c : cases) {
    ani->SetAnimationStyle(c.style);
    ani->SetRepetitions(5);
    ani->Show();
    ani->SetAnimate(true);
    session->Advance(200);
    trace.clear();
    ani->SetAnimate(false);
    EXPECT_EQ(Trace(), "stop") << c.style;
    EXPECT_EQ(ani->Visible(), c.visible) << c.style;
    EXPECT_EQ(ani->Frame(), c.frame) << c.style;
  }
}

TEST_F(ZKTAniTest, FrameRangeSetters) {
  struct Case {
    int start, stop;  // set in this order over 0..10
    int wantStart, wantStop;
  } cases[] = {
      {5, 3, 3, 5},     // a stop below the start keeps the old start as the upper end
      {20, 10, 0, 10},  // not a frame of the item: refused
      {-1, 4, 0, 4},
      {12, 10, 0, 10},
  };
  // Values outside the item's 11 frames (-1, 12 and 20) are refused, and the old value stays.
  for (const Case& c : cases) {
    // Resets the range to 0..10, so each case starts from the whole item.
    ani->ImageListChange(0);
    ani->SetStartFrame(c.start);
    ani->SetStopFrame(c.stop);
    EXPECT_EQ(ani->StartFrame(), c.wantStart) << c.start << ".." << c.stop;
    EXPECT_EQ(ani->StopFrame(), c.wantStop) << c.start << ".." << c.stop;
  }
}

TEST_F(ZKTAniTest, SettingsThatStopARunningAnimation) {
  struct Case {
    const char* what;
    void (*change)(TZKTAniCtrl&);
  } cases[] = {
      {"Interval", [](TZKTAniCtrl& a) { a.SetInterval(50); }},
      {"AnimationStyle", [](TZKTAniCtrl& a) { a.SetAnimationStyle(asRepeat); }},
      {"Repetitions", [](TZKTAniCtrl& a) { a.SetRepetitions(4); }},
      {"Reverse", [](TZKTAniCtrl& a) { a.SetBoolean(3, true); }},
      {"TimerMode", [](TZKTAniCtrl& a) { a.SetTimerMode(tmGlobalTimer); }},
  };
  for (const Case& c : cases) {
    ani->SetAnimate(true);
    c.change(*ani);
    EXPECT_FALSE(ani->Animate()) << c.what;
  }
  // Zero repetitions is refused, so the count stays at 4 from the Repetitions case above.
  ani->SetRepetitions(0);
  EXPECT_EQ(ani->Repetitions(), 4);
}

TEST_F(ZKTAniTest, WhatDoesNotStart) {
  ani->SetBoolean(1, false);  // MakeVisible off
  ani->Hide();
  ani->SetAnimate(true);
  EXPECT_FALSE(ani->Animate());
  ani->SetBoolean(1, true);
  ani->SetAnimate(true);
  EXPECT_TRUE(ani->Animate());
  EXPECT_TRUE(ani->Visible());
  ani->SetAnimate(false);

  FakeFrames empty(nullptr, 0);
  ani->SetImageList(&empty);
  ani->ImageListChange(0);
  ani->SetAnimate(true);
  EXPECT_FALSE(ani->Animate());
  // Detached before `empty` goes out of scope, because the control keeps the pointer.
  ani->SetImageList(nullptr);
}

TEST_F(ZKTAniTest, EachTickComposesOnceAndBlitsOnce) {
  ani->SetAnimate(true);
  int frames0 = ani->FramesDrawn(), blits0 = ani->Blits();
  session->Advance(500);
  // 500 ms at the 100 ms interval is five ticks, and each is expected to compose and copy to the
  // screen once.
  EXPECT_EQ(ani->FramesDrawn() - frames0, 5);
  EXPECT_EQ(ani->Blits() - blits0, 5);
  // Point 30,15 is the middle of the control's 40 x 10 rectangle at 10,10, so the colour there
  // names the frame on screen.
  EXPECT_EQ(Pixel(*form, 10 + 20, 10 + 5), static_cast<COLORREF>(FakeFrames::ColorOf(ani->Frame())));
  ani->SetAnimate(false);
  int stopped = ani->FramesDrawn();
  session->Advance(1000);
  EXPECT_EQ(ani->FramesDrawn(), stopped);
}

TEST_F(ZKTAniTest, HighResolutionModesStepOnTheMainThreadAndLeaveNoThread) {
  for (TZKTTimerMode mode : {tmHiTimer, tmThreaded}) {
    ani->SetTimerMode(mode);
    ani->SetInterval(10);
    bool onMain = true;
    ani->OnAnimate = [&](TObject*) { onMain = onMain && IsMainThread(); };
    ani->SetAnimate(true);
    int before = ani->FramesDrawn();
    // Up to 200 rounds of pumping messages and running queued synchronised calls, leaving as soon
    // as three more frames are drawn.
    for (int i = 0; i < 200 && ani->FramesDrawn() < before + 3; ++i) {
      Pump();
      CheckSynchronize(5);
    }
    EXPECT_GE(ani->FramesDrawn(), before + 3) << mode;
    EXPECT_TRUE(onMain) << mode;
    ani->SetAnimate(false);
  }
  ani.reset();
  EXPECT_EQ(RunningTimeEvents(), 0);
}

}  // namespace
}  // namespace zkttest
