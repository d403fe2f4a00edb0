// Text: string operands to codes and characters, /ToUnicode CMaps, the
// decoding of each font kind as the page metafile records it, the advances
// and positions of shown strings, and fonts looked up in the resources of
// the content being run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "render/kqExProPDFDoc.h"
#include "tests/render/FontProgramSupport.h"
#include "tests/support/Oracles.h"
#include "tests/support/RenderSupport.h"
#include "tests/support/TextFixtures.h"
#include "tests/support/TextSupport.h"

namespace {

using rendertest::Document;
using rendertest::TextRun;

std::vector<std::uint32_t> CodesOf(const TkqDecodedString& decoded) {
  std::vector<std::uint32_t> codes;
  for (const auto& code : decoded.Codes) codes.push_back(code.Code);
  return codes;
}

// --- Operands

TEST(DecodeString, LiteralEscapesFollowThePdfRules) {
  const struct {
    const char* operand;
    std::vector<std::uint32_t> codes;
  } cases[] = {
      {"(\\101)", {0x41}},        // three octal digits
      {"(\\53x)", {0x2B, 'x'}},   // two digits, then a character
      {"(\\7)", {7}},             // one digit
      {"(\\0533)", {0x2B, '3'}},  // at most three digits
      {"(\\777)", {0xFF}},        // high-order overflow ignored
      {"(\\(\\)\\\\)", {'(', ')', '\\'}},
      {"(\\t\\n\\r\\b\\f)", {9, 10, 13, 8, 12}},
      {"(\\q)", {'q'}},          // an unknown escape keeps its character
      {"(a\\\nb)", {'a', 'b'}},  // line continuation
      {"(a(b)c)", {'a', '(', 'b', ')', 'c'}},
      {"(unterminated", {'u', 'n', 't', 'e', 'r', 'm', 'i', 'n', 'a', 't', 'e', 'd'}},
  };
  for (const auto& c : cases) EXPECT_EQ(CodesOf(kqDecodeString(c.operand, nullptr)), c.codes) << c.operand;
}

TEST(DecodeString, HexSkipsWhiteSpaceAndCompletesAnOddDigit) {
  EXPECT_EQ(CodesOf(kqDecodeString("<41 42\n\t43>", nullptr)), (std::vector<std::uint32_t>{0x41, 0x42, 0x43}));
  EXPECT_EQ(CodesOf(kqDecodeString("<414>", nullptr)), (std::vector<std::uint32_t>{0x41, 0x40}));
  TkqPageFont cid;
  cid.IsType0 = true;
  cid.EncodingLoaded = true;
  EXPECT_EQ(CodesOf(kqDecodeString("<0041 3042 1>", &cid)), (std::vector<std::uint32_t>{0x41, 0x3042, 0x1000}));
  // Literal bytes pair up the same way, raw line ends included.
  EXPECT_EQ(CodesOf(kqDecodeString("(\\000A\n\r)", &cid)), (std::vector<std::uint32_t>{0x41, 0x0A0D}));
}

TEST(DecodeString, ArrayNumbersStayWithTheCodeAfterThem) {
  const TkqDecodedString decoded = kqDecodeString("[(A) -250 (B)100.5(C) 7 -3]", nullptr);
  ASSERT_EQ(decoded.Codes.size(), 3u);
  EXPECT_EQ(decoded.Text(), u"ABC");
  EXPECT_EQ(decoded.Codes[0].Adjustment, 0);
  EXPECT_EQ(decoded.Codes[1].Adjustment, -250);
  EXPECT_DOUBLE_EQ(decoded.Codes[2].Adjustment, 100.5);
  EXPECT_EQ(decoded.TrailingAdjustment, 4);
  EXPECT_EQ(kqDecodeString("[<41> (\\)) ]", nullptr).Text(), u"A)");
}

// --- ToUnicode CMaps

TEST(ToUnicodeCMap, SectionsAreTokenStreams) {
  TkqPageFont font;
  kqParseToUnicodeCMap(
      "/CIDInit /ProcSet findresource begin % a comment <0099> <0041>\n"
      "2 beginbfchar <0001> <0041> <0002> <0042> endbfchar\n"  // two on a line
      "1 beginbfchar\n<0003>\n<00660069>\nendbfchar\n"         // one over lines, a ligature
      "3 beginbfrange <0010> <0010> <0050> <0020> <0022> [<0061> <0062> <D835DC00>]\n"
      "<0030> <0032> <00E0> endbfrange\n"
      "1 beginbfchar <0001> <005A> endbfchar\n"  // the first mapping wins
      "1 begincidchar <0040> 946 endcidchar\n",
      font);
  const std::pair<std::uint32_t, std::u16string> expected[] = {
      {1, u"A"},
      {2, u"B"},
      {3, u"fi"},
      {0x10, u"P"},
      {0x20, u"a"},
      {0x21, u"b"},
      {0x22, u"\U0001D400"},
      {0x30, u"\u00E0"},
      {0x32, u"\u00E2"},
      {0x40, u"\u03B2"},
  };
  for (const auto& [code, text] : expected) EXPECT_EQ(font.ToUnicode.at(code), text) << code;
  EXPECT_EQ(font.ToUnicode.count(0x99), 0u);
}

TEST(ToUnicodeCMap, HugeAndHostileRangesAreBounded) {
  TkqPageFont font;
  std::string cmap =
      "beginbfrange <00000000> <FFFFFFFF> <0041> <FFFF> <0000> <0041> endbfrange\n"
      "beginbfchar <10000> <0041> <> <0042> endbfchar\n";
  // A thousand copies of the whole code space: far more work than any real
  // CMap, cut off by the assignment budget.
  for (int i = 0; i < 1000; ++i) cmap += "beginbfrange <0000> <FFFF> <0041> endbfrange\n";
  kqParseToUnicodeCMap(cmap, font);
  EXPECT_EQ(font.ToUnicode.size(), 65536u);
  EXPECT_EQ(font.ToUnicode.count(0x10000), 0u);
  EXPECT_EQ(font.ToUnicode.at(0x0001), u"B");  // the first range: the last unit counts up
}

// --- Glyph names and WinAnsi

TEST(GlyphNames, ListFormsSuffixesAndComponents) {
  EXPECT_EQ(kqGlyphNameToUnicode("A"), u"A");
  EXPECT_EQ(kqGlyphNameToUnicode("uni00E9"), u"\u00E9");
  EXPECT_EQ(kqGlyphNameToUnicode("uni00660069"), u"fi");
  EXPECT_EQ(kqGlyphNameToUnicode("u1D400"), u"\U0001D400");
  EXPECT_EQ(kqGlyphNameToUnicode("A.sc"), u"A");
  EXPECT_EQ(kqGlyphNameToUnicode("A_B"), u"AB");
  EXPECT_EQ(kqGlyphNameToUnicode("g123"), u"");
  EXPECT_EQ(kqWinAnsiToUnicode(0x80), u"\u20AC");
  EXPECT_EQ(kqWinAnsiToUnicode(0x81), u"");
  EXPECT_EQ(kqWinAnsiToUnicode(0xE9), u"\u00E9");
}

// --- Decoding through the page

std::vector<TextRun> RunsOf(const std::string& content, const std::string& resources,
                            std::vector<std::pair<int, std::string>> objects = {}) {
  rendertest::PageSpec spec = rendertest::Page(content, resources);
  spec.objects = std::move(objects);
  Document document;
  EXPECT_TRUE(document.Load(rendertest::MakePdf(spec)));
  auto metafile = document.Render(1);
  return rendertest::TextRunsOf(metafile->Handle());
}

std::u16string TextOf(const std::vector<TextRun>& runs) {
  std::u16string text;
  for (const auto& run : runs) text += run.text;
  return text;
}

TEST(PageText, EachFontKindDecodesToItsCharacters) {
  const struct {
    const char* name;
    const char* font;
    const char* shown;
    std::u16string text;
  } cases[] = {
      {"winansi", "/Subtype /Type1 /BaseFont /Helvetica", "(\\200 \\351)", u"\u20AC \u00E9"},
      {"macroman", "/Subtype /Type1 /BaseFont /Helvetica /Encoding /MacRomanEncoding", "(\\216)", u"\u00E9"},
      {"standard", "/Subtype /Type1 /BaseFont /Times-Roman /Encoding /StandardEncoding", "(It')", u"It\u2019"},
      {"differences",
       "/Subtype /Type1 /BaseFont /Helvetica /Encoding << /Differences [65 /uni0416 /B.sc /f_i /nonsense] >>", "(ABCD)",
       u"\u0416Bfi"},
      // TeX's names the Adobe list lacks; one above U+FFFF.
      {"tex names",
       "/Subtype /Type1 /BaseFont /Helvetica /Encoding << /Differences [65 /angbracketleft /angbracketright /Digamma"
       " /FFsmall] >>",
       "(ABCD)", u"\u27E8\u27E9\U0001D7CBff"},
      // A glyph named for what it is but known to neither list is no
      // character, never the code's letter, even when nothing else is shown.
      {"unknown names", "/Subtype /Type1 /BaseFont /Helvetica /Encoding << /Differences [65 /nonsense /.notdef] >>",
       "(AB)", u""},
      // Numbered names tell nothing: the code stands for itself.
      {"numbered names", "/Subtype /Type1 /BaseFont /Helvetica /Encoding << /Differences [65 /g65 /cid0066 /a67] >>",
       "(ABC)", u"ABC"},
      {"tounicode first", "/Subtype /Type1 /BaseFont /Helvetica /Encoding << /Differences [65 /Z] >> /ToUnicode 10 0 R",
       "(AB)", u"\u03A9B"},
      {"hex like literal", "/Subtype /TrueType /BaseFont /Arial /Encoding << /Differences [65 /Z] >>", "<41 42>",
       u"ZB"},
      {"type0 raw codes", "/Subtype /Type0 /BaseFont /X /Encoding /Identity-H /DescendantFonts [11 0 R]", "<0416 0439>",
       u"\u0416\u0439"},
      {"controls left out", "/Subtype /Type1 /BaseFont /Helvetica", "(a\\000\\001b)", u"ab"},
      {"cyrillic and greek names",
       "/Subtype /Type1 /BaseFont /Helvetica /Encoding << /Differences [65 /afii10017 /afii10066 /Gamma /lambda] >>",
       "(ABCD)", u"\u0410\u0431\u0393\u03BB"},
      {"japan1 collection", "/Subtype /Type0 /BaseFont /X /Encoding /Identity-H /DescendantFonts [12 0 R]",
       "<0CD4 0E8A 07A0>", u"\u65E5\u672C\u8A9E"},
  };
  const std::string cmap = "beginbfchar <41> <03A9> endbfchar";
  for (const auto& c : cases) {
    const auto runs =
        RunsOf(std::string("BT /F1 12 Tf 10 100 Td ") + c.shown + " Tj ET",
               std::string("/Font << /F1 << /Type /Font ") + c.font + " >> >>",
               {{10, "<< /Length " + std::to_string(cmap.size()) + " >>\nstream\n" + cmap + "\nendstream"},
                {11,
                 "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /X"
                 " /CIDSystemInfo << /Registry (Test) /Ordering (None) /Supplement 0 >> >>"},
                {12,
                 "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /X"
                 " /CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 6 >> >>"}});
    EXPECT_EQ(TextOf(runs), c.text) << c.name;
  }
}

// TeX's symbol fonts name their glyphs with TeX's names ("⟨*code⟩" is
// cmsy's codes h and i around the text): the names give the symbols, and a
// name no list knows gives nothing rather than the letter of its code.
TEST(PageText, TeXSymbolNamesGiveTheirSymbolsNotTheCodesLetters) {
  const std::string type1 = fonttest::Type1Program(
      {{104, "angbracketleft"}, {105, "angbracketright"}, {120, "qfunnamedsymbol"}, {106, "bar"}});
  const auto runs = RunsOf("BT /F1 12 Tf 10 100 Td (hxji) Tj ET",
                           "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+CMSY10 /FirstChar 104"
                           " /LastChar 120 /FontDescriptor 11 0 R >> >>",
                           {{10, "<< /Length1 " + std::to_string(type1.size()) + " /Length " +
                                     std::to_string(type1.size()) + " >>\nstream\n" + type1 + "\nendstream"},
                            {11, "<< /Type /FontDescriptor /FontName /ABCDEF+CMSY10 /Flags 4 /FontFile 10 0 R >>"}});
  EXPECT_EQ(TextOf(runs), u"\u27E8|\u27E9");
}

// Embedded Type 1 and CFF programs that carry their own encoding, as TeX's
// fonts do: without an /Encoding (or with differences only, on a symbolic
// font) the program's codes give the ligatures, dashes and quotes; an
// /Encoding name keeps its own reading.
TEST(PageText, FontsWithoutAnEncodingUseTheirProgramsOwn) {
  const std::vector<std::pair<int, std::string>> tex = {
      {11, "ff"},         {12, "fi"},      {13, "fl"},           {14, "ffi"},
      {123, "endash"},    {124, "emdash"}, {92, "quotedblleft"}, {34, "quotedblright"},
      {39, "quoteright"}, {97, "a"},       {101, "e"},           {108, "l"},
      {65, "A"},          {66, "B"}};
  const std::string type1 = fonttest::Type1Program(tex);
  std::string charset(1, '\0');
  for (unsigned sid : {109u, 267u, 111u, 70u, 77u}) fonttest::Card16(charset, sid);  // fi ffi endash e l
  std::string encoding("\x00\x05", 2);
  for (int code : {12, 14, 123, 101, 108}) encoding += static_cast<char>(code);
  const std::string cff = fonttest::CFFProgram(6, charset, encoding);
  const std::string shown = R"((\014le \016x \173 \134a\042 \047))";
  const struct {
    const char* name;
    std::string font;
    std::u16string text;
  } cases[] = {
      {"type 1, no encoding", "/FontDescriptor 13 0 R", u"file ffix \u2013 \u201Ca\u201D \u2019"},
      {"type 1, differences on a symbolic font", "/FontDescriptor 13 0 R /Encoding << /Differences [92 /A] >>",
       u"file ffix \u2013 Aa\u201D \u2019"},
      {"type 1, winansi by name", "/FontDescriptor 13 0 R /Encoding /WinAnsiEncoding", u"le x { \\a\" '"},
      {"cff, no encoding", "/FontDescriptor 14 0 R", u"file ffix \u2013 \\a\" '"},
      {"no program", "/FontDescriptor << /Flags 4 >>", u"le x { \\a\" '"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto runs = RunsOf(
        "BT /F1 12 Tf 10 100 Td " + shown + " Tj ET",
        "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+CMR10 " + c.font + " >> >>",
        {{10, "<< /Length1 " + std::to_string(type1.size()) + " /Length " + std::to_string(type1.size()) +
                  " >>\nstream\n" + type1 + "\nendstream"},
         {11, "<< /Subtype /Type1C /Length " + std::to_string(cff.size()) + " >>\nstream\n" + cff + "\nendstream"},
         {13, "<< /Type /FontDescriptor /FontName /ABCDEF+CMR10 /Flags 4 /FontFile 10 0 R >>"},
         {14, "<< /Type /FontDescriptor /FontName /ABCDEF+CMR10 /Flags 4 /FontFile3 11 0 R >>"}});
    EXPECT_EQ(TextOf(runs), c.text);
  }
}

// --- Advances and positions

struct Shown {
  std::vector<TextRun> runs;
  double PointsX(std::size_t run) const { return runs.at(run).origin.x * 72 / 96; }
  double PointsY(std::size_t run) const { return 200 - runs.at(run).origin.y * 72 / 96; }
  int DxSum(std::size_t run) const {
    int sum = 0;
    for (int d : runs.at(run).dx) sum += d;
    return sum;
  }
};

// A font with FirstChar 32 and widths 500 for every code up to 126, except
// "A" 700 and "B" 300 (/F1); Helvetica (/F2); "A" 700 and "B" 300 with no
// space (/F3).
Shown Show(const std::string& text) {
  std::string widths;
  for (int c = 32; c <= 126; ++c) widths += c == 'A' ? "700 " : c == 'B' ? "300 " : "500 ";
  return {RunsOf("BT /F1 10 Tf " + text + " ET",
                 "/Font << /F1 << /Type /Font /Subtype /TrueType /BaseFont /Arial /FirstChar 32 /LastChar 126"
                 " /Widths [" +
                     widths +
                     "] /FontDescriptor << /MissingWidth 900 >> >>"
                     " /F2 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"
                     " /F3 << /Type /Font /Subtype /TrueType /BaseFont /Arial /FirstChar 65 /LastChar 66"
                     " /Widths [700 300] >> >>")};
}

TEST(ShownText, AdvancesComeFromTheFontsWidthsAndSpacing) {
  // "AB" then "A": the second run starts where the widths and Tc put it.
  Shown s = Show("20 100 Td 2 Tc (AB) Tj (A) Tj");
  ASSERT_EQ(s.runs.size(), 2u);
  EXPECT_NEAR(s.PointsX(1) - s.PointsX(0), (700 + 300) / 1000.0 * 10 + 2 * 2, 0.75);
  // Word spacing widens the blank only.
  Shown w = Show("20 100 Td 30 Tw (A A) Tj (A) Tj");
  EXPECT_NEAR(w.PointsX(1) - w.PointsX(0), (700 + 500 + 700) / 1000.0 * 10 + 30, 0.75);
  // Codes below FirstChar and beyond the widths take the missing width
  // (they draw nothing, but move the next run).
  Shown m = Show("20 100 Td (\\001\\177) Tj (A) Tj");
  ASSERT_EQ(m.runs.size(), 1u);
  EXPECT_NEAR(m.PointsX(0), 20 + 2 * 900 / 1000.0 * 10, 0.75);
  // Standard fonts measure with their published widths: "AB" in Helvetica.
  Shown h = Show("/F2 10 Tf 20 100 Td (AB) Tj (A) Tj");
  EXPECT_NEAR(h.PointsX(1) - h.PointsX(0), (667 + 667) / 1000.0 * 10, 0.75);
}

TEST(ShownText, HorizontalScalingScalesRunsNotLineMoves) {
  // Tz 50 twice is still 50 %; Td is not scaled by it.
  Shown s = Show("20 100 Td 50 Tz 50 Tz (AA) Tj (A) Tj 100 0 Td (B) Tj");
  ASSERT_EQ(s.runs.size(), 3u);
  EXPECT_NEAR(s.PointsX(1) - s.PointsX(0), 0.5 * 1400 / 1000.0 * 10, 0.75);
  EXPECT_NEAR(s.PointsX(2), 120, 0.75);
}

// Only a jump wider than an em (a column, a tab-like gap) starts a new run;
// word spaces of justified text, however wide, keep a line one run.
TEST(ShownText, TJNumbersMoveTextAndOnlyJumpsPastAnEmSplitRuns) {
  Shown s = Show("20 100 Td [(A) 200 (A) -1001 (B)] TJ (A) Tj");
  ASSERT_EQ(s.runs.size(), 3u);
  EXPECT_EQ(s.runs[0].text, u"AA");
  EXPECT_EQ(s.runs[1].text, u"B");
  EXPECT_NEAR(s.PointsX(1) - s.PointsX(0), (700 - 200 + 700 + 1001) / 1000.0 * 10, 0.75);
  EXPECT_NEAR(s.PointsX(2) - s.PointsX(1), 3, 0.75);
  // The kerned pair keeps its advances in the run.
  EXPECT_NEAR(s.DxSum(0) * 72.0 / 96, (700 - 200 + 700) / 1000.0 * 10, 1);

  const struct {
    double shift;
    std::size_t runs;
  } cases[] = {{-300, 1}, {-500, 1}, {-950, 1}, {-1000, 1}, {-1001, 3}, {-3000, 3}, {2000, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shift);
    // TeX's word spaces: shifts between the words of one TJ.
    const std::string shift = std::to_string(static_cast<int>(c.shift));
    Shown t = Show("20 100 Td /F3 10 Tf [(AB) " + shift + " (BA) " + shift + " (A)] TJ");
    ASSERT_EQ(t.runs.size(), c.runs);
    if (c.runs == 1 && c.shift < 0) {
      EXPECT_EQ(t.runs[0].text, u"AB BA A");
    }
    // The last run ends where the widths and shifts put it.
    const double end = t.PointsX(c.runs - 1) + t.DxSum(c.runs - 1) * 72.0 / 96;
    EXPECT_NEAR(end, 20 + (2 * 1000 + 700 - 2 * c.shift) / 1000.0 * 10, 1);
  }
}

// TJ shifts of at least half a space (125 thousandths without one) are
// word spaces of justified text: a space enters the run where the shift
// starts, the run stays one and nothing moves.
TEST(ShownText, TJShiftsOfAWordSpaceKeepWordsApart) {
  const struct {
    const char* shown;
    const char16_t* text;
    double advance;  // of the array, in thousandths
  } cases[] = {
      {"/F1 10 Tf [(A) -200 (B)] TJ", u"AB", 700 + 200 + 300},   // less than half of 500
      {"/F2 10 Tf [(A) -150 (B)] TJ", u"A B", 667 + 150 + 667},  // half of Helvetica's 278 is 139
      {"/F2 10 Tf [(A) -130 (B)] TJ", u"AB", 667 + 130 + 667},
      {"/F3 10 Tf [(A) -200 (B)] TJ", u"A B", 700 + 200 + 300},
      {"/F3 10 Tf [(A) -125 (B)] TJ", u"A B", 700 + 125 + 300},
      {"/F3 10 Tf [(A) -100 (B)] TJ", u"AB", 700 + 100 + 300},
      {"/F3 10 Tf [(A) 200 (B)] TJ", u"AB", 700 - 200 + 300},
      {"/F1 10 Tf [(A ) -200 (B)] TJ", u"A B", 700 + 500 + 200 + 300},  // a space already there
      {"/F1 10 Tf [(A) -200 ( B)] TJ", u"A B", 700 + 200 + 500 + 300},
      {"/F3 10 Tf [-200 (AB)] TJ", u"AB", 700 + 300},  // nothing before it: the run starts after it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    Shown s = Show(std::string("20 100 Td ") + c.shown + " (A) Tj");
    ASSERT_EQ(s.runs.size(), 2u);
    EXPECT_EQ(s.runs[0].text, c.text);
    EXPECT_NEAR(s.PointsX(1) - s.PointsX(0), c.advance / 1000 * 10, 0.75);
    EXPECT_NEAR(s.DxSum(0) * 72.0 / 96, c.advance / 1000 * 10, 1);
  }
  // B stands where the shift puts it, the space taking the shift.
  Shown s = Show("20 100 Td /F3 10 Tf [(A) -200 (B)] TJ");
  ASSERT_EQ(s.runs.size(), 1u);
  ASSERT_EQ(s.runs[0].dx.size(), 3u);
  EXPECT_NEAR((s.runs[0].dx[0] + s.runs[0].dx[1]) * 72.0 / 96, (700 + 200) / 1000.0 * 10, 1);
}

TEST(ShownText, RenderModeRiseAndQuote) {
  // Tr 3 draws nothing but moves on.
  Shown hidden = Show("20 100 Td 3 Tr (AB) Tj 0 Tr (A) Tj");
  ASSERT_EQ(hidden.runs.size(), 1u);
  EXPECT_NEAR(hidden.PointsX(0), 30, 0.75);
  // Ts raises the run without moving the next one.
  Shown raised = Show("20 100 Td 3 Ts (A) Tj 0 Ts (A) Tj");
  ASSERT_EQ(raised.runs.size(), 2u);
  EXPECT_NEAR(raised.PointsY(0), 103, 0.75);
  EXPECT_NEAR(raised.PointsY(1), 100, 0.75);
  // ' moves to the next line first.
  Shown quote = Show("12 TL 20 100 Td (A) Tj (B) '");
  ASSERT_EQ(quote.runs.size(), 2u);
  EXPECT_NEAR(quote.PointsX(1), 20, 0.75);
  EXPECT_NEAR(quote.PointsY(1), 88, 0.75);
}

TEST(ShownText, ANegativeSizeDrawsAtTheAbsoluteSize) {
  Shown s = Show("20 100 Td (A) Tj /F1 -10 Tf (A) Tj");
  ASSERT_EQ(s.runs.size(), 2u);
  EXPECT_EQ(s.runs[0].font.lfHeight, s.runs[1].font.lfHeight);
  EXPECT_NEAR(s.PointsX(1) - s.PointsX(0), 7, 0.75);
}

TEST(ShownText, AnUnknownFontKeepsTheCurrentOne) {
  Shown s = Show("20 100 Td (A) Tj /Nope 30 Tf (A) Tj");
  ASSERT_EQ(s.runs.size(), 2u);
  EXPECT_EQ(s.runs[0].font.lfHeight, s.runs[1].font.lfHeight);
  EXPECT_NEAR(s.PointsX(1) - s.PointsX(0), 7, 0.75);
}

// --- Check-box characters of widgets

TEST(CheckBoxCharacters, AreSymbolCodesOfTheSymbolFamily) {
  const std::pair<const char*, char16_t> cases[] = {
      {"(4)", 0xF050}, {"(l)", 0xF098}, {"(8)", 0xF0D3}, {"(u)", 0xF0AE}, {"(n)", 0xF0CF}, {"(H)", 0xF0F3},
  };
  for (const auto& [operand, symbol] : cases) {
    rendertest::PageSpec spec =
        rendertest::Page("", "/Font << /ZaDb << /Type /Font /Subtype /Type1 /BaseFont /ZaDb >> >>");
    Document document;
    ASSERT_TRUE(document.Load(rendertest::MakePdf(spec)));
    TkqPDFDocument& doc = *document.doc;
    const TkqResourceScope page(doc, doc.DerefDict(doc.PageDict(1)->GetValueByName("/Resources")));
    const qf::RECT frame{0, 0, 5000, 5000};
    qf::HDC dc = qf::CreateEnhMetaFileW(nullptr, nullptr, &frame, u"");
    qf::GdipCreateFromHDC(dc, &doc.Graphics);
    {
      // As a widget appearance draws it: the flag is set before the
      // appearance's Tf and string.
      TkqPDFContentStreamParser parser(std::string("BT /ZaDb 12 Tf 10 10 Td ") + operand + " Tj (4) Tj ET");
      parser.PageTransform = kqPageStartTransform(0, 0, 200, 200, 0);
      parser.SymbolReplacement = true;
      parser.ParseContent(doc, kqParsePage);
      EXPECT_FALSE(parser.SymbolReplacement);
    }
    qf::GdipDeleteGraphics(doc.Graphics);
    doc.Graphics = nullptr;
    qf::HENHMETAFILE emf = qf::CloseEnhMetaFile(dc);
    const auto runs = rendertest::TextRunsOf(emf);
    qf::DeleteEnhMetaFile(emf);
    ASSERT_EQ(runs.size(), 2u) << operand;
    EXPECT_EQ(runs[0].text, std::u16string(1, symbol)) << operand;
    EXPECT_EQ(runs[0].Face(), u"Wingdings 2");
    EXPECT_EQ(runs[1].text, u"4");  // only the first string is replaced
    doc.ClearPageFonts();
  }
}

// --- Fonts of the content being run

TEST(ContentFonts, NamesResolveInTheInnermostResourcesFirst) {
  rendertest::PageSpec spec = rendertest::Page("",
                                               "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"
                                               " /F2 << /Type /Font /Subtype /Type1 /BaseFont /Courier >> >>");
  spec.pageExtra = "/FormResources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >> >> >>";
  Document document;
  ASSERT_TRUE(document.Load(rendertest::MakePdf(spec)));
  TkqPDFDocument& doc = *document.doc;
  const TkqResourceScope page(doc, doc.DerefDict(doc.PageDict(1)->GetValueByName("/Resources")));
  ASSERT_NE(doc.FindFont("/F1"), nullptr);
  EXPECT_EQ(doc.FindFont("/F1")->FamilyName, "Helvetica");
  {
    auto* form = doc.DerefDict(doc.PageDict(1)->GetValueByName("/FormResources"));
    ASSERT_NE(form, nullptr);
    const TkqResourceScope inner(doc, form);
    EXPECT_EQ(doc.FindFont("/F1")->FamilyName, "Times");
    EXPECT_EQ(doc.FindFont("/F2")->FamilyName, "Courier");  // only the page has it
  }
  EXPECT_EQ(doc.FindFont("/F1")->FamilyName, "Helvetica");
  EXPECT_EQ(doc.FindFont("/F3"), nullptr);
  // Each font dictionary is read once.
  const int count = doc.PageFonts.Count();
  doc.FindFont("/F1");
  EXPECT_EQ(doc.PageFonts.Count(), count);
  doc.ClearPageFonts();
}

TEST(ContentFonts, AFormShowsTextInItsOwnFonts) {
  const std::string form = "BT /F1 12 Tf 10 50 Td (Form) Tj /F2 12 Tf (Page font) Tj ET";
  const auto runs = RunsOf("BT /F1 12 Tf 10 100 Td (Page) Tj ET /Fm1 Do BT (Again) Tj ET",
                           "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"
                           " /F2 << /Type /Font /Subtype /Type1 /BaseFont /Courier >> >> /XObject << /Fm1 10 0 R >>",
                           {{10,
                             "<< /Type /XObject /Subtype /Form /BBox [0 0 200 200] /Resources << /Font << /F1"
                             " << /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >> >> >> /Length " +
                                 std::to_string(form.size()) + " >>\nstream\n" + form + "\nendstream"}});
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].Face(), u"Arial");
  EXPECT_EQ(runs[1].text, u"Form");
  EXPECT_EQ(runs[1].Face(), u"Times New Roman");
  EXPECT_EQ(runs[2].Face(), u"Courier New");  // a name only the page has
  EXPECT_EQ(runs[3].Face(), u"Arial");        // the page's font again after the form
}

