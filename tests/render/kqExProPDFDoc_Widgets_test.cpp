// Form-field widgets: which appearance a widget draws and where, the values
// drawn directly for fields without one, and hostile field trees.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "render/kqExProPDFDoc.h"
#include "tests/support/TextSupport.h"
#include "tests/support/WidgetSupport.h"

namespace {

using rendertest::Bounds;
using rendertest::DrawOp;
using rendertest::FormObject;
using rendertest::FormSpec;
using rendertest::Px;
using rendertest::Scene;
using rendertest::TextRun;

// What one page render yields: the recorded drawing operations, the text runs, and the error text
// Render reported, which tests expect to be empty.
struct Rendered {
  Scene scene;
  std::vector<TextRun> texts;
  std::string error;
};

// Builds a PDF from the spec, loads it and renders page 1. It reads both the scene and the text
// runs from the same metafile handle. A failed load is only an EXPECT, so the render still runs
// and later checks report what differs.
Rendered RenderForm(const FormSpec& spec) {
  rendertest::Document document;
  Rendered out;
  EXPECT_TRUE(document.Load(rendertest::MakeFormPdf(spec)));
  auto metafile = document.Render(1, &out.error);
  out.scene = rendertest::SceneOf(metafile->Handle());
  out.texts = rendertest::TextRunsOf(metafile->Handle());
  return out;
}

// The fills of one colour ($00BBGGRR).
std::vector<DrawOp> FillsOf(const Scene& scene, qf::COLORREF colour) {
  std::vector<DrawOp> out;
  for (const DrawOp& op : scene.ops) {
    if (op.kind == DrawOp::Fill && op.colour == colour) out.push_back(op);
  }
  return out;
}

// In the $00BBGGRR layout red is the low byte and blue the high one, hence kRed 0x0000FF and kBlue
// 0xFF0000.
constexpr qf::COLORREF kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00;

// A widget dictionary with a rectangle and more entries.
std::string Widget(const std::string& rect, const std::string& more) {
  return "<< /Type /Annot /Subtype /Widget /Rect " + rect + " " + more + " >>";
}

// An appearance stream that fills its box (w x h) with a colour.
FormObject Filled(int number, const std::string& rgb, double w, double h, const std::string& more = "") {
  // The width and height go both into /BBox and into the re operator, so the fill covers the whole
  // box; "more" appends entries such as /Matrix to the dictionary.
  const std::string size = std::to_string(w) + " " + std::to_string(h);
  return {number, "/Type /XObject /Subtype /Form /BBox [0 0 " + size + "] " + more,
          rgb + " rg 0 0 " + std::to_string(w) + " " + std::to_string(h) + " re f"};
}

// Each edge is compared with a tolerance of one unit, which absorbs rounding between the
// point-to-pixel conversion and the drawn device rectangle.
void ExpectRect(const qf::RECT& r, double left, double top, double right, double bottom, const std::string& what) {
  EXPECT_NEAR(r.left, left, 1) << what;
  EXPECT_NEAR(r.top, top, 1) << what;
  EXPECT_NEAR(r.right, right, 1) << what;
  EXPECT_NEAR(r.bottom, bottom, 1) << what;
}

// --- Kinds and names

TEST(WidgetsTest, FieldKindFollowsTypeAndFlags) {
  // The flags are the PDF field flags: 1 << 16 is push button and 1 << 15 is radio. A push button
  // wins when both are set, and 1 << 14 alone stays a check box. The all-bits values 0xFFFFFFFF
  // and -1 still give a check box, not a push button. Any type other than /Btn, /Tx and /Sig, even
  // the empty one, is taken as a choice field.
  struct Case {
    const char* type;
    std::int64_t ff;
    std::uint8_t kind;
  } cases[] = {
      {"/Btn", 0, kqCheckBoxField},
      {"/Btn", 0xFFFFFFFF, kqCheckBoxField},
      {"/Btn", -1, kqCheckBoxField},
      {"/Btn", 1 << 16, kqPushButtonField},
      {"/Btn", (1 << 16) | (1 << 15), kqPushButtonField},
      {"/Btn", 1 << 15, kqRadioButtonField},
      {"/Btn", 1 << 14, kqCheckBoxField},
      {"/Tx", 1 << 16, kqTextField},
      {"/Sig", 0, kqSignatureField},
      {"/Ch", 0, kqChoiceField},
      {"", 0, kqChoiceField},
  };
  for (const Case& c : cases) EXPECT_EQ(GetFieldKind(c.type, c.ff), c.kind) << c.type << " " << c.ff;
}

TEST(WidgetsTest, AppearanceFontNamesMapToInstalledFamilies) {
  const std::pair<const char*, const char*> cases[] = {
      {"Times-Roman", "Times New Roman"},
      {"TimesNewRomanPSMT", "Times New Roman"},
      {"Helvetica", "Arial"},
      {"HelveticaNeue", "Arial"},
      {"ArialPSMT", "Arial"},
      {"Courier", "Courier New"},
      {"CourierNewPS", "Courier New"},
      {"SymbolPSMT", "Symbol"},
      {"Verdana", "Verdana"},
      {"helvetica", "helvetica"},
  };
  // Standard names and their PostScript variants map to installed families. A name without a
  // mapping, such as Verdana, passes through unchanged. The match is case-sensitive, so lowercase
  // helvetica is not mapped.
  for (const auto& [name, family] : cases) EXPECT_EQ(MapAppearanceFontName(name), family) << name;
}

// --- Where appearance streams land

TEST(WidgetsTest, AppearanceStreamsLandOnTheWidgetRectangleLikeTheContent) {
  // The content fills the same rectangle in red that the widget fills in
  // blue: both must cover the same pixels, whatever the page box and turn.
  struct Case {
    const char* name;
    std::string mediaBox;
    int rotate;
    std::string rect;        // the widget's /Rect, also filled by the content
    std::string appearance;  // more of the appearance stream's dictionary
    double w, h;             // what the appearance fills
  } cases[] = {
      {"plain", "[0 0 200 200]", 0, "[40 30 100 60]", "", 60, 30},
      {"corners swapped", "[0 0 200 200]", 0, "[100 60 40 30]", "", 60, 30},
      {"box away from the origin", "[100 50 300 250]", 0, "[140 80 200 110]", "", 60, 30},
      {"turned 90", "[0 0 200 120]", 90, "[40 30 100 60]", "", 60, 30},
      {"turned 270", "[0 0 200 120]", 270, "[40 30 100 60]", "", 60, 30},
      {"form matrix", "[0 0 200 200]", 0, "[40 30 100 60]", "/Matrix [1 0 0 1 0 0]", 60, 30},
  };
  // The content's red fill is derived from the same /Rect using the minimum corners and absolute
  // widths, so "corners swapped" [100 60 40 30] still fills 40 30 60 30. The blue appearance must
  // then land on exactly the red pixels, for every page box and turn.
  for (const Case& c : cases) {
    FormSpec spec;
    spec.mediaBox = c.mediaBox;
    spec.rotate = c.rotate;
    double r[4];
    std::sscanf(c.rect.c_str(), "[%lf %lf %lf %lf]", &r[0], &r[1], &r[2], &r[3]);
    spec.content = "1 0 0 rg " + std::to_string(std::min(r[0], r[2])) + " " + std::to_string(std::min(r[1], r[3])) +
                   " " + std::to_string(std::fabs(r[2] - r[0])) + " " + std::to_string(std::fabs(r[3] - r[1])) +
                   " re f";
    spec.annots = "10 0 R";
    spec.fields = "10 0 R";
    spec.objects = {{10, Widget(c.rect, "/FT /Tx /T (a) /AP << /N 11 0 R >>")},
                    Filled(11, "0 0 1", c.w, c.h, c.appearance)};
    const auto out = RenderForm(spec);
    EXPECT_EQ(out.error, "") << c.name;
    const auto red = FillsOf(out.scene, kRed), blue = FillsOf(out.scene, kBlue);
    // Exactly one red and one blue fill are required before comparing, so a doubled or missing
    // appearance fails here rather than in the rectangle check.
    ASSERT_EQ(red.size(), 1u) << c.name;
    ASSERT_EQ(blue.size(), 1u) << c.name;
    const qf::RECT a = Bounds(red[0]), b = Bounds(blue[0]);
    ExpectRect(b, a.left, a.top, a.right, a.bottom, c.name);
  }
}

TEST(WidgetsTest, FormMatrixMovesTheAppearance) {
  FormSpec spec;
  spec.annots = "10 0 R";
  spec.fields = "10 0 R";
  // The appearance is drawn 10 points right and 5 up of the rectangle's corner.
  spec.objects = {{10, Widget("[40 30 100 60]", "/FT /Tx /T (a) /AP << /N 11 0 R >>")},
                  Filled(11, "0 0 1", 20, 10, "/Matrix [1 0 0 1 10 5]")};
  const auto out = RenderForm(spec);
  const auto blue = FillsOf(out.scene, kBlue);
  ASSERT_EQ(blue.size(), 1u);
  // The expected edges trace the matrix: x runs 40 + 10 = 50 to 50 + 20 = 70, and y runs 30 + 5 =
  // 35 to 45. The tops are taken from 200 because device y grows downward, giving 155 at the top
  // and 165 at the bottom.
  ExpectRect(Bounds(blue[0]), Px(50), Px(200 - 45), Px(70), Px(200 - 35), "matrix");
}

TEST(WidgetsTest, AppearanceStreamsDrawTheirOwnFormsOnceEach) {
  // The appearance (blue) draws a form of its own resources (green), which
  // names the appearance again: each is drawn once, at the widget.
  FormSpec spec;
  spec.annots = "10 0 R";
  spec.fields = "10 0 R";
  // Form 11 names 12 as /X and 12 names 11 as /Y, a cycle of forms; the expected counts require
  // the cycle to be cut rather than followed.
  spec.objects = {{10, Widget("[40 30 100 60]", "/FT /Tx /T (a) /AP << /N 11 0 R >>")},
                  {11, "/Subtype /Form /BBox [0 0 60 30] /Resources << /XObject << /X 12 0 R >> >>",
                   std::string("0 0 1 rg 0 0 60 30 re f /X Do /X Do")},
                  {12, "/Subtype /Form /BBox [0 0 60 30] /Resources << /XObject << /Y 11 0 R >> >>",
                   std::string("0 1 0 rg 0 0 30 15 re f /Y Do")}};
  const auto out = RenderForm(spec);
  EXPECT_EQ(out.error, "");
  const auto blue = FillsOf(out.scene, kBlue), green = FillsOf(out.scene, kGreen);
  ASSERT_EQ(blue.size(), 1u);
  ASSERT_EQ(green.size(), 2u);  // the form is drawn by both Do, the appearance inside it by neither
  // The green 30 × 15 fill starts at the widget's corner (40, 30), so it spans x 40 to 70 and y 30
  // to 45, which flip to 155 and 170.
  ExpectRect(Bounds(green[0]), Px(40), Px(200 - 45), Px(70), Px(200 - 30), "form");
}

// --- Text of appearance streams

TEST(WidgetsTest, AppearanceTextStartsWhereTheStreamPutsIt) {
  FormSpec spec;
  spec.annots = "10 0 R";
  spec.fields = "10 0 R";
  spec.objects = {
      {10, Widget("[40 30 140 50]", "/FT /Tx /T (a) /V (Hello) /AP << /N 11 0 R >>")},
      {11, "/Subtype /Form /BBox [0 0 100 20]", std::string("/Tx BMC BT /Helv 12 Tf 2 5 Td (Hello) Tj ET EMC")}};
  rendertest::Document d;
  ASSERT_TRUE(d.Load(rendertest::MakeFormPdf(spec)));
  const auto runs = rendertest::TextRunsOf(d.Render(1)->Handle());
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].text, u"Hello");
  EXPECT_EQ(runs[0].Face(), u"Arial");  // Helvetica of the form's /DR
  // The 12-point size becomes 16 pixels at 96 dpi (12 × 96 / 72).
  EXPECT_NEAR(runs[0].Height(), 16, 0.5);
  // The baseline origin: 2 right of and 5 above the rectangle's lower-left corner.
  EXPECT_NEAR(runs[0].origin.x, Px(42), 1);
  EXPECT_NEAR(runs[0].origin.y, Px(200 - 35), 1);
}

