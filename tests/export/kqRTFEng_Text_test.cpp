// The RTF engine's text: escaping, character formats and shading, hyperlink
// fields, and the positioned text frames of etPositionalAccuracy.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/export/RtfTestEngine.h"

namespace {

using rtftest::Count;
using rtftest::ExpectWellFormed;
using rtftest::MemoryDocument;
using rtftest::TestRTFEngine;

// A text item as a page recording makes it.
std::unique_ptr<TkqTextItem> RecordedText(double x, double y, const std::u16string& text) {
  auto item = std::make_unique<TkqTextItem>();
  item->X = x;
  item->Y = y;
  item->Lines.Add(text);
  item->Flags[0] = 1;
  return item;
}

TEST(RTFText, Escape) {
  EXPECT_EQ(TkqRTFEngine::Escape("a{b}\\c"), "a\\{b\\}\\\\c");
  EXPECT_EQ(TkqRTFEngine::Escape(""), "");
}

TEST(RTFText, EscapeUnicode) {
  struct Case {
    const char* name;
    std::u16string text;
    std::string rtf;
  } cases[] = {
      {"braces and backslash", u"a{b}\\c", "a\\{b\\}\\\\c"},
      {"Latin-1 letter with its byte", u"\u00E9", "\\u233\\'e9"},
      {"no-break space", u"\u00A0", "\\u160\\'a0"},
      {"euro sign in code page 1252", u"\u20AC", "\\u8364\\'80"},
      {"Cyrillic has no byte here", u"\u0416", "\\u1046?"},
      {"U+0100 is escaped too", u"\u0100", "\\u256?"},
      {"above 32767 as a negative number", u"\uFFFD", "\\u-3?"},
      {"a surrogate pair as two units", u"\U0001F600", "\\u-10179?\\u-8704?"},
      {"tab", u"a\tb", "a\\tab b"},
      {"plain text", u"Plain 1.", "Plain 1."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TkqRTFEngine::EscapeUnicode(c.text), c.rtf);
  }
}

TEST(RTFText, Format) {
  TestRTFEngine engine;
  qf::TFont font;
  EXPECT_EQ(engine.Format(font), "\\f0\\cf1\\fs16");  // MS Sans Serif, 8 points, window text
  font.SetStyle({qf::fsUnderline, qf::fsBold, qf::fsStrikeOut, qf::fsItalic});
  font.SetName("Arial");
  font.SetColor(qf::clRed);
  font.SetSize(12);
  EXPECT_EQ(engine.Format(font), "\\f1\\cf2\\fs24 \\b \\i \\strike \\ul");
  // Sizes of 0 or less still give a size RTF can show.
  font.SetStyle({});
  font.SetHeight(0);
  EXPECT_EQ(engine.Format(font), "\\f1\\cf2\\fs2");
  font.SetHeight(20);
  EXPECT_EQ(engine.Format(font), "\\f1\\cf2\\fs2");
}

TEST(RTFText, Shading) {
  struct Case {
    qf::TBrushStyle style;
    qf::TColor color;
    std::string rtf;
  } cases[] = {
      {qf::bsSolid, qf::clWhite, ""},
      {qf::bsClear, qf::clRed, ""},
      {qf::bsSolid, qf::clRed, "\\chshdng10000\\chcfpat1"},
      {qf::bsHorizontal, qf::clRed, "\\chbgdkhoriz\\chcfpat1"},
      {qf::bsVertical, qf::clRed, "\\chbgdkvert\\chcfpat1"},
      {qf::bsFDiagonal, qf::clRed, "\\chbgdkfdiag\\chcfpat1"},
      {qf::bsBDiagonal, qf::clRed, "\\chbgdkbdiag\\chcfpat1"},
      {qf::bsCross, qf::clRed, "\\chbgdkcross\\chcfpat1"},
      {qf::bsDiagCross, qf::clGreen, "\\chbgdkdcross\\chcfpat2"},
  };
  TestRTFEngine engine;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    qf::TBrush brush;
    brush.SetColor(c.color);
    brush.SetStyle(c.style);
    EXPECT_EQ(engine.Shading(brush), c.rtf);
  }
}

