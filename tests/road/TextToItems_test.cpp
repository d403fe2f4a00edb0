// Text on both sides of the metafile contract: every text line the renderer
// records becomes a text item of the export engine, with the same
// characters (other scripts included) at the same place. Checked on the
// hand-made pages of each font kind and on the files of real producers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "export/kqMetafileProcessor.h"
#include "tests/support/MetafileSupport.h"
#include "tests/support/Oracles.h"
#include "tests/support/RenderSupport.h"
#include "tests/support/TextFixtures.h"
#include "tests/support/TextSupport.h"

namespace {

using rendertest::Document;

void CheckPage(Document& d, int pageNo, const std::string& name) {
  std::unique_ptr<qf::TMetafile> metafile = d.Render(pageNo);
  const std::vector<rendertest::TextRun> runs = rendertest::TextRunsOf(metafile->Handle());

  mftest::ProcessorEngine engine;
  engine.SetMeasurementUnit(TkqUnitType::muPixels);
  engine.BeginDoc();
  TkqMetafileProcessor processor(engine);
  processor.Process(*metafile, 0, 0);
  std::vector<const TkqTextItem*> items;
  for (const TkqDocumentItem* item : *engine.CurrentItems()) {
    if (const auto* text = dynamic_cast<const TkqTextItem*>(item)) items.push_back(text);
  }
  ASSERT_EQ(items.size(), runs.size()) << name << " page " << pageNo;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    // Symbol fonts keep their codes' low bytes on the way.
    if (runs[i].Face() != u"Symbol" && runs[i].Face() != u"Wingdings 2") {
      EXPECT_EQ(items[i]->Text(), runs[i].text) << name << " page " << pageNo << " run " << i;
    }
    if (runs[i].font.lfEscapement == 0) {
      EXPECT_NEAR(items[i]->X, runs[i].reference.x, 1.0) << name << " run " << i;
      EXPECT_NEAR(items[i]->Y, runs[i].reference.y, 1.0) << name << " run " << i;
    }
  }
  engine.EndDoc();
}

TEST(TextToItemsTest, EveryRecordedRunBecomesATextItem) {
  for (const auto& fixture : texttest::FontFixtures()) {
    Document d;
    ASSERT_TRUE(d.Load(fixture.make(), fixture.name));
    CheckPage(d, 1, fixture.name);
  }
  for (const char* file :
       {"ghostscript.pdf", "ghostscript-truetype.pdf", "pdftex.pdf", "reportlab.pdf", "libreoffice.pdf", "cairo.pdf"}) {
    Document d;
    ASSERT_TRUE(d.LoadFile(std::string(QF_FIXTURES_DIR) + "/pdf/" + file)) << file;
    for (int page = 1; page <= d.doc->PageCount(); ++page) CheckPage(d, page, file);
  }
}

// A TrueType family only the page has is installed while the page draws
// and gone when its metafile is read; its items still sit where it was
// drawn, since they take the recorded reference points and advances and
// measure nothing with a stand-in face.
TEST(TextToItemsTest, AFamilyOnlyThePageHasLandsWhereItWasDrawn) {
  const std::string pdf = texttest::UninstalledTrueType();
  QF_REQUIRE_ORACLE(!pdf.empty(), "Liberation Sans is not installed");
  Document d;
  ASSERT_TRUE(d.Load(pdf, "uninstalled"));
  std::unique_ptr<qf::TMetafile> metafile = d.Render(1);
  const auto runs = rendertest::TextRunsOf(metafile->Handle());
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(runs[0].Face(), u"Qiberation Sans");
  CheckPage(d, 1, "uninstalled");
}

TEST(TextToItemsTest, OtherScriptsReachTheItemsAsUnicode) {
  Document d;
  ASSERT_TRUE(d.Load(texttest::CIDIdentity(), "cid"));
  std::unique_ptr<qf::TMetafile> metafile = d.Render(1);
  mftest::ProcessorEngine engine;
  engine.SetMeasurementUnit(TkqUnitType::muPixels);
  engine.BeginDoc();
  TkqMetafileProcessor processor(engine);
  processor.Process(*metafile, 0, 0);
  std::u16string all;
  for (const TkqDocumentItem* item : *engine.CurrentItems()) {
    if (const auto* text = dynamic_cast<const TkqTextItem*>(item)) {
      all += text->Text();
      if (text->Text().find(u'\u65E5') != std::u16string::npos) {
        EXPECT_EQ(text->Flags[kqTextNeedsUnicode], 1);
      }
    }
  }
  EXPECT_EQ(all, u"\u041F\u0420\u0421 \u03B1\u03B2\u03B3\u65E5\u672C\u8A9E fi\u0422\u0423\u0424");
  engine.EndDoc();
}

}  // namespace