// Text shown where no Tf has chosen a font (before the first, or after a Q
// that undoes one) is drawn in Arial at 10 points; a name the resources do
// not have keeps the font in force.
TEST(ContentFonts, TextBeforeAnyFontIsArialAtTenPoints) {
  const auto runs = RunsOf(
      "BT 10 100 Td (Before) Tj ET q BT /F1 20 Tf 10 80 Td (Chosen) Tj ET Q"
      " BT 10 60 Td (After) Tj /F9 30 Tf (Unknown) Tj ET",
      "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Courier >> >>");
  ASSERT_EQ(runs.size(), 4u);
  const double tenPoints = runs[0].Height();
  EXPECT_GT(tenPoints, 0);
  EXPECT_EQ(runs[0].Face(), u"Arial");
  EXPECT_EQ(runs[1].Face(), u"Courier New");
  EXPECT_NEAR(runs[1].Height(), 2 * tenPoints, 1);
  for (int i : {2, 3}) {
    EXPECT_EQ(runs[i].Face(), u"Arial") << i;
    EXPECT_EQ(runs[i].Height(), tenPoints) << i;
  }
}

// The family installed on this machine whose name without blanks is the
// base-font name reduced (no subset tag, nothing after "-"); empty when
// there is none. Machines differ: a TeX desktop has Latin Modern, another
// the CMU or the old Nimbus families.
std::u16string InstalledNamesake(std::string baseFont) {
  baseFont.erase(0, baseFont.find_first_not_of('/'));
  if (const std::size_t plus = baseFont.find('+'); plus != std::string::npos) baseFont.erase(0, plus + 1);
  baseFont = baseFont.substr(0, baseFont.find('-'));
  for (const std::u16string& family : qf::GetInstalledFontFamilies()) {
    std::u16string bare;
    for (char16_t c : family) {
      if (c != u' ') bare += c;
    }
    if (bare == std::u16string(baseFont.begin(), baseFont.end())) return family;
  }
  return {};
}

