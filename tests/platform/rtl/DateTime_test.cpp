/*
 * Tests the date and time routines. A date is the number of days from 1899-12-30, with the time of
 * day as the fraction. Decoding, validation, day of week, leap years, the current time, and
 * FormatDateTime with its specifiers and settings are each checked against fixed cases. Invalid
 * input leaves the output of the Try forms untouched and makes the plain forms throw
 * EConvertError. Values outside every valid date decode to all zeros.
 */
#include "platform/rtl/DateTime.h"

#include <gtest/gtest.h>
#include <time.h>

#include <cmath>
#include <limits>

#include "platform/rtl/Exceptions.h"

namespace qf {
namespace {

TEST(DateTime, EncodesDaysSinceTheEpoch) {
  struct Case {
    int year, month, day;
    double value;
  } cases[] = {
      {1899, 12, 30, 0},    {1899, 12, 31, 1},  {1900, 1, 1, 2},      {1900, 3, 1, 61},   {2000, 1, 1, 36526},
      {2024, 2, 29, 45351}, {1899, 12, 29, -1}, {1800, 1, 1, -36522}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465},
  };
  // Day 1900-01-01 is 2. Adding 31 for January and 28 for February gives 61 for 1900-03-01, so
  // 1900 has no leap day.
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeDate(c.year, c.month, c.day), c.value) << c.year << "-" << c.month << "-" << c.day;
    int year, month, day;
    DecodeDate(c.value, year, month, day);
    EXPECT_EQ(year, c.year);
    EXPECT_EQ(month, c.month);
    EXPECT_EQ(day, c.day);
  }
}

TEST(DateTime, RejectsDatesThatDoNotExist) {
  struct Case {
    int year, month, day;
  } cases[] = {{0, 1, 1},    {10000, 1, 1}, {2023, 2, 29}, {1900, 2, 29}, {2024, 13, 1},
               {2024, 0, 1}, {2024, 4, 31}, {2024, 1, 0},  {2024, 1, 32}, {-5, 1, 1}};
  // 1900 is divisible by 100 but not by 400, so 1900-02-29 is rejected just like 2023-02-29.
  for (const Case& c : cases) {
    // The sentinel 123 shows that a failing TryEncodeDate leaves its output alone.
    TDateTime value = 123;
    EXPECT_FALSE(TryEncodeDate(c.year, c.month, c.day, value));
    EXPECT_EQ(value, 123);
    try {
      EncodeDate(c.year, c.month, c.day);
      ADD_FAILURE() << c.year << "-" << c.month << "-" << c.day;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "Invalid argument to date encode");
    }
  }
}

TEST(DateTime, EncodesTimesOfDay) {
  EXPECT_EQ(EncodeTime(0, 0, 0, 0), 0);
  EXPECT_EQ(EncodeTime(6, 0, 0, 0), 0.25);
  EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
  // A time is a fraction of 86400000 milliseconds, so the last millisecond of the day lies just
  // below 1.
  EXPECT_DOUBLE_EQ(EncodeTime(23, 59, 59, 999), 86399999.0 / 86400000.0);
  struct Case {
    int hour, minute, second, millisecond;
  } bad[] = {{24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}, {-1, 0, 0, 0}, {0, 0, 0, -1}};
  for (const Case& c : bad) {
    TDateTime value = 7;
    EXPECT_FALSE(TryEncodeTime(c.hour, c.minute, c.second, c.millisecond, value));
    EXPECT_EQ(value, 7);
    try {
      EncodeTime(c.hour, c.minute, c.second, c.millisecond);
      ADD_FAILURE() << c.hour << ":" << c.minute << ":" << c.second << "." << c.millisecond;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "Invalid argument to time encode");
    }
  }
}

