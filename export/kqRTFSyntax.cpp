/*
 * Builds the pieces of RTF text: lengths in engine pixels rounded to clamped 32-bit twips, control
 * words with their numbers, groups and shape properties, and byte or UTF-16 text escaped for RTF.
 * Twips passes through ToTwips and Round into Word, Property nests Group calls, and EscapeUnicode
 * uses Word and AppendFallbackByte for each unit above 127. The functions keep no state between
 * calls.
 */
#include "export/kqRTFSyntax.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "pdf/kqConsts.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/NumberText.h"

namespace kqRTF {

namespace {

void AppendEscaped(std::string& out, char c) {
  // Only the three RTF delimiters get a backslash; every other byte, including bytes above 127,
  // passes through unchanged.
  if (c == '\\' || c == '{' || c == '}') out += '\\';
  out += c;
}

// The fallback of a \u escape: the character's byte in the ANSI code page.
void AppendFallbackByte(std::string& out, char16_t unit) {
  bool usedDefault = false;
  // A surrogate half cannot be converted on its own, so its empty result ends in '?' below.
  const std::string bytes = unit >= 0xD800 && unit <= 0xDFFF
                                ? std::string()
                                : qf::WideCharToMultiByte(qf::CP_ACP, std::u16string_view(&unit, 1), '?', &usedDefault);
  // '?' also covers a character that the code page would write as more than one byte.
  if (usedDefault || bytes.size() != 1) {
    out += '?';
    return;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  const auto byte = static_cast<unsigned char>(bytes[0]);
  // For example, byte 0xE9 is written as \'e9.
  out += "\\'";
  out += kHex[byte >> 4];
  out += kHex[byte & 15];
}

}  // namespace

// --- Numbers

int Round(double Value) {
  if (std::isnan(Value)) return 0;
  // Clamping comes before rounding so that the cast to int stays in range. Under the default
  // rounding mode, 2.5 gives 2 and 3.5 gives 4.
  constexpr double kMin = std::numeric_limits<std::int32_t>::min(), kMax = std::numeric_limits<std::int32_t>::max();
  return static_cast<int>(std::nearbyint(std::clamp(Value, kMin, kMax)));
}

// There are 1440 twips to an inch. At 96 pixels an inch that is 15 twips a pixel, so 10.5 pixels
// gives 157.5, rounded to 158.
int ToTwips(double Pixels) { return Round(Pixels * (1440.0 / kqScreenResolution)); }

// --- Control words

std::string Word(std::string_view Name, long long Value) {
  std::string word = "\\";
  word += Name;
  word += qf::IntToStr(Value);
  return word;
}

std::string Twips(std::string_view Name, double Pixels) { return Word(Name, ToTwips(Pixels)); }

// A positive and a negative height give the same word: 240 and -240 both give "\sl-240" for the
// name "sl".
std::string Exact(std::string_view Name, long long Height) {
  // The size of any 64-bit number, the smallest included.
  const unsigned long long size = Height < 0 ? 0 - static_cast<unsigned long long>(Height) : Height;
  std::string word = "\\";
  word += Name;
  word += '-';
  word += std::to_string(size);
  return word;
}

// --- Groups

std::string Group(std::string_view Content) {
  std::string group;
  group.reserve(Content.size() + 2);
  group += '{';
  group += Content;
  group += '}';
  return group;
}

std::string Property(std::string_view Name, long long Value) {
  std::string name = "\\sn ";
  name += Name;
  // Name "fFilled" with value 0 gives "{\sp{\sn fFilled}{\sv 0}}".
  return Group("\\sp" + Group(name) + Group("\\sv " + qf::IntToStr(Value)));
}

// --- Text

std::string Escape(std::string_view Text) {
  std::string result;
  result.reserve(Text.size());
  for (char c : Text) AppendEscaped(result, c);
  return result;
}

std::string EscapeUnicode(std::u16string_view Text) {
  std::string result;
  result.reserve(Text.size());
  for (char16_t unit : Text) {
    if (unit > 127) {
      // RTF reads the number as a signed 16-bit value.
      result += Word("u", static_cast<std::int16_t>(unit));
      AppendFallbackByte(result, unit);
    } else if (unit == u'\t') {
      // The trailing space ends the control word, so a letter that follows is not read as part of
      // it.
      result += "\\tab ";
    } else {
      AppendEscaped(result, static_cast<char>(unit));
    }
  }
  return result;
}

void AppendHex(std::string& Out, const std::uint8_t* Bytes, std::size_t Count) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const std::size_t at = Out.size();
  // Out is grown once and then filled in place. A Count of 0 leaves Out unchanged.
  Out.resize(at + 2 * Count);
  for (std::size_t i = 0; i < Count; ++i) {
    Out[at + 2 * i] = kDigits[Bytes[i] >> 4];
    Out[at + 2 * i + 1] = kDigits[Bytes[i] & 0xF];
  }
}

}  // namespace kqRTF
