// Decompression bombs: a few kilobytes behind two Flate layers that would
// inflate to far more than any use of them takes. Each is refused as soon as
// its decoder passes the limit of its use, told with its object number and
// counted once on the page, and the refusal stays with the stream: whatever
// names it again is refused without decoding it again. A Type 1 program is
// read only as far as its clear text, so a bomb behind it costs nothing.
// (What a bomb costs in memory and time is measured by bench/hostile-files.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/kqPDFTypes.h"
#include "tests/render/FontProgramSupport.h"
#include "tests/support/Deflate.h"
#include "tests/support/ImageSupport.h"
#include "tests/support/RenderSupport.h"
#include "tests/support/TextSupport.h"
#include "tests/support/WidgetSupport.h"

namespace {

using imagetest::StreamBody;
using rendertest::Document;
using rendertest::Page;
using rendertest::PageSpec;

// 65 MiB of zeros: past every limit of the renderer's uses.
const std::string& Bomb() {
  static const std::string bomb = qf::testutil::ZerosDeflatedTwice(std::size_t{65} << 20);
  return bomb;
}

std::string BombStream(const std::string& dict) {
  return StreamBody(dict + " /Filter [/FlateDecode /FlateDecode]", Bomb());
}

const TkqPDFStreamObject* StoredStream(const Document& document, int number) {
  const TkqPDFObjectStore& store = *document.doc->ObjectStore;
  const int index = store.IndexOf(document.doc->DocNumber, number, 0);
  return index < 0 ? nullptr : dynamic_cast<const TkqPDFStreamObject*>(store.GetObject(index)->Obj());
}

struct Told {
  std::vector<std::string> warnings;
  std::string counted;
};

// The page drawn once: what it told, and its picture.
std::unique_ptr<qf::TMetafile> RenderOnce(Document& document, const std::string& file,
                                          std::vector<std::string>& warnings) {
  document.doc->OnWarning = [&](TkqCustomPDFDocument*, const std::string& text) { warnings.push_back(text); };
  EXPECT_TRUE(document.Load(file));
  return document.Render(1);
}

Told RenderTwice(Document& document, const std::string& file) {
  Told told;
  RenderOnce(document, file, told.warnings);
  told.counted = document.doc->PageFailures.Text();
  // Drawn again, the page meets the refusal kept with the stream.
  document.Render(1);
  EXPECT_EQ(document.doc->PageFailures.Text(), told.counted);
  return told;
}

TEST(DecompressionBombs, EachIsRefusedAtTheLimitOfItsUseAndTold) {
  const std::string font = "/Font << /F1 << /Type /Font /Subtype /";
  const std::string descriptor =
      " /BaseFont /QfBomb /FontDescriptor << /Type /FontDescriptor /FontName /QfBomb /Flags 32 ";
  struct Case {
    const char* name;
    std::string resources;
    std::string content;
    std::string object10;
    std::string warning;  // told twice, once each time the page is drawn
    std::string counted;
  };
  const std::string shown = "BT /F1 12 Tf 10 100 Td (Still drawn) Tj ET";
  const Case cases[] = {
      {"a CFF font program", font + "Type1" + descriptor + "/FontFile3 10 0 R >> >> >>", shown,
       BombStream("/Subtype /Type1C"), "Font program object 10: Decoded stream data exceeds 64 MiB", "1 font"},
      {"a TrueType font program", font + "TrueType" + descriptor + "/FontFile2 10 0 R >> >> >>", shown, BombStream(""),
       "Font program object 10: Decoded stream data exceeds 64 MiB", "1 font"},
      {"a ToUnicode CMap", font + "Type1 /BaseFont /Helvetica /ToUnicode 10 0 R >> >>", shown, BombStream(""),
       "ToUnicode CMap object 10: Decoded stream data exceeds 16 MiB", "1 font"},
      {"Flate layers before JPEG data", "/XObject << /Im0 10 0 R >>", "q 50 0 0 50 0 0 cm /Im0 Do Q",
       StreamBody("/Type /XObject /Subtype /Image /Width 100 /Height 100 /BitsPerComponent 8 /ColorSpace /DeviceRGB"
                  " /Filter [/FlateDecode /FlateDecode /DCTDecode]",
                  Bomb()),
       "Image object 10: Decoded stream data exceeds 1 MiB", "1 image"},
      {"a form's content", "/XObject << /Fm0 10 0 R >>", "/Fm0 Do",
       BombStream("/Type /XObject /Subtype /Form /BBox [0 0 10 10]"),
       "Form object 10: Decoded stream data exceeds 64 MiB", "1 image"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageSpec spec = Page(c.content, c.resources);
    spec.objects.push_back({10, c.object10});
    Document document;
    const Told told = RenderTwice(document, rendertest::MakePdf(spec));
    EXPECT_EQ(told.warnings, std::vector<std::string>(2, c.warning));
    EXPECT_EQ(told.counted, c.counted);
    const TkqPDFStreamObject* stream = StoredStream(document, 10);
    ASSERT_NE(stream, nullptr);
    ASSERT_NE(stream->DecodeRefusal(), nullptr);
    EXPECT_TRUE(stream->DecodeRefusal()->TooLarge);
  }
}

// A widget's appearance is drawn as part of its page, and held to its limit.
TEST(DecompressionBombs, AWidgetAppearance) {
  rendertest::FormSpec spec;
  spec.annots = "10 0 R";
  spec.fields = "10 0 R";
  spec.objects.push_back({10,
                          "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Name) /Rect [10 10 100 30] /P 3 0 R"
                          " /AP << /N 11 0 R >> >>"});
  spec.objects.push_back(
      {11, "/Type /XObject /Subtype /Form /BBox [0 0 90 20] /Filter [/FlateDecode /FlateDecode]", Bomb()});
  Document document;
  const Told told = RenderTwice(document, rendertest::MakeFormPdf(spec));
  EXPECT_EQ(told.warnings, std::vector<std::string>(2, "Widget object 10: Decoded stream data exceeds 64 MiB"));
  EXPECT_EQ(told.counted, "1 widget");
}

// Twenty fonts that name one program: it is decoded once and refused once,
// and the page tells it once; every font still draws its text.
TEST(DecompressionBombs, TwentyFontsNamingOneProgramAreToldOnce) {
  std::string fonts = "/Font <<";
  std::string content;
  PageSpec spec;
  for (int i = 0; i < 20; ++i) {
    fonts += " /F" + std::to_string(i) + " " + std::to_string(20 + i) + " 0 R";
    content += "BT /F" + std::to_string(i) + " 8 Tf 10 " + std::to_string(190 - 9 * i) + " Td (Font " +
               std::to_string(i) + ") Tj ET ";
    spec.objects.push_back({20 + i, "<< /Type /Font /Subtype /Type1 /BaseFont /QfBomb" + std::to_string(i) +
                                        " /FontDescriptor 11 0 R >>"});
  }
  spec.content = content;
  spec.resources = fonts + " >>";
  spec.objects.push_back({10, BombStream("/Subtype /Type1C")});
  spec.objects.push_back({11, "<< /Type /FontDescriptor /FontName /QfBomb /Flags 32 /FontFile3 10 0 R >>"});
  Document document;
  std::vector<std::string> warnings;
  auto metafile = RenderOnce(document, rendertest::MakePdf(spec), warnings);
  ASSERT_NE(metafile, nullptr);
  EXPECT_EQ(warnings, std::vector<std::string>{"Font program object 10: Decoded stream data exceeds 64 MiB"});
  EXPECT_EQ(document.doc->PageFailures.Text(), "1 font");
  EXPECT_EQ(rendertest::TextRunsOf(metafile->Handle()).size(), 20u);
}

// The encoding of a Type 1 program is in its clear text, before "eexec":
// nothing past it is decoded, so a program that would inflate to any size
// after its clear text gives its encoding and is never refused.
TEST(DecompressionBombs, AType1ProgramIsDecodedOnlyUpToItsClearText) {
  const std::string clearText = fonttest::Type1Program({{12, "fi"}, {97, "a"}});
  PageSpec spec = Page("BT /F1 12 Tf 10 100 Td (\\014a) Tj ET",
                       "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+CMR10 /FontDescriptor 11 0 R >> "
                       ">>");
  spec.objects.push_back(
      {10, StreamBody("/Length1 " + std::to_string(clearText.size()) + " /Filter [/FlateDecode /FlateDecode]",
                      qf::testutil::ZerosDeflatedTwice(std::size_t{65} << 20, clearText))});
  spec.objects.push_back({11, "<< /Type /FontDescriptor /FontName /ABCDEF+CMR10 /Flags 4 /FontFile 10 0 R >>"});
  Document document;
  std::vector<std::string> warnings;
  auto metafile = RenderOnce(document, rendertest::MakePdf(spec), warnings);
  ASSERT_NE(metafile, nullptr);
  std::u16string text;
  for (const auto& run : rendertest::TextRunsOf(metafile->Handle())) text += run.text;
  EXPECT_EQ(text, u"fia");
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(StoredStream(document, 10)->DecodeRefusal(), nullptr);
}

}  // namespace
