// Temporary stand-in for the text maps until the built-in resources land:
// uniXXXX names, the ASCII glyph names, and the encodings' ASCII range.
#include <cstdlib>
#include <unordered_map>

#include "render/kqPDFTextMaps.h"

namespace kqPDFTextMaps {

// The name is tried first as a single ASCII letter, then against the fixed table, then as "uni"
// followed by four hex digits. Each match gives exactly one UTF-16 unit, and no match gives an
// empty string.
std::u16string GlyphToUnicode(std::string_view name) {
  // The table is built once, on the first call.
  static const std::unordered_map<std::string_view, char16_t> names = {
      {"space", u' '}, {"exclam", u'!'}, {"quotedbl", u'"'}, {"numbersign", u'#'}, {"dollar", u'$'},
      {"percent", u'%'}, {"ampersand", u'&'}, {"quotesingle", u'\''}, {"parenleft", u'('}, {"parenright", u')'},
      {"asterisk", u'*'}, {"plus", u'+'}, {"comma", u','}, {"hyphen", u'-'}, {"period", u'.'}, {"slash", u'/'},
      {"zero", u'0'}, {"one", u'1'}, {"two", u'2'}, {"three", u'3'}, {"four", u'4'}, {"five", u'5'},
      {"six", u'6'}, {"seven", u'7'}, {"eight", u'8'}, {"nine", u'9'}, {"colon", u':'}, {"semicolon", u';'},
      {"less", u'<'}, {"equal", u'='}, {"greater", u'>'}, {"question", u'?'}, {"at", u'@'},
      {"bracketleft", u'['}, {"backslash", u'\\'}, {"bracketright", u']'}, {"underscore", u'_'},
      {"braceleft", u'{'}, {"bar", u'|'}, {"braceright", u'}'}, {"quoteright", u'\u2019'},
      {"quoteleft", u'\u2018'}, {"eacute", u'\u00E9'}, {"fi", u'\uFB01'}, {"fl", u'\uFB02'},
      {"endash", u'\u2013'}, {"emdash", u'\u2014'}, {"bullet", u'\u2022'}, {"Euro", u'\u20AC'},
      {"alpha", u'\u03B1'}, {"beta", u'\u03B2'}, {"udieresis", u'\u00FC'}, {"adieresis", u'\u00E4'},
  };
  // A one-letter name is its own character, so "g" gives u"g".
  if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
    return std::u16string(1, static_cast<char16_t>(name[0]));
  if (auto found = names.find(name); found != names.end()) return std::u16string(1, found->second);
  if (name.size() == 7 && name.substr(0, 3) == "uni") {
    // The digits are copied so that strtoul reads a null-terminated string. The check on end then
    // rejects the name unless all four characters were parsed, so "uni00E9" gives U+00E9.
    const std::string hex(name.substr(3));
    char* end = nullptr;
    const unsigned long value = std::strtoul(hex.c_str(), &end, 16);
    if (*end == 0) return std::u16string(1, static_cast<char16_t>(value));
  }
  return {};
}

bool IsKnownCollection(std::string_view collection) {
  return collection == "AdobeIdentity" || collection == "AdobeJapan1" || collection == "AdobeKorea1" ||
         collection == "AdobeCNS1" || collection == "AdobeGB1";
}

std::u16string CIDToUnicode(std::string_view collection, unsigned cid) {
  // Only AdobeIdentity maps anything here: a CID below 0x10000 is its own code unit, so CID 65
  // gives u"A". Every other collection, and every larger CID, gives an empty string.
  if (collection == "AdobeIdentity" && cid < 0x10000) return std::u16string(1, static_cast<char16_t>(cid));
  return {};
}

// Kind 0 returns the code unchanged. Three listed codes are remapped: MacRoman 0x8E gives 0xE9,
// and Standard 0x27 and 0x60 give 0x92 and 0x91. For every other kind and code, printable ASCII 32
// to 126 passes through and anything else gives -1.
int LatinToWinAnsi(int kind, unsigned char code) {
  if (kind == 0) return code;
  if (kind == 1 && code == 0x8E) return 0xE9;
  if (kind == 3 && code == 0x27) return 0x92;
  if (kind == 3 && code == 0x60) return 0x91;
  return code >= 32 && code < 127 ? code : -1;
}

}  // namespace kqPDFTextMaps
