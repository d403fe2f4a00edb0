// The metafile processor's text side: fonts, text records, anchoring and
// the underline and strike-out test.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "export/kqDocUtils.h"
#include "tests/support/MetafileSupport.h"

namespace {

using mftest::EmfWriter;
using mftest::FontBody;
using mftest::MetafileTest;
using mftest::TextBody;

using Draw = std::function<void(EmfWriter&)>;

// Each call creates the font under handle 1 and then selects handle 1, so a second call replaces
// the first font. The escapement is in tenths of a degree, and the default height of -16 comes out
// as 12 points when no map mode is set.
void SelectFont(EmfWriter& emf, const std::u16string& face, qf::LONG height = -16, qf::LONG escapement = 0) {
  qf::LOGFONTW lf = mftest::Font(face, height);
  lf.lfEscapement = escapement;
  emf.Body(qf::EMR_EXTCREATEFONTINDIRECTW, FontBody(1, lf));
  emf.Words(qf::EMR_SELECTOBJECT, {1});
}

// Both axes get the same window and viewport extents, so the scale is viewport / window in x and
// in y; for example, 1000 and 500 halve every logical unit.
void Anisotropic(EmfWriter& emf, qf::LONG window, qf::LONG viewport) {
  emf.Words(qf::EMR_SETMAPMODE, {qf::MM_ANISOTROPIC});
  emf.Words(qf::EMR_SETWINDOWEXTEX, {window, window});
  emf.Words(qf::EMR_SETVIEWPORTEXTEX, {viewport, viewport});
}

// A fill without a bitmap over the bounds: a stretch blit with no bits.
void Fill(EmfWriter& emf, qf::RECTL bounds) {
  // The record is zero-initialised, so it carries no source bitmap, offsets or sizes; only the
  // bounds and the PATCOPY operation are set.
  qf::EMRSTRETCHBLT blit{};
  blit.rclBounds = bounds;
  blit.dwRop = qf::PATCOPY;
  emf.Struct(qf::EMR_STRETCHBLT, blit);
}

class MetafileText : public MetafileTest {};

// Each case sets vertical, horizontal and update-current-position bits in one combination, and
// checks that each bit decodes on its own. Mode 0 decodes as left, top and no update.
TEST_F(MetafileText, TextAlignmentDecoding) {
  struct Case {
    qf::DWORD mode;
    std::uint16_t flags;
  } cases[] = {
      {0, kqTaNoUpdateCP | kqTaLeft | kqTaTop},
      {qf::TA_BASELINE, kqTaNoUpdateCP | kqTaLeft | kqTaBaseline},
      {qf::TA_BOTTOM, kqTaNoUpdateCP | kqTaLeft | kqTaBottom},
      {qf::TA_CENTER, kqTaNoUpdateCP | kqTaCenter | kqTaTop},
      {qf::TA_RIGHT, kqTaNoUpdateCP | kqTaRight | kqTaTop},
      {qf::TA_UPDATECP, kqTaUpdateCP | kqTaLeft | kqTaTop},
      {qf::TA_BASELINE | qf::TA_CENTER | qf::TA_UPDATECP, kqTaUpdateCP | kqTaCenter | kqTaBaseline},
      {qf::TA_BOTTOM | qf::TA_RIGHT, kqTaNoUpdateCP | kqTaRight | kqTaBottom},
  };
  // Streaming the mode into the assertion names the failing case in the test output.
  for (const Case& c : cases) EXPECT_EQ(TkqMetafileProcessor::DecodeTextAlign(c.mode), c.flags) << c.mode;
}

// Each case writes its preceding records, creates font handle 1 without selecting it, and then
// checks only object-table entry 1.
TEST_F(MetafileText, FontObjects) {
  struct Case {
    const char* name;
    Draw before;  // records before the font
    qf::LOGFONTW lf;
    int size;  // points
    qf::TFontStyles style;
    std::uint8_t charset;
  };
  // The weight defaults to 400 and the face defaults to Arial, so a case varies only the height
  // unless it names more.
  auto lf = [](qf::LONG height, qf::LONG weight = 400, const std::u16string& face = u"Arial") {
    return mftest::Font(face, height, weight);
  };
  auto styled = [](qf::BYTE italic, qf::BYTE underline, qf::BYTE strikeOut) {
    qf::LOGFONTW f = mftest::Font(u"Arial", -16);
    f.lfItalic = italic;
    f.lfUnderline = underline;
    f.lfStrikeOut = strikeOut;
    return f;
  };
  auto charset = [](const std::u16string& face, qf::BYTE set) {
    qf::LOGFONTW f = mftest::Font(face, -16);
    f.lfCharSet = set;
    return f;
  };
  auto none = [](EmfWriter&) {};
  // This returns a Draw that writes just the map-mode record, so a case can choose the mode
  // without a lambda of its own.
  auto mapMode = [](int mode) { return [=](EmfWriter& e) { e.Words(qf::EMR_SETMAPMODE, {mode}); }; };
  auto world = [](qf::XFORM x) {
    return [=](EmfWriter& e) { e.Struct(qf::EMR_SETWORLDTRANSFORM, qf::EMRXFORM{{}, x}); };
  };
  using S = qf::TFontStyles;
  // Worked sizes: 16 pixels / 96 × 72 = 12 points, a world scale of 2 gives 24, and a quarter-turn
  // matrix keeps 12 because the rotation does not shrink the size. Under MM_TEXT, -32 and +32 both
  // give 24, and 0 is raised to 1. Anisotropic 1000/500 halves -32 to 12, while a zero viewport
  // leaves it at 24. Only weight 700 counts as bold.
  const Case cases[] = {
      {"no map mode: points from pixels", none, lf(-16), 12, S(), 0},
      {"no map mode, scaled", world({2, 0, 0, 2, 0, 0}), lf(-16), 24, S(), 0},
      {"no map mode, rotated a quarter keeps its size", world({0, 1, -1, 0, 0, 0}), lf(-16), 12, S(), 0},
      {"text mode: pixels", mapMode(qf::MM_TEXT), lf(-32), 24, S(), 0},
      {"a cell height gives a positive size", mapMode(qf::MM_TEXT), lf(32), 24, S(), 0},
      {"height 0 gives at least a point", mapMode(qf::MM_TEXT), lf(0), 1, S(), 0},
      {"anisotropic, half size", [](EmfWriter& e) { Anisotropic(e, 1000, 500); }, lf(-32), 12, S(), 0},
      {"anisotropic, viewport below a pixel", [](EmfWriter& e) { Anisotropic(e, 1000, 0); }, lf(-32), 24, S(), 0},
      {"weight 600 is not bold", none, lf(-16, 600), 12, S(), 0},
      {"weight 700 is bold", none, lf(-16, 700), 12, S{qf::fsBold}, 0},
      {"weight 800 is not bold", none, lf(-16, 800), 12, S(), 0},
      {"italic, underline, strike-out", none, styled(1, 1, 1), 12, S{qf::fsItalic, qf::fsUnderline, qf::fsStrikeOut},
       0},
      {"the one charset of a face", none, charset(u"Symbol", qf::DEFAULT_CHARSET), 12, S(), qf::SYMBOL_CHARSET},
      {"a face of many charsets takes the code page's", none, charset(u"Arial", qf::DEFAULT_CHARSET), 12, S(), 0},
      {"a charset given stays", none, charset(u"Arial", qf::GREEK_CHARSET), 12, S(), qf::GREEK_CHARSET},
  };
  // TearDown and SetUp run before every case, so objects and items from the previous case never
  // carry over.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    EmfWriter emf;
    c.before(emf);
    emf.Body(qf::EMR_EXTCREATEFONTINDIRECTW, FontBody(1, c.lf));
    TkqMetafileProcessor& p = Process(emf);
    const TkqGDIOBJ* entry = p.Object(1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Kind, kqObjFont);
    // The face name is compared after conversion to the ANSI string that the font object stores.
    EXPECT_EQ(entry->Font.Name(), qf::WideToAnsi(std::u16string(c.lf.lfFaceName)));
    EXPECT_EQ(entry->Font.Size(), c.size);
    // The stored height stays negative in every case, including the case that gives a positive
    // cell height.
    EXPECT_LT(entry->Font.Height(), 0);
    EXPECT_EQ(entry->Font.Style(), c.style);
    EXPECT_EQ(entry->Font.Charset(), c.charset);
  }
}

