#pragma once
// Free routines shared by the PDF toolkit, the page renderer and the export
// engine: number text that always uses "." (PDF and RTF are not localised),
// PDF literal-string escaping, hexadecimal and octal helpers, colour operands
// and buffer search.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fonts/FontTypes.h"
#include "platform/rtl/List.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Set.h"
#include "platform/vcl/Colors.h"

namespace qf {
class TFont;
class TWinControl;
}  // namespace qf

using TkqByteArray = std::vector<std::uint8_t>;

struct TkqFloatRect {
  double Left = 0;
  double Top = 0;
  double Right = 0;
  double Bottom = 0;
};

// --- Numbers, with "." as the decimal separator whatever the locale.

// Raises qf::EConvertError for text that is not a number.
double kqStrToFloat(std::string_view s);
// Shortest form, up to 15 significant digits ("1.5", "1E-5").
std::string kqFloatToStr(double value);
std::string kqFloatToStrF(double value, qf::TFloatFormat format, int precision, int digits);
bool kqTryStrToInt(std::string_view s, int& value);

// --- Colours

// A system colour ($FF0000nn) becomes the current value of colour nn.
void kqResolveSysColor(qf::TColor& color);
// "r g b" with each component in 0..1 written as "%1.4f" (white: "1.0000 1.0000 1.0000").
std::string kqColorToPDFColor(qf::TColor color);
std::string kqColorComponentText(std::uint8_t component);

// --- PDF literal strings

// Escapes BS, LF, FF, CR, "(", ")" and "\". With `expandTabs` (text meant for
// display) a TAB becomes blanks up to the next multiple of 8 characters; without
// it (binary strings: UTF-16, encrypted bytes) a TAB is written as "\t".
std::string kqEscapePDFString(std::string_view s, bool expandTabs = true);
// Undoes the escapes: \n \r \t \b \f \( \) \\ and one to three octal digits
// ("8" counts as 8); a backslash before anything else is kept, as is a final
// lone backslash.
std::string kqUnescapePDFString(std::string_view s);
// The same decoding (without \b and \f) into `buf`, stopping at its end.
// Returns the number of bytes written.
std::size_t kqUnescapePDFStringToBytes(std::string_view s, std::span<std::uint8_t> buf);
// Reading a literal string as written: the escape whose backslash stands
// just before `at` (which must be inside `data`). A backslash at a line end
// joins the lines (CR LF counts as one end) and adds nothing; before any
// other character both are appended to `out` as they are, so that an escaped
// parenthesis never changes the nesting. Returns the position after the
// escape.
std::size_t kqAppendLiteralEscape(std::string_view data, std::size_t at, std::string& out);

// --- Hexadecimal and octal

// The value of one hexadecimal digit of either case; -1 for anything else.
constexpr int kqHexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
// The six white-space characters of PDF: NUL, TAB, LF, FF, CR and blank.
constexpr bool kqIsPDFWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0';
}

// 2 * count upper-case digits, high nibble first, into `text`.
void kqBinToHex(const void* buffer, char* text, std::size_t count);
std::string kqStrToHex(std::string_view s);
// Pairs of hexadecimal digits (either case) to bytes; anything that is not a
// digit is skipped; an odd final digit is dropped.
std::string kqHexToStr(std::string_view s);
void kqHexToBytes(std::string_view s, TkqByteArray& bytes);
// 0 with the value of a one- or two-digit text; -1 with b = 0 otherwise.
int kqHexToByte(std::string_view s, std::uint8_t& b);
bool kqIsHexString(std::string_view s);
// The octal value of s in byte arithmetic ("8" counts as 8), or 0 when s is
// not octal.
void kqOctToByte(std::string_view s, std::uint8_t& b);
// Every character is "0".."8" (true for an empty text).
bool kqIsOctString(std::string_view s);

// --- Search

enum TkqSearchOption { soDown, soMatchCase, soWholeWord };
using TkqSearchOptions = qf::TSet<TkqSearchOption, 8>;

// The first match of `search` in buf[0, bufLen) or nullptr. Downward searches
// start at selStart + selLength; upward ones at selStart - length(search) and
// go towards the start. Without soMatchCase both sides are compared upper-cased
// by code page 1252; with soWholeWord the bytes around a match must not be
// ASCII letters or digits.
const char* kqSearchBuf(const char* buf, std::int64_t bufLen, std::int64_t selStart, std::int64_t selLength,
                        std::string_view search, TkqSearchOptions options);
// 1-based position of sub in s at or after offset, 0 when absent.
int kqPosEx(std::string_view sub, std::string_view s, int offset = 1);
bool kqContainsText(std::string_view text, std::string_view subText);
// Every occurrence of oldPattern, ignoring case, replaced from left to right;
// inserted text is not searched again.
std::u16string kqWideReplaceText(std::u16string_view s, std::u16string_view oldPattern, std::u16string_view newPattern);

// --- Small routines

// Counted in characters of the text's wide form, not in bytes.
std::string kqLeftStr(std::string_view s, int count);
std::string kqRightStr(std::string_view s, int count);
std::string kqMidStr(std::string_view s, int start, int count);

// Clears the pointer first, then frees what it held.
template <class T>
void kqFreeAndNil(T*& object) {
  T* held = object;
  object = nullptr;
  delete held;
}

inline int kqIfThen(bool condition, int a, int b) { return condition ? a : b; }
inline std::int64_t kqIfThen64(bool condition, std::int64_t a, std::int64_t b) { return condition ? a : b; }
double kqDegToRad(double x);
double kqPixelsToPoints(double x);
double kqPointsToPixels(double x);
inline TkqFloatRect kqFloatRect(double left, double top, double right, double bottom) {
  return TkqFloatRect{left, top, right, bottom};
}
TkqFloatRect kqScaleFloatRect(const TkqFloatRect& r, double factor);

// --- Fonts (kqUtils_Fonts.cpp)

// Fills List with the distinct charsets the platform offers for the face
// FontName (a name in the ANSI code page), in the order it reports them,
// keeping only the charsets the toolkit knows; empty for a face that is not
// installed.
void kqGetFontCharsets(const std::string& FontName, qf::TList<std::uint8_t>& List);
// The width and height in pixels of S (bytes, read in the code page of the
// font's charset) drawn with Font on the screen's device context; (0, 0)
// when it cannot be measured.
void kqGetTextExtent(const std::string& S, qf::TFont& Font, qf::SIZE& Size);
// The same for wide text, measured as it is: no character passes through a
// code page.
void kqGetTextExtent(const std::u16string& S, qf::TFont& Font, qf::SIZE& Size);

// --- Controls (kqUtils_Controls.cpp)

// Enables or disables the controls inside Parent: every child, and inside
// every child that holds controls of its own, its children, to any depth;
// Parent and the holders themselves keep their state. An edit or combo box
// also takes the window colour when enabled and the inactive-border colour
// when disabled.
void kqSetControlsEnabled(qf::TWinControl* Parent, bool Enabled);
