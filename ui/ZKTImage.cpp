/*
 * Implements the picture controls and their frame animation. TZKTCustomLImage draws picture
 * ImageIndex of item ListIndex from an image list that implements IZKTPictureList, inside its
 * bevel. TZKTAniCtrl moves ImageIndex on each tick of either a pool timer or a high-resolution
 * timer, stepping between StartFrame and StopFrame as AnimationStyle says. Setters that change
 * playback stop a running animation first. While loading, several setters only store their value,
 * and Loaded recreates the timer and shows the first frame. Frame changes go through SetFrame, so
 * that the list-change handler does not reset the frame range.
 */
#include "ui/ZKTImage.h"

#include <algorithm>

#include "platform/rtl/PropertyTable.h"

using namespace qf;

QF_REGISTER_ENUM(TZKTBitmapStyle, "sbNone", "sbAutosize", "sbCenter", "sbStretch", "sbTile", "sbKeepAspRatio",
                 "sbKeepWidth", "sbKeepHeight");
QF_REGISTER_ENUM(TZKTAnimationStyle, "asLoop", "asLoopHide", "asLoopReverse", "asRepeat", "asRepeatFirst",
                 "asRepeatHide");
QF_REGISTER_ENUM(TZKTTimerMode, "tmNormal", "tmGlobalTimer", "tmHiTimer", "tmThreaded");

QF_REGISTER_CLASS(TZKTBaseImage, TZKTGraphicControl) {
  t.Bool("QuickDraw", &TZKTBaseImage::QuickDraw, &TZKTBaseImage::SetQuickDraw).Default(true);
}

QF_REGISTER_CLASS(TZKTCustomLImage, TZKTBaseImage) {
  using C = TZKTCustomLImage;
  t.Bool("ForceTransparent", &C::ForceTransparent, &C::SetForceTransparent).Default(false);
  t.Bool("SilentMove", &C::SilentMove, &C::SetSilentMove).Default(false);
}

QF_REGISTER_CLASS(TZKTAniCtrl, TZKTCustomLImage) {
  using C = TZKTAniCtrl;
  t.Bool("ForceTransparent", &C::ForceTransparent, &C::SetForceTransparent).Default(true);
  t.Bool("Animate", &C::Animate, &C::SetAnimate).Stored(false);
  // MakeVisible, UseBitmap and Reverse are written through SetBoolean with their index, since the
  // class has no named setters for them.
  t.Bool("MakeVisible", &C::MakeVisible, [](C& c, bool v) { c.SetBoolean(1, v); }).Default(true);
  t.Bool("UseBitmap", &C::UseBitmap, [](C& c, bool v) { c.SetBoolean(2, v); }).Default(true);
  t.Bool("Reverse", &C::Reverse, [](C& c, bool v) { c.SetBoolean(3, v); }).Default(false);
  t.Enum("AnimationStyle", &C::AnimationStyle, &C::SetAnimationStyle).Default(asLoop);
  t.Int("StartFrame", &C::StartFrame, &C::SetStartFrame);
  t.Int("StopFrame", &C::StopFrame, &C::SetStopFrame);
  t.Int("Interval", &C::Interval, &C::SetInterval).Default(200);
  t.Int("Repetitions", &C::Repetitions, &C::SetRepetitions).Default(1);
  t.Enum("TimerMode", &C::TimerMode, &C::SetTimerMode).Default(tmNormal);
  t.Enum("ThreadPriority", &C::ThreadPriority, &C::SetThreadPriority).Default(tpNormal);
  t.Event("OnStart", &C::OnStart);
  t.Event("OnAnimate", &C::OnAnimate);
  t.Event("OnStop", &C::OnStop);
}

// ---- TZKTBaseImage ----

void TZKTBaseImage::SetQuickDraw(bool value) {
  // Equal values return early, so DoChange fires only on a real change.
  if (value == quickDraw_) return;
  quickDraw_ = value;
  DoChange();
}

void TZKTBaseImage::SetStyle(TZKTBitmapStyle value) {
  if (value == style_) return;
  style_ = value;
  DoChange();
}

// ---- TZKTCustomLImage ----

TZKTCustomLImage::TZKTCustomLImage(TComponent* owner) : TZKTBaseImage(owner) {
  SetColor(clBtnFace);
  SetParentColor(false);
}