TEST(RTFText, Links) {
  auto field = [](const std::string& target, const std::string& shown) {
    return "{\\field{\\*\\fldinst {HYPERLINK \"" + target + "\"}}{\\fldrslt {\\ul\\cf1 " + shown + "}}}";
  };
  struct Case {
    const char* name;
    std::u16string text;
    std::string rtf;
  } cases[] = {
      {"web address without a scheme", u"see www.x.com now", "see " + field("http://www.x.com", "www.x.com") + " now"},
      {"scheme in capitals", u"HTTP://X.COM", field("HTTP://X.COM", "HTTP://X.COM")},
      {"ftp", u"ftp://f.org/a", field("ftp://f.org/a", "ftp://f.org/a")},
      {"mail address", u"to a.b@c.org now", "to " + field("mailto:a.b@c.org", "a.b@c.org") + " now"},
      {"path: backslashes doubled in the instruction only", u"open C:\\dir\\a{1}.txt here",
       "open " + field("C:\\\\\\\\dir\\\\\\\\a\\{1\\}.txt", "C:\\\\dir\\\\a\\{1\\}.txt") + " here"},
      {"escapes around links stay escapes", u"{a} www.b.com {c}",
       "\\{a\\} " + field("http://www.b.com", "www.b.com") + " \\{c\\}"},
      {"Unicode around a link", u"\u0416 www.a.ru", "\\u1046? " + field("http://www.a.ru", "www.a.ru")},
      {"two links", u"www.a.com,www.b.com",
       field("http://www.a.com", "www.a.com") + "," + field("http://www.b.com", "www.b.com")},
      {"no link", u"50% off, 3:4", "50% off, 3:4"},
  };
  TestRTFEngine engine;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string rtf = engine.Links(c.text);
    EXPECT_EQ(rtf, c.rtf);
    EXPECT_TRUE(rtfreader::Tokenize(rtf).balanced);
  }
  engine.Preferences().ActiveHyperLinks = false;
  EXPECT_EQ(engine.Links(u"see www.x.com {now}"), "see www.x.com \\{now\\}");
}

TEST(RTFText, PositionedFrame) {
  MemoryDocument doc;
  doc.engine.BeginDoc();
  doc.engine.TextOut(10, 20, u"Hello {you}");
  const std::string rtf = doc.End();
  ExpectWellFormed(rtf);
  EXPECT_NE(rtf.find("\r\n{{\\pard\\pvpg\\phpg\\posy300\\posx150\\overlay\\f0\\cf1\\fs16 Hello \\{you\\}\\par}}\\sect"),
            std::string::npos)
      << rtf;
}

