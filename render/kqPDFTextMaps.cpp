#include "render/kqPDFTextMaps.h"
#include "pdf/kqUtils.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pdf/kqFilters.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Resources.h"

namespace kqPDFTextMaps {
namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;

// Appends one Unicode scalar value as UTF-16; false (and nothing appended)
// for a surrogate or a value past U+10FFFF.
bool AppendCodePoint(std::u16string& text, std::uint64_t value) {
  if (value > kLastCodePoint || (value >= 0xD800 && value <= 0xDFFF)) return false;
  if (value < 0x10000) {
    text += static_cast<char16_t>(value);
  } else {
    value -= 0x10000;
    text += static_cast<char16_t>(0xD800 + (value >> 10));
    text += static_cast<char16_t>(0xDC00 + (value & 0x3FF));
  }
  return true;
}

// The text of a resource built into the program: a zlib stream of CR LF
// separated lines.
std::string LoadResourceText(std::string_view name) {
  const std::optional<std::string_view> data = qf::FindRCDataResource(name);
  if (!data) throw qf::Exception("The program's resource " + std::string(name) + " is missing");
  return TkqFlateFilter().DecodeString(*data);
}

// Calls `line` for every line of `text`, without its CR LF (a bare LF ends a
// line too).
template <typename LineFn>
void ForEachLine(std::string_view text, LineFn line) {
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view current = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!current.empty() && current.back() == '\r') current.remove_suffix(1);
    if (!current.empty()) line(current);
  }
}

// Reads 1 to 8 hex digits; false for anything else.
bool ReadHex(std::string_view digits, std::uint32_t& value) {
  if (digits.empty() || digits.size() > 8) return false;
  value = 0;
  for (char c : digits) {
    const int digit = kqHexDigitValue(c);
    if (digit < 0) return false;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return true;
}

// Reads 1 to 9 decimal digits; false for anything else.
bool ReadDecimal(std::string_view digits, std::uint32_t& value) {
  if (digits.empty() || digits.size() > 9) return false;
  value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return true;
}

// Splits off the next blank-separated word of `text`.
std::string_view NextWord(std::string_view& text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    text = {};
    return {};
  }
  text.remove_prefix(start);
  const std::size_t end = std::min(text.find(' '), text.size());
  const std::string_view word = text.substr(0, end);
  text.remove_prefix(end);
  return word;
}

// ---- Glyph list ----------------------------------------------------------

struct GlyphEntry {
  std::string Name;
  std::u16string Characters;
};

// Lines "name;HHHH", or "name;HHHH HHHH ..." for a glyph that stands for
// several characters: the Adobe list, then the names of TeX's fonts that it
// lacks. A line that does not read is left out.
std::vector<GlyphEntry> LoadGlyphList() {
  std::vector<GlyphEntry> entries;
  const std::string text = LoadResourceText("kqPDFGLYPH") + "\n" + LoadResourceText("kqTEXGLYPH");
  ForEachLine(text, [&](std::string_view line) {
    const std::size_t semicolon = line.find(';');
    if (semicolon == 0 || semicolon == std::string_view::npos) return;
    GlyphEntry entry{std::string(line.substr(0, semicolon)), {}};
    std::string_view values = line.substr(semicolon + 1);
    for (std::string_view word = NextWord(values); !word.empty(); word = NextWord(values)) {
      std::uint32_t value;
      if (!ReadHex(word, value) || !AppendCodePoint(entry.Characters, value)) return;
    }
    if (!entry.Characters.empty()) entries.push_back(std::move(entry));
  });
  // Sorted here, so that the search does not rest on the order of the data;
  // of two lines for one name the first counts.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const GlyphEntry& a, const GlyphEntry& b) { return a.Name < b.Name; });
  return entries;
}

const std::vector<GlyphEntry>& GlyphList() {
  static const std::vector<GlyphEntry> list = LoadGlyphList();
  return list;
}