void TZKTCustomLImage::SetBoolean(int index, bool value) {
  // Any index other than 0 addresses silentMove_.
  bool& field = index == 0 ? forceTransparent_ : silentMove_;
  if (field == value) return;
  field = value;
  DoChange();
}

IZKTPictureList* TZKTCustomLImage::Pictures() const { return dynamic_cast<IZKTPictureList*>(ImageList()); }

int TZKTCustomLImage::FrameCount() const {
  IZKTPictureList* list = Pictures();
  // No list gives 0, and a negative PictureCount is also taken as 0.
  return list ? std::max(0, list->PictureCount(ListIndex())) : 0;
}

bool TZKTCustomLImage::IsEmpty() { return ImageIndex() < 0 || ImageIndex() >= FrameCount(); }

bool TZKTCustomLImage::AutoSizeToImage() {
  if (Style() != sbAutosize) return false;
  // Without pictures the control sizes to a 20x20 placeholder plus the bevel on both sides.
  // Worked: a 32x32 picture with BevelWidth 2 gives 36x36.
  SIZE size{20, 20};
  if (IZKTPictureList* list = Pictures(); list && FrameCount() > 0) size = list->PictureSize(ListIndex());
  int width = size.cx + 2 * BevelWidth(), height = size.cy + 2 * BevelWidth();
  // Returns false when the size already fits, so Paint goes on drawing. Returning true makes Paint
  // skip this pass after SetBounds.
  if (width == Width() && height == Height()) return false;
  SetBounds(Left(), Top(), width, height);
  return true;
}

void TZKTCustomLImage::Paint() {
  if (IsLoading() || AutoSizeToImage()) return;
  if (!IsTransparent()) FillWithColor();
  // With no picture and no bevel there is nothing of its own to draw, so the base class paints.
  if (IsEmpty() && BevelWidth() == 0) {
    TZKTBaseImage::Paint();
    return;
  }
  Bevel().Paint(Canvas(), ClientRect());
  DrawFrame(false);
}

void TZKTCustomLImage::DrawFrame(bool) {
  IZKTPictureList* list = Pictures();
  if (list == nullptr || IsEmpty()) return;
  TRect target = Bevel().ClientRect(ClientRect());
  // Bit 64 asks for a transparent draw when ForceTransparent is set; the other bits come from the
  // bitmap style.
  unsigned flags = (forceTransparent_ ? 64u : 0u) | ZKTBitmapStyleFlags(Style());
  // The target is filled with Color only under an opaque picture when transparency is not forced.
  if (!list->PictureTransparent(ListIndex()) && !forceTransparent_) {
    Canvas().Brush().SetColor(Color());
    Canvas().FillRect(target);
  }
  list->DrawPicture(Canvas(), target, ListIndex(), ImageIndex(), flags);
  ++framesDrawn_;
}

// ---- TZKTAniCtrl ----

TZKTAniCtrl::TZKTAniCtrl(TComponent* owner) : TZKTCustomLImage(owner) {
  SetForceTransparent(true);
  CreateTimer();
}

TZKTAniCtrl::~TZKTAniCtrl() {
  destroying_ = true;
  Stop();
  poolTimer_.reset();
  hiTimer_.reset();
}

void TZKTAniCtrl::CreateTimer() {
  poolTimer_.reset();
  hiTimer_.reset();
  if (timerMode_ == tmNormal || timerMode_ == tmGlobalTimer) {
    // tmNormal and tmGlobalTimer both use TZKTTimer, with the flag choosing the global one.
    // tmHiTimer and tmThreaded use TZKTHiTimer, which runs a thread only for tmThreaded. After
    // this call only one of the two pointers is set.
    poolTimer_ = std::make_unique<TZKTTimer>(static_cast<TZKTTimerInterval>(interval_), timerMode_ == tmGlobalTimer,
                                             false, [this](TObject*) { NextFrame(); });
    return;
  }
  hiTimer_ = std::make_unique<TZKTHiTimer>(nullptr);
  hiTimer_->SetUseThread(timerMode_ == tmThreaded);
  hiTimer_->SetOnTimer([this](TObject*) { NextFrame(); });
}

void TZKTAniCtrl::EnableTimer(bool on) {
  if (poolTimer_) {
    // Interval and thread priority are applied again on every enable, so SetInterval and
    // SetThreadPriority, which only store their values, take effect at the next Start.
    if (on) poolTimer_->SetInterval(static_cast<TZKTTimerInterval>(interval_));
    poolTimer_->SetEnabled(on);
  }
  if (hiTimer_) {
    if (on) {
      hiTimer_->SetInterval(static_cast<std::uint32_t>(interval_));
      hiTimer_->SetThreadPriority(priority_);
    }
    hiTimer_->SetEnabled(on);
  }
}