// Fonts with no installed namesake and no table entry are drawn in the
// family of their design: fixed-pitch and serif by the descriptor's flags,
// else by the stems of TeX's and Ghostscript's families; the rest in Arial.
// An installed namesake, where the machine has one, comes first.
TEST(ContentFonts, UninstalledFontsAreDrawnInTheFamilyOfTheirDesign) {
  const struct {
    const char* baseFont;
    int flags;  // -1: no descriptor
    const char16_t* face;
    bool byTable = false;  // the fixed table names the family whatever is installed
  } cases[] = {
      {"/QFUnknownFace", 1, u"Courier New"},
      {"/QFUnknownFace", 2, u"Times New Roman"},
      {"/QFUnknownFace", 3, u"Courier New"},
      {"/QFUnknownFace", 32, u"Arial"},
      {"/QFUnknownFace", -1, u"Arial"},
      {"/ABCDEF+CMR10", 4, u"Times New Roman"},
      {"/ABCDEF+CMBX12", 4, u"Times New Roman"},
      {"/ABCDEF+CMSLTT10", 4, u"Courier New"},
      {"/ABCDEF+CMTT10", 4, u"Courier New"},
      {"/ABCDEF+CMSS10", 4, u"Arial"},
      {"/ABCDEF+LMRoman10-Regular", 4, u"Times New Roman"},
      {"/ABCDEF+LMMono10-Regular", 4, u"Courier New"},
      {"/NimbusRomNo9L-Regu", -1, u"Times New Roman"},
      {"/NimbusMonL-Regu", -1, u"Courier New"},
      {"/CMUSansSerif", -1, u"Arial"},
      {"/Garamond-Regular", -1, u"Times New Roman"},
      {"/Helvetica", 2, u"Arial", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.baseFont);
    const std::string descriptor = c.flags < 0
                                       ? ""
                                       : " /FontDescriptor << /Type /FontDescriptor /FontName " +
                                             std::string(c.baseFont) + " /Flags " + std::to_string(c.flags) + " >>";
    const auto runs =
        RunsOf("BT /F1 12 Tf 10 100 Td (Text) Tj ET", "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont " +
                                                          std::string(c.baseFont) + descriptor + " >> >>");
    ASSERT_EQ(runs.size(), 1u);
    const std::u16string namesake = c.byTable ? u"" : InstalledNamesake(c.baseFont);
    EXPECT_EQ(runs[0].Face(), namesake.empty() ? std::u16string(c.face) : namesake);
  }
}

