/*
 * Checks the conversions between numbers and text. Integers are parsed in decimal and hex forms,
 * at 32 and 64 bits, and formatted back. Floats are parsed, and formatted both in shortest form
 * and with a chosen format. Failures raise EConvertError with a fixed message that quotes the
 * input, and the tests compare that message exactly. Float routines called without settings always
 * use "."; an explicit TFormatSettings switches both separators.
 */
#include "platform/rtl/NumberText.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cmath>
#include <limits>

#include "platform/rtl/Exceptions.h"

#include "tests/support/Oracles.h"

namespace qf {
namespace {

// Hex input ("$", "0x" or a bare "x" prefix) is read as 32 unsigned bits and taken as signed. So
// "$FFFFFFFF" gives -1 and "$80000000" gives the minimum, while a decimal literal beyond the int
// range fails.
TEST(IntegerText, ParsesDelphiGrammar) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {
      {"0", 0},
      {"42", 42},
      {"-17", -17},
      {"+5", 5},
      {"   12", 12},
      {"$1F", 31},
      {"0x1f", 31},
      {"x10", 16},
      {"-$10", -16},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"$FFFFFFFF", -1},
      {"$80000000", -2147483647 - 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
  }
}

// Leading spaces are skipped, but a trailing space or a leading tab is not. "2147483648" and
// "$100000000" fail by overflow instead of wrapping.
TEST(IntegerText, RejectsWhatTheRuntimeRejects) {
  for (const char* text :
       {"", " ", "-", "$", "0x", "12 ", "1.5", "abc", "2147483648", "-2147483649", "$100000000", "1e3", "\t1"}) {
    // 77 is a sentinel: TryStrToInt must leave its out parameter alone when it returns false.
    int value = 77;
    EXPECT_FALSE(TryStrToInt(text, value)) << text;
    EXPECT_EQ(value, 77) << "untouched on failure: " << text;
    // StrToInt must raise for the same inputs; ADD_FAILURE catches the case where nothing was
    // thrown.
    try {
      StrToInt(text);
      ADD_FAILURE() << "no error for '" << text << "'";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), std::string("'") + text + "' is not a valid integer value");
    }
  }
}

// The 64-bit parser applies the same hex rule at 64 bits, so sixteen F digits give -1. StrToIntDef
// returns the default instead of throwing.
TEST(IntegerText, SixtyFourBitRange) {
  EXPECT_EQ(StrToInt64("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(StrToInt64("$FFFFFFFFFFFFFFFF"), -1);
  EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
  EXPECT_EQ(StrToIntDef("oops", -3), -3);
}

// IntToHex pads to at least the given digit count but never truncates, so 0x1234 with 2 still
// gives four digits. A negative value shows as its 64-bit two's complement.
TEST(IntegerText, IntToStrAndHex) {
  EXPECT_EQ(IntToStr(-12345), "-12345");
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  EXPECT_EQ(IntToHex(0x1234, 2), "1234");
  EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFFFFFFFFFF");
}

// Float input may carry leading and trailing blanks, a missing integer or fraction part, and an
// exponent. An underflow such as 1e-400 becomes 0.
TEST(FloatText, ParsesNumbers) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"2.25", 2.25}, {".5", 0.5},       {"5.", 5.0},       {"-0.75", -0.75},
      {"+3", 3.0},    {" 1e3 ", 1000.0}, {"1.5E-2", 0.015}, {"1e-400", 0.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(StrToFloat(c.text), c.value) << c.text;
}

TEST(FloatText, RejectsMalformedNumbers) {
  // An overflow such as 1e400 fails, unlike underflow. Special names, hex, and a second sign or
  // point are rejected too.
  for (const char* text : {"", ".", "abc", "1e", "1.2.3", "1,5", "--1", "inf", "nan", "0x10", "1e400"}) {
    try {
      StrToFloat(text);
      ADD_FAILURE() << "no error for '" << text << "'";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), std::string("'") + text + "' is not a valid floating point value");
    }
  }
}

