/*
 * Named colour constants in the $00BBGGRR layout, system colour indices carrying the 0xFF000000
 * marker, and helpers that split a colour into its channels or build one from them. Pass a marked
 * value through ColorToRGB before using the channel helpers on it.
 */
#pragma once
// VCL colours: $00BBGGRR for an RGB colour, $FF0000nn for system colour nn.
#include <cstdint>

namespace qf {

using TColor = std::int32_t;

// Red sits in the low byte: clRed is 0x0000FF and clBlue is 0xFF0000, the reverse of the usual hex
// notation.
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clMedGray = 0xA4A0A0;

// The cast is needed because 0xFF000000u is outside the range of int32_t; the result is negative,
// so every system colour is a negative TColor.
inline constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
// Each system colour ORs its index into the low byte, which ColorToRGB hands to GetSysColor;
// clHighlight gives index 13.
inline constexpr TColor clScrollBar = clSystemColor | 0;
inline constexpr TColor clBackground = clSystemColor | 1;
inline constexpr TColor clActiveCaption = clSystemColor | 2;
inline constexpr TColor clInactiveCaption = clSystemColor | 3;
inline constexpr TColor clMenu = clSystemColor | 4;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowFrame = clSystemColor | 6;
inline constexpr TColor clMenuText = clSystemColor | 7;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clCaptionText = clSystemColor | 9;
inline constexpr TColor clActiveBorder = clSystemColor | 10;
inline constexpr TColor clInactiveBorder = clSystemColor | 11;
inline constexpr TColor clAppWorkSpace = clSystemColor | 12;
inline constexpr TColor clHighlight = clSystemColor | 13;
inline constexpr TColor clHighlightText = clSystemColor | 14;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clBtnShadow = clSystemColor | 16;
inline constexpr TColor clGrayText = clSystemColor | 17;
inline constexpr TColor clBtnText = clSystemColor | 18;
inline constexpr TColor clInactiveCaptionText = clSystemColor | 19;
inline constexpr TColor clBtnHighlight = clSystemColor | 20;
inline constexpr TColor cl3DDkShadow = clSystemColor | 21;
inline constexpr TColor cl3DLight = clSystemColor | 22;
inline constexpr TColor clInfoText = clSystemColor | 23;
inline constexpr TColor clInfoBk = clSystemColor | 24;
// Neither value has 0xFF as its top byte, so ColorToRGB returns both unchanged.
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

// An RGB colour unchanged; a system colour replaced by its current value.
TColor ColorToRGB(TColor color);

// Each channel is one byte of the value: RGB(0x12, 0x34, 0x56) is 0x563412, and GetGValue shifts
// it right by 8 and keeps 0x34.
constexpr std::uint8_t GetRValue(TColor c) { return static_cast<std::uint8_t>(c); }
constexpr std::uint8_t GetGValue(TColor c) { return static_cast<std::uint8_t>(c >> 8); }
constexpr std::uint8_t GetBValue(TColor c) { return static_cast<std::uint8_t>(c >> 16); }
// Constant for constant arguments, so that RGB(...) also initialises the
// unsigned colour fields of the drawing records without a cast.
constexpr TColor RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  // The bytes are promoted to int before shifting, so b << 16 keeps all its bits; RGB(255, 0, 0)
  // equals clRed.
  return static_cast<TColor>(r | (g << 8) | (b << 16));
}

}  // namespace qf
