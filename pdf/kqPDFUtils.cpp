/*
 * Shared helpers for the PDF object code: the parser's exception constructors, decimal object
 * keys, number and rectangle reads from objects, hex string text, name table lookup,
 * default-appearance colours, backward word reads and random resource names. Each exception builds
 * its message from a resource string, and the ones with an argument format it into that message.
 * Colour parsing splits the text into tokens and turns the operands before the first colour
 * operator into bytes. The word reads walk back from an end index, and each call returns where the
 * next call should resume.
 */
#include "pdf/kqPDFUtils.h"

#include <cmath>
#include <vector>

#include "pdf/kqPDFResStrs.h"
#include "pdf/kqUtils.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Random.h"

// --- Parser exceptions

EUnexpectedError::EUnexpectedError() : qf::Exception(SkqUnexpectedError) {}
ETrailerError::ETrailerError() : qf::Exception(SkqTrailerError) {}
// qf::Format puts `found` into the resource message's placeholder.
EStringReadError::EStringReadError(std::string_view found) : qf::Exception(qf::Format(SkqStringReadError, {found})) {}
EArrayReadError::EArrayReadError(std::string_view found) : qf::Exception(qf::Format(SkqArrayReadError, {found})) {}
ENameReadError::ENameReadError(std::string_view found) : qf::Exception(qf::Format(SkqNameReadError, {found})) {}
EDictionaryReadError::EDictionaryReadError(std::string_view found)
    : qf::Exception(qf::Format(SkqDictionaryReadError, {found})) {}
EStreamReadError::EStreamReadError() : qf::Exception(SkqStreamReadError) {}
EInvalidObjectNo::EInvalidObjectNo() : qf::Exception(SkqInvalidObjectNo) {}
EEndStreamError::EEndStreamError() : qf::Exception(SkqEndStreamError) {}
EBooleanError::EBooleanError(std::string_view expected) : qf::Exception(qf::Format(SkqBooleanError, {expected})) {}
ENullObjectError::ENullObjectError() : qf::Exception(SkqNullObjectError) {}
EOffsetError::EOffsetError() : qf::Exception(SkqOffsetError) {}
EInvalidHeader::EInvalidHeader(std::string_view header) : qf::Exception(qf::Format(SkqInvalidHeader, {header})) {}
EUnsupportedVersion::EUnsupportedVersion(std::string_view version)
    : qf::Exception(qf::Format(SkqUnsupportedVersion, {version})) {}
EInvalidPermission::EInvalidPermission() : qf::Exception(SkqInvalidPermission) {}
EUnexpectedObjectError::EUnexpectedObjectError() : qf::Exception(SkqUnexpectedObject) {}
EUnsupportedFilterError::EUnsupportedFilterError() : qf::Exception(SkqUnsupportedFilter) {}
EUnsupportedFilterError::EUnsupportedFilterError(std::string_view filterName)
    : qf::Exception(qf::Format(SkqUnsupportedFilterNamed, {filterName})) {}
EUnexpectedFilterObject::EUnexpectedFilterObject(std::string_view found)
    : qf::Exception(qf::Format(SkqUnexpectedFilterObject, {found})) {}
EInvalidIndex::EInvalidIndex() : qf::Exception(SkqInvalidIndex) {}

