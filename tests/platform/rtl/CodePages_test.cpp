/*
 * Checks the code page layer of the runtime: the fixed system code pages, the mapping between font
 * charsets and code pages, and conversion between bytes and UTF-16 text in both directions for
 * single-byte, double-byte, symbol and UTF-8 pages. Each test passes tables of byte and character
 * pairs through MultiByteToWideChar and WideCharToMultiByte. Where a test passes the usedDefault
 * flag, it checks whether any character had to be replaced by the default byte. Malformed input is
 * held in ExactBytes blocks, so a decoder that reads past its input shows up under the address
 * sanitizer. The last test runs the same conversions on four threads at once and expects identical
 * results.
 */
#include "platform/rtl/CodePages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace qf {
namespace {

// Bytes in a heap block of exactly their size, so that a read past the end
// is caught by the address sanitizer.
class ExactBytes {
 public:
  // size_ is kept separately because the unique_ptr array carries no length; an empty input gives
  // a zero-size new[], which the language allows.
  explicit ExactBytes(std::string_view bytes) : size_(bytes.size()), data_(new char[bytes.size()]) {
    std::copy(bytes.begin(), bytes.end(), data_.get());
  }
  // The view covers exactly size_ bytes with no terminator, so a decoder that relies on a trailing
  // zero reads outside the block.
  std::string_view view() const { return {data_.get(), size_}; }

 private:
  std::size_t size_;
  std::unique_ptr<char[]> data_;
};

TEST(CodePages, FixedSystemCodePages) {
  // Every later test that uses CP_ACP, CP_OEMCP or AnsiToWide relies on these two pages being 1252
  // and 437.
  EXPECT_EQ(GetACP(), 1252u);
  EXPECT_EQ(GetOEMCP(), 437u);
}

TEST(CodePages, CharsetTable) {
  struct Case {
    std::uint8_t charset;
    unsigned codePage;
  } cases[] = {
      {ANSI_CHARSET, 1252},        {SHIFTJIS_CHARSET, 932},    {HANGEUL_CHARSET, 949},  {JOHAB_CHARSET, 1361},
      {GB2312_CHARSET, 936},       {CHINESEBIG5_CHARSET, 950}, {GREEK_CHARSET, 1253},   {TURKISH_CHARSET, 1254},
      {VIETNAMESE_CHARSET, 1258},  {HEBREW_CHARSET, 1255},     {ARABIC_CHARSET, 1256},  {BALTIC_CHARSET, 1257},
      {THAI_CHARSET, 874},         {EASTEUROPE_CHARSET, 1250}, {RUSSIAN_CHARSET, 1251}, {MAC_CHARSET, 10000},
      {SYMBOL_CHARSET, CP_SYMBOL}, {OEM_CHARSET, 437},
  };
  // Each row is checked in both directions, so the mapping must be one to one for these charsets.
  for (const Case& c : cases) {
    EXPECT_EQ(CharsetToCodePage(c.charset), c.codePage) << int(c.charset);
    EXPECT_EQ(CodePageToCharset(c.codePage), c.charset) << c.codePage;
  }
  // Charsets with no row, DEFAULT_CHARSET or an arbitrary 99, fall back to page 1252. Code pages
  // with no charset, UTF-8 or 12345, give DEFAULT_CHARSET, and CP_ACP counts as the ANSI page.
  EXPECT_EQ(CharsetToCodePage(DEFAULT_CHARSET), 1252u);
  EXPECT_EQ(CharsetToCodePage(99), 1252u);
  EXPECT_EQ(CodePageToCharset(CP_ACP), ANSI_CHARSET);
  EXPECT_EQ(CodePageToCharset(CP_UTF8), DEFAULT_CHARSET);
  EXPECT_EQ(CodePageToCharset(12345), DEFAULT_CHARSET);
}

TEST(CodePages, AnsiIsWindows1252) {
  // Every byte converts and comes back unchanged, the five unassigned ones
  // included (they stand for the C1 controls of the same value).
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  // The 256 bytes must give exactly 256 UTF-16 units, one per byte, for the indexing by byte value
  // below to be valid.
  std::u16string wide = AnsiToWide(all);
  ASSERT_EQ(wide.size(), 256u);
  // Starting the flag at true shows that the conversion clears it rather than leaving it
  // untouched.
  bool usedDefault = true;
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, wide, '?', &usedDefault), all);
  EXPECT_FALSE(usedDefault);

  struct Case {
    std::uint8_t byte;
    char16_t wide;
  } cases[] = {{0x41, u'A'},      {0x80, u'\u20AC'}, {0x81, u'\u0081'}, {0x8D, u'\u008D'},
               {0x8F, u'\u008F'}, {0x90, u'\u0090'}, {0x9D, u'\u009D'}, {0x92, u'\u2019'},
               {0x9F, u'\u0178'}, {0xA0, u'\u00A0'}, {0xE9, u'\u00E9'}, {0xFF, u'\u00FF'}};
  // wide is indexed by the byte value itself, which works because the input held bytes 0 through
  // 255 in order.
  for (const Case& c : cases) EXPECT_EQ(wide[c.byte], c.wide) << int(c.byte);
}

