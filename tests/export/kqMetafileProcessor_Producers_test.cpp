// Metafiles as real producers write them: a page recorded through our GDI
// layer the way the page renderer's GDI+ layer records (device pixels, MM_TEXT,
// 16-bit fills and strokes, clip regions, fonts with their text, 24-bit
// pictures); a page libEMF wrote; and a page drawn on the engine's own
// canvas, turned into items when the engine leaves it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "export/kqDocUtils.h"
#include "tests/export/LibEmfDrawing.h"
#include "tests/export/RtfTestEngine.h"
#include "tests/support/MetafileSupport.h"

namespace {

using mftest::MetafileTest;

class MetafileProducers : public MetafileTest {
 protected:
  // Wraps the handle in a TMetafile and runs a new processor over the fixture's engine at offset
  // (0, 0), so item coordinates are the recorded ones after mapping; a fatal assertion returns
  // only from this helper, not from the test.
  void ProcessHandle(qf::HENHMETAFILE emf) {
    ASSERT_NE(emf, nullptr);
    qf::TMetafile metafile;
    metafile.SetHandle(emf);
    processor_ = std::make_unique<TkqMetafileProcessor>(engine_);
    processor_->Process(metafile, 0, 0);
  }
  // The bytes become a metafile through the platform; an empty result means the platform refused
  // them, and the assertion stops before a processor is built.
  void ProcessBytes(const std::vector<std::uint8_t>& bytes) {
    ASSERT_FALSE(bytes.empty());
    std::unique_ptr<qf::TMetafile> metafile = mftest::ToMetafile(bytes);
    ASSERT_FALSE(metafile->Empty()) << "the platform refused the metafile";
    processor_ = std::make_unique<TkqMetafileProcessor>(engine_);
    processor_->Process(*metafile, 0, 0);
  }
  // The class of each item in order, as short names.
  std::vector<std::string> Kinds() {
    // Each item is cast to the item classes in a fixed order and the first cast that succeeds
    // names it: shapes carry their Kind number ("shape4") and paths their Operation number
    // ("path1"). Anything unlisted becomes "other", which makes an unexpected item show up in the
    // compared sequence.
    std::vector<std::string> kinds;
    for (TkqDocumentItem* item : Items()) {
      if (auto* shape = dynamic_cast<TkqShapeItem*>(item)) {
        kinds.push_back("shape" + std::to_string(shape->Kind));
      } else if (auto* path = dynamic_cast<TkqPathItem*>(item)) {
        kinds.push_back("path" + std::to_string(path->Operation));
      } else if (auto* clip = dynamic_cast<TkqClipItem*>(item)) {
        kinds.push_back(clip->Restore ? "unclip" : "clip");
      } else if (dynamic_cast<TkqTextItem*>(item)) {
        kinds.push_back("text");
      } else if (dynamic_cast<TkqImageItem*>(item)) {
        kinds.push_back("image");
      } else if (dynamic_cast<TkqPolyPolygonItem*>(item)) {
        kinds.push_back("polypolygon");
      } else if (dynamic_cast<TkqPolyShapeItem*>(item)) {
        kinds.push_back("polyshape");
      } else if (dynamic_cast<TkqEOFItem*>(item)) {
        kinds.push_back("end");
      } else {
        kinds.push_back("other");
      }
    }
    return kinds;
  }
};

// The size check is fatal, so the loop never indexes past either vector; the index is streamed
// into each failure message to show which point differs.
void ExpectPoints(const std::vector<TkqFloatPoint>& actual, const std::vector<TkqFloatPoint>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_DOUBLE_EQ(actual[i].X, expected[i].X) << i;
    EXPECT_DOUBLE_EQ(actual[i].Y, expected[i].Y) << i;
  }
}

// --- The page renderer's way of recording

