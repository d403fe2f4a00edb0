/*
 * Registers the meter properties and implements a bevelled windowless control, a meter that keeps
 * a value range, a user value and a percentage in step, and a progress fill that paints the bar
 * with a fill object. Each value or percentage setter updates the other side through SyncPosition,
 * and UpdateBar redraws only when the percentage moved by Delta or reached an end. ComposeBar
 * copies a kept ground bitmap (colour and bevel) into a fresh bitmap, splits the bar by direction,
 * lets the virtual DrawBar paint it and draws the result in one call. Bevel, caption and fill
 * changes reach DoChange, which marks the ground stale.
 */
#include "ui/ZKTMeter.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/PropertyTable.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/user/UserDrawing.h"
#include "ui/ZKTProcs.h"
#include "ui/ZKTUtils.h"

using namespace qf;

QF_REGISTER_ENUM(TZKTMeterDirection, "mdHorizontal", "mdVertical", "mdHorizontalReverse", "mdVerticalReverse");
QF_REGISTER_ENUM(TZKTMeterTextOptions, "toNoText", "toCaption", "toPercent");

QF_REGISTER_CLASS(TZKTGraphicControl, TZKTBaseGraphicControl) {
  t.Object("Bevel", [](TZKTGraphicControl& c) -> TPersistent* { return &c.Bevel(); });
}

QF_REGISTER_CLASS(TZKTBaseMeter, TZKTGraphicControl) {}

// These defaults match the header's field initialisers; Step, Position and UserValue are
// registered only on TZKTProgressFill, though their accessors belong to TZKTBaseMeter.
QF_REGISTER_CLASS(TZKTCustomProgressFill, TZKTBaseMeter) {
  using C = TZKTCustomProgressFill;
  t.Int("MaxValue", &C::MaxValue, &C::SetMaxValue).Default(100);
  t.Int("MinValue", &C::MinValue, &C::SetMinValue).Default(0);
  t.Int("Delta", &C::Delta, &C::SetDelta).Default(1);
  t.Enum("Direction", &C::Direction, &C::SetDirection).Default(mdHorizontal);
  t.Enum("OptionsText", &C::OptionsText, &C::SetOptionsText).Default(toNoText);
  t.Bool("UseFontColor", &C::UseFontColor, &C::SetUseFontColor).Default(false);
  t.Enum("Alignment", &C::Alignment, &C::SetAlignment).Default(qf::taCenter);
  t.Enum("Bar3D", &C::Bar3D, &C::SetBar3D).Default(lsNone);
  t.Color("BrushBackColor", &C::BrushBackColor, &C::SetBrushBackColor).Default(clBtnFace);
  t.Object("FillObject", [](C& c) -> TPersistent* { return &c.FillObject(); });
  t.Object("Font3D", [](C& c) -> TPersistent* { return &c.Font3D(); });
}

QF_REGISTER_CLASS(TZKTProgressFill, TZKTCustomProgressFill) {
  using C = TZKTProgressFill;
  t.Int("Step", &C::Step, &C::SetStep).Default(10);
  t.Int("Position", &C::Position, &C::SetPosition).Default(0);
  t.Int("UserValue", &C::UserValue, &C::SetUserValue).Default(0);
}

// ---- TZKTGraphicControl ----

TZKTGraphicControl::TZKTGraphicControl(TComponent* owner)
    : TZKTBaseGraphicControl(owner), bevel_(std::make_unique<TZKTBevel>()) {
  bevel_->OnChange = [this](TObject*) { DoChange(); };
}

// bevel_ is destroyed after this body; clearing the handler keeps a change fired then from
// reaching DoChange on a control being torn down.
TZKTGraphicControl::~TZKTGraphicControl() { bevel_->OnChange = nullptr; }

void TZKTGraphicControl::SetBevel(const TZKTBevel& value) { bevel_->Assign(&value); }

// ---- TZKTBaseMeter ----

TZKTBaseMeter::TZKTBaseMeter(TComponent* owner)
    : TZKTGraphicControl(owner), font3D_(std::make_unique<TZKT3DCaption>()) {
  // The style is set under the lock and ended with EndUpdate(false), so it fires no OnChange
  // inside the constructor.
  Bevel().BeginUpdate();
  Bevel().SetStyleOuter(bvLowered);
  Bevel().EndUpdate(false);
  font3D_->OnChange = [this](TObject*) { DoChange(); };
  SetBounds(Left(), Top(), 80, 20);
}

TZKTBaseMeter::~TZKTBaseMeter() { font3D_->OnChange = nullptr; }