TEST(CodePages, CharactersOutsideTheCodePageBecomeTheDefault) {
  struct Case {
    unsigned codePage;
    std::u16string text;
    char defaultChar;
    std::string bytes;
  } cases[] = {
      {1252, u"a\u0100b", '?', "a?b"},       {1252, u"\u4E2D", '#', "#"},
      {1252, u"x\U0001F600y", '?', "x?y"},  // one default for the whole pair
      {1252, u"\xD800z", '?', "?z"},        // unpaired high surrogate
      {1252, u"z\xDC00", '?', "z?"},        // unpaired low surrogate
      {1251, u"\u0416\u00E9", '?', "\xC6?"}, {932, u"A\u0100", '?', "A?"},
      {932, u"\U0001F600", '?', "?"},        {932, u"\xDBFF", '?', "?"},
      {CP_SYMBOL, u"\u00E9", '?', "?"},
  };
  // usedDefault starts false so that EXPECT_TRUE proves the conversion set it.
  for (const Case& c : cases) {
    bool usedDefault = false;
    // The caller's default byte is what gets written, as the '#' row shows. On double-byte page
    // 932 each replaced character is still one byte of the default.
    EXPECT_EQ(WideCharToMultiByte(c.codePage, c.text, c.defaultChar, &usedDefault), c.bytes) << c.codePage;
    EXPECT_TRUE(usedDefault) << c.codePage;
  }
  bool usedDefault = true;
  // Text entirely inside the page clears the flag even though it was true before the call.
  EXPECT_EQ(WideCharToMultiByte(1252, u"plain", '?', &usedDefault), "plain");
  EXPECT_FALSE(usedDefault);
}

TEST(CodePages, SingleByteCodePagesFromTheSystem) {
  struct Case {
    unsigned codePage;
    std::uint8_t byte;
    char16_t wide;
  } cases[] = {
      {1250, 0x8A, u'\u0160'},     {1250, 0xB9, u'\u0105'},     {1251, 0xC0, u'\u0410'}, {1251, 0xFF, u'\u044F'},
      {1253, 0xC1, u'\u0391'},     {1253, 0xAA, u'\uFFFD'},     {1254, 0xD0, u'\u011E'}, {1255, 0xE0, u'\u05D0'},
      {1256, 0xC7, u'\u0627'},     {1257, 0xC0, u'\u0104'},     {1258, 0xC3, u'\u0102'}, {1258, 0xCC, u'\u0300'},
      {874, 0x80, u'\u20AC'},      {874, 0xA1, u'\u0E01'},      {874, 0xDB, u'\uFFFD'},  {10000, 0x80, u'\u00C4'},
      {10000, 0xA5, u'\u2022'},    {437, 0x80, u'\u00C7'},      {437, 0xB0, u'\u2591'},  {437, 0x41, u'A'},
      {CP_OEMCP, 0x82, u'\u00E9'}, {CP_MACCP, 0x8E, u'\u00E9'},
  };
  // Rows mapped to U+FFFD mark bytes the page leaves undefined; they are decoded but not encoded
  // back, since U+FFFD names no single byte to return to. The CP_OEMCP and CP_MACCP rows expect
  // what pages 437 and 10000 give for those bytes.
  for (const Case& c : cases) {
    std::string byte(1, static_cast<char>(c.byte));
    EXPECT_EQ(MultiByteToWideChar(c.codePage, byte), std::u16string(1, c.wide)) << c.codePage << " " << int(c.byte);
    if (c.wide != u'\uFFFD') {
      EXPECT_EQ(WideCharToMultiByte(c.codePage, std::u16string(1, c.wide)), byte) << c.codePage;
    }
  }
}