void TZKTAniCtrl::SetBoolean(int index, bool value) {
  switch (index) {
    case 0:
      // Start and Stop set animate_ themselves, so this case never writes the field.
      if (value == animate_) return;
      if (value)
        Start();
      else
        Stop();
      return;
    case 1: makeVisible_ = value; return;
    case 2:
      if (value == useBitmap_) return;
      useBitmap_ = value;
      DoChange();
      return;
    case 3:
      // Reverse stops playback even when the value is unchanged.
      Stop();
      reverse_ = value;
      return;
  }
}

void TZKTAniCtrl::SetAnimationStyle(TZKTAnimationStyle value) {
  Stop();
  animationStyle_ = value;
}

void TZKTAniCtrl::SetRepetitions(int value) {
  // Values outside 1..255 are ignored, not clamped.
  if (value <= 0 || value > 255) return;
  Stop();
  repetitions_ = value;
}

void TZKTAniCtrl::SetInterval(int value) {
  if (!IsLoading()) Stop();
  // Worked: 70000 becomes 65535 and -5 becomes 0.
  interval_ = std::clamp(value, 0, 0xFFFF);
}

void TZKTAniCtrl::SetTimerMode(TZKTTimerMode value) {
  // While loading only the mode is stored. Loaded makes the timer for any mode other than
  // tmNormal, because the constructor already made a tmNormal one.
  if (IsLoading()) {
    timerMode_ = value;
    return;
  }
  Stop();
  timerMode_ = value;
  CreateTimer();
}

void TZKTAniCtrl::SetFrame(int frame) {
  // The link reports an index change like a change of the list; only the
  // latter resets the frame range, and a repaint on top of the frame the
  // caller draws would compose every frame twice.
  settingFrame_ = true;
  SetImageIndex(frame);
  settingFrame_ = false;
}

void TZKTAniCtrl::ShowFrame(int frame) {
  SetFrame(frame);
  DrawFrame(false);
}

void TZKTAniCtrl::SetStartFrame(int value) {
  if (IsLoading()) {
    startFrame_ = value;
    return;
  }
  if (IsEmpty() && FrameCount() == 0) {
    startFrame_ = 0;
  } else if (value != startFrame_ && value >= 0 && value < FrameCount()) {
    Stop();
    int oldStop = stopFrame_;
    // Worked: range 2..5 and value 7 of 10 frames gives 5..7, because the old stop becomes the
    // other end. A value that is equal or out of range changes nothing but still invalidates.
    startFrame_ = std::min(value, oldStop);
    stopFrame_ = std::max(value, oldStop);
    // While stopped, the control shows the chosen frame at once.
    if (!animate_) SetFrame(value);
  }
  Invalidate();
}

void TZKTAniCtrl::SetStopFrame(int value) {
  if (IsLoading()) {
    stopFrame_ = value;
    return;
  }
  if (FrameCount() == 0) {
    stopFrame_ = 0;
  } else if (value != stopFrame_ && value >= 0 && value < FrameCount()) {
    Stop();
    // Both ends from the old start: computed in turn, 3 after a start of 5
    // would give 3..3 instead of 3..5.
    int oldStart = startFrame_;
    startFrame_ = std::min(value, oldStart);
    stopFrame_ = std::max(value, oldStart);
    SetFrame(startFrame_);
  }
  Invalidate();
}

void TZKTAniCtrl::Start() {
  // Nothing plays while loading or while the current index has no picture.
  if (IsLoading() || IsEmpty()) return;
  Stop();
  // A hidden control is shown only when MakeVisible is set; otherwise Start returns without
  // animating.
  if (!Visible()) {
    if (!makeVisible_) return;
    Show();
  }
  // In reverse, FirstFrame is stopFrame_ and the frames run downwards.
  forward_ = !reverse_;
  counter_ = 0;
  SetFrame(FirstFrame());
  animate_ = true;
  if (OnStart) OnStart(this);
  // The first frame is drawn and OnAnimate fires before the timer is enabled.
  DrawFrame(true);
  EnableTimer(true);
}

