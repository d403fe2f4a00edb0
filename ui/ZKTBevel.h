#pragma once
// The frame of a control as a settings object: a custom frame of an outer
// bevel, a border and an inner bevel; one of the library's standard borders;
// a Windows edge on chosen sides; or the Windows frame. It paints the frame
// and tells its owner how much room the frame takes.
#include <string>

#include "platform/rtl/Set.h"
#include "platform/vcl/Graphics.h"
#include "ui/ZKTGraph.h"
#include "ui/ZKTObject.h"

enum TZKTFrameSide { fsBottom, fsLeft, fsRight, fsTop };
using TZKTFrameSides = qf::TSet<TZKTFrameSide, 4>;

enum TZKTEdgeStyle { etRaisedInner, etRaisedOuter, etSunkenInner, etSunkenOuter, etBump, etEtched, etRaised, etSunken };

// Flag of TZKTBevel::Paint: leave the border band unpainted (only the rectangle moves in).
inline constexpr unsigned kZKTBevelNoBorderFill = 1;

class TZKTBevel : public TZKTObject {
 public:
  static constexpr int kMaxBevelWidth = 50;
  static constexpr int kMaxBorderWidth = 255;

  TZKTBevel() { Recalculate(); }
  void Assign(const qf::TPersistent* source) override;
  void Change() override;
  // "{Custom style}", "{Standard style}", "{Edged style}" or "{Windows style}".
  std::string GetSummary() const override;

  TZKTBevelStyle StyleInner() const { return styleInner_; }
  void SetStyleInner(TZKTBevelStyle v) { SetField(styleInner_, v); }
  TZKTBevelStyle StyleOuter() const { return styleOuter_; }
  void SetStyleOuter(TZKTBevelStyle v) { SetField(styleOuter_, v); }
  // 0 ... 50; other values raise ERangeError and change nothing.
  int WidthInner() const { return widthInner_; }
  void SetWidthInner(int v);
  int WidthOuter() const { return widthOuter_; }
  void SetWidthOuter(int v);
  qf::TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(qf::TColor v) { SetField(borderColor_, v); }
  TZKTFrameSides BorderSides() const { return borderSides_; }
  void SetBorderSides(TZKTFrameSides v) { SetField(borderSides_, v); }
  // 0 ... 255; other values raise ERangeError and change nothing.
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int v);
  int BorderInnerWidth() const { return borderInnerWidth_; }
  void SetBorderInnerWidth(int v);
  TZKTEdgeStyle EdgeStyle() const { return edgeStyle_; }
  void SetEdgeStyle(TZKTEdgeStyle v) { SetField(edgeStyle_, v); }
  qf::TColor LightColor() const { return lightColor_; }
  void SetLightColor(qf::TColor v) { SetField(lightColor_, v); }
  TZKTBevelMode Mode() const { return mode_; }
  void SetMode(TZKTBevelMode v) { SetField(mode_, v); }
  qf::TColor ShadowColor() const { return shadowColor_; }
  void SetShadowColor(qf::TColor v) { SetField(shadowColor_, v); }
  TZKTBorderStyle StandardStyle() const { return standardStyle_; }
  void SetStandardStyle(TZKTBorderStyle v) { SetField(standardStyle_, v); }
  // The Windows frame drawn flat takes no room and paints nothing.
  bool FlatWindowsFrame() const { return flatWindowsFrame_; }
  void SetFlatWindowsFrame(bool v) { SetField(flatWindowsFrame_, v); }

  // The room the frame takes on each side (for a shadow or an edge, the
  // client rectangle tells the sides apart).
  int FrameWidth() const { return frameWidth_; }
  // The area inside the frame.
  qf::TRect ClientRect(const qf::TRect& rect) const;
  // Paints the frame around `rect` and returns the client rectangle.
  qf::TRect Paint(qf::TCanvas& canvas, const qf::TRect& rect, unsigned flags = 0) const;

 private:
  void Recalculate();
  static void CheckRange(int value, int max);

  TZKTBevelStyle styleInner_ = bvNone, styleOuter_ = bvNone;
  int widthInner_ = 1, widthOuter_ = 1;
  qf::TColor borderColor_ = qf::clBtnFace;
  TZKTFrameSides borderSides_{fsBottom, fsLeft, fsRight, fsTop};
  int borderWidth_ = 0, borderInnerWidth_ = 0;
  TZKTEdgeStyle edgeStyle_ = etEtched;
  qf::TColor lightColor_ = qf::clBtnHighlight;
  TZKTBevelMode mode_ = bmCustom;
  qf::TColor shadowColor_ = qf::clBtnShadow;
  TZKTBorderStyle standardStyle_ = lsSingleLowered;
  bool flatWindowsFrame_ = false;
  int frameWidth_ = 0;
};
