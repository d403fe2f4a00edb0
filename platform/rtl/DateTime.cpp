/*
 * Converts between TDateTime doubles and calendar dates and times, reads the local clock, and
 * formats values. Dates go through integer day counts: DaysFromCivil and CivilFromDays map
 * Gregorian dates to days since 1970-01-01, and kUnixToDelphiDays shifts those counts to days
 * since 1899-12-30. Decoding passes the value through ToStamp, which rejects values that are not
 * finite or lie too far out and rounds to the millisecond, so DecodeDate, DecodeTime and DayOfWeek
 * split a value the same way. FormatDateTime decodes once in a DateTimeFormatter, then walks the
 * format and expands nested formats at most two levels deep.
 */
#include "platform/rtl/DateTime.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlConsts.h"

namespace qf {

namespace {

constexpr std::int64_t kMSecsPerDay = 86400000;
// Days from 0001-01-01 (day 1) to 1899-12-30, the runtime's day 0.
constexpr std::int64_t kDateDelta = 693594;
// Values further from day 0 than this have no date the routines can show
// (the calendar ends in year 9999; the slack keeps the arithmetic in range).
constexpr double kMaxDays = 1e8;

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
constexpr std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  // The year is counted from March so the leap day falls last, and January and February belong to
  // the year before: 2000-02-29 becomes year 1999, month index 11, day of year 365.
  year -= month <= 2;
  // This is floor division into 400-year eras of 146097 days each, and it holds for negative years
  // too.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto yearOfEra = static_cast<unsigned>(year - era * 400);
  // (153*m+2)/5 gives the days before month m of a March-based year: m = 0 (March) gives 0, and m
  // = 1 (April) gives 155/5 = 31.
  const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // Subtracting 719468 makes 1970-01-01 day 0: for that date era 4 gives 584388 and the day of era
  // is 135080, which sum to 719468.
  return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
  // This reverses DaysFromCivil: it shifts to the March-based count, then takes off eras, years
  // and months in turn.
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
  // The divisions take out the leap days inside the era, so dividing by 365 gives the right year
  // of the era.
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned mp = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
  // mp counts months from March, so mp 10 and 11 become January and February; the (month <= 2)
  // term then adds their year back.
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2));
}

// This is the negated 1970-based count of 1899-12-30, so adding it to a 1970-based day count gives
// days since 1899-12-30.
constexpr std::int64_t kUnixToDelphiDays = -DaysFromCivil(1899, 12, 30);

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // month must be 1..12; TryEncodeDate checks that before it calls here.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// A value split as the runtime splits it: rounded to the millisecond, the
// day from the integer part and the time of day from the fraction taken as
// positive (so -1.25 is 1899-12-29 at 06:00).
struct Stamp {
  bool valid = false;
  std::int64_t days = 0;   // since 1899-12-30
  std::int64_t msecs = 0;  // of the day
};

Stamp ToStamp(TDateTime value) {
  Stamp stamp;
  // A value that is not finite or lies beyond kMaxDays returns invalid, with days and msecs both
  // 0.
  if (!std::isfinite(value) || std::fabs(value) > kMaxDays) return stamp;
  // The whole value is rounded once to milliseconds, so 23:59:59.9996 carries into the next day
  // instead of showing 1000 ms.
  const auto total = static_cast<std::int64_t>(std::nearbyint(value * static_cast<double>(kMSecsPerDay)));
  stamp.valid = true;
  // Division truncates toward zero and the remainder is taken of the magnitude: -1.25 gives a
  // total of -108000000, days -1 and msecs 21600000 (06:00).
  stamp.days = total / kMSecsPerDay;
  stamp.msecs = (total < 0 ? -total : total) % kMSecsPerDay;
  return stamp;
}

struct LocalClock {
  int year, month, day, hour, minute, second, millisecond;
};

LocalClock ReadLocalClock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  // localtime_r fills a tm owned by the caller instead of a shared static buffer.
  localtime_r(&now.tv_sec, &local);
  return {local.tm_year + 1900,
          local.tm_mon + 1,
          local.tm_mday,
          local.tm_hour,
          local.tm_min,
          std::min(local.tm_sec, 59),  // a leap second counts as the last one of the minute
          static_cast<int>(now.tv_nsec / 1000000)};
}

// Delphi's FormatDateTime: one pass over the format, specifiers case-blind,
// nested formats (c, t, ddddd, dddddd) expanded at most two levels deep.
class DateTimeFormatter {
 public:
  // The value is decoded once, so every specifier in the format and in its nested formats sees the
  // same fields.
  DateTimeFormatter(TDateTime value, const TFormatSettings& settings) : settings_(settings) {
    DecodeDate(value, year_, month_, day_);
    DecodeTime(value, hour_, minute_, second_, millisecond_);
    dayOfWeek_ = DayOfWeek(value);
  }

  std::string Run(std::string_view format) {
    // An empty format behaves as "c".
    Append(format.empty() ? std::string_view("c") : format);
    return out_;
  }

