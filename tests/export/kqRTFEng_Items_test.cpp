// The writer's items made through the drawing calls: paragraphs, text boxes
// in both forms, tables split over pages with what OnCellDraw changes,
// bookmarks with names that could break the file, and tab lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "tests/export/RtfTestEngine.h"

namespace {

using rtftest::Between;
using rtftest::Count;
using rtftest::ExpectWellFormed;
using rtftest::MemoryDocument;

// A document whose body starts 100 pixels from the page's left and top.
class ItemDocument : public MemoryDocument {
 public:
  explicit ItemDocument(const std::function<void(TkqRTFEngine&)>& setup = {}) {
    engine.Page().SetLeftMargin(100);
    engine.Page().SetTopMargin(100);
    engine.Page().SetHeaderHeight(0);
    engine.Page().SetFooterHeight(0);
    qf::TFont font;
    font.SetName("Arial");
    font.SetSize(10);
    engine.SetFont(font);
    if (setup) setup(engine);
    engine.BeginDoc();
  }
  // The body of page N (1-based): inside its section's braces.
  std::string Page(const std::string& rtf, int n) {
    std::size_t at = 0;
    for (int i = 0; i < n; ++i) {
      at = rtf.find("\\sectd\\", at);
      if (at == std::string::npos) return "";
      ++at;
    }
    const std::string body = Between(rtf.substr(at), "\r\n{", "\\sect");
    return body.empty() ? body : body.substr(0, body.size() - 1);
  }
};

TEST(RTFItems, ParagraphLinesFormatAndAlignment) {
  const struct {
    std::uint8_t alignment;
    const char* word;
  } cases[] = {{0, "\\ql"}, {1, "\\qr"}, {2, "\\qc"}, {3, "\\qj"}, {9, "\\ql"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    ItemDocument doc;
    TkqTextFormatting& format = doc.engine.TextFormatting();
    format.Alignment = c.alignment;
    format.SetLeftIndent(10);
    format.SetRightIndent(20);
    format.SetFirstLineIndent(4);
    format.SetSpaceBefore(2);
    doc.engine.BeginParagraph();
    doc.engine.ParagraphTextOut(u"first a{b}\\c\r\nsecond \u0416");
    doc.engine.EndParagraph();
    const std::string rtf = doc.End();
    ExpectWellFormed(rtf);
    const std::string body = doc.Page(rtf, 1);
    EXPECT_EQ(body.rfind(std::string("{\\pard") + c.word + "\\fi60\\li150\\ri300\\sb30\\sl-", 0), 0u) << body;
    EXPECT_NE(body.find("\\slmult0\\f0\\cf1\\fs20 first a\\{b\\}\\\\c\r\n\\par second \\u1046"), std::string::npos)
        << body;
    EXPECT_EQ(body.substr(body.size() - 5), "\\par}");
    EXPECT_EQ(rtfreader::VisibleText(rtf), "first a{b}\\c\nsecond \xD0\x96\n\n");
  }
}

TEST(RTFItems, ParagraphBorderOnTheSidesAskedFor) {
  ItemDocument doc;
  TkqParaBorder& border = doc.engine.TextFormatting().Border;
  border.DrawLeft = true;
  border.DrawBottom = true;
  border.Style = qf::psDash;
  border.Width = 2;
  border.Spacing = 3;
  border.Color = qf::clRed;
  doc.engine.BeginParagraph();
  doc.engine.ParagraphTextOut(u"framed");
  doc.engine.EndParagraph();
  const std::string rtf = doc.End();
  ExpectWellFormed(rtf);
  const std::string side = "\\brdrdash\\brdrw30\\brdrcf1\\brsp45";
  EXPECT_NE(rtf.find("\\slmult0\\brdrl" + side + "\\brdrb" + side + "\\f0"), std::string::npos) << rtf;
  EXPECT_EQ(Count(rtf, "\\brdrt"), 0);
  EXPECT_EQ(Count(rtf, "\\brdrr"), 0);
}

TEST(RTFItems, TextBoxOfPlainTextIsADrawingObject) {
  const struct {
    TkqVAlignment align;
    int leading;  // empty lines above the text
  } cases[] = {{vaTop, 0}, {vaCenter, 2}, {vaBottom, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.align));
    ItemDocument doc;
    // Six and a half lines of room: the two lines of text leave four.
    const double line = TkqCustomDocumentEngine::GetTextSize(u"W", doc.engine.Font()).cy;
    doc.engine.TextBox({0, 0, 200, line * 6.5}, u"one\ntwo", haCenter, c.align);
    const std::string rtf = doc.End();
    ExpectWellFormed(rtf);
    const std::string object = Between(rtf, "{\\lang1024 {\\*\\do", "}}");
    EXPECT_NE(object.find("\\dobxpage\\dobypage\\dptxbx\\dptxbxmar"), std::string::npos) << object;
    EXPECT_NE(object.find("\\dpx1500\\dpy1500\\dpxsize3000\\dpysize"), std::string::npos) << object;
    std::string leading;
    for (int i = 0; i < c.leading; ++i) leading += "\\par ";
    EXPECT_NE(object.find("{\\dptxbxtext\\pard\\qc\\f0\\cf1\\fs20 " + leading + "one\\par two\\par}\\dplinesolid"),
              std::string::npos)
        << object;
    EXPECT_EQ(Count(rtf, "\\shp"), 0);
    // A paragraph of its own holds the object on its page.
    EXPECT_NE(rtf.find("\\dpfillpat1 }}{\\pard\\plain\\fs2\\sl-20\\slmult0\\par}"), std::string::npos) << rtf;
  }
}

TEST(RTFItems, TextBoxWithUnicodeIsAShapeOnThePage) {
  ItemDocument doc;
  doc.engine.Frame().SetPixelInsets({2, 4, 6, 8});
  doc.engine.TextBox({10, 20, 110, 220}, u"\u0416uk", haLeft, vaTop);
  const std::string rtf = doc.End();
  ExpectWellFormed(rtf);
  // Placed on the page, not below the paragraph it belongs to, with its
  // text as far from its edges as the frame says (in EMU).
  EXPECT_NE(rtf.find("{\\shp{\\*\\shpinst\\shpleft1650\\shptop1800\\shpright3150\\shpbottom4800\\shpfhdr0"
                     "\\shpbxpage\\shpbxignore\\shpbypage\\shpbyignore\\shpwr3\\shpwrk0\\shpfblwtxt0"
                     "{\\sp{\\sn posrelh}{\\sv 1}}{\\sp{\\sn posrelv}{\\sv 1}}"),
            std::string::npos)
      << rtf;
  EXPECT_NE(rtf.find("{\\sp{\\sn shapeType}{\\sv 1}}{\\sp{\\sn fLayoutInCell}{\\sv 1}}"
                     "{\\sp{\\sn fillColor}{\\sv 16777215}}{\\sp{\\sn lineColor}{\\sv 0}}"
                     "{\\sp{\\sn lineWidth}{\\sv 9525}}{\\sp{\\sn lineDashing}{\\sv 0}}"
                     "{\\sp{\\sn dxTextLeft}{\\sv 19050}}{\\sp{\\sn dyTextTop}{\\sv 38100}}"
                     "{\\sp{\\sn dxTextRight}{\\sv 57150}}{\\sp{\\sn dyTextBottom}{\\sv 76200}}"),
            std::string::npos)
      << rtf;
  EXPECT_NE(rtf.find("{\\shptxt \\ltrpar \\pard\\plain{\\pard\\ql\\f0\\cf1\\fs20 \\u1046?uk\\par}}}}"
                     "{\\pard\\plain\\fs2\\sl-20\\slmult0\\par}"),
            std::string::npos)
      << rtf;
  EXPECT_EQ(Count(rtf, "\\dptxbx"), 0);
  EXPECT_EQ(rtfreader::VisibleText(rtf), "\xD0\x96uk\n\n\n");
}

// The shape of a Unicode text box is outlined and filled as the item's pen,
// brush and frame say; readers would outline it in black and fill it white.
TEST(RTFItems, TextBoxShapeTakesTheItemsLineAndFill) {
  const struct {
    qf::TPenStyle pen;
    qf::TBrushStyle brush;
    bool sides;
    const char* look;
  } cases[] = {
      {qf::psDash, qf::bsSolid, true,
       "{\\sp{\\sn fillColor}{\\sv 16711680}}{\\sp{\\sn lineColor}{\\sv 255}}{\\sp{\\sn lineWidth}{\\sv 28575}}"
       "{\\sp{\\sn lineDashing}{\\sv 1}}{\\sp{\\sn dxTextLeft}"},
      {qf::psSolid, qf::bsClear, true,
       "{\\sp{\\sn fFilled}{\\sv 0}}{\\sp{\\sn lineColor}{\\sv 255}}{\\sp{\\sn lineWidth}{\\sv 28575}}"
       "{\\sp{\\sn lineDashing}{\\sv 0}}{\\sp{\\sn dxTextLeft}"},
      {qf::psClear, qf::bsClear, true, "{\\sp{\\sn fFilled}{\\sv 0}}{\\sp{\\sn fLine}{\\sv 0}}{\\sp{\\sn dxTextLeft}"},
      {qf::psSolid, qf::bsSolid, false,
       "{\\sp{\\sn fillColor}{\\sv 16711680}}{\\sp{\\sn fLine}{\\sv 0}}{\\sp{\\sn dxTextLeft}"},
  };
  for (const auto& c : cases) {
    ItemDocument doc;
    doc.engine.Pen().SetStyle(c.pen);
    doc.engine.Pen().SetColor(qf::clRed);
    doc.engine.Pen().SetWidth(3);
    // A colour makes a clear brush solid: the style comes after it.
    doc.engine.Brush().SetColor(qf::clBlue);
    doc.engine.Brush().SetStyle(c.brush);
    doc.engine.Frame().DrawLeft = doc.engine.Frame().DrawRight = c.sides;
    doc.engine.Frame().DrawTop = doc.engine.Frame().DrawBottom = c.sides;
    doc.engine.TextBox({10, 20, 110, 220}, u"\u0416uk", haLeft, vaTop);
    const std::string rtf = doc.End();
    ExpectWellFormed(rtf);
    EXPECT_NE(rtf.find(std::string("{\\sp{\\sn fLayoutInCell}{\\sv 1}}") + c.look), std::string::npos) << c.look << "\n"
                                                                                                       << rtf;
  }
}

// A table of three columns, 40 pixels a row, whose rows do not fit on one
// page of 300 pixels of body.
class TableDocument : public ItemDocument {
 public:
  explicit TableDocument(int rows)
      : ItemDocument([](TkqRTFEngine& setUp) {
          setUp.Page().SetPaperSize(TkqPaperSize::Custom);
          setUp.Page().SetWidth(600);
          setUp.Page().SetHeight(500);
          setUp.Page().SetBottomMargin(100);
        }) {
    engine.TableSettings().DefaultColumnWidth = 100;
    engine.TableSettings().SetRowHeight(40);
    engine.BeginTable(3, 20, 10);
    for (int r = 0; r < rows; ++r) {
      engine.NewRow();
      for (int c = 0; c < 3; ++c) engine.CellTextOut(c, u"r" + Text(r) + u"c" + Text(c));
    }
    engine.EndTable();
  }
  static std::u16string Text(int n) { return qf::Utf8ToWide(std::to_string(n)); }
};

TEST(RTFItems, TableSplitOverPagesKeepsItsCellsInOrder) {
  TableDocument doc(10);
  ASSERT_EQ(doc.engine.PageCount(), 2);
  const std::string rtf = doc.End();
  ExpectWellFormed(rtf);
  std::string expected;
  for (int r = 0; r < 10; ++r) {
    for (int c = 0; c < 3; ++c) expected += "r" + std::to_string(r) + "c" + std::to_string(c) + "\t";
    expected += "\n";
  }
  // Line ends and blanks between the rows are the reader's to lay out.
  auto cellsOnly = [](std::string text) {
    text.erase(std::remove_if(text.begin(), text.end(), [](char ch) { return ch == '\n' || ch == ' '; }), text.end());
    return text;
  };
  EXPECT_EQ(cellsOnly(rtfreader::VisibleText(rtf)), cellsOnly(expected));

  // Seven rows fit from 110 to the body's end at 400; the rest starts at the
  // top of the next page's body. Both parts keep their rows whole.
  const std::string first = doc.Page(rtf, 1), second = doc.Page(rtf, 2);
  EXPECT_EQ(Count(first, "{\\row}"), 7);
  EXPECT_EQ(Count(second, "{\\row}"), 3);
  // Each part is a box on its page, as wide as the columns and as high as
  // its rows, that grows with rows a reader makes taller; the rows start at
  // its left edge.
  EXPECT_EQ(first.rfind("{\\shp{\\*\\shpinst\\shpleft1800\\shptop1650\\shpright6300\\shpbottom5850\\shpfhdr0"
                        "\\shpbxpage\\shpbxignore\\shpbypage\\shpbyignore",
                        0),
            0u)
      << first;
  EXPECT_EQ(second.rfind("{\\shp{\\*\\shpinst\\shpleft1800\\shptop1500\\shpright6300\\shpbottom3300\\shpfhdr0", 0), 0u)
      << second;
  for (const std::string& part : {first, second}) {
    EXPECT_NE(part.find("{\\sp{\\sn shapeType}{\\sv 202}}{\\sp{\\sn fFilled}{\\sv 0}}{\\sp{\\sn fLine}{\\sv 0}}"),
              std::string::npos);
    EXPECT_NE(part.find("{\\sp{\\sn fFitShapeToText}{\\sv 1}}{\\shptxt \\pard\\trowd\\trgaph50\\trleft0\\trql\\trkeep"),
              std::string::npos)
        << part;
    // The part ends in a paragraph inside the box and one that holds the
    // box on its page, before the page break.
    EXPECT_TRUE(
        part.ends_with("{\\row}\\pard\\plain\\fs2\\sl-20\\slmult0\\par}}}{\\pard\\plain\\fs2\\sl-20\\slmult0\\par}"))
        << part;
  }
  EXPECT_EQ(Count(rtf, "\\trql\\trkeep\\trrh600"), 10);
  EXPECT_EQ(Count(rtf, "\\posx"), 0);
  EXPECT_EQ(Count(rtf, "\\trqc"), 0);
  EXPECT_EQ(Count(first, "\\cellx1500 "), 7);
  EXPECT_EQ(Count(first, "\\cellx4500 "), 7);
}

TEST(RTFItems, TableOnOnePageTakesWhatOnCellDrawSays) {
  ItemDocument doc;
  doc.engine.OnCellDraw = [](TkqCustomDocumentEngine*, int row, int column, qf::TPen& pen, qf::TBrush& brush,
                             qf::TFont& font, TkqFrame& frame, TkqHAlignment& align) {
    if (row == 1 && column == 0) {
      align = haRight;
      pen.SetColor(qf::clRed);
      pen.SetWidth(2);
      frame.DrawTop = false;
      brush.SetColor(qf::clYellow);
      font.SetStyle(qf::TFontStyles{qf::fsBold});
    }
  };
  doc.engine.TableSettings().DefaultColumnWidth = 80;
  doc.engine.TableSettings().SetRowHeight(30);
  doc.engine.BeginTable(2, 0, 0);
  doc.engine.NewRow();
  doc.engine.CellTextOut(0, u"a");
  doc.engine.NewRow();
  doc.engine.CellTextOut(0, u"b");
  doc.engine.EndTable();
  const std::string rtf = doc.End();
  ExpectWellFormed(rtf);
  EXPECT_EQ(Count(rtf, "\\pard\\trowd\\trgaph50\\trleft0\\trql\\trrh450"), 2);
  EXPECT_EQ(Count(rtf, "\\trkeep"), 0);
  const std::string second = rtf.substr(rtf.find("{\\row}") + 6);
  // The cell's pen gives its border's width and colour (red is colour 3).
  EXPECT_NE(second.find("\\clbrdrl\\brdrs\\brdrw30\\brdrcf3\\clbrdrt\\brdrnone"), std::string::npos) << second;
  EXPECT_NE(second.find("\\clcbpat4\\clvertalc\\cellx1200 "), std::string::npos) << second;
  EXPECT_NE(second.find("{\\qr\\chshdng10000\\chcfpat4\\f0\\cf1\\fs20 \\b b}\\cell"), std::string::npos) << second;
  // The next cell keeps the table's pen.
  EXPECT_NE(second.find("\\clbrdrl\\brdrs\\brdrw15\\brdrcf1\\clbrdrt\\brdrs"), std::string::npos) << second;
  // The empty cell of each row.
  EXPECT_EQ(Count(rtf, " \\cell} \\pard\\intbl{\\row}"), 2);
}

TEST(RTFItems, BookmarkNamesCannotBreakTheFile) {
  const struct {
    std::u16string name;
    const char* written;  // nullptr: no bookmark
  } cases[] = {
      {u"intro", "intro"}, {u"Part_2", "Part_2"}, {u"a{b}\\c d", "a_b__c_d"}, {u"\u00fcber}", "_ber_"}, {u"", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written ? c.written : "(empty)");
    ItemDocument doc;
    auto bookmark = std::make_unique<TkqBookmarkItem>();
    bookmark->Name = c.name;
    bookmark->X = 100;
    bookmark->Y = 200;
    doc.engine.AddItem(std::move(bookmark));
    const std::string rtf = doc.End();
    ExpectWellFormed(rtf);
    if (!c.written) {
      EXPECT_EQ(Count(rtf, "bkmk"), 0);
      continue;
    }
    const std::string name = c.written;
    // At its place on the page, in a box that shows nothing.
    EXPECT_NE(rtf.find("{\\shp{\\*\\shpinst\\shpleft1500\\shptop3000\\shpright1515\\shpbottom3015\\shpfhdr0"
                       "\\shpbxpage\\shpbxignore\\shpbypage\\shpbyignore"),
              std::string::npos)
        << rtf;
    EXPECT_NE(rtf.find("{\\sp{\\sn shapeType}{\\sv 202}}{\\sp{\\sn fFilled}{\\sv 0}}{\\sp{\\sn fLine}{\\sv 0}}"),
              std::string::npos);
    EXPECT_NE(rtf.find("{\\shptxt {\\*\\bkmkstart " + name + "}{\\*\\bkmkend " + name + "}}}}"), std::string::npos)
        << rtf;
    EXPECT_EQ(Count(rtf, "\\absw"), 0);
  }
}

std::unique_ptr<TkqTabItem> TabLine(double x, std::vector<TkqTabItem::Column> columns,
                                    std::vector<std::u16string> cells) {
  auto item = std::make_unique<TkqTabItem>();
  item->X = x;
  item->Columns = std::move(columns);
  for (const std::u16string& cell : cells) item->Cells.Add(cell);
  item->Font.SetName("Arial");
  item->Font.SetSize(10);
  return item;
}

TEST(RTFItems, TabLineStopsAccumulateTheColumns) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    double x;
    std::vector<TkqTabItem::Column> columns;
    const char* stops;
    const char* text;
  } cases[] = {
      // The first column starts at the margin: its cell needs no tab.
      // A column that starts where a right-aligned one ends has its stop a
      // twip further on: two stops at one place are one to readers.
      {"at the margin", 100, {{100, false}, {50, true}, {80, false}}, "\\tqr\\tx2250\\tx2251", "a\\tab b\\tab c"},
      {"indented", 120, {{100, false}, {50, false}}, "\\tx300\\tx1800", "\\tab a\\tab b"},
      {"first column right-aligned", 100, {{60, true}, {40, false}}, "\\tqr\\tx900\\tx901", "\\tab a\\tab b"},
      {"two right-aligned columns", 100, {{60, true}, {40, true}}, "\\tqr\\tx900\\tqr\\tx1500", "\\tab a\\tab b"},
      // Widths that make no sense do not send the stops back.
      {"hostile widths", 100, {{-50, false}, {kNaN, true}, {20, false}}, "\\tqr\\tx0\\tx1", "a\\tab b\\tab c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ItemDocument doc;
    doc.engine.AddItem(TabLine(c.x, c.columns, {u"a", u"b", u"c"}));
    const std::string rtf = doc.End();
    ExpectWellFormed(rtf);
    const std::string line = Between(rtf, "{\\pard\\keep\\keepn", "\\par}");
    EXPECT_EQ(line.rfind(std::string(c.stops) + "\\sb0\\sl", 0), 0u) << line;
    const std::string text = line.substr(line.find("\\fs20 ") + 6);
    EXPECT_EQ(text.substr(0, std::string(c.text).size()), c.text) << line;
  }
}

}  // namespace
