// The writer's documents as another program reads them: LibreOffice turns
// the RTF into PDF, and the pages, their sizes and their words are compared
// with what was drawn. Skipped where LibreOffice or poppler's tools are not
// installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

#include "tests/export/RtfTestEngine.h"
#include "tests/support/Oracles.h"
#include "tests/support/Shell.h"
#include "tests/support/TempFolder.h"

namespace {

using qf::testutil::Quote;
using rtftest::TestRTFEngine;

std::string Shell(const std::string& command) {
  int status = 0;
  return qf::testutil::Output(command, status);
}

std::map<std::string, int> Words(const std::string& text) {
  std::map<std::string, int> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) ++words[word];
  return words;
}

// One page of the document: its paper, orientation and the words on it.
struct PageSpec {
  TkqPaperSize paper;
  qf::TPrinterOrientation orientation;
  double widthPoints, heightPoints;
  std::vector<std::string> words;
};

std::vector<PageSpec> Pages() {
  std::vector<PageSpec> pages = {
      {TkqPaperSize::A4, qf::poPortrait, 595.3, 841.9, {}},
      {TkqPaperSize::Letter, qf::poLandscape, 792, 612, {}},
      {TkqPaperSize::A5, qf::poPortrait, 419.5, 595.3, {}},
  };
  // Page 1 is full: 50 lines 20 pixels apart on its 1,122.
  const int counts[] = {300, 120, 60};
  for (std::size_t p = 0; p < pages.size(); ++p) {
    for (int w = 0; w < counts[p]; ++w) pages[p].words.push_back("p" + std::to_string(p + 1) + "w" + std::to_string(w));
  }
  // Words outside code page 1252 and one inside it above ASCII (UTF-8).
  for (const char* word : {"\xD0\x96\xD1\x83\xD0\xBA", "\xCE\x96\xCF\x89\xCE\xAE", "caf\xC3\xA9"}) {
    pages[2].words.push_back(word);
  }
  // Links, which become hyperlink fields.
  pages[1].words.push_back("www.example.com");
  pages[1].words.push_back("someone@example.org");
  return pages;
}

class RTFInLibreOffice : public ::testing::TestWithParam<TkqRTFEncodingType> {
 protected:
  void SetUp() override { QF_REQUIRE_COMMANDS("soffice", "pdfinfo", "pdftotext"); }

  qf::testutil::TempFolder folder_{"qf-rtf-lo"};
};

TEST_P(RTFInLibreOffice, PagesSizesAndWordsSurvive) {
  const std::vector<PageSpec> pages = Pages();
  TestRTFEngine engine(GetParam());
  engine.SetFileName(folder_.File("doc.rtf"));
  engine.Preferences().SetProcessAfterEachPage(true);
  qf::TFont font;
  font.SetName("Arial");
  font.SetHeight(-13);
  engine.SetFont(font);
  for (std::size_t p = 0; p < pages.size(); ++p) {
    engine.Page().SetPaperSize(pages[p].paper);
    engine.Page().SetOrientation(pages[p].orientation);
    if (p == 0) {
      engine.BeginDoc();
    } else {
      engine.NewPage();
    }
    // Six words to a line, from a little below the top.
    for (std::size_t w = 0; w < pages[p].words.size(); ++w) {
      engine.TextOut(40 + static_cast<double>(w % 6) * 80, 40 + static_cast<double>(w / 6) * 20,
                     qf::Utf8ToWide(pages[p].words[w]));
    }
  }
  engine.EndDoc();

  // A profile of its own, so that runs side by side do not wait for each
  // other.
  const std::string rtf = folder_.File("doc.rtf");
  Shell("cd " + Quote(folder_.Path()) + " && timeout 180 soffice " +
        Quote("-env:UserInstallation=file://" + folder_.File("profile")) + " --headless --convert-to pdf --outdir " +
        Quote(folder_.Path()) + " " + Quote(rtf) + " 2>&1");
  const std::string pdf = folder_.File("doc.pdf");
  ASSERT_TRUE(std::filesystem::exists(pdf)) << "LibreOffice did not convert " << rtf;

  const std::string info = Shell("pdfinfo -f 1 -l 99 " + Quote(pdf));
  int pageCount = 0;
  std::sscanf(info.c_str() + info.find("Pages:"), "Pages: %d", &pageCount);
  EXPECT_EQ(pageCount, static_cast<int>(pages.size())) << info;
  for (std::size_t p = 0; p < pages.size() && p < static_cast<std::size_t>(pageCount); ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    const std::string key = "Page" + std::string(p + 1 < 10 ? "    " : "   ") + std::to_string(p + 1) + " size:";
    double width = 0, height = 0;
    const std::size_t at = info.find(key);
    ASSERT_NE(at, std::string::npos) << info;
    std::sscanf(info.c_str() + at + key.size(), "%lf x %lf", &width, &height);
    EXPECT_NEAR(width, pages[p].widthPoints, 1.0);
    EXPECT_NEAR(height, pages[p].heightPoints, 1.0);

    const std::string n = std::to_string(p + 1);
    const std::map<std::string, int> got = Words(Shell("pdftotext -f " + n + " -l " + n + " " + Quote(pdf) + " -"));
    std::map<std::string, int> expected;
    for (const std::string& word : pages[p].words) ++expected[word];
    EXPECT_EQ(got, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, RTFInLibreOffice, ::testing::Values(etPositionalAccuracy, etEaseOfEditing),
                         [](const ::testing::TestParamInfo<TkqRTFEncodingType>& testInfo) {
                           return testInfo.param == etPositionalAccuracy ? "PositionalAccuracy" : "EaseOfEditing";
                         });

}  // namespace
