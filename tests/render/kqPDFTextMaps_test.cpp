#include "render/kqPDFTextMaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "pdf/kqFilters.h"
#include "platform/rtl/Resources.h"

namespace {

using namespace kqPDFTextMaps;

// The lines of a resource, inflated, each without its CR LF.
std::vector<std::string> ResourceLines(const char* name) {
  const std::optional<std::string_view> data = qf::FindRCDataResource(name);
  if (!data) return {};
  const std::string text = TkqFlateFilter().DecodeString(*data);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << name << ": a line without CR LF at the end";
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// UTF-16 of one code point.
std::u16string Utf16(char32_t value) {
  if (value < 0x10000) return std::u16string(1, static_cast<char16_t>(value));
  value -= 0x10000;
  return {static_cast<char16_t>(0xD800 + (value >> 10)), static_cast<char16_t>(0xDC00 + (value & 0x3FF))};
}

bool IsUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// Reads `count` (or, with maxCount, count to maxCount) upper-case hex digits
// of `text` at `pos`.
bool SkipHex(const std::string& text, std::size_t& pos, std::size_t count, std::size_t maxCount = 0) {
  std::size_t digits = 0;
  while (pos < text.size() && IsUpperHex(text[pos]) && digits < std::max(count, maxCount)) ++pos, ++digits;
  return digits >= count;
}

// "name;HHHH" or "name;HHHH HHHH ...", the name of letters, digits, "_" and
// "."; a value has four digits, or up to `maxDigits`.
bool IsGlyphLine(const std::string& line, std::size_t maxDigits = 4) {
  const std::size_t semicolon = line.find(';');
  if (semicolon == 0 || semicolon == std::string::npos) return false;
  for (std::size_t i = 0; i < semicolon; ++i)
    if (!std::isalnum(static_cast<unsigned char>(line[i])) && line[i] != '_' && line[i] != '.') return false;
  std::size_t pos = semicolon + 1;
  do {
    if (!SkipHex(line, pos, 4, maxDigits) || (pos < line.size() && IsUpperHex(line[pos]))) return false;
  } while (pos < line.size() && line[pos] == ' ' && ++pos);
  return pos == line.size();
}

// "<HHHH> cid" or "<HHHH> <HHHH> cid", with four to six hex digits a value.
bool IsMapLine(const std::string& line) {
  std::size_t pos = 0;
  for (int value = 0; value < 2 && pos < line.size() && line[pos] == '<'; ++value) {
    ++pos;
    if (!SkipHex(line, pos, 4, 6) || pos + 1 >= line.size() || line[pos] != '>' || line[pos + 1] != ' ') return false;
    pos += 2;
  }
  if (pos == 0 || pos == line.size()) return false;
  for (; pos < line.size(); ++pos)
    if (line[pos] < '0' || line[pos] > '9') return false;
  return true;
}

// ---- Glyph list ----------------------------------------------------------

TEST(GlyphToUnicode, LooksUpNamesExactly) {
  const struct {
    const char* name;
    std::u16string characters;
  } cases[] = {
      {"A", u"A"},
      {"AE", u"\u00C6"},  // the list's first lines
      {"a", u"a"},        // names are case-sensitive
      {"space", u" "},
      {"eacute", u"\u00E9"},
      {"Euro", u"\u20AC"},
      {"fi", u"\uFB01"},
      {"dalethatafpatah", u"\u05D3\u05B2"},  // a glyph of two characters
      {"lamedholamdageshhebrew", u"\u05DC\u05B9\u05BC"},
      {"zukatakana", u"\u30BA"},  // the list's last line
      {"", u""},
      {"/A", u""},     // the caller strips the slash
      {"Aacut", u""},  // a prefix of a name
      {"Aacutee", u""},
      {"A ", u""},
      {"zzz", u""},      // past the last line
      {"0", u""},        // before the first line
      {"uni0041", u""},  // not in the list
  };
  for (const auto& c : cases) EXPECT_EQ(GlyphToUnicode(c.name), c.characters) << '"' << c.name << '"';
  EXPECT_EQ(GlyphToUnicode(std::string_view("A\0", 2)), u"");
}

// Every line of the list has the form "name;HHHH[ HHHH...]", the lines are
// sorted by name and unique, and each name gives its values.
TEST(GlyphToUnicode, FindsEveryLineOfTheList) {
  const std::vector<std::string> lines = ResourceLines("kqPDFGLYPH");
  ASSERT_EQ(lines.size(), 4281u);
  EXPECT_EQ(lines.front(), "A;0041");
  EXPECT_EQ(lines.back(), "zukatakana;30BA");
  std::string previous;
  int severalCharacters = 0;
  for (const std::string& line : lines) {
    ASSERT_TRUE(IsGlyphLine(line)) << line;
    const std::string name = line.substr(0, line.find(';'));
    EXPECT_LT(previous, name);
    previous = name;
    std::u16string expected;
    std::istringstream values(line.substr(line.find(';') + 1));
    std::string value;
    while (values >> value) expected += static_cast<char16_t>(std::stoul(value, nullptr, 16));
    severalCharacters += expected.size() > 1;
    EXPECT_EQ(GlyphToUnicode(name), expected) << line;
  }
  EXPECT_EQ(severalCharacters, 81);
}

// TeX's glyph names that the Adobe list lacks come after it: each line of
// their own list has the form of the Adobe list's (a value above U+FFFF with
// more digits), no name of the Adobe list is there again, and each gives its
// values.
TEST(GlyphToUnicode, TeXsNamesFillWhatTheAdobeListLacks) {
  const std::vector<std::string> adobe = ResourceLines("kqPDFGLYPH");
  std::vector<std::string> adobeNames;
  for (const std::string& line : adobe) adobeNames.push_back(line.substr(0, line.find(';')));
  const std::vector<std::string> lines = ResourceLines("kqTEXGLYPH");
  ASSERT_FALSE(lines.empty());
  std::string previous;
  for (const std::string& line : lines) {
    ASSERT_TRUE(IsGlyphLine(line, 6)) << line;
    const std::string name = line.substr(0, line.find(';'));
    EXPECT_LT(previous, name);
    previous = name;
    EXPECT_FALSE(std::binary_search(adobeNames.begin(), adobeNames.end(), name)) << line;
    std::u16string expected;
    std::istringstream values(line.substr(line.find(';') + 1));
    std::string value;
    while (values >> value) {
      const auto point = static_cast<char32_t>(std::stoul(value, nullptr, 16));
      EXPECT_FALSE((point >= 0xD800 && point <= 0xDFFF) || (point >= 0xE000 && point <= 0xF8FF)) << line;
      expected += Utf16(point);
    }
    EXPECT_EQ(GlyphToUnicode(name), expected) << line;
  }
  const struct {
    const char* name;
    std::u16string characters;
  } cases[] = {
      {"angbracketleft", u"\u27E8"},
      {"angbracketright", u"\u27E9"},
      {"visualspace", u"\u2423"},
      {"Digamma", u"\U0001D7CB"},
      {"FFsmall", u"ff"},  // the first choice without private-use values
      {"phi", u"\u03C6"},  // the Adobe list's reading wins
      {"emptyslot", u""},  // TeX's list gives it no character
  };
  for (const auto& c : cases) EXPECT_EQ(GlyphToUnicode(c.name), c.characters) << c.name;
}

// ---- Character-collection maps -------------------------------------------

TEST(IsKnownCollection, NamesTheFiveCollections) {
  for (const char* name : {"AdobeIdentity", "AdobeJapan1", "AdobeKorea1", "AdobeCNS1", "AdobeGB1"})
    EXPECT_TRUE(IsKnownCollection(name)) << name;
  for (const char* name : {"", "Adobe-Japan1", "adobejapan1", "AdobeJapan2", "AdobeKorea2", "AdobeKR", "AdobeJapan1 ",
                           "Identity", "AdobeIdentity0"})
    EXPECT_FALSE(IsKnownCollection(name)) << name;
}

TEST(CIDToUnicode, IdentityGivesEachCIDAsItsCharacter) {
  const std::vector<std::string> lines = ResourceLines("ADOBEIDENTITY");
  ASSERT_EQ(lines.size(), 256u);
  EXPECT_EQ(lines[0], "<0000> <00FF> 0");
  EXPECT_EQ(lines[1], "<0100> <01FF> 256");
  EXPECT_EQ(lines[255], "<FF00> <FFFF> 65280");

  EXPECT_EQ(CIDToUnicode("AdobeIdentity", 0x41), u"A");
  EXPECT_EQ(CIDToUnicode("AdobeIdentity", 0xFF), u"\u00FF");
  EXPECT_EQ(CIDToUnicode("AdobeIdentity", 0x100), u"\u0100");
  EXPECT_EQ(CIDToUnicode("AdobeIdentity", 0x4E00), u"\u4E00");
  EXPECT_EQ(CIDToUnicode("AdobeIdentity", 0xFFFD), u"\uFFFD");
  EXPECT_EQ(CIDToUnicode("AdobeIdentity", 0xFFFF), u"\uFFFF");
  EXPECT_EQ(CIDToUnicode("AdobeIdentity", 0).size(), 1u);
  // A surrogate code is no character on its own.
  EXPECT_EQ(CIDToUnicode("AdobeIdentity", 0xD800), u"");
  EXPECT_EQ(CIDToUnicode("AdobeIdentity", 0xDFFF), u"");
  EXPECT_EQ(CIDToUnicode("AdobeIdentity", 0x10000), u"");
}

// A few CIDs of each map, as Adobe's UCS2 CMaps give them: single values,
// values inside ranges, values above U+FFFF (surrogate pairs in the CMaps),
// a character with a variation selector (the selector dropped), text of
// several characters and U+FFFD (no value), the last CID and CIDs past it.
TEST(CIDToUnicode, KnownCIDsOfEachCollection) {
  const struct {
    const char* collection;
    unsigned cid;
    char32_t value;  // 0: none
  } cases[] = {
      {"AdobeJapan1", 0, 0},          {"AdobeJapan1", 1, 0x0020},     {"AdobeJapan1", 34, 0x0041},
      {"AdobeJapan1", 230, 0x0030},   {"AdobeJapan1", 999, 0x30EB},   {"AdobeJapan1", 1133, 0x9022},
      {"AdobeJapan1", 7641, 0x28CDD}, {"AdobeJapan1", 7999, 0x8422},  {"AdobeJapan1", 8297, 0},
      {"AdobeJapan1", 11883, 0},      {"AdobeJapan1", 23057, 0x9FA3}, {"AdobeJapan1", 23059, 0x32FF},
      {"AdobeJapan1", 23060, 0},      {"AdobeKorea1", 1, 0x0020},     {"AdobeKorea1", 34, 0x0041},
      {"AdobeKorea1", 999, 0x30E2},   {"AdobeKorea1", 7999, 0x63EE},  {"AdobeKorea1", 8207, 0},
      {"AdobeKorea1", 8282, 0},       {"AdobeKorea1", 8297, 0},       {"AdobeKorea1", 18154, 0xD7A3},
      {"AdobeKorea1", 18351, 0x005C}, {"AdobeKorea1", 18352, 0},      {"AdobeCNS1", 1, 0x0020},
      {"AdobeCNS1", 34, 0x0041},      {"AdobeCNS1", 124, 0},          {"AdobeCNS1", 999, 0x6C5D},
      {"AdobeCNS1", 7999, 0x6B91},    {"AdobeCNS1", 14000, 0x200CC},  {"AdobeCNS1", 14270, 0x82B3},
      {"AdobeCNS1", 19178, 0x9C47},   {"AdobeCNS1", 19179, 0},        {"AdobeGB1", 0, 0},
      {"AdobeGB1", 1, 0x0020},        {"AdobeGB1", 34, 0x0041},       {"AdobeGB1", 999, 0x8D25},
      {"AdobeGB1", 7999, 0x99ED},     {"AdobeGB1", 22031, 0x90CE},    {"AdobeGB1", 22048, 0x20087},
      {"AdobeGB1", 30283, 0xA4C6},    {"AdobeGB1", 30284, 0},
  };
  for (const auto& c : cases) {
    const std::u16string expected = c.value ? Utf16(c.value) : u"";
    EXPECT_EQ(CIDToUnicode(c.collection, c.cid), expected) << c.collection << " CID " << c.cid;
  }
}

// Huge and boundary CIDs find nothing, in every map, and an unknown
// collection gives nothing.
TEST(CIDToUnicode, CIDsPastEveryMapGiveNothing) {
  for (const char* collection : {"AdobeIdentity", "AdobeJapan1", "AdobeKorea1", "AdobeCNS1", "AdobeGB1"})
    for (unsigned cid : {65536u, 100000u, 0x7FFFFFFFu, 0xFFFFFFFEu, UINT_MAX})
      EXPECT_EQ(CIDToUnicode(collection, cid), u"") << collection << " CID " << cid;
  EXPECT_EQ(CIDToUnicode("AdobeJapan2", 34), u"");
  EXPECT_EQ(CIDToUnicode("", 34), u"");
}

// The tokens of a PostScript CMap that matter here: hex strings, brackets
// and the other words; comments and (literal strings) are skipped.
std::vector<std::string> CMapTokens(const std::string& text) {
  std::vector<std::string> tokens;
  const auto isDelimiter = [](char c) {
    return std::isspace(static_cast<unsigned char>(c)) || std::strchr("%()<>[]", c);
  };
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char c = text[pos];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++pos;
    } else if (c == '%') {
      pos = std::min(text.find('\n', pos), text.size());
    } else if (c == '(') {
      for (int depth = 0; pos < text.size(); ++pos) {
        if (text[pos] == '\\')
          ++pos;
        else if (text[pos] == '(')
          ++depth;
        else if (text[pos] == ')' && --depth == 0)
          break;
      }
      ++pos;
    } else if (c == '<') {
      const std::size_t end = std::min(text.find('>', pos), text.size() - 1);
      tokens.push_back(text.substr(pos, end + 1 - pos));
      pos = end + 1;
    } else if (c == '[' || c == ']') {
      tokens.emplace_back(1, c);
      ++pos;
    } else {
      const std::size_t start = pos;
      while (pos < text.size() && !isDelimiter(text[pos])) ++pos;
      if (pos == start)
        ++pos;  // a stray ')' or '>'
      else
        tokens.push_back(text.substr(start, pos - start));
    }
  }
  return tokens;
}