TEST(DateTime, DecodesAsTheRuntimeDoes) {
  struct Case {
    double value;
    int year, month, day, hour, minute, second, millisecond;
  } cases[] = {
      {45351.75, 2024, 2, 29, 18, 0, 0, 0},
      {36526 + 45296789.0 / 86400000, 2000, 1, 1, 12, 34, 56, 789},
      // Before day 0 the fraction is still the time of day, taken as positive.
      {-1.25, 1899, 12, 29, 6, 0, 0, 0},
      {-0.5, 1899, 12, 30, 12, 0, 0, 0},
      {-36522.75, 1800, 1, 1, 18, 0, 0, 0},
      // Rounded to the millisecond, carrying into the next day.
      {2 - 0.4 / 86400000, 1900, 1, 1, 0, 0, 0, 0},
      {1 + 0.6 / 86400000, 1899, 12, 31, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    int year, month, day, hour, minute, second, millisecond;
    // -1.25 is a day and a quarter before day 0. The date is day -1, 1899-12-29, and the time
    // comes from the 0.25 fraction, giving 06:00 rather than 18:00.
    DecodeDate(c.value, year, month, day);
    // 2 minus 0.4 ms rounds up to exactly day 2, which moves the date to 1900-01-01 at midnight. 1
    // plus 0.6 ms rounds to one millisecond.
    DecodeTime(c.value, hour, minute, second, millisecond);
    EXPECT_EQ(year, c.year) << c.value;
    EXPECT_EQ(month, c.month) << c.value;
    EXPECT_EQ(day, c.day) << c.value;
    EXPECT_EQ(hour, c.hour) << c.value;
    EXPECT_EQ(minute, c.minute) << c.value;
    EXPECT_EQ(second, c.second) << c.value;
    EXPECT_EQ(millisecond, c.millisecond) << c.value;
  }
}

TEST(DateTime, ValuesWithoutADateDecodeAsZero) {
  for (double value : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity(), 1e300, -1e300, -693595.0}) {
    int year = 1, month = 1, day = 1, hour = 1, minute = 1, second = 1, millisecond = 1;
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, minute, second, millisecond);
    // Every output was preset to 1, so zero sums prove that both decoders set every output to
    // zero.
    EXPECT_EQ(year + month + day, 0) << value;
    EXPECT_EQ(hour + minute + second + millisecond, 0) << value;
    // Names are left out rather than read from outside their tables.
    EXPECT_NO_THROW(FormatDateTime("dddd mmmm c", value)) << value;
  }
  // Day and month names of a value with no date come out empty, leaving only the brackets.
  EXPECT_EQ(FormatDateTime("[ddd][mmm]", std::numeric_limits<double>::quiet_NaN()), "[][]");
}

TEST(DateTime, DayOfWeekAndLeapYears) {
  // DayOfWeek counts Sunday as 1 and Saturday as 7.
  EXPECT_EQ(DayOfWeek(0), 7);  // 1899-12-30, a Saturday
  EXPECT_EQ(DayOfWeek(EncodeDate(2000, 1, 1)), 7);
  // The fraction does not change the day: 2024-02-29 late in the day is still a Thursday, 5.
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 2, 29) + 0.9), 5);
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 3)), 1);  // Sunday
  EXPECT_EQ(DayOfWeek(EncodeDate(1, 1, 1)), 2);     // Monday
  // -1.25 uses day -1, the value cut toward zero, not the floor -2, so the answer is Friday, one
  // before day 0's Saturday.
  EXPECT_EQ(DayOfWeek(-1.25), 6);                   // 1899-12-29, a Friday
  // A year divisible by 4 is a leap year unless it is divisible by 100 but not by 400.
  for (int year : {1600, 2000, 2024, 4}) EXPECT_TRUE(IsLeapYear(year)) << year;
  for (int year : {1700, 1900, 2023, 2100}) EXPECT_FALSE(IsLeapYear(year)) << year;
}

TEST(DateTime, NowIsTheLocalTime) {
  time_t before = time(nullptr);
  TDateTime now = Now();
  tm local{};
  // tm_sec is capped at 59 because a leap second would give 60, which EncodeTime rejects. The
  // tolerance of two seconds covers the gap between reading the clock and calling Now.
  localtime_r(&before, &local);
  TDateTime expected = EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
                       EncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), 0);
  EXPECT_NEAR(now, expected, 2.0 / 86400);
  EXPECT_GE(Time(), 0);
  EXPECT_LT(Time(), 1);
  EXPECT_EQ(Date(), std::floor(Date()));
  // Date() and Now() are separate calls, so the one-day tolerance covers a midnight falling
  // between them.
  EXPECT_NEAR(Date(), std::floor(Now()), 1);
}

class FormatDateTimeTest : public ::testing::Test {
 protected:
  // Tuesday, 5 March 2024, 14:07:09.045
  const TDateTime afternoon_ = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 45);
};

