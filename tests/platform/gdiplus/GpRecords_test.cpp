// What the graphics records on a metafile DC for each kind of call sequence:
// the records of the metafile contract, with their fields.
#include <algorithm>
#include <cmath>
#include <set>

#include "tests/support/GdiplusTestSupport.h"

namespace qf {
namespace {

using test::OfType;
using test::PolyPoints;
using test::Record;

class GpRecordsTest : public test::GdiplusSession {};

constexpr ARGB kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kBlack = 0xFF000000;

// The ASSERT inside this void helper returns only from the helper on failure. The test itself
// carries on.
void FillRect(GpGraphics* g, ARGB color, REAL x, REAL y, REAL w, REAL h) {
  auto brush = test::NewBrush(color);
  ASSERT_EQ(GdipFillRectangle(g, brush.get(), x, y, w, h), Ok);
}

// This gives only the record types, in order, of everything the draw call writes to the metafile
// DC.
std::vector<DWORD> TypesOf(const std::function<void(GpGraphics*)>& draw) { return test::Types(test::RecordsOf(draw)); }

// ---- the sequence of records per kind of call sequence ----

struct SequenceCase {
  const char* name;
  std::function<void(GpGraphics*)> draw;
  std::vector<DWORD> types;
  // PrintTo lets gtest print a failing case by its name rather than by its bytes.
  friend void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }
};

class GpRecordSequences : public GpRecordsTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(GpRecordSequences, RecordsAreTheContractsInOrder) {
  EXPECT_EQ(TypesOf(GetParam().draw), GetParam().types) << GetParam().name;
}

// Each case lists the exact record types in order. Taken together: pen and brush are deleted only
// after the closing RestoreDC, and an upright image writes no SaveDC at all.
const SequenceCase kSequences[] = {
    {"filled path under a rotation",
     [](GpGraphics* g) {
       // The rotated rectangle comes out as one POLYGON16 in device coordinates. No transform
       // records appear in the list.
       GdipRotateWorldTransform(g, 30, MatrixOrderAppend);
       FillRect(g, kRed, 100, 0, 50, 20);
     },
     {EMR_SAVEDC, EMR_CREATEPEN, EMR_SELECTOBJECT, EMR_CREATEBRUSHINDIRECT, EMR_SELECTOBJECT, EMR_SETPOLYFILLMODE,
      EMR_POLYGON16, EMR_RESTOREDC, EMR_DELETEOBJECT, EMR_DELETEOBJECT}},
    {"custom dashes become segments",
     [](GpGraphics* g) {
       auto pen = test::NewPen(kBlue, 2);
       REAL dashes[] = {3, 1};
       GdipSetPenDashArray(pen.get(), dashes, 2);
       // A custom dash array is drawn as separate segments, one POLYPOLYLINE16 with a polyline per
       // dash. Only the pen is created, so only one object is deleted.
       GdipDrawLine(g, pen.get(), 10, 10, 50, 10);
     },
     {EMR_SAVEDC, EMR_EXTCREATEPEN, EMR_SELECTOBJECT, EMR_POLYPOLYLINE16, EMR_RESTOREDC, EMR_DELETEOBJECT}},
    {"a named dash style is the pen style",
     [](GpGraphics* g) {
       auto pen = test::NewPen(kBlue, 2);
       // A named style is left to the pen, so the line stays a single POLYLINE16.
       GdipSetPenDashStyle(pen.get(), DashStyleDash);
       GdipDrawLine(g, pen.get(), 10, 10, 50, 10);
     },
     {EMR_SAVEDC, EMR_EXTCREATEPEN, EMR_SELECTOBJECT, EMR_POLYLINE16, EMR_RESTOREDC, EMR_DELETEOBJECT}},
    {"text",
     [](GpGraphics* g) {
       auto font = test::NewFont(u"Arial", 12);
       auto brush = test::NewBrush(kBlack);
       GpRectF at{10, 10, 0, 0};
       // Text selects a font and sets colour, background mode and alignment before the one
       // EXTTEXTOUTW. The brush makes no GDI object, so only the font is deleted.
       GdipDrawString(g, u"Hi", -1, font.get(), &at, nullptr, brush.get());
     },
     {EMR_SAVEDC, EMR_EXTCREATEFONTINDIRECTW, EMR_SELECTOBJECT, EMR_SETTEXTCOLOR, EMR_SETBKMODE, EMR_SETTEXTALIGN,
      EMR_EXTTEXTOUTW, EMR_RESTOREDC, EMR_DELETEOBJECT}},
    {"an upright image is one bitmap record",
     [](GpGraphics* g) {
       auto image = test::LoadImage(test::BmpFile(4, 2, [](int, int) { return 0xFF0000u; }));
       // An upright image with no clip in force needs nothing but the bitmap record, not even a
       // SaveDC.
       GdipDrawImageRectRectI(g, image.get(), 10, 10, 40, 20, 0, 0, 4, 2, UnitPixel, nullptr, nullptr, nullptr);
     },
     {EMR_STRETCHDIBITS}},
    {"a turned image is clipped to its outline",
     [](GpGraphics* g) {
       auto image = test::LoadImage(test::BmpFile(4, 2, [](int, int) { return 0xFF0000u; }));
       // The turned picture is drawn as an upright bitmap inside a clip region that matches its
       // turned outline, all within a SaveDC and RestoreDC.
       GdipRotateWorldTransform(g, 30, MatrixOrderAppend);
       GdipDrawImageRectRectI(g, image.get(), 100, 10, 40, 20, 0, 0, 4, 2, UnitPixel, nullptr, nullptr, nullptr);
     },
     {EMR_SAVEDC, EMR_EXTSELECTCLIPRGN, EMR_STRETCHDIBITS, EMR_RESTOREDC}},
    {"clip then fill",
     [](GpGraphics* g) {
       GdipSetClipRect(g, 10, 10, 50, 50, CombineModeIntersect);
       FillRect(g, kRed, 0, 0, 100, 100);
     },
     {EMR_SAVEDC, EMR_EXTSELECTCLIPRGN, EMR_CREATEPEN, EMR_SELECTOBJECT, EMR_CREATEBRUSHINDIRECT, EMR_SELECTOBJECT,
      EMR_SETPOLYFILLMODE, EMR_POLYGON16, EMR_RESTOREDC, EMR_DELETEOBJECT, EMR_DELETEOBJECT}},
    {"nested saved states",
     [](GpGraphics* g) {
       // In the expected list, later polygons of the same red create no new pen or brush; the
       // objects selected by the first fill are used again.
       FillRect(g, kRed, 0, 0, 100, 100);
       GraphicsState outer = 0, inner = 0;
       GdipSaveGraphics(g, &outer);
       GdipSetClipRect(g, 10, 10, 50, 50, CombineModeIntersect);
       GdipSaveGraphics(g, &inner);
       // The two clips are written as one region, their intersection, after the two SaveDCs.
       // Restoring the inner state writes the outer clip again.
       GdipSetClipRect(g, 20, 20, 50, 50, CombineModeIntersect);
       FillRect(g, kRed, 0, 0, 100, 100);
       GdipRestoreGraphics(g, inner);
       FillRect(g, kRed, 0, 0, 100, 100);
       GdipRestoreGraphics(g, outer);
       FillRect(g, kRed, 0, 0, 100, 100);
     },
     {EMR_SAVEDC, EMR_CREATEPEN, EMR_SELECTOBJECT, EMR_CREATEBRUSHINDIRECT, EMR_SELECTOBJECT, EMR_SETPOLYFILLMODE,
      EMR_POLYGON16,                                                // before any state
      EMR_SAVEDC, EMR_SAVEDC, EMR_EXTSELECTCLIPRGN, EMR_POLYGON16,  // both states, both clips
      EMR_RESTOREDC, EMR_EXTSELECTCLIPRGN, EMR_POLYGON16,           // the outer clip again
      EMR_RESTOREDC, EMR_POLYGON16,                                 // no clip
      EMR_RESTOREDC, EMR_DELETEOBJECT, EMR_DELETEOBJECT}},
    {"states in which the DC did not change leave no records",
     [](GpGraphics* g) {
       GraphicsState s = 0;
       GdipSaveGraphics(g, &s);
       GdipSetClipRect(g, 10, 10, 50, 50, CombineModeIntersect);
       GdipTranslateWorldTransform(g, 5, 5, MatrixOrderPrepend);
       // A clip and a transform set and then restored with nothing drawn in between write nothing
       // at all, not even a SaveDC.
       GdipRestoreGraphics(g, s);
     },
     {}},
    {"reset clip is a region record without data",
     [](GpGraphics* g) {
       GdipSetClipRect(g, 10, 10, 50, 50, CombineModeReplace);
       FillRect(g, kRed, 0, 0, 100, 100);
       // A reset clip writes a second EXTSELECTCLIPRGN, and it comes inside the same SaveDC as the
       // first.
       GdipResetClip(g);
       FillRect(g, kRed, 0, 0, 100, 100);
     },
     {EMR_SAVEDC, EMR_EXTSELECTCLIPRGN, EMR_CREATEPEN, EMR_SELECTOBJECT, EMR_CREATEBRUSHINDIRECT, EMR_SELECTOBJECT,
      EMR_SETPOLYFILLMODE, EMR_POLYGON16, EMR_EXTSELECTCLIPRGN, EMR_POLYGON16, EMR_RESTOREDC, EMR_DELETEOBJECT,
      EMR_DELETEOBJECT}},
};

// CaseName gives each instantiated case its name, which is how the cases show up in the test list.
INSTANTIATE_TEST_SUITE_P(Contract, GpRecordSequences, ::testing::ValuesIn(kSequences), test::CaseName<SequenceCase>);

// ---- fields ----

TEST_F(GpRecordsTest, FilledPathUnderARotationIsOnePolygonInDevicePixels) {
  auto records = test::RecordsOf([](GpGraphics* g) {
    GdipSetPixelOffsetMode(g, PixelOffsetModeHalf);
    GdipSetPageUnit(g, UnitPoint);  // 4/3 pixel per unit at 96 dpi
    GdipTranslateWorldTransform(g, 100, 100, MatrixOrderPrepend);
    GdipRotateWorldTransform(g, 90, MatrixOrderPrepend);
    auto path = test::NewPath();
    GdipAddPathRectangle(path.get(), 0, 0, 30, 15);
    auto brush = test::NewBrush(kRed);
    GdipFillPath(g, brush.get(), path.get());
  });
  // The world transform and page unit are applied to the points before recording. The DC gets no
  // transform or map mode record.
  ASSERT_EQ(OfType(records, EMR_SETWORLDTRANSFORM).size() + OfType(records, EMR_MODIFYWORLDTRANSFORM).size() +
                OfType(records, EMR_SETMAPMODE).size(),
            0u);
  auto polygons = OfType(records, EMR_POLYGON16);
  ASSERT_EQ(polygons.size(), 1u);
  // Translating 100 pt and then turning 90 degrees: (30, 0) goes to (100, 130) pt and (30, 15) to
  // (85, 130) pt. At 4/3 pixel per point these are (133.3, 173.3) and (113.3, 173.3). The
  // half-pixel offset then rounds them to 133 and 113.
  std::vector<POINT> expected = {{133, 133}, {133, 173}, {113, 173}, {113, 133}};
  EXPECT_EQ(PolyPoints(polygons[0]), expected);
  auto pen = OfType(records, EMR_CREATEPEN).at(0).As<EMRCREATEPEN>();
  // The pen is PS_NULL, so the polygon is filled with no outline added.
  EXPECT_EQ(pen.lopn.lopnStyle, PS_NULL);
  auto brush = OfType(records, EMR_CREATEBRUSHINDIRECT).at(0).As<EMRCREATEBRUSHINDIRECT>();
  EXPECT_EQ(brush.lb.lbStyle, BS_SOLID);
  EXPECT_EQ(brush.lb.lbColor, RGB(255, 0, 0));
  // Dword(8) reads the first field after the 8-byte type and size that begin every EMF record;
  // here that field is the fill mode. The path's default alternate mode becomes ALTERNATE.
  EXPECT_EQ(OfType(records, EMR_SETPOLYFILLMODE).at(0).Dword(8), static_cast<DWORD>(ALTERNATE));
}

TEST_F(GpRecordsTest, CurvesAreFlattenedAndFiguresShareOnePolyPolygon) {
  auto records = test::RecordsOf([](GpGraphics* g) {
    auto path = test::NewPath(FillModeWinding);
    GdipAddPathBezier(path.get(), 10, 100, 10, 10, 190, 10, 190, 100);
    GdipClosePathFigure(path.get());
    GdipAddPathRectangle(path.get(), 50, 150, 20, 20);
    auto brush = test::NewBrush(kRed);
    GdipFillPath(g, brush.get(), path.get());
  });
  // No Bezier record is written; curves reach the metafile only as flattened points.
  EXPECT_TRUE(OfType(records, EMR_POLYBEZIER16).empty());
  auto poly = OfType(records, EMR_POLYPOLYGON16);
  ASSERT_EQ(poly.size(), 1u);
  EMRPOLYPOLY header = poly[0].As<EMRPOLYPOLY>();
  EXPECT_EQ(header.nPolys, 2u);
  EXPECT_GT(header.cpts, 10u);  // the curve became many points
  // The path's winding mode is carried into the single poly-fill-mode record.
  EXPECT_EQ(OfType(records, EMR_SETPOLYFILLMODE).at(0).Dword(8), static_cast<DWORD>(WINDING));
}

TEST_F(GpRecordsTest, DashesAreSegmentsInMultiplesOfTheWidth) {
  auto records = test::RecordsOf([](GpGraphics* g) {
    auto pen = test::NewPen(kBlue, 2);
    REAL dashes[] = {3, 1};
    GdipSetPenDashArray(pen.get(), dashes, 2);
    GdipSetPenLineJoin(pen.get(), LineJoinRound);
    GdipDrawLine(g, pen.get(), 10, 10, 50, 10);
  });
  auto pen = OfType(records, EMR_EXTCREATEPEN).at(0).As<EMREXTCREATEPEN>();
  // The dashes are already geometry, so the pen itself is solid and geometric, with flat ends and
  // the round join that was asked for.
  EXPECT_EQ(pen.elpPenStyle, static_cast<DWORD>(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_ROUND));
  EXPECT_EQ(pen.elpWidth, 2u);
  EXPECT_EQ(pen.elpColor, RGB(0, 0, 255));
  EXPECT_EQ(pen.elpBrushStyle, static_cast<DWORD>(BS_SOLID));
  const Record lines = OfType(records, EMR_POLYPOLYLINE16).at(0);
  EMRPOLYPOLY header = lines.As<EMRPOLYPOLY>();
  // A pen of width 2 turns the pattern 3, 1 into 6 on and 2 off. Over 10 to 50 that gives dashes
  // from 10, 18, 26, 34 and 42, and the last gap runs past 48 to the end.
  ASSERT_EQ(header.nPolys, 5u);  // 6 on, 2 off over 40 pixels
  std::vector<std::int16_t> xs;
  for (DWORD i = 0; i < header.cpts; ++i) {
    std::int16_t xy[2];
    // The points follow the header and the nPolys 4-byte counts. Each point is two 16-bit
    // coordinates, x and then y.
    std::memcpy(xy, lines.bytes.data() + sizeof(EMRPOLYPOLY) + header.nPolys * 4 + i * 4, 4);
    xs.push_back(xy[0]);
    EXPECT_EQ(xy[1], 10);
  }
  EXPECT_EQ(xs, (std::vector<std::int16_t>{10, 16, 18, 24, 26, 32, 34, 40, 42, 48}));
}

TEST_F(GpRecordsTest, NamedDashStyleIsThePensStyleAndThinPensAreOnePixel) {
  auto records = test::RecordsOf([](GpGraphics* g) {
    auto pen = test::NewPen(kBlue, 0);
    GdipSetPenDashStyle(pen.get(), DashStyleDot);
    GdipDrawLine(g, pen.get(), 10, 10, 50, 10);
  });
  auto pen = OfType(records, EMR_EXTCREATEPEN).at(0).As<EMREXTCREATEPEN>();
  EXPECT_EQ(pen.elpPenStyle & PS_STYLE_MASK, static_cast<DWORD>(PS_DOT));
  // Width 0 is recorded as a 1-pixel pen, and the dotted style is kept as PS_DOT in the pen's
  // style bits.
  EXPECT_EQ(pen.elpWidth, 1u);
}

TEST_F(GpRecordsTest, ClosedWideFiguresRunOnOverTheirFirstSide) {
  auto records = test::RecordsOf([](GpGraphics* g) {
    auto pen = test::NewPen(kBlue, 4);
    GdipDrawRectangle(g, pen.get(), 10, 10, 40, 20);
    auto thin = test::NewPen(kBlue, 1);
    GdipDrawRectangle(g, thin.get(), 10, 10, 40, 20);
  });
  auto lines = OfType(records, EMR_POLYLINE16);
  ASSERT_EQ(lines.size(), 2u);
  // The 4-pixel pen runs past the start corner again to (50, 10). The 1-pixel pen stops where the
  // figure began.
  EXPECT_EQ(PolyPoints(lines[0]), (std::vector<POINT>{{10, 10}, {50, 10}, {50, 30}, {10, 30}, {10, 10}, {50, 10}}));
  EXPECT_EQ(PolyPoints(lines[1]), (std::vector<POINT>{{10, 10}, {50, 10}, {50, 30}, {10, 30}, {10, 10}}));
}

TEST_F(GpRecordsTest, TextUnderAScaleAndARotationIsOneRunWithItsFontAndAdvances) {
  auto font = test::NewFont(u"Arial", 12);
  GpRectF measured;
  auto records = test::RecordsOf([&](GpGraphics* g) {
    GdipSetPixelOffsetMode(g, PixelOffsetModeHalf);
    GdipSetPageUnit(g, UnitPoint);
    GdipTranslateWorldTransform(g, 100, 200, MatrixOrderPrepend);
    GdipRotateWorldTransform(g, -30, MatrixOrderPrepend);
    GdipScaleWorldTransform(g, 2, 2, MatrixOrderPrepend);
    GpStringFormat* typographic = nullptr;
    GdipStringFormatGetGenericTypographic(&typographic);
    auto brush = test::NewBrush(0xFF102030);
    GpRectF at{0, 0, 0, 0};
    ASSERT_EQ(GdipDrawString(g, u"Hello", -1, font.get(), &at, typographic, brush.get()), Ok);
    ASSERT_EQ(GdipMeasureString(g, u"Hello", -1, font.get(), &at, typographic, &measured, nullptr, nullptr), Ok);
  });
  auto created = OfType(records, EMR_EXTCREATEFONTINDIRECTW).at(0).As<EMREXTCREATEFONTINDIRECTW>();
  // The negative height is a character height: 12 pt is 16 pixels at 96 dpi, and the scale of 2
  // doubles it to 32.
  EXPECT_EQ(created.lf.lfHeight, -32);  // 12 pt at 96 dpi, twice
  // Escapement is in tenths of a degree. Turning by -30, upward on a y-down device, gives 300 for
  // both escapement and orientation.
  EXPECT_EQ(created.lf.lfEscapement, 300);
  EXPECT_EQ(created.lf.lfOrientation, 300);
  EXPECT_EQ(created.lf.lfCharSet, ANSI_CHARSET);
  EXPECT_EQ(created.lf.lfWeight, 400);
  EXPECT_EQ(std::u16string(created.lf.lfFaceName), u"Arial");
  EXPECT_EQ(OfType(records, EMR_SETTEXTCOLOR).at(0).Dword(8), RGB(0x10, 0x20, 0x30));
  EXPECT_EQ(OfType(records, EMR_SETBKMODE).at(0).Dword(8), static_cast<DWORD>(TRANSPARENT));
  EXPECT_EQ(OfType(records, EMR_SETTEXTALIGN).at(0).Dword(8), static_cast<DWORD>(TA_TOP | TA_LEFT));
  const Record text = OfType(records, EMR_EXTTEXTOUTW).at(0);
  auto out = text.As<EMREXTTEXTOUTW>();
  // The origin (100, 200) pt is (133.3, 266.7) pixels at 4/3 pixel per point, rounded to (133,
  // 267).
  EXPECT_EQ(out.emrtext.ptlReference.x, 133);
  EXPECT_EQ(out.emrtext.ptlReference.y, 267);
  ASSERT_EQ(out.emrtext.nChars, 5u);
  // Without ETO_GLYPH_INDEX the string holds UTF-16 characters, checked as 10 bytes for five
  // characters, not glyph indices.
  EXPECT_EQ(out.emrtext.fOptions & ETO_GLYPH_INDEX, 0u);
  std::u16string chars(5, u'\0');
  std::memcpy(chars.data(), text.bytes.data() + out.emrtext.offString, 10);
  EXPECT_EQ(chars, u"Hello");
  ASSERT_NE(out.emrtext.offDx, 0u);
  long long sum = 0;
  // The advances after offDx are signed 32-bit values. Their sum is the run's length along the
  // baseline in device pixels.
  for (int i = 0; i < 5; ++i) sum += static_cast<INT>(text.Dword(out.emrtext.offDx + i * 4));
  // Along the baseline: the measured width, doubled, at 4/3 pixel per point.
  EXPECT_NEAR(static_cast<double>(sum), measured.Width * 2 * 4 / 3, 1.0);
}

TEST_F(GpRecordsTest, MirroredTextIsSetUprightInTheSameCell) {
  auto font = test::NewFont(u"Arial", 12, FontStyleBold, UnitPixel);
  auto records = test::RecordsOf([&](GpGraphics* g) {
    // The matrix (1, 0, 0, -1, 50, 100) maps y to 100 - y, so the text would come out upside down.
    auto flip = test::NewMatrix(1, 0, 0, -1, 50, 100);
    GdipSetWorldTransform(g, flip.get());
    auto brush = test::NewBrush(kBlack);
    GpRectF at{0, 0, 0, 0};
    GdipDrawString(g, u"Up", -1, font.get(), &at, nullptr, brush.get());
  });
  auto created = OfType(records, EMR_EXTCREATEFONTINDIRECTW).at(0).As<EMREXTCREATEFONTINDIRECTW>();
  // The font is in pixels, so no point-to-pixel factor applies. The flip is not recorded as a 180
  // degree escapement, and bold gives weight 700.
  EXPECT_EQ(created.lf.lfHeight, -12);
  EXPECT_EQ(created.lf.lfEscapement, 0);
  EXPECT_EQ(created.lf.lfWeight, 700);
  auto out = OfType(records, EMR_EXTTEXTOUTW).at(0).As<EMREXTTEXTOUTW>();
  // The cell reaches up from y = 100; its top is one line above.
  EXPECT_LT(out.emrtext.ptlReference.y, 100);
  EXPECT_GT(out.emrtext.ptlReference.y, 80);
}

TEST_F(GpRecordsTest, SymbolAndCyrillicTextGetRealCharsets) {
  auto records = test::RecordsOf([](GpGraphics* g) {
    auto brush = test::NewBrush(kBlack);
    GpRectF at{0, 0, 0, 0};
    auto symbol = test::NewFont(u"Symbol", 12);
    // U+F061 is a private-use code as used with symbol fonts, and U+0416 is a Cyrillic letter.
    // Each draw makes its own font with a matching charset.
    GdipDrawString(g, u"\uF061", -1, symbol.get(), &at, nullptr, brush.get());
    auto arial = test::NewFont(u"Arial", 12);
    GdipDrawString(g, u"\u0416", -1, arial.get(), &at, nullptr, brush.get());
  });
  auto fonts = OfType(records, EMR_EXTCREATEFONTINDIRECTW);
  ASSERT_EQ(fonts.size(), 2u);
  EXPECT_EQ(fonts[0].As<EMREXTCREATEFONTINDIRECTW>().lf.lfCharSet, SYMBOL_CHARSET);
  EXPECT_EQ(fonts[1].As<EMREXTCREATEFONTINDIRECTW>().lf.lfCharSet, RUSSIAN_CHARSET);
}

TEST_F(GpRecordsTest, ImageUnderATransformWithAlphaIsA24BitBitmapLaidOnWhite) {
  auto records = test::RecordsOf([](GpGraphics* g) {
    auto image = test::LoadImage(test::BmpFile(4, 2, [](int x, int) { return x < 2 ? 0xFF0000u : 0x0000FFu; }));
    GdipScaleWorldTransform(g, 2, 2, MatrixOrderPrepend);
    GpImageAttributes* attributes = nullptr;
    GdipCreateImageAttributes(&attributes);
    test::AttributesPtr owner(attributes);
    ColorMatrix half;
    for (int i = 0; i < 5; ++i) half.m[i][i] = 1;
    half.m[3][3] = 0.5f;
    ASSERT_EQ(GdipSetImageAttributesColorMatrix(attributes, ColorAdjustTypeDefault, TRUE, &half, nullptr,
                                                ColorMatrixFlagsDefault),
              Ok);
    GdipDrawImageRectRectI(g, image.get(), 10, 20, 40, 20, 0, 0, 4, 2, UnitPixel, attributes, nullptr, nullptr);
  });
  const Record r = OfType(records, EMR_STRETCHDIBITS).at(0);
  auto blit = r.As<EMRSTRETCHDIBITS>();
  // The scale of 2 doubles the destination (10, 20, 40, 20) to (20, 40, 80, 40), while the source
  // stays the picture's 4 x 2 pixels.
  EXPECT_EQ(blit.xDest, 20);
  EXPECT_EQ(blit.yDest, 40);
  EXPECT_EQ(blit.cxDest, 80);
  EXPECT_EQ(blit.cyDest, 40);
  EXPECT_EQ(blit.cxSrc, 4);
  EXPECT_EQ(blit.cySrc, 2);
  EXPECT_EQ(blit.dwRop, static_cast<DWORD>(SRCCOPY));
  EXPECT_EQ(blit.iUsageSrc, static_cast<DWORD>(DIB_RGB_COLORS));
  BITMAPINFOHEADER h;
  std::memcpy(&h, r.bytes.data() + blit.offBmiSrc, sizeof h);
  // A 40-byte header and nothing after it, so the 24-bit bitmap has no colour table.
  EXPECT_EQ(blit.cbBmiSrc, 40u);
  EXPECT_EQ(h.biSize, 40u);
  EXPECT_EQ(h.biBitCount, 24);
  EXPECT_EQ(h.biCompression, static_cast<DWORD>(BI_RGB));
  EXPECT_EQ(h.biWidth, 4);
  EXPECT_EQ(h.biHeight, 2);
  const std::uint8_t* bits = r.bytes.data() + blit.offBitsSrc;
  // Blue, green, red: red at alpha 128 on white, then blue at alpha 128 on white.
  EXPECT_EQ(bits[0], 127);
  EXPECT_EQ(bits[1], 127);
  EXPECT_EQ(bits[2], 255);
  EXPECT_EQ(bits[9], 255);
  EXPECT_EQ(bits[10], 127);
  EXPECT_EQ(bits[11], 127);
}

TEST_F(GpRecordsTest, QuarterTurnedImagesKeepTheirPixelsWithPositiveExtents) {
  auto records = test::RecordsOf([](GpGraphics* g) {
    auto image =
        test::LoadImage(test::BmpFile(3, 2, [](int x, int y) { return static_cast<std::uint32_t>(x * 10 + y); }));
    GdipRotateWorldTransform(g, 90, MatrixOrderPrepend);
    GdipScaleWorldTransform(g, 1, -1, MatrixOrderAppend);
    GdipTranslateWorldTransform(g, 0, 200, MatrixOrderAppend);
    // The transform sends (x, y) to (-y, 200 - x). The rectangle from x 10 to 40 and y -60 to -40
    // lands on device x 40 to 60 and y 160 to 190: 20 wide and 30 tall.
    GdipDrawImageRectRectI(g, image.get(), 10, -60, 30, 20, 0, 0, 3, 2, UnitPixel, nullptr, nullptr, nullptr);
  });
  const Record r = OfType(records, EMR_STRETCHDIBITS).at(0);
  auto blit = r.As<EMRSTRETCHDIBITS>();
  EXPECT_GT(blit.cxDest, 0);
  EXPECT_GT(blit.cyDest, 0);
  EXPECT_EQ(blit.cxDest, 20);
  EXPECT_EQ(blit.cyDest, 30);
  EXPECT_EQ(blit.cxSrc, 2);  // turned: the picture's rows are the device's columns
  EXPECT_EQ(blit.cySrc, 3);
}

TEST_F(GpRecordsTest, ClipRegionsAreWholePixelRectanglesCombinedWithTheClipInForce) {
  auto records = test::RecordsOf([](GpGraphics* g) {
    GdipSetPixelOffsetMode(g, PixelOffsetModeHalf);  // pixel centres at half coordinates
    // With centres at half coordinates, column 10 (centre 10.5) lies inside 10.2, but row 10
    // (centre 10.5) lies above 10.7, so the region starts at (10, 11).
    GdipSetClipRect(g, 10.2f, 10.7f, 50, 50, CombineModeIntersect);
    auto circle = test::NewPath();
    // A diamond: its region is one rectangle per row run.
    GpPointF diamond[] = {{40, 0}, {80, 40}, {40, 80}, {0, 40}};
    GdipAddPathLine2(circle.get(), diamond, 4);
    GdipSetClipPath(g, circle.get(), CombineModeIntersect);
    FillRect(g, kRed, 0, 0, 100, 100);
  });
  const Record clip = OfType(records, EMR_EXTSELECTCLIPRGN).at(0);
  auto r = clip.As<EMREXTSELECTCLIPRGN>();
  EXPECT_EQ(r.iMode, static_cast<DWORD>(RGN_COPY));
  RGNDATAHEADER h;
  std::memcpy(&h, clip.bytes.data() + sizeof r, sizeof h);
  // Type 1 marks the region data as a list of rectangles. Each entry is a 16-byte RECT following
  // the header.
  EXPECT_EQ(h.iType, 1u);
  EXPECT_GT(h.nCount, 10u);
  EXPECT_EQ(h.rcBound.left, 10);
  EXPECT_EQ(h.rcBound.top, 11);
  EXPECT_LE(h.rcBound.right, 61);
  EXPECT_LE(h.rcBound.bottom, 61);
  // Every rectangle lies inside the diamond's pixel centres.
  for (DWORD i = 0; i < h.nCount; ++i) {
    RECT rect;
    std::memcpy(&rect, clip.bytes.data() + sizeof r + sizeof h + i * 16, 16);
    for (LONG y : {rect.top, rect.bottom - 1})
      for (LONG x : {rect.left, rect.right - 1})
        EXPECT_LE(std::fabs(x + 0.5 - 40) + std::fabs(y + 0.5 - 40), 40.0) << x << "," << y;
  }
}

TEST_F(GpRecordsTest, HandlesStartAtOneAndTheLowestFreeIsUsedAgain) {
  auto records = test::RecordsOf([](GpGraphics* g) {
    for (ARGB color : {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u}) FillRect(g, color, 0, 0, 10, 10);
    auto font = test::NewFont(u"Arial", 10);
    auto brush = test::NewBrush(kBlack);
    GpRectF at{0, 0, 0, 0};
    GdipDrawString(g, u"a", -1, font.get(), &at, nullptr, brush.get());
  });
  std::set<DWORD> live;
  for (const Record& r : records) {
    if (r.type == EMR_CREATEPEN || r.type == EMR_EXTCREATEPEN || r.type == EMR_CREATEBRUSHINDIRECT ||
        r.type == EMR_EXTCREATEFONTINDIRECTW) {
      DWORD handle = r.Dword(8);
      DWORD lowest = 1;
      while (live.count(lowest)) ++lowest;
      EXPECT_EQ(handle, lowest);
      live.insert(handle);
    } else if (r.type == EMR_DELETEOBJECT) {
      EXPECT_EQ(live.erase(r.Dword(8)), 1u);
    } else if (r.type == EMR_SELECTOBJECT) {
      // Stock objects are flagged with the high bit ENHMETA_STOCK_OBJECT, and none may be
      // selected. Every selection must name a live handle.
      EXPECT_EQ(r.Dword(8) & ENHMETA_STOCK_OBJECT, 0u) << "no stock object is selected";
      EXPECT_TRUE(live.count(r.Dword(8)));
    }
  }
  EXPECT_TRUE(live.empty()) << "every object is deleted by the end";
}

TEST_F(GpRecordsTest, TheDcLeavesTheGraphicsAsItCame) {
  RECT frame{0, 0, 2000, 2000};
  HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, u"t");
  HGDIOBJ pen = GetCurrentObject(dc, OBJ_PEN), brush = GetCurrentObject(dc, OBJ_BRUSH);
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipCreateFromHDC(dc, &g), Ok);
  GraphicsState s = 0;
  GdipSaveGraphics(g, &s);
  GdipSetClipRect(g, 1, 1, 5, 5, CombineModeReplace);
  FillRect(g, kRed, 0, 0, 10, 10);
  // The graphics is deleted with a state still saved and a 5 x 5 clip set.
  GdipDeleteGraphics(g);  // with a state still saved
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
  RECT box;
  // The clip box wider than 100 shows that the small clip is gone. The pen and brush checks show
  // the original objects are selected again.
  EXPECT_NE(GetClipBox(dc, &box), NULLREGION);
  EXPECT_GT(box.right, 100);
  DeleteEnhMetaFile(CloseEnhMetaFile(dc));
}

