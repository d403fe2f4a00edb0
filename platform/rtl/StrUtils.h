#pragma once
// The runtime's string routines. Strings are bytes in the ANSI code page
// (1252); the "Ansi" routines follow that code page's letters, the plain ones
// only ASCII's.
#include <string>
#include <string_view>

namespace qf {

// Remove characters up to and including the blank (control characters too).
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

std::string UpperCase(std::string_view s);      // a..z only
std::string LowerCase(std::string_view s);      // A..Z only
std::string AnsiUpperCase(std::string_view s);  // every letter of code page 1252
std::string AnsiLowerCase(std::string_view s);
std::u16string WideUpperCase(std::u16string_view s);  // Unicode simple case mapping
std::u16string WideLowerCase(std::u16string_view s);

// Comparisons return negative, zero or positive. CompareStr compares bytes;
// CompareText ignores ASCII case; the Ansi forms ignore case by code page 1252.
int CompareStr(std::string_view a, std::string_view b);
int CompareText(std::string_view a, std::string_view b);
int AnsiCompareStr(std::string_view a, std::string_view b);
int AnsiCompareText(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);
bool AnsiSameText(std::string_view a, std::string_view b);

// 1-based position of `sub` in `s`, 0 when absent (and for an empty `sub`).
int Pos(std::string_view sub, std::string_view s);

enum TReplaceFlag { rfReplaceAll = 1, rfIgnoreCase = 2 };
// Replaces the first (or every) occurrence, left to right; replaced text is
// not searched again.
std::string StringReplace(std::string_view s, std::string_view oldPattern, std::string_view newPattern, int flags);
std::string StringOfChar(char c, int count);

// 'text' with inner quotes doubled, and the way back. AnsiExtractQuotedStr
// reads a quoted text at `pos` (0-based), moves `pos` past it and returns
// the unquoted text; without an opening quote it returns "" and keeps `pos`.
std::string QuotedStr(std::string_view s);
std::string AnsiQuotedStr(std::string_view s, char quote);
std::string AnsiExtractQuotedStr(std::string_view s, std::size_t& pos, char quote);

}  // namespace qf
