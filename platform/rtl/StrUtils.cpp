/*
 * String routines over single bytes and UTF-16 code units. Case mapping goes through 256-entry
 * lookup tables: an ASCII-only table, and a code page 1252 table that is built once on first use.
 * Comparisons send both strings' bytes through the same table (or none) and compare them as
 * unsigned values. When one string is a prefix of the other, the shorter one sorts first. Wide
 * case mapping uses a C.UTF-8 locale per code unit and falls back to ASCII when that locale cannot
 * be made. Trimming, searching, replacing and quoting work on the raw bytes.
 */
#include "platform/rtl/StrUtils.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <array>

namespace qf {

namespace {

// The cast to unsigned keeps bytes 0x80 and above; only 0x00 through 0x20 are trimmed.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Upper and lower case of every byte of code page 1252.
struct CaseTables {
  std::array<unsigned char, 256> upper;
  std::array<unsigned char, 256> lower;
  CaseTables() {
    // Every byte starts as its own case, so anything pair never touches (digits, signs, 0xDF) maps
    // to itself. pair then sets both directions at once, for example 0xC9 up from 0xE9 and 0xE9
    // down from 0xC9.
    for (int i = 0; i < 256; ++i) upper[i] = lower[i] = static_cast<unsigned char>(i);
    auto pair = [this](int up, int low) {
      upper[low] = static_cast<unsigned char>(up);
      lower[up] = static_cast<unsigned char>(low);
    };
    for (int c = 'A'; c <= 'Z'; ++c) pair(c, c + 32);
    for (int c = 0xC0; c <= 0xDE; ++c) {
      if (c != 0xD7) pair(c, c + 32);  // 0xD7 and 0xF7 are the multiplication and division signs
    }
    pair(0x8A, 0x9A);  // S with caron
    pair(0x8C, 0x9C);  // OE ligature
    pair(0x8E, 0x9E);  // Z with caron
    pair(0x9F, 0xFF);  // Y with diaeresis
  }
};

const CaseTables& Tables() {
  // Function-local static, so the tables are built on the first call and only once.
  static const CaseTables tables;
  return tables;
}

std::string MapBytes(std::string_view s, const std::array<unsigned char, 256>& table) {
  std::string out(s);
  // The output always has the input's length, which StringReplace relies on.
  for (char& c : out) c = static_cast<char>(table[static_cast<unsigned char>(c)]);
  return out;
}

locale_t UnicodeLocale() {
  // Made once and never freed. When newlocale fails it yields (locale_t)0, which MapWide tests
  // for.
  static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return locale;
}

std::u16string MapWide(std::u16string_view s, bool upper) {
  std::u16string out(s);
  locale_t locale = UnicodeLocale();
  for (char16_t& c : out) {
    // Each code unit is mapped alone, so characters outside the BMP keep their case.
    if (c >= 0xD800 && c <= 0xDFFF) continue;  // surrogates keep their case
    if (c < 0x80 || locale == static_cast<locale_t>(0)) {
      if (upper && c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
      if (!upper && c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
      continue;
    }
    wint_t mapped = upper ? towupper_l(c, locale) : towlower_l(c, locale);
    // A mapping that does not fit one code unit leaves the unit unchanged.
    if (mapped <= 0xFFFF) c = static_cast<char16_t>(mapped);
  }
  return out;
}

int Sign(int v) { return (v > 0) - (v < 0); }

// With a null table the raw bytes are compared, so 0xE9 sorts after 'z'. For example, "abc"
// against "ab" finds the first two bytes equal and returns Sign(3 - 2) = 1.
int CompareMapped(std::string_view a, std::string_view b, const std::array<unsigned char, 256>* table) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (table) {
      x = (*table)[x];
      y = (*table)[y];
    }
    if (x != y) return x < y ? -1 : 1;
  }
  return Sign(static_cast<int>(a.size()) - static_cast<int>(b.size()));
}

std::array<unsigned char, 256> AsciiUpperTable() {
  std::array<unsigned char, 256> table;
  // Only a..z change, so CompareText treats 0xC9 and 0xE9 as different while AnsiCompareText
  // treats them as equal.
  for (int i = 0; i < 256; ++i) table[i] = static_cast<unsigned char>(i >= 'a' && i <= 'z' ? i - 32 : i);
  return table;
}

const std::array<unsigned char, 256>& AsciiUpper() {
  static const auto table = AsciiUpperTable();
  return table;
}

}  // namespace

// Trimming the right side first keeps the left pass from scanning a string that is all blanks
// twice.
std::string Trim(std::string_view s) { return TrimLeft(TrimRight(s)); }

std::string TrimLeft(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && IsTrimmed(s[i])) ++i;
  return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && IsTrimmed(s[n - 1])) --n;
  return std::string(s.substr(0, n));
}