// Calls `check` with the record of /F1 of a page whose only font is `font`
// (the inside of its dictionary), `objects` beside it.
void CheckFont(const std::string& font, const std::vector<std::pair<int, std::string>>& objects,
               const std::function<void(const TkqPageFont&)>& check) {
  rendertest::PageSpec spec = rendertest::Page("", "/Font << /F1 << " + font + " >> >>");
  spec.objects = objects;
  Document document;
  ASSERT_TRUE(document.Load(rendertest::MakePdf(spec)));
  TkqPDFDocument& doc = *document.doc;
  const TkqResourceScope page(doc, doc.DerefDict(doc.PageDict(1)->GetValueByName("/Resources")));
  const TkqPageFont* record = doc.FindFont("/F1");
  ASSERT_NE(record, nullptr);
  check(*record);
  doc.ClearPageFonts();
}

// Calls `check` with the record of a /Type1 font named `baseFont` whose
// descriptor holds `descriptor`.
void CheckDescribedFont(const std::string& baseFont, const std::string& descriptor,
                        const std::function<void(const TkqPageFont&)>& check) {
  SCOPED_TRACE(baseFont + " " + descriptor);
  CheckFont("/Type /Font /Subtype /Type1 /BaseFont " + baseFont + " /FontDescriptor << /Type /FontDescriptor " +
                descriptor + " >>",
            {}, check);
}