TEST(RTFText, RepeatedTextIsWrittenOncePerPlace) {
  struct Case {
    const char* name;
    bool removeDuplicates;
    int expected;  // frames of "A"
  } cases[] = {{"only the last item counts", false, 3}, {"every item of the page counts", true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryDocument doc;
    doc.engine.RemoveDuplicates = c.removeDuplicates;
    doc.engine.BeginDoc();
    // Drawn twice at once: a fake bold, written once either way.
    doc.engine.TextOut(10, 10, u"A");
    doc.engine.TextOut(10, 10, u"A");
    doc.engine.TextOut(10, 30, u"B");
    doc.engine.TextOut(10, 10, u"A");
    doc.engine.TextOut(11, 10, u"A");
    const std::string rtf = doc.End();
    EXPECT_EQ(Count(rtf, " A\\par}"), c.expected) << rtf;
    EXPECT_EQ(Count(rtf, " B\\par}"), 1);
  }
}

TEST(RTFText, SameTextAtTheSamePlaceOnTheNextPageIsKept) {
  for (bool removeDuplicates : {false, true}) {
    SCOPED_TRACE(removeDuplicates);
    MemoryDocument doc;
    doc.engine.RemoveDuplicates = removeDuplicates;
    doc.engine.Preferences().SetProcessAfterEachPage(true);
    doc.engine.BeginDoc();
    doc.engine.TextOut(10, 700, u"Draft");
    doc.engine.NewPage();
    doc.engine.TextOut(10, 700, u"Draft");
    const std::string rtf = doc.End();
    EXPECT_EQ(Count(rtf, " Draft\\par}"), 2);
  }
}

TEST(RTFText, ClippedTextIsCutToTheClipWidth) {
  MemoryDocument doc;
  TestRTFEngine& engine = doc.engine;
  engine.BeginDoc();
  auto item = RecordedText(10, 20, u"abcdef");
  const std::vector<int> widths = kqMeasureCharWidths(item->Font, u"ab");
  const double width = widths[0] + widths[1];
  item->SetClipped(true);
  // Corners given the other way round still make positive sizes.
  item->SetClipRect({10 + width, 32, 10, 20});
  engine.CurrentItems()->Add(std::move(item));
  const std::string rtf = doc.End();
  ExpectWellFormed(rtf);
  EXPECT_NE(rtf.find("\\fs16 \\absh-180\\absw" + std::to_string(TkqRTFEngine::ToTwips(width)) + " ab\\par}"),
            std::string::npos)
      << rtf;
}

TEST(RTFText, VariablesOfDrawnTextButNotOfRecordedText) {
  MemoryDocument doc;
  TestRTFEngine& engine = doc.engine;
  engine.DocInfo().SetTitle(u"T{1}");
  engine.BeginDoc();
  engine.TextOut(10, 10, u"<%Title%> p<%Pg#%>");
  engine.CurrentItems()->Add(RecordedText(10, 40, u"<%Title%> p<%Pg#%>"));
  const std::string rtf = doc.End();
  ExpectWellFormed(rtf);
  EXPECT_NE(rtf.find(" T\\{1\\} p1\\par}"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find(" <%Title%> p<%Pg#%>\\par}"), std::string::npos) << rtf;
}

TEST(RTFText, TurnedTextBecomesAPicture) {
  MemoryDocument doc;
  TestRTFEngine& engine = doc.engine;
  engine.BeginDoc();
  engine.SetTextAngle(90);
  engine.TextOut(100, 100, u"Up");
  engine.SetTextAngle(0);
  engine.TextOut(100, 300, u"Across");
  const std::string rtf = doc.End();
  ASSERT_EQ(engine.Pictures.size(), 1u);
  EXPECT_GT(engine.Pictures[0].height, engine.Pictures[0].width);
  EXPECT_EQ(rtf.find("Up"), std::string::npos);
  EXPECT_NE(rtf.find(" Across\\par}"), std::string::npos);
}

TEST(RTFText, UnicodeTextInAFrame) {
  MemoryDocument doc;
  TestRTFEngine& engine = doc.engine;
  engine.BeginDoc();
  qf::TFont font;
  font.SetName("Arial");
  font.SetCharset(qf::RUSSIAN_CHARSET);
  engine.SetFont(font);
  engine.TextOut(0, 0, u"\u0416\u00E9 www.a.ru");
  const std::string rtf = doc.End();
  ExpectWellFormed(rtf);
  EXPECT_NE(rtf.find("{\\f0\\fcharset204 Arial;}"), std::string::npos);
  EXPECT_EQ(rtfreader::VisibleText(rtf), "\xD0\x96\xC3\xA9 www.a.ru\n\n");
}

// --- Text fitted to the page's advances, lines in one frame

// A recorded item in `face` at `points`, each character advancing `dx`
// pixels (the page's advances), or `advances` one by one.
std::unique_ptr<TkqTextItem> PageText(double x, double y, const std::u16string& text, const char* face, int points,
                                      double dx, std::vector<double> advances = {}) {
  auto item = RecordedText(x, y, text);
  item->Font.SetName(face);
  item->Font.SetSize(points);
  item->Dx = advances.empty() ? std::vector<double>(text.size(), dx) : std::move(advances);
  return item;
}

// Where a reader sets the characters of one frame: each takes its advance
// in its font at the written size, scaled by \charscalex, plus \expndtw;
// groups keep what they change. The start of each word, in twips from the
// frame's \posx.
std::vector<double> WordStarts(const std::string& frame, const std::vector<std::string>& faces) {
  struct State {
    std::string face;
    int size = 24, scale = 100, spacing = 0;
    bool bold = false;
  };
  std::vector<State> stack(1);
  std::vector<double> starts;
  double x = 0;
  bool inWord = false;
  for (const rtfreader::Token& t : rtfreader::Tokenize(frame).tokens) {
    State& s = stack.back();
    if (t.kind == rtfreader::Token::Open) stack.push_back(s);
    if (t.kind == rtfreader::Token::Close && stack.size() > 1) stack.pop_back();
    if (t.kind == rtfreader::Token::Word) {
      if (t.word == "plain") s = State();
      if (t.word == "f") s.face = faces.at(static_cast<std::size_t>(t.param));
      if (t.word == "fs") s.size = static_cast<int>(t.param);
      if (t.word == "b") s.bold = true;
      if (t.word == "charscalex") s.scale = static_cast<int>(t.param);
      if (t.word == "expndtw") s.spacing = static_cast<int>(t.param);
    }
    if (t.kind != rtfreader::Token::Text) continue;
    qf::TFont font;
    font.SetName(s.face);
    font.SetSize(s.size / 2);
    if (s.bold) font.SetStyle({qf::fsBold});
    const std::u16string text(t.word.begin(), t.word.end());
    const std::vector<double> points = kqMeasureCharPoints(font, text);
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != u' ' && !inWord) starts.push_back(x);
      inWord = text[i] != u' ';
      x += points[i] * 20 * s.scale / 100 + s.spacing;
    }
  }
  return starts;
}