// The 16-bit units of a hex string token "<HHHH...>"; empty if it is not one.
std::u16string HexUnits(const std::string& token) {
  std::string digits;
  for (char c : token.substr(1, token.size() < 2 ? 0 : token.size() - 2))
    if (!std::isspace(static_cast<unsigned char>(c))) digits += c;
  if (token.size() < 2 || token.front() != '<' || token.back() != '>' || digits.empty() || digits.size() % 4 != 0 ||
      digits.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos)
    return {};
  std::u16string units;
  for (std::size_t i = 0; i < digits.size(); i += 4)
    units += static_cast<char16_t>(std::stoul(digits.substr(i, 4), nullptr, 16));
  return units;
}

// CID to UTF-16 text, from the bfchar and bfrange sections of a CID-to-UCS2
// CMap; a bfrange with one string counts its last unit up.
std::map<unsigned, std::u16string> ReadUCS2CMap(const std::string& path) {
  std::map<unsigned, std::u16string> text;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << path << " is missing: poppler-data is not installed (tools/install-deps)";
    return text;
  }
  const std::vector<std::string> tokens = CMapTokens(std::string(std::istreambuf_iterator<char>(in), {}));
  const auto cidOf = [&](std::size_t i) {
    const std::u16string units = i < tokens.size() ? HexUnits(tokens[i]) : u"";
    EXPECT_EQ(units.size(), 1u) << path << ": not a CID: " << (i < tokens.size() ? tokens[i] : "(end)");
    return units.empty() ? 0u : unsigned{units[0]};
  };
  const auto put = [&](unsigned cid, const std::u16string& units) {
    EXPECT_FALSE(units.empty()) << path << ": CID " << cid << " has no text";
    EXPECT_TRUE(text.emplace(cid, units).second) << path << ": CID " << cid << " is given twice";
  };
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i] == "beginbfchar") {
      for (++i; i + 1 < tokens.size() && tokens[i] != "endbfchar"; i += 2) put(cidOf(i), HexUnits(tokens[i + 1]));
    } else if (tokens[i] == "beginbfrange") {
      for (++i; i + 2 < tokens.size() && tokens[i] != "endbfrange";) {
        const unsigned low = cidOf(i), high = cidOf(i + 1);
        if (tokens[i + 2] == "[") {
          i += 3;
          for (unsigned cid = low; cid <= high && i < tokens.size(); ++cid, ++i) put(cid, HexUnits(tokens[i]));
          EXPECT_TRUE(i < tokens.size() && tokens[i] == "]") << path << ": a bfrange array without its end";
          ++i;
        } else {
          std::u16string units = HexUnits(tokens[i + 2]);
          for (unsigned cid = low; cid <= high && !units.empty(); ++cid, ++units.back()) put(cid, units);
          i += 3;
        }
      }
    }
  }
  return text;
}

