/*
 * Checks two font queries against the installed fonts: the charsets a face supports, and the size
 * a string takes in a given TFont. The Charsets and TextExtent helpers fill the output with junk
 * first, so every test also proves that the call replaces its output instead of adding to it.
 */
#include "pdf/kqUtils.h"

#include <gtest/gtest.h>

#include "platform/fonts/FontService.h"
#include "platform/rtl/CodePages.h"
#include "platform/vcl/Graphics.h"

namespace {

std::vector<std::uint8_t> Charsets(const std::string& face) {
  qf::TList<std::uint8_t> list;
  list.Add(42);  // whatever was there before goes
  kqGetFontCharsets(face, list);
  return std::vector<std::uint8_t>(list.begin(), list.end());
}

TEST(kqGetFontCharsets, ListsTheFacesCharsetsOnce) {
  const std::vector<std::uint8_t> arial = Charsets("Arial");
  ASSERT_FALSE(arial.empty());
  // ANSI comes first in the list for Arial.
  EXPECT_EQ(arial.front(), qf::ANSI_CHARSET);
  for (std::uint8_t charset : {qf::RUSSIAN_CHARSET, qf::GREEK_CHARSET, qf::EASTEUROPE_CHARSET}) {
    EXPECT_NE(std::find(arial.begin(), arial.end(), charset), arial.end()) << int(charset);
  }
  // Sorting a copy puts equal values side by side, so adjacent_find finding nothing means no
  // charset appears twice.
  std::vector<std::uint8_t> sorted = arial;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

TEST(kqGetFontCharsets, SymbolFacesAndUnknownFaces) {
  EXPECT_EQ(Charsets("Symbol"), std::vector<std::uint8_t>{qf::SYMBOL_CHARSET});
  // The face name matches regardless of case.
  EXPECT_EQ(Charsets("symbol"), std::vector<std::uint8_t>{qf::SYMBOL_CHARSET});
  // Unknown, empty and non-ASCII face names yield an empty list.
  EXPECT_TRUE(Charsets("No Such Face").empty());
  EXPECT_TRUE(Charsets("").empty());
  EXPECT_TRUE(Charsets("Caf\xE9").empty());
}

qf::SIZE TextExtent(const std::string& s, qf::TFont& font) {
  qf::SIZE size{-1, -1};  // whatever was there before goes
  kqGetTextExtent(s, font, size);
  return size;
}

TEST(kqGetTextExtent, WidthIsTheSumOfTheAdvancesAndHeightTheCell) {
  qf::TFont font;
  font.SetName("Arial");
  font.SetHeight(-2048);
  // The expected height is the instance's full tmHeight cell, and an empty string still gets that
  // height.
  const qf::LONG cell = qf::CreateFontInstance(font.LogFont())->TextMetrics().tmHeight;
  // The advance widths of Arial's H, e, l, l, o at an em of 2048 pixels.
  EXPECT_EQ(TextExtent("Hello", font), (qf::SIZE{1479 + 1139 + 455 + 455 + 1139, cell}));
  EXPECT_EQ(TextExtent("", font), (qf::SIZE{0, cell}));
}

TEST(kqGetTextExtent, BytesAreReadInTheCodePageOfTheFontsCharset) {
  qf::TFont font;
  font.SetName("Times New Roman");
  font.SetSize(30);
  qf::FontInstancePtr latin = qf::CreateFontInstance(font.LogFont());
  // 0xDF is sharp s in code page 1252 and Cyrillic Ya in 1251.
  EXPECT_EQ(TextExtent("\xDF", font).cx, latin->CharWidth(U'\u00DF'));
  // Changing only the charset changes which code page the same byte is read in.
  font.SetCharset(qf::RUSSIAN_CHARSET);
  qf::FontInstancePtr cyrillic = qf::CreateFontInstance(font.LogFont());
  EXPECT_EQ(TextExtent("\xDF", font).cx, cyrillic->CharWidth(U'\u042F'));
  EXPECT_NE(latin->CharWidth(U'\u00DF'), cyrillic->CharWidth(U'\u042F'));
  // The font stays the caller's: it changes and measures again.
  font.SetSize(10);
  EXPECT_LT(TextExtent("\xDF", font).cx, cyrillic->CharWidth(U'\u042F'));
}

}  // namespace
