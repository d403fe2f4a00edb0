// The pieces the RTF writer composes its text from: control words with their
// numbers, exact heights, groups and shape properties.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "export/kqRTFSyntax.h"

namespace {

// Each case checks one builder. Word keeps a full 64-bit count. Twips multiplies by 15, so 10
// becomes 150, and a NaN length comes out as 0. Exact always writes a minus before the magnitude:
// 240 and -240 both give -240, 0 gives -0, and LLONG_MIN prints all its digits.
TEST(RTFSyntax, WordsAndTheirNumbers) {
  struct Case {
    const char* name;
    std::string rtf;
    std::string expected;
  } cases[] = {
      {"a negative number keeps its one sign", kqRTF::Word("li", -120), "\\li-120"},
      {"a count past 32 bits", kqRTF::Word("bin", 5'000'000'000LL), "\\bin5000000000"},
      {"a length in twips", kqRTF::Twips("posx", 10), "\\posx150"},
      {"a length that is no number", kqRTF::Twips("posx", std::nan("")), "\\posx0"},
      {"an exact height", kqRTF::Exact("sl", 240), "\\sl-240"},
      {"an exact height is a size whatever its sign", kqRTF::Exact("absh", -240), "\\absh-240"},
      {"an exact height of nothing", kqRTF::Exact("absh", 0), "\\absh-0"},
      {"the most negative height", kqRTF::Exact("sl", LLONG_MIN), "\\sl-9223372036854775808"},
      {"a group", kqRTF::Group("\\header " + kqRTF::Group("x")), "{\\header {x}}"},
      {"a shape property", kqRTF::Property("shapeType", 202), "{\\sp{\\sn shapeType}{\\sv 202}}"},
  };
  for (const Case& c : cases) {
    // Tags any failure with the case's name, since all cases share one expectation.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.rtf, c.expected);
  }
}

TEST(RTFSyntax, HexadecimalDataIsAppended) {
  std::string out = "\\pict ";
  const std::uint8_t bytes[] = {0x00, 0x7F, 0xA5, 0xFF};
  // Two uppercase hex digits per byte with no separator, so 0xA5 becomes "A5".
  kqRTF::AppendHex(out, bytes, sizeof bytes);
  // A zero length must append nothing; the expected string proves the first call's output is
  // untouched.
  kqRTF::AppendHex(out, bytes, 0);
  EXPECT_EQ(out, "\\pict 007FA5FF");
}

}  // namespace
