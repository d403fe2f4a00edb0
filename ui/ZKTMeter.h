#pragma once
// The windowless control with a bevel, the meter over it (a value range, a
// user value and a percentage kept in step) and the progress fill that
// draws the meter's bar with a fill object.
//
// The bar is composed off-screen and drawn in one operation, and only when
// the percentage moved by at least Delta, so a bar updated for every page of
// a long conversion neither flickers nor costs a repaint per page. The ground
// under the bar (the colour and the bevel) is kept between value steps; a
// paint composes it afresh.
#include <cstdint>
#include <memory>

#include "platform/vcl/StdCtrls.h"
#include "ui/ZKT3DCaption.h"
#include "ui/ZKTBevel.h"
#include "ui/ZKTControl.h"
#include "ui/ZKTFillObject.h"

class TZKTGraphicControl : public TZKTBaseGraphicControl {
 public:
  explicit TZKTGraphicControl(qf::TComponent* owner);
  ~TZKTGraphicControl() override;

  TZKTBevel& Bevel() { return *bevel_; }
  void SetBevel(const TZKTBevel& value);
  // What the bevel takes on each side.
  int BevelWidth() const { return bevel_->FrameWidth(); }

 private:
  std::unique_ptr<TZKTBevel> bevel_;
};

using TZKTPercent = std::uint8_t;  // 0..100
enum TZKTMeterDirection { mdHorizontal, mdVertical, mdHorizontalReverse, mdVerticalReverse };
enum TZKTMeterTextOptions { toNoText, toCaption, toPercent };

class TZKTBaseMeter : public TZKTGraphicControl {
 public:
  explicit TZKTBaseMeter(qf::TComponent* owner);
  ~TZKTBaseMeter() override;

  int MinValue() const { return minValue_; }
  void SetMinValue(int value);
  int MaxValue() const { return maxValue_; }
  void SetMaxValue(int value);
  int UserValue() const { return userValue_; }
  void SetUserValue(int value);
  int Position() const { return position_; }
  void SetPosition(int value);
  int Step() const { return step_; }
  void SetStep(int value) { step_ = static_cast<TZKTPercent>(std::min(value, 100)); }
  int Delta() const { return delta_; }
  void SetDelta(int value) { delta_ = static_cast<std::uint8_t>(value <= 0 ? 1 : std::min(value, 255)); }
  TZKTMeterDirection Direction() const { return direction_; }
  void SetDirection(TZKTMeterDirection value) { Store(direction_, value); }
  TZKTMeterTextOptions OptionsText() const { return optionsText_; }
  void SetOptionsText(TZKTMeterTextOptions value) { Store(optionsText_, value); }
  qf::TAlignment Alignment() const { return alignment_; }
  void SetAlignment(qf::TAlignment value) { Store(alignment_, value); }
  bool UseFontColor() const { return useFontColor_; }
  void SetUseFontColor(bool value) { Store(useFontColor_, value); }
  TZKT3DCaption& Font3D() { return *font3D_; }

  // Whether the meter has nothing to draw.
  virtual bool IsMeterEmpty() { return false; }
  virtual void DrawBar(qf::TCanvas& canvas, const qf::TRect& fillRect, const qf::TRect& restRect,
                       const qf::TRect& barRect);
  virtual int GetPercent() { return position_; }
  // Redraws the bar when the percentage moved by Delta (or reached an end).
  void UpdateBar();
  // How many times the bar was composed and drawn.
  int BarDraws() const { return barDraws_; }
  // How many times the ground under the bar was painted.
  int GroundFills() const { return groundFills_; }
  // Bevel, fill and text changes land here: the kept ground may be outdated.
  void DoChange() override;

 protected:
  void Paint() override;
  // The meter's text over the bar, readable on the filled part and the rest.
  void DrawText(qf::TCanvas& canvas, const qf::TRect& fillRect, const qf::TRect& restRect, const qf::TRect& barRect,
                bool hasContrast, qf::TColor contrast);
  template <class V>
  void Store(V& field, V value) {
    if (field == value) return;
    field = value;
    Invalidate();
  }

 private:
  void SyncPosition(bool fromPercent);
  bool CanDrawNow() const;
  void ComposeBar();
  // The kept ground fits the control as it is now, else it is painted again.
  void UpdateGround(const qf::TRect& client);

  int minValue_ = 0, maxValue_ = 100, userValue_ = 0;
  TZKTPercent position_ = 0, step_ = 10;
  std::uint8_t delta_ = 1;
  TZKTMeterDirection direction_ = mdHorizontal;
  TZKTMeterTextOptions optionsText_ = toNoText;
  qf::TAlignment alignment_ = qf::taCenter;
  bool useFontColor_ = false;
  std::unique_ptr<TZKT3DCaption> font3D_;
  int lastDrawn_ = 0;
  bool drawing_ = false;
  int barDraws_ = 0;
  std::unique_ptr<qf::TBitmap> ground_;
  qf::TRect groundBar_{};  // the part inside the bevel
  qf::TColor groundColor_ = qf::clNone;
  bool groundStale_ = true;
  int groundFills_ = 0;
};

class TZKTCustomProgressFill : public TZKTBaseMeter {
 public:
  explicit TZKTCustomProgressFill(qf::TComponent* owner);
  ~TZKTCustomProgressFill() override;

  TZKTFillObject& FillObject() { return *fill_; }
  TZKTBorderStyle Bar3D() const { return bar3D_; }
  void SetBar3D(TZKTBorderStyle value) { Store(bar3D_, value); }
  qf::TColor BrushBackColor() const { return brushBackColor_; }
  void SetBrushBackColor(qf::TColor value) { Store(brushBackColor_, value); }

  void DrawBar(qf::TCanvas& canvas, const qf::TRect& fillRect, const qf::TRect& restRect,
               const qf::TRect& barRect) override;

 private:
  std::unique_ptr<TZKTFillObject> fill_;
  TZKTBorderStyle bar3D_ = lsNone;
  qf::TColor brushBackColor_ = qf::clBtnFace;
};

class TZKTProgressFill : public TZKTCustomProgressFill {
 public:
  explicit TZKTProgressFill(qf::TComponent* owner) : TZKTCustomProgressFill(owner) {}
};
