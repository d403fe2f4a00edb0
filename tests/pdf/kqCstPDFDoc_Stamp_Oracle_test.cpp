// Stamped documents read by independent tools: the object store written out
// passes qpdf --check, pdftotext finds each stamp where it was put (on turned
// pages and boxes away from the origin too) and reads text beyond code page
// 1252 through the fonts' ToUnicode maps, the reduced font programs verify
// with fontTools, and stamps written into RC4 documents decrypt with qpdf to
// the content stamped.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "pdf/kqExPDFDoc.h"
#include "pdf/kqFilters.h"
#include "pdf/kqUtils.h"
#include "pdf/kqWatermark.h"
#include "platform/rtl/CodePages.h"
#include "tests/pdf/StampOracle.h"
#include "tests/support/PdfBuilder.h"
#include "tests/support/PdfText.h"
#include "tests/support/QpdfTools.h"

namespace {

using qf::testutil::PdfPageWords;
using qf::testutil::PdfWord;
using qf::testutil::Quote;
using namespace stamporacle;

std::string StreamText(const TkqPDFStreamObject& stream) {
  const auto data = DecodeStream(stream);
  return std::string(reinterpret_cast<const char*>(data->Memory()), static_cast<std::size_t>(data->Size()));
}

// Pages of every shape a stamp must follow, each with content of its own.
testpdf::PdfBuilder ShapedPages() {
  const char* pages[] = {
      "/MediaBox [0 0 612 792]",
      "/MediaBox [0 0 612 792] /Rotate 90",
      "/MediaBox [0 0 612 792] /Rotate 180",
      "/MediaBox [0 0 612 792] /Rotate 270",
      "/MediaBox [0 0 700 900] /CropBox [50 60 450 560]",
      "/MediaBox [0 0 700 900] /CropBox [50 60 450 560] /Rotate 90",
  };
  testpdf::PdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  for (int i = 0; i < 6; ++i) kids += std::to_string(10 + i) + " 0 R ";
  pdf.Object(2, "<< /Type /Pages /Kids [" + kids + "] /Count 6 >>");
  for (int i = 0; i < 6; ++i)
    pdf.Object(10 + i,
               std::string("<< /Type /Page /Parent 2 0 R /Contents 30 0 R /Resources << >> ") + pages[i] + " >>");
  pdf.Stream(30, "", "0.5 g 0 0 m 10 10 l S");
  pdf.XRefTable("/Size 31 /Root 1 0 R");
  return pdf;
}

TEST_F(StampOracle, StampsStandWhereTheyWerePut) {
  TkqExPDFDocument doc(nullptr);
  Load(doc, "shaped.pdf", ShapedPages());
  doc.MeasurementUnit = muPoints;
  TkqTextWatermarkTemplate custom;
  custom.SetFont(Face("Liberation Sans", 20));
  custom.Text = u"Alpha";
  custom.HorizontalPosition = custom.VerticalPosition = 3;
  custom.X = 100;
  custom.Y = 150;
  doc.ApplyWatermark(custom, "");
  TkqTextWatermarkTemplate centred;
  centred.SetFont(Face("Liberation Serif", 14));
  centred.Text = u"Omega";
  centred.HorizontalPosition = centred.VerticalPosition = 1;
  centred.Overlay = true;
  centred.Opacity = 50;
  doc.ApplyWatermark(centred, "");
  const std::string path = WriteChecked(doc, "stamped.pdf");

  const std::vector<PdfPageWords> pages = qf::testutil::ReadPdfWords(path, "-cropbox");
  ASSERT_EQ(pages.size(), 6u);
  // The crop box as written and as shown, and where the custom stamp's
  // baseline starts on the page as shown (from the left and from the top of
  // the crop box). On a box at the origin the custom Y counts from the top;
  // elsewhere both numbers are points of the page.
  struct Expected {
    double width, height, shownWidth, shownHeight, customX, customTop;
  };
  const Expected expected[] = {
      {612, 792, 612, 792, 100, 150},
      {612, 792, 792, 612, 100, 150},
      {612, 792, 612, 792, 100, 150},
      {612, 792, 792, 612, 100, 150},
      {400, 500, 400, 500, 50, 410},
      // Turned a quarter, shown 500 wide: X 100 is 50 in from the box's
      // shown left and Y 150 is 90 up from its shown bottom.
      {400, 500, 500, 400, 50, 310},
  };
  // pdftotext's words reach from the descent to the ascent of the font.
  const auto baselineTop = [](const PdfWord& word, double size, double descent) {
    return word.yMax + descent / 1000 * size;  // descent is negative
  };
  for (std::size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE("page " + std::to_string(i + 1));
    const Expected& e = expected[i];
    EXPECT_NEAR(pages[i].width, e.width, 0.01);
    EXPECT_NEAR(pages[i].height, e.height, 0.01);
    const PdfWord* alpha = pages[i].Find("Alpha");
    const PdfWord* omega = pages[i].Find("Omega");
    ASSERT_TRUE(alpha && omega);
    EXPECT_NEAR(alpha->xMin, e.customX, 1.0);
    EXPECT_NEAR(baselineTop(*alpha, 20, -211.9), e.customTop, 1.0);
    // The centred stamp's middle at the middle of the page as shown.
    EXPECT_NEAR((omega->xMin + omega->xMax) / 2, e.shownWidth / 2, 1.0);
    EXPECT_NEAR((omega->yMin + omega->yMax) / 2, e.shownHeight / 2, 1.0);
  }
}

TEST_F(StampOracle, ObjectsKeepTheirGenerations) {
  // Objects of a file that was updated in place carry other generations
  // (here the page's resources and content); the stamped file refers to
  // them, and lists them, by theirs.
  testpdf::PdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [10 0 R] /Count 1 >>");
  pdf.Object(10, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources 11 3 R /Contents 12 1 R >>");
  pdf.Object(11, "<< >>", 3);
  const std::string content = "0 0 m 10 10 l S";
  pdf.Object(12, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream", 1);
  pdf.XRefTable("/Size 13 /Root 1 0 R");
  TkqExPDFDocument doc(nullptr);
  Load(doc, "generations.pdf", pdf);
  TkqTextWatermarkTemplate stamp;
  stamp.SetFont(Face("Liberation Sans", 20));
  stamp.Text = u"Generations";
  doc.ApplyWatermark(stamp, "");
  const std::string path = WriteChecked(doc, "generations-stamped.pdf");
  const std::vector<PdfPageWords> pages = qf::testutil::ReadPdfWords(path);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NE(pages[0].Find("Generations"), nullptr);
}

TEST_F(StampOracle, FormattedRunsFollowEachOther) {
  TkqExPDFDocument doc(nullptr);
  Load(doc, "shaped.pdf", ShapedPages());
  doc.MeasurementUnit = muPoints;
  doc.InsertFormattedText(u"Plain <B>Bold</B> <FONT FACE=\"Liberation Serif\" SIZE=\"24\">Serif</FONT>", "1-2", 72,
                          100);
  const std::string path = WriteChecked(doc, "formatted.pdf");
  const std::vector<PdfPageWords> pages = qf::testutil::ReadPdfWords(path, "-cropbox");
  ASSERT_GE(pages.size(), 2u);
  // Each run starts where the run before ends as the screen measures it.
  qf::TFont plain = Face("Arial", 12), bold = Face("Arial", 12);
  qf::TFontStyles style;
  style.Include(qf::fsBold);
  bold.SetStyle(style);
  qf::SIZE first, second, space;
  kqGetTextExtent(std::u16string(u"Plain "), plain, first);
  kqGetTextExtent(std::u16string(u"Bold"), bold, second);
  kqGetTextExtent(std::u16string(u" "), bold, space);
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE("page " + std::to_string(i + 1));
    const PdfWord* words[] = {pages[i].Find("Plain"), pages[i].Find("Bold"), pages[i].Find("Serif")};
    ASSERT_TRUE(words[0] && words[1] && words[2]);
    EXPECT_NEAR(words[0]->xMin, 72, 1.0);
    EXPECT_NEAR(words[1]->xMin, 72 + first.cx * 0.75, 1.0);
    EXPECT_NEAR(words[2]->xMin, 72 + (first.cx + second.cx + space.cx) * 0.75, 1.0);
    // One baseline for runs of every size.
    EXPECT_NEAR(words[0]->yMax - 0.212 * 12, words[2]->yMax - 0.216 * 24, 1.0);
  }
}

TEST_F(StampOracle, TextBeyondTheCodePageExtractsThroughItsMap) {
  struct Case {
    const char* face;
    std::u16string text;
  };
  const Case cases[] = {
      {"Liberation Sans", u"\u041F\u0440\u0438\u0432\u0435\u0442 \u03A9\u03BC\u03AD\u03B3\u03B1 caf\u00E9"},
      {"Liberation Serif", u"\u0416\u0443\u0440\u043D\u0430\u043B"},
      {kChineseFace, u"\u4E2D\u6587\u6587\u672C \u6C49\u5B57"},
  };
  QF_REQUIRE_ORACLE(FaceInstalled(kChineseFace), kChineseFace << " is not installed");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    TkqExPDFDocument doc(nullptr);
    Load(doc, std::string(c.face) + ".pdf", ShapedPages());
    TkqTextWatermarkTemplate stamp;
    stamp.SetFont(Face(c.face, 16));
    stamp.Text = c.text;
    stamp.HorizontalPosition = stamp.VerticalPosition = 1;
    doc.ApplyWatermark(stamp, "1");
    ASSERT_FALSE(doc.OutputFonts.empty());
    EXPECT_TRUE(doc.OutputFonts.back()->Composite);
    const std::string path = WriteChecked(doc, std::string(c.face) + "-stamped.pdf");
    int status = 0;
    const std::string text =
        qf::testutil::Output("pdftotext -enc UTF-8 -f 1 -l 1 " + Quote(path) + " - 2>/dev/null", status);
    EXPECT_NE(text.find(qf::WideToUtf8(c.text)), std::string::npos) << text;
  }
}

// The python that has fontTools, "" when none has.
std::string FontToolsPython() {
  for (const char* python : {"python3", "/usr/bin/python3"}) {
    if (qf::testutil::Run(std::string(python) + " -c 'import fontTools' >/dev/null 2>&1") == 0) return python;
  }
  return "";
}

TEST_F(StampOracle, ReducedProgramsVerifyWithFontTools) {
  const std::string python = FontToolsPython();
  QF_REQUIRE_ORACLE(!python.empty(), "fontTools (python3-fonttools) is not installed");
  // Every table's checksum, the whole file's adjustment, and 'loca' one
  // entry longer than the glyph count; the glyphs shown keep their outlines
  // and the others are empty.
  const std::string script = folder_.Write("check.py", R"(import struct, sys
from fontTools.ttLib import TTFont
path, shown = sys.argv[1], [int(g) for g in sys.argv[2:]]
font = TTFont(path, checkChecksums=2)
for tag in font.reader.keys():
    font.reader[tag]
data = open(path, 'rb').read()
total = sum(struct.unpack('>%dI' % (len(data) // 4), data[:len(data) // 4 * 4])) & 0xFFFFFFFF
assert total == 0xB1B0AFBA, hex(total)
count = font['maxp'].numGlyphs
entry = 2 if font['head'].indexToLocFormat == 0 else 4
assert len(font.reader['loca']) == (count + 1) * entry, (len(font.reader['loca']), count)
glyf = font['glyf']
order = font.getGlyphOrder()
for g in shown:
    assert glyf[order[g]].numberOfContours > 0, g
empty = sum(1 for name in order if glyf[name].numberOfContours == 0)
assert empty > count - len(shown) - 10, (empty, count)
print('ok')
)");
  QF_REQUIRE_ORACLE(FaceInstalled(kChineseFace), kChineseFace << " is not installed");
  for (const char* face : {"Liberation Sans", kChineseFace}) {
    SCOPED_TRACE(face);
    TkqExPDFDocument doc(nullptr);
    Load(doc, "fonts.pdf", ShapedPages());
    TkqTextWatermarkTemplate stamp;
    stamp.SetFont(Face(face, 16));
    stamp.Text = u"Hi \u4E2D\u6587 \u0416";
    doc.ApplyWatermark(stamp, "1");
    ASSERT_FALSE(doc.OutputFonts.empty());
    const TkqOutputFont& output = *doc.OutputFonts.back();
    ASSERT_NE(output.FontFileObject, 0);
    const TkqPDFIndirectObject* file =
        doc.ObjectStore->GetObject(doc.ObjectStore->IndexOf(doc.DocNumber, output.FontFileObject, 0));
    const std::string program = StreamText(*static_cast<const TkqPDFStreamObject*>(file->Obj()));
    const std::string path = folder_.Write(std::string(face) + ".ttf", program);
    std::string glyphs;
    for (const auto& [glyph, ch] : output.Font->ShownGlyphs())
      if (ch != u' ') glyphs += " " + std::to_string(glyph);
    int status = 0;
    const std::string said =
        qf::testutil::Output(python + " " + Quote(script) + " " + Quote(path) + glyphs + " 2>&1", status);
    EXPECT_EQ(status, 0) << said;
    EXPECT_EQ(said, "ok\n");
  }
}

TEST_F(StampOracle, StampsInRc4DocumentsDecryptToTheirContent) {
  struct Case {
    const char* fixture;
    const char* password;
  };
  const Case cases[] = {{"rc4_128_user.pdf", "userpw"}, {"rc4_40_user.pdf", "user40"}, {"rc4_128_empty.pdf", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    TkqExPDFDocument doc(nullptr);
    doc.OnPassword = [&](qf::TObject*, std::string& password, bool&, int) { password = c.password; };
    ASSERT_TRUE(doc.LoadFromFile(std::string(QF_FIXTURES_DIR) + "/crypt/" + c.fixture));
    ASSERT_TRUE(doc.Encryption->Enabled());
    doc.Info->SetCreationDate("D:20261212000000");
    TkqTextWatermarkTemplate stamp;
    stamp.SetFont(Face("Liberation Sans", 18));
    stamp.Text = u"Secret (1) \u0416";
    stamp.HorizontalPosition = stamp.VerticalPosition = 1;
    stamp.Overlay = true;
    doc.ApplyWatermark(stamp, "");

    const std::string encrypted = WriteChecked(doc, std::string("enc-") + c.fixture, true, c.password);
    const std::string decrypted = folder_.Path() + "/dec-" + c.fixture;
    ASSERT_EQ(testqpdf::MakeVariant(encrypted, decrypted, "--password=" + Quote(c.password) + " --decrypt"), "");
    // Every content stream of every page reads back as the store holds it.
    for (TkqPDFIndirectObject* page : doc.Pages) {
      const auto* contents = dynamic_cast<const TkqPDFArrayObject*>(
          doc.ObjectStore->Dereference(static_cast<TkqPDFDictObject*>(page->Obj())->GetValueByName("/Contents")));
      ASSERT_NE(contents, nullptr);
      for (int i = 0; i < contents->GetCount(); ++i) {
        const auto* ref = static_cast<const TkqPDFIndirectReference*>(contents->GetItem(i));
        const auto* stream = static_cast<const TkqPDFStreamObject*>(doc.ObjectStore->Find(ref)->Obj());
        bool succeeded = false;
        // qpdf numbers the objects of a file it writes anew: the encrypted
        // file itself is asked, which qpdf decrypts as it reads.
        const std::string data =
            testqpdf::Qpdf("--password=" + Quote(c.password) + " --show-object=" + std::to_string(ref->ObjectNumber) +
                               " --filtered-stream-data " + Quote(encrypted) + " 2>/dev/null",
                           succeeded);
        EXPECT_TRUE(succeeded);
        EXPECT_EQ(data, StreamText(*stream)) << ref->ObjectNumber;
      }
    }
    int status = 0;
    const std::string text =
        qf::testutil::Output("pdftotext -enc UTF-8 " + Quote(decrypted) + " - 2>/dev/null", status);
    EXPECT_NE(text.find("Secret (1) \xD0\x96"), std::string::npos) << text;
  }
}

}  // namespace