TEST(CodePages, SingleByteCodePagesRoundTripEveryDefinedByte) {
  for (unsigned codePage : {1250u, 1251u, 1253u, 1254u, 1255u, 1256u, 1257u, 1258u, 874u, 10000u, 437u}) {
    for (int b = 0; b < 256; ++b) {
      std::string byte(1, static_cast<char>(b));
      std::u16string wide = MultiByteToWideChar(codePage, byte);
      // Every byte of a single-byte page, defined or not, must decode to exactly one unit. Only
      // the defined ones must encode back to the same byte without the default.
      ASSERT_EQ(wide.size(), 1u) << codePage << " " << b;
      if (wide[0] == u'\uFFFD') continue;
      bool usedDefault = true;
      EXPECT_EQ(WideCharToMultiByte(codePage, wide, '?', &usedDefault), byte) << codePage << " " << b;
      EXPECT_FALSE(usedDefault);
    }
  }
}

TEST(CodePages, CombiningMarksStaySeparate) {
  // One character per byte, as the platform converts: no composition of a
  // letter with the tone or point mark that follows it.
  EXPECT_EQ(MultiByteToWideChar(1258, "A\xCC"), u"A\u0300");
  EXPECT_EQ(MultiByteToWideChar(1255, "\xE0\xC8"), u"\u05D0\u05B8");
  // The way back likewise keeps the base letter and the mark as two separate bytes.
  EXPECT_EQ(WideCharToMultiByte(1258, u"A\u0300"), "A\xCC");
  // A precomposed letter the code page lacks is not decomposed.
  bool usedDefault = false;
  EXPECT_EQ(WideCharToMultiByte(1258, u"\u1EA0", '?', &usedDefault), "?");
  EXPECT_TRUE(usedDefault);
}

TEST(CodePages, DoubleByteCodePages) {
  struct Case {
    unsigned codePage;
    std::string bytes;
    std::u16string wide;
  } cases[] = {
      {932, "\x82\xA0", u"\u3042"},
      {932, "A\xB1Z", u"A\uFF71Z"},  // half-width katakana is one byte
      {932, "\x93\xFA\x96\x7B", u"\u65E5\u672C"},
      {936, "\xC4\xE3\xBA\xC3", u"\u4F60\u597D"},
      {949, "\xB0\xA1", u"\uAC00"},
      {950, "\xA4\xA4\xA4\xE5", u"\u4E2D\u6587"},
      {1361, "\x88\x61", u"\uAC00"},
      {932, "", u""},
  };
  // Each row must round-trip, so the encoder must choose the same pair the decoder accepts.
  // Single-byte characters mixed in, such as A and Z around the half-width katakana, must stay one
  // byte, and empty input gives empty output.
  for (const Case& c : cases) {
    EXPECT_EQ(MultiByteToWideChar(c.codePage, c.bytes), c.wide) << c.codePage;
    bool usedDefault = true;
    EXPECT_EQ(WideCharToMultiByte(c.codePage, c.wide, '?', &usedDefault), c.bytes) << c.codePage;
    EXPECT_FALSE(usedDefault) << c.codePage;
  }
}