TEST_F(MetafileProducers, APageRecordedAsTheRendererRecordsIt) {
  const qf::RECT frame{0, 0, 21000, 29700};
  // The description holds two strings, each ended by a null. The explicit length 17 (9 + 1 + 6 +
  // 1) keeps the embedded nulls, which a view built from the bare literal would stop at.
  qf::HDC dc = qf::CreateEnhMetaFileW(nullptr, nullptr, &frame, std::u16string_view(u"Quirefold\0Page 1\0", 17));
  // MM_TEXT maps one logical unit to one device pixel, which is why the expected points and
  // positions below equal the recorded numbers.
  qf::SetMapMode(dc, qf::MM_TEXT);

  // A filled path, flattened: the fill mode, then a 16-bit polygon.
  qf::HBRUSH red = qf::CreateSolidBrush(qf::RGB(200, 0, 0));
  // With a null pen the polygon is a fill only, and the item's pen comes out clear.
  qf::HPEN none = qf::CreatePen(qf::PS_NULL, 0, 0);
  qf::SelectObject(dc, red);
  qf::SelectObject(dc, none);
  qf::SetPolyFillMode(dc, qf::WINDING);
  const qf::POINT square[4] = {{100, 100}, {300, 100}, {300, 250}, {100, 250}};
  // This polygon gives the first item, "shape4" in the expected sequence.
  qf::Polygon(dc, square, 4);

  // A stroke in a clip that a saved state ends.
  qf::SaveDC(dc);
  // The rectangle (50, 60)–(400, 500) reaches the clip item unchanged, together with the RGN_COPY
  // mode.
  qf::HRGN clip = qf::CreateRectRgn(50, 60, 400, 500);
  qf::ExtSelectClipRgn(dc, clip, qf::RGN_COPY);
  // RGB(0, 0, 255) puts blue in the high byte, so the pen colour compares as 0xFF0000.
  qf::HPEN blue = qf::CreatePen(qf::PS_SOLID, 3, qf::RGB(0, 0, 255));
  qf::SelectObject(dc, blue);
  const qf::POINT line[3] = {{120, 300}, {380, 300}, {380, 450}};
  qf::Polyline(dc, line, 3);
  // Popping the saved state drops the clip; the processor marks this with an "unclip" item right
  // after the stroke's item.
  qf::RestoreDC(dc, -1);

  // Text: a font at a negative device height, then the string with advances.
  qf::LOGFONTW lf = mftest::Font(u"Times New Roman", -16, qf::FW_BOLD);
  qf::HFONT font = qf::CreateFontIndirectW(lf);
  qf::SelectObject(dc, font);
  qf::SetTextColor(dc, qf::RGB(0, 0, 0));
  // The transparent background mode gives the text item a clear brush.
  qf::SetBkMode(dc, qf::TRANSPARENT);
  // With baseline alignment, the y of 600 below is the baseline and not the top of the text.
  qf::SetTextAlign(dc, qf::TA_BASELINE | qf::TA_LEFT);
  // One advance for each of the five characters; they reach the item's Dx unchanged.
  const qf::INT dx[5] = {9, 8, 8, 8, 9};
  // The em dash is the fifth character, and the item comes out flagged as needing Unicode.
  qf::ExtTextOutW(dc, 72, 600, 0, nullptr, u"Page\u2014", 5, dx);

  // A picture: 24-bit, positive extents, SRCCOPY.
  std::vector<std::uint8_t> bits(4 * 2 * 3 + 4, 0);
  qf::BITMAPINFO info{};
  info.bmiHeader.biWidth = 4;
  info.bmiHeader.biHeight = 2;
  info.bmiHeader.biBitCount = 24;
  // DIB pixels are stored blue, green, red, and with a positive height the first row in memory is
  // the bottom one. Byte i × 3 + 2 is the red of pixel i on that row, which the picture shows at y
  // = 1.
  for (int i = 0; i < 4; ++i) bits[static_cast<std::size_t>(i) * 3 + 2] = 0xFF;  // the bottom row red
  // The 4 × 2 source is stretched to 200 × 100 at (500, 700); these numbers reach the image item
  // unscaled.
  qf::StretchDIBits(dc, 500, 700, 200, 100, 0, 0, 4, 2, bits.data(), &info, qf::DIB_RGB_COLORS, qf::SRCCOPY);

  qf::HENHMETAFILE emf = qf::CloseEnhMetaFile(dc);
  // The objects are deleted only after the recording is closed; processing then reads what the
  // records themselves hold.
  for (qf::HGDIOBJ object :
       {static_cast<qf::HGDIOBJ>(red), static_cast<qf::HGDIOBJ>(none), static_cast<qf::HGDIOBJ>(clip),
        static_cast<qf::HGDIOBJ>(blue), static_cast<qf::HGDIOBJ>(font)})
    qf::DeleteObject(object);
  ProcessHandle(emf);

  // The item order: the polygon, the clip, the polyline (Kind 5), the unclip from RestoreDC, the
  // text, the picture and the end item. Object creations, selections, SaveDC and mode changes give
  // no items.
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"shape4", "clip", "shape5", "unclip", "text", "image", "end"}));
  std::vector<TkqShapeItem*> shapes = All<TkqShapeItem>();
  ASSERT_EQ(shapes.size(), 2u);
  ExpectPoints(shapes[0]->Points, {{100, 100}, {300, 100}, {300, 250}, {100, 250}});
  // RGB(200, 0, 0) keeps red in the low byte, so the colour compares as 200.
  EXPECT_EQ(shapes[0]->Brush->Color(), 200);
  EXPECT_EQ(shapes[0]->Pen.Style(), qf::psClear);
  ExpectPoints(shapes[1]->Points, {{120, 300}, {380, 300}, {380, 450}});
  EXPECT_EQ(shapes[1]->Pen.Width(), 3);
  EXPECT_EQ(shapes[1]->Pen.Color(), 0xFF0000);

  TkqClipItem* region = All<TkqClipItem>()[0];
  ASSERT_EQ(region->RectCount(), 1);
  EXPECT_DOUBLE_EQ(region->Rects[0].Left, 50);
  EXPECT_DOUBLE_EQ(region->Rects[0].Top, 60);
  EXPECT_DOUBLE_EQ(region->Rects[0].Right, 400);
  EXPECT_DOUBLE_EQ(region->Rects[0].Bottom, 500);
  EXPECT_EQ(region->Mode, qf::RGN_COPY);

  TkqTextItem* text = Only<TkqTextItem>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Text(), u"Page\u2014");
  EXPECT_EQ(text->Flags[kqTextNeedsUnicode], 1);
  EXPECT_EQ(text->Font.Name(), "Times New Roman");
  EXPECT_EQ(text->Font.Size(), 12);
  EXPECT_TRUE(text->Font.Style().Contains(qf::fsBold));
  EXPECT_EQ(text->Brush.Style(), qf::bsClear);
  EXPECT_EQ(text->Dx, (std::vector<double>{9, 8, 8, 8, 9}));
  // The baseline at 600: the item's top lies a line's ascent above it.
  EXPECT_DOUBLE_EQ(text->X, 72);
  // With a 16-pixel character height the ascent lies between 10 and 20, so the item's top falls
  // between 580 and 590.
  EXPECT_GT(text->Y, 600 - 20);
  EXPECT_LT(text->Y, 600 - 10);

  TkqImageItem* image = Only<TkqImageItem>();
  ASSERT_NE(image, nullptr);
  EXPECT_DOUBLE_EQ(image->X, 500);
  EXPECT_DOUBLE_EQ(image->Y, 700);
  EXPECT_DOUBLE_EQ(image->Width, 200);
  EXPECT_DOUBLE_EQ(image->Height, 100);
  // The item refers to its picture by an index into the engine's image list; the cast gives null
  // unless that graphic is a bitmap.
  auto* picture = dynamic_cast<qf::TBitmap*>(engine_.ImageList()->Graphic(image->ImageIndex));
  ASSERT_NE(picture, nullptr);
  // Picture rows count from the top, so the red bottom row of the DIB is y = 1 and the zeroed top
  // row is black.
  EXPECT_EQ(mftest::PixelOf(*picture, 0, 1), 0xFF0000u);
  EXPECT_EQ(mftest::PixelOf(*picture, 0, 0), 0x000000u);
}

