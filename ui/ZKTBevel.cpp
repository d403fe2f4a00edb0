/*
 * Registers the bevel's enums and properties for streaming, and implements TZKTBevel: a frame that
 * keeps its total room in frameWidth_, paints itself and works out the client area inside it.
 * Every property change goes through Change, which recalculates frameWidth_ from the mode and
 * widths before listeners hear of it. Paint relies on that value being current: it returns early
 * when the frame takes no room, and it hands back ClientRect, so the area an owner paints into
 * always matches the room reported by FrameWidth. Assign copies all settings under one update
 * lock.
 */
#include "ui/ZKTBevel.h"

#include "platform/rtl/PropertyTable.h"

#include "platform/user/UserDrawing.h"
#include "ui/ZKTUtils.h"
#include "ui/ZKTUtils_Internal.h"

// The names follow the order of each enum's values, as the header declares them for the frame
// sides and edge styles.
QF_REGISTER_ENUM(TZKTBevelStyle, "bvNone", "bvLowered", "bvRaised", "bvFrameLowered", "bvFrameRaised", "bvNormal",
                 "bvShadow");
QF_REGISTER_ENUM(TZKTBevelMode, "bmCustom", "bmStandard", "bmEdge", "bmWindows");
QF_REGISTER_ENUM(TZKTBorderStyle, "lsNone", "lsSingle", "lsLowered", "lsRaised", "lsRaisedspb", "lsLoweredspb",
                 "lsRaisedExt", "lsLoweredExt", "lsFrameInset", "lsFrameOffset", "lsWindowBorder", "lsSingleRaised",
                 "lsSingleLowered", "lsDoubleRaised", "lsDoubleLowered");
QF_REGISTER_ENUM(TZKTEdgeStyle, "etRaisedInner", "etRaisedOuter", "etSunkenInner", "etSunkenOuter", "etBump",
                 "etEtched", "etRaised", "etSunken");
QF_REGISTER_ENUM(TZKTFrameSide, "fsBottom", "fsLeft", "fsRight", "fsTop");

// Each default equals the member's initial value in the header; BorderSides is given no default,
// and FlatWindowsFrame is not registered at all.
QF_REGISTER_CLASS(TZKTBevel, TZKTObject) {
  using C = TZKTBevel;
  t.Enum("StyleInner", &C::StyleInner, &C::SetStyleInner).Default(bvNone);
  t.Enum("StyleOuter", &C::StyleOuter, &C::SetStyleOuter).Default(bvNone);
  t.Int("WidthInner", &C::WidthInner, &C::SetWidthInner).Default(1);
  t.Int("WidthOuter", &C::WidthOuter, &C::SetWidthOuter).Default(1);
  t.Color("BorderColor", &C::BorderColor, &C::SetBorderColor).Default(qf::clBtnFace);
  t.Set("BorderSides", &C::BorderSides, &C::SetBorderSides);
  t.Int("BorderWidth", &C::BorderWidth, &C::SetBorderWidth).Default(0);
  t.Int("BorderInnerWidth", &C::BorderInnerWidth, &C::SetBorderInnerWidth).Default(0);
  t.Enum("EdgeStyle", &C::EdgeStyle, &C::SetEdgeStyle).Default(etEtched);
  t.Color("LightColor", &C::LightColor, &C::SetLightColor).Default(qf::clBtnHighlight);
  t.Enum("Mode", &C::Mode, &C::SetMode).Default(bmCustom);
  t.Color("ShadowColor", &C::ShadowColor, &C::SetShadowColor).Default(qf::clBtnShadow);
  t.Enum("StandardStyle", &C::StandardStyle, &C::SetStandardStyle).Default(lsSingleLowered);
}

using namespace qf;