// ---- Character-collection maps -------------------------------------------

// CIDs FirstCID..LastCID map to FirstValue, FirstValue + 1, ...
struct CIDRange {
  std::uint32_t FirstCID;
  std::uint32_t LastCID;
  std::uint32_t FirstValue;
};

// Lines "<HHHH> cid" (one CID) or "<HHHH> <HHHH> cid" (a run of CIDs from
// cid, one per value of the range). A line that does not read is left out.
std::vector<CIDRange> LoadCIDMap(std::string_view resourceName) {
  std::vector<CIDRange> ranges;
  ForEachLine(LoadResourceText(resourceName), [&](std::string_view line) {
    std::uint32_t values[2];
    int valueCount = 0;
    std::string_view word = NextWord(line);
    while (word.size() >= 2 && word.front() == '<' && word.back() == '>') {
      if (valueCount == 2 || !ReadHex(word.substr(1, word.size() - 2), values[valueCount])) return;
      ++valueCount;
      word = NextWord(line);
    }
    std::uint32_t cid;
    if (valueCount == 0 || !ReadDecimal(word, cid) || !NextWord(line).empty()) return;
    const std::uint32_t first = values[0];
    const std::uint32_t last = valueCount == 2 ? values[1] : first;
    if (last < first || last > kLastCodePoint) return;
    const std::uint64_t lastCID = std::uint64_t{cid} + (last - first);
    if (lastCID > UINT32_MAX) return;
    ranges.push_back({cid, static_cast<std::uint32_t>(lastCID), first});
  });
  std::stable_sort(ranges.begin(), ranges.end(),
                   [](const CIDRange& a, const CIDRange& b) { return a.FirstCID < b.FirstCID; });
  return ranges;
}

struct Collection {
  std::string_view Name;
  std::string_view ResourceName;
};

constexpr std::array<Collection, 5> kCollections = {{
    {"AdobeIdentity", "ADOBEIDENTITY"},
    {"AdobeJapan1", "ADOBEJAPAN1"},
    {"AdobeKorea1", "ADOBEKOREA1"},
    {"AdobeCNS1", "ADOBECNS1"},
    {"AdobeGB1", "ADOBEGB1"},
}};

// The index of a collection in kCollections, or -1.
int CollectionIndex(std::string_view name) {
  for (std::size_t i = 0; i < kCollections.size(); ++i)
    if (kCollections[i].Name == name) return static_cast<int>(i);
  return -1;
}

// Each map is loaded once, by the first thread that needs it; the others
// wait for it (static initialisation is thread-safe).
template <std::size_t Index>
const std::vector<CIDRange>& CIDMapOf() {
  static const std::vector<CIDRange> map = LoadCIDMap(kCollections[Index].ResourceName);
  return map;
}

const std::vector<CIDRange>& CIDMap(int index) {
  switch (index) {
    case 0: return CIDMapOf<0>();
    case 1: return CIDMapOf<1>();
    case 2: return CIDMapOf<2>();
    case 3: return CIDMapOf<3>();
    default: return CIDMapOf<4>();
  }
}
static_assert(kCollections.size() == 5, "CIDMap names every collection");

// ---- Latin character set -------------------------------------------------

// One character of the Latin character set with its codes in octal, as the
// PDF standard's table gives them; 0 where the encoding has no code for it.
struct LatinCodes {
  unsigned char Standard, MacRoman, WinAnsi, PDFDoc;
};

