#include "pdf/kqUtils.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cstring>
#include <string>
#include <string_view>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

namespace {

TEST(PdfNumbers, AlwaysUseThePoint) {
  qf::TFormatSettings saved = qf::FormatSettings();
  qf::FormatSettings().DecimalSeparator = ',';
  const char* previous = setlocale(LC_NUMERIC, "de_DE.UTF-8");

  EXPECT_DOUBLE_EQ(kqStrToFloat("0.5"), 0.5);
  EXPECT_EQ(kqFloatToStr(1.5), "1.5");
  EXPECT_EQ(kqFloatToStrF(2.25, qf::ffFixed, 15, 3), "2.250");
  EXPECT_EQ(kqColorToPDFColor(qf::clWhite), "1.0000 1.0000 1.0000");
  EXPECT_THROW(kqStrToFloat("abc"), qf::EConvertError);
  // The process-wide settings are left as they were, after errors too.
  EXPECT_EQ(qf::FormatSettings().DecimalSeparator, ',');

  if (previous) setlocale(LC_NUMERIC, "C");
  qf::FormatSettings() = saved;
}

TEST(PdfColors, ComponentsRedFirst) {
  EXPECT_EQ(kqColorToPDFColor(qf::clRed), "1.0000 0.0000 0.0000");
  EXPECT_EQ(kqColorToPDFColor(qf::RGB(0, 128, 255)), "0.0000 0.5020 1.0000");
  // A system colour is resolved first: the window colour is white.
  EXPECT_EQ(kqColorToPDFColor(qf::clWindow), "1.0000 1.0000 1.0000");
  qf::TColor c = qf::clWindowText;
  kqResolveSysColor(c);
  EXPECT_EQ(c, qf::clBlack);
}

TEST(PdfStringEscape, Table) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"a(b)", "a\\(b\\)"},
      {"back\\slash", "back\\\\slash"},
      {"\r\n\b\f", "\\r\\n\\b\\f"},
      {"\tx", "        x"},                  // a leading TAB fills the first stop
      {"abc\tx", "abc     x"},               // after three characters, five blanks
      {"abcdefgh\tx", "abcdefgh        x"},  // a full column: the TAB moves on to the next stop
      {"(\t", "\\(       "},                 // an escaped character takes one place
      {"\b\tx", "\\b        x"},             // BS takes no place
  };
  for (const Case& c : cases) EXPECT_EQ(kqEscapePDFString(c.in), c.out) << c.in;
  // Binary strings keep their bytes: a TAB stays one escaped byte.
  EXPECT_EQ(kqEscapePDFString(std::string("\x00\t\xFE", 3), false), std::string("\x00\\t\xFE", 4));
}

TEST(PdfStringUnescape, Table) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"\\101", "A"},
      {"\\7", "\x07"},
      {"\\0053", std::string("\x05", 1) + "3"},  // at most three digits
      {"\\8", "\x08"},                           // "8" counts as 8
      {"\\777", "\xFF"},                         // byte arithmetic
      {"\\q", "\\q"},                            // unknown escape: kept
      {"\\(\\)\\\\", "()\\"},
      {"\\n\\r\\t\\b\\f", "\n\r\t\b\f"},
      {"end\\", "end\\"},  // a final lone backslash
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(kqUnescapePDFString(c.in), c.out) << c.in;
}

TEST(PdfStringUnescape, IntoBytesStopsAtTheBuffer) {
  std::uint8_t buf[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(kqUnescapePDFStringToBytes("\\001\\b\\(xyz", buf), 4u);
  const std::uint8_t expected[] = {1, '\\', 'b', '('};  // no \b escape here
  EXPECT_EQ(0, std::memcmp(buf, expected, 4));

  std::uint8_t small[2] = {0, 0};
  EXPECT_EQ(kqUnescapePDFStringToBytes("abcdef", small), 2u);
  EXPECT_EQ(small[1], 'b');
}

// Reading a literal as written: the escape after a backslash at 0.
TEST(PdfLiteralEscape, LineEndsJoinAndOtherEscapesStayAsWritten) {
  struct Case {
    std::string_view data;
    std::string appended;
    std::size_t next;
  };
  const Case cases[] = {
      {"\\\r\nx", "", 3},   // CR LF is one line end
      {"\\\rx", "", 2},     // a lone CR
      {"\\\n\nx", "", 2},   // LF, then a raw line end that is the string's
      {"\\\r", "", 2},      // a CR at the very end
      {"\\)x", "\\)", 2},   // an escaped delimiter is kept whole
      {"\\053", "\\0", 2},  // octal digits are the decoder's, one at a time
      {"\\\\x", "\\\\", 2},
  };
  for (const Case& c : cases) {
    std::string out = "(";
    EXPECT_EQ(kqAppendLiteralEscape(c.data, 1, out), c.next) << c.data;
    EXPECT_EQ(out, "(" + c.appended) << c.data;
  }
}

TEST(Hex, Conversions) {
  EXPECT_EQ(kqStrToHex("\x01\xAB\xFF"), "01ABFF");
  EXPECT_EQ(kqHexToStr("48 65\n6c"), "Hel");
  EXPECT_EQ(kqHexToStr("abc"), "\xAB");  // the odd digit is dropped
  EXPECT_EQ(kqHexToStr("4G8"), "H");     // non-digits are skipped
  EXPECT_EQ(kqHexToStr(""), "");
  TkqByteArray bytes{9, 9};
  kqHexToBytes("00 ff", bytes);
  EXPECT_EQ(bytes, (TkqByteArray{0x00, 0xFF}));

  struct ByteCase {
    const char* text;
    int result;
    int value;
  } cases[] = {{"7", 0, 7}, {"fF", 0, 255}, {"0a", 0, 10}, {"", -1, 0}, {"G", -1, 0}, {"123", -1, 0}, {"1 ", -1, 0}};
  for (const ByteCase& c : cases) {
    std::uint8_t b = 42;
    EXPECT_EQ(kqHexToByte(c.text, b), c.result) << c.text;
    EXPECT_EQ(b, c.value) << c.text;
  }
  EXPECT_TRUE(kqIsHexString("09afAF"));
  EXPECT_FALSE(kqIsHexString("0x"));
}

TEST(Octal, Conversions) {
  std::uint8_t b = 1;
  kqOctToByte("101", b);
  EXPECT_EQ(b, 'A');
  kqOctToByte("18", b);
  EXPECT_EQ(b, 16);
  kqOctToByte("19", b);
  EXPECT_EQ(b, 0);
  EXPECT_TRUE(kqIsOctString(""));
  EXPECT_TRUE(kqIsOctString("0128"));
  EXPECT_FALSE(kqIsOctString("9"));
}

TEST(SearchBuf, FindsStartxrefBackwardAsAWholeWord) {
  const std::string file = "%PDF-1.4\n...startxref\n9\nxstartxref\n1234\n%%EOF\n";
  const TkqSearchOptions options{soWholeWord};
  const char* hit = kqSearchBuf(file.data(), static_cast<std::int64_t>(file.size()),
                                static_cast<std::int64_t>(file.size()), 0, "STARTXREF", options);
  // "xstartxref" is not a whole word; the earlier keyword is the last one.
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit - file.data(), static_cast<std::ptrdiff_t>(file.find("startxref")));

  EXPECT_EQ(kqSearchBuf(file.data(), static_cast<std::int64_t>(file.size()), static_cast<std::int64_t>(file.size()), 0,
                        "STARTXREF", TkqSearchOptions{soWholeWord, soMatchCase}),
            nullptr);
}

