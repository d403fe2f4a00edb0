// Colour operators, colour spaces and ExtGState alphas, as the colours of
// the recorded fills and strokes. Colours with alpha are laid on white by
// the drawing layer.
#include <gtest/gtest.h>

#include "tests/support/RenderSupport.h"

namespace {

using rendertest::DrawOp;
using rendertest::PageSpec;
using rendertest::RenderScene;

// The colour spaces and graphics states the cases may name.
const char* kResources =
    "/ColorSpace << /ICC [/ICCBased 10 0 R] /ICCRef 11 0 R /ICCGray [/ICCBased 12 0 R] "
    "/SepRGB [/Separation /Spot [/ICCBased 10 0 R] 13 0 R] /SepName [/Separation /Spot /DeviceRGB 13 0 R] "
    "/SepCMYK [/Separation /Spot /DeviceCMYK 13 0 R] /Cal [/CalRGB << /WhitePoint [1 1 1] >>] "
    "/Lab [/Lab << /WhitePoint [1 1 1] >>] /NoN [/ICCBased 14 0 R] >> "
    "/ExtGState << /Half << /ca 0.5 /CA 0.5 >> /Over << /ca 2 >> /Ref 15 0 R >>";

// Gives the page the numbered objects that kResources refers to: 10 and 12 are ICC profile streams
// of three and one components, 11 is an ICCBased array reached by reference, 13 is a type 2
// function from white at tint 0 to black at tint 1, 14 is a stream with no /N, and 15 is the
// graphics state behind /Ref.
PageSpec ColourPage(const std::string& content) {
  PageSpec spec = rendertest::Page(content, kResources);
  // Assigned as a whole, so any objects Page put in the spec are replaced; the streams are empty,
  // with /Length 0, since only their dictionaries matter here.
  spec.objects = {
      {10, "<< /N 3 /Length 0 >>\nstream\n\nendstream"},
      {11, "[/ICCBased 10 0 R]"},
      {12, "<< /N 1 /Length 0 >>\nstream\n\nendstream"},
      {13, "<< /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [0 0 0] /N 1 >>"},
      {14, "<< /Length 0 >>\nstream\n\nendstream"},
      {15, "<< /ca 0.5 >>"},
  };
  return spec;
}

// One case: the colour operators to run, and the colours expected on the single fill record and
// the single stroke record.
struct ColourCase {
  const char* name;
  const char* content;  // before a rectangle that is filled and stroked
  qf::COLORREF fill;
  qf::COLORREF stroke;
};

TEST(ColourTest, OperatorsSpacesAndAlphasGiveTheRecordedColours) {
  // Black is what a colour never set keeps, as the cases that set nothing expect.
  const qf::COLORREF black = qf::RGB(0, 0, 0), white = qf::RGB(255, 255, 255);
  // Worked values: 0.5 gray is 127.5 and is recorded as 128, and 0.2 gives 51; cmyk 0.5 0 0 0.6
  // gives red 255 minus min(255, 128 + 153) = 0, and green and blue 255 minus 153 = 102; red at
  // alpha 0.5 over white is 255, 127, 127.
  const ColourCase cases[] = {
      {"gray, halves to even", "0.5 g 0.2 G", qf::RGB(128, 128, 128), qf::RGB(51, 51, 51)},
      {"rgb", "1 0 0 rg 0 0 1 RG", qf::RGB(255, 0, 0), qf::RGB(0, 0, 255)},
      {"components outside 0..1 are clamped", "2 -1 0.5 rg 3 G", qf::RGB(255, 0, 128), white},
      {"cmyk as byte sums", "0 1 0 0 k 0.5 0 0 0.6 K", qf::RGB(255, 0, 255), qf::RGB(0, 102, 102)},
      {"cmyk sums past 255", "1 1 1 1 k", black, black},
      {"device spaces by name", "/DeviceRGB cs 0 0 1 sc /DeviceCMYK CS 0 0 1 0 SC", qf::RGB(0, 0, 255),
       qf::RGB(255, 255, 0)},
      {"sc before any cs sets nothing", "0.5 sc 1 SC", black, black},
      {"gray is tested first", "/DeviceGray cs /DeviceRGB cs 0.5 sc", qf::RGB(128, 128, 128), black},
      {"ICCBased as a direct array", "/ICC cs 0 1 0 sc", qf::RGB(0, 255, 0), black},
      {"ICCBased by reference", "/ICCRef CS 0 1 0 SCN", black, qf::RGB(0, 255, 0)},
      {"ICCBased with one component", "/ICCGray cs 0.2 scn", qf::RGB(51, 51, 51), black},
      {"ICCBased without /N gives no colour", "1 0 0 rg /NoN cs 0 1 0 sc", qf::RGB(255, 0, 0), black},
      {"CalRGB", "/Cal cs 0 0 1 sc", qf::RGB(0, 0, 255), black},
      {"Lab gives no colour", "1 0 0 rg /Lab cs 0 0 1 sc", qf::RGB(255, 0, 0), black},
      {"separation: full tint is black", "/SepRGB cs 1 scn", black, black},
      {"separation: no tint is white", "/SepRGB cs 0 scn", white, black},
      {"separation before any scn sets nothing", "1 0 0 rg /SepRGB cs 1 sc", qf::RGB(255, 0, 0), black},
      {"separation with a named RGB alternate gives no colour", "1 0 0 rg /SepName cs 1 scn", qf::RGB(255, 0, 0),
       black},
      {"stroke separation to CMYK", "/SepCMYK CS 0.75 SCN", black, qf::RGB(127, 127, 127)},
      {"ExtGState alphas", "/Half gs 1 0 0 rg 0 0 1 RG", qf::RGB(255, 127, 127), qf::RGB(127, 127, 255)},
      {"ExtGState by reference", "/Ref gs 1 0 0 rg", qf::RGB(255, 127, 127), black},
      {"gs gives the current colours its alpha", "1 0 0 rg /Half gs", qf::RGB(255, 127, 127), qf::RGB(127, 127, 127)},
      {"alpha above 1 is clamped", "/Over gs 1 0 0 rg", qf::RGB(255, 0, 0), black},
      {"q resets the alphas for new colours", "/Half gs q 1 0 0 rg", qf::RGB(255, 0, 0), qf::RGB(127, 127, 127)},
      {"sc colours are opaque", "/Half gs /DeviceRGB cs 1 0 0 sc", qf::RGB(255, 0, 0), qf::RGB(127, 127, 127)},
      {"an unknown ExtGState changes nothing", "/Nothing gs 1 0 0 rg", qf::RGB(255, 0, 0), black},
  };
  for (const ColourCase& c : cases) {
    // Each case is a fresh page, so no colour or alpha carries over from an earlier case; the
    // appended B both fills and strokes one rectangle, giving one record of each.
    const auto scene = RenderScene(ColourPage(std::string(c.content) + " 10 10 100 100 re B"));
    const auto fills = scene.Of(DrawOp::Fill);
    const auto strokes = scene.Of(DrawOp::Stroke);
    // ASSERT returns from the whole test, so a case that records other than one fill or one stroke
    // stops every case after it.
    ASSERT_EQ(fills.size(), 1u) << c.name;
    ASSERT_EQ(strokes.size(), 1u) << c.name;
    EXPECT_EQ(fills[0].colour, c.fill) << c.name << std::hex << " got " << fills[0].colour;
    EXPECT_EQ(strokes[0].colour, c.stroke) << c.name << std::hex << " got " << strokes[0].colour;
  }
}

}  // namespace