 private:
  void Append(std::string_view format) {
    // Deeper nesting is dropped without output: "c" at the top expands ShortDateFormat, but a
    // "ddddd" inside that format writes nothing.
    if (level_ >= 2) return;
    ++level_;
    AppendLevel(format);
    --level_;
  }

  void AppendLevel(std::string_view format) {
    char lastToken = ' ';
    bool twelveHour = false;
    std::size_t i = 0;
    while (i < format.size()) {
      const char starter = format[i++];
      // ASCII letters are upper-cased so specifiers ignore case, while starter keeps the original
      // character for counting repeats and for literal output.
      char token = starter >= 'a' && starter <= 'z' ? static_cast<char>(starter - 32) : starter;
      if (token >= 'A' && token <= 'Z') {
        // In "hh:mm" the colon is not a letter, so lastToken is still H when "mm" arrives and it
        // means minutes.
        if (token == 'M' && lastToken == 'H') token = 'N';
        lastToken = token;
      }
      // The number of repeats of the starter, counting the one just read.
      auto count = [&] {
        int n = 1;
        // Repeats must match the exact starter character, so "mM" counts as two single specifiers.
        while (i < format.size() && format[i] == starter) {
          ++i;
          ++n;
        }
        return n;
      };
      switch (token) {
        case 'Y': {
          int n = count();
          // "y" and "yy" give two digits (year 1987 gives 87); three or more give four.
          AppendNumber(n <= 2 ? year_ % 100 : year_, n <= 2 ? 2 : 4);
          break;
        }
        case 'M': {
          int n = count();
          if (n <= 2) {
            AppendNumber(month_, n);
          } else {
            // Five or more m still mean the long name.
            AppendName(n == 3 ? settings_.ShortMonthNames : settings_.LongMonthNames, 12, month_);
          }
          break;
        }
        case 'D': {
          // Seven or more d act as dddddd.
          int n = count();
          if (n <= 2)
            AppendNumber(day_, n);
          else if (n == 3)
            AppendName(settings_.ShortDayNames, 7, dayOfWeek_);
          else if (n == 4)
            AppendName(settings_.LongDayNames, 7, dayOfWeek_);
          else if (n == 5)
            Append(settings_.ShortDateFormat);
          else
            Append(settings_.LongDateFormat);
          break;
        }
        case 'H': {
          int n = count();
          // Once an am/pm marker is found ahead, later hours in this level also stay on the
          // 12-hour clock.
          twelveHour = twelveHour || HasAmPmAhead(format.substr(i));
          int hour = hour_;
          if (twelveHour) {
            // Hour 0 shows as 12 and 13..23 as 1..11; 12 stays 12.
            if (hour == 0)
              hour = 12;
            else if (hour > 12)
              hour -= 12;
          }
          // More than two h still pad to two digits.
          AppendNumber(hour, std::min(n, 2));
          break;
        }
        case 'N': AppendNumber(minute_, std::min(count(), 2)); break;
        case 'S': AppendNumber(second_, std::min(count(), 2)); break;
        // z pads to as many digits as it repeats, up to three.
        case 'Z': AppendNumber(millisecond_, std::min(count(), 3)); break;
        case 'T': Append(count() == 1 ? settings_.ShortTimeFormat : settings_.LongTimeFormat); break;
        case 'C':
          count();
          Append(settings_.ShortDateFormat);
          // The time appears only when some time field is non-zero, so midnight shows the date
          // alone.
          if (hour_ != 0 || minute_ != 0 || second_ != 0 || millisecond_ != 0) {
            out_ += ' ';
            Append(settings_.LongTimeFormat);
          }
          break;
        case 'A': {
          // i has already moved past the "a", so the match starts one character back.
          std::string_view rest = format.substr(i - 1);
          const bool pm = hour_ >= 12;
          if (StartsWithNoCase(rest, "am/pm")) {
            // This copies "am" or "pm" as the format writes it: "AM/PM" gives "PM" after noon.
            out_.append(rest.substr(pm ? 3 : 0, 2));
            // This skips the other four characters of "am/pm", since the loop already took the
            // first.
            i += 4;
            twelveHour = true;
          } else if (StartsWithNoCase(rest, "a/p")) {
            out_ += rest[pm ? 2 : 0];
            i += 2;
            twelveHour = true;
          } else if (StartsWithNoCase(rest, "ampm")) {
            out_ += pm ? settings_.TimePMString : settings_.TimeAMString;
            i += 3;
            twelveHour = true;
          } else {
            // An "a" that starts no marker is literal text.
            out_ += starter;
          }
          break;
        }
        case '/': out_ += settings_.DateSeparator; break;
        case ':': out_ += settings_.TimeSeparator; break;
        case '\'':
        case '"': {
          // A quote with no closing mark runs to the end of the format; the text between is copied
          // as it is.
          std::size_t end = format.find(starter, i);
          if (end == std::string_view::npos) end = format.size();
          out_.append(format.substr(i, end - i));
          // min keeps i at the size when no closing quote was found, where end + 1 would go past
          // it.
          i = std::min(end + 1, format.size());
          break;
        }
        default: out_ += starter; break;
      }
    }
  }

