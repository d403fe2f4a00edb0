// The rich-text drawing calls: the page loop (pages added while text is
// left, ended when a page takes nothing), the drawing itself as the page
// recording turns it into text items, and hostile rich text.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "export/kqRichTextLayout.h"
#include "tests/export/RtfTestEngine.h"
#include "tests/export/TestEngine.h"

namespace {

using rtftest::MemoryDocument;
using testengine::TestEngine;

// Paragraphs of one word each, in a 10-point font.
std::string Paragraphs(int count) {
  std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
  for (int i = 0; i < count; ++i) rtf += "line" + std::to_string(i) + "\\par ";
  return rtf + "}";
}

// The height of one such line, in pixels.
int LineHeight() {
  qf::TFont font;
  font.SetName("Arial");
  font.SetHeight(-13);
  return kqMeasureText(font, u"Wg").cy;
}

class RichTextEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_.SetMeasurementUnit(TkqUnitType::muPixels);
    engine_.BeginDoc();
  }
  void TearDown() override { engine_.EndDoc(); }
  TestEngine engine_;
};

TEST_F(RichTextEngine, TextGoesOnOverNewPagesUntilItIsAllDrawn) {
  const int line = LineHeight();
  const struct {
    const char* name;
    std::string rtf;
    int start, end;
    double height;  // of the rectangle
    int pages;
  } cases[] = {
      // 25 lines to a page, 60 lines: three pages, two of them new.
      {"three pages", Paragraphs(60), 0, -1, 25.5 * line, 3},
      {"all on one page", Paragraphs(20), 0, -1, 25.5 * line, 1},
      {"exactly one page", Paragraphs(25), 0, -1, 25.0 * line, 1},
      // Only the range counts: lines 30 to 39 fit on one page.
      {"a range", Paragraphs(60), 60 + 20 * 7, 60 + 30 * 7, 25.5 * line, 1},
      // A line taller than the rectangle: the page takes nothing and the
      // loop ends instead of adding pages for ever.
      {"a line taller than the rectangle", "{\\rtf1\\fs400 X\\par Y}", 0, -1, 100, 1},
      {"a rectangle of no height", Paragraphs(5), 0, -1, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestEngine engine;
    engine.SetMeasurementUnit(TkqUnitType::muPixels);
    engine.BeginDoc();
    engine.DrawRichText(c.rtf, c.start, qf::clWhite, c.end, 50, 50, 400, 50 + c.height);
    EXPECT_EQ(engine.PageCount(), c.pages);
    engine.EndDoc();
  }
}

TEST_F(RichTextEngine, NothingWithoutADocumentAndErrorsForHostileText) {
  TestEngine closed;
  closed.DrawRichText(Paragraphs(100), 0, qf::clWhite, -1, 0, 0, 100, 10);
  EXPECT_EQ(closed.PageCount(), 0);

  const std::string deep = "{\\rtf1" + std::string(1000, '{') + "x" + std::string(1000, '}') + "}";
  EXPECT_THROW(engine_.DrawRichText(deep, 0, qf::clWhite, -1, 0, 0, 100, 100), ERichTextError);
  std::string told;
  engine_.OnErrorMessage = [&](TkqCustomDocumentEngine*, qf::Exception& error) { told = error.what(); };
  engine_.DrawRichText(deep, 0, qf::clWhite, -1, 0, 0, 100, 100);
  EXPECT_EQ(told, "The rich text is nested too deeply");
  EXPECT_EQ(engine_.PageCount(), 1);
}

TEST_F(RichTextEngine, StreamIsReadFromItsStart) {
  const std::string rtf = Paragraphs(60);
  qf::TMemoryStream stream;
  stream.WriteBuffer(rtf.data(), static_cast<std::int64_t>(rtf.size()));
  // Left at its end.
  engine_.DrawRichTextStream(stream, 0, qf::clWhite, -1, 50, 50, 400, 50 + 25.5 * LineHeight());
  EXPECT_EQ(engine_.PageCount(), 3);
}

std::map<std::string, int> Words(const std::string& text) {
  std::map<std::string, int> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) ++words[word];
  return words;
}