namespace {

bool IsFrameStyle(TZKTBevelStyle style) { return style == bvFrameLowered || style == bvFrameRaised; }

// The room one bevel takes: its width, one more for the frame styles.
int BevelRoom(TZKTBevelStyle style, int width) {
  if (style == bvNone) return 0;
  return width + (IsFrameStyle(style) ? 1 : 0);
}

UINT EdgeOf(TZKTEdgeStyle style) {
  switch (style) {
    case etRaisedInner: return BDR_RAISEDINNER;
    case etRaisedOuter: return BDR_RAISEDOUTER;
    case etSunkenInner: return BDR_SUNKENINNER;
    case etSunkenOuter: return BDR_SUNKENOUTER;
    case etBump: return EDGE_BUMP;
    case etEtched: return EDGE_ETCHED;
    case etRaised: return EDGE_RAISED;
    case etSunken: return EDGE_SUNKEN;
  }
  // Reached only for a value outside the enumeration, which then draws as etched.
  return EDGE_ETCHED;
}

// Moves each side inward by its own amount: left, top, right and bottom in that order.
TRect Shrunk(const TRect& r, int l, int t, int rr, int b) {
  return Rect(r.left + l, r.top + t, r.right - rr, r.bottom - b);
}

}  // namespace

void TZKTBevel::CheckRange(int value, int max) {
  // Setters call this before SetField, so a rejected value throws before the field is touched.
  if (value < 0 || value > max)
    throw ERangeError("Value " + std::to_string(value) + " is out of range 0.." + std::to_string(max));
}

void TZKTBevel::SetWidthInner(int v) {
  CheckRange(v, kMaxBevelWidth);
  SetField(widthInner_, v);
}
void TZKTBevel::SetWidthOuter(int v) {
  CheckRange(v, kMaxBevelWidth);
  SetField(widthOuter_, v);
}
void TZKTBevel::SetBorderWidth(int v) {
  CheckRange(v, kMaxBorderWidth);
  SetField(borderWidth_, v);
}
void TZKTBevel::SetBorderInnerWidth(int v) {
  CheckRange(v, kMaxBorderWidth);
  SetField(borderInnerWidth_, v);
}

void TZKTBevel::Change() {
  // The widths follow every change, also under the update lock.
  Recalculate();
  TZKTObject::Change();
}

// Example for bmCustom: border 3, inner border 1, outer bvRaised width 2 and inner bvFrameLowered
// width 1 give 3 + 1 + 2 + 2 = 8. A shadow outer style counts only the inner width and the border,
// which is the near side; the far side is handled by ClientRect.
void TZKTBevel::Recalculate() {
  switch (mode_) {
    case bmCustom:
      if (styleOuter_ == bvShadow)
        frameWidth_ = widthInner_ + borderWidth_;
      else
        frameWidth_ = borderWidth_ + borderInnerWidth_ + BevelRoom(styleOuter_, widthOuter_) +
                      BevelRoom(styleInner_, widthInner_);
      break;
    case bmStandard: frameWidth_ = ZKTBorderWidth(standardStyle_) + borderWidth_; break;
    // With no sides chosen, the edge adds nothing and only the border width remains.
    case bmEdge: frameWidth_ = borderWidth_ + (borderSides_.Empty() ? 0 : 2); break;
    // A flat Windows frame takes no room, so Paint draws nothing for it.
    case bmWindows: frameWidth_ = flatWindowsFrame_ ? 0 : borderWidth_ + 2; break;
  }
}

TRect TZKTBevel::ClientRect(const TRect& rect) const {
  // The shadow makes the frame uneven. With inner width 1, outer width 4 and no border, left and
  // top move in by 1, while right and bottom move in by 5.
  if (mode_ == bmCustom && styleOuter_ == bvShadow) {
    const int near = widthInner_ + borderWidth_, far = widthInner_ + widthOuter_ + borderWidth_;
    return Shrunk(rect, near, near, far, far);
  }
  if (mode_ == bmEdge) {
    // The edge takes 2 on each of its sides; the border band lies inside it all round.
    auto side = [&](TZKTFrameSide s) { return borderWidth_ + (borderSides_.Contains(s) ? 2 : 0); };
    return Shrunk(rect, side(fsLeft), side(fsTop), side(fsRight), side(fsBottom));
  }
  return Shrunk(rect, frameWidth_, frameWidth_, frameWidth_, frameWidth_);
}