// Items to render leave out text here, so the font record is not kept, yet the brush record that
// follows is still processed into the current state.
TEST_F(MetafileText, FontsAreNotKeptWhileTextIsNotWanted) {
  engine_.ItemsToRender = TkqItemsToRender{irImage, irShape};
  EmfWriter emf;
  emf.Body(qf::EMR_EXTCREATEFONTINDIRECTW, FontBody(1, mftest::Font(u"Arial", -16)));
  // The brush record words are handle 2, solid style, colour 0x00FF00 and a hatch of 0.
  emf.Words(qf::EMR_CREATEBRUSHINDIRECT, {2, qf::BS_SOLID, 0x00FF00, 0});
  emf.Words(qf::EMR_SELECTOBJECT, {2});
  emf.Body(qf::EMR_EXTTEXTOUTW, TextBody(0, 0, u"text"));
  TkqMetafileProcessor& p = Process(emf);
  EXPECT_EQ(p.Object(1), nullptr);
  EXPECT_EQ(p.State().Brush.Color(), 0x00FF00);
  EXPECT_TRUE(All<TkqTextItem>().empty());
}

// Each case names a font to select, or none (null face), chooses the ANSI or wide text record, and
// gives the text item it expects; an empty expected text means no item at all.
TEST_F(MetafileText, Characters) {
  struct Case {
    const char* name;
    const char16_t* face;  // selected font, or none
    bool ansi;
    std::u16string chars;
    qf::DWORD options;
    std::u16string text;  // empty: no item
    bool needsUnicode;
  };
  const Case cases[] = {
      {"zero units are dropped", u"Arial", false, std::u16string(u"A\0B", 3), 0, u"AB", false},
      {"Unicode with a text font", u"Arial", false, u"\u03A9\u00E9", 0, u"\u03A9\u00E9", true},
      {"Latin-1 needs no Unicode", u"Arial", false, u"caf\u00E9", 0, u"caf\u00E9", false},
      {"symbol fonts keep the low byte", u"Symbol", false, u"\uF041\uF061", 0, u"Aa", false},
      {"no font selected: the low byte through the code page", nullptr, false, u"\u0141\u0180", 0, u"A\u20AC", false},
      {"a unit whose low byte is 0 is dropped", nullptr, false, u"x\u0100y", 0, u"xy", false},
      {"bytes through the code page", nullptr, true, u"caf\u00E9 \u0080", 0, u"caf\u00E9 \u20AC", false},
      {"glyph indexes are no text", u"Arial", false, u"\u0024\u0025", qf::ETO_GLYPH_INDEX, u"", false},
      {"no characters, no item", u"Arial", false, u"", 0, u"", false},
      {"only zero units, no item", u"Arial", false, std::u16string(u"\0\0", 2), 0, u"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    EmfWriter emf;
    if (c.face) SelectFont(emf, c.face);
    emf.Body(c.ansi ? qf::EMR_EXTTEXTOUTA : qf::EMR_EXTTEXTOUTW,
             TextBody(10, 20, c.chars, {}, c.options, {0, 0, -1, -1}, c.ansi));
    Process(emf);
    std::vector<TkqTextItem*> texts = All<TkqTextItem>();
    if (c.text.empty()) {
      EXPECT_TRUE(texts.empty());
      continue;
    }
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->Text(), c.text);
    // Every text item built from a record carries the metafile flag, whatever its characters are.
    EXPECT_EQ(texts[0]->Flags[kqTextFromMetafile], 1);
    EXPECT_EQ(texts[0]->Flags[kqTextNeedsUnicode], c.needsUnicode ? 1 : 0);
  }
}