TEST(SearchBuf, DirectionsAndBounds) {
  const std::string buf = "ab ab ab";
  const auto len = static_cast<std::int64_t>(buf.size());
  EXPECT_EQ(kqSearchBuf(buf.data(), len, 0, 1, "ab", {soDown}) - buf.data(), 3);
  EXPECT_EQ(kqSearchBuf(buf.data(), len, 5, 0, "ab", {}) - buf.data(), 3);
  EXPECT_EQ(kqSearchBuf(buf.data(), len, 1, 0, "ab", {}), nullptr);
  EXPECT_EQ(kqSearchBuf(buf.data(), len, 100, 0, "ab", {}) - buf.data(), 6);
  EXPECT_EQ(kqSearchBuf(buf.data(), len, 7, 0, "ab", {soDown}), nullptr);
  EXPECT_EQ(kqSearchBuf(buf.data(), len, 0, 0, "too long for it", {soDown}), nullptr);
  EXPECT_EQ(kqSearchBuf(buf.data(), len, 0, 0, "", {soDown}), nullptr);
}

TEST(TextRoutines, PositionsAndReplacement) {
  EXPECT_EQ(kqPosEx("b", "abcabc"), 2);
  EXPECT_EQ(kqPosEx("b", "abcabc", 3), 5);
  EXPECT_EQ(kqPosEx("b", "abcabc", 7), 0);
  EXPECT_EQ(kqPosEx("", "abc"), 0);
  EXPECT_TRUE(kqContainsText("Hello World", "WORLD"));
  EXPECT_TRUE(kqContainsText("\xC9T\xC9", "\xE9t"));  // code page 1252 letters
  EXPECT_FALSE(kqContainsText("abc", ""));

  EXPECT_EQ(kqWideReplaceText(u"Page <%pg#%> of <%PG#%>", u"<%Pg#%>", u"3"), u"Page 3 of 3");
  // The inserted text is not searched again.
  EXPECT_EQ(kqWideReplaceText(u"aA", u"a", u"aa"), u"aaaa");
  EXPECT_EQ(kqWideReplaceText(u"abc", u"", u"x"), u"abc");
  EXPECT_EQ(kqWideReplaceText(u"", u"a", u"x"), u"");
}

TEST(TextRoutines, SlicesCountCharacters) {
  EXPECT_EQ(kqLeftStr("abcdef", 2), "ab");
  EXPECT_EQ(kqRightStr("abcdef", 2), "ef");
  EXPECT_EQ(kqMidStr("abcdef", 2, 3), "bcd");
  EXPECT_EQ(kqLeftStr("abc", 10), "abc");
  EXPECT_EQ(kqRightStr("abc", -1), "");
  EXPECT_EQ(kqMidStr("abc", 5, 1), "");
}

TEST(SmallRoutines, UnitsAndRects) {
  EXPECT_DOUBLE_EQ(kqPointsToPixels(72), 96);
  EXPECT_DOUBLE_EQ(kqPixelsToPoints(96), 72);
  EXPECT_NEAR(kqDegToRad(180), 3.14159265358979, 1e-12);
  TkqFloatRect r = kqScaleFloatRect(kqFloatRect(1, 2, 3, 4), 2);
  EXPECT_EQ(r.Left, 2);
  EXPECT_EQ(r.Bottom, 8);

  int* p = new int(5);
  kqFreeAndNil(p);
  EXPECT_EQ(p, nullptr);
  int value = 0;
  EXPECT_TRUE(kqTryStrToInt("-12", value));
  EXPECT_EQ(value, -12);
  EXPECT_FALSE(kqTryStrToInt("1.5", value));
}

}  // namespace
