// The metafile processor's frame: the record walk, the object table, saved
// states and the mapping of metafile coordinates to engine pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "tests/support/MetafileSupport.h"

namespace {

using mftest::EmfWriter;
using mftest::IsEmptyRect;
using mftest::MetafileTest;

using Draw = std::function<void(EmfWriter&)>;

// A rectangle record from (100, 200) to (300, 400).
void Rectangle(EmfWriter& emf) { emf.Words(qf::EMR_RECTANGLE, {100, 200, 300, 400}); }

// Writes an EMR_CREATEPEN record whose words are, in order, the handle, the style, the width, a
// zero word and the colour. With the defaults it makes a solid pen of width 1.
void Pen(EmfWriter& emf, qf::DWORD handle, qf::COLORREF color, qf::LONG width = 1, qf::UINT style = qf::PS_SOLID) {
  emf.Words(qf::EMR_CREATEPEN, {handle, style, width, 0, color});
}

// Writes an EMR_CREATEBRUSHINDIRECT record as handle, style, colour and hatch. The hatch word only
// matters when the style is BS_HATCHED.
void Brush(EmfWriter& emf, qf::DWORD handle, qf::COLORREF color, qf::UINT style = qf::BS_SOLID, qf::DWORD hatch = 0) {
  emf.Words(qf::EMR_CREATEBRUSHINDIRECT, {handle, style, color, hatch});
}

// Writes a one-word select record. Later tests set the top bit (0x80000000) of the handle to name
// a stock object instead of a table entry.
void Select(EmfWriter& emf, qf::DWORD handle) { emf.Words(qf::EMR_SELECTOBJECT, {handle}); }

class MetafileFrame : public MetafileTest {
 protected:
  // The corners of the one rectangle item the setup and Rectangle make.
  std::pair<TkqFloatPoint, TkqFloatPoint> Corners(const Draw& setup, double x = 0, double y = 0) {
    // The setup records are written before the rectangle, so the map mode, extents and transforms
    // they set are already in force when the rectangle is mapped.
    EmfWriter emf;
    setup(emf);
    Rectangle(emf);
    Process(emf, x, y);
    // If there is no single shape with exactly two points, an empty pair comes back. A broken case
    // then fails on its corner values instead of crashing.
    TkqShapeItem* shape = Only<TkqShapeItem>();
    if (!shape || shape->PointCount() != 2) return {};
    return {shape->Points[0], shape->Points[1]};
  }
};

// Even a metafile with no records yields exactly one end item, with Flag 1, and adds no text
// items.
TEST_F(MetafileFrame, AnEmptyMetafileGivesOneEndItem) {
  Process(EmfWriter());
  ASSERT_EQ(Items().Count(), 1);
  auto* eof = dynamic_cast<TkqEOFItem*>(Items()[0]);
  ASSERT_NE(eof, nullptr);
  EXPECT_EQ(eof->Flag, 1);
  EXPECT_EQ(TextItems().Count(), 0);
}

// Every case draws the same rectangle from (100, 200) to (300, 400) after its setup, so only the
// mapping makes the expected corners differ.
TEST_F(MetafileFrame, MappingOfPoints) {
  struct Case {
    const char* name;
    Draw setup;
    TkqFloatPoint topLeft, bottomRight;
    double x = 0, y = 0;  // where the metafile is placed
  };
  // The scale on each axis is viewport extent over window extent. For example, (1000, 1000, 500,
  // 250) gives 0.5 across and 0.25 down, so (100, 200) maps to (50, 50) and (300, 400) maps to
  // (150, 100).
  auto anisotropic = [](qf::LONG wx, qf::LONG wy, qf::LONG vx, qf::LONG vy) {
    return [=](EmfWriter& e) {
      e.Words(qf::EMR_SETMAPMODE, {qf::MM_ANISOTROPIC});
      e.Words(qf::EMR_SETWINDOWEXTEX, {wx, wy});
      e.Words(qf::EMR_SETVIEWPORTEXTEX, {vx, vy});
    };
  };
  const Case cases[] = {
      {"no map mode", [](EmfWriter&) {}, {100, 200}, {300, 400}},
      {"placed at an origin", [](EmfWriter&) {}, {110, 220}, {310, 420}, 10, 20},
      {"text mode subtracts the window origin",
       [](EmfWriter& e) {
         // With no scaling, a point moves by the viewport origin minus the window origin. Here x
         // is 100 - 10 + 1 = 91 and y is 200 - 20 + 2 = 182.
         e.Words(qf::EMR_SETMAPMODE, {qf::MM_TEXT});
         e.Words(qf::EMR_SETWINDOWORGEX, {10, 20});
         e.Words(qf::EMR_SETVIEWPORTORGEX, {1, 2});
       },
       {91, 182},
       {291, 382}},
      {"anisotropic scales by viewport over window", anisotropic(1000, 1000, 500, 250), {50, 50}, {150, 100}},
      {"anisotropic with both origins",
       [&](EmfWriter& e) {
         // The window origin is subtracted before scaling and the viewport origin is added after
         // it. So x is (100 - 100) * 0.5 + 10 = 10 and y is (200 - 0) * 0.25 + 20 = 70.
         anisotropic(1000, 1000, 500, 250)(e);
         e.Words(qf::EMR_SETWINDOWORGEX, {100, 0});
         e.Words(qf::EMR_SETVIEWPORTORGEX, {10, 20});
       },
       {10, 70},
       {110, 120}},
      {"isotropic is scaled the same way",
       [](EmfWriter& e) {
         // Equal extents on both axes give 100 / 200 = 0.5 across and down, which halves both
         // corners.
         e.Words(qf::EMR_SETMAPMODE, {qf::MM_ISOTROPIC});
         e.Words(qf::EMR_SETWINDOWEXTEX, {200, 200});
         e.Words(qf::EMR_SETVIEWPORTEXTEX, {100, 100});
       },
       {50, 100},
       {150, 200}},
      {"setting the mode after the extents does not scale yet",
       [](EmfWriter& e) {
         // These extents are written while the default mode is still in force, and the expected
         // corners show that they take no effect once the mode switches to anisotropic.
         e.Words(qf::EMR_SETWINDOWEXTEX, {1000, 1000});
         e.Words(qf::EMR_SETVIEWPORTEXTEX, {500, 500});
         e.Words(qf::EMR_SETMAPMODE, {qf::MM_ANISOTROPIC});
       },
       {100, 200},
       {300, 400}},
      {"text mode resets what was set before",
       [&](EmfWriter& e) {
         // Switching to MM_TEXT drops the 2x scale and both origins set just before, so the
         // corners come back unchanged.
         anisotropic(10, 10, 20, 20)(e);
         e.Words(qf::EMR_SETWINDOWORGEX, {5, 5});
         e.Words(qf::EMR_SETVIEWPORTORGEX, {7, 7});
         e.Words(qf::EMR_SETMAPMODE, {qf::MM_TEXT});
       },
       {100, 200},
       {300, 400}},
      {"scaled viewport extent",
       [&](EmfWriter& e) {
         anisotropic(100, 100, 100, 100)(e);
         // The words are x numerator, x denominator, y numerator, y denominator. The viewport
         // becomes 100 * 1/2 = 50 by 100 * 1/4 = 25, and against a window of 100 that gives scales
         // of 0.5 and 0.25.
         e.Words(qf::EMR_SCALEVIEWPORTEXTEX, {1, 2, 1, 4});
       },
       {50, 50},
       {150, 100}},
      {"scaled window extent",
       [&](EmfWriter& e) {
         anisotropic(100, 100, 100, 100)(e);
         // The window grows to 200 by 400 against a viewport of 100, which gives the same 0.5 and
         // 0.25 as the case above.
         e.Words(qf::EMR_SCALEWINDOWEXTEX, {2, 1, 4, 1});
       },
       {50, 50},
       {150, 100}},
      {"a zero denominator leaves that extent",
       [&](EmfWriter& e) {
         anisotropic(100, 100, 100, 100)(e);
         // With a zero x denominator the x extent stays at 100, while y becomes 100 * 1/2 = 50.
         // The scales are then 1 and 0.5, giving (100, 100) and (300, 200).
         e.Words(qf::EMR_SCALEVIEWPORTEXTEX, {1, 0, 1, 2});
       },
       {100, 100},
       {300, 200}},
      {"a window extent of 0 keeps the last scale",
       [&](EmfWriter& e) {
         anisotropic(200, 200, 100, 100)(e);
         // A zero window extent would divide by zero, so the scale of 0.5 set before it stays.
         e.Words(qf::EMR_SETWINDOWEXTEX, {0, 0});
       },
       {50, 100},
       {150, 200}},
      {"scaling that overflows 32 bits is clamped, not wrapped",
       [&](EmfWriter& e) {
         // The window extent of 1 is multiplied by 0x7FFFFFFF twice and holds at 0x7FFFFFFF.
         // Against an equal viewport the ratio is 1, so the points stay where they are; a wrapped
         // product would break that ratio.
         anisotropic(1, 1, 1, 1)(e);
         e.Words(qf::EMR_SCALEWINDOWEXTEX, {0x7FFFFFFF, 1, 0x7FFFFFFF, 1});
         e.Words(qf::EMR_SCALEWINDOWEXTEX, {0x7FFFFFFF, 1, 0x7FFFFFFF, 1});
         e.Words(qf::EMR_SETVIEWPORTEXTEX, {0x7FFFFFFF, 0x7FFFFFFF});
       },
       {100, 200},
       {300, 400}},
      {"world transform",
       [](EmfWriter& e) {
         // The fields are eM11, eM12, eM21, eM22, eDx and eDy. So x becomes 2x + 5 and y becomes
         // 3y + 7: (100, 200) goes to (205, 607) and (300, 400) goes to (605, 1207).
         const qf::XFORM x{2, 0, 0, 3, 5, 7};
         e.Struct(qf::EMR_SETWORLDTRANSFORM, qf::EMRXFORM{{}, x});
       },
       {205, 607},
       {605, 1207}},
      {"a world transform with a NaN is refused",
       [](EmfWriter& e) {
         // Because the NaN transform is refused, the identity stays and the corners are unmapped.
         const qf::XFORM x{std::numeric_limits<float>::quiet_NaN(), 0, 0, 1, 0, 0};
         e.Struct(qf::EMR_SETWORLDTRANSFORM, qf::EMRXFORM{{}, x});
       },
       {100, 200},
       {300, 400}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Tearing down and setting up again gives every case a fresh processor and item list, so no
    // mapping state leaks from one case into the next.
    TearDown();
    SetUp();
    auto [a, b] = Corners(c.setup, c.x, c.y);
    EXPECT_DOUBLE_EQ(a.X, c.topLeft.X);
    EXPECT_DOUBLE_EQ(a.Y, c.topLeft.Y);
    EXPECT_DOUBLE_EQ(b.X, c.bottomRight.X);
    EXPECT_DOUBLE_EQ(b.Y, c.bottomRight.Y);
  }
}

TEST_F(MetafileFrame, InputResolutionScalesToTheScreen) {
  // A recording made at 192 dots per inch holds twice the screen's pixels.
  engine_.SetInputXRes(192);
  // Relative to the 192 across, 48 dots per inch is a quarter of the density, so y is doubled
  // while x is halved: 200 goes to 400 and 100 goes to 50.
  engine_.SetInputYRes(48);
  auto [a, b] = Corners([](EmfWriter&) {});
  EXPECT_DOUBLE_EQ(a.X, 50);
  EXPECT_DOUBLE_EQ(a.Y, 400);
  EXPECT_DOUBLE_EQ(b.X, 150);
  EXPECT_DOUBLE_EQ(b.Y, 800);
}

TEST_F(MetafileFrame, ModifyWorldTransformModes) {
  const qf::XFORM scale{2, 0, 0, 2, 0, 0};
  const qf::XFORM shift{1, 0, 0, 1, 10, 0};
  struct Case {
    qf::DWORD mode;
    double x;  // where x = 100 goes after scale, then the record's shift
  } cases[] = {
      {qf::MWT_IDENTITY, 100},      {qf::MWT_LEFTMULTIPLY, 220},  // shifted first, then scaled
      {qf::MWT_RIGHTMULTIPLY, 210},                               // scaled first, then shifted
      {qf::MWT_SET, 110},           {9, 110},                     // any other mode sets
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    TearDown();
    SetUp();
    // Each case first sets a 2x scale and then applies the shift in the case's mode. MWT_IDENTITY
    // discards both and leaves x at 100.
    auto [a, b] = Corners([&](EmfWriter& e) {
      e.Struct(qf::EMR_SETWORLDTRANSFORM, qf::EMRXFORM{{}, scale});
      e.Struct(qf::EMR_MODIFYWORLDTRANSFORM, qf::EMRMODIFYWORLDTRANSFORM{{}, shift, c.mode});
    });
    EXPECT_DOUBLE_EQ(a.X, c.x);
  }
}

TEST_F(MetafileFrame, ColoursInPaletteFormBecomeBlack) {
  EmfWriter emf;
  // A colour whose top byte is not zero becomes 0 (black). A colour whose top byte is zero keeps
  // its low 24 bits unchanged.
  emf.Words(qf::EMR_SETTEXTCOLOR, {0x01000003});
  emf.Words(qf::EMR_SETBKCOLOR, {0x00123456});
  TkqMetafileProcessor& p = Process(emf);
  EXPECT_EQ(p.State().TextColor, 0u);
  EXPECT_EQ(p.State().BkColor, 0x123456u);
  // CleanColor is static, so it is checked here without a metafile, with top bytes 0x02 and 0x00.
  EXPECT_EQ(TkqMetafileProcessor::CleanColor(0x02FFFFFF), 0u);
  EXPECT_EQ(TkqMetafileProcessor::CleanColor(0x00FFFFFF), 0xFFFFFFu);
}

// --- Object table

TEST_F(MetafileFrame, ObjectTableByHandle) {
  struct Case {
    const char* name;
    Draw setup;
    qf::TColor penColor;
    qf::TColor brushColor;
  };
  // The expectations show that a shape drawn with nothing selected gets a black pen and a white
  // brush.
  const Case cases[] = {
      {"a second pen with the same handle replaces the first",
       [](EmfWriter& e) {
         Pen(e, 1, 0x0000FF);
         // Creating a second pen at handle 1 overwrites the entry, so the later red-on-blue colour
         // 0xFF0000 is what gets selected.
         Pen(e, 1, 0xFF0000);
         Select(e, 1);
       },
       0xFF0000, qf::clWhite},
      {"a gap in the handles does not shift later objects",
       [](EmfWriter& e) {
         Pen(e, 1, 0x0000FF);
         // Handle 2 is never created. The brush is still found under handle 3, because the table
         // is indexed by handle and not by the order in which objects were created.
         Brush(e, 3, 0x00FF00);
         Select(e, 3);
       },
       qf::clBlack, 0x00FF00},
      {"a pattern brush keeps its handle",
       [](EmfWriter& e) {
         // The pattern brush takes handle 1 and all of its other words are zero. Selecting it
         // leaves the pen black, and the solid brush created after it is still found at handle 2.
         e.Words(qf::EMR_CREATEDIBPATTERNBRUSHPT, {1, 0, 0, 0, 0, 0});
         Brush(e, 2, 0x00FF00);
         Select(e, 1);
         Select(e, 2);
       },
       qf::clBlack, 0x00FF00},
      {"a deleted object cannot be selected",
       [](EmfWriter& e) {
         Brush(e, 1, 0x00FF00);
         // Deleting the entry leaves handle 1 empty, so the select finds nothing and the default
         // white brush stays.
         e.Words(qf::EMR_DELETEOBJECT, {1});
         Select(e, 1);
       },
       qf::clBlack, qf::clWhite},
      {"a handle past the table selects nothing",
       [](EmfWriter& e) {
         Pen(e, 1, 0x0000FF);
         Brush(e, 2, 0x00FF00);
         // Handle 3 is one past the highest handle created, so the select is ignored and both
         // defaults stay.
         Select(e, 3);
       },
       qf::clBlack, qf::clWhite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    EmfWriter emf;
    c.setup(emf);
    Rectangle(emf);
    Process(emf);
    TkqShapeItem* shape = Only<TkqShapeItem>();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->Pen.Color(), c.penColor);
    EXPECT_EQ(shape->Brush->Color(), c.brushColor);
  }
}

TEST_F(MetafileFrame, HandleZeroAndStockHandlesNeverIndexTheTable) {
  // The platform refuses such metafiles whole; the processor is fed them
  // record by record.
  EmfWriter emf;
  // Handle 0, a stock handle with the top bit set and handle 70000 each fail to create an entry,
  // and deleting 0 or a stock handle leaves brush 1 alone. The table ends up holding only brush 1.
  Pen(emf, 0, 0x0000FF);
  Pen(emf, 0x80000001, 0x0000FF);
  Brush(emf, 1, 0x00FF00);
  emf.Words(qf::EMR_DELETEOBJECT, {0});
  emf.Words(qf::EMR_DELETEOBJECT, {0x80000001});
  Pen(emf, 70000, 0x0000FF);
  Select(emf, 1);
  TkqMetafileProcessor& p = ProcessUnchecked(emf);
  EXPECT_EQ(p.ObjectTableSize(), 1);
  ASSERT_NE(p.Object(1), nullptr);
  EXPECT_EQ(p.Object(1)->Kind, kqObjBrush);
  EXPECT_EQ(p.Object(0), nullptr);
  EXPECT_EQ(p.State().Brush.Color(), 0x00FF00);
  EXPECT_EQ(p.State().Pen.Color(), qf::clBlack);
}

// Selecting a stock brush replaces the whole brush, colour and style together, and leaves the pen
// as it was. Selecting a stock pen resets colour, style and width together and leaves the brush.
// DEFAULT_PALETTE and the unrecognised index 25 change neither.
TEST_F(MetafileFrame, StockObjectsAreWholeObjects) {
  struct Case {
    qf::DWORD stock;
    qf::TColor brushColor;
    qf::TBrushStyle brushStyle;
    qf::TColor penColor;
    qf::TPenStyle penStyle;
    int penWidth;
  };
  // Before each, a hatched red brush and a wide dashed red pen are selected.
  const Case cases[] = {
      {qf::WHITE_BRUSH, qf::clWhite, qf::bsSolid, 0x0000FF, qf::psDash, 5},
      {qf::LTGRAY_BRUSH, 0xC0C0C0, qf::bsSolid, 0x0000FF, qf::psDash, 5},
      {qf::GRAY_BRUSH, 0x808080, qf::bsSolid, 0x0000FF, qf::psDash, 5},
      {qf::DKGRAY_BRUSH, 0x808080, qf::bsSolid, 0x0000FF, qf::psDash, 5},
      {qf::BLACK_BRUSH, qf::clBlack, qf::bsSolid, 0x0000FF, qf::psDash, 5},
      {qf::NULL_BRUSH, qf::clWhite, qf::bsClear, 0x0000FF, qf::psDash, 5},
      {qf::DC_BRUSH, qf::clWhite, qf::bsSolid, 0x0000FF, qf::psDash, 5},
      {qf::WHITE_PEN, 0x0000FF, qf::bsCross, qf::clWhite, qf::psSolid, 1},
      {qf::BLACK_PEN, 0x0000FF, qf::bsCross, qf::clBlack, qf::psSolid, 1},
      {qf::NULL_PEN, 0x0000FF, qf::bsCross, qf::clBlack, qf::psClear, 1},
      {qf::DC_PEN, 0x0000FF, qf::bsCross, qf::clBlack, qf::psSolid, 1},
      {qf::DEFAULT_PALETTE, 0x0000FF, qf::bsCross, 0x0000FF, qf::psDash, 5},
      {25, 0x0000FF, qf::bsCross, 0x0000FF, qf::psDash, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stock);
    TearDown();
    SetUp();
    EmfWriter emf;
    // A width of 5 and a dashed style differ from every stock pen's width of 1, so any field left
    // over from the old pen would show.
    Pen(emf, 1, 0x0000FF, 5, qf::PS_DASH);
    Brush(emf, 2, 0x0000FF, qf::BS_HATCHED, qf::HS_CROSS);
    Select(emf, 1);
    Select(emf, 2);
    // The top bit marks a stock object, and the low bits are the stock index.
    Select(emf, 0x80000000u | c.stock);
    TkqMetafileProcessor& p = Process(emf);
    EXPECT_EQ(p.State().Brush.Color(), c.brushColor);
    EXPECT_EQ(p.State().Brush.Style(), c.brushStyle);
    EXPECT_EQ(p.State().Pen.Color(), c.penColor);
    EXPECT_EQ(p.State().Pen.Style(), c.penStyle);
    EXPECT_EQ(p.State().Pen.Width(), c.penWidth);
  }
}

TEST_F(MetafileFrame, StockFontGivesTheDefaultFont) {
  EmfWriter emf;
  emf.Body(qf::EMR_EXTCREATEFONTINDIRECTW, mftest::FontBody(1, mftest::Font(u"Arial", -40)));
  Select(emf, 1);
  // The font selected from the stock set replaces the 40-unit Arial entirely, so both name and
  // height match a default-constructed TFont.
  Select(emf, 0x80000000u | qf::ANSI_VAR_FONT);
  TkqMetafileProcessor& p = Process(emf);
  const qf::TFont defaults;
  EXPECT_EQ(p.State().Font.Name(), defaults.Name());
  EXPECT_EQ(p.State().Font.Height(), defaults.Height());
}

TEST_F(MetafileFrame, Pens) {
  struct Case {
    const char* name;
    Draw setup;
    int width;
    qf::TPenStyle style;
    qf::TColor color;
    std::uint8_t join, cap;
  };
  // Builds an extended pen at handle 1, filling in only the style, width and colour and leaving
  // every other field zero.
  auto ext = [](qf::DWORD style, qf::DWORD width, qf::COLORREF color) {
    return [=](EmfWriter& e) {
      qf::EMREXTCREATEPEN p{};
      p.ihPen = 1;
      p.elpPenStyle = style;
      p.elpWidth = width;
      p.elpColor = color;
      e.Struct(qf::EMR_EXTCREATEPEN, p);
    };
  };
  auto anisotropic = [](qf::LONG window, qf::LONG viewport) {
    return [=](EmfWriter& e) {
      e.Words(qf::EMR_SETMAPMODE, {qf::MM_ANISOTROPIC});
      e.Words(qf::EMR_SETWINDOWEXTEX, {window, window});
      e.Words(qf::EMR_SETVIEWPORTEXTEX, {viewport, viewport});
    };
  };
  // In the expectations, join 0 and cap 0 are what the shape holds for pens that are not
  // geometric.
  const Case cases[] = {
      {"plain", [](EmfWriter& e) { Pen(e, 1, 0x123456, 3, qf::PS_DOT); }, 3, qf::psDot, 0x123456, 0, 0},
      {"width 0 draws one pixel", [](EmfWriter& e) { Pen(e, 1, 0, 0); }, 1, qf::psSolid, 0, 0, 0},
      {"an unknown style is solid", [](EmfWriter& e) { Pen(e, 1, 0, 2, qf::PS_USERSTYLE); }, 2, qf::psSolid, 0, 0, 0},
      {"null", [](EmfWriter& e) { Pen(e, 1, 0, 1, qf::PS_NULL); }, 1, qf::psClear, 0, 0, 0},
      {"palette colour", [](EmfWriter& e) { Pen(e, 1, 0x01000007, 1); }, 1, qf::psSolid, 0, 0, 0},
      {"scaled by the world transform",
       [](EmfWriter& e) {
         // The world transform scales by 2, so a width of 3 is drawn as 6.
         e.Struct(qf::EMR_SETWORLDTRANSFORM, qf::EMRXFORM{{}, qf::XFORM{2, 0, 0, 2, 0, 0}});
         Pen(e, 1, 0, 3);
       },
       6, qf::psSolid, 0, 0, 0},
      {"scaled by the mapping",
       [&](EmfWriter& e) {
         // A viewport of 500 over a window of 1000 halves lengths, so a width of 10 becomes 5.
         anisotropic(1000, 500)(e);
         Pen(e, 1, 0, 10);
       },
       5, qf::psSolid, 0, 0, 0},
      {"a viewport narrower than a pixel does not divide by zero",
       [&](EmfWriter& e) {
         // A viewport extent of 0 would give a scale of 0, and the width stays at its recorded 10
         // instead.
         anisotropic(1000, 0)(e);
         Pen(e, 1, 0, 10);
       },
       10, qf::psSolid, 0, 0, 0},
      {"geometric, round", ext(qf::PS_GEOMETRIC | qf::PS_DASH, 4, 0xFF), 4, qf::psDash, 0xFF, 3, 1},
      {"geometric, bevel and square", ext(qf::PS_GEOMETRIC | qf::PS_JOIN_BEVEL | qf::PS_ENDCAP_SQUARE, 4, 0), 4,
       qf::psSolid, 0, 1, 2},
      {"geometric, miter and flat", ext(qf::PS_GEOMETRIC | qf::PS_JOIN_MITER | qf::PS_ENDCAP_FLAT, 4, 0), 4,
       qf::psSolid, 0, 2, 3},
      {"cosmetic", ext(qf::PS_COSMETIC | qf::PS_JOIN_MITER, 0, 0), 1, qf::psSolid, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    EmfWriter emf;
    c.setup(emf);
    // Every setup creates its pen at handle 1, so this single select serves all the cases.
    Select(emf, 1);
    Rectangle(emf);
    Process(emf);
    TkqShapeItem* shape = Only<TkqShapeItem>();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->Pen.Width(), c.width);
    EXPECT_EQ(shape->Pen.Style(), c.style);
    EXPECT_EQ(shape->Pen.Color(), c.color);
    EXPECT_EQ(shape->LineJoin, c.join);
    EXPECT_EQ(shape->EndCap, c.cap);
  }
}

TEST_F(MetafileFrame, NoPenIsWiderThanThePage) {
  using Length = TkqPageSettings::Length;
  // The largest pen width allowed is the longer side of the page in pixels.
  const double side = std::max(engine_.Page().Pixels(Length::Width), engine_.Page().Pixels(Length::Height));
  EmfWriter emf;
  // Pen 1 asks for a width of one million. Pen 2 is geometric with width 0xFFFFFFFF, the largest
  // value the field can hold. Both must come out at the page side rounded to a whole pixel.
  Pen(emf, 1, 0, 1'000'000);
  qf::EMREXTCREATEPEN wide{};
  wide.ihPen = 2;
  wide.elpPenStyle = qf::PS_GEOMETRIC;
  wide.elpWidth = 0xFFFFFFFF;
  emf.Struct(qf::EMR_EXTCREATEPEN, wide);
  TkqMetafileProcessor& p = Process(emf);
  // Requiring a side over 100 ensures the clamp is checked against a real page size rather than a
  // degenerate one.
  ASSERT_GT(side, 100);
  EXPECT_EQ(p.Object(1)->Pen.Width(), static_cast<int>(std::nearbyint(side)));
  EXPECT_EQ(p.Object(2)->Pen.Width(), static_cast<int>(std::nearbyint(side)));
}

// An unknown hatch index (9) and BS_PATTERN both fall back to bsSolid, and the colour 0x345678 is
// kept in every case.
TEST_F(MetafileFrame, Brushes) {
  struct Case {
    qf::UINT style;
    qf::DWORD hatch;
    qf::TBrushStyle expected;
  } cases[] = {
      {qf::BS_SOLID, 0, qf::bsSolid},
      {qf::BS_NULL, 0, qf::bsClear},
      {qf::BS_HATCHED, qf::HS_HORIZONTAL, qf::bsHorizontal},
      {qf::BS_HATCHED, qf::HS_VERTICAL, qf::bsVertical},
      {qf::BS_HATCHED, qf::HS_FDIAGONAL, qf::bsFDiagonal},
      {qf::BS_HATCHED, qf::HS_BDIAGONAL, qf::bsBDiagonal},
      {qf::BS_HATCHED, qf::HS_CROSS, qf::bsCross},
      {qf::BS_HATCHED, qf::HS_DIAGCROSS, qf::bsDiagCross},
      {qf::BS_HATCHED, 9, qf::bsSolid},
      {qf::BS_PATTERN, 0, qf::bsSolid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.style << " " << c.hatch);
    TearDown();
    SetUp();
    EmfWriter emf;
    Brush(emf, 1, 0x345678, c.style, c.hatch);
    Select(emf, 1);
    TkqMetafileProcessor& p = Process(emf);
    EXPECT_EQ(p.State().Brush.Style(), c.expected);
    EXPECT_EQ(p.State().Brush.Color(), 0x345678);
  }
}

// --- Saved states

TEST_F(MetafileFrame, SavedStatesAreAStack) {
  // Pen colours 1, 2, 3 are selected before the first, second and third
  // SAVEDC; pen 4 is current at the end.
  struct Case {
    // A negative restore level counts back from the newest saved state, and a positive one counts
    // from the oldest. The count left after a restore is what the expectations check.
    const char* name;
    std::vector<std::int32_t> restores;
    qf::TColor pen;
    int left;  // saved states still there
  } cases[] = {
      {"-1 restores the last", {-1}, 3, 2},
      {"-2 drops the two last", {-2}, 2, 1},
      {"after -2, -1 restores the first, not a stale one", {-2, -1}, 1, 0},
      {"a positive level counts from the first", {1}, 1, 0},
      {"level 2", {2}, 2, 1},
      {"0 does nothing", {0}, 4, 3},
      {"past the stack does nothing", {-4, 4}, 4, 3},
      {"one more restore than saves", {-1, -1, -1, -1}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    EmfWriter emf;
    // Pen i gets colour i, so the colour of the final pen tells which pen was current when its
    // state was saved.
    for (qf::DWORD i = 1; i <= 4; ++i) Pen(emf, i, i);
    for (qf::DWORD i = 1; i <= 3; ++i) {
      Select(emf, i);
      // Saves happen after pens 1, 2 and 3 are selected, so the three saved states hold pens 1, 2
      // and 3 in that order.
      emf.Words(qf::EMR_SAVEDC, {});
    }
    Select(emf, 4);
    // The restores run in the listed order against the stack that the earlier restores left. In
    // the four-restore case, the fourth finds the stack already empty.
    for (std::int32_t r : c.restores) emf.Words(qf::EMR_RESTOREDC, {r});
    TkqMetafileProcessor& p = Process(emf);
    EXPECT_EQ(p.State().Pen.Color(), c.pen);
    EXPECT_EQ(p.SavedStateCount(), c.left);
  }
}

TEST_F(MetafileFrame, RestoringBringsBackTheWholeContext) {
  EmfWriter emf;
  // The window of 200 over a viewport of 100 gives a scale of 0.5. It is saved together with the
  // other settings below and must come back from the restore.
  emf.Words(qf::EMR_SETMAPMODE, {qf::MM_ANISOTROPIC});
  emf.Words(qf::EMR_SETWINDOWEXTEX, {200, 200});
  emf.Words(qf::EMR_SETVIEWPORTEXTEX, {100, 100});
  emf.Words(qf::EMR_SETTEXTCOLOR, {0x0000FF});
  emf.Words(qf::EMR_SETBKMODE, {qf::TRANSPARENT});
  emf.Words(qf::EMR_SETTEXTALIGN, {qf::TA_BASELINE});
  emf.Words(qf::EMR_MOVETOEX, {5, 6});
  emf.Words(qf::EMR_SAVEDC, {});
  // Every setting changed between the save and the restore, including the 3x world transform and
  // the fill mode that was never set before the save, must be undone by the single -1 restore.
  emf.Words(qf::EMR_SETMAPMODE, {qf::MM_TEXT});
  emf.Words(qf::EMR_SETTEXTCOLOR, {0x00FF00});
  emf.Words(qf::EMR_SETBKMODE, {qf::OPAQUE});
  emf.Words(qf::EMR_SETTEXTALIGN, {qf::TA_TOP});
  emf.Words(qf::EMR_SETPOLYFILLMODE, {qf::WINDING});
  emf.Words(qf::EMR_MOVETOEX, {50, 60});
  emf.Struct(qf::EMR_SETWORLDTRANSFORM, qf::EMRXFORM{{}, qf::XFORM{3, 0, 0, 3, 0, 0}});
  emf.Words(qf::EMR_RESTOREDC, {-1});
  Rectangle(emf);
  TkqMetafileProcessor& p = Process(emf);
  EXPECT_EQ(p.State().MapMode, qf::MM_ANISOTROPIC);
  EXPECT_DOUBLE_EQ(p.ScaleX(), 0.5);
  EXPECT_EQ(p.State().TextColor, 0x0000FFu);
  EXPECT_EQ(p.State().BkMode, qf::TRANSPARENT);
  // Setting TA_BASELINE alone shows up as the no-update, left and baseline flags combined.
  EXPECT_EQ(p.State().TextAlign, kqTaNoUpdateCP | kqTaLeft | kqTaBaseline);
  EXPECT_EQ(p.State().PolyFillMode, 0);
  EXPECT_EQ(p.State().CurrentPos, (qf::POINT{5, 6}));
  EXPECT_EQ(p.State().WorldTransform, qf::XFORM{});
  TkqShapeItem* shape = Only<TkqShapeItem>();
  ASSERT_NE(shape, nullptr);
  // Restoring brings back the 0.5 scale with no 3x transform, so the rectangle's left edge at 100
  // lands on 50.
  EXPECT_DOUBLE_EQ(shape->Points[0].X, 50);
}

TEST_F(MetafileFrame, RestoreEndsTheClip) {
  EmfWriter emf;
  emf.Words(qf::EMR_SAVEDC, {});
  // The clip is set inside the saved level, so restoring that level has to drop it.
  emf.Words(qf::EMR_INTERSECTCLIPRECT, {10, 10, 50, 50});
  emf.Words(qf::EMR_RESTOREDC, {-1});
  TkqMetafileProcessor& p = Process(emf);
  TkqClipItem* clip = Only<TkqClipItem>();
  ASSERT_NE(clip, nullptr);
  // The clip item emitted by the restore has Restore set to 1 and carries no rectangles, and the
  // processor's clip rectangle is empty again.
  EXPECT_EQ(clip->Restore, 1);
  EXPECT_EQ(clip->RectCount(), 0);
  EXPECT_TRUE(IsEmptyRect(p.ClipRect()));
}

TEST_F(MetafileFrame, DeepSaveNestingIsBoundedAndStillPairsUp) {
  // The nesting goes 500 levels past the cap. Only the capped number of states is stored, as the
  // count check shows.
  const int depth = kqMaxMetafileSavedStates + 500;
  EmfWriter emf;
  Pen(emf, 1, 0x0000FF);
  Pen(emf, 2, 0x00FF00);
  Select(emf, 1);
  for (int i = 0; i < depth; ++i) {
    emf.Words(qf::EMR_SAVEDC, {});
    // Pen 2 is selected right after the first save, so every deeper level holds pen 2 and only the
    // first saved state holds pen 1.
    if (i == 0) Select(emf, 2);
  }
  TkqMetafileProcessor& p = Process(emf);
  EXPECT_EQ(p.SavedStateCount(), kqMaxMetafileSavedStates);

  // Restoring all but the first level keeps the pen selected after it;
  // restoring that one too brings the first pen back.
  TearDown();
  SetUp();
  // The records written so far stay in emf across the fresh fixture. Appending depth - 1 restores
  // matches every save except the first, including the 500 that were never stored, so pen 2 is
  // still current.
  for (int i = 0; i < depth - 1; ++i) emf.Words(qf::EMR_RESTOREDC, {-1});
  EXPECT_EQ(Process(emf).State().Pen.Color(), 0x00FF00);
  TearDown();
  SetUp();
  // The one remaining restore pairs with the first save and brings pen 1 back.
  emf.Words(qf::EMR_RESTOREDC, {-1});
  EXPECT_EQ(Process(emf).State().Pen.Color(), 0x0000FF);
}

}  // namespace
