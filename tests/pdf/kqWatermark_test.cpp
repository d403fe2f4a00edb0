// Watermark templates and ApplyWatermark on small documents: positions,
// the content stream text, placeholders and which pages share a stream.
#include "pdf/kqWatermark.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "pdf/kqUtils.h"
#include "tests/pdf/LoadedDocument.h"

namespace {

using testpdf::LoadedDocument;
using testpdf::PdfBuilder;

// A document whose pages have the given dictionary insides (after
// /Type /Page /Parent).
void LoadPages(LoadedDocument& loaded, const std::vector<std::string>& pages) {
  PdfBuilder pdf;
  testpdf::PagesDocument(pdf, static_cast<int>(pages.size()), [&](int i) {
    return pages[static_cast<std::size_t>(i - 1)] + std::string(" /Resources << >>");
  });
  pdf.XRefTable("/Size " + std::to_string(10 + pages.size()) + " /Root 1 0 R");
  ASSERT_TRUE(loaded.Load(pdf));
}

// The content streams stamped onto a page, in /Contents order (the page's
// own content left out).
std::vector<std::string> Stamps(TkqCustomPDFDocument& doc, int pageNo) {
  std::vector<std::string> texts;
  auto* page = static_cast<TkqPDFDictObject*>(doc.Pages[pageNo - 1]->Obj());
  TkqPDFObject* contents = page->GetValueByName("/Contents");
  std::vector<const TkqPDFObject*> refs;
  if (auto* array = dynamic_cast<TkqPDFArrayObject*>(contents)) {
    for (int i = 0; i < array->GetCount(); ++i) refs.push_back(array->GetItem(i));
  } else if (contents) {
    refs.push_back(contents);
  }
  for (const TkqPDFObject* ref : refs) {
    const TkqPDFIndirectObject* stored = doc.ObjectStore->Find(ref);
    const auto* stream = stored ? dynamic_cast<const TkqPDFStreamObject*>(stored->Obj()) : nullptr;
    if (stream == nullptr) continue;
    const std::string data(reinterpret_cast<const char*>(stream->Data()->Memory()),
                           static_cast<std::size_t>(stream->Data()->Size()));
    if (data.starts_with("q\rBT")) texts.push_back(data);
  }
  return texts;
}

std::int32_t StampObject(TkqCustomPDFDocument& doc, int pageNo) {
  auto* page = static_cast<TkqPDFDictObject*>(doc.Pages[pageNo - 1]->Obj());
  const auto* ref = dynamic_cast<const TkqPDFIndirectReference*>(page->GetValueByName("/Contents"));
  return ref ? ref->ObjectNumber : -1;
}

TkqTextWatermarkTemplate Template(const std::u16string& text) {
  TkqTextWatermarkTemplate stamp;
  stamp.Text = text;
  qf::TFont font;
  font.SetName("Liberation Sans");
  font.SetSize(20);
  font.SetCharset(qf::ANSI_CHARSET);
  stamp.SetFont(font);
  return stamp;
}

TEST(TkqWatermarkProcessor, Positions) {
  TkqCustomPDFDocument doc(nullptr);
  doc.MeasurementUnit = muPoints;
  struct Case {
    TkqPageRect box;
    std::uint8_t horizontal, vertical;
    double x, y;  // the template's custom position
    double expectedX, expectedY;
  };
  const Case cases[] = {
      {{0, 0, 612, 792}, 1, 1, 0, 0, 306, 396},
      {{0, 0, 612, 792}, 0, 0, 0, 0, 0, 792},
      {{0, 0, 612, 792}, 2, 2, 0, 0, 612, 0},
      // A custom Y on a box at the origin counts from the top.
      {{0, 0, 612, 792}, 3, 3, 50, 100, 50, 692},
      // Centre and far edge of a box elsewhere are points of that box.
      {{50, 60, 450, 860}, 1, 1, 0, 0, 250, 460},
      {{50, 60, 450, 860}, 2, 0, 0, 0, 450, 860},
      {{50, 60, 450, 860}, 3, 3, 70, 100, 70, 100},
  };
  for (const Case& c : cases) {
    TkqTextWatermarkTemplate stamp;
    stamp.HorizontalPosition = c.horizontal;
    stamp.VerticalPosition = c.vertical;
    stamp.X = c.x;
    stamp.Y = c.y;
    TkqWatermarkProcessor processor(&doc, false, &stamp);
    double x = -1, y = -1;
    processor.ComputePosition(c.box, x, y);
    EXPECT_DOUBLE_EQ(x, c.expectedX);
    EXPECT_DOUBLE_EQ(y, c.expectedY);
  }
  // A custom position in another unit is turned into points.
  doc.MeasurementUnit = muInches;
  TkqTextWatermarkTemplate stamp;
  stamp.HorizontalPosition = stamp.VerticalPosition = 3;
  stamp.X = 1;
  stamp.Y = 2;
  TkqWatermarkProcessor processor(&doc, false, &stamp);
  double x = 0, y = 0;
  processor.ComputePosition({0, 0, 612, 792}, x, y);
  EXPECT_DOUBLE_EQ(x, 72);
  EXPECT_DOUBLE_EQ(y, 792 - 144);
}

TEST(TkqWatermarkProcessor, BlocksLieInsideAtTheirSides) {
  TkqCustomPDFDocument doc(nullptr);
  doc.MeasurementUnit = muPoints;
  // A line 100 wide from a descent of 4 to an ascent of 16.
  const std::vector<TkqStampBox> line = {{0, -4, 100, 16}};
  // Two lines 20 apart, the second the wider: turned an eighth, only the
  // boxes of the lines count, not the corner above the second line's end.
  const std::vector<TkqStampBox> lines = {{0, -4, 40, 16}, {0, -24, 100, -4}};
  const double half = std::sqrt(0.5);
  struct Case {
    const std::vector<TkqStampBox>& lines;
    TkqPageRect box;
    std::uint8_t horizontal, vertical;
    int angle;
    double expectedX, expectedY;  // the first baseline's start
  };
  const Case cases[] = {
      {line, {0, 0, 612, 792}, 0, 0, 0, 0, 776},
      {line, {0, 0, 612, 792}, 2, 2, 0, 512, 4},
      // The block's centre at the box's centre.
      {line, {0, 0, 612, 792}, 1, 1, 0, 256, 390},
      // Turned a quarter: the line stands on its start, its ascent to the
      // left of it.
      {line, {0, 0, 612, 792}, 0, 0, 90, 16, 692},
      {line, {0, 0, 612, 792}, 2, 2, 90, 608, 0},
      {line, {0, 0, 612, 792}, 1, 1, 90, 312, 346},
      // An eighth: the turned line reaches from its ascent's start at the
      // left and its ascent's end at the top to its descent's end at the
      // right and its descent's start at the bottom.
      {line, {0, 0, 612, 792}, 0, 0, 45, 16 * half, 792 - 116 * half},
      {line, {0, 0, 612, 792}, 2, 2, 45, 612 - 104 * half, 4 * half},
      {lines, {0, 0, 612, 792}, 0, 0, 45, 16 * half, 792 - 96 * half},
      {lines, {0, 0, 612, 792}, 2, 2, 45, 612 - 124 * half, 24 * half},
      {line, {50, 60, 450, 860}, 2, 0, 0, 350, 844},
      // A custom position is the first baseline's start, beside a side.
      {line, {0, 0, 612, 792}, 3, 0, 0, 70, 776},
      {line, {0, 0, 612, 792}, 2, 3, 45, 612 - 104 * half, 692},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lines.size()) + " lines at " + std::to_string(c.horizontal) + "/" +
                 std::to_string(c.vertical) + ", turned " + std::to_string(c.angle));
    TkqTextWatermarkTemplate stamp;
    stamp.HorizontalPosition = c.horizontal;
    stamp.VerticalPosition = c.vertical;
    stamp.Angle = c.angle;
    stamp.X = 70;
    stamp.Y = 100;
    TkqWatermarkProcessor processor(&doc, false, &stamp);
    double x = -1, y = -1;
    processor.PlaceBlock(c.box, c.lines, x, y);
    EXPECT_NEAR(x, c.expectedX, 1e-9);
    EXPECT_NEAR(y, c.expectedY, 1e-9);
  }
}