TEST(WidgetsTest, AppearanceFontsComeFromTheStreamThenTheWidgetThenTheForm) {
  // /F1 is Times in the page's resources and Courier or Symbol closer to the
  // appearance; the nearest holder wins, and a name only the form's /DR has
  // is still found.
  struct Case {
    const char* name;
    std::string streamResources, widgetResources, font;
    std::u16string face;
  } cases[] = {
      {"stream's own", "/Font << /F1 21 0 R >>", "/Font << /F1 22 0 R >>", "/F1", u"Courier New"},
      {"widget's /DR", "", "/Font << /F1 22 0 R >>", "/F1", u"Symbol"},
      {"form's /DR", "/Font << /F1 21 0 R >>", "", "/Helv", u"Arial"},
  };
  // The widget's /DR entry is left out entirely when a case gives no widget resources, so the
  // lookup must fall past it. In the last case neither the stream nor the widget holds /Helv, so
  // only the form's /DR can supply it.
  for (const Case& c : cases) {
    FormSpec spec;
    spec.annots = "10 0 R";
    spec.fields = "10 0 R";
    const std::string dr = c.widgetResources.empty() ? "" : " /DR << " + c.widgetResources + " >>";
    spec.objects = {{10, Widget("[40 30 140 50]", "/FT /Tx /T (a) /AP << /N 11 0 R >>" + dr)},
                    {11, "/Subtype /Form /BBox [0 0 100 20] /Resources << " + c.streamResources + " >>",
                     "BT " + c.font + " 12 Tf 2 5 Td (abc) Tj ET"},
                    {21, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"},
                    {22, "<< /Type /Font /Subtype /Type1 /BaseFont /Symbol >>"}};
    // Objects 21 and 22 are Courier and Symbol font dictionaries; the expected face shows which
    // holder's /F1 was used.
    rendertest::Document d;
    ASSERT_TRUE(d.Load(rendertest::MakeFormPdf(spec))) << c.name;
    const auto runs = rendertest::TextRunsOf(d.Render(1)->Handle());
    ASSERT_EQ(runs.size(), 1u) << c.name;
    EXPECT_EQ(runs[0].Face(), c.face) << c.name;
  }
}

TEST(WidgetsTest, CheckBoxAppearancesShowTheirSymbolInWingdings) {
  // A ZapfDingbats check (4) and cross (8) of a check box's appearance are
  // the symbol font's own codes; the same text in a text field stays text.
  struct Case {
    std::string field, shown;
    std::u16string text, face;
  } cases[] = {
      {"/FT /Btn /AS /Yes", "(4)", u"\uF050", u"Wingdings 2"},
      {"/FT /Btn /AS /Yes", "(8)", u"\uF0D3", u"Wingdings 2"},
      {"/FT /Btn /Ff 49152 /AS /Yes", "(l)", u"\uF098", u"Wingdings 2"},
      {"/FT /Tx", "(4)", u"4", u"Arial"},
  };
  for (const Case& c : cases) {
    FormSpec spec;
    spec.annots = "10 0 R";
    spec.fields = "10 0 R";
    // The text-field case selects /Helv and gives /N as a plain stream. The check boxes select
    // /ZaDb and key /N by the /Yes state. The /ZaDb resource is present in every case, so only the
    // field kind decides whether the codes become symbols. The radio case's /Ff 49152 is 1 << 15 |
    // 1 << 14.
    const bool text = c.field == "/FT /Tx";
    const std::string font = text ? "/Helv" : "/ZaDb";
    const std::string normal = text ? "11 0 R" : "<< /Yes 11 0 R >>";
    spec.objects = {{10, Widget("[40 30 60 50]", c.field + " /T (b) /AP << /N " + normal + " >>")},
                    {11, "/Subtype /Form /BBox [0 0 20 20] /Resources << /Font << /ZaDb 21 0 R >> >>",
                     "BT " + font + " 12 Tf 4 4 Td " + c.shown + " Tj ET"},
                    {21, "<< /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats >>"}};
    rendertest::Document d;
    ASSERT_TRUE(d.Load(rendertest::MakeFormPdf(spec))) << c.shown;
    const auto runs = rendertest::TextRunsOf(d.Render(1)->Handle());
    ASSERT_EQ(runs.size(), 1u) << c.field << " " << c.shown;
    EXPECT_EQ(runs[0].text, c.text) << c.field << " " << c.shown;
    EXPECT_EQ(runs[0].Face(), c.face) << c.field << " " << c.shown;
  }
}

// --- Which appearance

TEST(WidgetsTest, CheckBoxesAndRadioButtonsDrawTheirChosenState) {
  struct Case {
    const char* name;
    std::string entries;  // of the widget besides /Rect, /AP
    std::string states;   // inside /N << ... >>
    qf::COLORREF drawn;   // 0: nothing
  } cases[] = {
      {"checked", "/FT /Btn /T (c) /V /Yes /AS /Yes", "/Yes 11 0 R /Off 12 0 R", kBlue},
      {"unchecked", "/FT /Btn /T (c) /V /Off /AS /Off", "/Yes 11 0 R /Off 12 0 R", kRed},
      {"value without /AS", "/FT /Btn /T (c) /V /Yes", "/Yes 11 0 R /Off 12 0 R", kBlue},
      {"state not there", "/FT /Btn /T (c) /AS /Maybe", "/Yes 11 0 R /Off 12 0 R", kRed},
      {"no state, no /Off", "/FT /Btn /T (c) /AS /Maybe", "/Yes 11 0 R", 0},
      {"own on-state name", "/FT /Btn /T (c) /AS /Choice1", "/Choice1 11 0 R /Off 12 0 R", kBlue},
      {"radio", "/FT /Btn /Ff 49152 /T (r) /V /B /AS /B", "/B 11 0 R /Off 12 0 R", kBlue},
      {"push button", "/FT /Btn /Ff 65536 /T (p)", "", kGreen},
  };
  // Three candidate appearances are built: blue for the on state, red for /Off and green as a
  // plain stream. Exactly the expected colour must be filled once and the others not at all. /V
  // stands in when /AS is missing, and an unknown state falls back to /Off. There is no fill when
  // /Off is missing too, and a push button takes the plain stream.
  for (const Case& c : cases) {
    FormSpec spec;
    spec.annots = "10 0 R";
    spec.fields = "10 0 R";
    // An empty states string makes /N the single stream 13 instead of a dictionary of states.
    const std::string normal = std::string(c.states).empty() ? "13 0 R" : "<< " + std::string(c.states) + " >>";
    spec.objects = {{10, Widget("[20 20 40 40]", c.entries + " /AP << /N " + normal + " >>")},
                    Filled(11, "0 0 1", 20, 20),
                    Filled(12, "1 0 0", 20, 20),
                    Filled(13, "0 1 0", 20, 20)};
    const auto out = RenderForm(spec);
    EXPECT_EQ(out.error, "") << c.name;
    for (qf::COLORREF colour : {kBlue, kRed, kGreen}) {
      EXPECT_EQ(FillsOf(out.scene, colour).size(), colour == c.drawn ? 1u : 0u) << c.name << " colour " << colour;
    }
  }
}

TEST(WidgetsTest, RadioKidsTakeTypeAndValueFromTheirParents) {
  // A radio group: the field holds /FT, /Ff and /V; its two kids are the
  // widgets, each with its own state. The kind comes from the parent, so the
  // states are chosen by name.
  FormSpec spec;
  spec.annots = "11 0 R 12 0 R";
  spec.fields = "10 0 R";
  // Kid 11 is /Off and kid 12 is /B, so red must land at x = 20 and blue at x = 60. Only the
  // parent's /Ff 49152 (1 << 15 | 1 << 14) makes them radio buttons.
  spec.objects = {{10, "<< /FT /Btn /Ff 49152 /T (group) /V /B /Kids [11 0 R 12 0 R] >>"},
                  {11, Widget("[20 20 40 40]", "/Parent 10 0 R /AS /Off /AP << /N << /A 13 0 R /Off 14 0 R >> >>")},
                  {12, Widget("[60 20 80 40]", "/Parent 10 0 R /AS /B /AP << /N << /B 13 0 R /Off 14 0 R >> >>")},
                  Filled(13, "0 0 1", 20, 20),
                  Filled(14, "1 0 0", 20, 20)};
  const auto out = RenderForm(spec);
  const auto on = FillsOf(out.scene, kBlue), off = FillsOf(out.scene, kRed);
  ASSERT_EQ(on.size(), 1u);
  ASSERT_EQ(off.size(), 1u);
  EXPECT_NEAR(Bounds(on[0]).left, Px(60), 1);
  EXPECT_NEAR(Bounds(off[0]).left, Px(20), 1);
}

TEST(WidgetsTest, FieldTypeTwoParentsUpGivesTheKind) {
  // Only a check box chooses among states: with its kind unknown the /N
  // dictionary would be no stream and nothing would be drawn.
  FormSpec spec;
  spec.annots = "12 0 R";
  spec.fields = "10 0 R";
  // The widget's own parent 11 has no /FT, so the check-box kind has to come from object 10, two
  // levels up.
  spec.objects = {{10, "<< /FT /Btn /T (top) /Kids [11 0 R] >>"},
                  {11, "<< /Parent 10 0 R /T (mid) /Kids [12 0 R] >>"},
                  {12, Widget("[20 20 40 40]", "/Parent 11 0 R /AS /Yes /AP << /N << /Yes 13 0 R /Off 14 0 R >> >>")},
                  Filled(13, "0 0 1", 20, 20),
                  Filled(14, "1 0 0", 20, 20)};
  const auto out = RenderForm(spec);
  EXPECT_EQ(FillsOf(out.scene, kBlue).size(), 1u);
  EXPECT_EQ(FillsOf(out.scene, kRed).size(), 0u);
}

TEST(WidgetsTest, WidgetsOutsideTheAnnotsOrNotWidgetsAreNotDrawn) {
  FormSpec spec;
  spec.annots = "11 0 R";
  spec.fields = "10 0 R";
  // Object 10 is a field but not in /Annots, and object 11 is in /Annots but is a /Link. Both name
  // the blue stream 12, yet no blue fill may appear.
  spec.objects = {{10, Widget("[20 20 40 40]", "/FT /Tx /T (a) /AP << /N 12 0 R >>")},
                  {11, "<< /Type /Annot /Subtype /Link /Rect [20 20 40 40] /AP << /N 12 0 R >> >>"},
                  Filled(12, "0 0 1", 20, 20)};
  EXPECT_EQ(FillsOf(RenderForm(spec).scene, kBlue).size(), 0u);
}

// --- Values drawn directly

// A form with one text or choice field without appearance.
FormSpec ValueForm(const std::string& entries, const std::string& rect = "[50 100 150 120]") {
  // The default rectangle [50 100 150 120] is 100 × 20 points. The widget is listed both as
  // annotation and as field, so its value is drawn.
  FormSpec spec;
  spec.annots = "10 0 R";
  spec.fields = "10 0 R";
  spec.objects = {{10, Widget(rect, entries)}};
  return spec;
}

TEST(WidgetsTest, TextFieldWithoutAppearanceDrawsItsValue) {
  const auto out = RenderForm(ValueForm("/FT /Tx /T (name) /V (Hello) /DA (/Helv 12 Tf 0 0 1 rg)"));
  ASSERT_EQ(out.texts.size(), 1u);
  const TextRun& run = out.texts[0];
  EXPECT_EQ(run.text, u"Hello");
  EXPECT_EQ(run.Face(), u"Arial");
  EXPECT_EQ(run.font.lfHeight, -16);  // 12 points at 96 dpi
  EXPECT_EQ(run.colour, kBlue);
  // Left-aligned, 3 points inside the rectangle's upper-left corner (the
  // string format's own padding of a sixth of the em comes on top).
  EXPECT_NEAR(run.reference.x, Px(53 + 2), 1.5);
  EXPECT_NEAR(run.reference.y, Px(200 - 120 + 3), 1.5);
}

TEST(WidgetsTest, TextFieldValuesAreTextStrings) {
  // /V goes through text-string decoding: a FEFF mark selects UTF-16 whether written in hex or as
  // octal escapes. An escaped parenthesis is kept as the character, and a lone byte \351 (0xE9) is
  // read as é.
  const std::pair<std::string, std::u16string> cases[] = {
      {"<FEFF00480069>", u"Hi"},            // UTF-16 with its mark
      {"(\\376\\377\\000A\\000B)", u"AB"},  // the same, escaped
      {"(a\\)b)", u"a)b"},
      {"(caf\\351)", u"caf\u00E9"},
  };
  for (const auto& [v, text] : cases) {
    const auto out = RenderForm(ValueForm("/FT /Tx /T (name) /V " + v + " /DA (/Helv 12 Tf 0 g)"));
    ASSERT_EQ(out.texts.size(), 1u) << v;
    EXPECT_EQ(out.texts[0].text, text) << v;
  }
}

TEST(WidgetsTest, QuaddingAlignsTheValue) {
  double x[3];
  // /Q 0, 1 and 2 give left, centred and right alignment. Each step must move the start of the
  // two-letter value more than 20 units right, and the right-aligned start must stay within the
  // right edge 150 plus the 3-point inset.
  for (int q = 0; q < 3; ++q) {
    const auto out =
        RenderForm(ValueForm("/FT /Tx /T (name) /V (Hi) /Q " + std::to_string(q) + " /DA (/Helv 12 Tf 0 g)"));
    ASSERT_EQ(out.texts.size(), 1u) << q;
    x[q] = out.texts[0].reference.x;
  }
  EXPECT_LT(x[0] + 20, x[1]);
  EXPECT_LT(x[1] + 20, x[2]);
  EXPECT_LE(x[2], Px(153));  // the far edge of the (moved) rectangle
}

TEST(WidgetsTest, DefaultAppearanceSetsFontSizeAndColour) {
  struct Case {
    std::string da;
    std::u16string face;
    int height;
    qf::COLORREF colour;
  } cases[] = {
      {"/Helv 12 Tf 0 g", u"Arial", -16, 0},
      {"/Helv 0 Tf 0 g", u"Arial", -13, 0},  // size 0 gives 10 points
      {"1 0 0 rg /Helv 9 Tf", u"Arial", -12, kRed},
      {"/Helv 12 Tf 0.5 g", u"Arial", -16, 0x808080},  // a gray is gray, not red
      {"/Cour 12 Tf 0 g", u"Courier New", -16, 0},
      {"/Nope 12 Tf 0 g", u"Arial", -13, 0},       // a font not in /DR
      {"/Helv 12 Tf x y z rg", u"Arial", -16, 0},  // no numbers: black
  };
  for (const Case& c : cases) {
    // Only /Cour is in the widget's /DR, pointing at the Courier font object 20; /Helv still maps
    // to Arial without being listed there.
    FormSpec spec = ValueForm("/FT /Tx /T (name) /V (Hi) /DA (" + c.da + ") /DR << /Font << /Cour 20 0 R >> >>");
    spec.objects.push_back({20, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"});
    const auto out = RenderForm(spec);
    ASSERT_EQ(out.texts.size(), 1u) << c.da;
    EXPECT_EQ(out.texts[0].Face(), c.face) << c.da;
    EXPECT_EQ(out.texts[0].font.lfHeight, c.height) << c.da;
    EXPECT_EQ(out.texts[0].colour, c.colour) << c.da;
  }
}

TEST(WidgetsTest, BackgroundAndBorderColoursAreOpaqueAndInTheirOrder) {
  // /MK /BG [1 1 0] is yellow (red and green), not cyan, and visible.
  const auto out = RenderForm(
      ValueForm("/FT /Tx /T (name) /V (Hi) /DA (/Helv 12 Tf 0 g) /MK << /BG [1 1 0] /BC [0 0 1] >> /BS << /W 2 >>"));
  const auto yellow = FillsOf(out.scene, 0x00FFFF);
  ASSERT_EQ(yellow.size(), 1u);
  // The rectangle [50 100 150 120] flips to top 80 and bottom 100. Red plus green from [1 1 0]
  // make 0x00FFFF in $00BBGGRR order.
  ExpectRect(Bounds(yellow[0]), Px(50), Px(80), Px(150), Px(100), "background");
  bool border = false;
  // Any stroke in blue counts as the /BC border of width 2; its exact geometry is not checked.
  for (const DrawOp& op : out.scene.Of(DrawOp::Stroke)) border = border || op.colour == kBlue;
  EXPECT_TRUE(border);
}

TEST(WidgetsTest, ValuesDrawnDirectlyUseThePageTransformOfTheContent) {
  const std::pair<std::string, int> boxes[] = {
      {"[0 0 200 200]", 0}, {"[100 50 300 250]", 0}, {"[0 0 200 120]", 90}, {"[0 0 200 120]", 180}};
  for (const auto& [box, turn] : boxes) {
    // The content fills 140 80 60 30, the same area as the widget's [140 80 200 110], in red,
    // while the widget's /BG fills it in blue. Across an offset box and turns of 0, 90 and 180 the
    // two must coincide, so the directly drawn background follows the content's page transform.
    FormSpec spec = ValueForm("/FT /Tx /T (n) /V (Hi) /MK << /BG [0 0 1] >>", "[140 80 200 110]");
    spec.mediaBox = box;
    spec.rotate = turn;
    spec.content = "1 0 0 rg 140 80 60 30 re f";
    const auto out = RenderForm(spec);
    const auto red = FillsOf(out.scene, kRed), blue = FillsOf(out.scene, kBlue);
    ASSERT_EQ(red.size(), 1u) << box << " " << turn;
    ASSERT_EQ(blue.size(), 1u) << box << " " << turn;
    const qf::RECT a = Bounds(red[0]);
    ExpectRect(Bounds(blue[0]), a.left, a.top, a.right, a.bottom, box + " " + std::to_string(turn));
  }
}

TEST(WidgetsTest, ColourArraysOfEveryLength) {
  struct Case {
    const char* bg;
    int fills;
    qf::COLORREF colour;
  } cases[] = {
      {"[0.5]", 1, 0x808080},
      {"[0 0 1]", 1, kBlue},
      {"[0 1 1 0]", 1, kRed},       // CMYK
      {"[]", 0, 0},                 // transparent
      {"[2 -1 0.5]", 1, 0x8000FF},  // clamped
      {"[1 2]", 0, 0},
  };
  for (const Case& c : cases) {
    const auto out = RenderForm(ValueForm(std::string("/FT /Tx /T (n) /V (Hi) /MK << /BG ") + c.bg + " >>"));
    EXPECT_EQ(static_cast<int>(out.scene.Of(DrawOp::Fill).size()), c.fills) << c.bg;
    // The guard keeps the indexed read from running when the count check above has already failed.
    if (c.fills == 1 && !out.scene.Of(DrawOp::Fill).empty()) {
      EXPECT_EQ(out.scene.Of(DrawOp::Fill)[0].colour, c.colour) << c.bg;
    }
  }
}

TEST(WidgetsTest, ChoiceByIndexShowsTheOptionsDisplayText) {
  // /Opt holds a plain string and a pair, and index 1 takes the pair's second element, the display
  // text. Indices past the end, negative ones, and an /I that is a number rather than an array
  // draw no text.
  const std::pair<std::string, std::u16string> cases[] = {
      {"/I [0]", u"Red"}, {"/I [1]", u"Shown"}, {"/I [2]", u""}, {"/I [-1]", u""}, {"/I [7]", u""}, {"/I 3", u""},
  };
  for (const auto& [index, text] : cases) {
    const auto out =
        RenderForm(ValueForm("/FT /Ch /T (c) " + index + " /Opt [(Red) [(g) (Shown)]] /DA (/Helv 12 Tf 0 g)"));
    if (text.empty()) {
      EXPECT_TRUE(out.texts.empty()) << index;
    } else {
      ASSERT_EQ(out.texts.size(), 1u) << index;
      EXPECT_EQ(out.texts[0].text, text) << index;
    }
  }
}

TEST(WidgetsTest, CheckedBoxesWithoutAppearanceDrawTheirStyleCentred) {
  struct Case {
    std::string entries;
    char16_t mark;  // 0: nothing drawn
  } cases[] = {
      {"/FT /Btn /V /Yes", 0xF050},  // check by default
      {"/FT /Btn /V /Yes /MK << /CA (4) >>", 0xF050},
      {"/FT /Btn /V /Yes /MK << /CA (l) >>", 0xF098},
      {"/FT /Btn /V /Yes /MK << /CA (8) >>", 0xF0D3},
      {"/FT /Btn /V /Yes /MK << /CA (u) >>", 0xF0AE},
      {"/FT /Btn /V /Yes /MK << /CA (n) >>", 0xF0CF},
      {"/FT /Btn /V /Yes /MK << /CA (H) >>", 0xF0F3},
      {"/FT /Btn /Ff 32768 /AS /Yes", 0xF098},  // a radio button: a circle
      {"/FT /Btn /V /Off", 0},
      {"/FT /Btn /V /On", 0},  // only /Yes draws a mark
  };
  for (const Case& c : cases) {
    // The 30-point square [20 20 50 50] sets the mark size: 80 % of 30 is 24 points, and 24 × 96 /
    // 72 = 32 pixels. Each /MK /CA style has its own symbol code, a radio button (1 << 15) draws
    // its mark from /AS alone, and a /V other than /Yes draws nothing.
    const auto out = RenderForm(ValueForm("/T (b) " + c.entries, "[20 20 50 50]"));
    if (c.mark == 0) {
      EXPECT_TRUE(out.texts.empty()) << c.entries;
      continue;
    }
    ASSERT_EQ(out.texts.size(), 1u) << c.entries;
    EXPECT_EQ(out.texts[0].text, std::u16string(1, c.mark)) << c.entries;
    EXPECT_EQ(out.texts[0].Face(), u"Wingdings 2") << c.entries;
    EXPECT_EQ(out.texts[0].font.lfHeight, -32) << c.entries;  // 80 % of 30 points
  }
}

TEST(WidgetsTest, NeedAppearancesDrawsValuesOverStaleAppearances) {
  // LibreOffice writes empty appearances for text fields and asks for new
  // ones; check boxes whose on state has no appearance show their mark.
  for (bool need : {false, true}) {
    FormSpec spec;
    spec.annots = "10 0 R 11 0 R";
    spec.fields = "10 0 R 11 0 R";
    if (need) spec.formExtra = "/NeedAppearances true";
    // Stream 12 paints nothing. The check box's /N holds lowercase /yes and /Off, so its /Yes
    // state has no appearance. With the flag, the value and then the check mark are drawn in
    // annotation order; without it, both keep the empty appearance and no text appears.
    spec.objects = {
        {10, Widget("[20 20 120 40]", "/FT /Tx /T (t) /V (Typed) /AP << /N 12 0 R >>")},
        {11, Widget("[20 60 40 80]", "/FT /Btn /T (c) /V /Yes /AS /Yes /AP << /N << /yes 12 0 R /Off 12 0 R >> >>")},
        {12, "/Type /XObject /Subtype /Form /BBox [0 0 10 10]", std::string("/Tx BMC EMC")}};
    const auto out = RenderForm(spec);
    std::vector<std::u16string> texts;
    for (const TextRun& run : out.texts) texts.push_back(run.text);
    if (need) {
      EXPECT_EQ(texts, (std::vector<std::u16string>{u"Typed", u"\uF050"}));
    } else {
      EXPECT_TRUE(texts.empty());
    }
  }
}

TEST(WidgetsTest, FieldsOutsideTheParsedListDrawOnlyAppearances) {
  FormSpec spec;
  spec.annots = "10 0 R";
  spec.fields = "";  // the widget is no field of the form
  // The widget has a value but neither /AP nor a place under /Fields, so nothing of it is drawn.
  spec.objects = {{10, Widget("[20 20 120 40]", "/FT /Tx /T (t) /V (Typed)")}};
  EXPECT_TRUE(RenderForm(spec).texts.empty());
}

// --- Hostile trees: no crash, the page goes on

TEST(WidgetsTest, HostileWidgetsAreLeftOutAndTheRestIsDrawn) {
  struct Case {
    const char* name;
    // Object 20 is always the widget under test. The cases cover /Parent and /Kids loops, and a
    // broken or extreme /Rect. They also cover out-of-range /MaxLen, /I and /Ff, appearances of
    // the wrong type, and bad operands. The rest are self-drawing or mutually nesting forms,
    // unbalanced q and Q, a /Matrix of strings, and a /DR pointing back at the widget.
    std::vector<FormObject> objects;  // object 20 is the widget under test
  } cases[] = {
      {"parent loop",
       {{20, Widget("[0 0 10 10]", "/Parent 21 0 R /AP << /N 30 0 R >>")},
        {21, "<< /Parent 22 0 R >>"},
        {22, "<< /Parent 21 0 R >>"}}},
      {"parent is itself", {{20, Widget("[0 0 10 10]", "/Parent 20 0 R /AP << /N 30 0 R >>")}}},
      {"missing /Rect", {{20, "<< /Type /Annot /Subtype /Widget /FT /Tx /V (x) /AP << /N 30 0 R >> >>"}}},
      {"short /Rect", {{20, Widget("[0 0 10]", "/FT /Tx /V (x) /AP << /N 30 0 R >>")}}},
      {"/Rect of names", {{20, Widget("[/a /b /c /d]", "/FT /Tx /V (x)")}}},
      {"/Rect huge",
       {{20, Widget("[-99999999999 -99999999999 99999999999 99999999999]",
                    "/FT /Tx /V (x) /MK << /BG [1 0 0] /BC [1 0 0] >>")}}},
      {"/Rect huge reals",
       {{20, Widget("[-999999999999999999999.5 0 999999999999999999999.5 0.000001]",
                    "/FT /Tx /V (x) /MK << /BG [1 0 0] >>")}}},
      {"huge /MaxLen", {{20, Widget("[0 0 10 10]", "/FT /Tx /V (x) /MaxLen 2147483647 /Ff 16777216")}}},
      {"negative /MaxLen", {{20, Widget("[0 0 10 10]", "/FT /Tx /V (x) /MaxLen -5")}}},
      {"kids hold the widget",
       {{20, Widget("[0 0 10 10]", "/FT /Tx /V (x) /Kids [20 0 R 20 0 R 21 0 R]")}, {21, "<< /Kids [20 0 R] >>"}}},
      {"/AP /N a number", {{20, Widget("[0 0 10 10]", "/FT /Btn /AS /Yes /AP << /N 5 >>")}}},
      {"/AP not a dictionary", {{20, Widget("[0 0 10 10]", "/FT /Tx /AP [1 2]")}}},
      {"state of the wrong kind", {{20, Widget("[0 0 10 10]", "/FT /Btn /AS /Yes /AP << /N << /Yes (text) >> >>")}}},
      {"bad operand",
       {{20, Widget("[0 0 10 10]", "/FT /Tx /AP << /N 31 0 R >>")},
        {31, "/Subtype /Form /BBox [0 0 10 10]", std::string("abc 0 m 1 1 l S")}}},
      {"appearance draws itself",
       {{20, Widget("[0 0 10 10]", "/FT /Tx /AP << /N 31 0 R >>")},
        {31, "/Subtype /Form /BBox [0 0 10 10] /Resources << /XObject << /X 31 0 R >> >>",
         std::string("/X Do /X Do")}}},
      {"appearance nests forms",
       {{20, Widget("[0 0 10 10]", "/FT /Tx /AP << /N 31 0 R >>")},
        {31, "/Subtype /Form /BBox [0 0 10 10] /Resources << /XObject << /X 32 0 R >> >>", std::string("q /X Do Q")},
        {32, "/Subtype /Form /BBox [0 0 10 10] /Resources << /XObject << /Y 31 0 R >> >>", std::string("/Y Do")}}},
      {"unbalanced states",
       {{20, Widget("[0 0 10 10]", "/FT /Tx /AP << /N 31 0 R >>")},
        {31, "/Subtype /Form /BBox [0 0 10 10]", std::string("q q q BT 0 0 10 10 re W n Q Q Q Q Q")}}},
      {"matrix of strings",
       {{20, Widget("[0 0 10 10]", "/FT /Tx /AP << /N 31 0 R >>")},
        {31, "/Subtype /Form /BBox [0 0 10 10] /Matrix [(a) 0 0 1 0 0]", std::string("0 0 5 5 re f")}}},
      {"/I huge", {{20, Widget("[0 0 10 10]", "/FT /Ch /I [2147483647] /Opt [(a)]")}}},
      {"/DR a loop", {{20, Widget("[0 0 10 10]", "/FT /Tx /V (x) /DR 20 0 R /DA (/F1 12 Tf)")}}},
      {"/Ff huge", {{20, Widget("[0 0 10 10]", "/FT /Btn /Ff 99999999999 /V /Yes")}}},
      {"/Kids not references", {{20, Widget("[0 0 10 10]", "/FT /Tx /Kids [1 (a) /b [20 0 R] << >>]")}}},
  };
  // A deep chain of parents beyond the tree limit.
  std::vector<FormObject> deep = {
      {20, Widget("[0 0 10 10]", "/Parent 100 0 R /AS /Yes /AP << /N << /Yes 30 0 R >> >>")}};
  // Objects 100 to 398 each point to the next, and 399 ends the chain with /FT /Btn, putting 300
  // ancestors above the widget.
  for (int i = 100; i < 399; ++i) deep.push_back({i, "<< /Parent " + std::to_string(i + 1) + " 0 R >>"});
  deep.push_back({399, "<< /FT /Btn >>"});

  std::vector<std::pair<std::string, std::vector<FormObject>>> all;
  for (const Case& c : cases) all.push_back({c.name, c.objects});
  all.push_back({"deep parent chain", deep});
  for (const auto& [name, objects] : all) {
    FormSpec spec;
    // The widget under test, then one that must still be drawn.
    spec.annots = "20 0 R 40 0 R";
    spec.fields = "20 0 R 40 0 R";
    spec.objects = objects;
    spec.objects.push_back(Filled(30, "1 0 0", 10, 10));
    spec.objects.push_back({40, Widget("[100 100 120 120]", "/FT /Tx /T (last) /AP << /N 41 0 R >>")});
    spec.objects.push_back(Filled(41, "0 0 1", 20, 20));
    const auto out = RenderForm(spec);
    EXPECT_EQ(out.error, "") << name;
    const auto blue = FillsOf(out.scene, kBlue);
    ASSERT_EQ(blue.size(), 1u) << name;
    ExpectRect(Bounds(blue[0]), Px(100), Px(80), Px(120), Px(100), name);
  }
}

TEST(WidgetsTest, InheritedFieldTypeWalkEndsOnLoops) {
  FormSpec spec;
  spec.annots = "20 0 R";
  spec.fields = "20 0 R";
  spec.objects = {{20, Widget("[0 0 10 10]", "/Parent 21 0 R /Other 23 0 R")},
                  {21, "<< /Parent 22 0 R >>"},
                  {22, "<< /Parent 21 0 R >>"},
                  {23, "<< /Parent 24 0 R >>"},
                  {24, "<< /Parent 25 0 R >>"},
                  {25, "<< /FT /Tx >>"}};
  rendertest::Document document;
  ASSERT_TRUE(document.Load(rendertest::MakeFormPdf(spec)));
  // Looks an object up by number with generation 0 in the document's store. It returns the object
  // as a dictionary, or null when the object is absent or of another type.
  auto dict = [&](int n) {
    const auto& store = *document.doc->ObjectStore;
    const int index = store.IndexOf(document.doc->DocNumber, n, 0);
    return index < 0 ? nullptr : dynamic_cast<const TkqPDFDictObject*>(store.GetObject(index)->Obj());
  };
  ASSERT_NE(dict(21), nullptr);
  // 21 and 22 are each other's parent and neither has /FT, so the walk must stop on the repeat and
  // return null.
  EXPECT_EQ(document.doc->FindInheritedFieldType(dict(21)), nullptr);
  ASSERT_NE(dict(23), nullptr);
  // From 23 the walk passes 24 and reaches 25, whose /FT /Tx is returned.
  const TkqPDFNameObject* type = document.doc->FindInheritedFieldType(dict(23));
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->Value, "/Tx");
  EXPECT_EQ(document.doc->FindInheritedFieldType(dict(25)), nullptr);  // the field itself does not count
}

}  // namespace
