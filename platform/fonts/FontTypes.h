#pragma once
// The font records of the drawing interface, laid out as the enhanced-metafile
// format stores them (LOGFONTW is written into EMR_EXTCREATEFONTINDIRECTW as
// it is), and the constants that go with them. Character sets are those of
// platform/rtl/CodePages.h.
#include <cstdint>

namespace qf {

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using UINT = std::uint32_t;
using BOOL = int;
using WCHAR = char16_t;
using HANDLE = void*;

struct SIZE {
  LONG cx = 0, cy = 0;
  friend bool operator==(const SIZE&, const SIZE&) = default;
};
struct RECT {
  LONG left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const RECT&, const RECT&) = default;
};

constexpr int LF_FACESIZE = 32;
constexpr int LF_FULLFACESIZE = 64;

// A font request. lfHeight < 0 asks for an em height of -lfHeight pixels,
// lfHeight > 0 for a cell height (ascent + descent) of lfHeight pixels, 0 for
// the default size. The face name ends at the first zero.
struct LOGFONTW {
  LONG lfHeight = 0;
  LONG lfWidth = 0;
  LONG lfEscapement = 0;
  LONG lfOrientation = 0;
  LONG lfWeight = 0;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = 0;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;
  BYTE lfPitchAndFamily = 0;
  WCHAR lfFaceName[LF_FACESIZE] = {};
};
static_assert(sizeof(LOGFONTW) == 92);

// The same request with the face name in bytes of the ANSI code page.
struct LOGFONTA {
  LONG lfHeight = 0;
  LONG lfWidth = 0;
  LONG lfEscapement = 0;
  LONG lfOrientation = 0;
  LONG lfWeight = 0;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = 0;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;
  BYTE lfPitchAndFamily = 0;
  char lfFaceName[LF_FACESIZE] = {};
};
static_assert(sizeof(LOGFONTA) == 60);

struct TEXTMETRICW {
  LONG tmHeight = 0, tmAscent = 0, tmDescent = 0, tmInternalLeading = 0, tmExternalLeading = 0;
  LONG tmAveCharWidth = 0, tmMaxCharWidth = 0, tmWeight = 0, tmOverhang = 0;
  LONG tmDigitizedAspectX = 96, tmDigitizedAspectY = 96;
  WCHAR tmFirstChar = 0, tmLastChar = 0, tmDefaultChar = 0, tmBreakChar = 0;
  BYTE tmItalic = 0, tmUnderlined = 0, tmStruckOut = 0, tmPitchAndFamily = 0, tmCharSet = 0;
  friend bool operator==(const TEXTMETRICW&, const TEXTMETRICW&) = default;
};

struct PANOSE {
  BYTE bFamilyType = 0, bSerifStyle = 0, bWeight = 0, bProportion = 0, bContrast = 0;
  BYTE bStrokeVariation = 0, bArmStyle = 0, bLetterform = 0, bMidline = 0, bXHeight = 0;
  friend bool operator==(const PANOSE&, const PANOSE&) = default;
};

// Outline metrics in pixels of the realised size (otmEMSquare in font units,
// otmItalicAngle in tenths of a degree, counter-clockwise, so negative for a
// face that leans right). The name strings of the original record are not
// kept: a font's name is the requested face name.
struct OUTLINETEXTMETRICW {
  UINT otmSize = sizeof(OUTLINETEXTMETRICW);
  TEXTMETRICW otmTextMetrics;
  PANOSE otmPanoseNumber;
  UINT otmfsSelection = 0;
  UINT otmfsType = 0;
  int otmsCharSlopeRise = 1;
  int otmsCharSlopeRun = 0;
  int otmItalicAngle = 0;
  UINT otmEMSquare = 0;
  int otmAscent = 0;
  int otmDescent = 0;
  UINT otmLineGap = 0;
  UINT otmsCapEmHeight = 0;
  UINT otmsXHeight = 0;
  RECT otmrcFontBox;
  int otmMacAscent = 0;
  int otmMacDescent = 0;
  UINT otmMacLineGap = 0;
  UINT otmusMinimumPPEM = 0;
  UINT otmsStrikeoutSize = 0;
  int otmsStrikeoutPosition = 0;
  int otmsUnderscoreSize = 0;
  int otmsUnderscorePosition = 0;
  friend bool operator==(const OUTLINETEXTMETRICW&, const OUTLINETEXTMETRICW&) = default;
};

// Weights.
enum : LONG {
  FW_DONTCARE = 0,
  FW_THIN = 100,
  FW_EXTRALIGHT = 200,
  FW_LIGHT = 300,
  FW_NORMAL = 400,
  FW_MEDIUM = 500,
  FW_SEMIBOLD = 600,
  FW_BOLD = 700,
  FW_EXTRABOLD = 800,
  FW_HEAVY = 900,
};
// Output precision, clip precision and quality (accepted, not used for matching
// beyond OUT_TT_ONLY_PRECIS, which every outline face here satisfies).
enum : BYTE {
  OUT_DEFAULT_PRECIS = 0,
  OUT_STRING_PRECIS = 1,
  OUT_CHARACTER_PRECIS = 2,
  OUT_STROKE_PRECIS = 3,
  OUT_TT_PRECIS = 4,
  OUT_DEVICE_PRECIS = 5,
  OUT_RASTER_PRECIS = 6,
  OUT_TT_ONLY_PRECIS = 7,
  OUT_OUTLINE_PRECIS = 8,
};
enum : BYTE { CLIP_DEFAULT_PRECIS = 0 };
enum : BYTE {
  DEFAULT_QUALITY = 0,
  DRAFT_QUALITY = 1,
  PROOF_QUALITY = 2,
  NONANTIALIASED_QUALITY = 3,
  ANTIALIASED_QUALITY = 4,
  CLEARTYPE_QUALITY = 5,
};
// lfPitchAndFamily: pitch in the low two bits, family in the high nibble.
enum : BYTE {
  DEFAULT_PITCH = 0,
  FIXED_PITCH = 1,
  VARIABLE_PITCH = 2,
  FF_DONTCARE = 0x00,
  FF_ROMAN = 0x10,
  FF_SWISS = 0x20,
  FF_MODERN = 0x30,
  FF_SCRIPT = 0x40,
  FF_DECORATIVE = 0x50,
};
// tmPitchAndFamily low bits. TMPF_FIXED_PITCH is set for a font of VARIABLE
// pitch: the name is the platform's, the meaning inverted.
enum : BYTE { TMPF_FIXED_PITCH = 0x01, TMPF_VECTOR = 0x02, TMPF_TRUETYPE = 0x04, TMPF_DEVICE = 0x08 };

// The failure value of GetFontData.
constexpr DWORD GDI_ERROR = 0xFFFFFFFF;

// A table tag as GetFontData takes it: the four characters in memory order,
// read as a little-endian DWORD ("cmap" is 0x70616D63).
constexpr DWORD MakeTableTag(char a, char b, char c, char d) {
  return static_cast<DWORD>(static_cast<BYTE>(a)) | (static_cast<DWORD>(static_cast<BYTE>(b)) << 8) |
         (static_cast<DWORD>(static_cast<BYTE>(c)) << 16) | (static_cast<DWORD>(static_cast<BYTE>(d)) << 24);
}

}  // namespace qf