// --- Another producer

TEST_F(MetafileProducers, APageLibEmfWrote) {
  // The expectations show the mapping this page records: coordinates halved, with the window
  // origin at x = 100.
  ProcessBytes(libemf::HalfSizePage());
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"shape1", "shape3", "path0", "shape9", "path1", "path6", "text",
                                               "unclip", "shape5", "shape4", "polypolygon", "end"}));
  std::vector<TkqShapeItem*> shapes = All<TkqShapeItem>();
  ASSERT_EQ(shapes.size(), 5u);
  // Half size, the window origin at x = 100.
  ExpectPoints(shapes[0]->Points, {{0, 50}, {100, 100}});
  EXPECT_EQ(shapes[0]->Pen.Color(), 0x0000FF);
  EXPECT_EQ(shapes[0]->Pen.Width(), 2);
  EXPECT_EQ(shapes[0]->Brush->Color(), 0xFF0000);
  ExpectPoints(shapes[1]->Points, {{100, 150}, {200, 200}});
  ExpectPoints(shapes[2]->Points, {{0, 250}, {50, 200}, {100, 300}, {150, 250}});
  ExpectPoints(shapes[3]->Points, {{0, 450}, {200, 450}});
  EXPECT_EQ(shapes[3]->Pen.Width(), 5);
  EXPECT_EQ(shapes[3]->LineJoin, 2);
  EXPECT_EQ(shapes[3]->EndCap, 3);
  ExpectPoints(shapes[4]->Points, {{0, 500}, {100, 500}, {50, 550}});

  TkqTextItem* text = Only<TkqTextItem>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Text(), u"Hello");
  EXPECT_DOUBLE_EQ(text->X, 50);
  EXPECT_DOUBLE_EQ(text->Y, 350);
  EXPECT_EQ(text->Font.Name(), "Arial");
  EXPECT_EQ(text->Font.Size(), 18);
  EXPECT_TRUE(text->Font.Style().Contains(qf::fsBold));
  EXPECT_EQ(text->Font.Color(), 0x008000);
  EXPECT_EQ(text->Brush.Style(), qf::bsClear);
  // The state saved around a colour change gave it back.
  EXPECT_EQ(processor_->State().TextColor, 0x008000u);

  TkqPolyPolygonItem* polygons = Only<TkqPolyPolygonItem>();
  ASSERT_NE(polygons, nullptr);
  // Counts starts with the total number of points, then each polygon's count: 6 = 3 + 3.
  EXPECT_EQ(polygons->Counts, (std::vector<int>{6, 3, 3}));
  // A recorded x of 30, less the window origin of 100, halved: (30 − 100) / 2 = −35.
  EXPECT_DOUBLE_EQ(polygons->Points[4].X, (30 - 100) / 2.0);
}

