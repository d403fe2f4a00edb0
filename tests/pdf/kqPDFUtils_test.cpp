/*
 * Checks the PDF helper routines by running tables of inputs against expected outputs. The
 * routines covered are parser exceptions, object keys and digit counts, number and array
 * conversion, hex text decoding, name lookup, appearance colours, backward word reading and fresh
 * resource names. Most tests loop over a local Case array and stream the failing input into the
 * assertion message, so one bad row is reported without hiding the rest. The testpdf helpers Int
 * and Name build objects, and ObjectText renders them as text.
 */
#include "pdf/kqPDFUtils.h"

#include <gtest/gtest.h>

#include <functional>

#include "pdf/kqPDFConsts.h"
#include "tests/pdf/ObjectText.h"

namespace {

using testpdf::Int;
using testpdf::Name;
using testpdf::ObjectText;

// Each row throws through a std::function so that one catch of qf::Exception covers every class,
// which proves each one derives from it.
TEST(ParserExceptions, ClassesAndMessages) {
  struct Case {
    std::function<void()> raise;
    const char* className;
    const char* message;
  } cases[] = {
      {[] { throw EUnexpectedError(); }, "EUnexpectedError", "Unexpected Error"},
      {[] { throw ETrailerError(); }, "ETrailerError", "Error reading PDF trailer"},
      {[] { throw EStringReadError("x"); }, "EStringReadError", "Error reading PDF string (x)"},
      {[] { throw EArrayReadError("}"); }, "EArrayReadError", "Error reading PDF array (})"},
      {[] { throw ENameReadError("("); }, "ENameReadError", "Error reading PDF name string (()"},
      {[] { throw EDictionaryReadError("/"); }, "EDictionaryReadError", "Error reading PDF dictionary (/)"},
      {[] { throw EStreamReadError(); }, "EStreamReadError", "Error reading PDF stream"},
      {[] { throw EInvalidObjectNo(); }, "EInvalidObjectNo", "Invalid object number"},
      {[] { throw EEndStreamError(); }, "EEndStreamError", "Expected PDF endstream"},
      {[] { throw EBooleanError("true"); }, "EBooleanError", "Expected boolean (true) object"},
      {[] { throw ENullObjectError(); }, "ENullObjectError", "Expected PDF null object"},
      {[] { throw EOffsetError(); }, "EOffsetError", "Error reading document. Unable to read offset"},
      {[] { throw EInvalidHeader("%!PS-Ad"); }, "EInvalidHeader", "Invalid PDF Header (%!PS-Ad)"},
      {[] { throw EUnsupportedVersion("%PDF-1.7"); }, "EUnsupportedVersion", "Unsupported PDF Version (%PDF-1.7)"},
      {[] { throw EInvalidPermission(); }, "EInvalidPermission", "Invalid permission in encryption dictionary"},
      {[] { throw EUnexpectedObjectError(); }, "EUnexpectedObjectError", "Unexpected PDF object encountered"},
      {[] { throw EUnsupportedFilterError(); }, "EUnsupportedFilterError", "Unsupported filter"},
      {[] { throw EUnsupportedFilterError("/JBIG2Decode"); }, "EUnsupportedFilterError",
       "Unsupported filter (/JBIG2Decode)"},
      {[] { throw EUnexpectedFilterObject("Integer Object"); }, "EUnexpectedFilterObject",
       "Unexpected filter object, found (Integer Object)"},
      {[] { throw EInvalidIndex(); }, "EInvalidIndex", "Index Out Of Bounds!"},
  };
  for (const Case& c : cases) {
    try {
      c.raise();
      // This is reached only when the lambda returns without throwing, and it names the row that
      // failed.
      ADD_FAILURE() << c.className;
    } catch (const qf::Exception& e) {
      EXPECT_EQ(e.ClassName(), c.className);
      EXPECT_EQ(e.Message(), c.message);
    }
  }
  // A "%" inside the inserted text is not read as a format.
  EXPECT_EQ(EStringReadError("%d").Message(), "Error reading PDF string (%d)");
}

// Keys join the decimal digits of the three numbers. For example, 101, 12, 3 gives "101"+"12"+"3"
// = 101123, and 101, 1, 23 gives the same key, so different triples can collide.
TEST(ObjectKey, DigitsOfTheThreeNumbers) {
  struct Case {
    int doc, object, generation;
    std::int32_t key;
  } cases[] = {
      {101, 5, 0, 10150},         {101, 12, 0, 101120},
      {101, 12, 3, 101123},       {101, 1, 23, 101123},             // a different triple with the same key
      {102, 0, 65535, 102065535}, {101, 123456789, 0, 1917253330},  // kept to 32 bits
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MakeObjectKey(c.doc, c.object, c.generation), c.key) << c.doc << " " << c.object << " " << c.generation;
  }
}

