/*
 * Implements Format: each call builds a Formatter that holds the format text, the caller's
 * argument list, the settings and the index of the next argument. Run copies literal text and
 * hands each specifier to Specifier. Specifier reads the index, width and precision through
 * ReadCount, takes an argument through Next, converts it with Convert and pads it. A bad specifier
 * or a missing argument raises EConvertError, whose message is itself built by Format.
 */
#include "platform/rtl/Format.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/RtlConsts.h"

namespace qf {

// One mutable instance for the process; any change is seen by every later Format call that is
// given no settings.
TFormatSettings& FormatSettings() {
  static TFormatSettings settings;
  return settings;
}

// Default-constructed, so it keeps "." and "," whatever is done to FormatSettings.
const TFormatSettings& InvariantFormatSettings() {
  static const TFormatSettings settings;
  return settings;
}

// The non-numeric kinds give 0. Convert rejects them for the float types before it ever asks.
double FormatArg::AsFloat() const {
  switch (kind_) {
    case Kind::Float: return float_;
    case Kind::Integer: return static_cast<double>(int_);
    case Kind::Unsigned: return static_cast<double>(uint_);
    default: return 0;
  }
}

namespace {

class Formatter {
 public:
  Formatter(std::string_view format, std::initializer_list<FormatArg> args, const TFormatSettings& settings)
      : format_(format), args_(args), settings_(settings) {}

  // "%%" gives one "%". Any other "%" goes to Specifier, which moves i past the type letter.
  std::string Run() {
    std::string out;
    std::size_t i = 0;
    while (i < format_.size()) {
      std::size_t percent = format_.find('%', i);
      if (percent == std::string_view::npos) {
        out.append(format_, i);
        break;
      }
      out.append(format_, i, percent - i);
      i = percent + 1;
      if (i < format_.size() && format_[i] == '%') {
        out += '%';
        ++i;
        continue;
      }
      out += Specifier(i);
    }
    return out;
  }

 private:
  // Reads a number or "*" (taken from the arguments); -1 when absent.
  int ReadCount(std::size_t& i) {
    if (i < format_.size() && format_[i] == '*') {
      ++i;
      const FormatArg& arg = Next();
      if (!arg.IsIntegral()) Invalid();
      // A negative "*" argument reads as -1, which means absent. Large values are capped at 1<<20.
      return static_cast<int>(std::clamp<long long>(arg.AsInteger(), -1, 1 << 20));
    }
    int value = -1;
    while (i < format_.size() && std::isdigit(static_cast<unsigned char>(format_[i]))) {
      // The cap keeps a long run of digits from overflowing int; "007" reads as 7.
      value = std::min((value < 0 ? 0 : value) * 10 + (format_[i++] - '0'), 1 << 20);
    }
    return value;
  }

  const FormatArg& Next() {
    // Running past the last argument raises SArgumentMissing.
    if (next_ >= args_.size()) throw EConvertError(Format(SArgumentMissing, {format_}));
    return args_.begin()[next_++];
  }

  [[noreturn]] void Invalid() const { throw EConvertError(Format(SInvalidFormat, {format_})); }

  std::string Specifier(std::size_t& i) {
    int first = ReadCount(i);
    int width = -1;
    bool leftJustify = false;
    if (i < format_.size() && format_[i] == ':') {
      ++i;
      // "%1:s" moves next_, so this specifier and the later ones read from argument 1 onward;
      // "%:s" restarts at 0.
      next_ = static_cast<std::size_t>(std::max(first, 0));
    } else {
      width = first;
    }
    // A "-" is only seen when no width came first: "%-8s" left-justifies in 8 columns, while "%8s"
    // has already read its width.
    if (width < 0) {
      if (i < format_.size() && format_[i] == '-') {
        leftJustify = true;
        ++i;
      }
      width = ReadCount(i);
    }
    int precision = -1;
    if (i < format_.size() && format_[i] == '.') {
      ++i;
      // A missing or negative precision after "." counts as 0.
      precision = std::max(ReadCount(i), 0);
    }
    if (i >= format_.size()) Invalid();
    // The type letter is lowered, so "%D" and "%d" behave the same.
    char type = static_cast<char>(std::tolower(static_cast<unsigned char>(format_[i++])));
    std::string text = Convert(type, precision, Next());
    if (width > static_cast<int>(text.size())) {
      std::string pad(static_cast<std::size_t>(width) - text.size(), ' ');
      text = leftJustify ? text + pad : pad + text;
    }
    return text;
  }