// Ordered by character name, as the table is.
constexpr LatinCodes kLatinCharacters[] = {
    // Std   Mac   Win   PDF
    {0101, 0101, 0101, 0101},  // A
    {0341, 0256, 0306, 0306},  // AE
    {0, 0347, 0301, 0301},     // Aacute
    {0, 0345, 0302, 0302},     // Acircumflex
    {0, 0200, 0304, 0304},     // Adieresis
    {0, 0313, 0300, 0300},     // Agrave
    {0, 0201, 0305, 0305},     // Aring
    {0, 0314, 0303, 0303},     // Atilde
    {0102, 0102, 0102, 0102},  // B
    {0103, 0103, 0103, 0103},  // C
    {0, 0202, 0307, 0307},     // Ccedilla
    {0104, 0104, 0104, 0104},  // D
    {0105, 0105, 0105, 0105},  // E
    {0, 0203, 0311, 0311},     // Eacute
    {0, 0346, 0312, 0312},     // Ecircumflex
    {0, 0350, 0313, 0313},     // Edieresis
    {0, 0351, 0310, 0310},     // Egrave
    {0, 0, 0320, 0320},        // Eth
    {0, 0, 0200, 0240},        // Euro
    {0106, 0106, 0106, 0106},  // F
    {0107, 0107, 0107, 0107},  // G
    {0110, 0110, 0110, 0110},  // H
    {0111, 0111, 0111, 0111},  // I
    {0, 0352, 0315, 0315},     // Iacute
    {0, 0353, 0316, 0316},     // Icircumflex
    {0, 0354, 0317, 0317},     // Idieresis
    {0, 0355, 0314, 0314},     // Igrave
    {0112, 0112, 0112, 0112},  // J
    {0113, 0113, 0113, 0113},  // K
    {0114, 0114, 0114, 0114},  // L
    {0350, 0, 0, 0225},        // Lslash
    {0115, 0115, 0115, 0115},  // M
    {0116, 0116, 0116, 0116},  // N
    {0, 0204, 0321, 0321},     // Ntilde
    {0117, 0117, 0117, 0117},  // O
    {0352, 0316, 0214, 0226},  // OE
    {0, 0356, 0323, 0323},     // Oacute
    {0, 0357, 0324, 0324},     // Ocircumflex
    {0, 0205, 0326, 0326},     // Odieresis
    {0, 0361, 0322, 0322},     // Ograve
    {0351, 0257, 0330, 0330},  // Oslash
    {0, 0315, 0325, 0325},     // Otilde
    {0120, 0120, 0120, 0120},  // P
    {0121, 0121, 0121, 0121},  // Q
    {0122, 0122, 0122, 0122},  // R
    {0123, 0123, 0123, 0123},  // S
    {0, 0, 0212, 0227},        // Scaron
    {0124, 0124, 0124, 0124},  // T
    {0, 0, 0336, 0336},        // Thorn
    {0125, 0125, 0125, 0125},  // U
    {0, 0362, 0332, 0332},     // Uacute
    {0, 0363, 0333, 0333},     // Ucircumflex
    {0, 0206, 0334, 0334},     // Udieresis
    {0, 0364, 0331, 0331},     // Ugrave
    {0126, 0126, 0126, 0126},  // V
    {0127, 0127, 0127, 0127},  // W
    {0130, 0130, 0130, 0130},  // X
    {0131, 0131, 0131, 0131},  // Y
    {0, 0, 0335, 0335},        // Yacute
    {0, 0331, 0237, 0230},     // Ydieresis
    {0132, 0132, 0132, 0132},  // Z
    {0, 0, 0216, 0231},        // Zcaron
    {0141, 0141, 0141, 0141},  // a
    {0, 0207, 0341, 0341},     // aacute
    {0, 0211, 0342, 0342},     // acircumflex
    {0302, 0253, 0264, 0264},  // acute
    {0, 0212, 0344, 0344},     // adieresis
    {0361, 0276, 0346, 0346},  // ae
    {0, 0210, 0340, 0340},     // agrave
    {0046, 0046, 0046, 0046},  // ampersand
    {0, 0214, 0345, 0345},     // aring
    {0136, 0136, 0136, 0136},  // asciicircum
    {0176, 0176, 0176, 0176},  // asciitilde
    {0052, 0052, 0052, 0052},  // asterisk
    {0100, 0100, 0100, 0100},  // at
    {0, 0213, 0343, 0343},     // atilde
    {0142, 0142, 0142, 0142},  // b
    {0134, 0134, 0134, 0134},  // backslash
    {0174, 0174, 0174, 0174},  // bar
    {0173, 0173, 0173, 0173},  // braceleft
    {0175, 0175, 0175, 0175},  // braceright
    {0133, 0133, 0133, 0133},  // bracketleft
    {0135, 0135, 0135, 0135},  // bracketright
    {0306, 0371, 0, 0030},     // breve
    {0, 0, 0246, 0246},        // brokenbar
    {0267, 0245, 0225, 0200},  // bullet
    {0143, 0143, 0143, 0143},  // c
    {0317, 0377, 0, 0031},     // caron
    {0, 0215, 0347, 0347},     // ccedilla
    {0313, 0374, 0270, 0270},  // cedilla
    {0242, 0242, 0242, 0242},  // cent
    {0303, 0366, 0210, 0032},  // circumflex
    {0072, 0072, 0072, 0072},  // colon
    {0054, 0054, 0054, 0054},  // comma
    {0, 0251, 0251, 0251},     // copyright
    {0250, 0333, 0244, 0244},  // currency
    {0144, 0144, 0144, 0144},  // d
    {0262, 0240, 0206, 0201},  // dagger
    {0263, 0340, 0207, 0202},  // daggerdbl
    {0, 0241, 0260, 0260},     // degree
    {0310, 0254, 0250, 0250},  // dieresis
    {0, 0326, 0367, 0367},     // divide
    {0044, 0044, 0044, 0044},  // dollar
    {0307, 0372, 0, 0033},     // dotaccent
    {0365, 0365, 0, 0232},     // dotlessi
    {0145, 0145, 0145, 0145},  // e
    {0, 0216, 0351, 0351},     // eacute
    {0, 0220, 0352, 0352},     // ecircumflex
    {0, 0221, 0353, 0353},     // edieresis
    {0, 0217, 0350, 0350},     // egrave
    {0070, 0070, 0070, 0070},  // eight
    {0274, 0311, 0205, 0203},  // ellipsis
    {0320, 0321, 0227, 0204},  // emdash
    {0261, 0320, 0226, 0205},  // endash
    {0075, 0075, 0075, 0075},  // equal
    {0, 0, 0360, 0360},        // eth
    {0041, 0041, 0041, 0041},  // exclam
    {0241, 0301, 0241, 0241},  // exclamdown
    {0146, 0146, 0146, 0146},  // f
    {0256, 0336, 0, 0223},     // fi
    {0065, 0065, 0065, 0065},  // five
    {0257, 0337, 0, 0224},     // fl
    {0246, 0304, 0203, 0206},  // florin
    {0064, 0064, 0064, 0064},  // four
    {0244, 0332, 0, 0207},     // fraction
    {0147, 0147, 0147, 0147},  // g
    {0373, 0247, 0337, 0337},  // germandbls
    {0301, 0140, 0140, 0140},  // grave
    {0076, 0076, 0076, 0076},  // greater
    {0253, 0307, 0253, 0253},  // guillemotleft
    {0273, 0310, 0273, 0273},  // guillemotright
    {0254, 0334, 0213, 0210},  // guilsinglleft
    {0255, 0335, 0233, 0211},  // guilsinglright
    {0150, 0150, 0150, 0150},  // h
    {0315, 0375, 0, 0034},     // hungarumlaut
    {0055, 0055, 0055, 0055},  // hyphen
    {0151, 0151, 0151, 0151},  // i
    {0, 0222, 0355, 0355},     // iacute
    {0, 0224, 0356, 0356},     // icircumflex
    {0, 0225, 0357, 0357},     // idieresis
    {0, 0223, 0354, 0354},     // igrave
    {0152, 0152, 0152, 0152},  // j
    {0153, 0153, 0153, 0153},  // k
    {0154, 0154, 0154, 0154},  // l
    {0074, 0074, 0074, 0074},  // less
    {0, 0302, 0254, 0254},     // logicalnot
    {0370, 0, 0, 0233},        // lslash
    {0155, 0155, 0155, 0155},  // m
    {0305, 0370, 0257, 0257},  // macron
    {0, 0, 0, 0212},           // minus
    {0, 0265, 0265, 0265},     // mu
    {0, 0, 0327, 0327},        // multiply
    {0156, 0156, 0156, 0156},  // n
    {0071, 0071, 0071, 0071},  // nine
    {0, 0226, 0361, 0361},     // ntilde
    {0043, 0043, 0043, 0043},  // numbersign
    {0157, 0157, 0157, 0157},  // o
    {0, 0227, 0363, 0363},     // oacute
    {0, 0231, 0364, 0364},     // ocircumflex
    {0, 0232, 0366, 0366},     // odieresis
    {0372, 0317, 0234, 0234},  // oe
    {0316, 0376, 0, 0035},     // ogonek
    {0, 0230, 0362, 0362},     // ograve
    {0061, 0061, 0061, 0061},  // one
    {0, 0, 0275, 0275},        // onehalf
    {0, 0, 0274, 0274},        // onequarter
    {0, 0, 0271, 0271},        // onesuperior
    {0343, 0273, 0252, 0252},  // ordfeminine
    {0353, 0274, 0272, 0272},  // ordmasculine
    {0371, 0277, 0370, 0370},  // oslash
    {0, 0233, 0365, 0365},     // otilde
    {0160, 0160, 0160, 0160},  // p
    {0266, 0246, 0266, 0266},  // paragraph
    {0050, 0050, 0050, 0050},  // parenleft
    {0051, 0051, 0051, 0051},  // parenright
    {0045, 0045, 0045, 0045},  // percent
    {0056, 0056, 0056, 0056},  // period
    {0264, 0341, 0267, 0267},  // periodcentered
    {0275, 0344, 0211, 0213},  // perthousand
    {0053, 0053, 0053, 0053},  // plus
    {0, 0261, 0261, 0261},     // plusminus
    {0161, 0161, 0161, 0161},  // q
    {0077, 0077, 0077, 0077},  // question
    {0277, 0300, 0277, 0277},  // questiondown
    {0042, 0042, 0042, 0042},  // quotedbl
    {0271, 0343, 0204, 0214},  // quotedblbase
    {0252, 0322, 0223, 0215},  // quotedblleft
    {0272, 0323, 0224, 0216},  // quotedblright
    {0140, 0324, 0221, 0217},  // quoteleft
    {0047, 0325, 0222, 0220},  // quoteright
    {0270, 0342, 0202, 0221},  // quotesinglbase
    {0251, 0047, 0047, 0047},  // quotesingle
    {0162, 0162, 0162, 0162},  // r
    {0, 0250, 0256, 0256},     // registered
    {0312, 0373, 0, 0036},     // ring
    {0163, 0163, 0163, 0163},  // s
    {0, 0, 0232, 0235},        // scaron
    {0247, 0244, 0247, 0247},  // section
    {0073, 0073, 0073, 0073},  // semicolon
    {0067, 0067, 0067, 0067},  // seven
    {0066, 0066, 0066, 0066},  // six
    {0057, 0057, 0057, 0057},  // slash
    {0040, 0040, 0040, 0040},  // space
    {0243, 0243, 0243, 0243},  // sterling
    {0164, 0164, 0164, 0164},  // t
    {0, 0, 0376, 0376},        // thorn
    {0063, 0063, 0063, 0063},  // three
    {0, 0, 0276, 0276},        // threequarters
    {0, 0, 0263, 0263},        // threesuperior
    {0304, 0367, 0230, 0037},  // tilde
    {0, 0252, 0231, 0222},     // trademark
    {0062, 0062, 0062, 0062},  // two
    {0, 0, 0262, 0262},        // twosuperior
    {0165, 0165, 0165, 0165},  // u
    {0, 0234, 0372, 0372},     // uacute
    {0, 0236, 0373, 0373},     // ucircumflex
    {0, 0237, 0374, 0374},     // udieresis
    {0, 0235, 0371, 0371},     // ugrave
    {0137, 0137, 0137, 0137},  // underscore
    {0166, 0166, 0166, 0166},  // v
    {0167, 0167, 0167, 0167},  // w
    {0170, 0170, 0170, 0170},  // x
    {0171, 0171, 0171, 0171},  // y
    {0, 0, 0375, 0375},        // yacute
    {0, 0330, 0377, 0377},     // ydieresis
    {0245, 0264, 0245, 0245},  // yen
    {0172, 0172, 0172, 0172},  // z
    {0, 0, 0236, 0236},        // zcaron
    {0060, 0060, 0060, 0060},  // zero
};
static_assert(std::size(kLatinCharacters) == 229, "the Latin character set has 229 characters");

