// The writer's documents as another program reads them: LibreOffice turns
// the RTF into PDF, and the pages, their sizes and their words are compared
// with what was drawn. Skipped where LibreOffice or poppler's tools are not
// installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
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

// The document `rtf` as LibreOffice lays it out: the PDF file it writes in
// `folder` (under `name`), or "" when it writes none.
std::string AsPdf(qf::testutil::TempFolder& folder, const std::string& name, const std::string& rtf) {
  {
    std::ofstream out(folder.File(name + ".rtf"), std::ios::binary);
    out << rtf;
  }
  qf::testutil::Run("cd " + Quote(folder.Path()) + " && timeout 180 soffice " +
                    Quote("-env:UserInstallation=file://" + folder.File("profile")) +
                    " --headless --convert-to pdf --outdir " + Quote(folder.Path()) + " " + Quote(name + ".rtf") +
                    " >/dev/null 2>&1");
  const std::string pdf = folder.File(name + ".pdf");
  return std::filesystem::exists(pdf) ? pdf : "";
}

// Text of the page fitted to its advances lands where the page puts it in
// LibreOffice, in a stand-in family wider (Courier New for TeX's typewriter
// face) or narrower (Times New Roman for Computer Modern) than the page's
// own, in a family the machine lacks, in a line that joins two fonts, and
// after runs of blanks.
TEST(FittedTextInLibreOffice, WordsStandWhereThePagePutsThem) {
  QF_REQUIRE_COMMANDS("soffice", "pdftotext");
  qf::testutil::TempFolder folder("qf-rtf-fit");
  rtftest::MemoryDocument doc;
  TestRTFEngine& engine = doc.engine;
  engine.BeginDoc();
  // Each word's expected left edge in points, by word.
  std::map<std::string, double> expected;
  // The page's advances: a fixed pitch of 0.525 em (TeX's typewriter face)
  // for Courier New, a tenth wider than the stand-in's own (Computer
  // Modern's roman) for Times New Roman.
  auto add = [&](double x, double y, const std::string& words, const char* face) {
    auto item = std::make_unique<TkqTextItem>();
    item->X = x;
    item->Y = y;
    item->Flags[kqTextFromMetafile] = 1;
    item->Font.SetName(face);
    item->Font.SetSize(10);
    const std::u16string text(words.begin(), words.end());
    item->Lines.Add(text);
    for (double points : kqMeasureCharPoints(item->Font, text)) {
      item->Dx.push_back((std::string(face) == "Courier New" ? 5.25 : points * 1.1) * 96 / 72);
    }
    double at = x;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != u' ' && (i == 0 || text[i - 1] == u' ')) {
        const std::size_t end = words.find(' ', i);
        expected[words.substr(i, end == std::string::npos ? std::string::npos : end - i)] = at * 72 / 96;
      }
      at += item->Dx[i];
    }
    engine.CurrentItems()->Add(std::move(item));
    return at;
  };
  add(60, 60, "typewriter words keep their places", "Courier New");
  add(60, 100, "roman words also keep their places here", "Times New Roman");
  // A family the machine lacks (a font the PDF carried): the reader draws it
  // in the family fontconfig gives for it.
  add(60, 180, "missing family words stay put", "Qf Missing Family");
  qf::TFont times, courier;
  times.SetName("Times New Roman");
  times.SetSize(10);
  courier.SetName("Courier New");
  courier.SetSize(10);
  const double end = add(60, 140 - kqFontAscent(times), "joined with", "Times New Roman");
  add(end + 4, 140 - kqFontAscent(courier), "codewords", "Courier New");
  // Blanks that follow one another: in the page's own text, and where a
  // part that ends in a blank is joined, a gap further on, by one that
  // starts with one (a form's labels).
  add(60, 220, "label     value", "Times New Roman");
  const double agree = add(60, 260, " Agree ", "Times New Roman");
  add(agree + 10, 260, " News", "Times New Roman");
  const std::string pdf = AsPdf(folder, "fit", doc.End());
  ASSERT_FALSE(pdf.empty()) << "LibreOffice did not convert the document";
  const std::string boxes = Shell("pdftotext -bbox " + Quote(pdf) + " -");
  std::map<std::string, double> found;
  for (std::size_t at = boxes.find("<word xMin=\""); at != std::string::npos;
       at = boxes.find("<word xMin=\"", at + 1)) {
    const double x = std::atof(boxes.c_str() + at + 12);
    const std::size_t open = boxes.find('>', at) + 1;
    found[boxes.substr(open, boxes.find('<', open) - open)] = x;
  }
  for (const auto& [word, x] : expected) {
    SCOPED_TRACE(word);
    ASSERT_TRUE(found.count(word)) << boxes;
    // Within a point and a half: a glyph's ink starts a little right of
    // its origin.
    EXPECT_NEAR(found[word], x + 0.5, 1.5);
  }
}

// An A4 page of two columns set a little apart, with a picture in one of
// them, written as lines that flow (ease-of-editing), stays one page in
// LibreOffice: the lines keep the page's height, the picture does not push
// them aside, and no line is wider than on the page.
TEST(FlowingLinesInLibreOffice, ATwoColumnPageStaysOnePage) {
  QF_REQUIRE_COMMANDS("soffice", "pdfinfo");
  qf::testutil::TempFolder folder("qf-rtf-page");
  rtftest::MemoryDocument doc(etEaseOfEditing);
  TestRTFEngine& engine = doc.engine;
  engine.Page().SetPaperSize(TkqPaperSize::A4);
  engine.Page().SetLeftMargin(0);
  engine.Page().SetTopMargin(0);
  engine.BeginDoc();
  // 64 lines 16 pixels apart fill the page's 1,122 pixels to 1,100.
  for (int k = 0; k < 64; ++k) {
    for (const auto& [x, dy] : {std::pair{40.0, 0.0}, std::pair{410.0, 11.0}}) {
      auto item = std::make_unique<TkqTextItem>();
      item->X = x;
      item->Y = 80 + 16.0 * k + dy;
      item->Flags[kqTextFromMetafile] = 1;
      item->Font.SetName(k % 7 == 0 ? "Courier New" : "Times New Roman");
      item->Font.SetSize(10);
      const std::u16string text = u"words of a column set in ten point type" + std::u16string(k % 3, u'!');
      item->Lines.Add(text);
      item->Dx.assign(text.size(), 330.0 / static_cast<double>(text.size()));
      engine.CurrentTextItems()->Add(std::move(item));
    }
  }
  qf::TBitmap picture;
  picture.SetSize(40, 30);
  engine.StretchDraw({40, 300, 370, 550}, picture);
  const std::string pdf = AsPdf(folder, "page", doc.End());
  ASSERT_FALSE(pdf.empty()) << "LibreOffice did not convert the document";
  const std::string info = Shell("pdfinfo " + Quote(pdf));
  int pages = 0;
  std::sscanf(info.c_str() + info.find("Pages:"), "Pages: %d", &pages);
  EXPECT_EQ(pages, 1) << info;
}

INSTANTIATE_TEST_SUITE_P(Modes, RTFInLibreOffice, ::testing::Values(etPositionalAccuracy, etEaseOfEditing),
                         [](const ::testing::TestParamInfo<TkqRTFEncodingType>& testInfo) {
                           return testInfo.param == etPositionalAccuracy ? "PositionalAccuracy" : "EaseOfEditing";
                         });

}  // namespace