TEST(TkqTextWatermarkTemplate, BoxesOfItsLines) {
  TkqTextWatermarkTemplate stamp = Template(u"");
  TkqPDFFont font;
  font.Create(stamp.Font(), 0, false, false);
  TkqWatermarkPlacement placement;
  placement.Font = &font;
  const TkqPDFFontInfo& info = font.FontInfo();
  // Each line as wide as its text, from its descent to its ascent, one
  // leading (the font size, 20) below the line before; an empty last line
  // too.
  const std::vector<TkqStampBox> boxes = stamp.LineBoxes(u"ab\nwider line\n", placement);
  ASSERT_EQ(boxes.size(), 3u);
  const char16_t* texts[] = {u"ab", u"wider line", u""};
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    SCOPED_TRACE(i);
    const double baseline = -20.0 * static_cast<double>(i);
    EXPECT_DOUBLE_EQ(boxes[i].Left, 0);
    EXPECT_DOUBLE_EQ(boxes[i].Right, kqWatermarkTextWidth(font, false, texts[i], 20));
    EXPECT_DOUBLE_EQ(boxes[i].Top, baseline + info.Ascent * 20 / 1000);
    EXPECT_DOUBLE_EQ(boxes[i].Bottom, baseline + info.Descent * 20 / 1000);
  }
}