// The runs of a /Type0 font whose descendant's descriptor holds `descriptor`.
std::vector<TextRun> Type0Runs(const std::string& descriptor) {
  return RunsOf("BT /F1 12 Tf 10 100 Td <0041> Tj ET",
                "/Font << /F1 << /Type /Font /Subtype /Type0 /BaseFont /QFPlain /Encoding /Identity-H"
                " /DescendantFonts [<< /Type /Font /Subtype /CIDFontType2 /BaseFont /QFPlain /FontDescriptor << " +
                    descriptor + " >> >>] >> >>");
}

TEST(ContentFonts, BaseFontNamesGiveNameStyleAndProgramKind) {
  const struct {
    const char* baseFont;
    const char* name;
    bool bold, italic;
  } cases[] = {
      {"/ABCDEF+Arial,Bold", "Arial", true, false},
      {"/Helvetica-BoldOblique", "Helvetica", true, true},
      {"/Times-Italic", "Times", false, true},
      {"/Courier-Oblique", "Courier", false, true},
      {"/TimesNewRomanPS-BoldItalicMT", "TimesNewRomanPS", true, true},
      {"/Monotype#20Corsiva", "Monotype Corsiva", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.baseFont);
    CheckFont(std::string("/Type /Font /Subtype /TrueType /BaseFont ") + c.baseFont +
                  " /FontDescriptor << /FontFile3 10 0 R >>",
              {{10, "<< /Length 0 >>\nstream\n\nendstream"}}, [&](const TkqPageFont& font) {
                EXPECT_EQ(font.FamilyName, c.name);
                EXPECT_EQ(font.Bold, c.bold);
                EXPECT_EQ(font.Italic, c.italic);
                EXPECT_EQ(font.FontProgramKind, std::string(c.baseFont).find('+') != std::string::npos ? 2 : 1);
              });
  }
}

