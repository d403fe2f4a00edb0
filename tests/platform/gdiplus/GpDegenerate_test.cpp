// Input at the edges: coordinates past the 16-bit range use the 32-bit
// records, coordinates past any page are cut without changing what lies on
// the page, and input that leaves nothing to draw draws nothing and is no
// error. Invalid arguments are refused with their status.
#include <cmath>
#include <limits>

#include "tests/support/GdiplusTestSupport.h"

namespace qf {
namespace {

using test::OfType;
using test::PolyPoints;
using test::Record;

// Filling a rectangle that spans x from -40000 to 40000 must produce one EMR_POLYGON whose first x
// is -40000, and no EMR_POLYGON16.
class GpDegenerateTest : public test::GdiplusSession {};

constexpr REAL kNaN = std::numeric_limits<REAL>::quiet_NaN();
constexpr REAL kInf = std::numeric_limits<REAL>::infinity();
// This is opaque red written alpha first. Raster pages read it back as 0xFF0000, without the alpha
// byte.
constexpr ARGB kRed = 0xFFFF0000;

// ---- 32-bit records ----

TEST_F(GpDegenerateTest, CoordinatesBeyondTheSixteenBitRangeUseTheThirtyTwoBitRecords) {
  // Each call in this lambda passes the 16-bit range in its own way: the fill spans x from -40000
  // to 40000, the second path rectangle sits at y 50000, the line ends at y 33000, the text is
  // placed at (50000, 60000) and the image at x 40000. Every one of them must pick the 32-bit
  // record.
  auto records = test::RecordsOf([](GpGraphics* g) {
    auto brush = test::NewBrush(kRed);
    GdipFillRectangle(g, brush.get(), -40000, 10, 80000, 20);
    auto two = test::NewPath();
    GdipAddPathRectangle(two.get(), 0, 0, 10, 10);
    // Two rectangles in one path make two figures, so the fill becomes one polypolygon rather than
    // a polygon. The second figure's y of 50000 forces the 32-bit form.
    GdipAddPathRectangle(two.get(), 0, 50000, 10, 10);
    GdipFillPath(g, brush.get(), two.get());
    auto pen = test::NewPen(kRed, 1);
    GdipDrawLine(g, pen.get(), 0, 0, 0, 33000);
    auto font = test::NewFont(u"Arial", 10);
    // The layout box has zero width and height, so the string is placed from this origin alone.
    // Its reference point is expected to land right of x 50000.
    GpRectF at{50000, 60000, 0, 0};
    GdipDrawString(g, u"far", -1, font.get(), &at, nullptr, brush.get());
    auto image = test::LoadImage(test::BmpFile(2, 2, [](int, int) { return 0u; }));
    GdipDrawImageRectRectI(g, image.get(), 40000, 10, 20, 20, 0, 0, 2, 2, UnitPixel, nullptr, nullptr, nullptr);
  });
  // Only the rectangle fill yields a plain polygon, so exactly one EMR_POLYGON is expected.
  auto polygons = OfType(records, EMR_POLYGON);
  ASSERT_EQ(polygons.size(), 1u);
  EXPECT_EQ(PolyPoints(polygons[0]).front().x, -40000);
  EXPECT_EQ(OfType(records, EMR_POLYGON16).size(), 0u);
  EXPECT_EQ(OfType(records, EMR_POLYPOLYGON).size(), 1u);
  EXPECT_EQ(OfType(records, EMR_POLYPOLYGON16).size(), 0u);
  auto lines = OfType(records, EMR_POLYLINE);
  ASSERT_EQ(lines.size(), 1u);
  // A single coordinate of 33000, just past 32767, is enough to select the 32-bit EMR_POLYLINE.
  EXPECT_EQ(PolyPoints(lines[0]).back().y, 33000);
  auto text = OfType(records, EMR_EXTTEXTOUTW).at(0).As<EMREXTTEXTOUTW>();
  EXPECT_GT(text.emrtext.ptlReference.x, 50000);
  // xDest must hold 40000 in full, because the stretch record's destination fields are 32-bit.
  EXPECT_EQ(OfType(records, EMR_STRETCHDIBITS).at(0).As<EMRSTRETCHDIBITS>().xDest, 40000);
}

TEST_F(GpDegenerateTest, ShapesReachingPastAnyPageAreCutAndStillCoverThePage) {
  // The returned metafile handle belongs to this test, which deletes it after playback.
  HENHMETAFILE emf = test::RecordPage(100, 100, [](GpGraphics* g) {
    auto path = test::NewPath();
    // The base lies at y -1e12 and the apex at (0, 1e12). At y 20 the triangle is about 5e11 wide
    // on each side, so the whole 100x100 page lies inside it.
    GpPointF huge[] = {{-1e12f, -1e12f}, {1e12f, -1e12f}, {0, 1e12f}};
    GdipAddPathLine2(path.get(), huge, 3);
    auto brush = test::NewBrush(kRed);
    GdipFillPath(g, brush.get(), path.get());
    auto pen = test::NewPen(0xFF0000FF, 3);
    // A 3-wide blue line is drawn across row 50, from -1e15 to 1e15, after the fill so that it
    // lies on top of it.
    GdipDrawLine(g, pen.get(), -1e15f, 50, 1e15f, 50);
  });
  // After cutting, no polygon x may exceed 1 << 23 (8388608) in magnitude.
  auto records = test::Records(emf);
  for (const Record& r : OfType(records, EMR_POLYGON))
    for (const POINT& p : PolyPoints(r)) EXPECT_LE(std::llabs(p.x), 1LL << 23);
  // Playing the metafile into a raster page of the same size shows that cutting did not change
  // what lies on the page. Pixel (20, 20) is inside the triangle and off the line, so it stays
  // red; pixel (20, 50) is on the line, so it is blue.
  test::RasterPage page(100, 100);
  RECT rect{0, 0, 100, 100};
  ASSERT_TRUE(PlayEnhMetaFile(page.Dc(), emf, &rect));
  EXPECT_EQ(page.Pixel(20, 20), 0xFF0000u);
  EXPECT_EQ(page.Pixel(20, 50), 0x0000FFu);
  DeleteEnhMetaFile(emf);
}

// ---- nothing to draw ----

struct NothingCase {
  // The name is both the printed label of the case and the text added to its failure messages.
  const char* name;
  // Returns the status of the case's final drawing call; the test expects Ok.
  std::function<Status(GpGraphics*)> draw;
  // Lets gtest print a case by its name instead of dumping its bytes.
  friend void PrintTo(const NothingCase& c, std::ostream* os) { *os << c.name; }
};

class GpNothingToDraw : public GpDegenerateTest, public ::testing::WithParamInterface<NothingCase> {};

TEST_P(GpNothingToDraw, RecordsNothingAndReportsNoError) {
  // The status starts as an error, so a case whose lambda never runs fails the Ok check instead of
  // passing by default.
  Status status = GenericError;
  // The drawing must report Ok, and the list of recorded types must come back empty.
  auto types = test::Types(test::RecordsOf([&](GpGraphics* g) { status = GetParam().draw(g); }));
  EXPECT_EQ(status, Ok) << GetParam().name;
  EXPECT_TRUE(types.empty()) << GetParam().name << ": " << types.size() << " records";
}

// The brush is made for this one call and released on return, after the fill's status has been
// taken.
Status FillRectWith(GpGraphics* g, ARGB color, REAL x, REAL y, REAL w, REAL h) {
  auto brush = test::NewBrush(color);
  return GdipFillRectangle(g, brush.get(), x, y, w, h);
}

// Callers ignore this status; each case only checks what the draw that follows records.
Status SetTransform(GpGraphics* g, REAL a, REAL b, REAL c, REAL d, REAL e, REAL f) {
  auto m = test::NewMatrix(a, b, c, d, e, f);
  return GdipSetWorldTransform(g, m.get());
}

// Draws a 4x4 picture at (10, 10) into a destination of dw by dh, taking the source (0, 0, sw,
// sh). A zero in dw or sh gives the empty cases below.
Status DrawSmallImage(GpGraphics* g, INT dw, INT dh, INT sw, INT sh, const GpImageAttributes* attributes = nullptr) {
  auto image = test::LoadImage(test::BmpFile(4, 4, [](int, int) { return 0x123456u; }));
  return GdipDrawImageRectRectI(g, image.get(), 10, 10, dw, dh, 0, 0, sw, sh, UnitPixel, attributes, nullptr, nullptr);
}

const NothingCase kNothing[] = {
    {"empty path",
     [](GpGraphics* g) {
       auto path = test::NewPath();
       auto brush = test::NewBrush(kRed);
       auto pen = test::NewPen(kRed, 1);
       Status s = GdipFillPath(g, brush.get(), path.get());
       // The outline is drawn only if the fill succeeded, so the first failing status is the one
       // returned.
       return s == Ok ? GdipDrawPath(g, pen.get(), path.get()) : s;
     }},
    {"a lone point",
     [](GpGraphics* g) {
       auto path = test::NewPath();
       GpPointF p{5, 5};
       // A one-point figure has neither area nor length.
       GdipAddPathLine2(path.get(), &p, 1);
       auto brush = test::NewBrush(kRed);
       return GdipFillPath(g, brush.get(), path.get());
     }},
    {"a rectangle without area", [](GpGraphics* g) { return FillRectWith(g, kRed, 10, 10, 0, 50); }},
    {"a transparent brush", [](GpGraphics* g) { return FillRectWith(g, 0x00FF0000, 10, 10, 50, 50); }},
    {"a NaN in the transform",
     [](GpGraphics* g) {
       // The NaN sits in the y scale, so every transformed y is NaN.
       SetTransform(g, 1, 0, 0, kNaN, 0, 0);
       return FillRectWith(g, kRed, 10, 10, 50, 50);
     }},
    {"an infinite translation",
     [](GpGraphics* g) {
       // An infinite x translation moves every point to infinity.
       SetTransform(g, 1, 0, 0, 1, kInf, 0);
       auto pen = test::NewPen(kRed, 1);
       return GdipDrawLine(g, pen.get(), 0, 0, 10, 10);
     }},
    {"a transform without area",
     [](GpGraphics* g) {
       // Scaling x by 0 collapses every shape onto a line with no area.
       GdipScaleWorldTransform(g, 0, 1, MatrixOrderPrepend);
       return FillRectWith(g, kRed, 10, 10, 50, 50);
     }},
    {"NaN coordinates",
     [](GpGraphics* g) {
       auto path = test::NewPath();
       // One NaN coordinate is enough for the whole path to record nothing, including the finite
       // second segment.
       GdipAddPathLine(path.get(), 0, 0, kNaN, 10);
       GdipAddPathLine(path.get(), 10, 10, 0, 20);
       auto brush = test::NewBrush(kRed);
       return GdipFillPath(g, brush.get(), path.get());
     }},
    {"a dash array of zeros",
     [](GpGraphics* g) {
       auto pen = test::NewPen(kRed, 2);
       REAL zeros[] = {0, 0};
       // Setting all-zero dashes is itself accepted; only negative entries or a count of zero are
       // refused.
       EXPECT_EQ(GdipSetPenDashArray(pen.get(), zeros, 2), Ok);
       return GdipDrawLine(g, pen.get(), 0, 0, 100, 100);
     }},
    {"a zero-size destination", [](GpGraphics* g) { return DrawSmallImage(g, 0, 20, 4, 4); }},
    {"a zero-size source", [](GpGraphics* g) { return DrawSmallImage(g, 20, 20, 4, 0); }},
    {"a source outside the picture",
     [](GpGraphics* g) {
       auto image = test::LoadImage(test::BmpFile(4, 4, [](int, int) { return 0u; }));
       // The source starts at (10, 10) in a 4x4 picture, so it lies wholly outside it.
       return GdipDrawImageRectRectI(g, image.get(), 0, 0, 10, 10, 10, 10, 4, 4, UnitPixel, nullptr, nullptr, nullptr);
     }},
    {"a fully transparent picture",
     [](GpGraphics* g) {
       GpImageAttributes* attributes = nullptr;
       GdipCreateImageAttributes(&attributes);
       test::AttributesPtr owner(attributes);
       ColorMatrix clear;
       // Each diagonal entry is set to 1, then alpha's entry is set to 0, so every pixel leaves
       // the matrix with alpha 0.
       for (int i = 0; i < 5; ++i) clear.m[i][i] = 1;
       clear.m[3][3] = 0;
       GdipSetImageAttributesColorMatrix(attributes, ColorAdjustTypeBitmap, TRUE, &clear, nullptr,
                                         ColorMatrixFlagsDefault);
       return DrawSmallImage(g, 20, 20, 4, 4, attributes);
     }},
    {"an empty string",
     [](GpGraphics* g) {
       auto font = test::NewFont(u"Arial", 10);
       auto brush = test::NewBrush(kRed);
       GpRectF at{0, 0, 0, 0};
       // A length of -1 reads the string up to its terminating zero, which here is its first
       // character.
       return GdipDrawString(g, u"", -1, font.get(), &at, nullptr, brush.get());
     }},
    {"an empty clip",
     [](GpGraphics* g) {
       GdipSetClipRect(g, 0, 0, 10, 10, CombineModeReplace);
       // Intersecting (0, 0, 10, 10) with (50, 50, 10, 10) leaves nothing, because the two squares
       // are disjoint. The emptiness is confirmed before drawing, so the case tests the clip it
       // means to test.
       GdipSetClipRect(g, 50, 50, 10, 10, CombineModeIntersect);
       BOOL empty = FALSE;
       GdipIsClipEmpty(g, &empty);
       EXPECT_TRUE(empty);
       return FillRectWith(g, kRed, 0, 0, 100, 100);
     }},
};

// Each entry of kNothing becomes its own test instance.
INSTANTIATE_TEST_SUITE_P(Edges, GpNothingToDraw, ::testing::ValuesIn(kNothing), test::CaseName<NothingCase>);

// ---- limits ----

TEST_F(GpDegenerateTest, DashesTooFineToCountDrawASolidLine) {
  auto records = test::RecordsOf([](GpGraphics* g) {
    auto pen = test::NewPen(kRed, 1);
    // Over 30000 units, dashes of 1e-6 would give 1.5e10 dash pairs. The line must instead come
    // out as one solid 16-bit polyline, with no polypolyline of dashes.
    REAL fine[] = {1e-6f, 1e-6f};
    GdipSetPenDashArray(pen.get(), fine, 2);
    GdipDrawLine(g, pen.get(), 0, 0, 30000, 0);
  });
  EXPECT_EQ(OfType(records, EMR_POLYLINE16).size(), 1u);
  EXPECT_TRUE(OfType(records, EMR_POLYPOLYLINE16).empty());
}

TEST_F(GpDegenerateTest, CurvesWithFarControlPointsFlattenToABoundedNumberOfPoints) {
  auto records = test::RecordsOf([](GpGraphics* g) {
    auto path = test::NewPath();
    // The endpoints are (0, 0) and (100, 100), but the control points reach ±1e30. However far the
    // curve swings, flattening must keep each polygon record at 2000 points or fewer.
    GdipAddPathBezier(path.get(), 0, 0, 1e30f, -1e30f, -1e30f, 1e30f, 100, 100);
    auto brush = test::NewBrush(kRed);
    GdipFillPath(g, brush.get(), path.get());
  });
  // Both record widths are checked, since the cut points may fit either one.
  for (DWORD type : {EMR_POLYGON, EMR_POLYGON16})
    for (const Record& r : OfType(records, type)) EXPECT_LE(r.As<EMRPOLY>().cpts, 2000u);
}

TEST_F(GpDegenerateTest, ClipShapesWithMoreRowsThanARegionKeepsBecomeTheirBoundingBox) {
  auto records = test::RecordsOf([](GpGraphics* g) {
    GdipSetPixelOffsetMode(g, PixelOffsetModeHalf);
    auto path = test::NewPath();
    GpPointF slant[] = {{0, 0}, {5000, 9000}, {0, 9000}};  // a new span on every row
    GdipAddPathLine2(path.get(), slant, 3);
    // The slanted edge gives each of 9000 rows its own span. The recorded region must fall back to
    // a single rectangle: the bounding box, with left 0 and bottom 9000.
    GdipSetClipPath(g, path.get(), CombineModeReplace);
    FillRectWith(g, kRed, 0, 0, 100, 100);
  });
  const Record clip = OfType(records, EMR_EXTSELECTCLIPRGN).at(0);
  RGNDATAHEADER h;
  std::memcpy(&h, clip.bytes.data() + sizeof(EMREXTSELECTCLIPRGN), sizeof h);
  EXPECT_EQ(h.nCount, 1u);
  EXPECT_EQ(h.rcBound.left, 0);
  EXPECT_EQ(h.rcBound.bottom, 9000);
}

// ---- refused arguments ----

TEST_F(GpDegenerateTest, InvalidArgumentsAreRefusedWithTheirStatus) {
  GpGraphics* g = nullptr;
  RECT frame{0, 0, 1000, 1000};
  // An in-memory enhanced metafile (no file name) with a 1000x1000 frame in 0.01 mm units.
  HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, u"t");
  ASSERT_EQ(GdipCreateFromHDC(dc, &g), Ok);
  // A handle that is no DC is refused with GenericError rather than InvalidParameter.
  EXPECT_EQ(GdipCreateFromHDC(reinterpret_cast<HDC>(0x1234), &g), GenericError);
  EXPECT_EQ(GdipSetPageUnit(g, UnitWorld), InvalidParameter);
  EXPECT_EQ(GdipSetPageScale(g, kNaN), InvalidParameter);
  // A page scale of NaN or 0 is refused.
  EXPECT_EQ(GdipSetPageScale(g, 0), InvalidParameter);
  EXPECT_EQ(GdipSetSmoothingMode(g, SmoothingModeInvalid), InvalidParameter);
  // A text contrast of 13 is refused.
  EXPECT_EQ(GdipSetTextContrast(g, 13), InvalidParameter);
  // 7 is neither prepend nor append, so the order is refused.
  EXPECT_EQ(GdipTranslateWorldTransform(g, 1, 1, static_cast<GpMatrixOrder>(7)), InvalidParameter);
  EXPECT_EQ(GdipSetClipPath(g, nullptr, CombineModeReplace), InvalidParameter);
  GpPen* pen = nullptr;
  // A negative or NaN pen width is refused, and so is UnitDisplay as a pen unit.
  EXPECT_EQ(GdipCreatePen1(kRed, -1, UnitWorld, &pen), InvalidParameter);
  EXPECT_EQ(GdipCreatePen1(kRed, kNaN, UnitWorld, &pen), InvalidParameter);
  EXPECT_EQ(GdipCreatePen1(kRed, 1, UnitDisplay, &pen), InvalidParameter);
  ASSERT_EQ(GdipCreatePen1(kRed, 1, UnitWorld, &pen), Ok);
  // The owner frees the pen when the test ends, even after a failed expectation.
  test::PenPtr owner(pen);
  REAL negative[] = {1, -1};
  EXPECT_EQ(GdipSetPenDashArray(pen, negative, 2), InvalidParameter);
  // A count of zero is refused even when the array itself is valid.
  EXPECT_EQ(GdipSetPenDashArray(pen, negative, 0), InvalidParameter);
  EXPECT_EQ(GdipSetPenDashOffset(pen, kInf), InvalidParameter);
  // A miter limit below 1 is not refused: it is raised to 1.
  GdipSetPenMiterLimit(pen, 0.25f);
  REAL limit = 0;
  GdipGetPenMiterLimit(pen, &limit);
  EXPECT_EQ(limit, 1);
  auto font = test::NewFont(u"Arial", 10);
  auto brush = test::NewBrush(kRed);
  GpRectF at{0, 0, 0, 0};
  // Of the negative lengths, only -1 is accepted, so -2 is refused. A null layout rectangle is
  // refused as well.
  EXPECT_EQ(GdipDrawString(g, u"x", -2, font.get(), &at, nullptr, brush.get()), InvalidParameter);
  EXPECT_EQ(GdipDrawString(g, u"x", -1, font.get(), nullptr, nullptr, brush.get()), InvalidParameter);
  auto image = test::LoadImage(test::BmpFile(2, 2, [](int, int) { return 0u; }));
  // UnitWorld is not accepted as a source unit for images.
  EXPECT_EQ(GdipDrawImageRectRect(g, image.get(), 0, 0, 1, 1, 0, 0, 1, 1, UnitWorld, nullptr, nullptr, nullptr),
            InvalidParameter);
  int callback = 0;
  // Any non-null callback argument gives NotImplemented.
  EXPECT_EQ(GdipDrawImageRectRect(g, image.get(), 0, 0, 1, 1, 0, 0, 1, 1, UnitPixel, nullptr, &callback, nullptr),
            NotImplemented);
  // The graphics is deleted while its metafile DC still exists; the DC is closed and freed only
  // afterwards.
  EXPECT_EQ(GdipDeleteGraphics(g), Ok);
  DeleteEnhMetaFile(CloseEnhMetaFile(dc));
}

TEST_F(GpDegenerateTest, AGraphicsOutlivingItsDcDrawsNothingAndEndsCleanly) {
  RECT frame{0, 0, 1000, 1000};
  HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, u"t");
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipCreateFromHDC(dc, &g), Ok);
  EXPECT_EQ(FillRectWith(g, kRed, 0, 0, 10, 10), Ok);
  // The metafile DC is closed and deleted while the graphics still refers to it. Later drawing
  // still reports Ok, and deleting the graphics still succeeds.
  DeleteEnhMetaFile(CloseEnhMetaFile(dc));
  EXPECT_EQ(FillRectWith(g, kRed, 0, 0, 10, 10), Ok);
  EXPECT_EQ(GdipDeleteGraphics(g), Ok);
}

}  // namespace
}  // namespace qf
