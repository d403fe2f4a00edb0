// The content tokenizer: how the content is cut into tokens inside and
// outside text objects, and that it always moves on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/kqPDFDoc.h"

namespace {

// The drawing interface must be up for a parser to make its pen and brush;
// a document starts it.
class TokenizerTest : public ::testing::Test {
 protected:
  TkqPDFDocument document{nullptr};

  // Collects every token the parser yields for the content, with the text-object flag set first so
  // strings and arrays are cut as they are between BT and ET. Each token should take at least one
  // byte. A count past content.size() can therefore only come from a token that consumed nothing,
  // and breaking turns an endless loop into a failed comparison.
  std::vector<std::string> Tokens(const std::string& content, bool inText) {
    TkqPDFContentStreamParser parser(content);
    parser.InTextObject = inText;
    std::vector<std::string> tokens;
    std::string token;
    while (parser.NextToken(token)) {
      tokens.push_back(token);
      if (tokens.size() > content.size()) break;  // a token that took nothing
    }
    return tokens;
  }
};

struct TokenCase {
  const char* name;
  std::string content;
  bool inText;
  std::vector<std::string> tokens;
};

// Each case gives the content, whether it is read inside a text object, and the exact tokens
// expected. White space, including the NUL joined in after q, separates words and is dropped. A
// dash array is glued to its phase without the blank, so "[3 2] 0 d" gives "[3 2]0". Outside a
// text object a parenthesis only starts a word, so "(a b)" splits at its blank.
TEST_F(TokenizerTest, CutsContentAsTheInterpreterReadsIt) {
  const TokenCase cases[] = {
      {"words and white space",
       std::string("1 0 0\t1\f0 0 cm\r\nq") + '\0' + "Q",
       false,
       {"1", "0", "0", "1", "0", "0", "cm", "q", "Q"}},
      {"a word ends before a name, string, array or hex string",
       "/F1 12 Tf/GS0 gs 5(x",
       false,
       {"/F1", "12", "Tf", "/GS0", "gs", "5", "(x"}},
      {"a dash array takes its phase", "[3 2] 0 d", false, {"[3 2]0", "d"}},
      {"an empty dash array", "[]\n0 d", false, {"[]0", "d"}},
      {"blanks inside a dash array", "[ 3 2 ] 1.5 d", false, {"[ 3 2 ]1.5", "d"}},
      {"a hex string", "<00410042> Tj", true, {"<00410042>", "Tj"}},
      {"a dictionary opener ends at its first >", "/P <</MCID 0>> BDC", false, {"/P", "<</MCID 0>", ">", "BDC"}},
      {"a string outside a text object is words", "(a b) Tj", false, {"(a", "b)", "Tj"}},
      {"a literal string with nesting and escapes", "(a (b) \\) c) Tj", true, {"(a (b) \\) c)", "Tj"}},
      {"a backslash line end continues the string", "(ab\\\r\ncd) Tj", true, {"(abcd)", "Tj"}},
      {"raw line ends are one LF", "(a\r\nb\rc\nd) Tj", true, {"(a\nb\nc\nd)", "Tj"}},
      {"a string that never ends ends with the content", "(abc", true, {"(abc"}},
      {"a TJ array is one token", "[(A) -120 (B\\)) 5] TJ", true, {"[(A) -120 (B\\)) 5]", "TJ"}},
      {"line ends between array elements separate", "[(A)\n120\n(B)] TJ", true, {"[(A) 120 (B)]", "TJ"}},
      {"a bracket inside a string does not close the array", "[(a]b)] TJ", true, {"[(a]b)]", "TJ"}},
      {"an array that never ends ends with the content", "[(a) 1", true, {"[(a) 1"}},
      {"a word always takes its first character", ") ] > {", false, {")", "]", ">", "{"}},
      {"F, quote and BI are words", "F \" BI", false, {"F", "\"", "BI"}},
  };
  for (const TokenCase& c : cases) {
    EXPECT_EQ(Tokens(c.content, c.inText), c.tokens) << c.name;
  }
}

// Feeds each of the 256 byte values alone and followed by an opener, a backslash or a closer, in
// both modes. It asserts that the step count never exceeds the content length, so no input lets
// NextToken return true without moving on.
TEST_F(TokenizerTest, EveryTokenTakesABytePastAnyContent) {
  // All single bytes and a few pairs, inside and outside text objects.
  for (int inText = 0; inText < 2; ++inText) {
    for (int a = 0; a < 256; ++a) {
      for (const char* tail : {"", "(", "[", "<", "\\", ")"}) {
        std::string content(1, static_cast<char>(a));
        content += tail;
        TkqPDFContentStreamParser parser(content);
        parser.InTextObject = inText != 0;
        std::string token;
        std::size_t steps = 0;
        while (parser.NextToken(token)) ASSERT_LE(++steps, content.size()) << a;
      }
    }
  }
}

}  // namespace
