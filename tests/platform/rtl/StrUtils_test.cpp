/*
 * Covers the string helpers. These are single-byte case mapping (the Ansi forms cover the extended
 * code page, the plain forms ASCII only) and UTF-16 case mapping. They also include comparisons,
 * trimming, search, replacement and quoting. Comparison results are checked by sign only.
 */
#include "platform/rtl/StrUtils.h"

#include <gtest/gtest.h>

namespace qf {
namespace {

// Reduces a comparison result to -1, 0 or 1, since only its sign is checked.
int Sign(int v) { return (v > 0) - (v < 0); }

// Each pair must map both ways, so upper and lower casing undo each other on these bytes.
TEST(StrUtils, AnsiCaseFollowsCodePage1252) {
  struct Case {
    const char* lower;
    const char* upper;
  } pairs[] = {
      {"abc", "ABC"},
      {"\xE0\xE9\xEE\xF5\xFC\xE7\xF1\xE6\xF8\xFE", "\xC0\xC9\xCE\xD5\xDC\xC7\xD1\xC6\xD8\xDE"},  // àéîõüçñæøþ
      {"\x9A\x9C\x9E\xFF", "\x8A\x8C\x8E\x9F"},                                                  // š œ ž ÿ
  };
  for (const Case& c : pairs) {
    EXPECT_EQ(AnsiUpperCase(c.lower), c.upper);
    EXPECT_EQ(AnsiLowerCase(c.upper), c.lower);
  }
  // No case: ß, µ, the multiplication and division signs, digits, symbols.
  const char* caseless =
      "\xDF\xB5\xD7\xF7"
      "123-_\x80\x99";
  // Bytes without a case partner stay as they are in both directions.
  EXPECT_EQ(AnsiUpperCase(caseless), caseless);
  EXPECT_EQ(AnsiLowerCase(caseless), caseless);
  // The plain forms touch ASCII only.
  EXPECT_EQ(UpperCase("a\xE9z"), "A\xE9Z");
  EXPECT_EQ(LowerCase("A\xC9Z"), "a\xC9z");
}

TEST(StrUtils, WideCase) {
  EXPECT_EQ(WideUpperCase(u"abc\u00E9\u03B1\u0434"), u"ABC\u00C9\u0391\u0414");
  EXPECT_EQ(WideLowerCase(u"ABC\u00C9\u0391\u0414"), u"abc\u00E9\u03B1\u0434");
  // A lone surrogate passes through unchanged while the rest is mapped.
  EXPECT_EQ(WideUpperCase(u"\xD800x"), u"\xD800X");
}

// CompareStr is case-sensitive and ranks "abc" above "ABC". CompareText folds ASCII only. A prefix
// ranks before the longer string.
TEST(StrUtils, Comparisons) {
  struct Case {
    const char* a;
    const char* b;
    int str, text, ansiText;
  } cases[] = {
      {"abc", "abc", 0, 0, 0},    {"abc", "ABC", 1, 0, 0},
      {"abc", "abd", -1, -1, -1}, {"ab", "abc", -1, -1, -1},
      {"b", "A", 1, 1, 1},        {"\xE9t\xE9", "\xC9T\xC9", 1, 1, 0},  // été / ÉTÉ: only the Ansi form knows é
      {"", "", 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sign(CompareStr(c.a, c.b)), c.str) << c.a << " " << c.b;
    EXPECT_EQ(Sign(CompareText(c.a, c.b)), c.text) << c.a << " " << c.b;
    EXPECT_EQ(Sign(AnsiCompareText(c.a, c.b)), c.ansiText) << c.a << " " << c.b;
    EXPECT_EQ(SameText(c.a, c.b), c.text == 0);
    EXPECT_EQ(AnsiSameText(c.a, c.b), c.ansiText == 0);
  }
}

TEST(StrUtils, Trim) {
  // Every byte up to and including space is trimmed, control bytes and NUL included.
  EXPECT_EQ(Trim("  \t\r\n a b \x01\x1F "), "a b");
  EXPECT_EQ(TrimLeft("  a  "), "a  ");
  EXPECT_EQ(TrimRight("  a  "), "  a");
  // The length constructor keeps the embedded NULs that a C-string literal would cut off.
  EXPECT_EQ(Trim(std::string("\0x\0", 3)), "x");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim("\xA0x\xA0"), "\xA0x\xA0");  // a no-break space is no blank
}

// Positions are 1-based. 0 means not found, and an empty needle is never found.
TEST(StrUtils, Pos) {
  EXPECT_EQ(Pos("b", "abcb"), 2);
  EXPECT_EQ(Pos("abc", "abc"), 1);
  EXPECT_EQ(Pos("x", "abc"), 0);
  EXPECT_EQ(Pos("", "abc"), 0);
  EXPECT_EQ(Pos("abcd", "abc"), 0);
  EXPECT_EQ(Pos("B", "abc"), 0);
}

// Without rfReplaceAll only the first match changes. Matching resumes after each replacement, so
// "aaaa" with "aa" to "a" gives "aa". An empty pattern leaves the text as it is.
TEST(StrUtils, StringReplace) {
  struct Case {
    const char* s;
    const char* oldPattern;
    const char* newPattern;
    int flags;
    const char* result;
  } cases[] = {
      {"a-b-c", "-", "+", 0, "a+b-c"},
      {"a-b-c", "-", "+", rfReplaceAll, "a+b+c"},
      {"aaa", "a", "aa", rfReplaceAll, "aaaaaa"},  // replaced text is not searched again
      {"aaaa", "aa", "a", rfReplaceAll, "aa"},
      {"Hello hello", "HELLO", "bye", rfReplaceAll | rfIgnoreCase, "bye bye"},
      {"Hello hello", "HELLO", "bye", rfReplaceAll, "Hello hello"},
      {"\xC9t\xE9", "\xE9", "e", rfReplaceAll | rfIgnoreCase, "ete"},
      {"abc", "", "x", rfReplaceAll, "abc"},
      {"", "a", "b", rfReplaceAll, ""},
      {"abc", "abc", "", 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StringReplace(c.s, c.oldPattern, c.newPattern, c.flags), c.result) << c.s << " " << c.oldPattern;
  }
}

TEST(StrUtils, Quoting) {
  EXPECT_EQ(QuotedStr("it's"), "'it''s'");
  EXPECT_EQ(AnsiQuotedStr("a\"b", '"'), "\"a\"\"b\"");
  EXPECT_EQ(StringOfChar('x', 3), "xxx");
  EXPECT_EQ(StringOfChar('x', -1), "");

  // pos is a 0-based index that must point at the opening quote. On success it moves past the
  // closing quote, or to the end for unterminated text. If pos is not on a quote, or is past the
  // end, the result is empty and pos stays put.
  struct Case {
    const char* s;
    std::size_t pos;
    const char* text;
    std::size_t end;
  } cases[] = {
      {"'it''s' rest", 0, "it's", 7},
      {"x'ab'", 1, "ab", 5},
      {"'unterminated", 0, "unterminated", 13},
      {"''", 0, "", 2},
      {"'a''", 0, "a'", 4},
      {"no quote", 0, "", 0},
      {"'", 5, "", 5},
  };
  for (const Case& c : cases) {
    std::size_t pos = c.pos;
    EXPECT_EQ(AnsiExtractQuotedStr(c.s, pos, '\''), c.text) << c.s;
    EXPECT_EQ(pos, c.end) << c.s;
  }
}

}  // namespace
}  // namespace qf