TEST(CodePages, BrokenDoubleByteInputBecomesReplacementCharacters) {
  struct Case {
    unsigned codePage;
    std::string bytes;
    std::u16string wide;
  } cases[] = {
      {932, "A\x82", u"A\uFFFD"},  // lead byte cut off by the end
      {936, "\xC4", u"\uFFFD"},
      {949, "x\xB0", u"x\uFFFD"},
      {950, "\xA4", u"\uFFFD"},
      {1361, "\x88", u"\uFFFD"},
      {932, "\x82\nB", u"\uFFFD\nB"},  // a line break is no trail byte
      {932, "\x85\x40Z", u"\uFFFDZ"},  // an unassigned pair is one character
      {949,
       "\xFF"
       "A",
       u"\uFFFDA"},  // not a lead byte at all
  };
  // ExactBytes makes a lead byte at the very end detectable only by the length. A byte that fails
  // as a trail byte is decoded again on its own, so the newline and the A survive beside the
  // single U+FFFD.
  for (const Case& c : cases) {
    ExactBytes bytes(c.bytes);
    EXPECT_EQ(MultiByteToWideChar(c.codePage, bytes.view()), c.wide) << c.codePage;
  }
}

TEST(CodePages, LeadBytes) {
  struct Case {
    unsigned codePage;
    std::uint8_t byte;
    bool lead;
  } cases[] = {
      {932, 0x80, false},  {932, 0x81, true},   {932, 0x9F, true},  {932, 0xA0, false},  {932, 0xDF, false},
      {932, 0xE0, true},   {932, 0xFC, true},   {932, 0xFD, false}, {936, 0x80, false},  {936, 0x81, true},
      {936, 0xFE, true},   {936, 0xFF, false},  {949, 0x81, true},  {950, 0xFE, true},   {950, 0x40, false},
      {1361, 0x83, false}, {1361, 0x84, true},  {1361, 0xD3, true}, {1361, 0xD4, false}, {1361, 0xD8, true},
      {1361, 0xDE, true},  {1361, 0xDF, false}, {1361, 0xE0, true}, {1361, 0xF9, true},  {1361, 0xFA, false},
  };
  // The rows test both ends of each lead range. For 932, 0x81 to 0x9F and 0xE0 to 0xFC are leads,
  // while 0x80, 0xA0, 0xDF and 0xFD are not. For 1361 there are three ranges: 0x84 to 0xD3, 0xD8
  // to 0xDE and 0xE0 to 0xF9.
  for (const Case& c : cases)
    EXPECT_EQ(IsDBCSLeadByteEx(c.codePage, c.byte), c.lead) << c.codePage << " " << int(c.byte);
  // Single-byte pages, UTF-8 and the symbol page have no lead bytes. IsDBCSLeadByte, which takes
  // no page, must also answer false for every byte, as 1252 does.
  for (int b = 0; b < 256; ++b) {
    for (unsigned codePage : {1252u, 1251u, 437u, unsigned(CP_UTF8), unsigned(CP_SYMBOL)}) {
      EXPECT_FALSE(IsDBCSLeadByteEx(codePage, static_cast<std::uint8_t>(b)));
    }
    EXPECT_FALSE(IsDBCSLeadByte(static_cast<std::uint8_t>(b)));
  }
}

TEST(CodePages, SymbolCodePage) {
  // Each byte b comes out as U+F000 plus b, so 0x41 becomes U+F041 and 0xFF becomes U+F0FF.
  EXPECT_EQ(MultiByteToWideChar(CP_SYMBOL, "\x20\x41\xFF"), u"\uF020\uF041\uF0FF");
  bool usedDefault = true;
  EXPECT_EQ(WideCharToMultiByte(CP_SYMBOL, u"\uF020\uF041\uF0FF", '?', &usedDefault), "\x20\x41\xFF");
  EXPECT_FALSE(usedDefault);
  // Plain ASCII is accepted on the way back.
  EXPECT_EQ(WideCharToMultiByte(CP_SYMBOL, u"ab\uF062", '?', &usedDefault), "abb");
  EXPECT_FALSE(usedDefault);
  EXPECT_EQ(CodePageToCharset(CP_SYMBOL), SYMBOL_CHARSET);
}

TEST(CodePages, UnknownCodePagesConvertNothing) {
  bool usedDefault = true;
  // An unknown page gives empty output rather than one replacement per character, and it reports
  // no default as used.
  EXPECT_EQ(MultiByteToWideChar(12345, "abc"), u"");
  EXPECT_EQ(WideCharToMultiByte(12345, u"abc", '?', &usedDefault), "");
  EXPECT_FALSE(usedDefault);
}