void TZKTBaseMeter::SetMaxValue(int value) {
  // A value equal to either end is refused, so the ends never coincide and SyncPosition never
  // divides by zero. The value is paired with the old minimum and the smaller becomes the minimum:
  // from 0..100, SetMaxValue(-10) gives -10..0, and a user value of 50 falls outside and becomes
  // 0.
  if (value == maxValue_ || value == minValue_) return;
  int oldMin = minValue_;
  minValue_ = std::min(value, oldMin);
  maxValue_ = std::max(value, oldMin);
  if (userValue_ < minValue_ || userValue_ > maxValue_) userValue_ = maxValue_;
  SyncPosition(false);
  Invalidate();
}

void TZKTBaseMeter::SetMinValue(int value) {
  if (value == minValue_ || value == maxValue_) return;
  int oldMax = maxValue_;
  minValue_ = std::min(value, oldMax);
  maxValue_ = std::max(value, oldMax);
  if (userValue_ < minValue_ || userValue_ > maxValue_) userValue_ = minValue_;
  SyncPosition(false);
  Invalidate();
}

void TZKTBaseMeter::SetUserValue(int value) {
  if (value == userValue_) return;
  userValue_ = std::clamp(value, minValue_, maxValue_);
  SyncPosition(false);
  UpdateBar();
}

void TZKTBaseMeter::SetPosition(int value) {
  if (value == position_) return;
  position_ = static_cast<TZKTPercent>(std::clamp(value, 0, 100));
  SyncPosition(true);
  UpdateBar();
}

void TZKTBaseMeter::SyncPosition(bool fromPercent) {
  // Halves round to even, as the runtime rounds.
  double range = static_cast<double>(maxValue_) - minValue_;
  // With 0..200 and position 25 the user value is nearbyint(50) + 0 = 50; with 0..10 and position
  // 25, 2.5 rounds to 2.
  if (fromPercent) {
    const double value = std::nearbyint(position_ * 0.01 * range) + minValue_;
    userValue_ = static_cast<int>(std::clamp(value, static_cast<double>(minValue_), static_cast<double>(maxValue_)));
    return;
  }
  // The ends are never equal (the setters refuse it), so the range is never 0.
  const int percent = ZKTRoundToInt((static_cast<double>(userValue_) - minValue_) / range * 100);
  position_ = static_cast<TZKTPercent>(std::clamp(percent, 0, 100));
}

bool TZKTBaseMeter::CanDrawNow() const {
  // Drawn while hidden, the bar would cover what now lies in its place.
  return Visible() && Parent() != nullptr && Parent()->HandleAllocated() && !IsLoading();
}

void TZKTBaseMeter::UpdateBar() {
  // drawing_ is set while ComposeBar runs, so an UpdateBar call made meanwhile returns at once.
  if (drawing_ || !CanDrawNow()) return;
  int percent = GetPercent();
  // With Delta 5 and 10 last drawn, 13 is skipped and 15 redraws; with 97 last drawn, 100 redraws
  // because an end was reached.
  bool reachedEnd = percent != lastDrawn_ && (percent == 0 || percent == 100);
  if (std::abs(percent - lastDrawn_) < delta_ && !reachedEnd) return;
  lastDrawn_ = percent;
  drawing_ = true;
  qf::ScopeExit done([this] { drawing_ = false; });
  ComposeBar();
}

void TZKTBaseMeter::DoChange() {
  groundStale_ = true;
  TZKTGraphicControl::DoChange();
}

void TZKTBaseMeter::UpdateGround(const TRect& client) {
  const int width = client.right - client.left, height = client.bottom - client.top;
  // The kept ground is reused only while it is not stale and still matches the control's size and
  // Color.
  if (!groundStale_ && ground_ && ground_->Width() == width && ground_->Height() == height && groundColor_ == Color())
    return;
  // Visual styles are never active here, so the bar always takes the bevel's path.
  if (!ground_) ground_ = std::make_unique<TBitmap>();
  ground_->SetPixelFormat(pf32bit);
  ground_->SetSize(width, height);
  ground_->Canvas().Brush().SetStyle(bsSolid);
  ground_->Canvas().Brush().SetColor(Color());
  ground_->Canvas().FillRect(client);
  // Paint returns the rectangle inside the bevel, which ComposeBar uses as the bar's area.
  groundBar_ = Bevel().Paint(ground_->Canvas(), client);
  groundColor_ = Color();
  groundStale_ = false;
  ++groundFills_;
}