// The space is also MacRoman code 0312 (besides 040, where the table lists it).
constexpr unsigned char kMacRomanSecondSpace = 0312;

// The WinAnsi code of each code of one encoding column, -1 for none.
constexpr std::array<std::int16_t, 256> WinAnsiByCode(unsigned char LatinCodes::*column) {
  std::array<std::int16_t, 256> result{};
  result.fill(-1);
  for (const LatinCodes& character : kLatinCharacters)
    if (character.*column != 0 && character.WinAnsi != 0) result[character.*column] = character.WinAnsi;
  return result;
}

constexpr std::array<std::int16_t, 256> kMacRomanToWinAnsi = [] {
  std::array<std::int16_t, 256> result = WinAnsiByCode(&LatinCodes::MacRoman);
  result[kMacRomanSecondSpace] = 040;
  return result;
}();
constexpr std::array<std::int16_t, 256> kPDFDocToWinAnsi = WinAnsiByCode(&LatinCodes::PDFDoc);
constexpr std::array<std::int16_t, 256> kStandardToWinAnsi = WinAnsiByCode(&LatinCodes::Standard);

}  // namespace

std::u16string GlyphToUnicode(std::string_view glyphName) {
  const std::vector<GlyphEntry>& list = GlyphList();
  const auto found = std::lower_bound(list.begin(), list.end(), glyphName,
                                      [](const GlyphEntry& entry, std::string_view name) { return entry.Name < name; });
  if (found == list.end() || found->Name != glyphName) return {};
  return found->Characters;
}

bool IsKnownCollection(std::string_view collection) { return CollectionIndex(collection) >= 0; }

std::u16string CIDToUnicode(std::string_view collection, unsigned cid) {
  const int index = CollectionIndex(collection);
  if (index < 0) return {};
  const std::vector<CIDRange>& map = CIDMap(index);
  // The ranges of a map do not overlap, so the last one that starts at or
  // before the CID is the only one that can hold it.
  auto after = std::upper_bound(map.begin(), map.end(), cid,
                                [](unsigned code, const CIDRange& range) { return code < range.FirstCID; });
  if (after == map.begin()) return {};
  const CIDRange& range = *(after - 1);
  if (cid > range.LastCID) return {};
  std::u16string text;
  AppendCodePoint(text, std::uint64_t{range.FirstValue} + (cid - range.FirstCID));
  return text;
}

int LatinToWinAnsi(int kind, unsigned char code) {
  switch (kind) {
    case kqMacRomanKind: return kMacRomanToWinAnsi[code];
    case kqPDFDocKind: return kPDFDocToWinAnsi[code];
    case kqStandardKind: return kStandardToWinAnsi[code];
    default: return code;
  }
}

}  // namespace kqPDFTextMaps
