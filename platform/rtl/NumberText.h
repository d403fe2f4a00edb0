#pragma once
// The runtime's conversions between numbers and text. Parsing and formatting
// never consult the C locale: the decimal separator comes from a
// TFormatSettings, "." unless the caller says otherwise.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/Format.h"

namespace qf {

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber };

std::string IntToStr(long long value);
// Upper-case hexadecimal with at least `digits` digits; negative values are
// written as their two's complement of 64 bits.
std::string IntToHex(long long value, int digits);

// Delphi's integer grammar: leading blanks, an optional sign, decimal digits or
// hexadecimal after "$", "x", "0x" (hexadecimal may fill all bits of the type).
// Anything else, or a value out of range, raises EConvertError
// "'%s' is not a valid integer value".
int StrToInt(std::string_view text);
std::int64_t StrToInt64(std::string_view text);
int StrToIntDef(std::string_view text, int fallback);
bool TryStrToInt(std::string_view text, int& value);
bool TryStrToInt64(std::string_view text, std::int64_t& value);

// Blanks around the number, an optional sign, digits with at most one decimal
// separator (".5" and "5." are numbers), an optional exponent. Anything else
// raises EConvertError "'%s' is not a valid floating point value".
double StrToFloat(std::string_view text);
double StrToFloat(std::string_view text, const TFormatSettings& settings);
bool TryStrToFloat(std::string_view text, double& value);
bool TryStrToFloat(std::string_view text, double& value, const TFormatSettings& settings);

// General format, up to 15 significant digits, shortest form ("1.5", "1E-5").
std::string FloatToStr(double value);
std::string FloatToStr(double value, const TFormatSettings& settings);
// ffGeneral: shortest text of at most `precision` digits, scientific when the
//   integer part needs more digits than that or the value is below 0.00001;
//   `digits` is the least number of exponent digits.
// ffExponent: "-d.ddd...E+dddd" with `precision` digits and at least `digits`
//   exponent digits.
// ffFixed: "-ddd.ddd" with `digits` decimals (at most `precision` significant
//   digits); scientific when the integer part is longer than `precision`.
// ffNumber: as ffFixed, with thousand separators.
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits);
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits, const TFormatSettings& settings);

}  // namespace qf