TEST(TkqTextWatermarkTemplate, ContentStreamText) {
  TkqTextWatermarkTemplate stamp = Template(u"");
  stamp.Font().SetColor(qf::clRed);
  qf::TFontStyles style;
  style.Include(qf::fsUnderline);
  stamp.Font().SetStyle(style);
  stamp.StrokeColor = qf::clBlue;
  stamp.RenderMode = 2;
  TkqPDFFont font;
  font.Create(stamp.Font(), 0, false, false);
  TkqWatermarkPlacement placement;
  placement.Font = &font;
  placement.FontResource = "/F1";
  placement.StateResource = "/GS1";
  placement.X = 100;
  placement.Y = 200.5;
  placement.Angle = 90;
  const TkqPDFFontInfo& info = font.FontInfo();
  const auto num = [](double v) {
    std::string text = kqFloatToStrF(v, qf::ffFixed, 15, 4);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
  };
  const double lineA = kqWatermarkTextWidth(font, false, u"A(", 20),
               lineB = kqWatermarkTextWidth(font, false, u"\\", 20);
  const std::string rule = [&] {
    const std::string y0 = num(info.UnderscorePosition), y1 = num(info.UnderscorePosition - 20);
    return "q\r0 1 -1 0 100 200.5 cm\r1.0000 0.0000 0.0000 RG\r" + num(info.UnderscoreSize) + " w\r0 " + y0 + " m " +
           num(lineA) + " " + y0 + " l B\r0 " + y1 + " m " + num(lineB) + " " + y1 + " l B\rQ\r";
  }();
  EXPECT_EQ(stamp.ContentText(u"A(\n\\", placement),
            "q\rBT\r0.00000000 Tc 0 Tw 100 Tz 20 TL\r1.0000 0.0000 0.0000 rg\r0.0000 0.0000 1.0000 RG\r2 Tr\r"
            "/F1 20 Tf\r/GS1 gs\r0 1 -1 0 100 200.5 Tm\r(A\\()Tj T* (\\\\)Tj\rET\r" +
                rule + "\rQ");

  // Lines placed one by one.
  stamp.Alignment = 1;
  stamp.Font().SetStyle({});
  placement.StateResource.clear();
  placement.Angle = 0;
  EXPECT_EQ(stamp.ContentText(u"a\nb\n", placement),
            "q\rBT\r0.00000000 Tc 0 Tw 100 Tz 20 TL\r1.0000 0.0000 0.0000 rg\r0.0000 0.0000 1.0000 RG\r2 Tr\r"
            "/F1 20 Tf\r1 0 0 1 100 200.5 Tm\r(a)Tj 0 -20 Td (b)Tj 0 -20 Td ()Tj\rET\r\rQ");
}