// The weight also comes from names without "Bold" and from the descriptor:
// in the reader's stand-in family a heading keeps only the weight it is
// written with.
TEST(ContentFonts, BoldFacesAreFoundByWeightWordsStemsAndDescriptor) {
  const struct {
    const char* baseFont;
    const char* descriptor;
    bool bold;
  } cases[] = {
      {"/ABCDEF+CMBX12", "/Flags 4", true},
      {"/ABCDEF+CMB10", "/Flags 4", true},
      {"/ABCDEF+CMSSBX10", "/Flags 4", true},
      {"/ABCDEF+SFBX1000", "/Flags 4", true},
      {"/cmbx10", "/Flags 4", true},
      {"/ABCDEF+CMR10", "/Flags 4", false},
      {"/ABCDEF+CMBR10", "/Flags 4", false},  // CM Bright, a regular face
      {"/ABCDEF+MSBM10", "/Flags 4", false},  // blackboard, not bold
      {"/ABCDEF+LMRoman10-Bold", "/Flags 4", true},
      {"/ABCDEF+LMRomanDemi10-Regular", "/Flags 4", true},
      {"/ABCDEF+LMSansDemiCond10-Regular", "/Flags 4", true},
      {"/FranklinGothic-Heavy", "/Flags 32", true},
      {"/FranklinGothic-Demi", "/Flags 32", true},
      {"/FranklinGothic-DemiItalic", "/Flags 32", true},
      {"/Arial-Black", "/Flags 32", true},
      {"/MyriadPro-Semibold", "/Flags 32", true},
      {"/Garamond-Extrabold", "/Flags 32", true},
      {"/Bodoni-Ultra", "/Flags 32", true},
      {"/NotoSansCJKjp-DemiLight", "/Flags 32", false},
      {"/Helvetica-UltraLight", "/Flags 32", false},
      {"/Blackadder", "/Flags 32", false},
      {"/QFPlain", "/Flags 32 /FontWeight 700", true},
      {"/QFPlain", "/Flags 32 /FontWeight 600", true},
      {"/QFPlain", "/Flags 32 /FontWeight 500", false},
      {"/QFPlain", "/Flags 262176", true},  // ForceBold
      {"/QFPlain", "/Flags 32", false},
      {"/Monotype#20Corsiva", "/Flags 32 /FontWeight 700", false},
  };
  for (const auto& c : cases) {
    CheckDescribedFont(c.baseFont, c.descriptor, [&](const TkqPageFont& font) { EXPECT_EQ(font.Bold, c.bold); });
  }
  // A /Type0 font's weight is in its descendant's descriptor; the run is
  // drawn bold.
  const auto runs = Type0Runs("/Flags 32 /FontWeight 700");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].font.lfWeight, qf::FW_BOLD);
}

