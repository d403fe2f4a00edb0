/*
 * Tests the text-form parser and printer on their own. ParseFormText turns resource text into a
 * TFormObject whose properties hold TFormValue values, and PrintFormText turns such an object back
 * into text. ParseValue wraps one value in a one-property object to parse it, and PrintValue
 * prints a one-property object and cuts the value back out. Each case can therefore check the
 * decoded value, the printed text, and that the printed text parses back to the same kind or text.
 */
#include "platform/rtl/FormText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qf {
namespace {

TFormValue ParseValue(const std::string& valueText) {
  TFormObject object = ParseFormText("object A: TA\n  P = " + valueText + "\nend\n", "t");
  EXPECT_EQ(object.Properties.size(), 1u);
  return object.Properties.at(0).Value;
}

std::string PrintValue(const TFormValue& value) {
  TFormObject object;
  object.ClassName = "TA";
  object.Properties.push_back(TFormProperty{"P", value, 0});
  std::string text = PrintFormText(object);
  // "object TA\n  P = <value>\nend\n"
  std::size_t start = text.find("P =") + 3;
  if (text[start] == ' ') ++start;
  return text.substr(start, text.size() - start - 5);
}

TEST(FormText, StringsDecodeQuotesCodesAndContinuations) {
  struct Case {
    const char* text;
    std::string decoded;
  };
  const std::vector<Case> cases = {
      {"''", ""},
      {"'It''s'", "It's"},
      {"'x'#13#10'y'", "x\r\ny"},
      {"#$41#66", "AB"},
      {"#233'te'", "\xC3\xA9te"},
      {"'\xC3\xA9t\xC3\xA9'", "\xC3\xA9t\xC3\xA9"},
      {"#55357#56832", "\xF0\x9F\x98\x80"},  // a surrogate pair is one character
      {"#128512", "\xF0\x9F\x98\x80"},
      {"'ab' +\n    'cd' +\n    #33", "abcd!"},
      {"#0", std::string(1, '\0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TFormValue value = ParseValue(c.text);
    EXPECT_EQ(value.Kind, TFormValueKind::String);
    EXPECT_EQ(value.Text, c.decoded);
  }
}

TEST(FormText, StringsPrintAsciiQuotedAndTheRestAsCodeUnits) {
  struct Case {
    std::string text;
    const char* printed;
  };
  // Printable ASCII is printed inside quotes and everything else as #code. A character outside the
  // 16-bit range prints as its two surrogate codes. 70 characters start on a new line and split
  // into 64 and 6 joined by '+'.
  const std::vector<Case> cases = {
      {"", "''"},
      {"'", "''''"},
      {"x\r\ny", "'x'#13#10'y'"},
      {"\xC3\xA9t\xC3\xA9", "#233't'#233"},
      {"\xF0\x9F\x98\x80", "#55357#56832"},
      {std::string(70, 'a'),
       "\n    'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa' +\n    'aaaaaa'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printed);
    EXPECT_EQ(PrintValue(TFormValue::MakeString(c.text)), c.printed);
    EXPECT_EQ(ParseValue(PrintValue(TFormValue::MakeString(c.text))).Text, c.text);
  }
}

TEST(FormText, NumbersKeepTheirKind) {
  struct Case {
    const char* text;
    TFormValueKind kind;
    double value;
    const char* printed;
  };
  // Hex input prints as decimal. A float keeps '.0' when it is whole, so it parses back as Float,
  // and 1e20 prints in exponent form.
  const std::vector<Case> cases = {
      {"7", TFormValueKind::Integer, 7, "7"},
      {"-5", TFormValueKind::Integer, -5, "-5"},
      {"$FF", TFormValueKind::Integer, 255, "255"},
      {"-$10", TFormValueKind::Integer, -16, "-16"},
      {"-16777201", TFormValueKind::Integer, -16777201, "-16777201"},
      {"1.5", TFormValueKind::Float, 1.5, "1.5"},
      {"3.0", TFormValueKind::Float, 3, "3.0"},
      {"1.5e3", TFormValueKind::Float, 1500, "1500.0"},
      {"2E-2", TFormValueKind::Float, 0.02, "0.02"},
      {"-0.1", TFormValueKind::Float, -0.1, "-0.1"},
      {"1e20", TFormValueKind::Float, 1e20, "1e+20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TFormValue value = ParseValue(c.text);
    EXPECT_EQ(value.Kind, c.kind);
    EXPECT_EQ(value.Kind == TFormValueKind::Integer ? static_cast<double>(value.Int) : value.Float, c.value);
    std::string printed = PrintValue(value);
    EXPECT_EQ(printed, c.printed);
    TFormValue again = ParseValue(printed);
    EXPECT_EQ(again.Kind, c.kind);
  }
}

TEST(FormText, CompositeValuesPrintOnTheirOwnLines) {
  // Each item of a composite goes on its own line, indented two more than its enclosing value, and
  // the closing bracket follows the last item.
  TFormValue list = ParseValue("(1 'a' (2) [x, y] {0A} <item Q = 1 end>)");
  EXPECT_EQ(PrintValue(list),
            "(\n    1\n    'a'\n    (\n      2)\n    [x, y]\n    {\n      0A}\n    <\n      item\n        Q = 1\n"
            "      end>)");
  EXPECT_EQ(PrintValue(ParseValue("()")), "()");
  EXPECT_EQ(PrintValue(ParseValue("<>")), "<>");
  EXPECT_EQ(PrintValue(ParseValue("{}")), "{}");
  EXPECT_EQ(PrintValue(ParseValue("[]")), "[]");
  // A long string in a list continues at the item's indentation.
  TFormValue strings;
  strings.Kind = TFormValueKind::List;
  strings.Items = {TFormValue::MakeString(std::string(65, 'b')), TFormValue::MakeString("c")};
  std::string printed = PrintValue(strings);
  // 65 characters split into 64 and 1, and the continuation line keeps the item's indentation.
  EXPECT_EQ(printed, "(\n    '" + std::string(64, 'b') + "' +\n    'b'\n    'c')");
  TFormValue again = ParseValue(printed);
  ASSERT_EQ(again.Items.size(), 2u);
  EXPECT_EQ(again.Items[0].Text, std::string(65, 'b'));
  // 40 bytes make 80 hex digits, printed as lines of 64 and 16.
  std::string bytes(40, '\x11');
  EXPECT_EQ(PrintValue(TFormValue::MakeBinary(bytes)),
            "{\n    " + std::string(64, '1') + "\n    " + std::string(16, '1') + "}");
}

TEST(FormText, ObjectsWithoutNamesAndWithAByteOrderMark) {
  // The leading three bytes are skipped as a byte order mark, and an object may give a class
  // without a name.
  TFormObject object = ParseFormText("\xEF\xBB\xBFinline TFrame\nend", "t");
  EXPECT_EQ(object.Kind, TFormObjectKind::Inline);
  EXPECT_EQ(object.Name, "");
  EXPECT_EQ(object.ClassName, "TFrame");
  EXPECT_EQ(PrintFormText(object), "inline TFrame\nend\n");
}

TEST(FormText, AResourceTooLargeIsRefusedBeforeParsing) {
  // One byte over the limit is refused even though the text is only spaces.
  std::string text(kMaxFormResourceBytes + 1, ' ');
  EXPECT_THROW(ParseFormText(text, "t"), EParserError);
}

}  // namespace
}  // namespace qf