// Each case checks the advances stored on the text item after the world transform or the mapping
// has been applied and the character filtering has been done.
TEST_F(MetafileText, Advances) {
  struct Case {
    const char* name;
    Draw before;
    std::u16string chars;
    std::vector<qf::INT> dx;
    qf::DWORD options;
    std::vector<double> expected;
  };
  auto none = [](EmfWriter&) {};
  // Worked advances: an x scale of 2 doubles 10, 20, 30, and anisotropic 200/100 halves them.
  // Dropping the zero unit in "A\0B" folds its 5 into A's 10, giving 15 and 20. With ETO_PDY the
  // values come in x, y pairs, and only the x values are kept.
  const Case cases[] = {
      {"as given", none, u"ABC", {10, 20, 30}, 0, {10, 20, 30}},
      {"scaled by the world transform",
       [](EmfWriter& e) {
         e.Struct(qf::EMR_SETWORLDTRANSFORM, qf::EMRXFORM{{}, qf::XFORM{2, 0, 0, 1, 0, 0}});
       },
       u"ABC",
       {10, 20, 30},
       0,
       {20, 40, 60}},
      {"scaled by the mapping", [](EmfWriter& e) { Anisotropic(e, 200, 100); }, u"ABC", {10, 20, 30}, 0, {5, 10, 15}},
      {"a dropped character's advance goes to the one before",
       none,
       std::u16string(u"A\0B", 3),
       {10, 5, 20},
       0,
       {15, 20}},
      {"vertical advances are skipped", none, u"AB", {10, 99, 20, 99}, qf::ETO_PDY, {10, 20}},
      {"none given", none, u"AB", {}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    EmfWriter emf;
    c.before(emf);
    SelectFont(emf, u"Arial");
    emf.Body(qf::EMR_EXTTEXTOUTW, TextBody(0, 0, c.chars, c.dx, c.options));
    Process(emf);
    TkqTextItem* text = Only<TkqTextItem>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Dx, c.expected);
  }
}