  std::string Convert(char type, int precision, const FormatArg& arg) const {
    switch (type) {
      case 'd':
      case 'u':
      case 'x': {
        if (!arg.IsIntegral()) Invalid();
        // %u and %x show the argument's bits: 32 of them unless it has 64.
        const unsigned long long bits = arg.Is64Bit() ? arg.AsUnsigned() : arg.AsUnsigned() & 0xFFFFFFFFULL;
        const bool negative = type == 'd' && arg.kind() == FormatArg::Kind::Integer && arg.AsInteger() < 0;
        std::string digits;
        if (type == 'x') {
          digits = IntToHex(static_cast<long long>(bits), 0);
        } else if (negative) {
          // Subtracting from 0ULL gives the magnitude even for the most negative long long, whose
          // signed negation would overflow.
          digits = std::to_string(0ULL - arg.AsUnsigned());
        } else {
          digits = std::to_string(type == 'u' ? bits : arg.AsUnsigned());
        }
        // Zero padding goes before the sign is added: Format("%.4d", {-7}) is "-0007".
        if (precision > static_cast<int>(digits.size())) {
          digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
        }
        return negative ? "-" + digits : digits;
      }
      case 'e':
      case 'f':
      case 'g':
      case 'n': {
        if (arg.kind() == FormatArg::Kind::String || arg.kind() == FormatArg::Kind::Char ||
            arg.kind() == FormatArg::Kind::Pointer) {
          Invalid();
        }
        double v = arg.AsFloat();
        switch (type) {
          // With no precision given, %e uses 15 significant digits and a three-digit exponent, and
          // %f and %n use 2 decimals.
          case 'e': return FloatToStrF(v, ffExponent, precision < 0 ? 15 : precision, 3, settings_);
          case 'f': return FloatToStrF(v, ffFixed, 18, precision < 0 ? 2 : precision, settings_);
          case 'n': return FloatToStrF(v, ffNumber, 18, precision < 0 ? 2 : precision, settings_);
          default: return FloatToStrF(v, ffGeneral, precision < 0 ? 15 : precision, 0, settings_);
        }
      }
      case 'p':
        if (arg.kind() != FormatArg::Kind::Pointer) Invalid();
        // A pointer prints at least 8 hex digits.
        return IntToHex(static_cast<long long>(arg.AsUnsigned()), 8);
      case 's': {
        if (arg.kind() != FormatArg::Kind::String && arg.kind() != FormatArg::Kind::Char) Invalid();
        const std::string& s = arg.AsString();
        // For %s the precision cuts the text to that many bytes.
        if (precision >= 0 && precision < static_cast<int>(s.size()))
          return s.substr(0, static_cast<std::size_t>(precision));
        return s;
      }
      default: Invalid();
    }
  }

  std::string_view format_;
  // This refers to the caller's braced list and is valid only during the Format call, which is the
  // only place a Formatter is built.
  std::initializer_list<FormatArg> args_;
  const TFormatSettings& settings_;
  // The argument Next hands out next; Next advances it and an index specifier resets it.
  std::size_t next_ = 0;
};

}  // namespace

std::string Format(std::string_view format, std::initializer_list<FormatArg> args, const TFormatSettings& settings) {
  return Formatter(format, args, settings).Run();
}

std::string Format(std::string_view format, std::initializer_list<FormatArg> args) {
  return Format(format, args, FormatSettings());
}

}  // namespace qf