TEST_F(GpRecordsTest, RestoringAnUnknownTokenChangesNothing) {
  auto records = test::RecordsOf([](GpGraphics* g) {
    GraphicsState s = 0;
    GdipSaveGraphics(g, &s);
    GdipSetClipRect(g, 10, 10, 50, 50, CombineModeIntersect);
    FillRect(g, kRed, 0, 0, 100, 100);
    // An unknown token still returns Ok and leaves the state alone, so the clip is still there.
    EXPECT_EQ(GdipRestoreGraphics(g, s + 1000), Ok);
    BOOL empty = TRUE;
    GdipIsClipEmpty(g, &empty);
    EXPECT_FALSE(empty);
    GdipRestoreGraphics(g, s);
  });
  // One RestoreDC pops the saved state and one closes the DC's own save. Both are relative, -1.
  EXPECT_EQ(OfType(records, EMR_RESTOREDC).size(), 2u);
  for (const Record& r : OfType(records, EMR_RESTOREDC)) EXPECT_EQ(static_cast<INT>(r.Dword(8)), -1);
}

TEST_F(GpRecordsTest, TheHeaderDescribesA96DpiPageAndTheMetafileIsValid) {
  HENHMETAFILE emf = test::RecordPage(200, 100, [](GpGraphics* g) { FillRect(g, kRed, 10, 10, 20, 20); });
  ENHMETAHEADER h{};
  ASSERT_GT(GetEnhMetaFileHeader(emf, sizeof h, &h), 0u);
  EXPECT_EQ(h.dSignature, ENHMETA_SIGNATURE);
  EXPECT_EQ(h.rclBounds.left, 10);
  EXPECT_EQ(h.rclBounds.top, 10);
  // The filled square's corners at 10 and 30 are counted as inside the bounds.
  EXPECT_EQ(h.rclBounds.right, 30);  // the polygon's points, inclusive
  EXPECT_EQ(h.rclBounds.bottom, 30);
  std::vector<std::uint8_t> bytes = test::Bytes(emf);
  std::string error;
  // EmfValidate checks the whole byte stream and fills in the error text shown on failure.
  EXPECT_TRUE(EmfValidate(bytes.data(), bytes.size(), &error)) << error;
  DeleteEnhMetaFile(emf);
}

}  // namespace
}  // namespace qf