TRect TZKTBevel::Paint(TCanvas& canvas, const TRect& rect, unsigned flags) const {
  // No room means nothing to draw, and the rectangle comes back unchanged.
  if (frameWidth_ == 0) return rect;
  TRect r = rect;
  switch (mode_) {
    case bmCustom:
      if (styleOuter_ == bvShadow) {
        // The corners beside the shadow keep what lies under the control.
        ZKTDrawShadowFrame(canvas, r, borderColor_, true, widthInner_, widthOuter_, borderColor_, shadowColor_);
        break;
      }
      ZKTDrawBevel(canvas, r, styleOuter_, widthOuter_, shadowColor_, lightColor_);
      // Each pass frames one pixel ring in the border colour and steps one pixel inward, so the
      // inner bevel is drawn inside the whole band. With kZKTBevelNoBorderFill set, only the
      // stepping happens.
      for (int i = 0; i < borderWidth_; ++i) {
        if (!(flags & kZKTBevelNoBorderFill)) {
          canvas.Brush().SetStyle(bsSolid);
          canvas.Brush().SetColor(borderColor_);
          canvas.FrameRect(r);
        }
        r = Shrunk(r, 1, 1, 1, 1);
      }
      ZKTDrawBevel(canvas, r, styleInner_, widthInner_, shadowColor_, lightColor_);
      break;
    case bmStandard: ZKTDrawBorder(canvas, r, standardStyle_, 0); break;
    case bmEdge: {
      if (borderSides_.Empty()) break;
      UINT sides = 0;
      if (borderSides_.Contains(fsBottom)) sides |= BF_BOTTOM;
      if (borderSides_.Contains(fsLeft)) sides |= BF_LEFT;
      if (borderSides_.Contains(fsRight)) sides |= BF_RIGHT;
      if (borderSides_.Contains(fsTop)) sides |= BF_TOP;
      // BF_ADJUST shrinks `edge` to the area inside the drawn edge, which is where the border band
      // starts.
      RECT edge = rect;
      DrawEdge(canvas.Handle(), &edge, EdgeOf(edgeStyle_), sides | BF_ADJUST);
      if (!(flags & kZKTBevelNoBorderFill) && borderWidth_ > 0) {
        // The border band between the edge and the client area, in the canvas brush.
        const TRect inner = ClientRect(rect);
        HRGN ring = CreateRectRgn(edge.left, edge.top, edge.right, edge.bottom);
        HRGN hole = CreateRectRgn(inner.left, inner.top, inner.right, inner.bottom);
        // The ring is the adjusted edge rectangle minus the client rectangle; both regions are
        // deleted once it is filled.
        CombineRgn(ring, ring, hole, RGN_DIFF);
        FillRgn(canvas.Handle(), ring, canvas.Brush().Handle());
        DeleteObject(hole);
        DeleteObject(ring);
      }
      break;
    }
    case bmWindows: ZKTDrawBorder(canvas, r, lsLoweredExt, 0); break;
  }
  // The result is always ClientRect, whatever happened to `r` while drawing.
  return ClientRect(rect);
}

std::string TZKTBevel::GetSummary() const {
  static const char* const kNames[] = {"Custom style", "Standard style", "Edged style", "Windows style"};
  // kNames lists the four modes in their registered order, and mode_ indexes it.
  return std::string("{") + kNames[mode_] + "}";
}

void TZKTBevel::Assign(const TPersistent* source) {
  const auto* other = dynamic_cast<const TZKTBevel*>(source);
  if (!other) {
    TZKTObject::Assign(source);
    return;
  }
  // Fields are copied directly, not through the setters, so no range check runs here; frameWidth_
  // only catches up when Change recalculates it.
  BeginUpdate();
  styleInner_ = other->styleInner_;
  styleOuter_ = other->styleOuter_;
  widthInner_ = other->widthInner_;
  widthOuter_ = other->widthOuter_;
  borderColor_ = other->borderColor_;
  borderSides_ = other->borderSides_;
  borderWidth_ = other->borderWidth_;
  borderInnerWidth_ = other->borderInnerWidth_;
  edgeStyle_ = other->edgeStyle_;
  lightColor_ = other->lightColor_;
  mode_ = other->mode_;
  shadowColor_ = other->shadowColor_;
  standardStyle_ = other->standardStyle_;
  flatWindowsFrame_ = other->flatWindowsFrame_;
  EndUpdate(true);
}