// General format keeps at most 15 significant digits and the shortest text. 1e15 needs 16 digits,
// so it takes exponent form, while 123456789012345 fits in 15. Exponents here have no plus sign
// and no padding; 1e-5 uses one where 0.0001 does not.
TEST(FloatText, GeneralFormatIsShortest) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {1.5, "1.5"},
      {0.1, "0.1"},
      {100, "100"},
      {-2.5, "-2.5"},
      {0, "0"},
      {1e-5, "1E-5"},
      {0.0001, "0.0001"},
      {1e15, "1E15"},
      {123456789012345.0, "123456789012345"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {1.5e300, "1.5E300"},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatToStr(c.value), c.text) << c.value;
  EXPECT_EQ(FloatToStr(std::numeric_limits<double>::quiet_NaN()), "NAN");
  EXPECT_EQ(FloatToStr(-std::numeric_limits<double>::infinity()), "-INF");
}

// Fixed format falls back to exponent form when the integer digits exceed the precision. For
// example, 12345.678 has five against a precision of 3, giving "1.23E+4". A negative that rounds
// to zero loses its sign: -0.004 gives "0.00". In exponent format the digits argument is the
// minimum exponent width: 2 gives "E+03", 0 gives "E-4".
TEST(FloatText, FormattedFloat) {
  struct Case {
    double value;
    TFloatFormat format;
    int precision, digits;
    const char* text;
  } cases[] = {
      {1.23456, ffFixed, 15, 2, "1.23"},
      {1.235, ffFixed, 15, 1, "1.2"},
      {-0.004, ffFixed, 15, 2, "0.00"},
      {0.006, ffFixed, 15, 2, "0.01"},
      {99.999, ffFixed, 15, 2, "100.00"},
      {1.23456, ffFixed, 3, 4, "1.2300"},
      {12345.678, ffFixed, 3, 2, "1.23E+4"},
      {1234567.891, ffNumber, 15, 2, "1,234,567.89"},
      {1234.5, ffExponent, 4, 2, "1.235E+03"},
      {-0.00012, ffExponent, 3, 0, "-1.20E-4"},
      {1.5, ffGeneral, 15, 0, "1.5"},
      // Decimal text rounds half away from zero, on the value's 17 digits.
      {0.5, ffFixed, 15, 0, "1"},
      {0.125, ffFixed, 15, 2, "0.13"},
      {2.675, ffFixed, 15, 2, "2.67"},
      {-1.5, ffFixed, 15, 0, "-2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits), c.text) << c.value;
  }
}

// Number text must not follow the C locale nor change with it: PDF and RTF
// files always use ".".
TEST(FloatText, IgnoresTheProcessLocale) {
  // The string setlocale returns may be overwritten by the next call, so it is copied before
  // switching.
  const char* previous = setlocale(LC_ALL, nullptr);
  std::string saved = previous ? previous : "C";
  // When setlocale fails it leaves the current locale in place, so that path has nothing to
  // restore.
  QF_REQUIRE_ORACLE(setlocale(LC_ALL, "de_DE.UTF-8") != nullptr, "the de_DE.UTF-8 locale is not installed");
  EXPECT_EQ(FloatToStr(1.5), "1.5");
  EXPECT_DOUBLE_EQ(StrToFloat("2.25"), 2.25);
  EXPECT_EQ(FloatToStrF(1234.5, ffFixed, 15, 2), "1234.50");
  // Restores the saved locale for the tests that follow; failed EXPECTs do not return early, so
  // this still runs after them.
  setlocale(LC_ALL, saved.c_str());
}

// With a comma as decimal separator, "." is no longer accepted on input. ffNumber also groups
// thousands with the settings' separator.
TEST(FloatText, SeparatorComesFromTheSettings) {
  TFormatSettings comma;
  comma.DecimalSeparator = ',';
  comma.ThousandSeparator = '.';
  EXPECT_EQ(FloatToStr(1.5, comma), "1,5");
  EXPECT_DOUBLE_EQ(StrToFloat("2,25", comma), 2.25);
  EXPECT_THROW(StrToFloat("2.25", comma), EConvertError);
  EXPECT_EQ(FloatToStrF(1234.5, ffNumber, 15, 1, comma), "1.234,5");
}

}  // namespace
}  // namespace qf