// The one character `units` stand for, a trailing variation selector
// dropped; 0 for text of several characters, U+FFFD or broken UTF-16.
char32_t SingleCharacter(const std::u16string& units) {
  std::vector<char32_t> points;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      points.push_back(0x10000 + ((char32_t{unit} - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      return 0;
    } else {
      points.push_back(unit);
    }
  }
  const auto isSelector = [](char32_t p) { return (p >= 0xFE00 && p <= 0xFE0F) || (p >= 0xE0100 && p <= 0xE01EF); };
  while (points.size() > 1 && isSelector(points.back())) points.pop_back();
  return points.size() == 1 && points[0] != 0xFFFD ? points[0] : 0;
}

// Every CID of every map against Adobe's CMap it was made from
// (tools/make-text-resources): a CID whose text is one character gives it,
// any other CID gives nothing.
TEST(CIDToUnicode, EveryCIDAgreesWithAdobesCMaps) {
  const struct {
    const char* collection;
    const char* file;
    std::size_t minimumValues;
  } maps[] = {{"AdobeJapan1", "Adobe-Japan1", 21000},
              {"AdobeKorea1", "Adobe-Korea1", 17000},
              {"AdobeCNS1", "Adobe-CNS1", 18500},
              {"AdobeGB1", "Adobe-GB1", 30000}};
  for (const auto& map : maps) {
    SCOPED_TRACE(map.collection);
    const std::string path = std::string("/usr/share/poppler/cMap/") + map.file + "/" + map.file + "-UCS2";
    const std::map<unsigned, std::u16string> text = ReadUCS2CMap(path);
    ASSERT_FALSE(text.empty());
    const unsigned lastCID = text.rbegin()->first;
    std::size_t values = 0, aboveBMP = 0;
    int mismatches = 0;
    for (unsigned cid = 0; cid <= lastCID + 16; ++cid) {
      const auto found = text.find(cid);
      const char32_t value = found == text.end() ? 0 : SingleCharacter(found->second);
      values += value != 0;
      aboveBMP += value > 0xFFFF;
      if (CIDToUnicode(map.collection, cid) != (value ? Utf16(value) : u"") && ++mismatches <= 5)
        ADD_FAILURE() << "CID " << cid << ": the CMap gives U+" << std::hex << std::uppercase << unsigned(value)
                      << " (a newer poppler-data? regenerate with tools/make-text-resources)";
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(values, map.minimumValues);
    if (std::string_view(map.collection) != "AdobeKorea1") {
      EXPECT_GT(aboveBMP, 0u);
    }
  }
}

// Every line of a map has the form "<H> cid" or "<H> <H> cid".
TEST(CIDToUnicode, MapLinesHaveTheirForm) {
  for (const char* wrong : {"", "<0041>", "0041 1", "<41> 1", "<0041> <0042>", "<0041> x", "<0041>  1", "<0041 1"})
    EXPECT_FALSE(IsMapLine(wrong)) << wrong;
  for (const char* name : {"ADOBEIDENTITY", "ADOBEJAPAN1", "ADOBEKOREA1", "ADOBECNS1", "ADOBEGB1"}) {
    const std::vector<std::string> lines = ResourceLines(name);
    EXPECT_GT(lines.size(), 200u) << name;
    for (const std::string& line : lines) ASSERT_TRUE(IsMapLine(line)) << name << ": " << line;
  }
}

// Threads that need a map at the same time all get the same answers.
TEST(CIDToUnicode, LoadsOnceForThreadsAtTheSameTime) {
  std::vector<std::u16string> results(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < results.size(); ++i)
    threads.emplace_back([&results, i] {
      results[i] = CIDToUnicode("AdobeGB1", 22048) + CIDToUnicode("AdobeKorea1", 999) + GlyphToUnicode("Euro");
    });
  for (std::thread& thread : threads) thread.join();
  for (const std::u16string& result : results) EXPECT_EQ(result, Utf16(0x20087) + u"\u30E2\u20AC");
}

// ---- Latin character set -------------------------------------------------

// Every code of MacRoman, PDFDoc and Standard against a table made from other
// sources (Python's codecs, fontTools' StandardEncoding; tools/make-latin-fixture).
TEST(LatinToWinAnsi, EveryCodeOfEachEncodingAgreesWithTheFixture) {
  std::ifstream in(std::string(QF_FIXTURES_DIR) + "/text/latin-to-winansi.txt");
  ASSERT_TRUE(in);
  std::string line;
  int checked = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    int kind, code, expected;
    ASSERT_TRUE(fields >> kind >> code >> expected) << line;
    EXPECT_EQ(LatinToWinAnsi(kind, static_cast<unsigned char>(code)), expected) << "kind " << kind << " code " << code;
    ++checked;
  }
  EXPECT_EQ(checked, 3 * 256);
}

TEST(LatinToWinAnsi, CodesFromThePublishedTable) {
  const struct {
    int kind;
    unsigned char code;
    int winAnsi;
  } cases[] = {
      {kqMacRomanKind, 0x8E, 0xE9},                                // e acute
      {kqMacRomanKind, 0x41, 0x41}, {kqMacRomanKind, 0xDB, 0xA4},  // currency, not the euro
      {kqMacRomanKind, 0xCA, 0x20},                                // the second space
      {kqMacRomanKind, 0xD5, 0x92},                                // quoteright
      {kqMacRomanKind, 0xA5, 0x95},                                // bullet
      {kqMacRomanKind, 0xD9, 0x9F},                                // Ydieresis
      {kqMacRomanKind, 0xDE, -1},                                  // fi: no WinAnsi code
      {kqMacRomanKind, 0xF5, -1},                                  // dotlessi
      {kqMacRomanKind, 0xB9, -1},                                  // pi: not a Latin character
      {kqMacRomanKind, 0xF0, -1},                                  // not in the encoding
      {kqMacRomanKind, 0x00, -1},   {kqPDFDocKind, 0xA0, 0x80},    // Euro
      {kqPDFDocKind, 0x80, 0x95},                                  // bullet
      {kqPDFDocKind, 0x8D, 0x93},                                  // quotedblleft
      {kqPDFDocKind, 0x96, 0x8C},                                  // OE
      {kqPDFDocKind, 0x1A, 0x88},                                  // circumflex
      {kqPDFDocKind, 0x1F, 0x98},                                  // tilde
      {kqPDFDocKind, 0x18, -1},                                    // breve
      {kqPDFDocKind, 0x95, -1},                                    // Lslash
      {kqPDFDocKind, 0x8A, -1},                                    // minus
      {kqPDFDocKind, 0xAD, -1},                                    // undefined
      {kqPDFDocKind, 0xE9, 0xE9},   {kqStandardKind, 0x27, 0x92},  // quoteright
      {kqStandardKind, 0x60, 0x91},                                // quoteleft
      {kqStandardKind, 0xA9, 0x27},                                // quotesingle
      {kqStandardKind, 0xE1, 0xC6},                                // AE
      {kqStandardKind, 0xFB, 0xDF},                                // germandbls
      {kqStandardKind, 0xAE, -1},                                  // fi
      {kqStandardKind, 0xE8, -1},                                  // Lslash
      {kqStandardKind, 0xC0, -1},                                  // not in the encoding
      {kqStandardKind, 0x7F, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LatinToWinAnsi(c.kind, c.code), c.winAnsi) << "kind " << c.kind << " code " << int(c.code);
}

TEST(LatinToWinAnsi, WinAnsiAndUnknownKindsKeepTheCode) {
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(LatinToWinAnsi(kqWinAnsiKind, static_cast<unsigned char>(code)), code);
    EXPECT_EQ(LatinToWinAnsi(7, static_cast<unsigned char>(code)), code);
    EXPECT_EQ(LatinToWinAnsi(-1, static_cast<unsigned char>(code)), code);
  }
}

}  // namespace
