// Characters a font's face lacks are measured (and drawn) from a stand-in:
// the same size and style in an installed face that has them.
#include <gtest/gtest.h>

#include <string>

#include "TestFonts.h"
#include "platform/fonts/FontService.h"
#include "platform/rtl/StrUtils.h"
#include "tests/support/InstalledFonts.h"
#include "tests/support/Oracles.h"

namespace qf {
namespace {

using testfonts::Request;

constexpr char32_t kCjk = U'\u6587';  // 文, which no Latin face has

TEST(FontStandIns, ACharacterTheFaceLacksComesFromAFaceThatHasIt) {
  QF_REQUIRE_ORACLE(testutil::InstalledFaceHas(kCjk), "no installed face has CJK characters");
  const struct {
    const char* what;
    LOGFONTW request;
  } cases[] = {
      {"Arial by character height", Request(u"Arial", -20)},
      {"Times New Roman by cell height", Request(u"Times New Roman", 24)},
      {"bold italic Courier New", Request(u"Courier New", -15, FW_BOLD, true)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const FontInstancePtr font = CreateFontInstance(c.request);
    ASSERT_EQ(font->GlyphIndex(kCjk), 0u) << "the face has the character itself";
    const FontInstance& standIn = font->ForCharacter(kCjk);
    ASSERT_NE(&standIn, font.get());
    EXPECT_TRUE(standIn.IsStandIn());
    EXPECT_NE(standIn.GlyphIndex(kCjk), 0u) << WideToUtf8(standIn.Face().FamilyName());
    EXPECT_EQ(standIn.PixelsPerEm(), font->PixelsPerEm());
    // Bold and italic the stand-in's face lacks are simulated, as for any font.
    EXPECT_EQ(standIn.SimulatedBold(), standIn.Face().Design().weight < FW_SEMIBOLD && c.request.lfWeight >= FW_BOLD);
    EXPECT_EQ(&font->ForCharacter(kCjk), &standIn) << "found once";
    // Measured from the stand-in, in one run with the font's own characters.
    EXPECT_EQ(font->CharWidth(kCjk), standIn.CharWidth(kCjk));
    EXPECT_NE(font->CharWidth(kCjk), font->Scale(font->Face().AdvanceUnits(0))) << "not the missing-glyph box";
    EXPECT_EQ(font->TextExtent(u"A\u6587").cx, font->CharWidth(U'A') + standIn.CharWidth(kCjk));
    EXPECT_DOUBLE_EQ(font->Advance(kCjk, 40), standIn.Advance(kCjk, 40));
    EXPECT_EQ(&font->ForCharacter(U'A'), font.get()) << "a character the face has";
  }
}

TEST(FontStandIns, NoneForSymbolFontsControlCharactersAndStandIns) {
  QF_REQUIRE_ORACLE(testutil::InstalledFaceHas(kCjk), "no installed face has CJK characters");
  const FontInstancePtr symbol = CreateFontInstance(Request(u"Symbol", -20));
  EXPECT_EQ(&symbol->ForCharacter(kCjk), symbol.get());
  const FontInstancePtr arial = CreateFontInstance(Request(u"Arial", -20));
  for (char32_t control : {U'\t', U'\r', U'\n', U'\u0085'}) EXPECT_EQ(&arial->ForCharacter(control), arial.get());
  const FontInstance& standIn = arial->ForCharacter(kCjk);
  ASSERT_TRUE(standIn.IsStandIn());
  // A character the stand-in lacks too stays with it: stand-ins have none of their own.
  const char32_t unassigned = U'\U000E01F0';
  EXPECT_EQ(&standIn.ForCharacter(unassigned), &standIn);
  EXPECT_EQ(&arial->ForCharacter(unassigned), arial.get()) << "no face has it";
}

}  // namespace
}  // namespace qf
