#pragma once
// Code pages and character sets. The system's ANSI code page is 1252 on every
// machine; other code pages are used where a font's character set asks for
// one. Conversions behave as the platform's MultiByteToWideChar and
// WideCharToMultiByte do without flags.
#include <cstdint>
#include <string>
#include <string_view>

namespace qf {

enum : unsigned {
  CP_ACP = 0,
  CP_OEMCP = 1,
  CP_MACCP = 2,
  CP_THREAD_ACP = 3,
  CP_SYMBOL = 42,
  CP_UTF7 = 65000,
  CP_UTF8 = 65001,
};

// Windows character sets (LOGFONT lfCharSet, RTF \fcharset).
enum : std::uint8_t {
  ANSI_CHARSET = 0,
  DEFAULT_CHARSET = 1,
  SYMBOL_CHARSET = 2,
  MAC_CHARSET = 77,
  SHIFTJIS_CHARSET = 128,
  HANGEUL_CHARSET = 129,
  JOHAB_CHARSET = 130,
  GB2312_CHARSET = 134,
  CHINESEBIG5_CHARSET = 136,
  GREEK_CHARSET = 161,
  TURKISH_CHARSET = 162,
  VIETNAMESE_CHARSET = 163,
  HEBREW_CHARSET = 177,
  ARABIC_CHARSET = 178,
  BALTIC_CHARSET = 186,
  RUSSIAN_CHARSET = 204,
  THAI_CHARSET = 222,
  EASTEUROPE_CHARSET = 238,
  OEM_CHARSET = 255,
};

// The ANSI code page: 1252.
unsigned GetACP();
// The OEM code page: 437.
unsigned GetOEMCP();

// The code page of a character set (ANSI 1252, Shift-JIS 932, Hangeul 949,
// Johab 1361, GB2312 936, Big5 950, Greek 1253, Turkish 1254, Vietnamese 1258,
// Hebrew 1255, Arabic 1256, Baltic 1257, Thai 874, East-European 1250,
// Russian 1251, Mac 10000, Symbol CP_SYMBOL, OEM 437; DEFAULT and unknown sets
// give the ANSI code page).
unsigned CharsetToCodePage(std::uint8_t charset);
// The character set of a code page, the reverse of the table above
// (DEFAULT_CHARSET for a code page without one).
std::uint8_t CodePageToCharset(unsigned codePage);

// Bytes of `codePage` (CP_ACP and the other pseudo code pages resolved) to
// UTF-16. Bytes that the code page does not define become U+FFFD; an
// unknown code page converts nothing and returns "".
std::u16string MultiByteToWideChar(unsigned codePage, std::string_view bytes);
// UTF-16 to bytes of `codePage`. A character the code page cannot hold
// becomes `defaultChar`, and *usedDefault (when given) tells whether that
// happened. Unpaired surrogates count as characters it cannot hold; UTF-8
// writes them as U+FFFD (and sets *usedDefault) instead of `defaultChar`.
std::string WideCharToMultiByte(unsigned codePage, std::u16string_view text, char defaultChar = '?',
                                bool* usedDefault = nullptr);

// Whether `byte` starts a two-byte character of the code page (932, 936, 949,
// 950 and 1361 have such bytes; every other code page has none).
bool IsDBCSLeadByteEx(unsigned codePage, std::uint8_t byte);
bool IsDBCSLeadByte(std::uint8_t byte);  // in the ANSI code page

// The system's string <-> WideString conversions, through the ANSI code page.
std::u16string AnsiToWide(std::string_view s);
std::string WideToAnsi(std::u16string_view s);

// UTF-8 for file names, the desktop and data files.
std::u16string Utf8ToWide(std::string_view s);
std::string WideToUtf8(std::u16string_view s);

// One character as UTF-16: one unit, or a surrogate pair past U+FFFF. What is
// no character (a surrogate, past U+10FFFF) becomes U+FFFD.
std::u16string CodePointToWide(char32_t cp);

}  // namespace qf
