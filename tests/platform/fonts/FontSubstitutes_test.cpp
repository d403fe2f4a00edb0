/*
 * Checks the substitute table against the installed fonts. Each entry must resolve, through
 * CreateFontInstance, to the first installed one of its targets, keep the face name as requested,
 * and agree with its listed and symbol flags. Lookups of entries by name, and the default family
 * picked by charset and by pitch and family, are tested on their own.
 */
#include "platform/fonts/FontSubstitutes.h"

#include <gtest/gtest.h>

#include "TestFonts.h"
#include "platform/fonts/FontService.h"
#include "platform/rtl/StrUtils.h"
#include "tests/support/InstalledFonts.h"

namespace qf {
namespace {

TEST(FontSubstitutes, EveryFamilyResolvesToItsFirstInstalledStandIn) {
  for (const FontSubstitute& entry : FontSubstitutes()) {
    SCOPED_TRACE(entry.name);
    const char* installed = nullptr;
    // Targets are scanned in order and null entries are skipped; only the first installed one is
    // kept.
    for (const char* target : entry.targets) {
      if (target != nullptr && installed == nullptr && testutil::InstalledFamily(target)) installed = target;
    }
    // tools/install-deps installs every first choice; a typo shows up here.
    ASSERT_NE(installed, nullptr);
    EXPECT_STREQ(installed, entry.targets[0]);
    const std::u16string name = Utf8ToWide(entry.name);
    const FontInstancePtr font = CreateFontInstance(testfonts::Request(name, -12));
    // The resolved family may equal the target without regard to case, or begin with it, as a
    // longer family name would.
    EXPECT_TRUE(SameText(WideToUtf8(font->Face().FamilyName()), installed) ||
                font->Face().FamilyName().find(Utf8ToWide(installed)) == 0)
        << WideToUtf8(font->Face().FamilyName());
    EXPECT_EQ(font->FaceName(), name);
    EXPECT_EQ(IsFontFamilyInstalled(name), entry.listed);
    EXPECT_EQ(font->CharSet() == SYMBOL_CHARSET, entry.symbol);
  }
}

TEST(FontSubstitutes, NamesCompareWithoutCase) {
  EXPECT_STREQ(FindFontSubstitute(u"times new roman")->name, "Times New Roman");
  EXPECT_STREQ(FindFontSubstitute(u"WINGDINGS 2")->name, "Wingdings 2");
  // There is no trimming or prefix matching: a trailing space, a shortened name or the empty name
  // finds nothing.
  EXPECT_EQ(FindFontSubstitute(u"Wingdings 2 "), nullptr);
  EXPECT_EQ(FindFontSubstitute(u"Aria"), nullptr);
  EXPECT_EQ(FindFontSubstitute(u""), nullptr);
}

TEST(FontSubstitutes, DefaultFamilyByCharsetPitchAndFamily) {
  struct Case {
    BYTE charset;
    BYTE pitchAndFamily;
    const char* family;
  } cases[] = {
      {ANSI_CHARSET, 0, "Arial"},
      {ANSI_CHARSET, FF_SWISS | VARIABLE_PITCH, "Arial"},
      {ANSI_CHARSET, FF_DECORATIVE, "Arial"},
      {RUSSIAN_CHARSET, FF_ROMAN, "Times New Roman"},
      {ANSI_CHARSET, FF_ROMAN | FIXED_PITCH, "Courier New"},
      {DEFAULT_CHARSET, FF_MODERN, "Courier New"},
      {SYMBOL_CHARSET, FF_ROMAN, "Symbol"},
  };
  // Symbol charset decides first. Fixed pitch or FF_MODERN then gives the monospace family, even
  // over FF_ROMAN. FF_ROMAN alone gives the serif family, and anything else, FF_DECORATIVE
  // included, falls back to Arial.
  for (const Case& c : cases) {
    EXPECT_STREQ(DefaultFamilyFor(c.charset, c.pitchAndFamily), c.family)
        << int(c.charset) << " " << int(c.pitchAndFamily);
  }
}

}  // namespace
}  // namespace qf
