/*
 * Checks how requests resolve to face files and how families are reported. Face names match
 * without regard to case, common Windows family names go through substitutes, and unknown or empty
 * names fall back by charset and by pitch and family. Whichever file serves a request, the
 * instance keeps the face name as it was asked for. Instances are shared between equal requests,
 * while faces are shared more widely. Family listings, charset lists and fontconfig lookups are
 * checked to agree with what actually resolves.
 */
#include "platform/fonts/FontService.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "TestFonts.h"
#include "platform/rtl/StrUtils.h"

namespace qf {
namespace {

using testfonts::BaseName;
using testfonts::Request;

bool Contains(const std::vector<std::u16string>& names, std::u16string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Comparison is exact, so these helpers see case differences; the case-insensitive lookup is left
// to IsFontFamilyInstalled.
bool Contains(const std::vector<BYTE>& charsets, BYTE charset) {
  return std::find(charsets.begin(), charsets.end(), charset) != charsets.end();
}

TEST(FontMatching, RequestsResolveToTheExpectedFaces) {
  struct Case {
    const char16_t* face;
    LONG weight;
    bool italic;
    BYTE charset;
    BYTE pitchAndFamily;
    const char* file;
  } cases[] = {
      {u"Arial", FW_NORMAL, false, DEFAULT_CHARSET, 0, "LiberationSans-Regular.ttf"},
      {u"arial", FW_NORMAL, false, DEFAULT_CHARSET, 0, "LiberationSans-Regular.ttf"},
      {u"ARIAL", FW_SEMIBOLD, false, DEFAULT_CHARSET, 0, "LiberationSans-Bold.ttf"},
      {u"Helvetica", FW_NORMAL, true, DEFAULT_CHARSET, 0, "LiberationSans-Italic.ttf"},
      {u"Times New Roman", FW_BOLD, true, DEFAULT_CHARSET, 0, "LiberationSerif-BoldItalic.ttf"},
      {u"Courier New", FW_NORMAL, false, DEFAULT_CHARSET, 0, "LiberationMono-Regular.ttf"},
      {u"Microsoft Sans Serif", FW_NORMAL, false, DEFAULT_CHARSET, 0, "LiberationSans-Regular.ttf"},
      {u"MS Sans Serif", FW_NORMAL, false, DEFAULT_CHARSET, 0, "LiberationSans-Regular.ttf"},
      {u"Wingdings", FW_NORMAL, false, SYMBOL_CHARSET, 0, "D050000L.otf"},
      // Installed families are found by their own name.
      {u"DejaVu Sans", FW_NORMAL, false, DEFAULT_CHARSET, 0, "DejaVuSans.ttf"},
      {u"DejaVu Sans", FW_NORMAL, true, DEFAULT_CHARSET, 0, "DejaVuSans-Oblique.ttf"},
      {u"Nimbus Roman", FW_NORMAL, false, DEFAULT_CHARSET, 0, "NimbusRoman-Regular.otf"},
      // Unknown and empty names fall back by charset and pitch and family.
      {u"No Such Family", FW_NORMAL, false, DEFAULT_CHARSET, FF_ROMAN, "LiberationSerif-Regular.ttf"},
      {u"No Such Family", FW_NORMAL, false, DEFAULT_CHARSET, FF_SWISS, "LiberationSans-Regular.ttf"},
      {u"", FW_NORMAL, false, DEFAULT_CHARSET, FIXED_PITCH, "LiberationMono-Regular.ttf"},
      {u"", FW_NORMAL, false, DEFAULT_CHARSET, FF_MODERN, "LiberationMono-Regular.ttf"},
      {u"", FW_NORMAL, false, SYMBOL_CHARSET, FF_ROMAN, "StandardSymbolsPS.otf"},
  };
  // Lower and upper case resolve alike, FW_SEMIBOLD is served by the bold file, and FIXED_PITCH
  // alone picks the monospace face just as FF_MODERN does.
  for (const Case& c : cases) {
    const FontInstancePtr font =
        CreateFontInstance(Request(c.face, -12, c.weight, c.italic, c.charset, c.pitchAndFamily));
    EXPECT_EQ(BaseName(font->FilePath()), c.file) << WideToUtf8(c.face);
    // Whatever serves it, the font keeps the name it was asked for.
    EXPECT_EQ(font->FaceName(), c.face);
  }
}

// Instances are cached by the content of the request, with the face name compared only up to its
// terminator.
TEST(FontMatching, EqualRequestsShareOneInstance) {
  LOGFONTW request = Request(u"Arial", -12);
  const FontInstancePtr first = CreateFontInstance(request);
  EXPECT_EQ(CreateFontInstance(request), first);
  // Bytes after the name's end are not part of the request.
  request.lfFaceName[10] = u'x';
  EXPECT_EQ(CreateFontInstance(request), first);
  EXPECT_NE(CreateFontInstance(Request(u"Arial", -13)), first);
  // Requests that differ only in the case of the name get separate instances, because FaceName
  // must report each as written, yet both use one shared face.
  EXPECT_NE(CreateFontInstance(Request(u"arial", -12)), first) << "the name is kept as written";
  EXPECT_EQ(CreateFontInstance(Request(u"arial", -12))->SharedFace(), first->SharedFace());
}

TEST(FontMatching, AnsiRequestsConvertTheFaceName) {
  // Only the fields under test are set, and the conversion must carry each of them across
  // unchanged.
  LOGFONTA request;
  request.lfHeight = -17;
  request.lfWeight = FW_BOLD;
  request.lfCharSet = RUSSIAN_CHARSET;
  const char name[] = "Caf\xE9 Arial";
  std::copy(std::begin(name), std::end(name), request.lfFaceName);
  const LOGFONTW wide = LogFontAToW(request);
  // Byte 0xE9 comes back as U+00E9 although lfCharSet is Russian, so the name is not decoded with
  // code page 1251, where 0xE9 is a Cyrillic letter.
  EXPECT_EQ(std::u16string(wide.lfFaceName), u"Caf\u00E9 Arial");
  EXPECT_EQ(wide.lfHeight, -17);
  EXPECT_EQ(wide.lfWeight, FW_BOLD);
  EXPECT_EQ(wide.lfCharSet, RUSSIAN_CHARSET);
}

TEST(FontFamilies, CharsetsComeFromTheFaceOrTheSymbolFamily) {
  // Charsets are reported only for installed families: a symbol family reports SYMBOL_CHARSET
  // alone, other families report the charsets their face supports, and substitute or unknown names
  // give an empty list.
  const std::vector<BYTE> arial = GetFontCharsets(u"Arial");
  for (BYTE charset : {ANSI_CHARSET, EASTEUROPE_CHARSET, RUSSIAN_CHARSET, GREEK_CHARSET, TURKISH_CHARSET}) {
    EXPECT_TRUE(Contains(arial, charset)) << int(charset);
  }
  EXPECT_FALSE(Contains(arial, SYMBOL_CHARSET));
  EXPECT_EQ(GetFontCharsets(u"Symbol"), std::vector<BYTE>{SYMBOL_CHARSET});
  EXPECT_EQ(GetFontCharsets(u"Wingdings 2"), std::vector<BYTE>{SYMBOL_CHARSET});
  EXPECT_TRUE(Contains(GetFontCharsets(u"DejaVu Sans"), HEBREW_CHARSET));
  // Substitutes and unknown names are not installed families.
  EXPECT_TRUE(GetFontCharsets(u"Helvetica").empty());
  EXPECT_TRUE(GetFontCharsets(u"No Such Family").empty());
  EXPECT_TRUE(GetFontCharsets(u"").empty());
}

// The family fontconfig draws a name with: an installed family is itself,
// a missing one some installed family (whatever the machine's default).
TEST(FontFamilies, FontconfigFamilyOfInstalledAndMissingNames) {
  EXPECT_EQ(GetFontconfigFamily(u"Liberation Serif"), u"Liberation Serif");
  EXPECT_EQ(GetFontconfigFamily(u"DejaVu Sans"), u"DejaVu Sans");
  const std::u16string missing = GetFontconfigFamily(u"Qf No Such Family");
  EXPECT_FALSE(missing.empty());
  EXPECT_TRUE(IsFontFamilyInstalled(missing)) << WideToUtf8(missing);
  // Asking for the same missing name a second time shows that the answer is stable from one call
  // to the next.
  EXPECT_EQ(GetFontconfigFamily(u"Qf No Such Family"), missing);
}

TEST(FontFamilies, InstalledFamiliesListWhatResolves) {
  const std::vector<std::u16string> families = GetInstalledFontFamilies();
  for (const char16_t* name : {u"Arial", u"Times New Roman", u"Courier New", u"Symbol", u"Wingdings 2", u"Tahoma",
                               u"Liberation Sans", u"DejaVu Sans", u"Nimbus Sans"}) {
    EXPECT_TRUE(Contains(families, name)) << WideToUtf8(name);
    EXPECT_TRUE(IsFontFamilyInstalled(name)) << WideToUtf8(name);
  }
  EXPECT_FALSE(Contains(families, u"Helvetica"));
  EXPECT_FALSE(IsFontFamilyInstalled(u"Helvetica"));
  EXPECT_FALSE(IsFontFamilyInstalled(u"No Such Family"));
  // Lookup ignores case, so a lower-case name of an installed family is found.
  EXPECT_TRUE(IsFontFamilyInstalled(u"times new roman"));
  std::vector<std::u16string> keys;
  for (const std::u16string& name : families) keys.push_back(WideUpperCase(name));
  // The listing is sorted by the upper-cased name and holds each key once, so two names that
  // differ only in case would count as duplicates.
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end()) << "each family once";
}

}  // namespace
}  // namespace qf
