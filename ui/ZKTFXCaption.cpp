/*
 * Adds a rotation angle and an X/Y position to the 3D caption, each set through SetField. Changes
 * to several fields at once are bracketed by BeginUpdate and EndUpdate(true) so they count as one.
 */
#include "ui/ZKTFXCaption.h"

#include "platform/rtl/PropertyTable.h"

QF_REGISTER_CLASS(TZKTFxCaption, TZKT3DCaption) {
  using C = TZKTFxCaption;
  t.Int("Angle", &C::Angle, &C::SetAngle).Default(0);
  t.Int("PosX", &C::PosX, &C::SetPosX).Default(0);
  t.Int("PosY", &C::PosY, &C::SetPosY).Default(0);
}

void TZKTFxCaption::SetAngle(TZKTAngle v) {
  // Out-of-range angles are folded into the type's 0..359.
  SetField(angle_, static_cast<TZKTAngle>(v % 360));
}

void TZKTFxCaption::SetPos(std::uint16_t x, std::uint16_t y) {
  BeginUpdate();
  SetPosX(x);
  SetPosY(y);
  EndUpdate(true);
}

void TZKTFxCaption::Assign(const qf::TPersistent* source) {
  if (const auto* caption = dynamic_cast<const TZKTFxCaption*>(source)) {
    BeginUpdate();
    CopyFields(*caption);
    SetAngle(caption->angle_);
    SetPosX(caption->posX_);
    SetPosY(caption->posY_);
    EndUpdate(true);
    return;
  }
  TZKT3DCaption::Assign(source);
}

std::string TZKTFxCaption::GetSummary() const {
  std::string text = TZKT3DCaption::GetSummary();
  if (angle_ == 0) return text;
  // A non-zero angle goes inside the base braces: "{Disabled}" with angle 45 becomes "{ rot: 45}",
  // and "{a}" becomes "{a, rot: 45}".
  if (text == "{Disabled}")
    text = "{";
  else
    text.back() = ',';
  return text + " rot: " + std::to_string(angle_) + "}";
}
