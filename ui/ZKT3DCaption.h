#pragma once
// The 3D text effect of a caption: style, light and shadow depths and
// colours, the direction of extrusion, and how a disabled caption looks.
#include <cstdint>

#include "platform/vcl/Colors.h"
#include "ui/ZKTGraph.h"
#include "ui/ZKTObject.h"

class TZKT3DCaption : public TZKTObject {
 public:
  TZKT3DCaption() = default;

  TZKTDisabledStyle DisabledStyle() const { return disabledStyle_; }
  void SetDisabledStyle(TZKTDisabledStyle v) { SetField(disabledStyle_, v); }
  std::uint8_t LightDepth() const { return lightDepth_; }
  void SetLightDepth(std::uint8_t v) { SetField(lightDepth_, v); }
  std::uint8_t ShadowDepth() const { return shadowDepth_; }
  void SetShadowDepth(std::uint8_t v) { SetField(shadowDepth_, v); }
  qf::TColor LightColor() const { return lightColor_; }
  void SetLightColor(qf::TColor v) { SetField(lightColor_, v); }
  qf::TColor ShadowColor() const { return shadowColor_; }
  void SetShadowColor(qf::TColor v) { SetField(shadowColor_, v); }
  TZKTThreeDStyle Style() const { return style_; }
  void SetStyle(TZKTThreeDStyle v) { SetField(style_, v); }
  TZKTThreeDOrientation Orientation() const { return orientation_; }
  void SetOrientation(TZKTThreeDOrientation v) { SetField(orientation_, v); }
  int Tracing() const { return tracing_; }
  void SetTracing(int v) { SetField(tracing_, v); }

  // Copies every field but Orientation, with one change.
  void Assign(const qf::TPersistent* source) override;
  // "{" + the style's name + "}".
  std::string GetSummary() const override;

 protected:
  void CopyFields(const TZKT3DCaption& source);

 private:
  TZKTDisabledStyle disabledStyle_ = dsAuto;
  std::uint8_t lightDepth_ = 1;
  std::uint8_t shadowDepth_ = 1;
  qf::TColor lightColor_ = qf::clBtnHighlight;
  qf::TColor shadowColor_ = qf::clBtnShadow;
  TZKTThreeDStyle style_ = tdNone;
  TZKTThreeDOrientation orientation_ = toTopLeft;
  int tracing_ = 0;
};
