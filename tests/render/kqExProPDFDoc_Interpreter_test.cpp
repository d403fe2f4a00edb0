// The interpreter as the metafile shows it: transforms, the state stack,
// operands that are missing, operators that are words, inline images.
#include <gtest/gtest.h>

#include "tests/support/RenderSupport.h"

namespace {

using rendertest::Bounds;
using rendertest::DrawOp;
using rendertest::PageSpec;
using rendertest::RenderScene;

// A PDF point of a 200 x 200 page in device pixels.
double DevX(double x) { return x * 96 / 72; }
double DevY(double y) { return (200 - y) * 96 / 72; }

void ExpectBox(const qf::RECT& r, double x1, double y1, double x2, double y2, const std::string& name) {
  EXPECT_NEAR(r.left, x1, 0.5) << name;
  EXPECT_NEAR(r.top, y1, 0.5) << name;
  EXPECT_NEAR(r.right, x2, 0.5) << name;
  EXPECT_NEAR(r.bottom, y2, 0.5) << name;
}

TEST(InterpreterTest, TransformsPlaceTheContent) {
  struct Case {
    const char* name;
    PageSpec spec;
    double box[4];  // expected device box of the one fill
  };
  const Case cases[] = {
      {"no transform", rendertest::Page("10 20 30 40 re f"), {DevX(10), DevY(60), DevX(40), DevY(20)}},
      {"cm scales and moves",
       rendertest::Page("2 0 0 2 10 10 cm 0 0 10 10 re f"),
       {DevX(10), DevY(30), DevX(30), DevY(10)}},
      {"cm inside q is undone by Q",
       rendertest::Page("q 2 0 0 2 10 10 cm Q 0 0 10 10 re f"),
       {DevX(0), DevY(10), DevX(10), DevY(0)}},
      {"cms combine",
       rendertest::Page("1 0 0 1 10 0 cm 1 0 0 1 0 20 cm 0 0 10 10 re f"),
       {DevX(10), DevY(30), DevX(20), DevY(20)}},
      {"media box away from the origin",
       rendertest::BoxPage("100 100 20 20 re f", "[100 100 300 300]"),
       {DevX(0), DevY(20), DevX(20), DevY(0)}},
      {"media box origin and a first cm",
       rendertest::BoxPage("1 0 0 1 100 100 cm 0 0 20 20 re f", "[100 100 300 300]"),
       {DevX(0), DevY(20), DevX(20), DevY(0)}},
      // A 200 x 100 page turned 90: the point (x, y) lands at (y, x) in points.
      {"rotate 90", rendertest::BoxPage("0 0 20 10 re f", "[0 0 200 100]", 90), {0, 0, DevX(10), DevX(20)}},
      {"rotate 180", rendertest::BoxPage("0 0 20 10 re f", "[0 0 200 100]", 180), {DevX(180), 0, DevX(200), DevX(10)}},
      {"rotate 270",
       rendertest::BoxPage("0 0 20 10 re f", "[0 0 200 100]", 270),
       {DevX(90), DevX(180), DevX(100), DevX(200)}},
  };
  for (const Case& c : cases) {
    const auto fills = RenderScene(c.spec).Of(DrawOp::Fill);
    ASSERT_EQ(fills.size(), 1u) << c.name;
    ExpectBox(Bounds(fills[0]), c.box[0], c.box[1], c.box[2], c.box[3], c.name);
  }
}

TEST(InterpreterTest, QRestoresLineStyleDashAndAlphas) {
  const auto strokes =
      RenderScene(rendertest::Page("q 6 w [4 4] 0 d 10 10 m 190 10 l S Q 10 50 m 190 50 l S")).Of(DrawOp::Stroke);
  ASSERT_EQ(strokes.size(), 2u);
  EXPECT_GT(strokes[0].figures.size(), 5u);  // cut into dashes
  EXPECT_EQ(strokes[0].penWidth, 8u);        // 6 pt
  EXPECT_EQ(strokes[1].figures.size(), 1u);  // solid again
  EXPECT_EQ(strokes[1].penWidth, 1u);

  // q sets both alphas to 1; Q brings back the ones it saved.
  PageSpec spec = rendertest::Page("/Half gs q 1 0 0 rg 0 0 10 10 re f Q 1 0 0 rg 20 20 10 10 re f",
                                   "/ExtGState << /Half << /ca 0.5 >> >>");
  const auto fills = RenderScene(spec).Of(DrawOp::Fill);
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(fills[0].colour, qf::RGB(255, 0, 0));
  EXPECT_EQ(fills[1].colour, qf::RGB(255, 127, 127));
}

TEST(InterpreterTest, QRestoresTheClip) {
  const auto fills = RenderScene(rendertest::Page("q 0 0 50 50 re W n Q 0 0 100 100 re f")).Of(DrawOp::Fill);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_TRUE(fills[0].clip.empty());
}

TEST(InterpreterTest, MissingOperandsAndUnbalancedQIgnoreTheOperator) {
  struct Case {
    const char* name;
    const char* content;
    size_t fills;
    double box[4];
  };
  const Case cases[] = {
      {"Q on an empty stack", "Q Q 0 0 10 10 re f", 1, {DevX(0), DevY(10), DevX(10), DevY(0)}},
      {"cm with three operands", "1 0 0 cm 0 0 10 10 re f", 1, {DevX(0), DevY(10), DevX(10), DevY(0)}},
      {"re with one operand draws nothing", "10 re f", 0, {}},
      {"a short operator drops what was there", "1 2 3 re 0 0 10 10 re f", 1, {DevX(0), DevY(10), DevX(10), DevY(0)}},
      {"rg with two operands keeps the colour", "1 0 rg 0 0 10 10 re f", 1, {DevX(0), DevY(10), DevX(10), DevY(0)}},
      {"q and Q far deeper than the limit", nullptr, 1, {DevX(0), DevY(10), DevX(10), DevY(0)}},
  };
  for (const Case& c : cases) {
    std::string content;
    if (c.content) {
      content = c.content;
    } else {
      for (int i = 0; i < 1000; ++i) content += "q ";
      content += "0 0 5 5 re W n ";
      for (int i = 0; i < 1000; ++i) content += "Q ";
      content += "0 0 10 10 re f";
    }
    const auto fills = RenderScene(rendertest::Page(content)).Of(DrawOp::Fill);
    ASSERT_EQ(fills.size(), c.fills) << c.name;
    if (c.fills == 0) continue;
    ExpectBox(Bounds(fills[0]), c.box[0], c.box[1], c.box[2], c.box[3], c.name);
    EXPECT_EQ(fills[0].colour, qf::RGB(0, 0, 0)) << c.name;
    EXPECT_TRUE(fills[0].clip.empty()) << c.name;
  }
}

TEST(InterpreterTest, WordsThatAreNoOperatorsAndInlineImagesDrawNothing) {
  // F is not the fill operator here; its path stays until n.
  EXPECT_TRUE(RenderScene(rendertest::Page("0 0 10 10 re F n")).ops.empty());
  // The image data holds "EI" without white space around it, and bytes that
  // would be operators; only the "EI" between white space ends it.
  std::string content = "BI /W 4 /H 1 /BPC 8 /CS /G ID ";
  content += std::string(
                 "\x01"
                 "EI"
                 "\xff re f S") +
             '\0' + "EIx 0 0 10 10 re f\n";
  content += " EI 20 20 10 10 re f";
  const auto fills = RenderScene(rendertest::Page(content)).Of(DrawOp::Fill);
  ASSERT_EQ(fills.size(), 1u);
  ExpectBox(Bounds(fills[0]), DevX(20), DevY(30), DevX(30), DevY(20), "after EI");
  // Marked content clears its operands; a string in its properties does not
  // swallow the operators after it.
  const auto marked =
      RenderScene(rendertest::Page("/Span <</ActualText (a b) >> BDC 0 0 10 10 re f EMC")).Of(DrawOp::Fill);
  EXPECT_EQ(marked.size(), 1u);
}

TEST(InterpreterTest, TextStateIsSavedWithQAndTzSetsTheScaleOnce) {
  // Text itself is drawn by the text handlers; the state is the
  // interpreter's: run a form-like content on a graphics of our own.
  TkqPDFDocument document(nullptr);
  qf::TMetafile metafile;
  qf::TMetafileCanvas canvas(metafile, nullptr);
  qf::GdipCreateFromHDC(canvas.Handle(), &document.Graphics);
  TkqPDFContentStreamParser parser("50 Tz 50 Tz 0 Tz 2 Tc 3 Tw 4 TL 5 Ts 3 Tr q 9 Tc 9 Tw 9 TL 9 Ts 0 Tr 200 Tz Q");
  parser.ParseContent(document, kqParseForm);
  EXPECT_DOUBLE_EQ(parser.Text.HorizontalScale, 0.5);
  EXPECT_DOUBLE_EQ(parser.Text.CharSpacing, 2);
  EXPECT_DOUBLE_EQ(parser.Text.WordSpacing, 3);
  EXPECT_DOUBLE_EQ(parser.Text.Leading, 4);
  EXPECT_DOUBLE_EQ(parser.Text.Rise, 5);
  EXPECT_EQ(parser.Text.RenderMode, 3);
  EXPECT_EQ(document.CurrentParser, nullptr);
  qf::GdipDeleteGraphics(document.Graphics);
  document.Graphics = nullptr;
}

}  // namespace