// Our own paragraph, written as RTF, read back and drawn on a page of a
// second document: that page's recording gives the same words.
TEST(RichTextDrawing, RedrawsTheWritersParagraphWordForWord) {
  MemoryDocument first;
  first.engine.BeginDoc();
  qf::TFont font;
  font.SetName("Arial");
  font.SetSize(11);
  first.engine.SetFont(font);
  first.engine.BeginParagraph();
  first.engine.ParagraphTextOut(
      u"The quick brown fox jumps over the lazy dog, then runs to the river bank where it drinks "
      u"the cold water and rests until dusk. Caf\u00e9 \u0416\u0443\u043a {braces} and back\\slash.");
  first.engine.EndParagraph();
  const std::string written = first.End();

  MemoryDocument second;
  second.engine.BeginDoc();
  second.engine.DrawRichText(written, 0, qf::clWhite, -1, 40, 40, 400, 1000);
  const std::string redrawn = second.End();
  const std::map<std::string, int> words = Words(rtfreader::VisibleText(written));
  ASSERT_GT(words.size(), 20u);
  EXPECT_EQ(Words(rtfreader::VisibleText(redrawn)), words) << redrawn;
}

// Where each word was drawn: the left edge of its text frame, in pixels.
double LeftOf(const std::string& rtf, const std::string& word) {
  const std::size_t at = rtf.find(" " + word + "\\par}");
  if (at == std::string::npos) return -1;
  const std::size_t posx = rtf.rfind("\\posx", at);
  return std::stod(rtf.substr(posx + 5)) / 15.0;
}

TEST(RichTextDrawing, AlignmentIndentsAndTabStops) {
  qf::TFont font;
  font.SetName("Arial");
  font.SetHeight(-13);
  auto width = [&](const std::u16string& text) { return static_cast<double>(kqMeasureText(font, text).cx); };
  MemoryDocument doc;
  doc.engine.BeginDoc();
  // Stops at 192 (right) and 288 pixels; the rectangle runs from 40 to 440.
  doc.engine.DrawRichText(
      "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 \\tqr\\tx2880\\tx4320 a\\tab bb\\tab c\\par"
      "\\pard\\qr right\\par\\qc centre\\par\\ql\\li1500 indented\\par}",
      0, qf::clWhite, -1, 40, 40, 440, 400);
  const std::string rtf = doc.End();
  const struct {
    const char* word;
    double left;
  } cases[] = {
      {"a", 40},
      {"bb", 40 + 192 - width(u"bb")},
      {"c", 40 + 288},
      {"right", 440 - width(u"right")},
      {"centre", 40 + (400 - width(u"centre")) / 2},
      {"indented", 40 + 100},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(LeftOf(rtf, c.word), c.left, 1.0) << c.word;
  }
}

TEST(RichTextDrawing, LayoutAnswersTheFirstCharacterThatDidNotFit) {
  // Four words of the same width on lines that hold two: the second line
  // starts with the third word.
  const TkqRichText text = TkqRichText::Read("{\\rtf1{\\fonttbl{\\f0 Courier New;}}\\f0\\fs20 aaaa bbbb cccc dddd}");
  qf::TBitmap bitmap;
  bitmap.SetSize(400, 400);
  qf::TFont font;
  font.SetName("Courier New");
  font.SetHeight(-13);
  const int word = kqMeasureText(font, u"aaaa ").cx, line = kqMeasureText(font, u"Wg").cy;
  const TkqFloatRect twoWords{0, 0, 2.0 * word + 2, 1.5 * line};
  EXPECT_EQ(kqFormatRichText(bitmap.Canvas(), text, twoWords, 0, -1), 0) << "no range";
  EXPECT_EQ(kqFormatRichText(bitmap.Canvas(), text, twoWords, 0, text.Length()), 10);
  EXPECT_EQ(kqFormatRichText(bitmap.Canvas(), text, twoWords, 10, text.Length()), text.Length());
  // A line narrower than one character still takes one.
  const TkqFloatRect narrow{0, 0, 1, 2.5 * line};
  EXPECT_EQ(kqFormatRichText(bitmap.Canvas(), text, narrow, 0, text.Length()), 2);
}

}  // namespace