TEST_F(FormatDateTimeTest, Specifiers) {
  struct Case {
    const char* format;
    const char* text;
  } cases[] = {
      {"yyyy-mm-dd hh:nn:ss.zzz", "2024-03-05 14:07:09.045"},
      {"yyyymmddhhnnss", "20240305140709"},
      {"yy/m/d", "24/3/5"},
      {"d dd ddd dddd", "5 05 Tue Tuesday"},
      {"m mm mmm mmmm", "3 03 Mar March"},
      {"ddddd", "3/5/2024"},
      {"dddddd", "Tuesday, March 5, 2024"},
      {"c", "3/5/2024 2:07:09 PM"},
      {"", "3/5/2024 2:07:09 PM"},
      {"t", "2:07 PM"},
      {"tt", "2:07:09 PM"},
      // "m" right after an hour is the minute, even across separators and quotes.
      {"h:m:s", "14:7:9"},
      {"hh:mm", "14:07"},
      {"hhmmss", "140709"},
      {"hh 'x' mm", "14 x 07"},
      {"hh:mm mm", "14:07 03"},
      {"h:nn am/pm", "2:07 pm"},
      {"h:nn AM/PM", "2:07 PM"},
      {"h a/p", "2 p"},
      {"h A/P", "2 P"},
      {"h ampm", "2 PM"},
      {"z zz zzz", "45 45 045"},
      {"'yyyy' \"mm\"", "yyyy mm"},
      {"'unterminated yyyy", "unterminated yyyy"},
      {"YYYY-MM-DD HH:NN", "2024-03-05 14:07"},
      {"[x] q!", "[x] q!"},
  };
  // The default settings give month-first short dates without leading zeros and a 12-hour long
  // time, and an empty format acts as c. Quoted text is copied as it stands, and an unterminated
  // quote runs to the end. Specifiers match without regard to case, and characters that are not
  // specifiers pass through.
  for (const Case& c : cases) EXPECT_EQ(FormatDateTime(c.format, afternoon_), c.text) << c.format;
}

TEST_F(FormatDateTimeTest, TwelveHourClock) {
  struct Case {
    int hour;
    const char* text;
  } cases[] = {{0, "12 AM"}, {1, "1 AM"}, {11, "11 AM"}, {12, "12 PM"}, {13, "1 PM"}, {23, "11 PM"}};
  // Hour 0 shows as 12 AM and hour 12 as 12 PM, so the 12-hour clock maps 0 to 12.
  for (const Case& c : cases) EXPECT_EQ(FormatDateTime("h AMPM", EncodeTime(c.hour, 0, 0, 0)), c.text) << c.hour;
  // Without an am/pm specifier after it, the hour is on the 24-hour clock.
  EXPECT_EQ(FormatDateTime("h 'ampm'", EncodeTime(13, 0, 0, 0)), "13 ampm");
}

TEST_F(FormatDateTimeTest, MidnightShowsTheDateOnly) {
  // The time is left out when the fraction is exactly zero.
  EXPECT_EQ(FormatDateTime("c", EncodeDate(2024, 3, 5)), "3/5/2024");
  EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5)), "3/5/2024");
  EXPECT_EQ(DateTimeToStr(afternoon_), "3/5/2024 2:07:09 PM");
}

TEST_F(FormatDateTimeTest, UsesTheGivenSettings) {
  TFormatSettings german;
  german.DateSeparator = '.';
  german.TimeSeparator = '-';
  german.ShortDateFormat = "dd/mm/yyyy";
  german.LongTimeFormat = "hh:nn:ss";
  german.ShortMonthNames[2] = "Mrz";
  // c is the short date followed by the long time. The / in dd/mm/yyyy prints as the date
  // separator and the : as the time separator. ShortMonthNames counts from 0, so index 2 is March.
  EXPECT_EQ(FormatDateTime("c", afternoon_, german), "05.03.2024 14-07-09");
  EXPECT_EQ(FormatDateTime("d mmm", afternoon_, german), "5 Mrz");
}

TEST_F(FormatDateTimeTest, NestedFormatsEnd) {
  TFormatSettings looping;
  looping.ShortDateFormat = "c";
  looping.LongTimeFormat = "tt";
  looping.ShortTimeFormat = "ddddd";
  // ShortDateFormat is c, LongTimeFormat is tt and ShortTimeFormat is ddddd, so each expansion
  // leads to another. The formatter has to stop the nesting instead of recursing without end.
  EXPECT_NO_THROW(FormatDateTime("c t ddddd", afternoon_, looping));
}

}  // namespace
}  // namespace qf