std::string UpperCase(std::string_view s) { return MapBytes(s, AsciiUpper()); }

std::string LowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    // The test is against 'A'..'Z', so a negative (signed) char from a byte of 0x80 or above is
    // never altered.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

std::string AnsiUpperCase(std::string_view s) { return MapBytes(s, Tables().upper); }
std::string AnsiLowerCase(std::string_view s) { return MapBytes(s, Tables().lower); }
std::u16string WideUpperCase(std::u16string_view s) { return MapWide(s, true); }
std::u16string WideLowerCase(std::u16string_view s) { return MapWide(s, false); }

int CompareStr(std::string_view a, std::string_view b) { return CompareMapped(a, b, nullptr); }
int CompareText(std::string_view a, std::string_view b) { return CompareMapped(a, b, &AsciiUpper()); }
// Same as CompareStr: the order is raw byte order, not case-folded.
int AnsiCompareStr(std::string_view a, std::string_view b) { return CompareMapped(a, b, nullptr); }
int AnsiCompareText(std::string_view a, std::string_view b) { return CompareMapped(a, b, &Tables().upper); }
bool SameText(std::string_view a, std::string_view b) { return CompareText(a, b) == 0; }
bool AnsiSameText(std::string_view a, std::string_view b) { return AnsiCompareText(a, b) == 0; }

int Pos(std::string_view sub, std::string_view s) {
  // Example: Pos("lo", "hello") gets 3 from find and returns 4.
  if (sub.empty()) return 0;
  std::size_t at = s.find(sub);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

std::string StringReplace(std::string_view s, std::string_view oldPattern, std::string_view newPattern, int flags) {
  if (oldPattern.empty()) return std::string(s);
  const bool ignoreCase = flags & rfIgnoreCase;
  // Matches are found in uppercased copies but the text is copied from the original s. This works
  // only because AnsiUpperCase keeps the length, so offsets line up.
  std::string haystack = ignoreCase ? AnsiUpperCase(s) : std::string(s);
  std::string needle = ignoreCase ? AnsiUpperCase(oldPattern) : std::string(oldPattern);
  std::string out;
  std::size_t from = 0;
  while (true) {
    std::size_t at = haystack.find(needle, from);
    if (at == std::string::npos) break;
    out.append(s.substr(from, at - from));
    out.append(newPattern);
    // The search resumes after the match, so matches never overlap. Replacing "aa" with "X" in
    // "aaa" with rfReplaceAll gives "Xa".
    from = at + needle.size();
    if (!(flags & rfReplaceAll)) break;
  }
  // The tail after the last match, or all of s when nothing matched.
  out.append(s.substr(from));
  return out;
}

std::string StringOfChar(char c, int count) {
  // A zero or negative count gives an empty string.
  return count > 0 ? std::string(static_cast<std::size_t>(count), c) : std::string();
}

std::string QuotedStr(std::string_view s) { return AnsiQuotedStr(s, '\''); }

std::string AnsiQuotedStr(std::string_view s, char quote) {
  std::string out(1, quote);
  for (char c : s) {
    out += c;
    // Each quote inside the text is doubled. With quote ' the text it's becomes 'it''s'.
    if (c == quote) out += quote;
  }
  out += quote;
  return out;
}

std::string AnsiExtractQuotedStr(std::string_view s, std::size_t& pos, char quote) {
  // Example: from "'a''b'c" at pos 0 it returns a'b and sets pos to 6, the 'c'. Without a closing
  // quote it reads to the end and pos becomes s.size().
  if (pos >= s.size() || s[pos] != quote) return "";
  std::string out;
  std::size_t i = pos + 1;
  while (i < s.size()) {
    if (s[i] == quote) {
      if (i + 1 < s.size() && s[i + 1] == quote) {
        out += quote;
        i += 2;
        continue;
      }
      ++i;
      break;
    }
    out += s[i++];
  }
  pos = i;
  return out;
}

}  // namespace qf