void TZKTAniCtrl::Stop() {
  if (!animate_) return;
  EnableTimer(false);
  counter_ = 0;
  animate_ = false;
  // During destruction the last frame is not shown and the control is not hidden, but OnStop still
  // fires.
  if (!destroying_ && !ComponentState().Contains(csDestroying)) {
    switch (animationStyle_) {
      case asLoop:
      case asLoopReverse:
      // The loop styles and asRepeatFirst go back to the first frame. The hide styles hide the
      // control except at design time. asRepeat leaves the last frame showing.
      case asRepeatFirst: ShowFrame(FirstFrame()); break;
      case asLoopHide:
      case asRepeatHide:
        if (!ComponentState().Contains(csDesigning)) Hide();
        break;
      case asRepeat: break;
    }
  }
  if (OnStop) OnStop(this);
}

void TZKTAniCtrl::NextFrame() {
  if (!animate_) return;
  // Playback stops if the picture vanishes or the control is hidden.
  if (IsEmpty() || !Visible()) {
    Stop();
    return;
  }
  int frame = ImageIndex();
  // Going backwards the ends swap: the end is startFrame_ and the restart point is stopFrame_.
  const int end = forward_ ? stopFrame_ : startFrame_;
  const int begin = forward_ ? startFrame_ : stopFrame_;
  if (frame == end) {
    switch (animationStyle_) {
      case asLoop:
      case asLoopHide: frame = begin; break;
      case asLoopReverse:
        forward_ = !forward_;  // this tick only turns
        break;
      case asRepeat:
        // Worked: with Repetitions 3, reaching the end with counter 0 and then 1 restarts, and
        // with counter 2 it stops, so the range plays three times.
        if (counter_ >= repetitions_ - 1) {
          Stop();
          return;
        }
        ++counter_;
        frame = begin;
        break;
      case asRepeatFirst:
      // These styles play the range once and stop at its end.
      case asRepeatHide: Stop(); return;
    }
  } else {
    frame += forward_ ? 1 : -1;
  }
  SetFrame(frame);
  // A transparent control drawn without a bitmap is invalidated so its background is repainted
  // under the frame.
  if (IsTransparent() && !useBitmap_)
    Invalidate();
  else
    DrawFrame(true);
}

void TZKTAniCtrl::DrawFrame(bool fireEvent) {
  IZKTPictureList* list = Pictures();
  if (list == nullptr || IsEmpty()) return;
  if (fireEvent && OnAnimate) OnAnimate(this);
  // OnAnimate fires even when the control cannot draw yet.
  if (!Visible() || Parent() == nullptr || !Parent()->HandleAllocated()) return;
  if (!useBitmap_) {
    TZKTCustomLImage::DrawFrame(false);
    return;
  }
  // One composition off-screen and one copy to the screen per frame.
  TRect target = Bevel().ClientRect(ClientRect());
  TBitmap frame;
  frame.SetSize(target.right - target.left, target.bottom - target.top);
  TRect local{0, 0, target.right - target.left, target.bottom - target.top};
  // A transparent control with a background copies that background into the off-screen bitmap at
  // the target's offset before the picture is drawn over it.
  if (IsTransparent() && HasBackground()) {
    DrawBackground(frame.Canvas(), local, {target.left, target.top});
  } else {
    frame.Canvas().Brush().SetColor(Color());
    frame.Canvas().FillRect(local);
  }
  unsigned flags = (ForceTransparent() ? 64u : 0u) | ZKTBitmapStyleFlags(Style());
  list->DrawPicture(frame.Canvas(), local, ListIndex(), ImageIndex(), flags);
  ++framesDrawn_;
  Canvas().Draw(target.left, target.top, &frame);
  ++blits_;
}

void TZKTAniCtrl::ImageListChange(int flag) {
  if (IsLoading()) return;
  if (settingFrame_) return;  // the caller draws the frame itself
  int count = FrameCount();
  // Any list change resets the range to the whole item: 8 pictures give 0..7, and none gives 0..0.
  startFrame_ = 0;
  stopFrame_ = count > 0 ? count - 1 : 0;
  SetFrame(FirstFrame());
  TZKTCustomLImage::ImageListChange(flag);
}

void TZKTAniCtrl::Loaded() {
  TZKTCustomLImage::Loaded();
  if (timerMode_ != tmNormal) CreateTimer();
  SetFrame(FirstFrame());
  if (animate_) {
    animate_ = false;
    Start();
  }
}