  // Whether an hour is shown on the 12-hour clock: an am/pm specifier
  // follows before the next hour (text in quotes does not count).
  static bool HasAmPmAhead(std::string_view rest) {
    bool quoted = false;
    for (std::size_t i = 0; i < rest.size(); ++i) {
      char c = rest[i];
      if (c == '\'' || c == '"') {
        quoted = !quoted;
      } else if (c == 'h' || c == 'H') {
        // A later hour ends the search, because an am/pm after it belongs to that hour.
        return false;
      } else if ((c == 'a' || c == 'A') && !quoted) {
        std::string_view at = rest.substr(i);
        // Only the first unquoted "a" decides; if it starts no marker, the hour stays on the
        // 24-hour clock.
        return StartsWithNoCase(at, "am/pm") || StartsWithNoCase(at, "a/p") || StartsWithNoCase(at, "ampm");
      }
    }
    return false;
  }

  static bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      char c = text[i];
      // Only the text is lower-cased; the prefixes are given in lower case.
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
      if (c != prefix[i]) return false;
    }
    return true;
  }

  void AppendNumber(int value, int digits) {
    char buffer[16];
    // %0*d pads with zeros to digits, so 7 with 2 gives "07"; a value wider than digits is never
    // cut.
    std::snprintf(buffer, sizeof buffer, "%0*d", digits, value);
    out_ += buffer;
  }

  // Names are indexed from 1; a value that decoded to nothing has no name.
  void AppendName(const std::string* names, int count, int number) {
    if (number >= 1 && number <= count) out_ += names[number - 1];
  }

  const TFormatSettings& settings_;
  int year_, month_, day_, hour_, minute_, second_, millisecond_, dayOfWeek_;
  int level_ = 0;
  std::string out_;
};

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

bool TryEncodeDate(int year, int month, int day, TDateTime& value) {
  // The year range and real month lengths reject dates such as 30 February before any arithmetic.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) {
    return false;
  }
  value = static_cast<TDateTime>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                                 kUnixToDelphiDays);
  return true;
}

bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& value) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
      millisecond > 999) {
    return false;
  }
  // 60LL keeps the sum in 64 bits; the largest time, 23:59:59.999, gives 86399999, so the fraction
  // stays below 1.
  const std::int64_t msecs = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
  value = static_cast<TDateTime>(msecs) / static_cast<TDateTime>(kMSecsPerDay);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime value;
  if (!TryEncodeDate(year, month, day, value)) throw EConvertError(SDateEncodeError);
  return value;
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
  TDateTime value;
  if (!TryEncodeTime(hour, minute, second, millisecond, value)) throw EConvertError(STimeEncodeError);
  return value;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
  Stamp stamp = ToStamp(value);
  // Like the runtime, a day before 0001-01-01 decodes as 0/0/0.
  if (!stamp.valid || stamp.days + kDateDelta <= 0) {
    year = month = day = 0;
    return;
  }
  // Subtracting the offset turns the count back into days since 1970 for CivilFromDays.
  CivilFromDays(stamp.days - kUnixToDelphiDays, year, month, day);
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond) {
  // An invalid stamp has msecs 0, so it decodes as 00:00:00.000.
  const std::int64_t msecs = ToStamp(value).msecs;
  hour = static_cast<int>(msecs / 3600000);
  minute = static_cast<int>(msecs / 60000 % 60);
  second = static_cast<int>(msecs / 1000 % 60);
  millisecond = static_cast<int>(msecs % 1000);
}

int DayOfWeek(TDateTime value) {
  Stamp stamp = ToStamp(value);
  if (!stamp.valid) return 0;
  // Day 1 of the calendar (0001-01-01) was a Monday.
  const std::int64_t sinceYearOne = stamp.days + kDateDelta;
  // Adding 7 before the second modulus moves negative counts into 0..6; sinceYearOne = 1, a
  // Monday, gives 2.
  return static_cast<int>(((sinceYearOne % 7) + 7) % 7) + 1;
}

TDateTime Now() {
  LocalClock clock = ReadLocalClock();
  // The date and the time come from one clock read, so they cannot fall on different sides of
  // midnight.
  return EncodeDate(clock.year, clock.month, clock.day) +
         EncodeTime(clock.hour, clock.minute, clock.second, clock.millisecond);
}

TDateTime Date() {
  LocalClock clock = ReadLocalClock();
  return EncodeDate(clock.year, clock.month, clock.day);
}

TDateTime Time() {
  LocalClock clock = ReadLocalClock();
  return EncodeTime(clock.hour, clock.minute, clock.second, clock.millisecond);
}

std::string FormatDateTime(std::string_view format, TDateTime value, const TFormatSettings& settings) {
  return DateTimeFormatter(value, settings).Run(format);
}

std::string FormatDateTime(std::string_view format, TDateTime value) {
  return FormatDateTime(format, value, FormatSettings());
}

std::string DateTimeToStr(TDateTime value) { return FormatDateTime("c", value); }

}  // namespace qf
