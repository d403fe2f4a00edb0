// The rich-text reader: characters counted as a rich-edit control counts
// them, character and paragraph formats, the parts of RTF it passes over,
// and hostile text.
#include "export/kqRichText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RichTextReader, CharactersAsARichEditCountsThem) {
  const struct {
    const char* name;
    std::string data;
    std::u16string text;
  } cases[] = {
      {"plain text", "one\r\ntwo\nthree", u"one\rtwo\rthree"},
      {"paragraphs", "{\\rtf1\\ansi one\\par two\\par}", u"one\rtwo\r"},
      {"escapes and symbols", "{\\rtf1 a\\{b\\}\\\\c\\~d\\_e}", u"a{b}\\c\u00A0d-e"},
      {"code-page byte", "{\\rtf1 caf\\'e9}", u"caf\u00E9"},
      {"unicode with its fallback", "{\\rtf1 \\u1046?uk \\u-4064?}", u"\u0416uk \uF020"},
      {"two fallback bytes", "{\\rtf1\\uc2 \\u1046\\'3f\\'3fx}", u"\u0416x"},
      {"tabs and line breaks", "{\\rtf1 a\\tab b\\line c}", u"a\tb\vc"},
      {"tables", "{\\rtf1\\trowd\\cellx100\\cellx200\\intbl a\\cell b\\cell\\row}", u"a\tb\t\r"},
      {"destinations passed over",
       "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1\\green2\\blue3;}{\\info{\\title T}}"
       "{\\*\\generator x;}{\\header h\\par}{\\pict\\pngblip 89504e47}"
       "{\\field{\\*\\fldinst {HYPERLINK \"x\"}}{\\fldrslt link}}{\\*\\bkmkstart b}text}",
       u"linktext"},
      {"binary data", "{\\rtf1 a{\\*\\blipuid x}{\\pict\\bin3 {}x}b}", u"ab"},
      {"section and page ends", "{\\rtf1 a\\sect b\\page c}", u"a\rb\rc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TkqRichText text = TkqRichText::Read(c.data);
    EXPECT_EQ(text.Text(), c.text);
    // Length must agree with the UTF-16 size of Text.
    EXPECT_EQ(text.Length(), static_cast<int>(c.text.size()));
  }
}

// \deff1 makes font 1 the default, so unstyled text is Courier New at 24 half-points. \cf counts
// from the empty first colour-table entry, so \cf2 is blue. Colours are packed low byte red: blue
// 255 gives 0xFF0000. Closing the group restores \cf1 red's predecessor state, and \plain returns
// to the default, so the last run equals the first.
TEST(RichTextReader, CharacterFormats) {
  const TkqRichText text = TkqRichText::Read(
      "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0\\fcharset204 Arial;}{\\f1 Courier New;}}"
      "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
      "plain {\\f0\\fs40\\cf2\\b\\i\\ul styled}\\cf1 red\\plain  back}");
  ASSERT_EQ(text.Paragraphs.size(), 1u);
  const std::vector<TkqRichRun>& runs = text.Paragraphs[0].Runs;
  ASSERT_EQ(runs.size(), 4u);
  // Runs hold an index into the shared Formats table rather than a format of their own.
  auto format = [&](int i) { return text.Formats[static_cast<std::size_t>(runs[static_cast<std::size_t>(i)].Format)]; };
  EXPECT_EQ(runs[0].Text, u"plain ");
  EXPECT_EQ(format(0).FontName, "Courier New");
  EXPECT_EQ(format(0).HalfPoints, 24);
  EXPECT_EQ(runs[1].Text, u"styled");
  EXPECT_EQ(format(1).FontName, "Arial");
  EXPECT_EQ(format(1).Charset, 204);
  EXPECT_EQ(format(1).HalfPoints, 40);
  EXPECT_EQ(format(1).Color, 0xFF0000u);  // blue, as a colour reference
  EXPECT_TRUE(format(1).Bold && format(1).Italic && format(1).Underline);
  EXPECT_EQ(runs[2].Text, u"red");
  EXPECT_EQ(format(2).Color, 0x0000FFu);
  EXPECT_FALSE(format(2).Bold);
  EXPECT_EQ(runs[3].Text, u" back");
  EXPECT_EQ(format(3), format(0));
}