namespace {

// 10 raised to `exponent` in unsigned 64-bit arithmetic; zero or a negative exponent gives 1, and
// anything past 19 wraps.
std::uint64_t PowerOfTen(int exponent) {
  std::uint64_t result = 1;
  while (exponent-- > 0) result *= 10;
  return result;
}

// Four hex digits as one UTF-16 code unit, -1 when one is not a digit.
int ReadHexGroup(std::string_view group) {
  int value = 0;
  for (char c : group) {
    int digit = kqHexDigitValue(c);
    if (digit < 0) return -1;
    // "00E9" gives 0xE9; the caller treats -1 as the end of the text.
    value = value * 16 + digit;
  }
  return value;
}

// Only blank, CR and LF break words here, so a tab stays inside a word, unlike in
// kqIsPDFWhiteSpace.
bool IsWordBreak(char c) { return c == ' ' || c == '\r' || c == '\n'; }

// Runs of PDF white space count as one separator, so no empty tokens come out. The tokens view
// `s`, which must outlive the vector.
std::vector<std::string_view> SplitOnWhiteSpace(std::string_view s) {
  std::vector<std::string_view> tokens;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && kqIsPDFWhiteSpace(s[i])) ++i;
    std::size_t start = i;
    while (i < s.size() && !kqIsPDFWhiteSpace(s[i])) ++i;
    if (i > start) tokens.push_back(s.substr(start, i - start));
  }
  return tokens;
}

// One colour component 0..1 as a byte; out-of-range values are clamped so
// they cannot carry into the next component.
std::uint32_t ComponentByte(std::string_view text) {
  double value = kqStrToFloat(text);
  if (!(value > 0)) value = 0;  // NaN too
  if (value > 1) value = 1;
  // 0.5 gives 127.5, which nearbyint rounds to 128 under the default round-to-nearest-even mode;
  // 1.2 is clamped to 1 and gives 255.
  return static_cast<std::uint32_t>(std::nearbyint(value * 255));
}

std::string RandomResourceName(std::string_view prefix) {
  // Each call draws a new number, so two calls can still give the same name.
  return std::string(prefix) + qf::IntToStr(qf::Random(2147483647));
}

}  // namespace

// --- Keys and numbers

int DigitCount(std::int64_t n) {
  // Negating in unsigned arithmetic gives INT64_MIN a magnitude of 2^63 without signed overflow;
  // the sign is not counted as a digit.
  std::uint64_t magnitude = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  int digits = 1;
  while (magnitude >= 10) {
    magnitude /= 10;
    ++digits;
  }
  return digits;
}

std::int32_t MakeObjectKey(std::int32_t docNumber, std::int32_t objectNumber, std::int32_t generation) {
  // Unsigned arithmetic wraps; its low 32 bits are the 32-bit result.
  std::uint64_t key = static_cast<std::uint64_t>(static_cast<std::int64_t>(docNumber));
  // Document 1, object 25, generation 3: 1*100+25 = 125, then 125*10+3 = 1253. Longer digit runs
  // keep only the low 32 bits.
  key =
      key * PowerOfTen(DigitCount(objectNumber)) + static_cast<std::uint64_t>(static_cast<std::int64_t>(objectNumber));
  key = key * PowerOfTen(DigitCount(generation)) + static_cast<std::uint64_t>(static_cast<std::int64_t>(generation));
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(key));
}

std::unique_ptr<TkqPDFIndirectReference> IndirectObjectToReference(const TkqPDFIndirectObject& obj) {
  return std::make_unique<TkqPDFIndirectReference>(obj.DocNumber, obj.ObjectNumber, obj.Generation);
}

double NumberObjectToFloat(const TkqPDFObject* obj) {
  if (obj) {
    // The static_casts rely on ObjectType() naming the object's real class.
    switch (obj->ObjectType()) {
      case otInteger: return static_cast<const TkqPDFIntegerObject*>(obj)->Value;
      case otInt64: return static_cast<double>(static_cast<const TkqPDFInt64Object*>(obj)->Value);
      case otReal: return static_cast<const TkqPDFRealObject*>(obj)->Value;
      default: break;
    }
  }
  throw EUnexpectedObjectError();
}

void ArrayToRect(const TkqPDFArrayObject* arr, double& x1, double& y1, double& x2, double& y2) {
  // Items past the fourth are ignored. The outputs are written one by one, so if item 2 is not a
  // number, x1 and y1 have already changed.
  if (!arr || arr->GetCount() < 4) throw EUnexpectedObjectError();
  x1 = NumberObjectToFloat(arr->GetItem(0));
  y1 = NumberObjectToFloat(arr->GetItem(1));
  x2 = NumberObjectToFloat(arr->GetItem(2));
  y2 = NumberObjectToFloat(arr->GetItem(3));
}