// The slant also comes from names without "Italic" and from the descriptor:
// in the reader's stand-in family emphasis and the letters of formulas keep
// only the slant they are written with.
TEST(ContentFonts, ItalicFacesAreFoundByWordsStemsAndDescriptor) {
  const struct {
    const char* baseFont;
    const char* descriptor;
    bool italic;
  } cases[] = {
      // TeX's faces by their stems, followed by the design size.
      {"/ABCDEF+CMTI10", "/Flags 4", true},
      {"/ABCDEF+CMTI12", "/Flags 4", true},
      {"/ABCDEF+CMSL10", "/Flags 4", true},
      {"/ABCDEF+CMITT10", "/Flags 4", true},
      {"/ABCDEF+CMSLTT10", "/Flags 4", true},
      {"/ABCDEF+CMBXTI10", "/Flags 4", true},
      {"/ABCDEF+CMSSI10", "/Flags 4", true},
      {"/ABCDEF+CMMI10", "/Flags 4", true},
      {"/ABCDEF+CMMIB10", "/Flags 4", true},
      {"/ABCDEF+SFTI1000", "/Flags 4", true},
      {"/ABCDEF+ECSL1200", "/Flags 4", true},
      {"/cmti10", "/Flags 4", true},
      {"/ABCDEF+CMR10", "/Flags 4", false},
      {"/ABCDEF+CMSS10", "/Flags 4", false},
      {"/ABCDEF+CMTT10", "/Flags 4", false},
      {"/ABCDEF+CMFIB8", "/Flags 4", false},  // CM Fibonacci, an upright face
      {"/ABCDEF+CMMIX10", "/Flags 4", false},
      // Latin Modern and the words in any case.
      {"/ABCDEF+LMRoman10-Italic", "/Flags 4", true},
      {"/ABCDEF+LMRomanSlant10-Regular", "/Flags 4", true},
      {"/lmromanslant10-regular", "/Flags 4", true},
      {"/ABCDEF+LMMono10-Italic", "/Flags 4", true},
      {"/ABCDEF+LMMonoSlant10-Regular", "/Flags 4", true},
      {"/ABCDEF+LMSans10-Oblique", "/Flags 4", true},
      {"/lmroman10-italic", "/Flags 4", true},
      {"/ABCDEF+LMRomanUnsl10-Regular", "/Flags 4", false},  // upright italic shapes
      {"/ABCDEF+LMRoman10-Regular", "/Flags 4", false},
      {"/QFSerif-Unslanted", "/Flags 32", false},
      {"/TeXGyreQF-Slanted", "/Flags 32", true},
      {"/DejaVuSans-Bold-Oblique", "/Flags 32", true},
      // Adobe's "It", in the style part only.
      {"/MinionPro-It", "/Flags 32", true},
      {"/MyriadPro-BoldIt", "/Flags 32", true},
      {"/MinionPro-SemiboldItCapt", "/Flags 32", true},
      {"/Itsy-Regular", "/Flags 32", false},
      {"/ItQF", "/Flags 32", false},
      {"/Foo-Kit", "/Flags 32", false},
      // The descriptor: the Italic flag or a slant of a degree or more.
      {"/QFPlain", "/Flags 96", true},
      {"/QFPlain", "/Flags 32 /ItalicAngle -12", true},
      {"/QFPlain", "/Flags 32 /ItalicAngle -9.5", true},
      {"/QFPlain", "/Flags 32 /ItalicAngle 11", true},
      {"/QFPlain", "/Flags 32 /ItalicAngle -0.4", false},
      {"/QFPlain", "/Flags 32 /ItalicAngle 0", false},
      {"/QFPlain", "/Flags 32 /ItalicAngle /Oblique", false},
      {"/ABCDEF+CMSY10", "/Flags 4 /ItalicAngle -14.035", false},  // upright symbols
      {"/ABCDEF+CMBSY10", "/Flags 68 /ItalicAngle -14.035", false},
      {"/ABCDEF+LMSY10", "/Flags 4 /ItalicAngle -14.035", false},  // Latin Modern's symbols
      {"/ABCDEF+LMBSY10", "/Flags 4 /ItalicAngle -14.035", false},
      {"/ABCDEF+CMTI10", "/Flags 4 /ItalicAngle -14.04", true},
  };
  for (const auto& c : cases) {
    CheckDescribedFont(c.baseFont, c.descriptor, [&](const TkqPageFont& font) { EXPECT_EQ(font.Italic, c.italic); });
  }
  // A /Type0 font's slant is in its descendant's descriptor; the run is
  // drawn italic.
  const auto runs = Type0Runs("/Flags 32 /ItalicAngle -11");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_TRUE(runs[0].font.lfItalic);
}

}  // namespace

// --- Hostile fonts

namespace {

std::set<std::string> FilesIn(const std::string& folder) {
  std::set<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) names.insert(entry.path().string());
  return names;
}

}  // namespace