// At an input resolution of 192, the position 100 becomes 50, but the advances stay at 10 and 20.
TEST_F(MetafileText, AdvancesIgnoreTheInputResolution) {
  engine_.SetInputXRes(192);
  EmfWriter emf;
  SelectFont(emf, u"Arial");
  emf.Body(qf::EMR_EXTTEXTOUTW, TextBody(100, 0, u"AB", {10, 20}));
  Process(emf);
  TkqTextItem* text = Only<TkqTextItem>();
  ASSERT_NE(text, nullptr);
  EXPECT_DOUBLE_EQ(text->X, 50);
  EXPECT_EQ(text->Dx, (std::vector<double>{10, 20}));
}

// Both background modes are run. The text colour goes to the font and the background colour goes
// to the item's brush, and the mode chooses a solid or a clear brush style.
TEST_F(MetafileText, PositionColoursAndClip) {
  for (qf::DWORD bkMode : {qf::OPAQUE, qf::TRANSPARENT}) {
    SCOPED_TRACE(bkMode);
    TearDown();
    SetUp();
    EmfWriter emf;
    SelectFont(emf, u"Arial");
    emf.Words(qf::EMR_SETTEXTCOLOR, {0x0000FF});
    emf.Words(qf::EMR_SETBKCOLOR, {0xFF0000});
    emf.Words(qf::EMR_SETBKMODE, {bkMode});
    emf.Body(qf::EMR_EXTTEXTOUTW, TextBody(100, 50, u"Hi", {}, qf::ETO_CLIPPED, {90, 40, 200, 80}));
    // The extra offset (10, 20) moves the position from (100, 50) to (110, 70) and moves the clip
    // rectangle (90, 40, 200, 80) to (100, 60, 210, 100).
    Process(emf, 10, 20);
    TkqTextItem* text = Only<TkqTextItem>();
    ASSERT_NE(text, nullptr);
    EXPECT_DOUBLE_EQ(text->X, 110);
    EXPECT_DOUBLE_EQ(text->Y, 70);
    EXPECT_EQ(text->Font.Name(), "Arial");
    EXPECT_EQ(text->Font.Size(), 12);
    EXPECT_EQ(text->Font.Color(), 0x0000FF);
    EXPECT_EQ(text->Brush.Color(), 0xFF0000);
    EXPECT_EQ(text->Brush.Style(), bkMode == qf::OPAQUE ? qf::bsSolid : qf::bsClear);
    EXPECT_TRUE(text->Clipped);
    EXPECT_DOUBLE_EQ(text->ClipRect.Left, 100);
    EXPECT_DOUBLE_EQ(text->ClipRect.Top, 60);
    EXPECT_DOUBLE_EQ(text->ClipRect.Right, 210);
    EXPECT_DOUBLE_EQ(text->ClipRect.Bottom, 100);
    // Without a background rectangle nothing else is made.
    EXPECT_TRUE(All<TkqShapeItem>().empty());
  }
}

