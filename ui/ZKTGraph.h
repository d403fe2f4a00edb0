#pragma once
// The drawing enumerations the whole control library shares: bevels and
// borders, fills, gradients, caption effects, alignment of pictures and text,
// in their published order (form resources name them).

// A bevel drawn by ZKTDrawBevel; bvShadow is a drop shadow that only the
// bevel painter draws (through ZKTDrawShadowFrame).
enum TZKTBevelStyle { bvNone, bvLowered, bvRaised, bvFrameLowered, bvFrameRaised, bvNormal, bvShadow };

// How a bevel object frames a control.
enum TZKTBevelMode { bmCustom, bmStandard, bmEdge, bmWindows };

// The library's standard borders, each a fixed sequence of edges.
enum TZKTBorderStyle {
  lsNone,
  lsSingle,
  lsLowered,
  lsRaised,
  lsRaisedspb,
  lsLoweredspb,
  lsRaisedExt,
  lsLoweredExt,
  lsFrameInset,
  lsFrameOffset,
  lsWindowBorder,
  lsSingleRaised,
  lsSingleLowered,
  lsDoubleRaised,
  lsDoubleLowered
};

enum TZKTFillStyle { sfNone, sfBrushBitmap, sfBrush, sfBitmap, sfBitmapList, sfGradient };

enum TZKTTileMode { tmNone, tmCenter, tmStretch, tmTile };

enum TZKTGradientStyle {
  gstHorizontal,
  gstVertical,
  gstSquare,
  gstElliptic,
  gstTopLeft,
  gstTopRight,
  gstBottomLeft,
  gstBottomRight,
  gstTopLeftDiagonal,
  gstTopRightDiagonal
};

enum TZKTThreeDStyle {
  tdNone,
  tdSunken,
  tdRaised,
  tdSunkenShadow,
  tdRaisedShadow,
  tdPColorSunken,
  tdPColorRaised,
  tdShadow,
  tdOutline,
  tdExtrude,
  tdExtrudeEnh
};

// The corner an extruded caption grows towards.
enum TZKTThreeDOrientation { toTopLeft, toTopRight, toBottomLeft, toBottomRight };

// How a disabled caption is drawn: sunken when the caller asks, as it is, or always sunken.
enum TZKTDisabledStyle { dsAuto, dsNone, dsStandard };

// Where the caption sits against the glyph of a button.
enum TZKTTextArrange { taLeft, taLeftTop, taRight, taRightTop, taTop, taTopLeft, taBottom, taBottomLeft };

enum TZKTAlignment {
  agTopLeft,
  agTopCenter,
  agTopRight,
  agCenterLeft,
  agCenter,
  agCenterRight,
  agBottomLeft,
  agBottomCenter,
  agBottomRight
};

// How a picture fills a rectangle; callers turn it into the flags of ZKTDrawBitmapStyled.
enum TZKTBitmapStyle { sbNone, sbAutosize, sbCenter, sbStretch, sbTile, sbKeepAspRatio, sbKeepWidth, sbKeepHeight };

// The radio button's state flags: the bits above the low 16 kept, the low
// byte 1, 2, 3 turned into 64, 128, 256 (anything else into 0).
inline unsigned ZKTMapCheckState(unsigned value) {
  static constexpr unsigned kFlags[4] = {0, 64, 128, 256};
  const unsigned low = value & 0xFF;
  return (value & 0xFFFF0000u) | (low <= 3 ? kFlags[low] : 0u);
}
