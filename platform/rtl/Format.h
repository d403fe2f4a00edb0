#pragma once
// Delphi's Format: "%" [index ":"] ["-"] [width] ["." precision] type, with the
// types d u x e f g n p s (either case) and "%%". Width, precision and index
// may be "*", taken from the argument list. A specifier that does not fit its
// argument raises EConvertError, as the runtime does.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace qf {

// The separators the runtime's number text uses. The process-wide settings
// start with "." and ","; the toolkit's own conversions always pass their own
// settings, so a change here never reaches PDF or RTF text.
// The date and time fields are those of the fixed platform locale (United
// States English), used by FormatDateTime.
struct TFormatSettings {
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
  char DateSeparator = '/';
  char TimeSeparator = ':';
  std::string ShortDateFormat = "m/d/yyyy";
  std::string LongDateFormat = "dddd, mmmm d, yyyy";
  std::string ShortTimeFormat = "h:nn AMPM";
  std::string LongTimeFormat = "h:nn:ss AMPM";
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  std::string ShortMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::string LongMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};
  std::string ShortDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::string LongDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
};

// The settings the runtime's routines use when they are given none.
TFormatSettings& FormatSettings();
// Fixed settings with "." and ",", whatever the process-wide ones say.
const TFormatSettings& InvariantFormatSettings();

// One element of Format's argument list (Delphi's "array of const").
class FormatArg {
 public:
  enum class Kind { Integer, Unsigned, Float, String, Char, Pointer };

  FormatArg(int v) : kind_(Kind::Integer), int_(v) {}
  FormatArg(long v) : kind_(Kind::Integer), wide_(sizeof v > 4), int_(v) {}
  FormatArg(long long v) : kind_(Kind::Integer), wide_(true), int_(v) {}
  FormatArg(unsigned v) : kind_(Kind::Unsigned), uint_(v) {}
  FormatArg(unsigned long v) : kind_(Kind::Unsigned), wide_(sizeof v > 4), uint_(v) {}
  FormatArg(unsigned long long v) : kind_(Kind::Unsigned), wide_(true), uint_(v) {}
  FormatArg(double v) : kind_(Kind::Float), float_(v) {}
  FormatArg(char v) : kind_(Kind::Char), string_(1, v) {}
  FormatArg(const char* v) : kind_(Kind::String), string_(v ? v : "") {}
  FormatArg(std::string_view v) : kind_(Kind::String), string_(v) {}
  FormatArg(const std::string& v) : kind_(Kind::String), string_(v) {}
  FormatArg(const void* v) : kind_(Kind::Pointer), uint_(reinterpret_cast<std::uintptr_t>(v)) {}

  Kind kind() const { return kind_; }
  long long AsInteger() const { return kind_ == Kind::Unsigned ? static_cast<long long>(uint_) : int_; }
  unsigned long long AsUnsigned() const {
    return kind_ == Kind::Integer ? static_cast<unsigned long long>(int_) : uint_;
  }
  double AsFloat() const;
  const std::string& AsString() const { return string_; }
  bool IsIntegral() const { return kind_ == Kind::Integer || kind_ == Kind::Unsigned; }
  // Whether an integral argument has 64 bits: %u and %x show the bits of
  // the argument's own size, so Format("%x", {-1}) is "FFFFFFFF".
  bool Is64Bit() const { return wide_; }

 private:
  Kind kind_;
  bool wide_ = false;
  long long int_ = 0;
  unsigned long long uint_ = 0;
  double float_ = 0;
  std::string string_;
};

std::string Format(std::string_view format, std::initializer_list<FormatArg> args);
std::string Format(std::string_view format, std::initializer_list<FormatArg> args, const TFormatSettings& settings);

}  // namespace qf
