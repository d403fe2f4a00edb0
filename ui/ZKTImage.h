#pragma once
// Windowless controls that show one picture of an image-list item (a strip
// of equal pictures), and the frame animation that plays an item's pictures
// on a timer.
#include <cstdint>
#include <memory>

#include "platform/rtl/Thread.h"
#include "ui/ZKTClass.h"
#include "ui/ZKTMeter.h"
#include "ui/ZKTTimer.h"
#include "ui/ZKTUtils.h"
#include "ui/intfZKTPictureList.h"

class TZKTBaseImage : public TZKTGraphicControl {
 public:
  explicit TZKTBaseImage(qf::TComponent* owner) : TZKTGraphicControl(owner) {}

  bool QuickDraw() const { return quickDraw_; }
  void SetQuickDraw(bool value);
  TZKTBitmapStyle Style() const { return style_; }
  void SetStyle(TZKTBitmapStyle value);

  // Resizes the control to its picture; true when it did.
  virtual bool AutoSizeToImage() { return false; }

 private:
  bool quickDraw_ = true;
  TZKTBitmapStyle style_ = sbNone;
};

class TZKTCustomLImage : public TZKTBaseImage {
 public:
  explicit TZKTCustomLImage(qf::TComponent* owner);

  bool ForceTransparent() const { return forceTransparent_; }
  bool SilentMove() const { return silentMove_; }
  // Index 0 ForceTransparent, 1 SilentMove.
  void SetBoolean(int index, bool value);
  void SetForceTransparent(bool value) { SetBoolean(0, value); }
  void SetSilentMove(bool value) { SetBoolean(1, value); }

  bool IsEmpty() override;
  bool AutoSizeToImage() override;
  bool UsesParentBackground() override { return silentMove_ || TZKTBaseImage::UsesParentBackground(); }
  // The list the control shows pictures of, or null.
  IZKTPictureList* Pictures() const;
  int FrameCount() const;

 protected:
  void Paint() override;
  // Draws the current picture inside the bevel.
  virtual void DrawFrame(bool fireEvent);
  // How many pictures were drawn (compositions and blits for the benchmark).
  int framesDrawn_ = 0, blits_ = 0;

 public:
  int FramesDrawn() const { return framesDrawn_; }
  int Blits() const { return blits_; }

 private:
  bool forceTransparent_ = false;
  bool silentMove_ = false;
};

enum TZKTAnimationStyle { asLoop, asLoopHide, asLoopReverse, asRepeat, asRepeatFirst, asRepeatHide };
enum TZKTTimerMode { tmNormal, tmGlobalTimer, tmHiTimer, tmThreaded };

class TZKTAniCtrl : public TZKTCustomLImage {
 public:
  explicit TZKTAniCtrl(qf::TComponent* owner);
  ~TZKTAniCtrl() override;

  bool Animate() const { return animate_; }
  void SetAnimate(bool value) { SetBoolean(0, value); }
  bool MakeVisible() const { return makeVisible_; }
  bool UseBitmap() const { return useBitmap_; }
  bool Reverse() const { return reverse_; }
  // Index 0 Animate, 1 MakeVisible, 2 UseBitmap, 3 Reverse.
  void SetBoolean(int index, bool value);
  TZKTAnimationStyle AnimationStyle() const { return animationStyle_; }
  void SetAnimationStyle(TZKTAnimationStyle value);
  int StartFrame() const { return startFrame_; }
  void SetStartFrame(int value);
  int StopFrame() const { return stopFrame_; }
  void SetStopFrame(int value);
  int Interval() const { return interval_; }
  void SetInterval(int value);
  int Repetitions() const { return repetitions_; }
  void SetRepetitions(int value);
  TZKTTimerMode TimerMode() const { return timerMode_; }
  void SetTimerMode(TZKTTimerMode value);
  qf::TThreadPriority ThreadPriority() const { return priority_; }
  void SetThreadPriority(qf::TThreadPriority value) { priority_ = value; }
  // The current frame.
  int Frame() const { return ImageIndex(); }

  qf::TNotifyEvent OnStart, OnAnimate, OnStop;

  void Start();
  void Stop();
  // The timer's event: one step of the animation.
  void NextFrame();
  void ImageListChange(int flag) override;
  void Loaded() override;

 protected:
  void DrawFrame(bool fireEvent) override;

 private:
  int FirstFrame() const { return reverse_ ? stopFrame_ : startFrame_; }
  void SetFrame(int frame);
  void ShowFrame(int frame);
  void CreateTimer();
  void EnableTimer(bool on);

  bool animate_ = false, makeVisible_ = true, useBitmap_ = true, reverse_ = false;
  TZKTAnimationStyle animationStyle_ = asLoop;
  int startFrame_ = 0, stopFrame_ = 0;
  int interval_ = 200;
  int repetitions_ = 1;
  TZKTTimerMode timerMode_ = tmNormal;
  qf::TThreadPriority priority_ = qf::tpNormal;
  bool forward_ = true;
  bool destroying_ = false;
  bool settingFrame_ = false;
  int counter_ = 0;
  std::unique_ptr<TZKTTimer> poolTimer_;
  std::unique_ptr<TZKTHiTimer> hiTimer_;
};
