/*
 * Exercises the document items and the drawing done by TkqCustomDocumentEngine, through
 * TestEngine. Each test builds items by hand, passes them to one of the engine's Render methods
 * (or BeginDoc/EndDoc), then reads what the engine recorded: Pictures, KeptBitmaps, Texts, Lines
 * and Log. Shape tests check the size and place of the bitmap a stroke is drawn into. Text tests
 * use a fixed font whose measured character width and line height feed the expected coordinates.
 * Several tests rely on call order, such as BeginDoc before NewPage or repeated RenderTableItem
 * calls.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "export/kqCstDocEng.h"
#include "tests/export/TestEngine.h"
#include "tests/support/LineGaps.h"

namespace {

using testengine::TestEngine;

// Builds a shape of the given kind whose points are moved in, so tests can write a shape as one
// expression.
std::unique_ptr<TkqShapeItem> Shape(std::uint8_t kind, std::vector<TkqFloatPoint> points, bool filled = false) {
  auto shape = std::make_unique<TkqShapeItem>(filled, kind);
  shape->Points = std::move(points);
  return shape;
}

// Any pixel that is not white counts as ink; const is cast away only so Canvas() can be reached
// from a const bitmap.
bool HasInk(const qf::TBitmap& bitmap, int x, int y) {
  return const_cast<qf::TBitmap&>(bitmap).Canvas().Pixels(x, y) != qf::clWhite;
}

// The corners are given as right-bottom then left-top; the item still gets X 10, Y 20 and a size
// of 50-10 by 80-20, while DisplayRect keeps the corners as passed.
TEST(DocumentItems, ImageItemFromAnyTwoCorners) {
  TkqImageItem item(TkqFloatRect{50, 80, 10, 20});
  EXPECT_EQ(item.X, 10);
  EXPECT_EQ(item.Y, 20);
  EXPECT_EQ(item.Width, 40);
  EXPECT_EQ(item.Height, 60);
  EXPECT_EQ(item.DisplayRect.Right, 50);
  EXPECT_EQ(item.DisplayRect.Bottom, 80);
}

// Turning clipping off clears the clip rectangle, and an angle of -90 wraps to 270.
TEST(DocumentItems, SettersCopyAndNormalise) {
  TkqTextItem item;
  item.SetClipRect({1, 2, 3, 4});
  item.SetClipped(true);
  item.SetClipped(false);
  EXPECT_EQ(item.ClipRect.Right, 0);
  EXPECT_EQ(item.ClipRect.Bottom, 0);
  item.SetAngle(-90);
  EXPECT_EQ(item.Angle, 270);
  qf::TFont font;
  font.SetName("Arial");
  // The font is copied, so renaming the local font afterwards leaves the item's font as Arial.
  item.SetFont(font);
  font.SetName("Symbol");
  EXPECT_EQ(item.Font.Name(), "Arial");

  TkqShapeItem shape(false, kqShapePolyline);
  EXPECT_EQ(shape.Brush, nullptr);
  const TkqFloatPoint points[] = {{1, 1}, {2, 2}, {3, 3}};
  // The second argument is the last index, not a count: 1 takes two of the three points.
  shape.SetPoints(points, 1);
  EXPECT_EQ(shape.PointCount(), 2);
  TkqPolyPolygonItem polygons;
  // The first count holds the total number of points, so SizePoints sizes Points from Counts[0],
  // here 5.
  polygons.SizeCounts(2);
  polygons.Counts[0] = 5;
  polygons.SizePoints();
  EXPECT_EQ(polygons.Points.size(), 5u);
}

// Add takes ownership of a unique_ptr, while AddShared lets two lists hold one raw item without a
// double free.
TEST(DocumentItems, ListsOwnTheirItemsAndShareTables) {
  auto poly = std::make_unique<TkqPolyShapeItem>();
  poly->Shapes.push_back(Shape(kqShapePolyline, {{0, 0}, {5, 5}}));
  TkqItemList first;
  first.Add(std::move(poly));
  // A table spanning two pages is held by both lists and freed once.
  auto* table = new TkqTableItem(2, nullptr);
  EXPECT_EQ(table->ColumnCount(), 2);
  EXPECT_EQ(table->CurrentRow, -1);
  {
    TkqItemList second;
    // The second list goes out of scope at the closing brace, yet the table stays valid in the
    // first list.
    first.AddShared(table);
    second.AddShared(table);
  }
  EXPECT_EQ(first.Count(), 2);
  EXPECT_EQ(first.Last(), table);
  // An index one past the end throws rather than returning null.
  EXPECT_THROW(first.Items(2), qf::EListError);
}

TEST(ShapePictures, SizedToTheShapeWithRoomForThePen) {
  struct Case {
    const char* name;
    std::unique_ptr<TkqShapeItem> shape;
    int penWidth;
    int width, height;
    double x, y;
  };
  Case cases[] = {
      // Pad ceil(pen / 2) + 1 on every side, so a flat line still has height.
      {"horizontal line", Shape(kqShapeLine, {{10, 50}, {110, 50}}), 1, 104, 4, 8, 48},
      {"thick line", Shape(kqShapeLine, {{10, 50}, {110, 50}}), 6, 108, 8, 6, 46},
      {"point", Shape(kqShapeLine, {{20, 20}, {20, 20}}), 1, 4, 4, 18, 18},
      {"rectangle", Shape(kqShapeRectangle, {{100, 200}, {10, 20}}, true), 1, 94, 184, 8, 18},
      // Far control points: the picture stops at the page (widened by the pen).
      {"far bezier", Shape(kqShapePolyBezier, {{10, 10}, {1e9, 10}, {-1e9, 5e8}, {100, 100}}), 1, 796, 1116, -1, 8},
  };
  // Worked numbers: a pen of 1 gives a pad of 2, so the line from x 10 to 110 at y 50 becomes
  // 100+4 by 0+4 at (8, 48); a pen of 6 gives a pad of 4, hence 108 by 8 at (6, 46).
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh engine so Pictures holds only that shape's picture.
    TestEngine engine;
    c.shape->Pen.SetWidth(c.penWidth);
    engine.RenderShapeItem(*c.shape);
    ASSERT_EQ(engine.Pictures.size(), 1u);
    EXPECT_EQ(engine.Pictures[0].width, c.width);
    EXPECT_EQ(engine.Pictures[0].height, c.height);
    EXPECT_EQ(engine.Pictures[0].x, c.x);
    EXPECT_EQ(engine.Pictures[0].y, c.y);
  }
}

TEST(ShapePictures, DrawnAtTheirPlaceInThePicture) {
  TestEngine engine;
  auto line = Shape(kqShapeLine, {{10, 50}, {110, 50}});
  engine.RenderShapeItem(*line);
  // The line at y 50 lies in a picture starting at y 48, so it falls on row 2 while row 0 is the
  // blank pad.
  ASSERT_EQ(engine.KeptBitmaps.size(), 1u);
  const qf::TBitmap& bitmap = *engine.KeptBitmaps[0];
  EXPECT_TRUE(bitmap.Transparent());
  EXPECT_TRUE(HasInk(bitmap, 50, 2));  // y 50 is row 2
  EXPECT_FALSE(HasInk(bitmap, 50, 0));
}

// Each shape here is rejected before a picture is made, so Pictures stays empty.
TEST(ShapePictures, NothingForShapesThatCannotBeDrawn) {
  std::unique_ptr<TkqShapeItem> cases[] = {
      Shape(kqShapeLine, {}),                                     // no points
      Shape(10, {{0, 0}, {5, 5}}),                                // no such kind
      Shape(kqShapeRoundRect, {{0, 0}, {5, 5}}),                  // lacks its corner size
      Shape(kqShapeArc, {{0, 0}, {5, 5}, {1, 1}}),                // lacks its end point
      Shape(kqShapeRectangle, {{-5000, -5000}, {-4000, -4000}}),  // off the page
  };
  for (auto& shape : cases) {
    TestEngine engine;
    engine.RenderShapeItem(*shape);
    EXPECT_TRUE(engine.Pictures.empty()) << static_cast<int>(shape->Kind);
  }
}

TEST(ShapePictures, PolyItems) {
  TestEngine engine;
  TkqPolyPolygonItem polygons;
  polygons.SizeCounts(2);
  // Counts[0] is the total 6, followed by the sizes of the two triangles, 3 and 3.
  polygons.Counts = {6, 3, 3};
  polygons.Points = {{10, 10}, {50, 10}, {10, 50}, {60, 60}, {90, 60}, {60, 90}};
  polygons.Brush.SetColor(qf::clRed);
  engine.RenderPolyPolygonItem(polygons);
  ASSERT_EQ(engine.KeptBitmaps.size(), 1u);
  // The leftmost point is 10 and the pad for a pen of 1 is 2, giving 8.
  EXPECT_EQ(engine.Pictures[0].x, 8);
  EXPECT_TRUE(HasInk(*engine.KeptBitmaps[0], 10, 10));  // inside the first triangle
  // Counts that do not add up to the points draw nothing.
  polygons.Counts = {6, 3, 4};
  // The per-polygon counts add to 7 against a total of 6, so no second picture is added.
  engine.RenderPolyPolygonItem(polygons);
  EXPECT_EQ(engine.Pictures.size(), 1u);

  TkqPolyShapeItem lines;
  lines.Shapes.push_back(Shape(kqShapePolyline, {{0, 0}, {10, 10}}));
  lines.Shapes.push_back(Shape(kqShapePolyline, {{100, 100}, {110, 100}}));
  TkqItemList list;
  auto* item = new TkqPolyShapeItem;
  item->Shapes = std::move(lines.Shapes);
  list.AddShared(item);
  // Pictures accumulates across calls, so this render adds the second picture.
  engine.RenderItems(list);
  ASSERT_EQ(engine.Pictures.size(), 2u);
  // The left edge is clamped to the page at 0 less the pen width 1, giving -1; the right edge is
  // 110 plus the pad of 2, so the width is 112 - (-1) = 113.
  EXPECT_EQ(engine.Pictures[1].width, 113);  // from the page's left edge less the pen
  EXPECT_EQ(engine.Pictures[1].x, -1);
}

// A geometric pen of the metafile is drawn as it was made: a wide dashed
// one keeps its dashes (a plain pen that wide draws solid) with the flat
// ends it asks for, in a poly-line item and round a poly-polygon item; a
// plain pen stays a plain one, solid when wide.
TEST(ShapePictures, GeometricPensKeepTheirDashes) {
  struct Case {
    const char* name;
    bool polygon;
    std::uint8_t endCap, lineJoin;
    bool gaps;
  };
  const Case cases[] = {
      {"dashed line", false, 3, 2, true},
      {"dashed polygon outline", true, 3, 2, true},
      {"plain pen", false, 0, 0, false},
  };
  // The pen is dashed and 5 wide in every case; only EndCap and LineJoin differ, deciding whether
  // the pen is drawn as a geometric one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEngine engine;
    TkqItemList list;
    qf::TPen pen;
    pen.SetStyle(qf::psDash);
    pen.SetWidth(5);
    if (c.polygon) {
      auto* item = new TkqPolyPolygonItem;
      item->SizeCounts(1);
      item->Counts = {4, 4};
      item->Points = {{10, 10}, {400, 10}, {400, 60}, {10, 60}};
      item->SetPen(pen);
      item->Brush.SetStyle(qf::bsClear);
      item->EndCap = c.endCap;
      item->LineJoin = c.lineJoin;
      list.AddShared(item);
    } else {
      auto* item = new TkqPolyShapeItem;
      item->Shapes.push_back(Shape(kqShapePolyline, {{10, 10}, {400, 10}}));
      item->Shapes[0]->SetPen(pen);
      item->Shapes[0]->EndCap = c.endCap;
      item->Shapes[0]->LineJoin = c.lineJoin;
      list.AddShared(item);
    }
    engine.RenderItems(list);
    ASSERT_EQ(engine.KeptBitmaps.size(), 1u);
    // Counts the breaks in the drawn line; a 390-pixel dashed stroke is expected to show at least
    // five.
    const int gaps = qf::testutil::GapsAlongTheLine(*engine.KeptBitmaps[0]);
    if (c.gaps) {
      EXPECT_GE(gaps, 5);
    } else {
      EXPECT_EQ(gaps, 0);
    }
  }
}

// The picture of a stroke holds all its ink: the point of a mitered corner
// reaches well past half the pen (here some four half pens, at a corner
// of 28 degrees), and a corner sharper than the miter limit is beveled.
TEST(ShapePictures, MiteredCornersFitTheirPicture) {
  const struct {
    const char* name;
    std::vector<TkqFloatPoint> points;
    double tipX;  // where the corner's ink ends on the right
  } cases[] = {
      {"28 degrees", {{100, 100}, {300, 150}, {100, 200}}, 320},
      {"beveled", {{100, 140}, {300, 150}, {100, 160}}, 301},
  };
  // The corner of each polyline sits at (300, 150), so row 150 of the page is where its tip is
  // checked.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestEngine engine;
    TkqItemList list;
    auto* item = new TkqPolyShapeItem;
    item->Shapes.push_back(Shape(kqShapePolyline, c.points));
    item->Shapes[0]->Pen.SetWidth(10);
    item->Shapes[0]->EndCap = 3;
    item->Shapes[0]->LineJoin = 2;
    list.AddShared(item);
    engine.RenderItems(list);
    ASSERT_EQ(engine.KeptBitmaps.size(), 1u);
    const auto& picture = engine.Pictures[0];
    // The picture must reach past the tip, or the point of the miter would be cut off.
    EXPECT_GT(picture.x + picture.width, c.tipX + 1);
    const int row = static_cast<int>(150 - picture.y);
    // Ink two pixels short of the tip and none one pixel past it pin the tip's position.
    EXPECT_TRUE(HasInk(*engine.KeptBitmaps[0], static_cast<int>(c.tipX - 2 - picture.x), row));
    EXPECT_FALSE(HasInk(*engine.KeptBitmaps[0], static_cast<int>(c.tipX + 1 - picture.x), row));
  }
}

// A fixed-pitch font, so every character has the width of M and offsets can be computed as
// multiples of charWidth.
class TextRendering : public ::testing::Test {
 protected:
  void SetUp() override {
    font.SetName("Courier New");
    font.SetHeight(-20);
    charWidth = kqMeasureText(font, u"M").cx;
    lineHeight = kqMeasureText(font, u"W").cy;
    // A zero width would make every expected coordinate below collapse, so the tests stop here.
    ASSERT_GT(charWidth, 0);
  }
  std::unique_ptr<TkqTextItem> Text(const std::u16string& text, double x, double y) {
    auto item = std::make_unique<TkqTextItem>();
    item->SetFont(font);
    item->Lines.Add(text);
    item->X = x;
    item->Y = y;
    return item;
  }
  qf::TFont font;
  int charWidth = 0;
  int lineHeight = 0;
  TestEngine engine;
};

TEST_F(TextRendering, ClippedTextKeepsWhatLiesInsideTheClip) {
  // The clip spans 5.5 character widths from x 100.
  const TkqFloatRect clip{100, 0, 100 + 5.5 * charWidth, 200};
  struct Case {
    double x, y;
    std::u16string text;
    double newX;
  } cases[] = {
      {100 - 2.5 * charWidth, 50, u"CDEFG", 100},  // two whole characters lie left of the clip
      {100, 50, u"ABCDE", 100},
      {100, 200 - lineHeight / 4.0, u"", 100},                  // lower half of the line below the clip
      {100, -1, u"", 100},                                      // above the clip
      {100.0 + 6 * charWidth, 50, u"", 100.0 + 6 * charWidth},  // right of the clip
  };
  for (const Case& c : cases) {
    auto item = Text(u"ABCDEFGHIJ", c.x, c.y);
    item->SetClipped(true);
    item->SetClipRect(clip);
    // Rendering rewrites the item's text and X in place, which the checks below read back.
    engine.RenderTextItem(*item);
    EXPECT_EQ(item->Text(), c.text) << c.x << "," << c.y;
    EXPECT_EQ(item->X, c.newX);
  }
}

TEST_F(TextRendering, TextSizeIsMeasuredWide) {
  // An empty string still measures 1 wide and one line high, and the trailing CR LF adds no width.
  EXPECT_EQ(engine.GetTextSize(u"", font).cx, 1);
  EXPECT_EQ(engine.GetTextSize(u"", font).cy, engine.GetTextSize(u" ", font).cy);
  EXPECT_EQ(engine.GetTextSize(u"AB\r\n", font).cx, 2 * charWidth);
  EXPECT_NE(engine.GetTextSize(u"ЖЖЖ", font).cx, 0);
}

TEST_F(TextRendering, VariablesAreReplacedOnceFromLeftToRight) {
  // BeginDoc then NewPage leave the engine on page 2 of 2, which the first case expects.
  engine.BeginDoc();
  engine.NewPage();
  engine.DocInfo().SetTitle(u"Annual report");
  std::vector<std::u16string> asked;
  engine.OnCalcVariables = [&](TkqCustomDocumentEngine*, const std::u16string& name, std::u16string& value) {
    asked.push_back(name);
    value = u"<%Name%>";  // put in as it is, not expanded again
  };
  struct Case {
    std::u16string in, out;
  } cases[] = {
      {u"Page <%Pg#%> of <%pgcnt%>", u"Page 2 of 2"},
      {u"<%TITLE%>!", u"Annual report!"},
      {u"<%Name%>, <%name%>", u"<%Name%>, <%Name%>"},
      {u"<%a<%Name%>", u"<%a<%Name%>"},
      {u"<%%> <%open", u"<%%> <%open"},
  };
  // Page number, page count and title are built in and matched without regard to case; other names
  // go to OnCalcVariables.
  for (const Case& c : cases) {
    auto item = Text(c.in, 0, 0);
    engine.RenderTextItem(*item);
    EXPECT_EQ(item->Text(), c.out);
  }
  // One question per name and text.
  EXPECT_EQ(asked, (std::vector<std::u16string>{u"Name", u"Name"}));
  // With calculation off, ReplaceVariables returns the text unchanged.
  engine.Preferences().SetCalculateVariables(false);
  EXPECT_EQ(engine.ReplaceVariables(u"<%Pg#%>", true), u"<%Pg#%>");
  engine.EndDoc();
}

TEST_F(TextRendering, ParagraphLinesByAlignment) {
  struct Case {
    std::uint8_t alignment;
    std::vector<std::u16string> texts;
    std::vector<double> xs;
  } cases[] = {
      {0, {u"aa bb", u"cc"}, {15, 15}},
      {1, {u"aa bb", u"cc"}, {15 + 200.0 - 5 * charWidth, 15 + 200.0 - 2 * charWidth}},
      {2, {u"aa bb", u"cc"}, {15 + (200.0 - 5 * charWidth) / 2, 15 + (200.0 - 2 * charWidth) / 2}},
      // Justified: every line but the last is spread to the width.
      {3, {u"aa" + std::u16string(static_cast<std::size_t>(200 / charWidth) - 4, u' ') + u"bb", u"cc"}, {15, 15}},
  };
  // The left edge is X 10 plus the indent 5, so 15; right and centre alignment use the full width
  // 200 less each line's measured width.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.alignment));
    TkqParagraphItem paragraph;
    paragraph.SetFont(font);
    paragraph.X = 10;
    paragraph.Y = 40;
    paragraph.Width = 200;
    // Line spacing 1.5 places line i at 40 + i * lineHeight * 1.5.
    paragraph.TextFormatting.SetLeftIndent(5);
    paragraph.TextFormatting.LineSpacing = 1.5;
    paragraph.TextFormatting.Alignment = c.alignment;
    paragraph.Lines.Add(u"aa bb");
    paragraph.Lines.Add(u"cc");
    engine.Texts.clear();
    engine.RenderParagraphItem(paragraph);
    ASSERT_EQ(engine.Texts.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(engine.Texts[i].text, c.texts[i]);
      EXPECT_DOUBLE_EQ(engine.Texts[i].x, c.xs[i]);
      EXPECT_DOUBLE_EQ(engine.Texts[i].y, 40 + i * lineHeight * 1.5);
    }
  }
}

// InterceptShapes makes the engine record frame lines and shape calls in Lines and Log.
TEST_F(TextRendering, TextBoxFrameBackgroundAndTheLinesThatFit) {
  engine.InterceptShapes = true;
  TkqTextBoxItem box;
  box.SetFont(font);
  box.X = 20;
  box.Y = 30;
  box.BoxWidth = 300;
  // The insets take 10 off the height, leaving room for 2.5 lines, so only two of the three lines
  // fit.
  box.BoxHeight = 2.5 * lineHeight + 10;
  box.Frame.SetPixelInsets({5, 5, 5, 5});
  box.Frame.DrawTop = false;
  box.VAlignment = vaBottom;
  box.HAlignment = haRight;
  for (const char16_t* line : {u"one", u"two", u"three"}) box.Lines.Add(line);
  engine.RenderTextBoxItem(box);
  // DrawTop is off, so only three sides are drawn; the background is the one Rectangle call.
  EXPECT_EQ(engine.Lines.size(), 3u);  // left, right and bottom sides
  EXPECT_EQ(engine.Log, std::vector<std::string>{"Rectangle"});
  // Two lines fit; they sit at the bottom, right-aligned inside the insets.
  ASSERT_EQ(engine.Texts.size(), 2u);
  const double bottom = 30 + box.BoxHeight - 5;
  EXPECT_DOUBLE_EQ(engine.Texts[1].y, bottom - lineHeight);
  // The first line, one, is three characters wide and right-aligned against the right inset: 20 +
  // 300 - 5 - 3 * charWidth.
  EXPECT_DOUBLE_EQ(engine.Texts[0].x, 20 + 300 - 5 - 3 * charWidth);
  EXPECT_EQ(engine.Texts[1].text, u"two");
}

// PartRowCounts {1, 1} splits the two rows into two parts, one row per RenderTableItem call.
TEST_F(TextRendering, TableRendersOnePartPerPage) {
  engine.InterceptShapes = true;
  engine.BeginDoc();
  TkqTableItem table(2, &engine);
  table.X = 50;
  table.Y = 100;
  table.Columns[0]->SetWidth(100);
  table.Columns[1]->SetPosition(100);
  table.Columns[1]->SetWidth(100);
  for (int row = 0; row < 2; ++row) {
    table.Rows.push_back(std::make_unique<TkqItemList>());
    table.RowHeights.push_back(30);
    auto cell = Text(row == 0 ? u"top" : u"low", 1, row);  // column 1
    table.Rows.back()->Add(std::move(cell));
  }
  table.PartRowCounts = {1, 1};
  std::vector<std::pair<int, int>> drawn;
  // The callback sees every cell, even the empty column 0, and right-aligns each one.
  engine.OnCellDraw = [&](TkqCustomDocumentEngine*, int row, int column, qf::TPen&, qf::TBrush&, qf::TFont& f,
                          TkqFrame&, TkqHAlignment& align) {
    drawn.emplace_back(row, column);
    f.Assign(&font);
    align = haRight;
  };
  engine.RenderTableItem(table);
  EXPECT_FALSE(table.Finished);
  ASSERT_EQ(engine.Texts.size(), 1u);
  EXPECT_EQ(engine.Texts[0].text, u"top");
  // Column 1 starts at 50 + 100 and is 100 wide, so the right-aligned three-letter cell ends at
  // 250.
  EXPECT_DOUBLE_EQ(engine.Texts[0].x, 50 + 100 + 100 - 3 * charWidth);
  EXPECT_DOUBLE_EQ(engine.Texts[0].y, 100);
  // The second part starts at the top of its page's body.
  engine.RenderTableItem(table);
  EXPECT_TRUE(table.Finished);
  ASSERT_EQ(engine.Texts.size(), 2u);
  EXPECT_DOUBLE_EQ(engine.Texts[1].y, 0);
  EXPECT_EQ(drawn, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
  engine.EndDoc();
}

// A 90-degree turn lays the text on its side: the bitmap is one line high across, and the item
// moves up by the text's width, two characters.
TEST_F(TextRendering, RotatedTextBitmapMovesTheItem) {
  auto item = Text(u"up", 100, 100);
  item->SetAngle(90);
  std::unique_ptr<qf::TBitmap> bitmap = engine.MakeRotatedTextBitmap(*item);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->Width(), lineHeight);
  EXPECT_EQ(item->Y, 100 - 2 * charWidth);
  auto empty = Text(u"", 1, 1);
  // Empty text yields no bitmap.
  EXPECT_EQ(engine.MakeRotatedTextBitmap(*empty), nullptr);
}

TEST(TextSorting, ByLineThenAcross) {
  auto make = [](TkqItemList& list, double x, double y, const char16_t* text) {
    auto item = std::make_unique<TkqTextItem>();
    item->X = x;
    item->Y = y;
    item->Lines.Add(text);
    list.Add(std::move(item));
  };
  auto order = [](const TkqItemList& list) {
    std::u16string s;
    for (TkqDocumentItem* item : list) s += static_cast<TkqTextItem*>(item)->Text();
    return s;
  };
  // Items are at (50,20) c, (10,10) a, (5,20) b, (0,10) z; with a line height they sort by row
  // then x, giving zabc; with none, items with equal Y keep their insertion order, giving azcb.
  for (double lineHeight : {0.0, 12.0}) {
    TestEngine engine;
    engine.LineHeight = lineHeight;
    TkqItemList list;
    make(list, 50, 20, u"c");
    make(list, 10, 10, u"a");
    make(list, 5, 20, u"b");
    make(list, 0, 10, u"z");
    engine.SortTextItems(list);
    // Equal lines keep their order unless the engine knows its line height.
    EXPECT_EQ(order(list), lineHeight > 0 ? u"zabc" : u"azcb");
  }
}

// Only the left and bottom sides are enabled, so EndDoc leaves two lines.
TEST(PageBorder, LinesAlongTheMargins) {
  TestEngine engine;
  engine.InterceptShapes = true;
  engine.SetMeasurementUnit(TkqUnitType::muPixels);
  engine.Page().SetLeftMargin(10);
  engine.Page().SetTopMargin(20);
  engine.Page().SetRightMargin(30);
  engine.Page().SetBottomMargin(40);
  engine.PageBorder().DrawLeft = true;
  engine.PageBorder().DrawBottom = true;
  engine.BeginDoc();
  engine.EndDoc();
  // The right and bottom margins are taken from the page's size in pixels; the left line runs from
  // (10, 20) down to the bottom margin and the bottom line runs to the right margin.
  const double width = 793.7 - 30, height = 1122.5 - 40;
  ASSERT_EQ(engine.Lines.size(), 2u);
  EXPECT_EQ(engine.Lines[0].x1, 10);
  EXPECT_EQ(engine.Lines[0].y1, 20);
  EXPECT_NEAR(engine.Lines[0].y2, height, 0.05);
  EXPECT_NEAR(engine.Lines[1].x2, width, 0.05);
}

}  // namespace
