#pragma once
// Enhanced-metafile records as the public EMF format lays them out. Each
// struct is the fixed part of one record; variable parts (points, counts,
// strings, bitmaps) follow it at the offsets the record gives. Sizes are
// pinned with static_assert because the structs are copied to and from the
// file byte for byte.
#include <cstddef>

#include "platform/gdi/GdiTypes.h"

namespace qf {

enum EmrType : DWORD {
  EMR_HEADER = 1,
  EMR_POLYBEZIER = 2,
  EMR_POLYGON = 3,
  EMR_POLYLINE = 4,
  EMR_POLYBEZIERTO = 5,
  EMR_POLYLINETO = 6,
  EMR_POLYPOLYLINE = 7,
  EMR_POLYPOLYGON = 8,
  EMR_SETWINDOWEXTEX = 9,
  EMR_SETWINDOWORGEX = 10,
  EMR_SETVIEWPORTEXTEX = 11,
  EMR_SETVIEWPORTORGEX = 12,
  EMR_SETBRUSHORGEX = 13,
  EMR_EOF = 14,
  EMR_SETPIXELV = 15,
  EMR_SETMAPPERFLAGS = 16,
  EMR_SETMAPMODE = 17,
  EMR_SETBKMODE = 18,
  EMR_SETPOLYFILLMODE = 19,
  EMR_SETROP2 = 20,
  EMR_SETSTRETCHBLTMODE = 21,
  EMR_SETTEXTALIGN = 22,
  EMR_SETCOLORADJUSTMENT = 23,
  EMR_SETTEXTCOLOR = 24,
  EMR_SETBKCOLOR = 25,
  EMR_OFFSETCLIPRGN = 26,
  EMR_MOVETOEX = 27,
  EMR_SETMETARGN = 28,
  EMR_EXCLUDECLIPRECT = 29,
  EMR_INTERSECTCLIPRECT = 30,
  EMR_SCALEVIEWPORTEXTEX = 31,
  EMR_SCALEWINDOWEXTEX = 32,
  EMR_SAVEDC = 33,
  EMR_RESTOREDC = 34,
  EMR_SETWORLDTRANSFORM = 35,
  EMR_MODIFYWORLDTRANSFORM = 36,
  EMR_SELECTOBJECT = 37,
  EMR_CREATEPEN = 38,
  EMR_CREATEBRUSHINDIRECT = 39,
  EMR_DELETEOBJECT = 40,
  EMR_ANGLEARC = 41,
  EMR_ELLIPSE = 42,
  EMR_RECTANGLE = 43,
  EMR_ROUNDRECT = 44,
  EMR_ARC = 45,
  EMR_CHORD = 46,
  EMR_PIE = 47,
  EMR_SELECTPALETTE = 48,
  EMR_CREATEPALETTE = 49,
  EMR_SETPALETTEENTRIES = 50,
  EMR_RESIZEPALETTE = 51,
  EMR_REALIZEPALETTE = 52,
  EMR_EXTFLOODFILL = 53,
  EMR_LINETO = 54,
  EMR_ARCTO = 55,
  EMR_POLYDRAW = 56,
  EMR_SETARCDIRECTION = 57,
  EMR_SETMITERLIMIT = 58,
  EMR_BEGINPATH = 59,
  EMR_ENDPATH = 60,
  EMR_CLOSEFIGURE = 61,
  EMR_FILLPATH = 62,
  EMR_STROKEANDFILLPATH = 63,
  EMR_STROKEPATH = 64,
  EMR_FLATTENPATH = 65,
  EMR_WIDENPATH = 66,
  EMR_SELECTCLIPPATH = 67,
  EMR_ABORTPATH = 68,
  EMR_GDICOMMENT = 70,
  EMR_FILLRGN = 71,
  EMR_FRAMERGN = 72,
  EMR_INVERTRGN = 73,
  EMR_PAINTRGN = 74,
  EMR_EXTSELECTCLIPRGN = 75,
  EMR_BITBLT = 76,
  EMR_STRETCHBLT = 77,
  EMR_MASKBLT = 78,
  EMR_PLGBLT = 79,
  EMR_SETDIBITSTODEVICE = 80,
  EMR_STRETCHDIBITS = 81,
  EMR_EXTCREATEFONTINDIRECTW = 82,
  EMR_EXTTEXTOUTA = 83,
  EMR_EXTTEXTOUTW = 84,
  EMR_POLYBEZIER16 = 85,
  EMR_POLYGON16 = 86,
  EMR_POLYLINE16 = 87,
  EMR_POLYBEZIERTO16 = 88,
  EMR_POLYLINETO16 = 89,
  EMR_POLYPOLYLINE16 = 90,
  EMR_POLYPOLYGON16 = 91,
  EMR_POLYDRAW16 = 92,
  EMR_CREATEMONOBRUSH = 93,
  EMR_CREATEDIBPATTERNBRUSHPT = 94,
  EMR_EXTCREATEPEN = 95,
  EMR_POLYTEXTOUTA = 96,
  EMR_POLYTEXTOUTW = 97,
  EMR_SETICMMODE = 98,
  EMR_ALPHABLEND = 114,
  EMR_SETLAYOUT = 115,
  EMR_TRANSPARENTBLT = 116,
  EMR_GRADIENTFILL = 118,
  EMR_MAX = 122,
};

constexpr DWORD ENHMETA_SIGNATURE = 0x464D4520;  // " EMF"
constexpr DWORD ENHMETA_STOCK_OBJECT = 0x80000000;

struct ENHMETARECORD {
  DWORD iType;
  DWORD nSize;
  DWORD dParm[1];
};
struct EMR {
  DWORD iType;
  DWORD nSize;
};

struct ENHMETAHEADER {
  DWORD iType;
  DWORD nSize;
  RECTL rclBounds;  // inclusive, device units
  RECTL rclFrame;   // inclusive, 0.01 mm
  DWORD dSignature;
  DWORD nVersion;
  DWORD nBytes;
  DWORD nRecords;
  WORD nHandles;
  WORD sReserved;
  DWORD nDescription;  // in WCHARs, both strings with their terminators
  DWORD offDescription;
  DWORD nPalEntries;
  SIZEL szlDevice;
  SIZEL szlMillimeters;
  DWORD cbPixelFormat;
  DWORD offPixelFormat;
  DWORD bOpenGL;
  SIZEL szlMicrometers;
};
static_assert(sizeof(ENHMETAHEADER) == 108);
constexpr DWORD kEmfHeaderMinSize = 88;  // the header's fields up to szlMillimeters

struct EMREOF {
  EMR emr;
  DWORD nPalEntries;
  DWORD offPalEntries;
  DWORD nSizeLast;
};
static_assert(sizeof(EMREOF) == 20);

// One DWORD / one COLORREF after the type: SETMAPMODE, SETBKMODE, SETPOLYFILLMODE, SETROP2,
// SETSTRETCHBLTMODE, SETTEXTALIGN, SETTEXTCOLOR, SETBKCOLOR, RESTOREDC, SELECTOBJECT,
// DELETEOBJECT, SETARCDIRECTION, SETMITERLIMIT, SELECTCLIPPATH, SETMAPPERFLAGS, SETICMMODE,
// SETLAYOUT, SELECTPALETTE, REALIZEPALETTE.
struct EMRDWORD {
  EMR emr;
  DWORD value;
};
static_assert(sizeof(EMRDWORD) == 12);

// SETWINDOWEXTEX, SETVIEWPORTEXTEX, SETWINDOWORGEX, SETVIEWPORTORGEX, SETBRUSHORGEX, MOVETOEX,
// LINETO, OFFSETCLIPRGN: one point or size.
struct EMRPOINT {
  EMR emr;
  POINTL ptl;
};
static_assert(sizeof(EMRPOINT) == 16);

struct EMRSCALEEXTEX {
  EMR emr;
  LONG xNum, xDenom, yNum, yDenom;
};
static_assert(sizeof(EMRSCALEEXTEX) == 24);

// INTERSECTCLIPRECT, EXCLUDECLIPRECT, ELLIPSE, RECTANGLE; also the bounds-only path records
// FILLPATH, STROKEANDFILLPATH, STROKEPATH.
struct EMRRECT {
  EMR emr;
  RECTL rcl;
};
static_assert(sizeof(EMRRECT) == 24);

struct EMRROUNDRECT {
  EMR emr;
  RECTL rclBox;
  SIZEL szlCorner;
};
static_assert(sizeof(EMRROUNDRECT) == 32);

// ARC, CHORD, PIE, ARCTO.
struct EMRARC {
  EMR emr;
  RECTL rclBox;
  POINTL ptlStart;
  POINTL ptlEnd;
};
static_assert(sizeof(EMRARC) == 40);

struct EMRANGLEARC {
  EMR emr;
  POINTL ptlCenter;
  DWORD nRadius;
  FLOAT eStartAngle;
  FLOAT eSweepAngle;
};
static_assert(sizeof(EMRANGLEARC) == 28);

struct EMRSETPIXELV {
  EMR emr;
  POINTL ptlPixel;
  COLORREF crColor;
};
static_assert(sizeof(EMRSETPIXELV) == 20);

struct EMRXFORM {
  EMR emr;
  XFORM xform;
};
static_assert(sizeof(EMRXFORM) == 32);

struct EMRMODIFYWORLDTRANSFORM {
  EMR emr;
  XFORM xform;
  DWORD iMode;
};
static_assert(sizeof(EMRMODIFYWORLDTRANSFORM) == 36);

// POLYGON, POLYLINE, POLYBEZIER, POLYBEZIERTO, POLYLINETO and their 16-bit forms: cpts points
// (POINTL, or POINTS for the 16-bit forms) follow.
struct EMRPOLY {
  EMR emr;
  RECTL rclBounds;
  DWORD cpts;
};
static_assert(sizeof(EMRPOLY) == 28);

// POLYPOLYGON, POLYPOLYLINE and their 16-bit forms: nPolys counts, then cpts points.
struct EMRPOLYPOLY {
  EMR emr;
  RECTL rclBounds;
  DWORD nPolys;
  DWORD cpts;
};
static_assert(sizeof(EMRPOLYPOLY) == 32);

// POLYDRAW16 / POLYDRAW: cpts points, then cpts type bytes.
using EMRPOLYDRAW = EMRPOLY;

struct EMRCREATEPEN {
  EMR emr;
  DWORD ihPen;
  LOGPEN lopn;
};
static_assert(sizeof(EMRCREATEPEN) == 28);

struct EMREXTCREATEPEN {
  EMR emr;
  DWORD ihPen;
  DWORD offBmi, cbBmi, offBits, cbBits;
  DWORD elpPenStyle;
  DWORD elpWidth;
  DWORD elpBrushStyle;
  COLORREF elpColor;
  DWORD elpHatch;
  DWORD elpNumEntries;  // style entries (DWORD each) follow
};
static_assert(sizeof(EMREXTCREATEPEN) == 52);

struct EMRCREATEBRUSHINDIRECT {
  EMR emr;
  DWORD ihBrush;
  LOGBRUSH lb;
};
static_assert(sizeof(EMRCREATEBRUSHINDIRECT) == 24);

// CREATEDIBPATTERNBRUSHPT and CREATEMONOBRUSH.
struct EMRCREATEDIBPATTERNBRUSHPT {
  EMR emr;
  DWORD ihBrush;
  DWORD iUsage;
  DWORD offBmi, cbBmi, offBits, cbBits;
};
static_assert(sizeof(EMRCREATEDIBPATTERNBRUSHPT) == 32);

// The font part as it is written: LOGFONTW, then the full name, style and the
// remaining fields of the panose form, all zero but the name.
struct EMREXTCREATEFONTINDIRECTW {
  EMR emr;
  DWORD ihFont;
  LOGFONTW lf;
  WCHAR elfFullName[LF_FULLFACESIZE];
  WCHAR elfStyle[LF_FACESIZE];
  DWORD dvVersion, dvStyleSize, dvMatch, dvReserved, dvVendorId, dvCulture;
  BYTE panose[10];
  BYTE padding[2];
};
static_assert(sizeof(EMREXTCREATEFONTINDIRECTW) == 332);
constexpr DWORD kEmfFontRecordMinSize = 12 + sizeof(LOGFONTW);

struct EMRTEXT {
  POINTL ptlReference;
  DWORD nChars;
  DWORD offString;  // from the start of the record
  DWORD fOptions;
  RECTL rcl;
  DWORD offDx;  // from the start of the record
};
static_assert(sizeof(EMRTEXT) == 40);

// EXTTEXTOUTW and EXTTEXTOUTA.
struct EMREXTTEXTOUTW {
  EMR emr;
  RECTL rclBounds;
  DWORD iGraphicsMode;
  FLOAT exScale;
  FLOAT eyScale;
  EMRTEXT emrtext;
};
static_assert(sizeof(EMREXTTEXTOUTW) == 76);

struct RGNDATAHEADER {
  DWORD dwSize;  // 32
  DWORD iType;   // 1 = rectangles
  DWORD nCount;
  DWORD nRgnSize;
  RECTL rcBound;
};
static_assert(sizeof(RGNDATAHEADER) == 32);

struct EMREXTSELECTCLIPRGN {
  EMR emr;
  DWORD cbRgnData;
  DWORD iMode;  // region data follows
};
static_assert(sizeof(EMREXTSELECTCLIPRGN) == 16);

struct EMRFILLRGN {
  EMR emr;
  RECTL rclBounds;
  DWORD cbRgnData;
  DWORD ihBrush;  // region data follows
};
static_assert(sizeof(EMRFILLRGN) == 32);

struct EMRFRAMERGN {
  EMR emr;
  RECTL rclBounds;
  DWORD cbRgnData;
  DWORD ihBrush;
  SIZEL szlStroke;
};
static_assert(sizeof(EMRFRAMERGN) == 40);

// INVERTRGN, PAINTRGN.
struct EMRINVERTRGN {
  EMR emr;
  RECTL rclBounds;
  DWORD cbRgnData;
};
static_assert(sizeof(EMRINVERTRGN) == 28);

struct EMRBITBLT {
  EMR emr;
  RECTL rclBounds;
  LONG xDest, yDest, cxDest, cyDest;
  DWORD dwRop;
  LONG xSrc, ySrc;
  XFORM xformSrc;
  COLORREF crBkColorSrc;
  DWORD iUsageSrc;
  DWORD offBmiSrc, cbBmiSrc, offBitsSrc, cbBitsSrc;
};
static_assert(sizeof(EMRBITBLT) == 100);

// STRETCHBLT, and ALPHABLEND / TRANSPARENTBLT whose dwRop holds the blend function or the
// transparent colour.
struct EMRSTRETCHBLT : EMRBITBLT {
  LONG cxSrc, cySrc;
};
static_assert(sizeof(EMRSTRETCHBLT) == 108);

struct EMRMASKBLT {
  EMRBITBLT blt;
  LONG xMask, yMask;
  DWORD iUsageMask;
  DWORD offBmiMask, cbBmiMask, offBitsMask, cbBitsMask;
};
static_assert(sizeof(EMRMASKBLT) == 128);

struct EMRSTRETCHDIBITS {
  EMR emr;
  RECTL rclBounds;
  LONG xDest, yDest;
  LONG xSrc, ySrc, cxSrc, cySrc;
  DWORD offBmiSrc, cbBmiSrc, offBitsSrc, cbBitsSrc;
  DWORD iUsageSrc;
  DWORD dwRop;
  LONG cxDest, cyDest;
};
static_assert(sizeof(EMRSTRETCHDIBITS) == 80);

struct EMRSETDIBITSTODEVICE {
  EMR emr;
  RECTL rclBounds;
  LONG xDest, yDest;
  LONG xSrc, ySrc, cxSrc, cySrc;
  DWORD offBmiSrc, cbBmiSrc, offBitsSrc, cbBitsSrc;
  DWORD iUsageSrc;
  DWORD iStartScan;
  DWORD cScans;
};
static_assert(sizeof(EMRSETDIBITSTODEVICE) == 76);

struct EMRGRADIENTFILL {
  EMR emr;
  RECTL rclBounds;
  DWORD nVer;
  DWORD nTri;
  DWORD ulMode;  // nVer TRIVERTEX (16 bytes), then nTri rectangles or triangles
};
static_assert(sizeof(EMRGRADIENTFILL) == 36);
static_assert(sizeof(TRIVERTEX) == 16);

struct EMRGDICOMMENT {
  EMR emr;
  DWORD cbData;  // data follows
};
static_assert(sizeof(EMRGDICOMMENT) == 12);

struct EMRCREATEPALETTE {
  EMR emr;
  DWORD ihPal;
  WORD palVersion;
  WORD palNumEntries;  // 4-byte entries follow
};
static_assert(sizeof(EMRCREATEPALETTE) == 16);

}  // namespace qf