// The seeds of the processor's fuzz target are whole metafiles the platform
// accepts, and each gives items.
TEST_F(MetafileProducers, TheFuzzSeedsAreMetafilesThatGiveItems) {
  int files = 0;
  // directory_iterator throws if the directory can't be opened, while an empty directory passes
  // the loop and then fails the final count.
  for (const auto& entry : std::filesystem::directory_iterator(std::string(QF_FIXTURES_DIR) + "/emf/mfproc")) {
    SCOPED_TRACE(entry.path().filename().string());
    // The fixture is reset between files, so each seed runs on a fresh engine with empty item
    // lists.
    TearDown();
    SetUp();
    std::ifstream in(entry.path(), std::ios::binary);
    // Reads the whole file in binary mode into a byte vector.
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ProcessBytes(bytes);
    // Text items are kept in their own list, so the two counts are summed.
    EXPECT_GT(Items().Count() + TextItems().Count(), 2);
    // Each seed must be processed through to its end record, which closes the item list with an
    // end item.
    EXPECT_NE(dynamic_cast<TkqEOFItem*>(Items().Last()), nullptr);
    ++files;
  }
  // Guards against the loop passing over too few seeds, an empty directory included.
  EXPECT_GE(files, 5);
}

// --- The engine's own canvas

TEST(MetafileEngine, APageDrawnOnTheEngineCanvasBecomesItems) {
  mftest::ProcessorEngine engine;
  // With pixels as the unit, canvas coordinates land as offsets from the draw area's corner, which
  // is why the expectations add area.Left and area.Top.
  engine.SetMeasurementUnit(TkqUnitType::muPixels);
  engine.BeginDoc();
  ASSERT_NE(engine.Canvas(), nullptr);
  qf::TCanvas& canvas = *engine.Canvas();
  canvas.Brush().SetColor(qf::clYellow);
  canvas.Rectangle(10, 20, 110, 70);
  canvas.Font().SetName("Arial");
  canvas.Font().SetSize(10);
  // The clear brush, set after the rectangle, makes the text transparent while the rectangle keeps
  // its yellow fill.
  canvas.Brush().SetStyle(qf::bsClear);
  canvas.TextOut(30, 40, std::u16string(u"First page"));
  qf::TBitmap bitmap;
  bitmap.SetPixelFormat(qf::pf24bit);
  bitmap.SetSize(8, 4);
  // An 8 × 4 bitmap drawn into a 16 × 8 rectangle; the image item keeps the destination size.
  canvas.StretchDraw(qf::Rect(200, 100, 216, 108), &bitmap);
  // Starting a new page ends the recording of page 1, which is when that drawing is turned into
  // items.
  engine.NewPage();

  const TkqFloatRect& area = engine.DrawArea();
  TkqPageItem* page = engine.PageItem(1);
  ASSERT_NE(page, nullptr);
  std::vector<TkqShapeItem*> shapes;
  std::vector<TkqTextItem*> texts;
  std::vector<TkqImageItem*> images;
  // These are separate ifs rather than else-ifs, so an item goes into every list whose cast
  // succeeds.
  for (TkqDocumentItem* item : page->Items) {
    if (auto* s = dynamic_cast<TkqShapeItem*>(item)) shapes.push_back(s);
    if (auto* t = dynamic_cast<TkqTextItem*>(item)) texts.push_back(t);
    if (auto* i = dynamic_cast<TkqImageItem*>(item)) images.push_back(i);
  }
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_EQ(shapes[0]->Kind, kqShapeRectangle);
  EXPECT_DOUBLE_EQ(shapes[0]->Points[0].X, area.Left + 10);
  EXPECT_DOUBLE_EQ(shapes[0]->Points[0].Y, area.Top + 20);
  EXPECT_EQ(shapes[0]->Brush->Color(), qf::clYellow);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->Text(), u"First page");
  EXPECT_DOUBLE_EQ(texts[0]->X, area.Left + 30);
  EXPECT_DOUBLE_EQ(texts[0]->Y, area.Top + 40);
  EXPECT_EQ(texts[0]->Font.Size(), 10);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_DOUBLE_EQ(images[0]->X, area.Left + 200);
  EXPECT_DOUBLE_EQ(images[0]->Width, 16);
  EXPECT_DOUBLE_EQ(images[0]->Height, 8);
  // The end of the recording closes the page's items.
  EXPECT_NE(dynamic_cast<TkqEOFItem*>(page->Items.Last()), nullptr);
  engine.EndDoc();
}

