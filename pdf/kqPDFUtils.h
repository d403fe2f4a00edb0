#pragma once
// The parser's exception family and the small object routines that the
// document and the renderer share: object keys and digit counts, numbers and
// rectangles, hex text, name tables, appearance colours, backward word reads
// and new resource names.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "pdf/kqPDFObjects.h"
#include "platform/rtl/Exceptions.h"

// --- Parser exceptions. Each carries its fixed message; the ones whose
// message names something take that text (or number) as their argument.

class EUnexpectedError : public qf::Exception {
 public:
  EUnexpectedError();
  // The same class with a message that says what was unexpected.
  explicit EUnexpectedError(const std::string& message) : qf::Exception(message) {}
};

class ETrailerError : public qf::Exception {
 public:
  ETrailerError();
};

// "Error reading PDF string (%s)": `found` is what stood where a string was
// expected.
class EStringReadError : public qf::Exception {
 public:
  explicit EStringReadError(std::string_view found);
};

class EArrayReadError : public qf::Exception {
 public:
  explicit EArrayReadError(std::string_view found);
};

class ENameReadError : public qf::Exception {
 public:
  explicit ENameReadError(std::string_view found);
};

class EDictionaryReadError : public qf::Exception {
 public:
  explicit EDictionaryReadError(std::string_view found);
};

class EStreamReadError : public qf::Exception {
 public:
  EStreamReadError();
};

class EInvalidObjectNo : public qf::Exception {
 public:
  EInvalidObjectNo();
};

class EEndStreamError : public qf::Exception {
 public:
  EEndStreamError();
};

// "Expected boolean (%s) object": `expected` is "true" or "false".
class EBooleanError : public qf::Exception {
 public:
  explicit EBooleanError(std::string_view expected);
};

class ENullObjectError : public qf::Exception {
 public:
  ENullObjectError();
};

class EOffsetError : public qf::Exception {
 public:
  EOffsetError();
};

class EInvalidHeader : public qf::Exception {
 public:
  explicit EInvalidHeader(std::string_view header);
};

class EUnsupportedVersion : public qf::Exception {
 public:
  explicit EUnsupportedVersion(std::string_view version);
};

class EInvalidPermission : public qf::Exception {
 public:
  EInvalidPermission();
};

class EUnexpectedObjectError : public qf::Exception {
 public:
  EUnexpectedObjectError();
};

// "Unsupported filter" without a name, "Unsupported filter (%s)" with one.
class EUnsupportedFilterError : public qf::Exception {
 public:
  EUnsupportedFilterError();
  explicit EUnsupportedFilterError(std::string_view filterName);
};

// "Unexpected filter object, found (%s)": `found` is the kind's display name.
class EUnexpectedFilterObject : public qf::Exception {
 public:
  explicit EUnexpectedFilterObject(std::string_view found);
};

class EInvalidIndex : public qf::Exception {
 public:
  EInvalidIndex();
};

// --- Routines over objects

// The decimal digits of the three numbers written one after the other, kept to
// 32 bits (document 101, object 12, generation 0 gives 101120). Different
// triples can share a key, so the object store does not use it; it serves
// where these digits are shown, such as the keys of a page's object list.
std::int32_t MakeObjectKey(std::int32_t docNumber, std::int32_t objectNumber, std::int32_t generation);
// Decimal digits of |n|; 1 for 0.
int DigitCount(std::int64_t n);

// A new reference naming `obj`.
std::unique_ptr<TkqPDFIndirectReference> IndirectObjectToReference(const TkqPDFIndirectObject& obj);

// The value of an integer, 64-bit integer or real object; any other kind, and
// nil, raise EUnexpectedObjectError.
double NumberObjectToFloat(const TkqPDFObject* obj);
// Items 0 to 3 of a number array (/MediaBox, /Rect ...) in array order. A nil
// array, fewer than four items or an item that is not a number raise
// EUnexpectedObjectError.
void ArrayToRect(const TkqPDFArrayObject* arr, double& x1, double& y1, double& x2, double& y2);

// The text of a hex string's content. With a leading FEFF (white space
// ignored) the rest is UTF-16 big-endian, four digits per character; a "."
// stands for itself and a further FEFF is skipped. Otherwise the bytes of the
// digit pairs, read in the ANSI code page.
std::u16string HexStrToText(std::string_view hex);

// Position of `s` in a name table (exact, case-sensitive), -1 when absent.
int IndexOfString(std::span<const std::string_view> strings, std::string_view s);

// The colour of a default-appearance text: "r g b rg" or "gray g" as a colour
// value $00BBGGRR, each component clamped to 0..1; 0 when the text has no
// colour operator. A component that is not a number raises the conversion
// error of kqStrToFloat.
std::uint32_t PDFColorStrToColor(std::string_view s);

// Reads the word that ends before s[end] going backward: skips LF, CR and
// blanks, then takes the characters back to the next LF, CR or blank or the
// start of `s`. `newEnd` is where the word starts (the end for the next call).
void ReadPreviousWord(std::string_view s, std::size_t end, std::size_t& newEnd, std::string& word);
// The `count` words before s[end], joined by single blanks in their order in
// `s` (fewer when `s` starts first).
std::string ReadPreviousWords(std::string_view s, std::size_t end, int count);

// Names for the resources the toolkit adds to a page: "/QMBFnt", "/QMBImg" and
// "/GS" followed by a random number below 2147483647.
std::string NewFontResourceName();
std::string NewImageResourceName();
std::string NewExtGStateResourceName();
