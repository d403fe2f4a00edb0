// The RTF engine's etEaseOfEditing text: items sorted into lines, each line
// a paragraph with tab stops, and spacer paragraphs for the gaps.
#include <gtest/gtest.h>

#include "tests/export/RtfTestEngine.h"

namespace {

using rtftest::Between;
using rtftest::Count;
using rtftest::ExpectWellFormed;
using rtftest::MemoryDocument;
using rtftest::TestRTFEngine;

std::unique_ptr<TkqTextItem> Text(double x, double y, const std::u16string& text, int height = 20) {
  auto item = std::make_unique<TkqTextItem>();
  item->X = x;
  item->Y = y;
  item->Lines.Add(text);
  item->Font.SetHeight(-height);
  return item;
}

// The height in twips of a line of `text` in a font 20 pixels high.
int LineTwips(const std::u16string& text, int height = 20) {
  qf::TFont font;
  font.SetHeight(-height);
  return TkqRTFEngine::ToTwips(TkqCustomDocumentEngine::GetTextSize(text, font).cy);
}

std::string TextsOf(TkqItemList& list) {
  std::string out;
  for (TkqDocumentItem* item : list) {
    auto* text = dynamic_cast<TkqTextItem*>(item);
    out += qf::WideToUtf8(text->Text()) + "@" + std::to_string(static_cast<int>(text->Y)) + " ";
  }
  return out;
}

TEST(RTFLines, SortingGroupsItemsIntoLines) {
  struct Item {
    double x, y;
    const char16_t* text;
    int height;
  };
  struct Case {
    const char* name;
    std::vector<Item> items;
    std::string sorted;
  } cases[] = {
      {"two items 2 pixels apart share a line, left to right", {{100, 50, u"b", 20}, {10, 52, u"a", 20}}, "a@50 b@50 "},
      {"an item in the lower part of a line goes just below it",
       {{0, 50, u"a", 20}, {5, 66, u"c", 30}, {1, 75, u"e", 10}, {0, 90, u"f", 10}},
       // c makes the band 30 high, so c and e go to 80, and f starts a line.
       "a@50 e@80 c@80 f@90 "},
      {"top to bottom first", {{0, 300, u"z", 10}, {0, 10, u"y", 10}, {0, 100, u"x", 10}}, "y@10 x@100 z@300 "},
      {"a line starts no higher than the band above", {{0, 50, u"a", 20}, {0, 70, u"b", 20}}, "a@50 b@70 "},
      {"an item in the lower part beside everything on the line joins it (the next column, set lower)",
       {{0, 50, u"a", 20}, {300, 66, u"b", 20}, {0, 75, u"c", 20}},
       "a@50 b@50 c@75 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryDocument doc(etEaseOfEditing);
    doc.engine.BeginDoc();
    TkqItemList list;
    for (const Item& item : c.items) list.Add(Text(item.x, item.y, item.text, item.height));
    doc.engine.SortTextItems(list);
    EXPECT_EQ(TextsOf(list), c.sorted);
    doc.End();
  }
}

TEST(RTFLines, OneLineIsOneParagraphWithTabStops) {
  MemoryDocument doc(etEaseOfEditing);
  TestRTFEngine& engine = doc.engine;
  engine.BeginDoc();
  engine.CurrentTextItems()->Add(Text(100, 50, u"Hello"));
  engine.CurrentTextItems()->Add(Text(10, 52, u"World {1}"));
  const std::string rtf = doc.End();
  ExpectWellFormed(rtf);
  qf::TFont font;
  font.SetHeight(-20);
  const qf::SIZE world = TkqCustomDocumentEngine::GetTextSize(u"World {1}", font);
  const double hello = std::max(101.0, 11.0 + world.cx + 1);
  // The room above the line (its top at 50 pixels), then the line, as high
  // as its text.
  const std::string expected =
      "{\\pard \\sl-750\\par}{\\pard \\sl-" + std::to_string(TkqRTFEngine::ToTwips(world.cy)) + "\\tx165\\tx" +
      std::to_string(TkqRTFEngine::ToTwips(hello)) +
      "\\f0\\cf1\\fs30 {\\tab\\f0\\cf1\\fs30 World \\{1\\}}{\\tab\\f0\\cf1\\fs30 Hello}\\par }";
  EXPECT_NE(rtf.find("\r\n{" + expected + "}\\sect"), std::string::npos) << rtf;
  EXPECT_EQ(rtfreader::VisibleText(rtf), "\n\tWorld {1}\tHello\n\n");
}

TEST(RTFLines, SpacerParagraphsForGaps) {
  struct Case {
    const char* name;
    double y;
    std::string spacer;
  } cases[] = {
      {"45 twips or less: none", 3, ""},
      {"more: exactly the room above the line", 4, "{\\pard \\sl-60\\par}"},
      {"text at the top: none", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryDocument doc(etEaseOfEditing);
    doc.engine.BeginDoc();
    doc.engine.CurrentTextItems()->Add(Text(0, c.y, u"x"));
    const std::string rtf = doc.End();
    EXPECT_EQ(Between(rtf, "\r\n{", "{\\pard \\sl-" + std::to_string(LineTwips(u"x")) + "\\tx"), c.spacer) << rtf;
  }
}

TEST(RTFLines, LinesThatOverlapGetNoSpacer) {
  MemoryDocument doc(etEaseOfEditing);
  TestRTFEngine& engine = doc.engine;
  engine.BeginDoc();
  // A small line at the top, and 11 pixels below it a line in a 40-pixel
  // font: neither has room above it, so no spacer may push them apart.
  engine.CurrentTextItems()->Add(Text(0, 0, u"small", 10));
  engine.CurrentTextItems()->Add(Text(0, 11, u"BIG", 40));
  const std::string rtf = doc.End();
  ExpectWellFormed(rtf);
  EXPECT_EQ(Count(rtf, "{\\pard \\sl-"), 2) << rtf;
  EXPECT_EQ(rtf.find("\\par}{\\pard \\sl-", rtf.find("small")), rtf.find("\\par}{\\pard \\sl-")) << rtf;
}

TEST(RTFLines, TextAtTheTopOfThePageIsKept) {
  MemoryDocument doc(etEaseOfEditing);
  TestRTFEngine& engine = doc.engine;
  engine.BeginDoc();
  engine.CurrentTextItems()->Add(Text(0, -5, u"above"));
  engine.CurrentTextItems()->Add(Text(50, 0, u"top"));
  engine.CurrentTextItems()->Add(Text(0, 200, u"below"));
  const std::string rtf = doc.End();
  ExpectWellFormed(rtf);
  const std::string visible = rtfreader::VisibleText(rtf);
  EXPECT_NE(visible.find("above"), std::string::npos) << rtf;
  EXPECT_NE(visible.find("top"), std::string::npos) << rtf;
  EXPECT_NE(visible.find("below"), std::string::npos) << rtf;
}

TEST(RTFLines, RepeatedDrawingOfTheSameTextIsWrittenOnce) {
  MemoryDocument doc(etEaseOfEditing);
  TestRTFEngine& engine = doc.engine;
  engine.BeginDoc();
  for (double x : {10.0, 15.0, 20.0}) engine.CurrentTextItems()->Add(Text(x, 50, u"Same"));
  const std::string rtf = doc.End();
  // 15 is within 8 pixels of 10; 20 is not.
  EXPECT_EQ(Count(rtf, " Same}"), 2) << rtf;
}

TEST(RTFLines, BandsKeepPositionedFrames) {
  MemoryDocument doc(etEaseOfEditing);
  TestRTFEngine& engine = doc.engine;
  engine.Page().SetHeaderHeight(40);
  engine.BeginDoc();
  engine.BeginHeader();
  engine.TextOut(0, 10, u"Title");
  engine.EndHeader();
  engine.TextOut(0, 10, u"Body");
  const std::string rtf = doc.End();
  ExpectWellFormed(rtf);
  EXPECT_NE(rtf.find("{\\header {\\pard\\pvpg\\phpg\\posy150\\posx0\\overlay\\f0\\cf1\\fs16 Title\\par}}"),
            std::string::npos)
      << rtf;
  // The paragraph mark has the line's format, so the line is no taller
  // than its text.
  EXPECT_NE(rtf.find("\\tx15\\f0\\cf1\\fs16 {\\f0\\cf1\\fs16 Body}\\par }"), std::string::npos) << rtf;
}

// What a paragraph of the document takes down the page: its exact height.
int HeightOf(const std::string& rtf) {
  int twips = 0;
  for (std::size_t at = rtf.find("{\\pard \\sl-"); at != std::string::npos; at = rtf.find("{\\pard \\sl-", at + 1)) {
    twips += std::atoi(rtf.c_str() + at + 11);
  }
  return twips;
}

// A recorded item with the page's advances: `width` pixels over its text.
std::unique_ptr<TkqTextItem> PageText(double x, double y, const std::u16string& text, double width,
                                      const char* face = "Times New Roman") {
  auto item = Text(x, y, text, 13);
  item->Flags[kqTextFromMetafile] = 1;
  item->Font.SetName(face);
  item->Dx.assign(text.size(), width / static_cast<double>(text.size()));
  return item;
}

// A page of two columns whose lines do not share baselines keeps its
// height: each line of the page is one paragraph, with the column beside
// it, exactly as high as the page's distance to the next, and the document
// is no longer than the page.
TEST(RTFLines, TwoColumnsSetApartKeepThePagesHeight) {
  MemoryDocument doc(etEaseOfEditing);
  TestRTFEngine& engine = doc.engine;
  engine.BeginDoc();
  constexpr int kLines = 60;
  for (int k = 0; k < kLines; ++k) {
    const double top = 40 + 16.0 * k;
    engine.CurrentTextItems()->Add(PageText(40, top, u"left column line", 250));
    engine.CurrentTextItems()->Add(PageText(420, top + 11, u"right column line", 250));
  }
  const std::string rtf = doc.End();
  ExpectWellFormed(rtf);
  // A paragraph a line, with the two columns at their tab stops.
  EXPECT_EQ(Count(rtf, "\\tab"), 2 * kLines);
  EXPECT_EQ(Count(rtf, "\\tx"), 2 * kLines);
  // Down to the last line's top and its height: within a line's height of
  // where the page ends its text.
  const int page = TkqRTFEngine::ToTwips(40 + 16.0 * (kLines - 1) + 13);
  EXPECT_LE(HeightOf(rtf), page + LineTwips(u"x", 13));
  EXPECT_GE(HeightOf(rtf), page - LineTwips(u"x", 13));
}

// Runs with the page's advances end where the page ends them, in a stand-in
// family wider than the page's face too: the next run's tab stop is its
// place on the page, and the line does not run over.
TEST(RTFLines, RunsAreFittedToThePagesAdvances) {
  MemoryDocument doc(etEaseOfEditing);
  TestRTFEngine& engine = doc.engine;
  engine.BeginDoc();
  engine.CurrentTextItems()->Add(PageText(100, 50, u"typewriter text", 100, "Courier New"));
  engine.CurrentTextItems()->Add(PageText(205, 50, u"next", 30));
  const std::string rtf = doc.End();
  ExpectWellFormed(rtf);
  EXPECT_NE(rtf.find("\\charscalex"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\tx1515\\tx" + std::to_string(TkqRTFEngine::ToTwips(206))), std::string::npos) << rtf;
  EXPECT_EQ(rtfreader::VisibleText(rtf), "\n\ttypewriter text\tnext\n\n");
}

// Turned text (a watermark across the page) is no part of a line: as a
// line it would be as high as the text is long, and gather the lines it
// crosses into one. It is drawn at its place as a picture.
TEST(RTFLines, TurnedTextIsAPictureNotALine) {
  MemoryDocument doc(etEaseOfEditing);
  TestRTFEngine& engine = doc.engine;
  engine.BeginDoc();
  auto turned = Text(300, 40, u"DRAFT", 200);
  turned->SetAngle(45);
  engine.CurrentTextItems()->Add(std::move(turned));
  engine.CurrentTextItems()->Add(Text(10, 50, u"body"));
  engine.CurrentTextItems()->Add(Text(10, 80, u"next"));
  const std::string rtf = doc.End();
  ExpectWellFormed(rtf);
  ASSERT_EQ(engine.Pictures.size(), 1u);
  EXPECT_EQ(engine.Pictures[0].x, 300);
  EXPECT_EQ(rtfreader::VisibleText(rtf), "\n\tbody\n\n\tnext\n\n");
}

TEST(RTFLines, PageWithoutTextWritesNoParagraph) {
  MemoryDocument doc(etEaseOfEditing);
  doc.engine.BeginDoc();
  const std::string rtf = doc.End();
  EXPECT_NE(rtf.find("\r\n{}\\sect}"), std::string::npos) << rtf;
}

}  // namespace
