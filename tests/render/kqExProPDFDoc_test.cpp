// The rendering document: the class chain, the render entry, the page's
// content, the start transform, and what a page leaves behind when it ends
// or fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "pdf/kqCstPDFDoc.h"
#include "tests/support/RenderSupport.h"

namespace {

using rendertest::Document;
using rendertest::MakePdf;
using rendertest::PageSpec;

// A freshly built component, before any load, holds one highlight entry and no per-page fonts,
// XObject or graphics.
TEST(RenderDocumentTest, ComponentStartsWithOneHighlightAndNoPageState) {
  TkqPDFDocument document(nullptr);
  ASSERT_EQ(document.HighlightList.size(), 1u);
  EXPECT_EQ(document.HighlightList[0]->Color, 0xFFFFFFu);
  EXPECT_FALSE(document.HighlightList[0]->Flag);
  EXPECT_EQ(document.PageFonts.Count(), 0);
  EXPECT_EQ(document.CurrentXObject, nullptr);
  EXPECT_EQ(document.Graphics, nullptr);
  // The chain: the published component is every layer below it.
  TkqExPDFDocument* layer = &document;
  // These assignments compile only while the published class derives from TkqExPDFDocument and
  // that class from TkqCustomPDFDocument, so the build checks the chain; the EXPECT only uses the
  // pointer.
  TkqCustomPDFDocument* base = layer;
  EXPECT_NE(base, nullptr);
}

// ExtraObjects exists from construction and is a fresh empty list after each load; it is null only
// between ClearDocument and InitializeDocument.
TEST(RenderDocumentTest, ExtraObjectsAreEmptiedAndMadeAgainByEachLoad) {
  Document d;
  ASSERT_NE(d.doc->ExtraObjects, nullptr);
  ASSERT_TRUE(d.Load(MakePdf(rendertest::Page(""))));
  // An object is added so that the second load has something to drop.
  d.doc->ExtraObjects->Add(std::make_unique<TkqPDFIndirectObject>(1, std::make_unique<TkqPDFNullObject>(), 5, 0));
  ASSERT_TRUE(d.Load(MakePdf(rendertest::Page("")), "again"));  // a second load clears the first
  ASSERT_NE(d.doc->ExtraObjects, nullptr);
  EXPECT_EQ(d.doc->ExtraObjects->Count(), 0);
  // ClearDocument leaves ExtraObjects and AcroFields null, so code that reads them must not run
  // until InitializeDocument makes the list again.
  d.doc->ClearDocument();
  EXPECT_EQ(d.doc->ExtraObjects, nullptr);
  EXPECT_EQ(d.doc->AcroFields, nullptr);
  d.doc->InitializeDocument();
  EXPECT_NE(d.doc->ExtraObjects, nullptr);
}

// Page numbers start at 1, so this one-page document rejects both 2 and 0.
TEST(RenderDocumentTest, PageNumberOutsideTheDocumentRaisesTheDocumentsError) {
  Document d;
  ASSERT_TRUE(d.Load(MakePdf(rendertest::Page("0 0 10 10 re f"))));
  qf::TMetafile metafile;
  qf::TMetafileCanvas canvas(metafile, nullptr);
  EXPECT_THROW(d.doc->RenderPage(2, canvas), EInvalidPageError);
  EXPECT_THROW(d.doc->RenderPage(0, canvas), EInvalidPageError);
  // Graphics is still null after the throw, so a rejected page number sets up no graphics state.
  EXPECT_EQ(d.doc->Graphics, nullptr);
}

// Page 1 lists its two streams directly. Page 2 reaches the same two through a referenced array
// whose middle entry, object 99, does not exist. Page 3 gives a bare integer instead of a
// reference.
TEST(RenderDocumentTest, ContentArrayIsJoinedWithLineEndsAndOtherValuesGiveNothing) {
  testpdf::PdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R 6 0 R 7 0 R] /Count 3 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /Contents [4 0 R 5 0 R] >>");
  pdf.Stream(4, "", "0 0 m");
  pdf.Stream(5, "", "10 10 l S");
  pdf.Object(6, "<< /Type /Page /Parent 2 0 R /Contents 8 0 R >>");
  pdf.Object(7, "<< /Type /Page /Parent 2 0 R /Contents 5 >>");
  pdf.Object(8, "[4 0 R 99 0 R 5 0 R]");
  pdf.XRefTable("/Size 9 /Root 1 0 R");
  Document d;
  ASSERT_TRUE(d.Load(pdf.str()));
  // Each stream's text is followed by CR LF, so "0 0 m" and "10 10 l S" join into the whole string
  // with two line ends.
  EXPECT_EQ(d.doc->GetPageContent(1), "0 0 m\r\n10 10 l S\r\n");
  EXPECT_EQ(d.doc->GetPageContent(2), "0 0 m\r\n10 10 l S\r\n");  // by reference, a missing part skipped
  // A /Contents that is neither a stream reference nor an array yields an empty string, not an
  // error.
  EXPECT_EQ(d.doc->GetPageContent(3), "");
  // The two streams are one content: the line reaches from the first into the second.
  auto scene = rendertest::SceneOf(d.Render(1)->Handle());
  // A single stroke shows that the lineto in the second stream continues the path begun by the
  // moveto in the first.
  EXPECT_EQ(scene.Of(rendertest::DrawOp::Stroke).size(), 1u);
}

