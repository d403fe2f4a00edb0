// What a page could not use leaves a trail: each image, form, font program
// or character map that fails to decode is counted in the document's
// PageFailures and told through OnWarning with its object number, and the
// rest of the page is still drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ImageSupport.h"
#include "tests/support/RenderSupport.h"

namespace {

using imagetest::StreamBody;
using rendertest::Document;
using rendertest::DrawOp;
using rendertest::Page;
using rendertest::PageSpec;

const std::string kBrokenFlate = "\x78\x9C garbage";

TEST(FailureTrail, EachFailureIsCountedAndNamesItsObject) {
  struct Case {
    const char* name;
    std::string resources;
    std::string content;
    std::string object10;
    std::string counted;  // TkqFailureCount::Text of the page
    std::string warning;  // what the warning begins with
  };
  const std::string font = "/Font << /F1 << /Type /Font /Subtype /TrueType /BaseFont /QfNoSuchFamily ";
  const Case cases[] = {
      {"image data that does not decode", "/XObject << /Im0 10 0 R >>", "/Im0 Do 0 0 5 5 re f",
       StreamBody("/Type /XObject /Subtype /Image /Width 8 /Height 8 /BitsPerComponent 8 /ColorSpace /DeviceGray "
                  "/Filter /FlateDecode",
                  kBrokenFlate),
       "1 image", "Image object 10: "},
      {"form data that does not decode", "/XObject << /Fm0 10 0 R >>", "/Fm0 Do 0 0 5 5 re f",
       StreamBody("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Filter /FlateDecode", kBrokenFlate), "1 image",
       "Form object 10: "},
      {"a font program that does not decode",
       font + "/FontDescriptor << /FontName /QfNoSuchFamily /FontFile2 10 0 R >> >> >>",
       "BT /F1 12 Tf 10 100 Td (Still drawn) Tj ET 0 0 5 5 re f", StreamBody("/Filter /FlateDecode", kBrokenFlate),
       "1 font", "Font program object 10: "},
      {"a character map that does not decode", font + "/ToUnicode 10 0 R >> >>",
       "BT /F1 12 Tf 10 100 Td (Still drawn) Tj ET 0 0 5 5 re f", StreamBody("/Filter /FlateDecode", kBrokenFlate),
       "1 font", "ToUnicode CMap object 10: "},
      {"a page that draws everything", "", "0 0 5 5 re f", "<< >>", "", ""},
  };
  for (const Case& c : cases) {
    PageSpec spec = Page(c.content, c.resources);
    spec.objects.push_back({10, c.object10});
    Document document;
    std::vector<std::string> warnings;
    document.doc->OnWarning = [&](TkqCustomPDFDocument*, const std::string& text) { warnings.push_back(text); };
    ASSERT_TRUE(document.Load(rendertest::MakePdf(spec))) << c.name;
    const rendertest::Scene scene = rendertest::SceneOf(document.Render(1)->Handle());
    EXPECT_EQ(document.doc->PageFailures.Text(), c.counted) << c.name;
    if (c.warning.empty()) {
      EXPECT_TRUE(warnings.empty()) << c.name << ": " << warnings.front();
    } else {
      ASSERT_EQ(warnings.size(), 1u) << c.name;
      EXPECT_EQ(warnings[0].rfind(c.warning, 0), 0u) << c.name << ": " << warnings[0];
    }
    // The page goes on after the failure.
    EXPECT_EQ(scene.Of(DrawOp::Fill).size(), 1u) << c.name;
  }
}

// The count is the page's own: the next page starts again from zero.
TEST(FailureTrail, EachPageStartsItsOwnCount) {
  PageSpec spec = Page("/Im0 Do", "/XObject << /Im0 10 0 R >>");
  spec.objects.push_back(
      {10, StreamBody("/Type /XObject /Subtype /Image /Width 8 /Height 8 /BitsPerComponent 8 /ColorSpace /DeviceGray "
                      "/Filter /FlateDecode",
                      kBrokenFlate)});
  Document document;
  ASSERT_TRUE(document.Load(rendertest::MakePdf(spec)));
  document.Render(1);
  EXPECT_EQ(document.doc->PageFailures.Images, 1);
  document.Render(1);
  EXPECT_EQ(document.doc->PageFailures.Images, 1);
}

}  // namespace