TEST(Utf8, DecodesValidText) {
  // Covers sequences of one to four bytes; the four-byte one becomes a surrogate pair.
  EXPECT_EQ(Utf8ToWide("A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), u"A\u00E9\u20AC\U0001F600");
  // The largest three-byte and four-byte values, U+FFFF and U+10FFFF, are accepted, so the limits
  // themselves are inside the valid range.
  EXPECT_EQ(Utf8ToWide("\xEF\xBF\xBF\xF4\x8F\xBF\xBF"), u"\uFFFF\U0010FFFF");
  // MultiByteToWideChar with CP_UTF8 gives the same result as Utf8ToWide.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, "\xC3\xA9"), u"\u00E9");
}

TEST(Utf8, InvalidSequencesBecomeReplacementCharacters) {
  struct Case {
    std::string bytes;
    std::u16string wide;
  } cases[] = {
      {"\x80", u"\uFFFD"},      // lone continuation byte
      {"a\xC3", u"a\uFFFD"},    // cut off at the end
      {"\xE2\x82", u"\uFFFD"},  // cut off: one character for the start
      {"\xE2\x82"
       "A",
       u"\uFFFDA"},
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong
      {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},            // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {"\xF5\x80", u"\uFFFD\uFFFD"},
      {"\xFF"
       "b",
       u"\uFFFDb"},
      {"\xF0\x9F\x98", u"\uFFFD"},
  };
  // A valid but truncated prefix gives one U+FFFD in total. A sequence that is wrong from its
  // second byte gives one U+FFFD per byte: overlong forms, encoded surrogates, values past
  // U+10FFFF and 0xF5. For example, E0 80 AF becomes three.
  for (const Case& c : cases) {
    ExactBytes bytes(c.bytes);
    EXPECT_EQ(Utf8ToWide(bytes.view()), c.wide);
  }
}

TEST(Utf8, EncodesAndReplacesUnpairedSurrogates) {
  // The surrogate pair is joined into one four-byte sequence, not two three-byte ones.
  EXPECT_EQ(WideToUtf8(u"A\u00E9\u20AC\U0001F600"), "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(WideToUtf8(u"a\xD800"
                       "b"),
            "a\xEF\xBF\xBD"
            "b");
  // An unpaired surrogate, low or high, becomes the three-byte encoding of U+FFFD instead of being
  // encoded as a surrogate.
  EXPECT_EQ(WideToUtf8(u"\xDC00"), "\xEF\xBF\xBD");
  EXPECT_EQ(WideToUtf8(u"\xD83D"), "\xEF\xBF\xBD");
  bool usedDefault = false;
  // On the UTF-8 page, WideCharToMultiByte writes U+FFFD instead of the '?' default, yet still
  // reports that a replacement happened.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, u"\xD800", '?', &usedDefault), "\xEF\xBF\xBD");
  EXPECT_TRUE(usedDefault);
  // A U+FFFD already in the input is ordinary text, so the flag stays false.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, u"\uFFFD\U0001F600", '?', &usedDefault), "\xEF\xBF\xBD\xF0\x9F\x98\x80");
  EXPECT_FALSE(usedDefault);
}

TEST(CodePages, ConversionsOnSeveralThreadsAgree) {
  const std::string japanese = "\x93\xFA\x96\x7B\x8C\xEA";
  const std::u16string expected = u"\u65E5\u672C\u8A9E";
  std::vector<std::thread> threads;
  // Each thread counts into its own slot, so no two threads write the same int and the counters
  // need no lock.
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop variable keeps changing. Everything else is captured
    // by reference and outlives the threads, which are joined before the test ends.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 500; ++i) {
        if (MultiByteToWideChar(932, japanese) != expected) ++failures[t];
        if (WideCharToMultiByte(932, expected) != japanese) ++failures[t];
        // Mixing a double-byte and a single-byte page in one loop makes threads switch between
        // pages while the other threads do the same.
        if (MultiByteToWideChar(1251, "\xC0") != u"\u0410") ++failures[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int f : failures) EXPECT_EQ(f, 0);
}

}  // namespace
}  // namespace qf