// Worked case: with box 0 0 200 100 and no turn, point (10, 20) lands at (10, 100 - 20) = (10,
// 80). A box at 50 100 subtracts its corner first. Turned 90, the canvas is 100 wide and the point
// lands at (20, 10). Turns of -90 and 450 give the same result as 270 and 90.
TEST(RenderDocumentTest, PageStartTransformMovesTheBoxAndTurnsItClockwise) {
  struct Case {
    const char* name;
    double box[4];
    int rotate;
    double x, y;    // a PDF point
    double dx, dy;  // where it lands, in canvas points (y down)
  };
  const Case cases[] = {
      {"plain page: y flipped", {0, 0, 200, 100}, 0, 10, 20, 10, 80},
      {"box away from the origin", {50, 100, 250, 200}, 0, 60, 120, 10, 80},
      {"corners given the other way round", {250, 200, 50, 100}, 0, 60, 120, 10, 80},
      {"turned 90", {0, 0, 200, 100}, 90, 10, 20, 20, 10},
      {"turned 180", {0, 0, 200, 100}, 180, 10, 20, 190, 20},
      {"turned 270", {0, 0, 200, 100}, 270, 10, 20, 80, 190},
      {"turned -90 is 270", {0, 0, 200, 100}, -90, 10, 20, 80, 190},
      {"turned 450 is 90", {0, 0, 200, 100}, 450, 10, 20, 20, 10},
  };
  for (const Case& c : cases) {
    const qf::XFormD m = kqPageStartTransform(c.box[0], c.box[1], c.box[2], c.box[3], c.rotate);
    const qf::DPoint p = m.Apply(c.x, -c.y);  // content reaches it as (x, -y)
    EXPECT_NEAR(p.x, c.dx, 1e-9) << c.name;
    EXPECT_NEAR(p.y, c.dy, 1e-9) << c.name;
  }
}

// A page with a clip, a q left open and a stroke; RenderPage must hand the
// canvas back without the page's state.
TEST(RenderDocumentTest, APageLeavesNothingOfItselfBehindWhenItEndsOrFails) {
  // The first load's content ends in "abc 1 m", which makes the render report an error; the second
  // run reloads the page without it, so that render ends normally.
  Document d;
  ASSERT_TRUE(d.Load(MakePdf(rendertest::Page("q 0 0 50 50 re W n 0 0 m 100 100 l S abc 1 m"))));
  // The path is kept so that the check after each render can see the file written in that run is
  // gone.
  const std::string fontFile = d.folder.Write("font.ttf", "not a font");
  const struct {
    const char* name;
    bool fails;
  } runs[] = {{"a page that fails", true}, {"a page that ends", false}};
  for (const auto& run : runs) {
    if (!run.fails) {
      ASSERT_TRUE(d.Load(MakePdf(rendertest::Page("q 0 0 50 50 re W n 0 0 m 100 100 l S"))));
    }
    // A font record and a temporary font file are put in place as if an earlier page had left
    // them. RenderPage must empty PageFonts, drop TemporaryFonts and delete the file, whether the
    // page ends or fails.
    d.doc->PageFonts.Add(std::make_unique<TkqPDFFontObject>());
    d.doc->TemporaryFonts = std::make_unique<qf::TStringList>();
    d.doc->TemporaryFonts->Add(d.folder.Write("font.ttf", "not a font"));
    std::string error;
    d.Render(1, &error);
    EXPECT_EQ(!error.empty(), run.fails) << run.name << ": " << error;
    EXPECT_EQ(d.doc->PageFonts.Count(), 0) << run.name;
    EXPECT_EQ(d.doc->TemporaryFonts, nullptr) << run.name;
    EXPECT_FALSE(std::filesystem::exists(fontFile)) << run.name;
    EXPECT_EQ(d.doc->Graphics, nullptr) << run.name;
    EXPECT_EQ(d.doc->CurrentParser, nullptr) << run.name;
  }
}

