#pragma once
// The 3D caption with rotation (published as FontFX).
#include <cstdint>

#include "ui/ZKT3DCaption.h"

// Degrees, 0 to 360; 360 is stored as 0.
using TZKTAngle = std::uint16_t;

class TZKTFxCaption : public TZKT3DCaption {
 public:
  TZKTAngle Angle() const { return angle_; }
  void SetAngle(TZKTAngle v);
  std::uint16_t PosX() const { return posX_; }
  void SetPosX(std::uint16_t v) { SetField(posX_, v); }
  std::uint16_t PosY() const { return posY_; }
  void SetPosY(std::uint16_t v) { SetField(posY_, v); }
  // Both at once, with one change.
  void SetPos(std::uint16_t x, std::uint16_t y);

  void Assign(const qf::TPersistent* source) override;
  std::string GetSummary() const override;

 private:
  TZKTAngle angle_ = 0;
  std::uint16_t posX_ = 0;
  std::uint16_t posY_ = 0;
};