// A negative value counts the digits of its magnitude without the sign. INT64_MIN gives 19, even
// though its magnitude does not fit in int64.
TEST(ObjectKey, DigitCount) {
  struct Case {
    std::int64_t n;
    int digits;
  } cases[] = {{0, 1}, {9, 1}, {10, 2}, {99, 2}, {100, 3}, {2147483647, 10}, {-5, 1}, {-10, 2}, {INT64_MIN, 19}};
  for (const Case& c : cases) EXPECT_EQ(DigitCount(c.n), c.digits) << c.n;
}

TEST(ObjectRoutines, IndirectObjectToReference) {
  // Only the object number 42 and generation 7 come from the indirect object; ObjectText is
  // expected to show the 103 before the colon.
  TkqPDFIndirectObject obj(103, Int(1), 42, 7);
  EXPECT_EQ(ObjectText(IndirectObjectToReference(obj).get()), "103:42 7 R");
}

TEST(ObjectRoutines, NumbersAndRectangles) {
  EXPECT_EQ(NumberObjectToFloat(Int(-3).get()), -3);
  // 4294967296 is 2^32, beyond 32 bits, so the 64-bit integer object must convert without
  // truncation.
  EXPECT_EQ(NumberObjectToFloat(std::make_unique<TkqPDFInt64Object>(4294967296).get()), 4294967296.0);
  EXPECT_EQ(NumberObjectToFloat(std::make_unique<TkqPDFRealObject>(0.25).get()), 0.25);
  EXPECT_THROW(NumberObjectToFloat(Name("/A").get()), EUnexpectedObjectError);
  // A non-number and a null pointer both raise EUnexpectedObjectError rather than yielding 0.
  EXPECT_THROW(NumberObjectToFloat(nullptr), EUnexpectedObjectError);

  TkqPDFArrayObject box;
  box.AddInteger(0);
  box.Add(std::make_unique<TkqPDFRealObject>(-1.5));
  box.AddInteger(612);
  box.AddInteger(792);
  box.AddInteger(5);  // a fifth item is not read
  // The outputs are preset to 9 so that a coordinate left unassigned would show up.
  double x1 = 9, y1 = 9, x2 = 9, y2 = 9;
  ArrayToRect(&box, x1, y1, x2, y2);
  EXPECT_EQ(x1, 0);
  EXPECT_EQ(y1, -1.5);
  EXPECT_EQ(x2, 612);
  EXPECT_EQ(y2, 792);

  // Three items are too few. Adding a name as the fourth item still fails, because all four must
  // be numbers.
  TkqPDFArrayObject shortBox;  // /Rect [0 0 10]
  for (int v : {0, 0, 10}) shortBox.AddInteger(v);
  EXPECT_THROW(ArrayToRect(&shortBox, x1, y1, x2, y2), EUnexpectedObjectError);
  shortBox.Add(Name("/Ten"));
  EXPECT_THROW(ArrayToRect(&shortBox, x1, y1, x2, y2), EUnexpectedObjectError);
  EXPECT_THROW(ArrayToRect(nullptr, x1, y1, x2, y2), EUnexpectedObjectError);
}

