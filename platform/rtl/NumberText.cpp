#include "platform/rtl/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlConsts.h"

namespace qf {

std::string IntToStr(long long value) { return std::to_string(value); }

std::string IntToHex(long long value, int digits) {
  char buffer[24];
  int length = std::snprintf(buffer, sizeof buffer, "%llX", static_cast<unsigned long long>(value));
  std::string text(buffer, static_cast<std::size_t>(length));
  if (digits > length) text.insert(0, static_cast<std::size_t>(std::min(digits, 32) - length), '0');
  return text;
}

namespace {

// Parses Delphi's integer grammar into a magnitude that fits `bits` bits.
// Decimal text must fit the signed range; hexadecimal may use every bit.
bool ParseInteger(std::string_view text, int bits, std::int64_t& result) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  bool hex = false;
  if (i < text.size() && text[i] == '$') {
    hex = true;
    ++i;
  } else if (i < text.size() && (text[i] == 'x' || text[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i == text.size()) return false;

  const unsigned long long signedMax = (1ULL << (bits - 1)) - 1;
  const unsigned long long limit = hex ? (bits == 64 ? ~0ULL : (1ULL << bits) - 1) : signedMax + (negative ? 1 : 0);
  unsigned long long magnitude = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    unsigned digit;
    if (c >= '0' && c <= '9')
      digit = static_cast<unsigned>(c - '0');
    else if (hex && c >= 'a' && c <= 'f')
      digit = static_cast<unsigned>(c - 'a' + 10);
    else if (hex && c >= 'A' && c <= 'F')
      digit = static_cast<unsigned>(c - 'A' + 10);
    else
      return false;
    unsigned base = hex ? 16 : 10;
    if (magnitude > (limit - digit) / base) return false;
    magnitude = magnitude * base + digit;
  }
  // Hexadecimal fills the type's bits and wraps to a negative value, as the
  // runtime's Val does ("$FFFFFFFF" is -1 for a 32-bit integer).
  std::int64_t value;
  if (hex && bits < 64 && magnitude > signedMax) {
    value = static_cast<std::int64_t>(magnitude) - static_cast<std::int64_t>(1ULL << bits);
  } else {
    value = static_cast<std::int64_t>(magnitude);
  }
  result = negative ? static_cast<std::int64_t>(0ULL - static_cast<unsigned long long>(value)) : value;
  return true;
}

[[noreturn]] void RaiseIntegerError(std::string_view text) { throw EConvertError(Format(SInvalidInteger, {text})); }

}  // namespace

bool TryStrToInt(std::string_view text, int& value) {
  std::int64_t wide;
  if (!ParseInteger(text, 32, wide)) return false;
  value = static_cast<int>(wide);
  return true;
}

bool TryStrToInt64(std::string_view text, std::int64_t& value) { return ParseInteger(text, 64, value); }

int StrToInt(std::string_view text) {
  int value;
  if (!TryStrToInt(text, value)) RaiseIntegerError(text);
  return value;
}

std::int64_t StrToInt64(std::string_view text) {
  std::int64_t value;
  if (!TryStrToInt64(text, value)) RaiseIntegerError(text);
  return value;
}

int StrToIntDef(std::string_view text, int fallback) {
  int value;
  return TryStrToInt(text, value) ? value : fallback;
}

bool TryStrToFloat(std::string_view text, double& value, const TFormatSettings& settings) {
  // The common spelling, digits with a "." (a PDF content stream is mostly
  // such numbers), is read in place: optional "-", digits and at most one
  // "." with a digit somewhere, nothing else.
  if (settings.DecimalSeparator == '.' && !text.empty() && text.size() < 32) {
    std::size_t digits = 0, points = 0, i = text[0] == '-' ? 1 : 0;
    for (std::size_t j = i; j < text.size(); ++j) {
      if (text[j] >= '0' && text[j] <= '9')
        ++digits;
      else if (text[j] == '.')
        ++points;
      else
        digits = points = text.size();  // anything else: the general way below
    }
    if (digits > 0 && digits < text.size() && points <= 1) {
      double parsed = 0;
      auto [ptr, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
      if (error == std::errc() && ptr == text.data() + text.size()) {
        value = parsed;
        return true;
      }
    }
  }
  std::size_t begin = 0, end = text.size();
  while (begin < end && text[begin] == ' ') ++begin;
  while (end > begin && text[end - 1] == ' ') --end;

  // Rebuild the number in the one spelling std::from_chars reads, which
  // never looks at the C locale.
  std::string plain;
  std::size_t i = begin;
  if (i < end && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') plain += '-';
    ++i;
  }
  bool anyDigit = false;
  while (i < end && text[i] >= '0' && text[i] <= '9') {
    plain += text[i++];
    anyDigit = true;
  }
  if (i < end && text[i] == settings.DecimalSeparator) {
    plain += '.';
    ++i;
    while (i < end && text[i] >= '0' && text[i] <= '9') {
      plain += text[i++];
      anyDigit = true;
    }
  }
  if (!anyDigit) return false;
  if (i < end && (text[i] == 'e' || text[i] == 'E')) {
    plain += 'e';
    ++i;
    if (i < end && (text[i] == '+' || text[i] == '-')) plain += text[i++];
    bool exponentDigit = false;
    while (i < end && text[i] >= '0' && text[i] <= '9') {
      plain += text[i++];
      exponentDigit = true;
    }
    if (!exponentDigit) return false;
  }
  if (i != end) return false;

  double parsed = 0;
  auto [ptr, error] = std::from_chars(plain.data(), plain.data() + plain.size(), parsed);
  if (error == std::errc::result_out_of_range) {
    // Underflow reads as zero; overflow is not a number the runtime accepts.
    std::size_t e = plain.find('e');
    if (e == std::string::npos || plain[e + 1] != '-') return false;
    parsed = 0;
  } else if (error != std::errc() || ptr != plain.data() + plain.size()) {
    return false;
  }
  value = parsed;
  return true;
}

bool TryStrToFloat(std::string_view text, double& value) { return TryStrToFloat(text, value, FormatSettings()); }

double StrToFloat(std::string_view text, const TFormatSettings& settings) {
  double value;
  if (!TryStrToFloat(text, value, settings)) throw EConvertError(Format(SInvalidFloat, {text}));
  return value;
}

double StrToFloat(std::string_view text) { return StrToFloat(text, FormatSettings()); }

namespace {

// A finite value as decimal digits: value = 0.d1d2d3... x 10^exponent.
struct Decimal {
  bool negative = false;
  std::string digits;  // no leading zeros; empty for zero
  int exponent = 0;
};

// The first 17 significant digits of a finite value, correctly rounded:
// enough to tell every double apart. Later rounding works on these digits,
// half away from zero, as the runtime rounds decimal text.
Decimal SeventeenDigits(double value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 16);
  *result.ptr = '\0';
  Decimal d;
  const char* p = buffer;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  for (; *p && *p != 'e'; ++p) {
    if (*p != '.') d.digits += *p;
  }
  d.exponent = std::atoi(p + 1) + 1;
  d.digits.erase(d.digits.find_last_not_of('0') + 1);
  if (d.digits.empty()) d.exponent = 0;
  return d;
}

// Keeps the first `count` digits, rounding half away from zero.
Decimal KeepDigits(Decimal d, int count) {
  if (count >= static_cast<int>(d.digits.size())) return d;
  if (count < 0) {
    d.digits.clear();
    d.exponent = 0;
    return d;
  }
  bool roundUp = d.digits[static_cast<std::size_t>(count)] >= '5';
  d.digits.resize(static_cast<std::size_t>(count));
  if (roundUp) {
    int i = count - 1;
    while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') d.digits[static_cast<std::size_t>(i--)] = '0';
    if (i >= 0) {
      ++d.digits[static_cast<std::size_t>(i)];
    } else {
      d.digits.insert(0, 1, '1');
      ++d.exponent;
    }
  }
  d.digits.erase(d.digits.find_last_not_of('0') + 1);
  if (d.digits.empty()) d.exponent = 0;
  return d;
}

// Rounded to `precision` significant digits.
Decimal RoundSignificant(double value, int precision) { return KeepDigits(SeventeenDigits(value), precision); }

// Rounded to `precision` significant digits and to `decimals` places after
// the point, whichever keeps fewer digits.
Decimal RoundFixed(double value, int precision, int decimals) {
  Decimal d = SeventeenDigits(value);
  if (d.digits.empty()) return d;
  return KeepDigits(d, std::min(precision, d.exponent + decimals));
}

std::string SpecialText(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

std::string ExponentText(int exponent, int minDigits, bool plusSign) {
  std::string text = exponent < 0 ? "-" : (plusSign ? "+" : "");
  std::string digits = std::to_string(std::abs(exponent));
  if (static_cast<int>(digits.size()) < minDigits)
    digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
  return "E" + text + digits;
}

// d.ddd followed by the exponent; `count` digits in all (padded with zeros).
std::string Scientific(const Decimal& d, int count, int expDigits, bool plusSign, char point) {
  std::string digits = d.digits.empty() ? "0" : d.digits;
  if (static_cast<int>(digits.size()) < count) digits.append(static_cast<std::size_t>(count) - digits.size(), '0');
  std::string text = d.negative && !d.digits.empty() ? "-" : "";
  text += digits[0];
  if (digits.size() > 1) {
    text += point;
    text.append(digits, 1, std::string::npos);
  }
  return text + ExponentText(d.digits.empty() ? 0 : d.exponent - 1, expDigits, plusSign);
}

// The integer part and `decimals` places of a decimal, with an optional
// thousands separator.
std::string FixedText(const Decimal& d, int decimals, char point, char thousands) {
  std::string integer, fraction;
  for (int position = 0; position < d.exponent; ++position) {
    integer += position < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(position)] : '0';
  }
  if (integer.empty()) integer.push_back('0');
  for (int place = 0; place < decimals; ++place) {
    int position = d.exponent + place;
    fraction += position >= 0 && position < static_cast<int>(d.digits.size())
                    ? d.digits[static_cast<std::size_t>(position)]
                    : '0';
  }
  if (thousands) {
    for (int at = static_cast<int>(integer.size()) - 3; at > 0; at -= 3) {
      integer.insert(static_cast<std::size_t>(at), 1, thousands);
    }
  }
  std::string text = d.negative && !d.digits.empty() ? "-" : "";
  text += integer;
  if (decimals > 0) text += point + fraction;
  return text;
}

}  // namespace

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits, const TFormatSettings& settings) {
  if (!std::isfinite(value)) return SpecialText(value);
  precision = std::clamp(precision, 1, 18);
  const char point = settings.DecimalSeparator;
  switch (format) {
    case ffExponent:
      return Scientific(RoundSignificant(value, precision), precision, std::clamp(digits, 0, 4), true, point);
    case ffFixed:
    case ffNumber: {
      digits = std::clamp(digits, 0, 18);
      Decimal d = RoundFixed(value, precision, digits);
      if (d.exponent > precision) return Scientific(RoundSignificant(value, precision), precision, 0, true, point);
      return FixedText(d, digits, point, format == ffNumber ? settings.ThousandSeparator : '\0');
    }
    case ffGeneral:
    default: {
      Decimal d = RoundSignificant(value, precision);
      if (d.digits.empty()) return "0";
      if (d.exponent > precision || d.exponent < -3) {
        return Scientific(d, 1, std::clamp(digits, 0, 4), false, point);
      }
      int decimals = std::max(0, static_cast<int>(d.digits.size()) - d.exponent);
      return FixedText(d, decimals, point, '\0');
    }
  }
}

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
  return FloatToStrF(value, format, precision, digits, FormatSettings());
}

std::string FloatToStr(double value, const TFormatSettings& settings) {
  return FloatToStrF(value, ffGeneral, 15, 0, settings);
}

std::string FloatToStr(double value) { return FloatToStr(value, FormatSettings()); }

}  // namespace qf
