// Text against independent readers: the characters recorded in each page
// metafile, read in record order, give the words pdftotext reads from the
// page (in content or in reading order, whichever agrees better) (word-multiset F1 of at least 0.98), and every
// recorded run starts within one pixel (96 dpi) of a glyph origin of mupdf's drawing trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "tests/support/Oracles.h"
#include "tests/support/RenderSupport.h"
#include "tests/support/Shell.h"
#include "tests/support/TextFixtures.h"
#include "tests/support/TextSupport.h"

namespace {

using qf::testutil::Quote;
using rendertest::Document;
using rendertest::TextRun;

// `raw`: in content order, else in pdftotext's reading order; the two
// modes group superscripts and rotated text differently.
std::string PdfToText(const std::string& path, int page, bool raw) {
  int status = 0;
  const std::string text =
      qf::testutil::Output(std::string("pdftotext -q ") + (raw ? "-raw " : "") + "-enc UTF-8 -f " +
                               std::to_string(page) + " -l " + std::to_string(page) + " " + Quote(path) + " -",
                           status);
  return status == 0 ? text : std::string();
}

std::vector<rendertest::TraceGlyph> MupdfGlyphs(const std::string& path, int page) {
  int status = 0;
  const std::string trace = qf::testutil::Output(
      "mutool draw -r 96 -F trace -o - " + Quote(path) + " " + std::to_string(page) + " 2>/dev/null", status);
  return rendertest::TraceGlyphs(trace);
}

// What pdftotext reads that the page content does not draw: the values of
// form fields (their widgets are drawn after the content, by the widget
// part) and /ActualText of marked content (which replaces glyphs the
// producer had no font for; the interpreter passes marked content over).
// Values of fields that the widget part draws itself, for a form that asks
// for new appearances, are not where mupdf draws its own appearance (or
// mupdf draws none): their runs are not held to mupdf's glyphs.
struct NotDrawn {
  std::vector<std::string> words;                           // read, not drawn
  std::vector<std::pair<std::string, std::string>> glyphs;  // read, drawn as
  std::vector<std::u16string> drawnDirectly;                // runs of field values drawn without an appearance
};

NotDrawn NotDrawnIn(const std::string& path) {
  if (path.ends_with("reportlab.pdf")) return {{"Ada", "Lovelace"}, {}, {}};
  if (path.ends_with("libreoffice.pdf")) return {{"Quirefold"}, {{"日本語", "日日日"}}, {u"Quirefold", u"\uF0D3"}};
  return {};
}

void Forgive(const NotDrawn& notDrawn, std::vector<std::string>& ours, std::vector<std::string>& theirs) {
  auto remove = [](std::vector<std::string>& words, const std::string& word) {
    auto at = std::find(words.begin(), words.end(), word);
    if (at == words.end()) return false;
    words.erase(at);
    return true;
  };
  for (const std::string& word : notDrawn.words) {
    if (std::find(ours.begin(), ours.end(), word) == ours.end()) remove(theirs, word);
  }
  for (const auto& [read, drawn] : notDrawn.glyphs) {
    if (std::find(ours.begin(), ours.end(), read) == ours.end() && remove(ours, drawn)) remove(theirs, read);
  }
}

struct PageCheck {
  double f1 = 0;
  int runs = 0, placed = 0;
  std::string report;
};

PageCheck CheckPage(Document& document, int page) {
  PageCheck check;
  auto metafile = document.Render(page);
  const std::vector<TextRun> runs = rendertest::TextRunsOf(metafile->Handle());
  auto ours = rendertest::WordsOfRuns(runs);
  auto theirs = rendertest::WordsOfText(PdfToText(document.path, page, true));
  auto ordered = rendertest::WordsOfText(PdfToText(document.path, page, false));
  auto oursOrdered = rendertest::WordsOfRuns(runs, true);
  Forgive(NotDrawnIn(document.path), ours, theirs);
  Forgive(NotDrawnIn(document.path), oursOrdered, ordered);
  rendertest::WordScore score = rendertest::CompareWords(ours, theirs);
  if (rendertest::WordScore other = rendertest::CompareWords(oursOrdered, ordered); other.f1 > score.f1) {
    score = other;
    theirs = std::move(ordered);
  }
  check.f1 = score.f1;
  std::ostringstream report;
  report << "page " << page << ": " << ours.size() << " words, pdftotext " << theirs.size() << ", F1 " << score.f1;
  for (std::size_t i = 0; i < score.missing.size() && i < 12; ++i) report << "\n  missing: " << score.missing[i];
  for (std::size_t i = 0; i < score.extra.size() && i < 12; ++i) report << "\n  extra: " << score.extra[i];

  const auto glyphs = MupdfGlyphs(document.path, page);
  const std::vector<std::u16string> drawnDirectly = NotDrawnIn(document.path).drawnDirectly;
  for (const TextRun& run : runs) {
    if (std::find(drawnDirectly.begin(), drawnDirectly.end(), run.text) != drawnDirectly.end()) continue;
    ++check.runs;
    bool found = false;
    double best = 1e9;
    for (const auto& g : glyphs) {
      const double d = std::max(std::fabs(g.origin.x - run.origin.x), std::fabs(g.origin.y - run.origin.y));
      best = std::min(best, d);
      found = found || d <= 1.0;
    }
    if (found) {
      ++check.placed;
    } else if (check.runs - check.placed <= 8) {
      report << "\n  run \"" << rendertest::Utf8(run.text) << "\" at (" << run.origin.x << ", " << run.origin.y
             << "): nearest mupdf glyph " << best << " px away";
    }
  }
  report << "\n  runs placed " << check.placed << "/" << check.runs;
  check.report = report.str();
  return check;
}

void CheckFile(Document& document) {
  for (int page = 1; page <= document.doc->PageCount(); ++page) {
    const PageCheck check = CheckPage(document, page);
    EXPECT_GE(check.f1, 0.98) << check.report;
    EXPECT_EQ(check.placed, check.runs) << check.report;
  }
}

class TextOracle : public ::testing::TestWithParam<std::string> {};

TEST_P(TextOracle, ProducerFixtureMatchesPdftotextAndMupdf) {
  QF_REQUIRE_COMMANDS("pdftotext", "mutool");
  const std::string path = std::string(QF_FIXTURES_DIR) + "/pdf/" + GetParam();
  Document document;
  ASSERT_TRUE(document.LoadFile(path));
  CheckFile(document);
}

INSTANTIATE_TEST_SUITE_P(Producers, TextOracle,
                         ::testing::Values("pdftex.pdf", "ghostscript.pdf", "ghostscript-truetype.pdf",
                                           "libreoffice.pdf", "reportlab.pdf", "cairo.pdf"),
                         [](const auto& testInfo) {
                           std::string name = testInfo.param.substr(0, testInfo.param.find('.'));
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

class HandMadeTextOracle : public ::testing::TestWithParam<texttest::FontFixture> {};

TEST_P(HandMadeTextOracle, FontKindMatchesPdftotextAndMupdf) {
  QF_REQUIRE_COMMANDS("pdftotext", "mutool");
  Document document;
  ASSERT_TRUE(document.Load(GetParam().make(), GetParam().name));
  CheckFile(document);
}

INSTANTIATE_TEST_SUITE_P(FontKinds, HandMadeTextOracle, ::testing::ValuesIn(texttest::FontFixtures()),
                         [](const auto& testInfo) { return testInfo.param.name; });

}  // namespace

// Any file, when QF_TEXT_ORACLE_PDF names one (its first QF_TEXT_ORACLE_PAGES
// pages, 20 when unset): the same checks on a document of one's choice.
TEST(TextOracleOnAGivenFile, MatchesPdftotextAndMupdf) {
  const char* file = std::getenv("QF_TEXT_ORACLE_PDF");
  if (file == nullptr) GTEST_SKIP() << "set QF_TEXT_ORACLE_PDF to a PDF file";
  QF_REQUIRE_COMMANDS("pdftotext", "mutool");
  const char* pages = std::getenv("QF_TEXT_ORACLE_PAGES");
  Document document;
  ASSERT_TRUE(document.LoadFile(file));
  const int last = std::min(document.doc->PageCount(), pages ? std::atoi(pages) : 20);
  for (int page = 1; page <= last; ++page) {
    const PageCheck check = CheckPage(document, page);
    EXPECT_GE(check.f1, 0.98) << check.report;
    EXPECT_EQ(check.placed, check.runs) << check.report;
  }
}
