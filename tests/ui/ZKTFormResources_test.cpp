// Settings objects inside a form resource: the values the program's forms
// set, the gradient's colour list and the wave's data as defined properties,
// old button-style names, and a component written out reading back the same.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/rtl/Filer.h"
#include "platform/rtl/FormResource.h"
#include "platform/rtl/PropertyTable.h"
#include "ui/ZKTButtonBase.h"
#include "ui/ZKTButtonLayout.h"
#include "ui/ZKTFXCaption.h"
#include "ui/ZKTGradient.h"
#include "ui/ZKTWave.h"

namespace formtest {

// A component holding one of each settings object, reached in form text as nested objects. The
// button style is carried through a defined property.
class TSettingsHolder : public qf::TComponent {
 public:
  using qf::TComponent::TComponent;
  TZKTFxCaption FontFX;
  TZKTButtonLayout ButtonLayout;
  TZKTGlyphTextLayout Alignment;
  TZKTGradient Gradient;
  TZKTWave Wave;
  TZKTUserButtonStyle ButtonStyle = ubsWin31;
  // Set only by the button-style reader, when an old style name implies it.
  bool CtlXP = false;

  void DefineProperties(qf::TFiler& filer) override {
    qf::TComponent::DefineProperties(filer);
    // The reader maps the name onto ButtonStyle and CtlXP. The writer stores the style as an
    // identifier. The last argument is true only when the style differs from ubsWin31, so the
    // default is never written.
    filer.DefineProperty(
        "ButtonStyle", [this](qf::TReader& r) { ZKTReadUserButtonStyle(r, ButtonStyle, CtlXP); },
        [this](qf::TWriter& w) { w.WriteIdent(ZKTUserButtonStyleName(ButtonStyle)); }, ButtonStyle != ubsWin31);
  }
};

// Each registered object property lets text lines such as "FontFX.Style" reach the member's own
// properties.
QF_REGISTER_CLASS(TSettingsHolder, qf::TComponent) {
  using H = TSettingsHolder;
  t.Object("FontFX", [](H& h) -> TZKTObject& { return h.FontFX; });
  t.Object("ButtonLayout", [](H& h) -> TZKTObject& { return h.ButtonLayout; });
  t.Object("Alignment", [](H& h) -> TZKTObject& { return h.Alignment; });
  t.Object("Gradient", [](H& h) -> TZKTObject& { return h.Gradient; });
  t.Object("Wave", [](H& h) -> TZKTObject& { return h.Wave; });
}

}  // namespace formtest