// The escapement is in tenths of a degree. 905 rounds to 90 and 915 rounds to 92, while -900 comes
// out as 270 and 3600 as 0, so angles wrap into one turn.
TEST_F(MetafileText, Angles) {
  struct Case {
    qf::LONG escapement;
    int angle;
  } cases[] = {{900, 90}, {905, 90}, {915, 92}, {-900, 270}, {3600, 0}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.escapement);
    TearDown();
    SetUp();
    EmfWriter emf;
    SelectFont(emf, u"Arial", -16, c.escapement);
    emf.Body(qf::EMR_EXTTEXTOUTW, TextBody(0, 0, u"x"));
    Process(emf);
    TkqTextItem* text = Only<TkqTextItem>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Angle, c.angle);
  }
}

// Each case runs ETO_OPAQUE with a background colour of 0x00FF00 and checks which shape, if any,
// is drawn under the text.
TEST_F(MetafileText, OpaqueBackground) {
  struct Case {
    const char* name;
    Draw before;
    qf::RECTL rect;
    int kind;  // -1: none
    TkqFloatPoint a, b;
  };
  auto none = [](EmfWriter&) {};
  // In the last case the scale is 100/200 and the viewport origin is (5, 7). The point 10 maps to
  // 10 × 0.5 + 5 = 10 in x and 10 × 0.5 + 7 = 12 in y, and (50, 30) maps to (30, 22).
  const Case cases[] = {
      {"a rectangle in the background colour", none, {10, 10, 50, 30}, kqShapeRectangle, {10, 10}, {50, 30}},
      {"also while the background mode is transparent",
       [](EmfWriter& e) { e.Words(qf::EMR_SETBKMODE, {qf::TRANSPARENT}); },
       {10, 10, 50, 30},
       kqShapeRectangle,
       {10, 10},
       {50, 30}},
      {"no height: a line", none, {10, 10, 50, 10}, kqShapeLine, {10, 10}, {50, 10}},
      {"the empty rectangle draws nothing", none, {0, 0, -1, -1}, -1, {}, {}},
      {"placed as the text is",
       [](EmfWriter& e) {
         Anisotropic(e, 200, 100);
         e.Words(qf::EMR_SETVIEWPORTORGEX, {5, 7});
       },
       {10, 10, 50, 30},
       kqShapeRectangle,
       {10, 12},
       {30, 22}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    EmfWriter emf;
    c.before(emf);
    SelectFont(emf, u"Arial");
    emf.Words(qf::EMR_SETBKCOLOR, {0x00FF00});
    emf.Body(qf::EMR_EXTTEXTOUTW, TextBody(10, 10, u"Hi", {}, qf::ETO_OPAQUE, c.rect));
    Process(emf);
    std::vector<TkqShapeItem*> shapes = All<TkqShapeItem>();
    // Exactly one text item is required before the shapes are looked at, so a missing text item
    // fails here rather than in a shape check.
    ASSERT_EQ(All<TkqTextItem>().size(), 1u);
    if (c.kind < 0) {
      EXPECT_TRUE(shapes.empty());
      continue;
    }
    ASSERT_EQ(shapes.size(), 1u);
    TkqShapeItem& s = *shapes[0];
    EXPECT_EQ(s.Kind, c.kind);
    EXPECT_DOUBLE_EQ(s.Points[0].X, c.a.X);
    EXPECT_DOUBLE_EQ(s.Points[0].Y, c.a.Y);
    EXPECT_DOUBLE_EQ(s.Points[1].X, c.b.X);
    EXPECT_DOUBLE_EQ(s.Points[1].Y, c.b.Y);
    if (c.kind == kqShapeRectangle) {
      EXPECT_EQ(s.Brush->Color(), 0x00FF00);
      EXPECT_EQ(s.Brush->Style(), qf::bsSolid);
      EXPECT_EQ(s.Pen.Style(), qf::psClear);
    } else {
      EXPECT_EQ(s.Pen.Color(), 0x00FF00);
    }
    // The text itself lies over it.
    const TkqTextItem* text = All<TkqTextItem>()[0];
    EXPECT_DOUBLE_EQ(text->X, c.a.X);
    EXPECT_DOUBLE_EQ(text->Y, c.a.Y);
  }
}

// The descent of a font in points, as the screen measures it.
double DescentPoints(qf::TFont& font) {
  // The font is selected into the screen device context only long enough to read its metrics, and
  // the old object is restored before the context is released.
  qf::HDC dc = qf::GetDC(nullptr);
  qf::HGDIOBJ old = qf::SelectObject(dc, font.Handle());
  qf::TEXTMETRICW tm;
  qf::GetTextMetricsW(dc, &tm);
  qf::SelectObject(dc, old);
  qf::ReleaseDC(nullptr, dc);
  // The descent in pixels is converted to points at 96 per inch; for example, 3 pixels gives 2.25
  // points.
  return tm.tmDescent / 96.0 * 72;
}

// The expected moves are built from the measured extent of "Hello" and from a baseline offset d,
// which is the 12-point size plus the screen descent. With a quarter turn, the offsets rotate:
// bottom moves x by -h, and right moves y by +w.
TEST_F(MetafileText, AnchoringMovesToTheTopLeftCorner) {
  qf::TFont font;
  font.SetName("Arial");
  font.SetHeight(-16);
  const qf::SIZE extent = kqMeasureText(font, u"Hello");
  const double w = extent.cx, h = extent.cy;
  const double d = 12 + DescentPoints(font);
  ASSERT_GT(w, 0);
  ASSERT_GT(h, 0);
  struct Case {
    const char* name;
    qf::DWORD align;
    qf::LONG escapement;
    double dx, dy;  // the move of the reference point
  } cases[] = {
      {"top left", qf::TA_TOP | qf::TA_LEFT, 0, 0, 0},
      {"baseline", qf::TA_BASELINE, 0, 0, -d},
      {"bottom", qf::TA_BOTTOM, 0, 0, -h},
      {"centre", qf::TA_CENTER, 0, -w / 2, 0},
      {"right", qf::TA_RIGHT, 0, -w, 0},
      {"bottom centre", qf::TA_BOTTOM | qf::TA_CENTER, 0, -w / 2, -h},
      {"baseline right", qf::TA_BASELINE | qf::TA_RIGHT, 0, -w, -d},
      {"bottom, turned a quarter", qf::TA_BOTTOM, 900, -h, 0},
      {"right, turned a quarter", qf::TA_RIGHT, 900, 0, w},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    EmfWriter emf;
    SelectFont(emf, u"Arial", -16, c.escapement);
    emf.Words(qf::EMR_SETTEXTALIGN, {c.align});
    emf.Body(qf::EMR_EXTTEXTOUTW, TextBody(200, 300, u"Hello"));
    Process(emf);
    TkqTextItem* text = Only<TkqTextItem>();
    ASSERT_NE(text, nullptr);
    // A tolerance of 1e-9 lets each expected move, computed in double precision, be compared
    // directly against the processor's result.
    EXPECT_NEAR(text->X, 200 + c.dx, 1e-9);
    EXPECT_NEAR(text->Y, 300 + c.dy, 1e-9);
  }
}

// With separate text lists, the text item goes to the text list, while its opaque background shape
// stays in the main list.
TEST_F(MetafileText, TextGoesToTheTextListWhenTheEngineKeepsItApart) {
  engine_.SeparateTextLists = true;
  EmfWriter emf;
  SelectFont(emf, u"Arial");
  emf.Body(qf::EMR_EXTTEXTOUTW, TextBody(10, 10, u"Hi", {}, qf::ETO_OPAQUE, {10, 10, 50, 30}));
  Process(emf);
  EXPECT_EQ(All<TkqTextItem>(&TextItems()).size(), 1u);
  EXPECT_TRUE(All<TkqTextItem>().empty());
  EXPECT_EQ(All<TkqShapeItem>().size(), 1u);
}

// --- Underline and strike-out drawn as fills

class MetafileDecoration : public MetafileTest {
 protected:
  // Text "Hello" of 12 points at (100, 50), then the fills.
  void Draw(const std::vector<qf::RECTL>& fills, int mapMode = 0, bool secondText = false) {
    EmfWriter emf;
    // A map mode of 0 writes no record, so the processor's default mapping applies.
    if (mapMode) emf.Words(qf::EMR_SETMAPMODE, {mapMode});
    SelectFont(emf, u"Arial");
    emf.Body(qf::EMR_EXTTEXTOUTW, TextBody(100, 50, u"Hello"));
    // The second text lies on the same y of 50, further right, so it forms the rest of the line.
    if (secondText) emf.Body(qf::EMR_EXTTEXTOUTW, TextBody(200, 50, u"world"));
    for (const qf::RECTL& r : fills) Fill(emf, r);
    Process(emf);
  }
};

// A matching fill is absorbed into the text's style and leaves no shape, while a fill that does
// not match stays as a shape.
TEST_F(MetafileDecoration, FillsUnderAndThroughText) {
  struct Case {
    const char* name;
    std::vector<qf::RECTL> fills;
    qf::TFontStyles style;
    std::size_t shapes;
  } cases[] = {
      // One font size (12 points = 16 pixels) below the top of the text.
      {"underline", {{100, 66, 150, 67}}, {qf::fsUnderline}, 0},
      {"underline found one pixel left of the text", {{99, 66, 150, 67}}, {qf::fsUnderline}, 0},
      {"strike-out", {{100, 60, 150, 61}}, {qf::fsStrikeOut}, 0},
      {"another column", {{120, 66, 150, 67}}, {}, 1},
      {"too far below", {{100, 90, 150, 91}}, {}, 1},
      {"only the first three fills after text are tested",
       {{0, 500, 10, 510}, {0, 500, 10, 510}, {0, 500, 10, 510}, {100, 66, 150, 67}},
       {},
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Draw(c.fills);
    TkqTextItem* text = Only<TkqTextItem>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Font.Style(), c.style);
    EXPECT_EQ(All<TkqShapeItem>().size(), c.shapes);
  }
}

// A single underline fill after two texts on the same line marks both texts as underlined.
TEST_F(MetafileDecoration, TheRestOfTheLineTakesTheStyle) {
  Draw({{100, 66, 150, 67}}, 0, true);
  std::vector<TkqTextItem*> texts = All<TkqTextItem>();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_TRUE(texts[0]->Font.Style().Contains(qf::fsUnderline));
  EXPECT_TRUE(texts[1]->Font.Style().Contains(qf::fsUnderline));
}

// Under MM_TEXT, the underline is placed from the font's outline metrics rather than one font size
// below the top.
TEST_F(MetafileDecoration, TextModeUsesTheFontsUnderlineMetrics) {
  qf::TFont font;
  font.SetName("Arial");
  font.SetHeight(-16);
  qf::HDC dc = qf::GetDC(nullptr);
  qf::HGDIOBJ old = qf::SelectObject(dc, font.Handle());
  qf::OUTLINETEXTMETRICW otm;
  ASSERT_TRUE(qf::GetOutlineTextMetricsW(dc, sizeof otm, &otm));
  qf::SelectObject(dc, old);
  qf::ReleaseDC(nullptr, dc);
  // In points, one less than the font's own underline position.
  const double under = std::abs(otm.otmsUnderscorePosition / 96.0 * 72 - 1);
  // Rounding up to a whole logical unit can push the fill past the underline; the next assertion
  // checks that it still lies within the underline's thickness.
  const qf::LONG top = static_cast<qf::LONG>(std::ceil(50 + under));
  ASSERT_LE(top, 50 + under + otm.otmsUnderscoreSize / 96.0 * 72) << "the font's underline is too thin to hit";
  Draw({{100, top, 150, top + 1}}, qf::MM_TEXT);
  TkqTextItem* text = Only<TkqTextItem>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Font.Style(), qf::TFontStyles{qf::fsUnderline});
  EXPECT_TRUE(All<TkqShapeItem>().empty());
}

}  // namespace