TEST(kqJustifySpacing, NothingToSpreadOrNothingToSpreadOver) {
  struct Case {
    double available, width;
    std::size_t characters;
    double expected;
  };
  const Case cases[] = {
      {100, 60, 4, 10}, {100, 100, 4, 0}, {100, 120, 4, 0}, {100, 99.99995, 4, 0}, {100, 0, 0, 0},  // an empty line
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(kqJustifySpacing(c.available, c.width, c.characters), c.expected);
}

TEST(ApplyWatermark, PlaceholdersArePerPage) {
  LoadedDocument loaded;
  LoadPages(loaded, {"", "", ""});
  TkqCustomPDFDocument& doc = *loaded.doc;
  std::vector<std::u16string> asked;
  doc.OnCalcVariables = [&](TkqCustomPDFDocument*, const std::u16string& name, std::u16string& value, int pageNo) {
    asked.push_back(name);
    value = pageNo == 2 ? u"<%PageNo%>" : u"x";
  };
  TkqTextWatermarkTemplate stamp = Template(u"Page <%pageno%> of <%TotPage%> <%Mine%> <%open");
  doc.ApplyWatermark(stamp, "1-3");
  const char* expected[] = {"(Page 1 of 3 x <%open)Tj", "(Page 2 of 3 <%PageNo%> <%open)Tj",
                            "(Page 3 of 3 x <%open)Tj"};
  for (int page = 1; page <= 3; ++page) {
    const auto stamps = Stamps(doc, page);
    ASSERT_EQ(stamps.size(), 1u);
    EXPECT_NE(stamps[0].find(expected[page - 1]), std::string::npos) << stamps[0];
  }
  EXPECT_NE(StampObject(doc, 1), StampObject(doc, 2));
  EXPECT_EQ(asked, (std::vector<std::u16string>{u"Mine", u"Mine", u"Mine"}));
}

TEST(ApplyWatermark, PagesAlikeShareOneStream) {
  LoadedDocument loaded;
  LoadPages(loaded, {"/MediaBox [0 0 612 792]", "/MediaBox [0 0 612 792]", "/MediaBox [0 0 612 792] /Rotate 90",
                     "/MediaBox [0 0 595 842]", "/MediaBox [0 0 612 792] /Rotate 450"});
  TkqCustomPDFDocument& doc = *loaded.doc;
  TkqTextWatermarkTemplate stamp = Template(u"Draft");
  stamp.HorizontalPosition = stamp.VerticalPosition = 1;
  doc.ApplyWatermark(stamp, "");
  EXPECT_EQ(StampObject(doc, 1), StampObject(doc, 2));
  // Another turn or another box is another stream.
  EXPECT_NE(StampObject(doc, 3), StampObject(doc, 1));
  EXPECT_NE(StampObject(doc, 4), StampObject(doc, 1));
  EXPECT_EQ(StampObject(doc, 5), StampObject(doc, 3));
  // Centred on the page as shown, the block's middle at the page's: a
  // quarter turn turns the text with it.
  TkqPDFFont font;
  font.Create(stamp.Font(), 0, false, true);
  TkqWatermarkPlacement placement;
  placement.Font = &font;
  const TkqStampBox block = kqTurnedBox(stamp.LineBoxes(u"Draft", placement), 0);
  const double along = (block.Left + block.Right) / 2, across = (block.Bottom + block.Top) / 2;
  const auto matrix = [](const std::string& stream) {
    const std::size_t end = stream.find(" Tm");
    return stream.substr(stream.rfind('\r', end) + 1, end - stream.rfind('\r', end) - 1);
  };
  double a, b, c, d, x, y;
  ASSERT_EQ(std::sscanf(matrix(Stamps(doc, 1)[0]).c_str(), "%lf %lf %lf %lf %lf %lf", &a, &b, &c, &d, &x, &y), 6);
  EXPECT_EQ(std::vector<double>({a, b, c, d}), std::vector<double>({1, 0, 0, 1}));
  EXPECT_NEAR(x + along, 306, 1e-3);
  EXPECT_NEAR(y + across, 396, 1e-3);
  ASSERT_EQ(std::sscanf(matrix(Stamps(doc, 3)[0]).c_str(), "%lf %lf %lf %lf %lf %lf", &a, &b, &c, &d, &x, &y), 6);
  EXPECT_EQ(std::vector<double>({a, b, c, d}), std::vector<double>({0, 1, -1, 0}));
  // The text runs up the user space: along it is y, across it -x.
  EXPECT_NEAR(y + along, 396, 1e-3);
  EXPECT_NEAR(x - across, 306, 1e-3);
}

TEST(ApplyWatermark, OverlayKeepsThePageInsideItsOwnState) {
  LoadedDocument loaded;
  PdfBuilder pdf;
  testpdf::PagesDocument(pdf, 1, [](int) { return std::string("/Contents 20 0 R"); });
  pdf.Stream(20, "", "1 0 0 RG");
  pdf.XRefTable("/Size 21 /Root 1 0 R");
  ASSERT_TRUE(loaded.Load(pdf));
  TkqCustomPDFDocument& doc = *loaded.doc;
  TkqTextWatermarkTemplate stamp = Template(u"One");
  stamp.Overlay = true;
  stamp.Opacity = 40;
  doc.ApplyWatermark(stamp, "1");
  stamp.Text = u"Two";
  doc.ApplyWatermark(stamp, "1");
  const auto* contents = dynamic_cast<TkqPDFArrayObject*>(
      static_cast<TkqPDFDictObject*>(doc.Pages[0]->Obj())->GetValueByName("/Contents"));
  ASSERT_NE(contents, nullptr);
  ASSERT_EQ(contents->GetCount(), 5);
  EXPECT_EQ(static_cast<TkqPDFIndirectReference*>(contents->GetItem(0))->ObjectNumber, doc.SaveStateStreamNumber);
  EXPECT_EQ(static_cast<TkqPDFIndirectReference*>(contents->GetItem(2))->ObjectNumber, doc.RestoreStateStreamNumber);
  const auto stamps = Stamps(doc, 1);
  ASSERT_EQ(stamps.size(), 2u);
  EXPECT_NE(stamps[0].find("(One)Tj"), std::string::npos);
  EXPECT_NE(stamps[1].find("(Two)Tj"), std::string::npos);
  // The opacity goes through a graphics state of the page.
  EXPECT_NE(stamps[0].find(" gs\r"), std::string::npos);
}

}  // namespace