// After a FEFF mark, text is read as big-endian UTF-16 in four-digit groups; without the mark,
// each byte pair is a code page character. For example, "FEFF004" pads "004" to "0040", giving
// U+0040 '@'.
TEST(ObjectRoutines, HexStrToText) {
  struct Case {
    const char* hex;
    std::u16string text;
  } cases[] = {
      {"FEFF00410042", u"AB"},
      {"FEFF0041 0042", u"AB"},           // blanks inside the groups
      {" fe\nff 0041\r\n00 42 ", u"AB"},  // and before the mark
      {"FEFF0041.0042", u"A.B"},
      {"FEFF0041FEFF0042", u"AB"},  // a further mark is skipped
      {"FEFF004", u"@"},            // a short last group is completed with zeros
      {"FEFF4E2D00E9", u"\u4E2D\u00E9"},
      {"FEFF0041ZZZZ0042", u"A"},  // reading stops at a group that is not hex
      {"FEFF", u""},
      {"414243", u"ABC"},
      {"41 42\n43", u"ABC"},
      {"E9", u"\u00E9"},  // bytes of the ANSI code page
      {"", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(HexStrToText(c.hex), c.text) << c.hex;
}

// Lookups are exact and case-sensitive and return a zero-based index, or -1 when the name is
// absent or empty.
TEST(ObjectRoutines, IndexOfString) {
  EXPECT_EQ(IndexOfString(kqPageModeNames, "/FullScreen"), 3);
  EXPECT_EQ(IndexOfString(kqPageModeNames, "/fullscreen"), -1);
  EXPECT_EQ(IndexOfString(kqPageLayoutNames, "/TwoColumnRight"), 4);
  EXPECT_EQ(IndexOfString(kqResourceCategoryNames, "/Font"), 0);
  EXPECT_EQ(IndexOfString(kqDestinationFitNames, "/FitBV"), 7);
  EXPECT_EQ(IndexOfString(kqDestinationFitNames, ""), -1);
}

TEST(ObjectRoutines, AppearanceColour) {
  struct Case {
    const char* text;
    std::uint32_t colour;
  } cases[] = {
      {"/Helv 12 Tf 1 0 0 rg", 0x0000FF},  // red in the lowest byte
      {"0 0 1 rg /Helv 0 Tf", 0xFF0000},
      {"0 1 0 rg", 0x00FF00},
      {"1 g", 0xFFFFFF},  // gray sets all three
      {"/Cour 9 Tf 0.5 g", 0x808080},
      {"0 g", 0x000000},
      {"2 -1 0.2 rg", 0x3300FF},  // clamped, no carry into the next byte
      {"/Helv 12 Tf", 0},
      {"", 0},
      {"g", 0},
      {"0 rg", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(PDFColorStrToColor(c.text), c.colour) << c.text;
  // Missing operands give 0, but a non-numeric operand before rg throws.
  EXPECT_THROW(PDFColorStrToColor("x 0 0 rg"), qf::EConvertError);
}

TEST(ObjectRoutines, PreviousWords) {
  const std::string text = "trailer\r\nstartxref\r\n1234\r\n%%EOF\r\n";
  std::size_t end = text.size();
  std::string word;
  const char* expected[] = {"%%EOF", "1234", "startxref", "trailer", ""};
  for (const char* w : expected) {
    // Passing end as both the start position and the output walks leftwards word by word. After
    // "trailer", the next call gives an empty word and leaves end at 0.
    ReadPreviousWord(text, end, end, word);
    EXPECT_EQ(word, w);
  }
  EXPECT_EQ(end, 0u);

  // Returns up to the given count of words before the position, in their original order and joined
  // by one blank. Asking for more than exist returns them all.
  EXPECT_EQ(ReadPreviousWords(text, text.size(), 2), "1234 %%EOF");
  EXPECT_EQ(ReadPreviousWords(text, text.size(), 9), "trailer startxref 1234 %%EOF");
  // Position 3 lies between the two blanks, so the nearest word to its left is "a".
  EXPECT_EQ(ReadPreviousWords("a  b", 3, 1), "a");  // from inside the blanks
  // A position past the end is treated as the end.
  EXPECT_EQ(ReadPreviousWords("abc", 100, 1), "abc");
  EXPECT_EQ(ReadPreviousWords("", 0, 3), "");
}

TEST(ObjectRoutines, NewResourceNames) {
  struct Case {
    std::function<std::string()> make;
    std::string prefix;
  } cases[] = {{NewFontResourceName, "/QMBFnt"}, {NewImageResourceName, "/QMBImg"}, {NewExtGStateResourceName, "/GS"}};
  for (const Case& c : cases) {
    std::string name = c.make();
    // This is an ASSERT so that substr never runs on a name lacking the prefix.
    ASSERT_TRUE(name.starts_with(c.prefix)) << name;
    std::string number = name.substr(c.prefix.size());
    ASSERT_FALSE(number.empty());
    EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << name;
    // The numeric part must stay below 2147483647.
    EXPECT_LT(std::stoll(number), 2147483647) << name;
  }
}

}  // namespace