// Each frame of the page's body.
std::vector<std::string> Frames(const std::string& rtf) {
  std::vector<std::string> frames;
  for (std::size_t at = rtf.find("{\\pard\\pvpg"); at != std::string::npos; at = rtf.find("{\\pard\\pvpg", at + 1)) {
    frames.push_back(rtf.substr(at, rtf.find("\\par}", at) + 5 - at));
  }
  return frames;
}

// The stand-in family may be wider than the page's face (Courier New for
// TeX's typewriter face) or narrower (Times New Roman for Computer Modern):
// every word still starts where the page starts it, and the line ends where
// it ends, so that nothing runs into the next text.
TEST(RTFText, RecordedTextIsFittedToThePagesAdvances) {
  const struct {
    const char* name;
    const char* face;
    double em;  // the page's advance of a character, in ems
  } cases[] = {
      {"wider stand-in", "Courier New", 0.525},
      {"narrower stand-in", "Times New Roman", 0.56},
      {"much narrower stand-in", "Times New Roman", 0.9},
  };
  const std::u16string text = u"fitted words stand where the page put them";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryDocument doc;
    doc.engine.BeginDoc();
    const double dx = c.em * 10 * 96 / 72;  // pixels, at 10 points
    doc.engine.CurrentItems()->Add(PageText(40, 40, text, c.face, 10, dx));
    const std::string rtf = doc.End();
    ExpectWellFormed(rtf);
    const std::vector<std::string> frames = Frames(rtf);
    ASSERT_EQ(frames.size(), 1u) << rtf;
    EXPECT_EQ(rtfreader::VisibleText(rtf), "fitted words stand where the page put them\n\n");
    const std::vector<double> starts = WordStarts(frames[0], {c.face});
    std::vector<double> expected;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != u' ' && (i == 0 || text[i - 1] == u' ')) expected.push_back(i * dx * 15);
    }
    ASSERT_EQ(starts.size(), expected.size()) << frames[0];
    // A word starts within a point (20 twips) of its place on the page.
    for (std::size_t w = 0; w < starts.size(); ++w) EXPECT_NEAR(starts[w], expected[w], 20) << "word " << w;
  }
}

// Blanks that follow one another, in the page's own text or where a part
// ending in a blank is joined, a word space on, by one starting with one,
// go out as one blank spaced to their whole advance (readers set spaced
// blanks in a row wider than their spacing says): the words after them
// start where the page starts them, and the line's text keeps no blank the
// page lacks.
TEST(RTFText, RunsOfBlanksBecomeOneSpacedBlank) {
  MemoryDocument doc;
  TestRTFEngine& engine = doc.engine;
  engine.BeginDoc();
  const double dx = 0.5 * 10 * 96 / 72;
  qf::TFont times;
  times.SetName("Times New Roman");
  times.SetSize(10);
  const double top = 100 - kqFontAscent(times);
  TkqItemList& items = *engine.CurrentItems();
  items.Add(PageText(40, top, u"label     value", "Times New Roman", 10, dx));
  items.Add(PageText(40, top + 40, u" Agree ", "Times New Roman", 10, dx));
  items.Add(PageText(40 + 7 * dx + 8, top + 40, u" News", "Times New Roman", 10, dx));
  const std::string rtf = doc.End();
  ExpectWellFormed(rtf);
  const std::vector<std::string> frames = Frames(rtf);
  ASSERT_EQ(frames.size(), 2u) << rtf;
  const struct {
    const char* text;
    std::vector<double> starts;  // twips from the frame's left
  } lines[] = {{"label value\n", {0, 10 * dx * 15}}, {" Agree  News\n", {dx * 15, (8 * dx + 8) * 15}}};
  for (std::size_t k = 0; k < frames.size(); ++k) {
    SCOPED_TRACE(lines[k].text);
    EXPECT_EQ(rtfreader::VisibleText(frames[k]), lines[k].text);
    const std::vector<double> starts = WordStarts(frames[k], {"Times New Roman"});
    ASSERT_EQ(starts.size(), lines[k].starts.size()) << frames[k];
    for (std::size_t w = 0; w < starts.size(); ++w) EXPECT_NEAR(starts[w], lines[k].starts[w], 20) << "word " << w;
  }
}

