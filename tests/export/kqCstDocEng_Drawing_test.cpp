/*
 * Tests the drawing calls of TkqCustomDocumentEngine. They check how text, text boxes, paragraphs,
 * tables, images and shapes become items on the current page or band, in which unit positions are
 * read, and where items are cut, clamped or dropped. DrawEngine sets margins so the drawing area's
 * corner is at kBodyLeft, kBodyTop, and its Items template collects one item type from the current
 * list or from a numbered page. Each test begins a document before drawing and ends it afterwards.
 * Most switch to pixels, so an expected position is the body corner plus the numbers passed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "export/kqCstDocEng.h"
#include "export/kqDocResStrs.h"
#include "pdf/kqConsts.h"
#include "platform/vcl/Jpeg.h"
#include "tests/export/TestEngine.h"
#include "tests/support/UnknownGraphic.h"

namespace {

using testengine::TestEngine;

class DrawEngine : public TestEngine {
 public:
  // The corner arithmetic: a 1 in left margin is 96 px (kBodyLeft), and a 0.5 in top margin of 48
  // px plus a 0.25 in header of 24 px gives 72 px (kBodyTop).
  DrawEngine() {
    // One inch margins left and right, half an inch at the top and bottom,
    // and a quarter-inch header and footer: the page body starts 72 px down.
    Page().SetLeftMargin(1);
    Page().SetRightMargin(1);
    Page().SetTopMargin(0.5);
    Page().SetBottomMargin(0.5);
    Page().SetHeaderHeight(0.25);
    Page().SetFooterHeight(0.25);
  }
  using TkqCustomDocumentEngine::LastShapeItem;
  using TkqCustomDocumentEngine::LastTextItem;
  // The test engine's record of lines would hide the drawing call.
  using TkqCustomDocumentEngine::Line;

  // Filters by dynamic_cast, so derived item types are found too. Page 0 means the list currently
  // drawn into (a band or the page); any other number means that page's stored items.
  template <class T>
  std::vector<T*> Items(int page = 0) {
    TkqItemList* list = page == 0 ? CurrentItems() : &PageItem(page)->Items;
    std::vector<T*> found;
    for (TkqDocumentItem* item : *list) {
      if (auto* typed = dynamic_cast<T*>(item)) found.push_back(typed);
    }
    return found;
  }
};

// The drawing area's top-left corner in page pixels, following from the margins DrawEngine sets.
constexpr double kBodyLeft = 96, kBodyTop = 72;  // pixels

std::unique_ptr<qf::TBitmap> Bitmap(int width, int height) {
  auto bitmap = std::make_unique<qf::TBitmap>();
  bitmap->SetSize(width, height);
  return bitmap;
}

// Copies the wrapped lines into a vector so that EXPECT_EQ can compare them as a whole.
std::vector<std::u16string> LinesOf(const TWideStrings& lines) {
  std::vector<std::u16string> result;
  for (int i = 0; i < lines.Count(); ++i) result.push_back(lines.Get(i));
  return result;
}

// --- Positions and the guard

TEST(DrawingCalls, PositionsAreTheMeasurementUnitFromTheDrawingArea) {
  // Each case puts a text and a one-point rectangle at the same place. Millimetres go through
  // 2.83464 points per mm and 96/72 pixels per point, so 25.4 mm comes to about 96 px.
  struct Case {
    TkqUnitType unit;
    double x, y;            // in the unit
    double pixelX, pixelY;  // from the drawing area's corner
  } cases[] = {
      {TkqUnitType::muInches, 1, 2, 96, 192},
      {TkqUnitType::muMM, 25.4, 10, 25.4 * 2.83464 * 96 / 72, 10 * 2.83464 * 96 / 72},
      {TkqUnitType::muPoints, 72, 36, 96, 48},
      {TkqUnitType::muTwips, 1440, 720, 96, 48},
      {TkqUnitType::muPixels, 100, 50, 100, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.unit));
    DrawEngine engine;
    engine.BeginDoc();
    engine.SetMeasurementUnit(c.unit);
    engine.TextOut(c.x, c.y, u"text");
    // Both rectangle corners sit at the text's point, so its first point must equal the text
    // position almost exactly.
    engine.Rectangle(false, c.x, c.y, c.x, c.y);
    TkqTextItem* text = engine.LastTextItem;
    ASSERT_NE(text, nullptr);
    EXPECT_NEAR(text->X, kBodyLeft + c.pixelX, 1e-3);
    EXPECT_NEAR(text->Y, kBodyTop + c.pixelY, 1e-3);
    ASSERT_NE(engine.LastShapeItem, nullptr);
    EXPECT_NEAR(engine.LastShapeItem->Points[0].X, text->X, 1e-9);
    EXPECT_NEAR(engine.LastShapeItem->Points[0].Y, text->Y, 1e-9);
    engine.EndDoc();
  }
  // Pixels are the input resolution's.
  DrawEngine engine;
  // At an input resolution of 192, each input pixel is half a page pixel, so x = 200 lands 100 px
  // right of the body's left edge.
  engine.SetInputXRes(192);
  engine.SetMeasurementUnit(TkqUnitType::muPixels);
  engine.BeginDoc();
  engine.TextOut(200, 0, u"half");
  EXPECT_NEAR(engine.LastTextItem->X, kBodyLeft + 100, 1e-9);
  engine.EndDoc();
}

// Makes one of each kind through the four calls below, then removes either the ItemsToRender entry
// or the capability bit for one kind at a time.
TEST(DrawingCalls, EachKindNeedsItsCapabilityAndItsItemsToRenderEntry) {
  qf::TBitmap bitmap;
  bitmap.SetSize(4, 4);
  auto drawAll = [&](DrawEngine& engine) {
    engine.TextOut(0, 0, u"t");
    engine.TextBox({0, 0, 1, 1}, u"box", haLeft, vaTop);
    engine.Draw(0, 0, bitmap);
    engine.Line(0, 0, 1, 1);
  };
  // TextBox's item is also found by the TkqTextItem cast, which is why the full count of texts is
  // 2: TextOut and TextBox both count.
  struct Case {
    const char* name;
    std::function<void(DrawEngine&)> setUp;
    int texts, images, shapes;
  } cases[] = {
      {"everything allowed", [](DrawEngine&) {}, 2, 1, 1},
      {"no irText", [](DrawEngine& e) { e.ItemsToRender.Exclude(irText); }, 0, 1, 1},
      {"no irImage", [](DrawEngine& e) { e.ItemsToRender.Exclude(irImage); }, 2, 0, 1},
      {"no irShape", [](DrawEngine& e) { e.ItemsToRender.Exclude(irShape); }, 2, 1, 0},
      {"no text capability", [](DrawEngine& e) { e.capabilities_ &= ~kqCapTextItems; }, 0, 1, 1},
      {"no image capability", [](DrawEngine& e) { e.capabilities_ &= ~kqCapImageItems; }, 2, 0, 1},
      {"no shape capability", [](DrawEngine& e) { e.capabilities_ &= ~kqCapShapeItems; }, 2, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawEngine engine;
    c.setUp(engine);
    engine.BeginDoc();
    drawAll(engine);
    EXPECT_EQ(engine.Items<TkqTextItem>().size(), static_cast<std::size_t>(c.texts));
    EXPECT_EQ(engine.Items<TkqImageItem>().size(), static_cast<std::size_t>(c.images));
    EXPECT_EQ(engine.Items<TkqShapeItem>().size(), static_cast<std::size_t>(c.shapes));
    engine.EndDoc();
  }
  // Without a document nothing is made and nothing breaks.
  DrawEngine engine;
  drawAll(engine);
  // Before BeginDoc every call returns its failure value: 0 for the paragraph height, no column
  // list, -1 from NewRow and -1 from RegisterImage.
  engine.BeginParagraph();
  EXPECT_EQ(engine.ParagraphTextOut(u"x"), 0);
  engine.EndParagraph();
  EXPECT_EQ(engine.BeginTable(2, 0, 0), nullptr);
  EXPECT_EQ(engine.NewRow(), -1.0);
  EXPECT_EQ(engine.RegisterImage(bitmap, true), -1);
  EXPECT_EQ(engine.LastTextItem, nullptr);
}

// --- Text

TEST(DrawingText, TextOutCopiesTheEngineSettings) {
  DrawEngine engine;
  engine.BeginDoc();
  engine.Font().SetName("Arial");
  engine.Font().SetStyle({qf::fsItalic});
  engine.Brush().SetColor(qf::clYellow);
  engine.TextEffects().TextRise = trSuperscript;
  // Items keep the angle in 0 to 359, so -90 on the engine becomes 270 on the item.
  engine.SetTextAngle(-90);
  engine.SetTextOption(3);
  engine.TextOut(1, 1, u"Hello");
  TkqTextItem* item = engine.LastTextItem;
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Text(), u"Hello");
  EXPECT_EQ(item->Lines.Count(), 1);
  EXPECT_EQ(item->Font.Name(), "Arial");
  EXPECT_TRUE(item->Font.Style().Contains(qf::fsItalic));
  EXPECT_EQ(item->Brush.Color(), qf::clYellow);
  EXPECT_EQ(item->TextEffects.TextRise, trSuperscript);
  EXPECT_EQ(item->Angle, 270);  // the engine keeps -90, the item 0..359
  EXPECT_EQ(item->Option, 3);
  EXPECT_FALSE(item->Clipped);
  // Copies: later changes to the engine do not reach the item.
  engine.Font().SetName("Courier New");
  EXPECT_EQ(item->Font.Name(), "Arial");
  engine.EndDoc();
}

TEST(DrawingText, TextOutsideTheDrawingAreaIsDropped) {
  // Positions are in the engine's default unit, inches here, as the case comments give the area in
  // inches. A NaN coordinate counts as outside.
  struct Case {
    double x, y;  // inches
    bool made;
  } cases[] = {
      {0, 0, true},     {6.26, 0, true},                                         // the area is 6.2677 in wide
      {6.27, 0, false}, {-0.01, 0, false}, {0, -0.01, false}, {0, 10.19, true},  // and 10.1929 in high
      {0, 10.2, false}, {0, 11, false},                                          // below the body, in the footer
      {NAN, 0, false},
  };
  // A fresh engine per case, so each count covers only the one TextOut.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    DrawEngine engine;
    engine.BeginDoc();
    engine.TextOut(c.x, c.y, u"x");
    EXPECT_EQ(engine.Items<TkqTextItem>().size(), c.made ? 1u : 0u);
    engine.EndDoc();
  }
}

TEST(DrawingText, FormattedTextSwitchesStylesAndPlacesRunsEndToEnd) {
  struct Case {
    std::u16string text;
    std::vector<std::u16string> runs;
    std::vector<bool> bold;
  } cases[] = {
      {u"plain <B>bold</B> plain", {u"plain ", u"bold", u" plain"}, {false, true, false}},
      {u"<b>x</B>y", {u"x", u"y"}, {true, false}},
      {u"a//b/<c/d/", {u"a/b<cd"}, {false}},           // escapes; a final slash is dropped
      {u"a < b <c d>", {u"a < b <c d>"}, {false}},     // a blank abandons the tag
      {u"x<", {u"x<"}, {false}},                       // so does the end
      {u"<X>y<>z<BB>", {u"y", u"z"}, {false, false}},  // unknown tags vanish
      {u"", {}, {}},
  };
  // Each case checks the runs the tag parser made, their bold flag, and that they sit end to end.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    DrawEngine engine;
    engine.BeginDoc();
    engine.FormattedTextOut(1, 1, c.text);
    std::vector<TkqTextItem*> items = engine.Items<TkqTextItem>();
    ASSERT_EQ(items.size(), c.runs.size());
    // The first run starts 1 in (96 px) into the body. Each next run starts where the previous
    // one's measured width ends, on the same y.
    double x = kBodyLeft + 96;
    for (std::size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i]->Text(), c.runs[i]);
      EXPECT_EQ(items[i]->Font.Style().Contains(qf::fsBold), c.bold[i]);
      EXPECT_NEAR(items[i]->X, x, 1e-9);
      EXPECT_NEAR(items[i]->Y, kBodyTop + 96, 1e-9);
      x += TkqCustomDocumentEngine::GetTextSize(items[i]->Text(), items[i]->Font).cx;
    }
    // No case leaves bold set on the engine after the call, whether or not its tags were closed.
    EXPECT_FALSE(engine.Font().Style().Contains(qf::fsBold));
    engine.EndDoc();
  }
  // The other styles, and an open tag that stays open.
  DrawEngine engine;
  engine.BeginDoc();
  // Styles are cleared only by their own closing tag, so underline and strike-out stay set after
  // the call. The final <U> makes no run, as no text follows it.
  engine.FormattedTextOut(0, 0, u"<U><I><S>a</I>b<U>");
  std::vector<TkqTextItem*> items = engine.Items<TkqTextItem>();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->Font.Style(), (qf::TFontStyles{qf::fsUnderline, qf::fsItalic, qf::fsStrikeOut}));
  EXPECT_EQ(items[1]->Font.Style(), (qf::TFontStyles{qf::fsUnderline, qf::fsStrikeOut}));
  EXPECT_EQ(engine.Font().Style(), (qf::TFontStyles{qf::fsUnderline, qf::fsStrikeOut}));
  engine.EndDoc();
}

TEST(DrawingText, FormattedTextKeepsTheUnitAndPlacesLikeTextOut) {
  // Pixels at another input resolution were scaled twice when the call
  // switched the unit to pixels.
  struct Case {
    TkqUnitType unit;
    int inputRes;
  } cases[] = {{TkqUnitType::muPixels, 72}, {TkqUnitType::muInches, 72}, {TkqUnitType::muMM, 96}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.unit));
    DrawEngine engine;
    engine.SetInputXRes(c.inputRes);
    engine.SetInputYRes(c.inputRes);
    engine.SetMeasurementUnit(c.unit);
    engine.BeginDoc();
    // The same numbers through both calls must reach the same page point, and the call must leave
    // the engine's unit as it was.
    engine.TextOut(3, 4, u"a");
    engine.FormattedTextOut(3, 4, u"b");
    std::vector<TkqTextItem*> items = engine.Items<TkqTextItem>();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_DOUBLE_EQ(items[0]->X, items[1]->X);
    EXPECT_DOUBLE_EQ(items[0]->Y, items[1]->Y);
    EXPECT_EQ(engine.MeasurementUnit(), c.unit);
    engine.EndDoc();
  }
}

TEST(DrawingText, TextOutPerCharStepsAlongTheAngle) {
  struct Case {
    int angle, direction;
    double dx, dy;  // per character, in text heights
  } cases[] = {{0, 1, 1, 0}, {0, -1, -1, 0}, {90, 1, 0, 1}, {180, 1, -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.angle << " " << c.direction);
    DrawEngine engine;
    engine.SetMeasurementUnit(TkqUnitType::muPixels);
    engine.BeginDoc();
    engine.SetTextAngle(c.angle);
    const std::u16string text = u"ab\U0001D11Ec";  // the clef is one character
    const double step = engine.GetTextHeight(text);
    EXPECT_GT(step, 0);
    // Characters are placed one text height apart along the angle. Direction -1 steps backwards,
    // and at 90 degrees the step goes down the page, to positive y.
    engine.TextOutPerChar(text, c.direction, 200, 200);
    std::vector<TkqTextItem*> items = engine.Items<TkqTextItem>();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[2]->Text(), u"\U0001D11E");
    for (std::size_t i = 0; i < items.size(); ++i) {
      EXPECT_NEAR(items[i]->X, kBodyLeft + 200 + i * c.dx * step, 1e-9);
      EXPECT_NEAR(items[i]->Y, kBodyTop + 200 + i * c.dy * step, 1e-9);
    }
    engine.EndDoc();
  }
}

TEST(DrawingText, TextRectClipsToTheRectangleOnThePage) {
  DrawEngine engine;
  engine.SetMeasurementUnit(TkqUnitType::muPixels);
  engine.BeginDoc();
  // The clip rectangle is (10, 20)-(110, 40) in pixels, and the text starts at (15, 25) inside it.
  engine.TextRect({10, 20, 110, 40}, 15, 25, u"clipped");
  TkqTextItem* item = engine.LastTextItem;
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->Clipped);
  // The rectangle is in the same place as the text: on the page, past the
  // margins.
  EXPECT_EQ(item->ClipRect.Left, kBodyLeft + 10);
  EXPECT_EQ(item->ClipRect.Top, kBodyTop + 20);
  EXPECT_EQ(item->ClipRect.Right, kBodyLeft + 110);
  EXPECT_EQ(item->ClipRect.Bottom, kBodyTop + 40);
  EXPECT_EQ(item->X, kBodyLeft + 15);
  engine.EndDoc();
}

TEST(DrawingText, TextBoxIsCutToTheAreaAndWrapsInsideItsFrame) {
  DrawEngine engine;
  engine.SetMeasurementUnit(TkqUnitType::muPixels);
  engine.BeginDoc();
  engine.Pen().SetColor(qf::clRed);
  engine.Frame().SetPixelInsets({5, 0, 5, 0});
  // The box is wordWidth + 10 + 4 wide: 10 for the two 5 px insets and 4 to spare. That is too
  // little for a second word, so each word gets its own line.
  const double wordWidth = TkqCustomDocumentEngine::GetTextSize(u"word", engine.Font()).cx;
  // Room for one word per line inside the insets.
  engine.TextBox({0, 10, wordWidth + 10 + 4, 60}, u"word word word", haCenter, vaBottom);
  auto boxes = engine.Items<TkqTextBoxItem>();
  ASSERT_EQ(boxes.size(), 1u);
  TkqTextBoxItem& box = *boxes[0];
  EXPECT_EQ(box.X, kBodyLeft);
  EXPECT_EQ(box.Y, kBodyTop + 10);
  // The box spans y = 10 to 60, so its height is 50, kept as given since it fits the area.
  EXPECT_EQ(box.BoxHeight, 50);
  EXPECT_EQ(LinesOf(box.Lines), (std::vector<std::u16string>{u"word", u"word", u"word"}));
  EXPECT_EQ(box.HAlignment, haCenter);
  EXPECT_EQ(box.VAlignment, vaBottom);
  EXPECT_EQ(box.Pen.Color(), qf::clRed);
  EXPECT_EQ(box.Frame.PixelInsets().Left, 5);

  // Corners in any order; right and bottom cut to the drawing area.
  const double areaWidth = engine.DrawArea().Right - engine.DrawArea().Left;
  // Corners (5000, 5000) and (100, 100) are put in order first. Then right and bottom are cut to
  // the area, so the width is areaWidth - 100 and the bottom sits on the area's bottom.
  engine.TextBox({5000, 5000, 100, 100}, u"x", haLeft, vaTop);
  TkqTextBoxItem& cut = *engine.Items<TkqTextBoxItem>().back();
  EXPECT_EQ(cut.X, kBodyLeft + 100);
  EXPECT_NEAR(cut.BoxWidth, areaWidth - 100, 1e-9);
  EXPECT_DOUBLE_EQ(cut.Y + cut.BoxHeight, engine.DrawArea().Bottom);

  // A top-left corner outside the area drops the box.
  engine.TextBox({-10, 0, 100, 100}, u"x", haLeft, vaTop);
  // Still two: the box whose corner was at x = -10 made no item.
  EXPECT_EQ(engine.Items<TkqTextBoxItem>().size(), 2u);

  // Insets wider than the box leave no room at all: one character a line.
  engine.Frame().SetPixelInsets({50, 0, 50, 0});
  engine.TextBox({0, 0, 20, 20}, u"abc", haLeft, vaTop);
  EXPECT_EQ(LinesOf(engine.Items<TkqTextBoxItem>().back()->Lines), (std::vector<std::u16string>{u"a", u"b", u"c"}));
  engine.EndDoc();
}

TEST(DrawingText, WrapTextBreaksAtBlanksAndLineEndsAndAlwaysAdvances) {
  qf::TFont font;
  font.SetName("Arial");
  font.SetHeight(-20);
  // Lines are measured a character at a time.
  auto width = [&](std::u16string_view text) {
    double sum = 0;
    for (int w : kqMeasureCharWidths(font, text)) sum += w;
    return sum;
  };
  const double w = width(u"W"), twoWords = width(u"aa bb"), blank = width(u" ");
  struct Case {
    const char* name;
    std::u16string text;
    double width;
    std::vector<std::u16string> lines;
  } cases[] = {
      {"fits", u"aa bb", twoWords, {u"aa bb"}},
      {"breaks at the last blank that fits", u"aa bb cc", twoWords + blank, {u"aa bb", u"cc"}},
      {"blanks at a break are swallowed", u"aa   bb", twoWords - 1, {u"aa", u"bb"}},
      {"a long word is cut", u"WWWW", 2 * w, {u"WW", u"WW"}},
      {"zero width: a character a line", u"ab c", 0, {u"a", u"b", u"c"}},
      {"negative width", u"ab", -50, {u"a", u"b"}},
      {"line ends", u"aa\r\nbb\ncc\rdd", 1000, {u"aa", u"bb", u"cc", u"dd"}},
      {"empty lines kept, a final line end opens none", u"aa\r\n\r\nbb\r\n", 1000, {u"aa", u"", u"bb"}},
      {"no text, no lines", u"", 1000, {}},
      {"a surrogate pair stays whole", u"\U0001D11E\U0001D11E", 0, {u"\U0001D11E", u"\U0001D11E"}},
  };
  // Each produced line adds one W-height to the returned height, so the expected height is the
  // line count times this value.
  const double lineHeight = TkqCustomDocumentEngine::GetTextSize(u"W", font).cy;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TWideStrings lines;
    // WrapText appends to the list, so a line already there must stay first and be left unchanged.
    lines.Add(u"kept");
    const double height = TkqCustomDocumentEngine::WrapText(c.text, lines, font, c.width);
    std::vector<std::u16string> expected = {u"kept"};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(LinesOf(lines), expected);
    // Compared exactly, because the height is the same measured line height multiplied by the
    // count.
    EXPECT_EQ(height, lineHeight * c.lines.size());
  }
}

TEST(DrawingText, TextHeightIsInTheMeasurementUnit) {
  DrawEngine engine;
  engine.Font().SetName("Arial");
  engine.Font().SetHeight(-48);
  const double pixels = TkqCustomDocumentEngine::GetTextSize(u"Hg", engine.Font()).cy;
  engine.SetMeasurementUnit(TkqUnitType::muPixels);
  EXPECT_EQ(engine.GetTextHeight(u"Hg"), pixels);
  engine.SetMeasurementUnit(TkqUnitType::muInches);
  // One inch is 96 px here, as in the first test, so the inch height is the pixel height over 96.
  EXPECT_DOUBLE_EQ(engine.GetTextHeight(u"Hg"), pixels / 96);
}

TEST(DrawingText, RightToLeftRunsAreReversed) {
  // Hebrew alef, bet, gimel.
  const std::u16string a = u"\u05D0", b = u"\u05D1", g = u"\u05D2";
  struct Case {
    const char* name;
    std::u16string text, visual;
  } cases[] = {
      {"left to right stays", u"abc 123", u"abc 123"},
      {"one run", a + b + g, g + b + a},
      {"words swap places", a + b + u" " + g, g + u" " + b + a},
      {"numbers stay readable", a + u" 12.5 " + b, b + u" 12.5 " + a},
      {"brackets are mirrored", a + u"(" + b + u")" + g, g + u"(" + b + u")" + a},
      {"a trailing blank stays behind the run", u"x " + a + b + u" y", u"x " + b + a + u" y"},
      {"Arabic presentation forms", u"\uFE8D\uFE8F", u"\uFE8F\uFE8D"},
      {"empty", u"", u""},
  };
  DrawEngine engine;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Text in logical order comes back in left-to-right drawing order. Right-to-left runs are
    // reversed, while digits, brackets and left-to-right words keep a readable order.
    EXPECT_EQ(engine.ReorderRTLText(c.text), c.visual);
  }
}

// --- Paragraphs

TEST(DrawingParagraphs, ParagraphsFlowDownThePage) {
  DrawEngine engine;
  engine.SetMeasurementUnit(TkqUnitType::muPixels);
  engine.BeginDoc();
  // Each paragraph starts 10 px below the previous one's end, and its text width is the area less
  // the 20 + 30 px indents.
  engine.TextFormatting().SetSpaceBefore(10);
  engine.TextFormatting().SetLeftIndent(20);
  engine.TextFormatting().SetRightIndent(30);
  engine.TextFormatting().LineSpacing = 1.5;
  // A line spacing of 1.5 multiplies the height of one W line.
  const double lineHeight = TkqCustomDocumentEngine::GetTextSize(u"W", engine.Font()).cy * 1.5;

  engine.BeginParagraph();
  // ParagraphTextOut returns the height the text took: two lines here, split at the line end.
  EXPECT_DOUBLE_EQ(engine.ParagraphTextOut(u"first line\r\nsecond line"), 2 * lineHeight);
  engine.EndParagraph();
  engine.BeginParagraph();
  engine.ParagraphTextOut(u"third");
  engine.EndParagraph();

  auto paragraphs = engine.Items<TkqParagraphItem>();
  ASSERT_EQ(paragraphs.size(), 2u);
  const double areaWidth = engine.DrawArea().Right - engine.DrawArea().Left;
  EXPECT_EQ(paragraphs[0]->X, kBodyLeft);
  // X stays at the body's left edge while the indent is kept on the item's formatting. The space
  // before moves Y down 10 px.
  EXPECT_EQ(paragraphs[0]->Y, kBodyTop + 10);
  EXPECT_DOUBLE_EQ(paragraphs[0]->Width, areaWidth - 50);
  EXPECT_DOUBLE_EQ(paragraphs[0]->Height, 2 * lineHeight);
  EXPECT_EQ(LinesOf(paragraphs[0]->Lines), (std::vector<std::u16string>{u"first line", u"second line"}));
  EXPECT_EQ(paragraphs[0]->TextFormatting.LeftIndent(), 20);
  // The second paragraph's top is 10 px before the first, the first's two lines, then its own 10
  // px before.
  EXPECT_DOUBLE_EQ(paragraphs[1]->Y, kBodyTop + 10 + 2 * lineHeight + 10);
  engine.EndDoc();
}

TEST(DrawingParagraphs, TextPastThePageBottomContinuesOnNewPages) {
  // Run twice: once with pagination splitting the text over pages, and once without, keeping it in
  // one paragraph.
  for (bool autoPaginate : {true, false}) {
    SCOPED_TRACE(autoPaginate);
    DrawEngine engine;
    engine.AutoPaginate = autoPaginate;
    engine.SetMeasurementUnit(TkqUnitType::muPixels);
    engine.BeginDoc();
    const double lineHeight = TkqCustomDocumentEngine::GetTextSize(u"W", engine.Font()).cy;
    const double bodyBottom = engine.DrawArea().Bottom;
    const double bodyHeight = bodyBottom - kBodyTop;
    // Whole lines that fit one empty page body.
    const int perPage = static_cast<int>(std::floor(bodyHeight / lineHeight));
    // Start with room for three and a half lines and write two and a half
    // pages.
    engine.TextFormatting().SetSpaceBefore(bodyHeight - 3.5 * lineHeight);
    engine.BeginParagraph();
    // Three lines on page 1, a full page, then half a page: three pages when paginating.
    const int total = 3 + perPage + perPage / 2;
    std::u16string text;
    for (int i = 0; i < total; ++i) text += u"line\r\n";
    engine.ParagraphTextOut(text);
    engine.EndParagraph();

    int lines = 0;
    if (autoPaginate) {
      ASSERT_EQ(engine.PageCount(), 3);
      const int expected[] = {3, perPage, perPage / 2};
      for (int page = 1; page <= 3; ++page) {
        auto paragraphs = engine.Items<TkqParagraphItem>(page);
        ASSERT_EQ(paragraphs.size(), 1u);
        EXPECT_EQ(paragraphs[0]->Lines.Count(), expected[page - 1]);
        // No part reaches past the body's bottom, and every part after the first starts at the
        // body's top.
        EXPECT_LE(paragraphs[0]->Y + paragraphs[0]->Height, bodyBottom);
        if (page > 1) {
          EXPECT_EQ(paragraphs[0]->Y, kBodyTop);
        }
        lines += paragraphs[0]->Lines.Count();
      }
      // The flow goes on below the last part.
      EXPECT_EQ(engine.CurrentPage(), 3);
      // An empty paragraph with no space before starts right below the last part, perPage / 2
      // lines down page 3.
      engine.TextFormatting().SetSpaceBefore(0);
      engine.BeginParagraph();
      engine.EndParagraph();
      EXPECT_DOUBLE_EQ(engine.Items<TkqParagraphItem>(3).back()->Y, kBodyTop + perPage / 2 * lineHeight);
    } else {
      // Without AutoPaginate all lines stay in one paragraph on page 1, and no page is added.
      EXPECT_EQ(engine.PageCount(), 1);
      lines = engine.Items<TkqParagraphItem>(1)[0]->Lines.Count();
    }
    EXPECT_EQ(lines, total);
    engine.EndDoc();
  }
}

TEST(DrawingParagraphs, NoRoomForTextStillEnds) {
  DrawEngine engine;
  engine.SetMeasurementUnit(TkqUnitType::muPixels);
  engine.BeginDoc();
  // Indents wider than the area: every character gets a line of its own.
  engine.TextFormatting().SetLeftIndent(5000);
  // With the indent at 5000 px the wrap width is zero or less, and wrapping still advances one
  // character per line.
  engine.BeginParagraph();
  engine.ParagraphTextOut(u"abc");
  engine.EndParagraph();
  EXPECT_EQ(LinesOf(engine.Items<TkqParagraphItem>()[0]->Lines), (std::vector<std::u16string>{u"a", u"b", u"c"}));
  // Lines without height all fit on the page.
  engine.TextFormatting().LineSpacing = 0;
  engine.BeginParagraph();
  // Two hundred lines of zero height.
  engine.ParagraphTextOut(std::u16string(200, u'x'));
  engine.EndParagraph();
  EXPECT_EQ(engine.PageCount(), 1);
  // A paragraph that would start below the area is not opened.
  engine.TextFormatting().SetSpaceBefore(5000);
  engine.BeginParagraph();
  EXPECT_EQ(engine.ParagraphTextOut(u"lost"), 0);
  engine.EndParagraph();
  // The paragraph that was not opened added no item, so only the two from above remain.
  EXPECT_EQ(engine.Items<TkqParagraphItem>().size(), 2u);
  engine.EndDoc();
}

// --- Tables

TEST(DrawingTables, CellsWrapAndRowsAndColumnsGrow) {
  DrawEngine engine;
  engine.SetMeasurementUnit(TkqUnitType::muPixels);
  engine.BeginDoc();
  // Columns default to 60 px, giving positions 0, 60 and 120 until one is widened.
  engine.TableSettings().DefaultColumnWidth = 60;
  engine.TableSettings().SetRowHeight(10);
  // Padding in the order left, top, right, bottom, as the checks below use it: 2 and 4 narrow the
  // text, and 3 and 5 add to the row height.
  engine.TableSettings().SetCellPadding({2, 3, 4, 5});
  TkqColumnList* columns = engine.BeginTable(3, 10, 20);
  ASSERT_NE(columns, nullptr);
  ASSERT_EQ(columns->size(), 3u);
  EXPECT_EQ((*columns)[2]->Position(), 120);
  // A wider first column moves the others.
  (*columns)[0]->SetWidth(100);
  EXPECT_EQ((*columns)[1]->Position(), 100);
  EXPECT_EQ((*columns)[2]->Position(), 160);

  const double lineHeight = TkqCustomDocumentEngine::GetTextSize(u"W", engine.Font()).cy;
  // NewRow returns the room left below the new row: the body bottom, less the table's top (72 +
  // 20), less the 10 px row height.
  const double left = engine.NewRow();
  EXPECT_DOUBLE_EQ(left, engine.DrawArea().Bottom - (kBodyTop + 20) - 10);
  engine.CellTextOut(1, u"several words that wrap");
  // Columns are numbered from 0, so 3 is past the three columns and -1 is before them, and neither
  // call makes a cell.
  engine.CellTextOut(3, u"no such column");
  engine.CellTextOut(-1, u"nor this");
  engine.EndTable();

  auto tables = engine.Items<TkqTableItem>();
  ASSERT_EQ(tables.size(), 1u);
  TkqTableItem& table = *tables[0];
  EXPECT_EQ(table.X, kBodyLeft + 10);
  EXPECT_EQ(table.Y, kBodyTop + 20);
  ASSERT_EQ(table.Rows.size(), 1u);
  ASSERT_EQ(table.Rows[0]->Count(), 1);
  auto* cell = dynamic_cast<TkqTextItem*>(table.Rows[0]->Items(0));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->X, 1);  // column and row until the table is rendered
  EXPECT_EQ(cell->Y, 0);
  const int lines = cell->Lines.Count();
  EXPECT_GT(lines, 1);
  // Every wrapped line fits the 60 px column less its 2 and 4 px side padding.
  for (int i = 0; i < lines; ++i)
    EXPECT_LE(TkqCustomDocumentEngine::GetTextSize(cell->Lines.Get(i), cell->Font).cx, 60 - 2 - 4);
  // The row height is the wrapped lines' height plus the 3 and 5 px padding, rounded up to a whole
  // pixel.
  EXPECT_EQ(table.RowHeights[0], static_cast<int>(std::ceil(lineHeight * lines + 3 + 5)));
  EXPECT_EQ(table.PartRowCounts, std::vector<int>{1});

  // With AutoWidth a column grows to its widest line.
  engine.TableSettings().AutoWidth = true;
  engine.TableSettings().DefaultColumnWidth = 10;
  columns = engine.BeginTable(2, 0, 200);
  // A row of fixed height 15, into which the two-line cell is written.
  engine.NewRowHeight(15);
  engine.CellTextOut(0, u"wide text\r\nx");
  const double wide = TkqCustomDocumentEngine::GetTextSize(u"wide text", engine.Font()).cx;
  // The column grows to its widest line plus the 2 + 4 px side padding, and the next column moves
  // to follow it.
  EXPECT_DOUBLE_EQ((*columns)[0]->Width(), wide + 6);
  EXPECT_DOUBLE_EQ((*columns)[1]->Position(), wide + 6);
  engine.EndTable();
  auto* wideCell = dynamic_cast<TkqTextItem*>(engine.Items<TkqTableItem>().at(1)->Rows.at(0)->Items(0));
  ASSERT_NE(wideCell, nullptr);
  EXPECT_EQ(LinesOf(wideCell->Lines), (std::vector<std::u16string>{u"wide text", u"x"}));

  // Outside the area there is no table.
  EXPECT_EQ(engine.BeginTable(2, -1, 0), nullptr);
  EXPECT_EQ(engine.NewRow(), -1.0);
  engine.EndDoc();
}

TEST(DrawingTables, RowsTallerThanThePageAreCut) {
  DrawEngine engine;
  engine.SetMeasurementUnit(TkqUnitType::muPixels);
  engine.BeginDoc();
  engine.TableSettings().SetExtraHeight(7);
  engine.BeginTable(1, 0, 0);
  engine.NewRowHeight(5000);
  engine.EndTable();
  const double body = engine.DrawArea().Bottom - kBodyTop;
  // A 5000 px row is cut to the body height, less the 7 px extra height and 1 more pixel, rounded
  // up.
  EXPECT_EQ(engine.Items<TkqTableItem>()[0]->RowHeights[0], static_cast<int>(std::ceil(body - 7 - 1)));
  engine.EndDoc();
}

TEST(DrawingTables, ATableLongerThanThePageIsSplitOverPages) {
  for (bool eachPage : {false, true}) {
    SCOPED_TRACE(eachPage);
    DrawEngine engine;
    // Item-level checks run only without ProcessAfterEachPage; the rendered texts are checked in
    // both modes.
    engine.Preferences().SetProcessAfterEachPage(eachPage);
    engine.SetMeasurementUnit(TkqUnitType::muPixels);
    engine.BeginDoc();
    engine.TableSettings().DefaultColumnWidth = 100;
    const double body = engine.DrawArea().Bottom - kBodyTop;
    // The number of whole 100 px rows that fit one page body.
    const int perPage = static_cast<int>(std::floor(body / 100));
    engine.BeginTable(1, 0, body - 250);  // room for two rows on page 1
    // Two rows on page 1, a full page of rows, then one row on page 3.
    const int rows = 2 + perPage + 1;
    for (int row = 0; row < rows; ++row) {
      engine.NewRowHeight(100);
      engine.CellTextOut(0, u"row " + std::u16string(1, static_cast<char16_t>(u'A' + row)));
    }
    engine.EndTable();
    ASSERT_EQ(engine.PageCount(), 3);
    if (!eachPage) {
      TkqTableItem* table = engine.Items<TkqTableItem>(1).at(0);
      EXPECT_EQ(table->PartRowCounts, (std::vector<int>{2, perPage, 1}));
      // The same table item is listed on each page it spans, and PartRowCounts tells how many rows
      // each part holds.
      for (int page = 2; page <= 3; ++page) EXPECT_EQ(engine.Items<TkqTableItem>(page).at(0), table);
    }
    // Every row is written once, on its own page, each part from the top
    // of its page's body.
    engine.EndDoc();
    // Texts fills during EndDoc, when the tables are rendered through TestEngine's RenderTextItem,
    // one entry per row.
    ASSERT_EQ(engine.Texts.size(), static_cast<std::size_t>(rows));
    EXPECT_EQ(engine.Texts[0].text, u"row A");
    // Row A starts at the table's top. Row C and the first row on page 3 start at the body's top.
    EXPECT_DOUBLE_EQ(engine.Texts[0].y, kBodyTop + body - 250);
    EXPECT_DOUBLE_EQ(engine.Texts[2].y, kBodyTop);
    EXPECT_DOUBLE_EQ(engine.Texts[2 + perPage].y, kBodyTop);
    EXPECT_EQ(engine.Texts.back().text, u"row " + std::u16string(1, static_cast<char16_t>(u'A' + rows - 1)));
  }
  // Without AutoPaginate the table stays whole on its page.
  DrawEngine engine;
  engine.AutoPaginate = false;
  engine.SetMeasurementUnit(TkqUnitType::muPixels);
  engine.BeginDoc();
  engine.BeginTable(1, 0, 0);
  for (int row = 0; row < 30; ++row) engine.NewRowHeight(100);
  engine.EndTable();
  EXPECT_EQ(engine.PageCount(), 1);
  // A single part holding all 30 rows.
  EXPECT_EQ(engine.Items<TkqTableItem>()[0]->PartRowCounts, std::vector<int>{30});
  engine.EndDoc();
}

TEST(DrawingTables, CellImagesAndTablesLeftOpen) {
  DrawEngine engine;
  engine.SetMeasurementUnit(TkqUnitType::muPixels);
  engine.BeginDoc();
  engine.TableSettings().AutoWidth = true;
  // One pixel of padding on every side, so each size below is the content plus 2.
  engine.TableSettings().SetCellPadding({1, 1, 1, 1});
  TkqColumnList* columns = engine.BeginTable(2, 0, 0);
  engine.NewRow();
  std::unique_ptr<qf::TBitmap> bitmap = Bitmap(40, 30);
  engine.DrawCellImage(1, *bitmap, 0, 0);
  engine.DrawCellImage(1, *bitmap, 80, 50);
  qf::testutil::UnknownGraphic unknown(10);
  // The handler swallows the error for the unknown graphic, so the call returns and adds no cell
  // item.
  engine.OnErrorMessage = [](TkqCustomDocumentEngine*, qf::Exception&) {};
  engine.DrawCellImage(0, unknown, 0, 0);
  // The (80, 50) call decides the sizes: the column becomes 80 + 1 + 1 = 82, and the row below
  // becomes 50 + 1 + 1 = 52.
  EXPECT_EQ((*columns)[1]->Width(), 82);
  // A second table ends the first.
  engine.BeginTable(1, 0, 500);
  auto tables = engine.Items<TkqTableItem>();
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0]->RowHeights[0], 52);
  ASSERT_EQ(tables[0]->Rows[0]->Count(), 2);
  auto* image = dynamic_cast<TkqImageItem*>(tables[0]->Rows[0]->Items(0));
  ASSERT_NE(image, nullptr);
  // X holds the column index until the table is rendered, as it does for text cells.
  EXPECT_EQ(image->X, 1);
  EXPECT_EQ(image->Width, 40);
  EXPECT_EQ(image->Height, 30);
  EXPECT_NE(engine.ImageList()->Graphic(image->ImageIndex), nullptr);
  // The table still open when the document ends is dropped with it.
  engine.NewRow();
  engine.EndDoc();
}

// --- Images

TEST(DrawingImages, RegisterImageCopiesKnownPicturesOnly) {
  DrawEngine engine;
  engine.BeginDoc();
  std::unique_ptr<qf::TBitmap> bitmap = Bitmap(3, 2);
  qf::TMetafile metafile;
  metafile.SetWidth(10);
  metafile.SetHeight(10);
  {
    qf::TMetafileCanvas canvas(metafile, nullptr);
    canvas.Rectangle(0, 0, 5, 5);
  }
  qf::TJPEGImage jpeg;
  jpeg.Bitmap().SetSize(8, 8);
  jpeg.Compress();
  // Indices run 0, 1, 2 in registration order. The entry made by AddImage is marked as a resource,
  // as IsResource(1) shows below.
  EXPECT_EQ(engine.RegisterImage(*bitmap, false), 0);
  EXPECT_EQ(engine.AddImage(metafile), 1);
  EXPECT_EQ(engine.RegisterImage(jpeg, true), 2);
  // The list holds its own copy, not the caller's bitmap.
  EXPECT_NE(engine.ImageList()->Graphic(0), bitmap.get());
  EXPECT_NE(dynamic_cast<qf::TBitmap*>(engine.ImageList()->Graphic(0)), nullptr);
  EXPECT_NE(dynamic_cast<qf::TMetafile*>(engine.ImageList()->Graphic(1)), nullptr);
  EXPECT_NE(dynamic_cast<qf::TJPEGImage*>(engine.ImageList()->Graphic(2)), nullptr);
  // Each entry keeps its own flag; the preference is not touched.
  EXPECT_FALSE(engine.ImageList()->IsResource(0));
  EXPECT_TRUE(engine.ImageList()->IsResource(1));
  EXPECT_TRUE(engine.Preferences().UseImagesAsResources());

  qf::testutil::UnknownGraphic unknown(10);
  // With no OnErrorMessage handler, the unsupported graphic throws EUnsupportedGraphics. With a
  // handler, it gets the same message and the call returns -1.
  try {
    engine.RegisterImage(unknown, true);
    ADD_FAILURE() << "no error";
  } catch (const EUnsupportedGraphics& e) {
    EXPECT_STREQ(e.what(), SkqUnsupportedGraphics);
  }
  std::string reported;
  engine.OnErrorMessage = [&](TkqCustomDocumentEngine*, qf::Exception& e) { reported = e.what(); };
  EXPECT_EQ(engine.RegisterImage(unknown, true), -1);
  EXPECT_EQ(reported, SkqUnsupportedGraphics);
  // No item refers to a picture that is not there.
  engine.Draw(0, 0, unknown);
  engine.StretchDraw({0, 0, 1, 1}, unknown);
  // Still three: the failed registrations and draws added no entry.
  EXPECT_EQ(engine.ImageList()->Count(), 3);
  EXPECT_TRUE(engine.Items<TkqImageItem>().empty());
  engine.EndDoc();
}

TEST(DrawingImages, ImageItemsArePlacedAndSized) {
  std::unique_ptr<qf::TBitmap> bitmap = Bitmap(96, 48);
  struct Case {
    const char* name;
    std::function<void(DrawEngine&)> draw;
    double x, y, width, height;  // pixels on the page
  } cases[] = {
      {"natural size", [&](DrawEngine& e) { e.Draw(10, 20, *bitmap); }, kBodyLeft + 10, kBodyTop + 20, 96, 48},
      {"stretched",
       [&](DrawEngine& e) {
         e.StretchDraw({10, 20, 210, 70}, *bitmap);
       },
       kBodyLeft + 10, kBodyTop + 20, 200, 50},
      {"corners in any order",
       [&](DrawEngine& e) {
         e.StretchDraw({210, 70, 10, 20}, *bitmap);
       },
       kBodyLeft + 10, kBodyTop + 20, 200, 50},
      {"by index",
       [&](DrawEngine& e) {
         // The index AddImage returns is drawn into a 5 by 5 rectangle at the body's corner.
         e.DrawImageIndex({0, 0, 5, 5}, e.AddImage(*bitmap));
       },
       kBodyLeft, kBodyTop, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawEngine engine;
    engine.SetMeasurementUnit(TkqUnitType::muPixels);
    engine.BeginDoc();
    // The JPEG quality and the pen are copied onto each image item.
    engine.ImageSettings().SetJPEGQuality(40);
    engine.Pen().SetColor(qf::clBlue);
    c.draw(engine);
    auto images = engine.Items<TkqImageItem>();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]->X, c.x);
    EXPECT_EQ(images[0]->Y, c.y);
    EXPECT_EQ(images[0]->Width, c.width);
    EXPECT_EQ(images[0]->Height, c.height);
    EXPECT_NE(engine.ImageList()->Graphic(images[0]->ImageIndex), nullptr);
    EXPECT_EQ(images[0]->ImageSettings.JPEGQuality(), 40);
    EXPECT_EQ(images[0]->Pen.Color(), qf::clBlue);
    engine.EndDoc();
  }
  // Outside the area, or by an index without a picture: nothing.
  DrawEngine engine;
  engine.BeginDoc();
  // x = -1 is outside the area, and indices 7 and -1 name no picture. None of the three makes an
  // item or adds a list entry.
  engine.Draw(-1, 0, *bitmap);
  engine.DrawImageIndex({0, 0, 1, 1}, 7);
  engine.DrawImageIndex({0, 0, 1, 1}, -1);
  EXPECT_TRUE(engine.Items<TkqImageItem>().empty());
  EXPECT_EQ(engine.ImageList()->Count(), 0);
  engine.EndDoc();
}

TEST(DrawingImages, NaturalSizeFollowsTheScreenResolution) {
  // kqScreenResolution is global. It is restored inside the block before the first ASSERT can
  // return early, and again after the block.
  const int saved = kqScreenResolution;
  kqScreenResolution = 120;
  {
    DrawEngine engine;
    engine.BeginDoc();
    std::unique_ptr<qf::TBitmap> bitmap = Bitmap(96, 96);
    engine.Draw(0, 0, *bitmap);
    auto images = engine.Items<TkqImageItem>();
    kqScreenResolution = saved;
    ASSERT_EQ(images.size(), 1u);
    // The natural size scales by kqScreenResolution / 96: 96 × 120 / 96 = 120.
    EXPECT_EQ(images[0]->Width, 120);
    EXPECT_EQ(images[0]->Height, 120);
    engine.EndDoc();
  }
  kqScreenResolution = saved;
}

TEST(DrawingImages, StreamItemsHoldTheirOwnCopy) {
  DrawEngine engine;
  engine.SetMeasurementUnit(TkqUnitType::muPixels);
  engine.BeginDoc();
  qf::TMemoryStream data;
  data.WriteBuffer("\x89PNG data", 9);
  data.SetPosition(4);  // copied whole, wherever its position
  // The 30 by 20 rectangle is the drawn size, while 300 by 200 is kept as the image's own size.
  engine.DrawImageStream({0, 0, 30, 20}, 300, 200, data);
  std::unique_ptr<qf::TBitmap> bitmap = Bitmap(7, 5);
  // The bitmap is written into the item's stream, which therefore starts with a bitmap file's BM,
  // and the image size comes from the bitmap.
  engine.DrawGraphicStream({10, 10, 17, 15}, *bitmap);
  auto streams = engine.Items<TkqImageStream>();
  ASSERT_EQ(streams.size(), 2u);
  EXPECT_EQ(streams[0]->Stream.Size(), 9);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(streams[0]->Stream.Memory()), 9), "\x89PNG data");
  EXPECT_EQ(streams[0]->ImageWidth, 300);
  EXPECT_EQ(streams[0]->Width, 30);
  // The image list points at the item's own stream rather than at a copy.
  EXPECT_EQ(engine.ImageList()->Stream(streams[0]->ImageIndex), &streams[0]->Stream);
  EXPECT_EQ(streams[1]->ImageWidth, 7);
  EXPECT_EQ(streams[1]->Stream.Memory()[0], 'B');
  EXPECT_EQ(streams[1]->Stream.Memory()[1], 'M');
  EXPECT_EQ(engine.ImageList()->Stream(streams[1]->ImageIndex), &streams[1]->Stream);

  // A cleared band lets its streams go from the image list.
  engine.BeginHeader();
  engine.DrawImageStream({0, 0, 5, 5}, 1, 1, data);
  const int index = engine.Items<TkqImageStream>().at(0)->ImageIndex;
  engine.EndHeader();
  // Clearing the header removes its items, and the list entry for their stream goes with them.
  engine.ClearHeader();
  EXPECT_EQ(engine.ImageList()->Stream(index), nullptr);
  engine.EndDoc();
}

// --- Shapes

TEST(DrawingShapes, EachCallMakesItsKindWithPenAndBrush) {
  const std::vector<TkqFloatPoint> three = {{0, 0}, {10, 0}, {10, 10}};
  struct Case {
    const char* name;
    std::function<void(DrawEngine&)> draw;
    std::uint8_t kind;
    int points;
    bool brush;
    TkqFloatPoint second;  // the second point, in pixels from the area's corner
  } cases[] = {
      {"line", [](DrawEngine& e) { e.Line(1, 2, 3, 4); }, kqShapeLine, 2, false, {3, 4}},
      {"rectangle", [](DrawEngine& e) { e.Rectangle(true, 1, 2, 3, 4); }, kqShapeRectangle, 2, true, {3, 4}},
      {"open rectangle", [](DrawEngine& e) { e.Rectangle(false, 1, 2, 3, 4); }, kqShapeRectangle, 2, false, {3, 4}},
      {"rounded", [](DrawEngine& e) { e.RoundRect(true, 1, 2, 3, 4, 5, 6); }, kqShapeRoundRect, 3, true, {3, 4}},
      {"ellipse", [](DrawEngine& e) { e.Ellipse(false, 1, 2, 3, 4); }, kqShapeEllipse, 2, false, {3, 4}},
      {"polygon", [&](DrawEngine& e) { e.Polygon(true, three); }, kqShapePolygon, 3, true, {10, 0}},
      {"polyline", [&](DrawEngine& e) { e.Polyline(three); }, kqShapePolyline, 3, false, {10, 0}},
      {"bezier", [&](DrawEngine& e) { e.PolyBezier(three); }, kqShapePolyBezier, 3, false, {10, 0}},
      {"arc", [](DrawEngine& e) { e.Arc(0, 0, 9, 9, 9, 5, 0, 6); }, kqShapeArc, 4, false, {9, 9}},
      {"chord", [](DrawEngine& e) { e.Chord(0, 0, 9, 9, 9, 5, 0, 6); }, kqShapeChord, 4, true, {9, 9}},
      {"pie", [](DrawEngine& e) { e.Pie(0, 0, 9, 9, 9, 5, 0, 6); }, kqShapePie, 4, true, {9, 9}},
  };
  // RoundRect keeps its corner size as a third point. Arc, chord and pie keep the bounding corners
  // and two direction points, four in all. Of the open-outline calls only the filled variants and
  // chord and pie take the brush.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawEngine engine;
    engine.SetMeasurementUnit(TkqUnitType::muPixels);
    engine.BeginDoc();
    engine.Pen().SetWidth(3);
    engine.Brush().SetColor(qf::clLime);
    c.draw(engine);
    TkqShapeItem* shape = engine.LastShapeItem;
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->Kind, c.kind);
    EXPECT_EQ(shape->PointCount(), c.points);
    EXPECT_EQ(shape->Pen.Width(), 3);
    // Unfilled shapes carry no brush at all, not an empty one.
    ASSERT_EQ(shape->Brush != nullptr, c.brush);
    if (c.brush) {
      EXPECT_EQ(shape->Brush->Color(), qf::clLime);
    }
    // Points are stored in page pixels, offset by the body's corner.
    EXPECT_EQ(shape->Points[1].X, kBodyLeft + c.second.X);
    EXPECT_EQ(shape->Points[1].Y, kBodyTop + c.second.Y);
    engine.EndDoc();
  }
  // An empty point list makes nothing.
  DrawEngine engine;
  engine.BeginDoc();
  // LastShapeItem stays null, so the empty list made no shape.
  engine.Polygon(true, {});
  EXPECT_EQ(engine.LastShapeItem, nullptr);
  engine.EndDoc();
}

TEST(DrawingShapes, PointsAreBroughtIntoTheDrawingArea) {
  DrawEngine engine;
  engine.SetMeasurementUnit(TkqUnitType::muPixels);
  engine.BeginDoc();
  const TkqFloatRect area = engine.DrawArea();
  // Points outside the area are clamped rather than the shape dropped: (-50, -50) becomes the
  // top-left corner, and x = 10000 becomes the right edge.
  engine.Line(-50, -50, 10000, 20);
  ASSERT_NE(engine.LastShapeItem, nullptr);
  const std::vector<TkqFloatPoint>& line = engine.LastShapeItem->Points;
  EXPECT_EQ(line[0].X, area.Left);
  EXPECT_EQ(line[0].Y, area.Top);
  EXPECT_EQ(line[1].X, area.Right);
  EXPECT_EQ(line[1].Y, area.Top + 20);
  // A NaN x goes to the left edge, and y = 1e12 goes to the bottom.
  engine.Polyline(std::vector<TkqFloatPoint>{{NAN, 5}, {5, 1e12}});
  const std::vector<TkqFloatPoint>& poly = engine.LastShapeItem->Points;
  EXPECT_EQ(poly[0].X, area.Left);
  EXPECT_EQ(poly[1].Y, area.Bottom);
  // The corner size of a rounded rectangle is a size, not a place.
  engine.RoundRect(false, 0, 0, 10, 10, 4, 6);
  // The corner sizes 4 and 6 stay as given, with no body offset.
  EXPECT_EQ(engine.LastShapeItem->Points[2].X, 4);
  EXPECT_EQ(engine.LastShapeItem->Points[2].Y, 6);
  engine.EndDoc();
}

TEST(DrawingBands, CallsDrawIntoTheBandAndItsArea) {
  DrawEngine engine;
  engine.SetMeasurementUnit(TkqUnitType::muPixels);
  engine.BeginDoc();
  const double bodyBottom = engine.DrawArea().Bottom;
  engine.BeginHeader();
  engine.TextOut(0, 0, u"head");
  // The header band starts below the 48 px top margin, so (0, 0) lands at y = 48. y = 30 lies past
  // the 24 px header and makes no item.
  engine.TextOut(0, 30, u"below the header band");
  engine.EndHeader();
  engine.BeginFooter();
  engine.TextOut(0, 0, u"foot");
  engine.EndFooter();
  engine.TextOut(0, 0, u"body");
  auto texts = [](TkqItemList& list) {
    std::vector<std::u16string> found;
    for (TkqDocumentItem* item : list) found.push_back(static_cast<TkqTextItem*>(item)->Text());
    return found;
  };
  EXPECT_EQ(texts(engine.Band(bkHeader)->Items), std::vector<std::u16string>{u"head"});
  EXPECT_EQ(static_cast<TkqTextItem*>(engine.Band(bkHeader)->Items[0])->Y, 48);
  // The footer band starts where the body ends.
  EXPECT_EQ(static_cast<TkqTextItem*>(engine.Band(bkFooter)->Items[0])->Y, bodyBottom);
  // After EndFooter, drawing goes back to the page body.
  EXPECT_EQ(texts(*engine.CurrentItems()), std::vector<std::u16string>{u"body"});
  engine.EndDoc();
}

}  // namespace
