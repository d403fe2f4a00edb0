/*
 * Round-trips graphics objects through form text. A registered test component publishes a font,
 * pen, brush, bitmap and picture as nested objects. Each test reads a form from text, checks the
 * values and writes the form back. Fonts, pens and brushes travel as dotted properties, with the
 * font's size kept as its height. Bitmaps and pictures travel as hex data, and bad data is refused
 * with a read error naming the property.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/rtl/FormResource.h"
#include "platform/vcl/Graphics.h"
#include "tests/support/forms/TestComponents.h"

namespace qf::testforms {

// A component with the graphics objects controls publish.
class TTestPainter : public TComponent {
 public:
  using TComponent::TComponent;
  TFont Font;
  TPen Pen;
  TBrush Brush;
  TBitmap Glyph;
  TPicture Picture;
};

// Registering each member as an object property makes the reader and writer address its
// sub-properties as "Font.Name", "Pen.Style" and so on.
QF_REGISTER_CLASS(TTestPainter, TComponent) {
  t.Object("Font", &TTestPainter::Font);
  t.Object("Pen", &TTestPainter::Pen);
  t.Object("Brush", &TTestPainter::Brush);
  t.Object("Glyph", &TTestPainter::Glyph);
  t.Object("Picture", &TTestPainter::Picture);
}

namespace {

// Written back, this must match byte for byte, so its property order and indentation are the
// writer's own.
const char* const kPainter = R"(object F: TTestForm
  object P: TTestPainter
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -16
    Font.Name = 'Arial'
    Font.Style = [fsBold, fsUnderline]
    Pen.Color = clGray
    Pen.Style = psDot
    Brush.Style = bsClear
  end
end
)";

TEST(GraphicsProperties, FontsPensAndBrushesRoundTrip) {
  auto form = std::make_unique<TTestForm>(nullptr);
  ReadComponentFromText(form.get(), kPainter, "painter");
  auto* painter = static_cast<TTestPainter*>(form->FindComponent("P"));
  // Height -16 at 96 pixels per inch is 16 * 72 / 96 = 12 points.
  EXPECT_EQ(painter->Font.Size(), 12);
  EXPECT_TRUE(painter->Font.Style() == (TFontStyles{fsBold, fsUnderline}));
  EXPECT_EQ(painter->Pen.Style(), psDot);
  EXPECT_EQ(WriteComponentToText(*form), kPainter);
}

TEST(GraphicsProperties, FontSizeIsReadAndWrittenAsHeight) {
  auto form = std::make_unique<TTestForm>(nullptr);
  ReadComponentFromText(form.get(), "object F: TTestForm\n  object P: TTestPainter\n    Font.Size = 12\n  end\nend\n",
                        "size");
  // Size 12 becomes 12 * 96 / 72 = 16 pixels, written as a negative height.
  EXPECT_NE(WriteComponentToText(*form).find("Font.Height = -16\n"), std::string::npos);
}

TEST(GraphicsProperties, BitmapsTravelAsData) {
  auto form = std::make_unique<TTestForm>(nullptr);
  auto* painter = new TTestPainter(form.get());
  painter->SetName("P");
  painter->Glyph.SetPixelFormat(pf24bit);
  painter->Glyph.SetSize(3, 2);
  painter->Glyph.Canvas().SetPixels(0, 0, clRed);
  painter->Glyph.Canvas().SetPixels(2, 1, clBlue);
  std::string text = WriteComponentToText(*form);
  ASSERT_NE(text.find("Glyph.Data = {"), std::string::npos);

  auto copy = std::make_unique<TTestForm>(nullptr);
  ReadComponentFromText(copy.get(), text, "glyph");
  auto* read = static_cast<TTestPainter*>(copy->FindComponent("P"));
  EXPECT_EQ(read->Glyph.Width(), 3);
  EXPECT_EQ(read->Glyph.Height(), 2);
  EXPECT_EQ(read->Glyph.Canvas().Pixels(0, 0), clRed);
  EXPECT_EQ(read->Glyph.Canvas().Pixels(2, 1), clBlue);
  // Writing the copy gives identical text, so the pixel data survives reading and writing
  // unchanged.
  EXPECT_EQ(WriteComponentToText(*copy), text);

  // A picture names its graphic's class before the graphic's data.
  painter->Picture.Bitmap().Assign(&painter->Glyph);
  text = WriteComponentToText(*form);
  ASSERT_NE(text.find("Picture.Data = {\n      07544269746D6170"), std::string::npos) << text;  // "\x07TBitmap"
  auto withPicture = std::make_unique<TTestForm>(nullptr);
  ReadComponentFromText(withPicture.get(), text, "picture");
  read = static_cast<TTestPainter*>(withPicture->FindComponent("P"));
  ASSERT_NE(dynamic_cast<TBitmap*>(read->Picture.Graphic()), nullptr);
  EXPECT_EQ(read->Picture.Bitmap().Canvas().Pixels(2, 1), clBlue);
  EXPECT_EQ(WriteComponentToText(*withPicture), text);

  // A byte count beyond the property's data is refused, not trusted, and
  // a picture of a class that is no graphic is not made.
  std::string lying = "object F: TTestForm\n  object P: TTestPainter\n    Glyph.Data = {FF00000042}\n  end\nend\n";
  // This form is reused for the second bad case after the first read throws.
  auto bad = std::make_unique<TTestForm>(nullptr);
  try {
    ReadComponentFromText(bad.get(), lying, "lying");
    FAIL() << "read without error";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), "lying, line 3: Error reading P.Glyph.Data: Picture data longer than the property");
  }
  std::string notGraphic =
      "object F: TTestForm\n  object P: TTestPainter\n    Picture.Data = {05544D656D6F}\n  end\nend\n";
  try {
    ReadComponentFromText(bad.get(), notGraphic, "class");
    FAIL() << "read without error";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), "class, line 3: Error reading P.Picture.Data: Unknown picture class TMemo");
  }
}

}  // namespace
}  // namespace qf::testforms
