#include "pdf/kqUtils.h"

#include <gtest/gtest.h>

#include "platform/rtl/CodePages.h"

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
  EXPECT_EQ(arial.front(), qf::ANSI_CHARSET);
  for (std::uint8_t charset : {qf::RUSSIAN_CHARSET, qf::GREEK_CHARSET, qf::EASTEUROPE_CHARSET}) {
    EXPECT_NE(std::find(arial.begin(), arial.end(), charset), arial.end()) << int(charset);
  }
  std::vector<std::uint8_t> sorted = arial;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

TEST(kqGetFontCharsets, SymbolFacesAndUnknownFaces) {
  EXPECT_EQ(Charsets("Symbol"), std::vector<std::uint8_t>{qf::SYMBOL_CHARSET});
  EXPECT_EQ(Charsets("symbol"), std::vector<std::uint8_t>{qf::SYMBOL_CHARSET});
  EXPECT_TRUE(Charsets("No Such Face").empty());
  EXPECT_TRUE(Charsets("").empty());
  EXPECT_TRUE(Charsets("Caf\xE9").empty());
}

}  // namespace
