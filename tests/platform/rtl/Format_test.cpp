/*
 * Tests Format, a printf-like formatter that takes a braced list of mixed-type arguments and,
 * optionally, TFormatSettings. The cases cover integers, floats, strings, chars and pointers, with
 * width, precision, '*' and 'n:' argument indexes. A specifier that is malformed, has no argument
 * or does not fit its argument raises EConvertError, and a width taken from data stays bounded.
 * Each table pairs a call's actual result with the expected text.
 */
#include "platform/rtl/Format.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/rtl/Exceptions.h"

namespace qf {
namespace {

// The result is computed when the table is built, so a call that throws ends the whole test, not
// just one row.
struct Case {
  std::string actual;
  const char* expected;
};

TEST(Format, Integers) {
  // With a plain int, %u and %x work on 32 bits (-1 gives 4294967295 and FFFFFFFF), while a 64-bit
  // argument gives 64 bits. %d prints the largest unsigned 64-bit value as unsigned, and %x and %X
  // both give upper case.
  const Case cases[] = {
      {Format("%d", {42}), "42"},
      {Format("%d", {-42}), "-42"},
      {Format("%5d|", {42}), "   42|"},
      {Format("%-5d|", {42}), "42   |"},
      {Format("%.5d", {42}), "00042"},
      {Format("%.5d", {-42}), "-00042"},
      {Format("%8.3d|", {-7}), "    -007|"},
      {Format("%d", {9223372036854775807LL}), "9223372036854775807"},
      {Format("%d", {-9223372036854775807LL - 1}), "-9223372036854775808"},
      {Format("%d", {18446744073709551615ULL}), "18446744073709551615"},
      {Format("%u", {42u}), "42"},
      {Format("%u", {-1}), "4294967295"},
      {Format("%u", {5000000000ULL}), "5000000000"},
      {Format("%u", {-1LL}), "18446744073709551615"},
      {Format("%x", {255}), "FF"},
      {Format("%X", {255}), "FF"},
      {Format("%.4x", {255}), "00FF"},
      {Format("%x", {-1}), "FFFFFFFF"},
      {Format("%x", {-1LL}), "FFFFFFFFFFFFFFFF"},
      {Format("%x", {0x123456789ULL}), "123456789"},
      {Format("%D", {7}), "7"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(Format, FloatsFollowTheSettings) {
  // %f without a precision gives two decimals and %.0f of 2.5 gives 3. %e gives 15 significant
  // digits and a signed three-digit exponent, %g drops trailing zeros and writes 1e20 as 1E20, and
  // %n adds thousand separators.
  const Case cases[] = {
      {Format("%f", {1234.5}), "1234.50"},
      {Format("%.3f", {2.0 / 3}), "0.667"},
      {Format("%.0f", {2.5}), "3"},
      {Format("%8.1f|", {-3.14159}), "    -3.1|"},
      {Format("%-8.1f|", {3.14159}), "3.1     |"},
      {Format("%e", {1234.5}), "1.23450000000000E+003"},
      {Format("%.3e", {-0.000123456}), "-1.23E-004"},
      {Format("%g", {1234.5}), "1234.5"},
      {Format("%g", {1e20}), "1E20"},
      {Format("%g", {0.0001}), "0.0001"},
      {Format("%.3g", {3.14159}), "3.14"},
      {Format("%n", {1234567.891}), "1,234,567.89"},
      {Format("%.0n", {1234567.891}), "1,234,568"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);

  // These settings swap both separators; InvariantFormatSettings brings back the point.
  TFormatSettings comma;
  comma.DecimalSeparator = ',';
  comma.ThousandSeparator = '.';
  EXPECT_EQ(Format("%.2f", {1.5}, comma), "1,50");
  EXPECT_EQ(Format("%n", {1234.5}, comma), "1.234,50");
  EXPECT_EQ(Format("%.2f", {1.5}, InvariantFormatSettings()), "1.50");
}

TEST(Format, StringsCharsAndPointers) {
  // A null char pointer prints as empty, %p pads to eight upper-case hex digits, and arguments
  // beyond the specifiers are ignored.
  const Case cases[] = {
      {Format("%s", {"abc"}), "abc"},
      {Format("[%6s]", {"abc"}), "[   abc]"},
      {Format("[%-6s]", {"abc"}), "[abc   ]"},
      {Format("[%.2s]", {"abc"}), "[ab]"},
      {Format("[%5.2s]", {"abc"}), "[   ab]"},
      {Format("%s", {std::string("std")}), "std"},
      {Format("%s", {std::string_view("view")}), "view"},
      {Format("%s", {'x'}), "x"},
      {Format("%s", {static_cast<const char*>(nullptr)}), ""},
      {Format("%s", {""}), ""},
      {Format("%p", {static_cast<const void*>(nullptr)}), "00000000"},
      {Format("%p", {reinterpret_cast<const void*>(0xABCD)}), "0000ABCD"},
      {Format("100%%", {}), "100%"},
      {Format("%%%d%%", {5}), "%5%"},
      {Format("no specifiers", {1, 2}), "no specifiers"},
      {Format("", {}), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(Format, StarsAndIndexes) {
  // '*' takes the width or precision from the next argument. In "%1:s %s %0:s %s" the picks run b,
  // then index 2 c, then a, then index 1 b. In '%*:s' the index comes from the arguments, and 1
  // selects "a".
  const Case cases[] = {
      {Format("%*d|", {5, 42}), "   42|"},
      {Format("%-*d|", {5, 42}), "42   |"},
      {Format("%.*f", {1, 2.25}), "2.3"},
      {Format("%*.*f|", {7, 2, 3.14159}), "   3.14|"},
      {Format("%1:s %0:s", {"a", "b"}), "b a"},
      {Format("%0:s%0:s%0:s", {"ab"}), "ababab"},
      // After an index the following specifiers carry on from it.
      {Format("%1:s %s %0:s %s", {"a", "b", "c"}), "b c a b"},
      {Format("%0:-4s|", {"x"}), "x   |"},
      {Format("%*:s", {1, "a", "b"}), "a"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(Format, BadSpecifiersRaiseConvertError) {
  // Each call sits in a lambda so that it runs inside the try, and the message quotes the whole
  // format string.
  struct BadCase {
    const char* format;
    std::function<std::string()> call;
    const char* message;
  } cases[] = {
      {"%d", [] { return Format("%d", {"text"}); }, "Format '%d' invalid or incompatible with argument"},
      {"%d", [] { return Format("%d", {1.5}); }, "Format '%d' invalid or incompatible with argument"},
      {"%x", [] { return Format("%x", {'c'}); }, "Format '%x' invalid or incompatible with argument"},
      {"%s", [] { return Format("%s", {12}); }, "Format '%s' invalid or incompatible with argument"},
      {"%f", [] { return Format("%f", {"1.5"}); }, "Format '%f' invalid or incompatible with argument"},
      {"%p", [] { return Format("%p", {12}); }, "Format '%p' invalid or incompatible with argument"},
      {"%k", [] { return Format("value %k", {12}); }, "Format 'value %k' invalid or incompatible with argument"},
      {"%", [] { return Format("50%", {}); }, "Format '50%' invalid or incompatible with argument"},
      {"%5", [] { return Format("%5", {1}); }, "Format '%5' invalid or incompatible with argument"},
      {"*",
       [] {
         // A width taken by '*' must be an integer, so a string here fails.
         return Format("%*d", {"w", 1});
       },
       "Format '%*d' invalid or incompatible with argument"},
      {"missing", [] { return Format("%d %d", {1}); }, "No argument for format '%d %d'"},
      {"index", [] { return Format("%3:s", {"a"}); }, "No argument for format '%3:s'"},
  };
  for (const BadCase& c : cases) {
    // Only EConvertError is caught, so any other exception type escapes and fails the test.
    try {
      std::string result = c.call();
      ADD_FAILURE() << c.format << " gave '" << result << "'";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), c.message) << c.format;
    }
  }
}

TEST(Format, HugeWidthsAreBounded) {
  // A width from data must not ask for gigabytes.
  std::string text = Format("%999999999999d", {1});
  // 1 << 20 is 1048576; the text may be at most that plus the digit, and it still ends with the
  // formatted value.
  EXPECT_LE(text.size(), (1u << 20) + 1);
  EXPECT_EQ(text.back(), '1');
}

}  // namespace
}  // namespace qf
