// The settings objects of bevels, fills and effects as a form resource
// holds them: read into a component and written back the same.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/rtl/FormResource.h"
#include "platform/rtl/PropertyTable.h"
#include "ui/ZKTBevel.h"
#include "ui/ZKTBitmapEffectObject.h"

namespace {

// Holds one of each settings object as a plain field, so the resource reader can reach them
// through dotted paths such as Bevel.WidthOuter or Effect.AlphaBlend.FillObject.Style.
class TStreamedPanel : public qf::TComponent {
 public:
  using TComponent::TComponent;
  TZKTBevel Bevel;
  TZKTFillObject FillObject;
  TZKTBitmapEffectObject Effect;
};

// Registers the three fields as nested objects under the names the text uses; the reader resolves
// the "Bevel.", "FillObject." and "Effect." prefixes through these entries.
QF_REGISTER_CLASS(TStreamedPanel, qf::TComponent) {
  t.Object("Bevel", &TStreamedPanel::Bevel);
  t.Object("FillObject", &TStreamedPanel::FillObject);
  t.Object("Effect", &TStreamedPanel::Effect);
}

// The last check compares the writer's output with this text byte for byte, so the property order,
// indentation and the trailing newline after "end" must be exactly what WriteComponentToText
// produces.
const char* const kPanel = R"(object P: TStreamedPanel
  Bevel.StyleOuter = bvRaised
  Bevel.WidthOuter = 2
  Bevel.BorderSides = [fsBottom, fsTop]
  Bevel.BorderWidth = 3
  Bevel.Mode = bmEdge
  Bevel.StandardStyle = lsRaisedspb
  FillObject.Style = sfGradient
  FillObject.Gradient.Color = clRed
  FillObject.Gradient.Style = gstTopLeft
  FillObject.Brush.Color = clYellow
  FillObject.Options = [foFillInner]
  Effect.AlphaBlend.Strength = 0.25
  Effect.AlphaBlend.FillObject.Style = sfBrush
  Effect.AlphaBlend.FillObject.Options = [foFillInner, foGrUseBitmap]
  Effect.GrayScale = True
  Effect.Brightness = -40
end
)";

TEST(ZKTSettingsStreaming, BevelFillAndEffectRoundTrip) {
  auto panel = std::make_unique<TStreamedPanel>(nullptr);
  qf::ReadComponentFromText(panel.get(), kPanel, "panel");
  EXPECT_EQ(panel->Bevel.Mode(), bmEdge);
  EXPECT_EQ(panel->Bevel.BorderSides(), TZKTFrameSides({fsBottom, fsTop}));
  // The expected 5 is WidthOuter 2 plus BorderWidth 3 as the text sets them.
  EXPECT_EQ(panel->Bevel.FrameWidth(), 5);
  EXPECT_EQ(panel->FillObject.Style(), sfGradient);
  EXPECT_EQ(panel->FillObject.Gradient().Style(), gstTopLeft);
  EXPECT_EQ(panel->FillObject.Brush().Color(), qf::clYellow);
  EXPECT_EQ(panel->Effect.AlphaBlend().Strength(), 0.25);
  EXPECT_EQ(panel->Effect.Brightness(), -40);
  // The summary names only the effects the text switches on: alpha blending, grey scale and
  // brightness.
  EXPECT_EQ(panel->Effect.GetSummary(), "{alpha,GS,B}");
  EXPECT_EQ(qf::WriteComponentToText(*panel), kPanel);
}

// A width of 51 lies outside the bevel's accepted range, so the read throws instead of storing it.
TEST(ZKTSettingsStreaming, ABevelWidthOutOfRangeIsAnErrorOfTheResource) {
  auto panel = std::make_unique<TStreamedPanel>(nullptr);
  EXPECT_ANY_THROW(
      qf::ReadComponentFromText(panel.get(), "object P: TStreamedPanel\n  Bevel.WidthInner = 51\nend\n", "panel"));
  // After the failed read WidthInner is still 1, so the rejected 51 never reached the bevel.
  EXPECT_EQ(panel->Bevel.WidthInner(), 1);
}

}  // namespace
