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
  const int spacer = TkqRTFEngine::ToTwips(50 - world.cy);
  const std::string expected =
      "{\\pard \\sl-" + std::to_string(spacer + 8) + "\\par}{\\pard \\sl-0\\tx165\\tx" +
      std::to_string(TkqRTFEngine::ToTwips(hello)) +
      "\\f0\\cf1\\fs30 {\\tab\\f0\\cf1\\fs30 World \\{1\\}}{\\tab\\f0\\cf1\\fs30 Hello}\\par }";
  EXPECT_NE(rtf.find("\r\n{" + expected + "}\\sect"), std::string::npos) << rtf;
  EXPECT_EQ(rtfreader::VisibleText(rtf), "\n\tWorld {1}\tHello\n\n");
}

TEST(RTFLines, SpacerParagraphsForGaps) {
  qf::TFont font;
  font.SetHeight(-20);
  const int lineHeight = TkqCustomDocumentEngine::GetTextSize(u"x", font).cy;
  struct Case {
    const char* name;
    double y;
    std::string spacer;
  } cases[] = {
      {"45 twips or less: none", lineHeight + 3.0, ""},
      {"more: exactly that high plus 8", lineHeight + 4.0, "{\\pard \\sl-68\\par}"},
      {"text at the top: none", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryDocument doc(etEaseOfEditing);
    doc.engine.BeginDoc();
    doc.engine.CurrentTextItems()->Add(Text(0, c.y, u"x"));
    const std::string rtf = doc.End();
    EXPECT_EQ(Between(rtf, "\r\n{", "{\\pard \\sl-0"), c.spacer) << rtf;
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
  EXPECT_EQ(Count(rtf, "{\\pard \\sl-0"), 2) << rtf;
  EXPECT_EQ(Count(rtf, "{\\pard \\sl-"), 2) << rtf;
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
  EXPECT_NE(rtf.find("{\\pard \\sl-0\\tx15\\f0\\cf1\\fs16 {\\f0\\cf1\\fs16 Body}\\par }"), std::string::npos) << rtf;
}

TEST(RTFLines, PageWithoutTextWritesNoParagraph) {
  MemoryDocument doc(etEaseOfEditing);
  doc.engine.BeginDoc();
  const std::string rtf = doc.End();
  EXPECT_NE(rtf.find("\r\n{}\\sect}"), std::string::npos) << rtf;
}

}  // namespace
