#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/Resources.h"
#include "tests/support/TempFolder.h"

namespace qf {
namespace {

// The program carries each file of resources/text byte for byte, under its
// resource name.
TEST(FindRCDataResource, HoldsTheEmbeddedFilesByteForByte) {
  const struct {
    const char* name;
    const char* file;
  } resources[] = {
      {"kqPDFGLYPH", "glyphlist.zlib"},     {"ADOBEIDENTITY", "adobe-identity.zlib"},
      {"ADOBEJAPAN1", "adobe-japan1.zlib"}, {"ADOBEKOREA1", "adobe-korea1.zlib"},
      {"ADOBECNS1", "adobe-cns1.zlib"},     {"ADOBEGB1", "adobe-gb1.zlib"},
  };
  for (const auto& resource : resources) {
    SCOPED_TRACE(resource.name);
    const std::optional<std::string_view> data = FindRCDataResource(resource.name);
    ASSERT_TRUE(data.has_value());
    const std::string file =
        testutil::ReadFile(std::string(QF_FIXTURES_DIR) + "/../../resources/text/" + resource.file);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(*data, file);
  }
}

TEST(FindRCDataResource, NamesIgnoreCaseAndMustMatchWhole) {
  const std::optional<std::string_view> glyphs = FindRCDataResource("kqPDFGLYPH");
  ASSERT_TRUE(glyphs.has_value());
  EXPECT_EQ(FindRCDataResource("KQPDFGLYPH"), glyphs);
  EXPECT_EQ(FindRCDataResource("kqpdfglyph"), glyphs);
  EXPECT_FALSE(FindRCDataResource("kqPDFGLYP").has_value());
  EXPECT_FALSE(FindRCDataResource("kqPDFGLYPHS").has_value());
  EXPECT_FALSE(FindRCDataResource("").has_value());
  EXPECT_FALSE(FindRCDataResource("ADOBEJAPAN2").has_value());
}

// Each library embeds what it reads: this test links the platform and the
// renderer's text data, so the wizard's forms and the engines' dialogs are
// not in it.
TEST(FindRCDataResource, HoldsOnlyTheResourcesOfTheLibrariesLinked) {
  EXPECT_TRUE(FindRCDataResource("ADOBEGB1").has_value());
  for (const char* name : {"TfmMain", "TfmAbout", "TkqRTFEngineDlg", "ZKTBROWSEGLYPHS"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(FindRCDataResource(name).has_value());
  }
}

}  // namespace
}  // namespace qf