// --- Text

std::u16string HexStrToText(std::string_view hex) {
  // Hex strings keep the blanks and line ends they were written with.
  std::string digits;
  digits.reserve(hex.size());
  for (char c : hex) {
    if (!kqIsPDFWhiteSpace(c)) digits.push_back(c);
  }
  // The BOM test uses the stripped digits, while the non-BOM path passes the raw text on, because
  // kqHexToStr skips non-hex characters itself.
  if (digits.size() < 4 || ReadHexGroup(std::string_view(digits).substr(0, 4)) != 0xFEFF) {
    return qf::AnsiToWide(kqHexToStr(hex));
  }
  std::u16string text;
  std::size_t i = 4;
  while (i < digits.size()) {
    // A "." is recognised only where a group would start; "FEFF0041" gives "A".
    if (digits[i] == '.') {
      text.push_back(u'.');
      ++i;
      continue;
    }
    std::string group = digits.substr(i, 4);
    // "FEFF41" leaves the group "41", which is read as "4100", that is U+4100.
    group.resize(4, '0');  // a short last group is completed with zeros
    i += 4;
    int unit = ReadHexGroup(group);
    // A non-hex character inside a group ends the decode and keeps the text read so far.
    if (unit < 0) break;
    if (unit == 0xFEFF) continue;
    text.push_back(static_cast<char16_t>(unit));
  }
  return text;
}

int IndexOfString(std::span<const std::string_view> strings, std::string_view s) {
  for (std::size_t i = 0; i < strings.size(); ++i) {
    if (strings[i] == s) return static_cast<int>(i);
  }
  return -1;
}

std::uint32_t PDFColorStrToColor(std::string_view s) {
  std::vector<std::string_view> tokens = SplitOnWhiteSpace(s);
  // The first colour operator in token order decides the result, and any later one is ignored.
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i] == "rg" && i >= 3) {
      // "0 0 1 rg" puts 255 in bits 16 to 23 and gives 0xFF0000. "/Helv 12 Tf 0.5 g" gives 128 in
      // each byte, 0x808080.
      return ComponentByte(tokens[i - 3]) | ComponentByte(tokens[i - 2]) << 8 | ComponentByte(tokens[i - 1]) << 16;
    }
    if (tokens[i] == "g" && i >= 1) {
      std::uint32_t gray = ComponentByte(tokens[i - 1]);
      return gray | gray << 8 | gray << 16;
    }
  }
  return 0;
}

void ReadPreviousWord(std::string_view s, std::size_t end, std::size_t& newEnd, std::string& word) {
  // An `end` past the text is clamped. When only breaks come before it, `word` is empty and
  // `newEnd` is 0.
  std::size_t i = std::min(end, s.size());
  while (i > 0 && IsWordBreak(s[i - 1])) --i;
  std::size_t wordEnd = i;
  while (i > 0 && !IsWordBreak(s[i - 1])) --i;
  word.assign(s.substr(i, wordEnd - i));
  newEnd = i;
}

std::string ReadPreviousWords(std::string_view s, std::size_t end, int count) {
  std::string text;
  std::string word;
  for (int n = 0; n < count; ++n) {
    // Passing `end` as its own newEnd moves the read window back one word on each pass.
    ReadPreviousWord(s, end, end, word);
    if (word.empty()) break;
    // Each word read comes before the ones already gathered, so "a b c" from end 5 with count 2
    // gives "b c".
    text = text.empty() ? word : word + ' ' + text;
  }
  return text;
}

// --- Resource names

std::string NewFontResourceName() { return RandomResourceName("/QMBFnt"); }
std::string NewImageResourceName() { return RandomResourceName("/QMBImg"); }
std::string NewExtGStateResourceName() { return RandomResourceName("/GS"); }