void TZKTBaseMeter::ComposeBar() {
  const TRect client = ClientRect();
  UpdateGround(client);
  TBitmap bitmap;
  // 32-bit pixels are drawn on in place; in any other format each of the
  // gradient's bands would convert the whole bitmap there and back.
  bitmap.SetPixelFormat(pf32bit);
  bitmap.SetSize(client.right - client.left, client.bottom - client.top);
  bitmap.Canvas().CopyRect(client, ground_->Canvas(), client);
  bitmap.Canvas().Brush().SetColor(Color());
  const TRect bar = groundBar_;
  int percent = GetPercent();
  bool vertical = direction_ == mdVertical || direction_ == mdVerticalReverse;
  // A bevel wider than the control gives a negative size, clamped to 0. A 76-pixel bar at 50
  // percent fills 76 * 50 / 100 = 38 pixels.
  int size = std::max(0, vertical ? static_cast<int>(bar.bottom - bar.top) : static_cast<int>(bar.right - bar.left));
  int filled = std::min(size, static_cast<int>(percent * size / 100));
  TRect fill = bar, rest = bar;
  // The plain directions grow the fill from the left or top edge, the reverse ones from the right
  // or bottom.
  switch (direction_) {
    case mdHorizontal:
      fill.right = fill.left + filled;
      rest.left = fill.right;
      break;
    case mdVertical:
      fill.bottom = fill.top + filled;
      rest.top = fill.bottom;
      break;
    case mdHorizontalReverse:
      fill.left = fill.right - filled;
      rest.right = fill.left;
      break;
    case mdVerticalReverse:
      fill.top = fill.bottom - filled;
      rest.bottom = fill.top;
      break;
  }
  DrawBar(bitmap.Canvas(), fill, rest, bar);
  Canvas().Draw(0, 0, &bitmap);
  ++barDraws_;
}

void TZKTBaseMeter::DrawBar(TCanvas&, const TRect&, const TRect&, const TRect&) {}

void TZKTBaseMeter::Paint() {
  if (IsLoading()) return;
  if (IsMeterEmpty()) {
    drawing_ = false;
    return;
  }
  // Moving the last drawn percentage to the other end makes UpdateBar see a change: a last drawn 0
  // becomes 100, and a current 40 then differs by 60 and passes a Delta of 1.
  lastDrawn_ = lastDrawn_ == 0 ? 100 : 0;
  // Whatever the ground depends on may have changed since it was painted.
  groundStale_ = true;
  UpdateBar();
}

void TZKTBaseMeter::DrawText(TCanvas& canvas, const TRect& fillRect, const TRect& restRect, const TRect& barRect,
                             bool hasContrast, TColor contrast) {
  if (optionsText_ == toNoText) return;
  canvas.Font().Assign(&Font());
  canvas.Brush().SetColor(Color());
  canvas.Brush().SetStyle(bsClear);
  std::u16string text =
      optionsText_ == toPercent ? Utf8ToWide(std::to_string(GetPercent() & 127) + "%") : Utf8ToWide(Caption());
  static constexpr unsigned kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  unsigned flags = kAlign[alignment_] | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  // With UseFontColor the text is drawn once over the whole bar. Otherwise it is drawn twice with
  // kZKTTextClip: over the fill in the control's Color, then over the rest in the contrast colour
  // when one is given, else in the font's colour.
  if (useFontColor_) {
    ZKTDraw3DText(canvas, text, font3D_.get(), nullptr, kZKTTextEnabled, flags, barRect);
    return;
  }
  TColor fontColor = Font().Color();
  canvas.Font().SetColor(Color());
  ZKTDraw3DText(canvas, text, font3D_.get(), &fillRect, kZKTTextEnabled | kZKTTextClip, flags, barRect);
  canvas.Font().SetColor(hasContrast ? contrast : fontColor);
  ZKTDraw3DText(canvas, text, font3D_.get(), &restRect, kZKTTextEnabled | kZKTTextClip, flags, barRect);
}

// ---- TZKTCustomProgressFill ----

TZKTCustomProgressFill::TZKTCustomProgressFill(TComponent* owner)
    : TZKTBaseMeter(owner), fill_(std::make_unique<TZKTFillObject>()) {
  fill_->OnChange = [this](TObject*) { DoChange(); };
}

TZKTCustomProgressFill::~TZKTCustomProgressFill() { fill_->OnChange = nullptr; }

void TZKTCustomProgressFill::DrawBar(TCanvas& canvas, const TRect& fillRect, const TRect& restRect,
                                     const TRect& barRect) {
  if (!IsRectEmpty(&fillRect)) fill_->Fill(canvas, fillRect, brushBackColor_);
  if (Position() > 0 && bar3D_ != lsNone) {
    TRect frame = fillRect;
    ZKTDrawBorder(canvas, frame, bar3D_, 0);
  }
  // Only sfNone and sfBrush fills pass their brush colour as the text's contrast on the rest of
  // the bar.
  bool hasContrast = fill_->Style() == sfNone || fill_->Style() == sfBrush;
  DrawText(canvas, fillRect, restRect, barRect, hasContrast, fill_->Brush().Color());
}