TEST(HostileFonts, HugeWidthArraysAndRangesAreBounded) {
  std::string w = "[0 2000000000 500 70000 [1 2 3] 5 1 400";
  for (int i = 0; i < 2000; ++i) w += " 0 65535 " + std::to_string(i);
  w += "]";
  rendertest::PageSpec spec =
      rendertest::Page("BT /C0 12 Tf 10 100 Td <0005 FFFF> Tj ET",
                       "/Font << /C0 << /Type /Font /Subtype /Type0 /BaseFont /X /Encoding /Identity-H /DescendantFonts"
                       " [<< /Type /Font /Subtype /CIDFontType2 /BaseFont /X /W " +
                           w + " >>] >> >>");
  Document document;
  ASSERT_TRUE(document.Load(rendertest::MakePdf(spec)));
  auto metafile = document.Render(1);
  const auto runs = rendertest::TextRunsOf(metafile->Handle());
  // Codes without /ToUnicode or a collection stand for themselves.
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].text, u"\uFFFF");
}

TEST(HostileFonts, ExtremeSizesSpacingAndNumbersDrawNothingWrong) {
  const char* contents[] = {
      "BT /F1 1e308 Tf 10 100 Td (AB) Tj (C) Tj ET",
      "BT /F1 -1e308 Tf 10 100 Td (AB) Tj ET",
      "BT /F1 0 Tf 10 100 Td (AB) Tj ET",
      "BT /F1 12 Tf 1e308 Tc 1e308 Tw 10 100 Td (A B) Tj (C) Tj ET",
      "BT /F1 12 Tf 10 100 Td [(A) -99999999999999999999 (B) 1e308 (C)] TJ ET",
      "BT /F1 12 Tf 1e-300 Tz 1e308 Ts 10 100 Td (A) Tj ET",
      "BT /F1 12 Tf 1e308 0 0 1e308 0 0 Tm (A) Tj ET",
      "BT /F1 12 Tf 10 100 Td [(A) - . -. 1.2.3 (B)] TJ ET",
  };
  for (const char* content : contents) {
    std::string error;
    rendertest::PageSpec spec =
        rendertest::Page(content, "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >>");
    Document document;
    ASSERT_TRUE(document.Load(rendertest::MakePdf(spec)));
    document.Render(1, &error);
    for (const TextRun& run : rendertest::TextRunsOf(document.Render(1, &error)->Handle())) {
      EXPECT_LT(run.Height(), 1e7) << content;
    }
  }
}

TEST(HostileFonts, BrokenProgramsAndPathLikeNamesLeaveNoFiles) {
  const char* temp = std::getenv("TMPDIR");
  const std::string folder = temp && *temp ? temp : "/tmp";
  const std::set<std::string> before = FilesIn(folder);
  std::string program;
  {
    std::ifstream file("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf", std::ios::binary);
    program.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  const std::string truncated = program.substr(0, std::min<std::size_t>(program.size(), 3000));
  const std::string garbage(5000, '\xEE');
  const char* names[] = {"/..#2F..#2F..#2Ftmp#2Fevil", "/ABCDEF+..#2F..#2Fx", "/C:#5Cwindows#5Cfont", "/a#00b"};
  for (const std::string& data : {truncated, garbage, std::string()}) {
    for (const char* name : names) {
      rendertest::PageSpec spec =
          rendertest::Page("BT /F1 12 Tf 10 100 Td (Still drawn) Tj ET",
                           std::string("/Font << /F1 << /Type /Font /Subtype /TrueType /BaseFont ") + name +
                               " /FontDescriptor << /FontName " + name + " /FontFile2 10 0 R >> >> >>");
      spec.objects = {{10, "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream"}};
      Document document;
      ASSERT_TRUE(document.Load(rendertest::MakePdf(spec)));
      auto metafile = document.Render(1);
      EXPECT_EQ(TextOf(rendertest::TextRunsOf(metafile->Handle())), u"Still drawn") << name;
      EXPECT_TRUE(document.doc->TemporaryFontHandles.empty());
    }
  }
  std::set<std::string> after = FilesIn(folder);
  for (const std::string& name : before) after.erase(name);
  for (const std::string& name : after) {
    // Other tests running at the same time make their own private folders.
    EXPECT_EQ(name.find("evil"), std::string::npos) << name;
    EXPECT_EQ(name.find(".ttf"), std::string::npos) << name;
  }
  EXPECT_FALSE(std::filesystem::exists("/tmp/evil.ttf"));
}

TEST(EmbeddedFonts, ATrueTypeProgramIsInstalledForThePageOnly) {
  std::ifstream file("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf", std::ios::binary);
  QF_REQUIRE_ORACLE(file, "Liberation Sans is not installed");
  std::string program((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The same program under a family name no installed font has (its name
  // records rewritten in place, one and two bytes per character).
  auto rename = [&program](const std::string& from, const std::string& to) {
    for (std::size_t at; (at = program.find(from)) != std::string::npos;) program.replace(at, from.size(), to);
  };
  rename("Liberation Sans", "Quirefold Sanzz");
  std::string wideFrom, wideTo;
  for (char c : std::string("Liberation Sans")) wideFrom += std::string(1, '\0') + c;
  for (char c : std::string("Quirefold Sanzz")) wideTo += std::string(1, '\0') + c;
  rename(wideFrom, wideTo);

  rendertest::PageSpec spec = rendertest::Page(
      "BT /F1 12 Tf 10 100 Td (Embedded) Tj /F2 12 Tf (System) Tj ET",
      "/Font << /F1 << /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+QuirefoldSanzz /FontDescriptor"
      " << /Flags 32 /FontFile2 10 0 R >> >> /F2 << /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+LiberationSans"
      " /FontDescriptor << /Flags 32 /FontFile2 10 0 R >> >> >>");
  spec.objects = {{10, "<< /Length " + std::to_string(program.size()) + " >>\nstream\n" + program + "\nendstream"}};
  Document document;
  ASSERT_TRUE(document.Load(rendertest::MakePdf(spec)));
  auto metafile = document.Render(1);
  const auto runs = rendertest::TextRunsOf(metafile->Handle());
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].Face(), u"Quirefold Sanzz");
  // A family the system has is not shadowed by the document's copy.
  EXPECT_EQ(runs[1].Face(), u"Liberation Sans");
  // Gone when the page ends.
  EXPECT_TRUE(document.doc->TemporaryFontHandles.empty());
  EXPECT_FALSE(qf::IsFontFamilyInstalled(u"Quirefold Sanzz"));
}