namespace {

using formtest::TSettingsHolder;

// Returns null when the text's object is not a TSettingsHolder, which the tests' ASSERT_TRUE then
// reports.
std::unique_ptr<TSettingsHolder> Read(const std::string& text) {
  return std::unique_ptr<TSettingsHolder>(
      dynamic_cast<TSettingsHolder*>(qf::CreateComponentFromText(text, "test", nullptr)));
}

// "RIFF" size "WAVE" "fmt " 16 and a PCM format block.
const char* kWaveHex = "524946462400000057415645666D74201000000001000100401F0000803E000002001000";

// The Wave.Data block begins with the 4-byte little-endian length 24000000, which is 36. The 72
// hex digits of kWaveHex are exactly those 36 bytes.
TEST(ZKTFormResources, ProgramValuesReadIntoTheSettingsObjects) {
  const std::string text = std::string(
                               "object Holder: TSettingsHolder\n"
                               "  FontFX.Style = tdShadow\n"
                               "  FontFX.LightDepth = 0\n"
                               "  FontFX.LightColor = clSilver\n"
                               "  FontFX.Angle = 90\n"
                               "  ButtonLayout.AlignText2Glyph = taLeft\n"
                               "  ButtonLayout.OffsetY = -2\n"
                               "  ButtonLayout.Spacing = 10\n"
                               "  Alignment.Alignment = agTopLeft\n"
                               "  Alignment.Spacing = 4\n"
                               "  Gradient.Color = 100\n"
                               "  Gradient.EndColor = 101\n"
                               "  Gradient.ColorCount = 100\n"
                               "  Gradient.Style = gstTopLeft\n"
                               "  Gradient.ColorList = (\n    255\n    65280\n    16711680)\n"
                               "  Wave.Data = {\n    ") +
                           "2400000"
                           "0" +
                           kWaveHex +
                           "}\n"
                           "  ButtonStyle = ubsWinXPTool\n"
                           "end\n";
  const auto holder = Read(text);
  ASSERT_TRUE(holder);
  EXPECT_EQ(holder->FontFX.Style(), tdShadow);
  EXPECT_EQ(holder->FontFX.LightDepth(), 0);
  EXPECT_EQ(holder->FontFX.LightColor(), qf::clSilver);
  EXPECT_EQ(holder->FontFX.Angle(), 90);
  EXPECT_EQ(holder->ButtonLayout.AlignText2Glyph(), taLeft);
  EXPECT_EQ(holder->ButtonLayout.OffsetY(), -2);
  EXPECT_EQ(holder->ButtonLayout.Spacing(), 10);
  // Alignment is absent from the text, so the layout keeps its default agCenter.
  EXPECT_EQ(holder->ButtonLayout.Alignment(), agCenter);
  EXPECT_EQ(holder->Alignment.Spacing(), 4);
  EXPECT_EQ(holder->Gradient.Color(), 100);
  EXPECT_EQ(holder->Gradient.ColorCount(), 100);
  EXPECT_EQ(holder->Gradient.Style(), gstTopLeft);
  // The colour list is read as a defined property from the parenthesised list of numbers.
  EXPECT_EQ(holder->Gradient.ColorList(), (std::vector<qf::TColor>{255, 65280, 16711680}));
  EXPECT_EQ(holder->Wave.Size(), 36);
  // The old name ubsWinXPTool reads as ubsExplorer and also switches CtlXP on.
  EXPECT_EQ(holder->ButtonStyle, ubsExplorer);
  EXPECT_TRUE(holder->CtlXP);
}

TEST(ZKTFormResources, WrittenComponentReadsBackTheSame) {
  TSettingsHolder source(nullptr);
  source.SetName("Holder");
  source.FontFX.SetStyle(tdSunken);
  source.FontFX.SetLightDepth(2);
  source.FontFX.SetOrientation(toBottomLeft);
  source.ButtonLayout.SetAlignment(agTopRight);
  source.ButtonLayout.SetArrow(true);
  source.ButtonLayout.SetArrowSize(7);
  source.Gradient.SetTwoColors(false);
  source.Gradient.SetColorList({1, 2, 3, 4});
  source.ButtonStyle = ubsOffice;
  // Writes the component to form text and reads it straight back into a new holder.
  const auto holder = Read(qf::WriteComponentToText(source));
  ASSERT_TRUE(holder);
  EXPECT_EQ(holder->FontFX.Style(), tdSunken);
  EXPECT_EQ(holder->FontFX.LightDepth(), 2);
  EXPECT_EQ(holder->FontFX.Orientation(), toBottomLeft);
  EXPECT_EQ(holder->ButtonLayout.Alignment(), agTopRight);
  EXPECT_TRUE(holder->ButtonLayout.Arrow());
  EXPECT_EQ(holder->ButtonLayout.ArrowSize(), 7);
  EXPECT_FALSE(holder->Gradient.TwoColors());
  EXPECT_EQ(holder->Gradient.ColorList(), source.Gradient.ColorList());
  // Besides the stored list, the colour table derived from it must also come out equal.
  EXPECT_EQ(holder->Gradient.Colors(), source.Gradient.Colors());
  EXPECT_EQ(holder->ButtonStyle, ubsOffice);
  EXPECT_FALSE(holder->CtlXP);
  // Defaults are not written: a fresh holder writes no settings at all.
  TSettingsHolder fresh(nullptr);
  fresh.SetName("Fresh");
  // Every member left at its default writes nothing, including ButtonStyle through the defined
  // property's condition.
  EXPECT_EQ(qf::WriteComponentToText(fresh), "object Fresh: TSettingsHolder\nend\n");
}

TEST(ZKTFormResources, UnknownStyleNameKeepsTheDefault) {
  // An unrecognised identifier raises no error here.
  const auto holder = Read("object H: TSettingsHolder\n  ButtonStyle = ubsNoSuchStyle\nend\n");
  ASSERT_TRUE(holder);
  EXPECT_EQ(holder->ButtonStyle, ubsWin31);
  EXPECT_FALSE(holder->CtlXP);
}

TEST(ZKTFormResources, DamagedWaveDataIsAReadError) {
  // "FFFFFFFF00" claims length -1; "10000000" claims 16 bytes while only 4 follow; the last case
  // has the right length of 36 but all-zero bytes instead of a wave header.
  struct {
    const char* name;
    std::string hex;
  } cases[] = {
      {"negative length", "FFFFFFFF00"},
      {"length beyond the data",
       "10000000"
       "52494646"},
      {"not a wave", std::string("24000000") + std::string(72, '0')},
  };
  for (const auto& c : cases) {
    // Each damaged block must stop the whole form read with a qf::Exception.
    EXPECT_THROW(Read("object H: TSettingsHolder\n  Wave.Data = {" + c.hex + "}\nend\n"), qf::Exception) << c.name;
  }
}

}  // namespace