// Advances beyond any page (from a hostile recording) give well-formed
// text with spacing RTF can hold, in both layouts.
TEST(RTFText, AdvancesBeyondAnyPageAreHarmless) {
  const double inf = std::numeric_limits<double>::infinity();
  for (TkqRTFEncodingType mode : {etPositionalAccuracy, etEaseOfEditing}) {
    SCOPED_TRACE(mode);
    MemoryDocument doc(mode);
    doc.engine.BeginDoc();
    TkqItemList& items = mode == etEaseOfEditing ? *doc.engine.CurrentTextItems() : *doc.engine.CurrentItems();
    items.Add(PageText(10, 10, u"a b c d", "Times New Roman", 10, 0, {inf, -inf, std::nan(""), 1e300, -1e300, 5, 5}));
    items.Add(PageText(1e300, 10, u"far", "Courier New", 10, -1e300));
    // A long run of wide blanks, spaced as one blank.
    items.Add(PageText(10, 40, u"a" + std::u16string(200, u' ') + u"b", "Times New Roman", 10, 300));
    // Letters set a page's width apart: the page spaces them out, but no
    // further than readers go.
    items.Add(PageText(10, 70, u"spaced", "Times New Roman", 10, 1e9));
    const std::string rtf = doc.End();
    ExpectWellFormed(rtf);
    for (const rtfreader::Token& t : rtfreader::Tokenize(rtf).tokens) {
      if (t.kind == rtfreader::Token::Word && (t.word == "expndtw" || t.word == "charscalex")) {
        EXPECT_LE(std::abs(t.param), 32767) << t.word;
      }
    }
  }
}

// Text items one after another on one baseline share one frame, with a
// blank where the page leaves a word space between them; a smaller lowered
// item (an index), one a long way on, one on the next line and one after a
// drawing keep frames of their own.
TEST(RTFText, ItemsOfOneLineShareOneFrame) {
  MemoryDocument doc;
  TestRTFEngine& engine = doc.engine;
  engine.BeginDoc();
  const double dx = 0.5 * 10 * 96 / 72;
  qf::TFont times, courier;
  times.SetName("Times New Roman");
  times.SetSize(10);
  courier.SetName("Courier New");
  courier.SetSize(10);
  // One baseline at 100 pixels: each item's top is its font's ascent above.
  const double timesTop = 100 - kqFontAscent(times), courierTop = 100 - kqFontAscent(courier);
  TkqItemList& items = *engine.CurrentItems();
  auto bold = PageText(40, timesTop, u"Bold", "Times New Roman", 10, dx);
  bold->Font.SetStyle({qf::fsBold});
  items.Add(std::move(bold));
  items.Add(PageText(40 + 4 * dx + 3, courierTop, u"code", "Courier New", 10, dx));     // a word space on
  items.Add(PageText(40 + 8 * dx + 3, timesTop, u"here", "Times New Roman", 10, dx));   // straight on
  items.Add(PageText(40 + 12 * dx + 3, timesTop + 4, u"2", "Times New Roman", 7, dx));  // an index
  items.Add(PageText(300, timesTop, u"far", "Times New Roman", 10, dx));                // a jump
  items.Add(PageText(40, timesTop + 20, u"next", "Times New Roman", 10, dx));           // the next line
  engine.Rectangle(false, 0, 0, 5, 5);
  items.Add(PageText(40 + 4 * dx, timesTop + 20, u"line", "Times New Roman", 10, dx));
  const std::string rtf = doc.End();
  ExpectWellFormed(rtf);
  const std::vector<std::string> frames = Frames(rtf);
  ASSERT_EQ(frames.size(), 5u) << rtf;
  EXPECT_EQ(rtfreader::VisibleText(frames[0]), "Bold codehere\n");
  // The second part sets its format anew: the first part's weight ends.
  EXPECT_NE(frames[0].find("{\\plain\\f1\\cf1\\fs20 "), std::string::npos) << frames[0];
  EXPECT_NE(frames[0].find("\\posx600"), std::string::npos);
  EXPECT_EQ(rtfreader::VisibleText(frames[1]), "2\n");
  EXPECT_EQ(rtfreader::VisibleText(frames[2]), "far\n");
  EXPECT_EQ(rtfreader::VisibleText(frames[3]), "next\n");
  EXPECT_EQ(rtfreader::VisibleText(frames[4]), "line\n");
  // The drawing between the last two stays between them.
  EXPECT_LT(rtf.find(frames[3]), rtf.find("\\dprect"));
  EXPECT_GT(rtf.find(frames[4]), rtf.find("\\dprect"));
}

}  // namespace
