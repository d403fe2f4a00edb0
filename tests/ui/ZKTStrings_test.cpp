// Text routines: blanks and delimiters, the scrambler and the 6-bit text code
// (with damaged encoded text), which the settings store relies on to read back
// what it wrote.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "tests/support/Hex.h"
#include "ui/ZKTStrings.h"

namespace {

struct BlankCase {
  std::string text;
  bool blank;
  std::string trimmed;
};

TEST(ZKTStrings, BlankAndTrim) {
  // Blank means empty or only spaces, so a tab is not blank; trimming drops control characters
  // such as \x01, \n and \r at both ends but keeps inner spaces.
  const BlankCase cases[] = {
      {"", true, ""},      {"   ", true, ""},          {"\t", false, ""},
      {" a ", false, "a"}, {"\x01 x\n\r", false, "x"}, {"a b", false, "a b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ZKTIsBlank(c.text), c.blank) << '"' << c.text << '"';
    EXPECT_EQ(ZKTTrim(c.text), c.trimmed) << '"' << c.text << '"';
  }
}

struct DelimiterCase {
  std::string text;
  std::string added;
  std::string removed;
};

TEST(ZKTStrings, TrailingPathDelimiter) {
  // A delimiter is added even to empty or blank text; removal drops one trailing "/", so "/"
  // becomes empty.
  const DelimiterCase cases[] = {
      {"", "/", ""},
      {"   ", "   /", "   "},
      {"/usr/lib", "/usr/lib/", "/usr/lib"},
      {"/usr/lib/", "/usr/lib/", "/usr/lib"},
      {"/", "/", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ZKTAddBackslash(c.text), c.added) << '"' << c.text << '"';
    EXPECT_EQ(ZKTRemoveBackslash(c.text), c.removed) << '"' << c.text << '"';
  }
}

TEST(ZKTStrings, ScramblerVectorAndInverse) {
  // The fixed vector pins the output for key 27431; the random loop checks that scrambling keeps
  // the length and that decrypting inverts it for any bytes, zeros included.
  EXPECT_EQ(qf::testutil::ToHex(ZKTEncryptString("Hi!", 27431)), "23dd76");
  EXPECT_EQ(ZKTDecryptString(qf::testutil::FromHex("23dd76"), 27431), "Hi!");
  std::mt19937 random(3);
  for (int round = 0; round < 50; ++round) {
    std::string s(random() % 40, '\0');
    for (auto& ch : s) ch = static_cast<char>(random());
    const auto key = static_cast<std::uint16_t>(random());
    const std::string scrambled = ZKTEncryptString(s, key);
    ASSERT_EQ(scrambled.size(), s.size());
    EXPECT_EQ(ZKTDecryptString(scrambled, key), s);
  }
}

struct Text6Case {
  std::string text;
  std::string encoded;
};

TEST(ZKTStrings, Text6Vectors) {
  // The format is the decimal byte count, a colon, then characters of '0' plus a 6-bit value; each
  // started group of three bytes gives four characters, so 3 bytes take 4 characters and 4 bytes
  // take 8; all zeros give '0' and all 0xff give 'o'.
  const Text6Case cases[] = {
      {"", "0:"},
      {"abc", "3:HF9S"},
      {"abcd", "4:HF9SI20P"},
      {std::string("\0\0\0", 3), "3:0000"},
      {"\xff\xff\xff", "3:oooo"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ZKTEncodeText6(c.text), c.encoded);
    EXPECT_EQ(ZKTDecodeText6(c.encoded), c.text);
  }
}

TEST(ZKTStrings, Text6OfScrambledTextReadsBack) {
  std::mt19937 random(11);
  for (int round = 0; round < 50; ++round) {
    std::string s(random() % 30, '\0');
    for (auto& ch : s) ch = static_cast<char>(random());
    const std::string encoded = ZKTEncodeText6(ZKTEncryptString(s, 27431));
    // Every character after the colon must lie in '0'..'o', which holds for scrambled input of any
    // byte value.
    for (char ch : encoded.substr(encoded.find(':') + 1)) ASSERT_TRUE(ch >= '0' && ch <= 'o');
    EXPECT_EQ(ZKTDecryptString(ZKTDecodeText6(encoded), 27431), s);
  }
}

TEST(ZKTStrings, DamagedText6RaisesConvertError) {
  // The cases cover a missing colon, a count that is not a number, an empty count, a negative
  // count, a count that does not fit the character count, a missing character, characters below
  // '0' and above 'o', and a count too large for an integer; each throws EConvertError.
  for (const char* damaged :
       {"HF9S", "x:HF9S", ":HF9S", "-1:HF9S", "4:HF9S", "3:HF9", "3:HF9/", "3:HF9p", "99999999999:HF9S"}) {
    EXPECT_THROW(ZKTDecodeText6(damaged), qf::EConvertError) << damaged;
  }
}

}  // namespace
