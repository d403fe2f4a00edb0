// The built-in encodings of embedded font programs: Type 1 clear text and
// bare CFF fonts, written by the tests, with damaged and hostile ones.
#include "render/kqFontProgramEncoding.h"

#include <gtest/gtest.h>

#include "tests/render/FontProgramSupport.h"

namespace {

using fonttest::Card16;
using fonttest::CFFProgram;
using fonttest::Type1Program;

// Each value becomes one char of the result, in order, so tests can write raw program bytes.
std::string Bytes(std::initializer_list<unsigned> values) {
  std::string out;
  for (unsigned v : values) out += static_cast<char>(v);
  return out;
}

TEST(Type1Encoding, EntriesOfTheClearText) {
  // Type1Program writes a clear-text program with the given code and name entries.
  const auto encoding = kqType1ProgramEncoding(Type1Program({{12, "fi"}, {123, "endash"}, {65, "A"}}));
  ASSERT_TRUE(encoding.has_value());
  EXPECT_FALSE(encoding->Standard);
  EXPECT_EQ(encoding->Names[12], "fi");
  EXPECT_EQ(encoding->Names[123], "endash");
  EXPECT_EQ(encoding->Names[65], "A");
  // A code with no entry gets an empty name.
  EXPECT_EQ(encoding->Names[66], "");
}

// Entries count only if they sit between /Encoding and the def that closes it, and before eexec.
// StandardEncoding gives Standard with no entries. A code above 255, or a program cut short, gives
// no encoding at all rather than a partial one.
TEST(Type1Encoding, WrittenInOtherWays) {
  const struct {
    const char* name;
    std::string program;
    bool found, standard;
    int code;
    const char* glyph;
  } cases[] = {
      {"standard", "%!FontType1\n/Encoding StandardEncoding def\ncurrentfile eexec\n", true, true, 0, ""},
      {"names against their codes", "/Encoding 256 array\ndup 12/fi put dup 13/fl put readonly def", true, false, 13,
       "fl"},
      {"a comment among the entries", "/Encoding 256 array\ndup 12 % ligature\n/fi put\nreadonly def", true, false, 12,
       "fi"},
      {"entries after the def are not the encoding", "/Encoding 256 array\ndef\ndup 12 /fi put", false, false, 0, ""},
      {"entries after eexec are not read", "/Encoding 256 array\ncurrentfile eexec\ndup 12 /fi put def", false, false,
       0, ""},
      {"no encoding", "%!FontType1\n/FontName /X def\ncurrentfile eexec\n", false, false, 0, ""},
      {"codes beyond a byte", "/Encoding 256 array\ndup 256 /fi put dup 9999 /fl put def", false, false, 0, ""},
      {"cut short", "/Encoding 256 array\ndup 12 /fi", false, false, 0, ""},
      {"empty", "", false, false, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto encoding = kqType1ProgramEncoding(c.program);
    ASSERT_EQ(encoding.has_value(), c.found);
    // When no encoding is expected, the other fields are not checked.
    if (!encoding) continue;
    EXPECT_EQ(encoding->Standard, c.standard);
    EXPECT_EQ(encoding->Names[static_cast<std::size_t>(c.code)], c.glyph);
  }
}

TEST(CFFEncoding, CodesAndNamesOfEachFormat) {
  // Glyphs 1..4 are "A" (SID 34), "ff" (266, an expert string), "fi" (109)
  // and a custom string (SID 391).
  std::string charset0(1, '\0');
  // A leading zero byte followed by one Card16 SID per glyph makes a format-0 charset.
  for (unsigned sid : {34u, 266u, 109u, 391u}) Card16(charset0, sid);
  std::string charset1 = "\x01";  // 34..35, then 109 and 391
  Card16(charset1, 34), charset1 += '\x01';
  Card16(charset1, 109), charset1 += '\x00';
  Card16(charset1, 391), charset1 += '\x00';
  const struct {
    const char* name;
    std::string charset, encoding;
    std::vector<std::pair<int, const char*>> expected;
  } cases[] = {
      {"codes one by one",
       charset0,
       Bytes({0, 4, 65, 11, 12, 32}),
       {{65, "A"}, {11, "ff"}, {12, "fi"}, {32, "suppress"}, {66, ""}}},
      {"ranges of codes", charset0, Bytes({1, 2, 11, 1, 65, 1}), {{11, "A"}, {12, "ff"}, {65, "fi"}, {66, "suppress"}}},
      {"ranged charset", charset1, Bytes({0, 4, 65, 66, 12, 32}), {{65, "A"}, {66, "B"}, {12, "fi"}, {32, "suppress"}}},
      {"supplements",
       charset0,
       Bytes({0x80, 1, 65, 2, 123, 0, 111, 124, 0, 137}),
       {{65, "A"}, {123, "endash"}, {124, "emdash"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // CFFProgram is given five glyphs because the charset covers glyphs 1 to 4 after glyph 0. The
    // one extra string becomes custom SID 391, which is why that glyph is named "suppress".
    const auto encoding = kqCFFProgramEncoding(CFFProgram(5, c.charset, c.encoding, {"suppress"}));
    ASSERT_TRUE(encoding.has_value());
    EXPECT_FALSE(encoding->Standard);
    // Codes the encoding does not assign, such as 66 in the first case, come back with an empty
    // name.
    for (const auto& [code, glyph] : c.expected) EXPECT_EQ(encoding->Names[static_cast<std::size_t>(code)], glyph);
  }
  // A program with empty charset and encoding data reports the standard encoding instead of none.
  const auto standard = kqCFFProgramEncoding(CFFProgram(3, "", ""));
  ASSERT_TRUE(standard.has_value());
  EXPECT_TRUE(standard->Standard);
}

// Damaged programs give no encoding and never read past their end.
TEST(CFFEncoding, DamagedProgramsGiveNone) {
  std::string charset(1, '\0');
  Card16(charset, 34);
  // The intact program is checked first, so each damaged case below fails because of its own
  // change and not because of the builder.
  const std::string good = CFFProgram(2, charset, Bytes({0, 1, 65}));
  ASSERT_TRUE(kqCFFProgramEncoding(good).has_value());
  const struct {
    const char* name;
    std::string program;
  } cases[] = {
      {"empty", ""},
      {"version 2", "\x02" + good.substr(1)},
      {"header only", good.substr(0, 4)},
      {"cut in the encoding", good.substr(0, good.size() - 1)},
      {"cut in the charset", good.substr(0, good.size() - 4)},
      {"CID-keyed",
       CFFProgram(2, charset, Bytes({0, 1, 65}), {},
                  fonttest::CFFNumber(391) + fonttest::CFFNumber(392) + fonttest::CFFNumber(0) + "\x0C\x1E")},
      {"more glyphs than the charset holds", CFFProgram(60, charset, Bytes({0, 1, 65}))},
      {"unknown encoding format", CFFProgram(2, charset, Bytes({5, 1, 65}))},
      {"index of a bad offset size", good.substr(0, 4) + Bytes({0, 1, 9}) + good.substr(7)},
  };
  // Each case cuts, corrupts or changes one part of the intact program, or declares a font kind or
  // a glyph count the reader refuses. Every one must give an empty result.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(kqCFFProgramEncoding(c.program).has_value());
  }
}

}  // namespace