// The RTF writer receives the processor's text, in both of its layouts,
// with the characters past code page 1252 kept.
TEST(MetafileEngine, RecordedTextReachesTheRtf) {
  // The same drawing runs under both RTF layouts; only the positional one is checked for absolute
  // positions.
  for (TkqRTFEncodingType mode : {etPositionalAccuracy, etEaseOfEditing}) {
    SCOPED_TRACE(mode);
    rtftest::MemoryDocument doc(mode);
    doc.engine.BeginDoc();
    qf::TCanvas& canvas = *doc.engine.Canvas();
    canvas.Font().SetName("Arial");
    canvas.Brush().SetStyle(qf::bsClear);
    // é lies in code page 1252 and Ω does not.
    canvas.TextOut(40, 60, std::u16string(u"Caf\u00E9 \u03A9mega"));
    canvas.TextOut(40, 90, std::u16string(u"second line"));
    // End finishes the document and returns the RTF as a string.
    const std::string rtf = doc.End();
    rtftest::ExpectWellFormed(rtf);
    // 40 and 60 pixels are 600 and 900 twips.
    if (mode == etPositionalAccuracy) {
      EXPECT_NE(rtf.find("\\posy900\\posx600"), std::string::npos);
    }
    // The words may be apart, each with the spacing that fits it.
    EXPECT_NE(rtf.find("\\u233\\'e9"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\u937?mega"), std::string::npos) << rtf;
    // However the RTF splits the words, the visible text must join them back into the original
    // strings.
    const std::string text = rtfreader::VisibleText(rtf);
    EXPECT_NE(text.find("Caf\u00E9 \u03A9mega"), std::string::npos) << text;
    EXPECT_NE(text.find("second line"), std::string::npos) << text;
  }
}

}  // namespace