// \tqr marks the tab stop that follows it, so \tx3000 is right-aligned and \tx1000 stays left.
// Tabs come back sorted by position. \qc reads as 2 and \qj as 3; after \pard the alignment is 0.
TEST(RichTextReader, ParagraphFormats) {
  const TkqRichText text = TkqRichText::Read(
      "{\\rtf1\\pard\\qc\\li720\\ri360\\fi-360\\tqr\\tx3000\\tx1000 centred\\par"
      "\\qj justified\\par\\pard plain}");
  ASSERT_EQ(text.Paragraphs.size(), 3u);
  const TkqRichParaFormat& first = text.Paragraphs[0].Format;
  EXPECT_EQ(first.Alignment, 2);
  EXPECT_EQ(first.LeftIndent, 720);
  EXPECT_EQ(first.RightIndent, 360);
  EXPECT_EQ(first.FirstIndent, -360);
  ASSERT_EQ(first.Tabs.size(), 2u);
  EXPECT_EQ(first.Tabs[0].Twips, 1000);
  EXPECT_EQ(first.Tabs[0].Kind, TkqRichTabKind::Left);
  EXPECT_EQ(first.Tabs[1].Twips, 3000);
  EXPECT_EQ(first.Tabs[1].Kind, TkqRichTabKind::Right);
  // Paragraph properties last until \pard.
  EXPECT_EQ(text.Paragraphs[1].Format.Alignment, 3);
  EXPECT_EQ(text.Paragraphs[1].Format.LeftIndent, 720);
  EXPECT_EQ(text.Paragraphs[2].Format.Alignment, 0);
  EXPECT_EQ(text.Paragraphs[2].Format.LeftIndent, 0);
  // "centred" is 7 characters plus its \r, so the second paragraph starts at 8.
  EXPECT_EQ(text.Paragraphs[1].Start, 8);
}

// 300 nested groups, more bytes than kqMaxRichTextBytes, and more newlines than
// kqMaxRichTextParagraphs (each newline ends a paragraph) must each throw ERichTextError instead
// of being read partly.
TEST(RichTextReader, HostileText) {
  // Refused with the reader's error.
  EXPECT_THROW(TkqRichText::Read("{\\rtf1" + std::string(300, '{') + "x" + std::string(300, '}') + "}"),
               ERichTextError);
  EXPECT_THROW(TkqRichText::Read(std::string(kqMaxRichTextBytes + 1, 'a')), ERichTextError);
  EXPECT_THROW(TkqRichText::Read(std::string(kqMaxRichTextParagraphs + 1, '\n')), ERichTextError);
  // Read as far as they go.
  const struct {
    const char* name;
    std::string data;
    std::u16string text;
  } cases[] = {
      {"groups left open", "{\\rtf1{{{ab", u"ab"},
      {"backslash at the end", "{\\rtf1 ab\\", u"ab"},
      {"binary run past the end", "{\\rtf1 a\\bin99999999 bc}", u"a"},
      {"negative binary count", "{\\rtf1 a\\bin-5 b}", u"ab"},
      {"huge numbers", "{\\rtf1\\fs99999999999999999999\\li-99999999999 a\\u99999999999 b}", u"a\uFFFF"},
      {"hex digits missing", "{\\rtf1 a\\'z b}", u"az b"},
      {"colour index past the table", "{\\rtf1{\\colortbl;}\\cf7 a}", u"a"},
      {"extra closing braces", "{\\rtf1 a}}}b", u"a"},
      {"a long control word", "{\\rtf1 \\" + std::string(1000, 'x') + " a}", u"a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TkqRichText::Read(c.data).Text(), c.text);
  }
}

}  // namespace
