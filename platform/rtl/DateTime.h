#pragma once
// Delphi's TDateTime: days since 1899-12-30 in the integer part, the time of
// day as the fraction. Before that day the integer part is still the day and
// the fraction, taken as positive, the time (-1.25 is 1899-12-29 06:00).
// Decoding rounds to the millisecond; a value with no date in the calendar
// (before 0001-01-01, not finite, far out of range) decodes as zeros.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/Format.h"

namespace qf {

using TDateTime = double;

TDateTime Now();   // local time
TDateTime Date();  // today at 00:00
TDateTime Time();  // the time of day only

// Raise EConvertError "Invalid argument to date encode" / "... time encode".
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);
bool TryEncodeDate(int year, int month, int day, TDateTime& value);
bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& value);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond);
int DayOfWeek(TDateTime value);  // 1 = Sunday .. 7 = Saturday
bool IsLeapYear(int year);

// Delphi's format specifiers: c d dd ddd dddd ddddd dddddd m mm mmm mmmm yy
// yyyy h hh n nn s ss z zzz t tt am/pm a/p ampm / : 'text' "text"; "m" right
// after "h" or "hh" means minutes.
std::string FormatDateTime(std::string_view format, TDateTime value);
std::string FormatDateTime(std::string_view format, TDateTime value, const TFormatSettings& settings);
std::string DateTimeToStr(TDateTime value);  // "c"

}  // namespace qf
