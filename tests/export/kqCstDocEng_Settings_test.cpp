/*
 * Checks the engine's settings objects. Page settings take width and height from a paper-size
 * table and the orientation, and report stored pixel lengths divided by a unit factor. The
 * engine's measurement unit carries over into page and text lengths. Image settings clamp or
 * refuse values and, when held by an engine, ask it whether an output format is allowed. Document
 * settings pass each change on to attached engines that still hold the old value, and engines and
 * settings drop their links to each other when either is freed.
 */
#include <gtest/gtest.h>

#include "export/kqCstDocEng.h"
#include "export/kqDocResStrs.h"
#include "tests/export/TestEngine.h"

namespace {

using testengine::TestEngine;

TEST(PageSettings, NewPageIsA4Portrait) {
  TkqPageSettings page;
  EXPECT_EQ(page.PaperSize(), TkqPaperSize::A4);
  EXPECT_EQ(page.Orientation(), qf::poPortrait);
  EXPECT_NEAR(page.Width(), 793.7, 0.01);  // pixels at 96 dpi
  EXPECT_NEAR(page.Height(), 1122.5, 0.05);
  // Only the factor changes; the stored width is unchanged, so 793.7 pixels / 96 = 8.2677 inches.
  page.SetUnitFactor(UnitFactor(TkqUnitType::muInches));
  EXPECT_NEAR(page.Width(), 8.2677, 1e-9);
}

TEST(PageSettings, PaperSizesFromTheTable) {
  struct Case {
    TkqPaperSize size;
    qf::TPrinterOrientation orientation;
    double width, height;  // inches
  } cases[] = {
      {TkqPaperSize::Letter, qf::poLandscape, 11, 8.5},       {TkqPaperSize::Letter, qf::poPortrait, 8.5, 11},
      {TkqPaperSize::A3, qf::poPortrait, 11.6929, 16.5354},   {TkqPaperSize::A5, qf::poPortrait, 5.8267, 8.2677},
      {TkqPaperSize::B4, qf::poPortrait, 9.8425, 13.8976},    {TkqPaperSize::B5, qf::poLandscape, 9.8425, 6.9291},
      {TkqPaperSize::ISOB4, qf::poPortrait, 9.8425, 13.8976}, {TkqPaperSize::ps11X17, qf::poPortrait, 10, 17},
      {TkqPaperSize::EnvC5, qf::poPortrait, 6.3779, 9.0157},
  };
  // The orientation is set before the paper size, so the size must arrive already swapped, e.g.
  // Letter in landscape reads 11 x 8.5.
  for (const Case& c : cases) {
    SCOPED_TRACE(kqPaperSizeNames[static_cast<std::size_t>(c.size)]);
    TkqPageSettings page;
    page.SetUnitFactor(UnitFactor(TkqUnitType::muInches));
    page.SetOrientation(c.orientation);
    page.SetPaperSize(c.size);
    EXPECT_NEAR(page.Width(), c.width, 1e-9);
    EXPECT_NEAR(page.Height(), c.height, 1e-9);
  }
  // The wizard's numbering of the sizes it offers.
  EXPECT_EQ(static_cast<int>(TkqPaperSize::A3), 7);
  EXPECT_EQ(static_cast<int>(TkqPaperSize::A4), 8);
  EXPECT_EQ(static_cast<int>(TkqPaperSize::A5), 10);
  EXPECT_EQ(static_cast<int>(TkqPaperSize::B4), 11);
  EXPECT_EQ(static_cast<int>(TkqPaperSize::B5), 12);
  EXPECT_EQ(static_cast<int>(TkqPaperSize::ISOB4), 39);
  EXPECT_EQ(static_cast<int>(TkqPaperSize::Custom), 40);
}

TEST(PageSettings, OrientationSwapsOnceAndSizeOnlyWhenCustom) {
  TkqPageSettings page;
  const double width = page.Width(), height = page.Height();
  page.SetOrientation(qf::poLandscape);
  // The second call with the same orientation must not swap the sides back.
  page.SetOrientation(qf::poLandscape);
  EXPECT_EQ(page.Width(), height);
  EXPECT_EQ(page.Height(), width);

  page.SetWidth(100);  // A4: ignored
  EXPECT_EQ(page.Width(), height);
  page.SetPaperSize(TkqPaperSize::Custom);  // keeps the size it had
  EXPECT_EQ(page.Width(), height);
  // With factor 2, a width of 100 units is stored as 200 pixels, and Width divides by the factor
  // again.
  page.SetUnitFactor(2.0);
  page.SetWidth(100);
  EXPECT_EQ(page.Pixels(TkqPageSettings::Length::Width), 200);
  EXPECT_EQ(page.Width(), 100);
}

TEST(PageSettings, AssignCopiesEverythingButTheUnit) {
  TkqPageSettings source;
  source.SetPaperSize(TkqPaperSize::Letter);
  source.SetOrientation(qf::poLandscape);
  source.SetLeftMargin(10);
  source.SetFooterHeight(20);
  source.BinNumber = 3;
  TkqPageSettings copy;
  copy.SetUnitFactor(4.0);
  // The copy takes the source's pixel lengths but keeps its own factor, so a 10-pixel margin reads
  // 10 / 4 = 2.5.
  copy.Assign(&source);
  EXPECT_EQ(copy.PaperSize(), TkqPaperSize::Letter);
  EXPECT_EQ(copy.Orientation(), qf::poLandscape);
  EXPECT_EQ(copy.Pixels(TkqPageSettings::Length::LeftMargin), 10);
  EXPECT_EQ(copy.LeftMargin(), 2.5);
  EXPECT_EQ(copy.Pixels(TkqPageSettings::Length::FooterHeight), 20);
  EXPECT_EQ(copy.BinNumber, 3);
  EXPECT_EQ(copy.UnitFactor(), 4.0);
}

TEST(EngineSettings, MeasurementUnitReachesTheLengths) {
  TestEngine engine;
  // A fresh engine starts in inches, so its page reports A4's width in inches.
  EXPECT_EQ(engine.MeasurementUnit(), TkqUnitType::muInches);
  EXPECT_NEAR(engine.Page().Width(), 8.2677, 1e-9);
  engine.TextFormatting().SetLeftIndent(1);  // an inch
  engine.SetMeasurementUnit(TkqUnitType::muPoints);
  // The indent set as one inch reads 72 in points: stored lengths are converted, not
  // reinterpreted.
  EXPECT_NEAR(engine.TextFormatting().LeftIndent(), 72, 1e-9);
  EXPECT_NEAR(engine.Page().Width(), 8.2677 * 72, 1e-9);
  // In pixels the conversions go through the input resolution.
  engine.SetMeasurementUnit(TkqUnitType::muPixels);
  // At an input X resolution of 72, 72 input pixels across become 72 * 96 / 72 = 96. Y keeps its
  // own resolution and maps 72 to 72.
  engine.SetInputXRes(72);
  EXPECT_DOUBLE_EQ(engine.ToPixelsX(72), 96);
  EXPECT_DOUBLE_EQ(engine.ToPixelsY(72), 72);
  engine.SetMeasurementUnit(TkqUnitType::muMM);
  // In millimetres only the unit factor enters, not the input resolution.
  EXPECT_DOUBLE_EQ(engine.ToPixelsX(10), 10 * UnitFactor(TkqUnitType::muMM));
  // The text angle keeps the remainder's sign.
  engine.SetTextAngle(370);
  // 370 wraps to 10, but -30 stays -30 rather than becoming 330.
  EXPECT_EQ(engine.TextAngle(), 10);
  engine.SetTextAngle(-30);
  EXPECT_EQ(engine.TextAngle(), -30);
}

TEST(ImageSettings, RefusedFormatKeepsTheOldOneAndSaysWhyOnce) {
  class PickyEngine : public TestEngine {
   public:
    // Only GIF is refused, and the engine supplies the message that the settings then show.
    bool IsImageFormatSupported(TkqOutputImageFormat format, std::string& message) override {
      if (format == ifGIF) {
        message = SkqRTFFormatNotSupported;
        return false;
      }
      return true;
    }
  } engine;
  std::vector<std::string> shown;
  // Stands in for the message dialog: it checks that the refusal is an error with an OK button and
  // records its text. The old hook is restored below.
  qf::TMessageDlgHook saved =
      qf::SetMessageDlgHook([&](const std::string& message, qf::TMsgDlgType type, qf::TMsgDlgButtons buttons) {
        EXPECT_EQ(type, qf::mtError);
        EXPECT_TRUE(buttons.Contains(qf::mbOK));
        shown.push_back(message);
        return qf::mrOk;
      });
  engine.ImageSettings().SetOutputImageFormat(ifGIF);
  // The refused GIF leaves the previous format, JPEG, in place.
  EXPECT_EQ(engine.ImageSettings().OutputImageFormat(), ifJPEG);
  engine.ImageSettings().SetOutputImageFormat(ifPNG);
  EXPECT_EQ(engine.ImageSettings().OutputImageFormat(), ifPNG);
  // Settings without an engine take any format.
  TkqImageSettings loose;
  loose.SetOutputImageFormat(ifGIF);
  EXPECT_EQ(loose.OutputImageFormat(), ifGIF);
  qf::SetMessageDlgHook(saved);
  // Exactly one message arrived: the accepted PNG and the engine-less settings raised none.
  EXPECT_EQ(shown, std::vector<std::string>{SkqRTFFormatNotSupported});
}

TEST(ImageSettings, SourceDpiAndQualityStayUsable) {
  TkqImageSettings settings;
  EXPECT_EQ(settings.SourceDPI(), 96);
  for (int refused : {0, -2, -100}) {
    // Zero and negatives other than -1 are refused, so the default 96 stays.
    settings.SetSourceDPI(refused);
    EXPECT_EQ(settings.SourceDPI(), 96) << refused;
  }
  settings.SetSourceDPI(-1);  // "use the pixel size as it is"
  EXPECT_EQ(settings.SourceDPI(), -1);
  EXPECT_EQ(settings.JPEGQuality(), 100);
  // Quality is clamped to 1..100: 0 becomes 1, and 250 becomes 100.
  settings.SetJPEGQuality(0);
  EXPECT_EQ(settings.JPEGQuality(), 1);
  settings.SetJPEGQuality(250);
  EXPECT_EQ(settings.JPEGQuality(), 100);
  settings.Stretch = true;
  settings.Tag = 7;
  TkqImageSettings copy;
  // Assign carries the public fields along with the special DPI of -1.
  copy.Assign(&settings);
  EXPECT_TRUE(copy.Stretch);
  EXPECT_EQ(copy.Tag, 7);
  EXPECT_EQ(copy.SourceDPI(), -1);
}

TEST(DocSettings, AttachingGivesTheEngineTheSettings) {
  TkqDocSettings settings(nullptr);
  settings.SetBackgroundColor(qf::clYellow);
  settings.DocInfo().SetTitle(u"Report");
  settings.Page().SetPaperSize(TkqPaperSize::Letter);
  settings.Preferences().SetProcessAfterEachPage(true);
  TestEngine engine;
  engine.SetSettings(&settings);
  EXPECT_EQ(engine.BackgroundColor, qf::clYellow);
  EXPECT_EQ(engine.DocInfo().Title(), u"Report");
  EXPECT_EQ(engine.Page().PaperSize(), TkqPaperSize::Letter);
  EXPECT_TRUE(engine.Preferences().ProcessAfterEachPage());
  // Attaching also moves the engine to the settings' unit, which is pixels here, not the engine's
  // default inches.
  EXPECT_EQ(engine.MeasurementUnit(), TkqUnitType::muPixels);
  settings.AttachEngine(&engine);  // already there: not twice
  EXPECT_EQ(settings.Engines().size(), 1u);
}

TEST(DocSettings, ChangesReachOnlyEnginesStillAtTheOldValue) {
  TkqDocSettings settings(nullptr);
  TestEngine same, changed;
  same.SetSettings(&settings);
  changed.SetSettings(&settings);
  changed.BackgroundColor = qf::clRed;
  changed.DocInfo().SetAuthor(u"Ann");
  changed.Page().SetPaperSize(TkqPaperSize::A5);
  changed.Preferences().SetCalculateVariables(false);
  changed.Preferences().SetUseImagesAsResources(false);

  // Each change reaches an engine only if its value still equals the settings' old one, so
  // "changed" keeps red, Ann and A5.
  settings.SetBackgroundColor(qf::clBlue);
  settings.DocInfo().SetAuthor(u"Bob");
  settings.Page().SetPaperSize(TkqPaperSize::A3);
  // After this call the settings' value equals the false that "changed" already held, so the next
  // call reaches that engine too.
  settings.Preferences().SetUseImagesAsResources(false);
  settings.Preferences().SetUseImagesAsResources(true);
  EXPECT_EQ(same.BackgroundColor, qf::clBlue);
  EXPECT_EQ(changed.BackgroundColor, qf::clRed);
  EXPECT_EQ(same.DocInfo().Author(), u"Bob");
  EXPECT_EQ(changed.DocInfo().Author(), u"Ann");
  EXPECT_EQ(same.Page().PaperSize(), TkqPaperSize::A3);
  EXPECT_EQ(changed.Page().PaperSize(), TkqPaperSize::A5);
  EXPECT_TRUE(same.Preferences().UseImagesAsResources());
  // The engine went to false on its own and then followed the settings back.
  EXPECT_TRUE(changed.Preferences().UseImagesAsResources());
  // The settings never changed CalculateVariables, so the engine's own false stands.
  EXPECT_FALSE(changed.Preferences().CalculateVariables());
}

TEST(DocSettings, LengthsReachEnginesInTheirOwnUnit) {
  TkqDocSettings settings(nullptr);
  settings.SetMeasurementUnit(TkqUnitType::muMM);
  TestEngine engine;
  engine.SetSettings(&settings);
  engine.SetMeasurementUnit(TkqUnitType::muInches);
  // 25.4 mm on the settings is one inch on the engine, not 25.4 inches
  // converted again.
  settings.Page().SetLeftMargin(25.4);
  EXPECT_NEAR(engine.Page().LeftMargin(), 1.0, 1e-5);  // 2.83464 pt per mm
  // The settings keep their millimetres; the conversion happens only on the way to the engine.
  EXPECT_NEAR(settings.Page().LeftMargin(), 25.4, 1e-9);
}

TEST(DocSettings, EnginesAndSettingsForgetEachOtherWhenFreed) {
  auto settings = std::make_unique<TkqDocSettings>(nullptr);
  {
    TestEngine engine;
    // Leaving this block destroys the engine, which must detach itself so that the colour change
    // below does not reach a freed engine.
    engine.SetSettings(settings.get());
  }
  // The freed engine is not reached.
  EXPECT_TRUE(settings->Engines().empty());
  settings->SetBackgroundColor(qf::clGreen);

  TestEngine engine;
  engine.SetSettings(settings.get());
  // Freeing the settings must clear the engine's pointer to them.
  settings.reset();
  EXPECT_EQ(engine.Settings(), nullptr);

  // Components with the same owner hear of each other through the owner.
  qf::TComponent owner(nullptr);
  auto* shared = new TkqDocSettings(&owner);
  auto* owned = new TestEngine(&owner);
  owned->SetSettings(shared);
  // The settings are deleted on their own, before the owner; the engine sharing that owner must
  // still lose its pointer.
  delete shared;
  EXPECT_EQ(owned->Settings(), nullptr);
}

}  // namespace