// Each TkqResourceScope pushes a resource dictionary for its lifetime, and FindResource searches
// from the newest dictionary outward, returning the first match.
TEST(RenderDocumentTest, ResourceNamesAreFoundInTheInnermostContentThatHasThem) {
  PageSpec spec = rendertest::Page("", "/Font << /F1 10 0 R /F2 11 0 R >>");
  spec.objects = {{10, "<< /Name /PageF1 >>"},
                  {11, "<< /Name /PageF2 >>"},
                  {12, "<< /Font << /F1 13 0 R >> >>"},
                  {13, "<< /Name /FormF1 >>"}};
  spec.pageExtra = "/FormResources 12 0 R";
  Document d;
  ASSERT_TRUE(d.Load(MakePdf(spec)));
  auto name = [&](const char* resource) -> std::string {
    const auto* font = dynamic_cast<TkqPDFDictObject*>(d.doc->FindResource("/Font", resource));
    if (font == nullptr) return "none";
    const auto* value = dynamic_cast<TkqPDFNameObject*>(font->GetValueByName("/Name"));
    return value ? value->Value : "?";
  };
  const TkqPDFDictObject* page = d.doc->PageDict(1);
  ASSERT_NE(page, nullptr);
  // With no scope pushed the lookup finds nothing, even though the page's /Resources holds /F1.
  EXPECT_EQ(name("/F1"), "none");  // nothing pushed: no content is running
  {
    TkqResourceScope pageScope(*d.doc, d.doc->DerefDict(page->GetValueByName("/Resources")));
    EXPECT_EQ(name("/F1"), "/PageF1");
    {
      TkqResourceScope formScope(*d.doc, d.doc->DerefDict(page->GetValueByName("/FormResources")));
      EXPECT_EQ(name("/F1"), "/FormF1");
      // The form's resources lack /F2, so the lookup falls through to the page's.
      EXPECT_EQ(name("/F2"), "/PageF2");  // only the page has it
      EXPECT_EQ(name("/F3"), "none");
      {
        // A null dictionary still counts toward ResourceDepth but adds no names.
        TkqResourceScope noResources(*d.doc, nullptr);  // a form without /Resources
        EXPECT_EQ(name("/F1"), "/FormF1");
        EXPECT_EQ(d.doc->ResourceDepth(), 3);
      }
    }
    EXPECT_EQ(name("/F1"), "/PageF1");
  }
  EXPECT_EQ(d.doc->ResourceDepth(), 0);
  d.Render(1);
  // Rendering pushes and pops its own scopes, so the depth is back at 0 afterwards.
  EXPECT_EQ(d.doc->ResourceDepth(), 0);
}

// Destroying the component deletes the files named in TemporaryFonts, so a page that stopped early
// leaves none on disk.
TEST(RenderDocumentTest, TheComponentFreesWhatAnAbortedPageLeft) {
  qf::testutil::TempFolder folder("qf-render");
  const std::string fontFile = folder.Write("left.ttf", "x");
  {
    TkqPDFDocument document(nullptr);
    document.PageFonts.Add(std::make_unique<TkqPDFFontObject>());
    document.TemporaryFonts = std::make_unique<qf::TStringList>();
    document.TemporaryFonts->Add(fontFile);
  }
  EXPECT_FALSE(std::filesystem::exists(fontFile));
}

// A new font record covers codes 32 to 255 and holds no names, flags or data.
TEST(RenderDocumentTest, FontRecordStartsWithItsCreationValues) {
  TkqPDFFontObject font;
  EXPECT_EQ(font.FirstChar, 32);
  EXPECT_EQ(font.LastChar, 255);
  EXPECT_TRUE(font.FamilyName.empty() && font.ResourceName.empty() && font.Subtype.empty());
  EXPECT_FALSE(font.Bold || font.Italic || font.Installed);
  EXPECT_EQ(font.Data, nullptr);
  TkqPDFFontList list;
  list.Add(std::make_unique<TkqPDFFontObject>());
  EXPECT_NE(list.GetItem(0), nullptr);
  // GetItem checks its index: on a one-item list, index 1 throws EListError.
  EXPECT_THROW(list.GetItem(1), qf::EListError);
}

}  // namespace
