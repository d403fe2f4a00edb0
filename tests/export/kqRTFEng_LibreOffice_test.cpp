// The writer's documents as another program reads them: LibreOffice turns
// the RTF into PDF, and the pages, their sizes and their words are compared
// with what was drawn. Skipped where LibreOffice or poppler's tools are not
// installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>

#include "tests/export/RtfTestEngine.h"

namespace {

using rtftest::TestRTFEngine;

// Runs the shell's `command -v`, which exits with 0 only when the name resolves to a command, and
// throws its output away.
bool HasProgram(const char* name) {
  return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

// Returns all the command's standard output; stderr is read only where the command redirects it. A
// failed popen and a silent command both give an empty string, so callers check for the files the
// command should make.
std::string Shell(const std::string& command) {
  std::string out;
  // pclose as the deleter closes the pipe and waits for the command on every return path.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return out;
  std::array<char, 4096> buffer;
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) out.append(buffer.data(), n);
  return out;
}

// Splits on any whitespace and counts each word, so the comparison ignores order and line layout
// but still catches a word lost, doubled or moved.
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
  // The expected PDF page size in points, with the orientation already applied: Letter in
  // landscape is 792 x 612.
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
    // Words such as "p2w7" are unique to their page, so a word that lands on another page shows up
    // as a mismatch on both pages.
    for (int w = 0; w < counts[p]; ++w) pages[p].words.push_back("p" + std::to_string(p + 1) + "w" + std::to_string(w));
  }
  // Words outside code page 1252 and one inside it above ASCII (UTF-8).
  for (const char* word : {"\xD0\x96\xD1\x83\xD0\xBA", "\xCE\x96\xCF\x89\xCE\xAE", "caf\xC3\xA9"}) {
    pages[2].words.push_back(word);
  }
  return pages;
}

class RTFInLibreOffice : public ::testing::TestWithParam<TkqRTFEncodingType> {
 protected:
  void SetUp() override {
    if (!HasProgram("soffice") || !HasProgram("pdfinfo") || !HasProgram("pdftotext")) {
      GTEST_SKIP() << "LibreOffice (soffice) or poppler-utils is not installed";
    }
    // The process id and the encoding keep the two modes and parallel runs out of each other's
    // folder.
    dir_ = std::filesystem::temp_directory_path() /
           ("qf-rtf-lo-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam()));
    // Clearing first keeps a doc.pdf from an earlier run from passing the exists check below.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    if (!dir_.empty() && !std::getenv("QF_KEEP_LIBREOFFICE_OUTPUT")) std::filesystem::remove_all(dir_);
  }

  std::filesystem::path dir_;
};

TEST_P(RTFInLibreOffice, PagesSizesAndWordsSurvive) {
  const std::vector<PageSpec> pages = Pages();
  TestRTFEngine engine(GetParam());
  engine.SetFileName((dir_ / "doc.rtf").string());
  engine.Preferences().SetProcessAfterEachPage(true);
  qf::TFont font;
  font.SetName("Arial");
  font.SetHeight(-13);
  engine.SetFont(font);
  // Paper and orientation are set before BeginDoc or NewPage, so that each page takes its own
  // size.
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

  const std::string rtf = (dir_ / "doc.rtf").string();
  // Gives soffice a profile of its own inside dir_, so it is removed with the folder.
  const std::string profile = "file://" + (dir_ / "profile").string();
  Shell("cd '" + dir_.string() + "' && timeout 180 soffice -env:UserInstallation=" + profile +
      " --headless --convert-to pdf --outdir '" + dir_.string() + "' '" + rtf + "' 2>&1");
  const std::string pdf = (dir_ / "doc.pdf").string();
  ASSERT_TRUE(std::filesystem::exists(pdf)) << "LibreOffice did not convert " << rtf;

  const std::string info = Shell("pdfinfo -f 1 -l 99 '" + pdf + "'");
  int pageCount = 0;
  std::sscanf(info.c_str() + info.find("Pages:"), "Pages: %d", &pageCount);
  EXPECT_EQ(pageCount, static_cast<int>(pages.size())) << info;
  // Bounded by both counts, so a PDF with fewer pages is not read past its end.
  for (std::size_t p = 0; p < pages.size() && p < static_cast<std::size_t>(pageCount); ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    // The key matches pdfinfo's padded page number, e.g. "Page    1 size:" with three blanks
    // instead of four from page 10 on.
    const std::string key = "Page" + std::string(p + 1 < 10 ? "    " : "   ") + std::to_string(p + 1) + " size:";
    double width = 0, height = 0;
    const std::size_t at = info.find(key);
    ASSERT_NE(at, std::string::npos) << info;
    std::sscanf(info.c_str() + at + key.size(), "%lf x %lf", &width, &height);
    EXPECT_NEAR(width, pages[p].widthPoints, 1.0);
    EXPECT_NEAR(height, pages[p].heightPoints, 1.0);

    const std::string n = std::to_string(p + 1);
    // Extracts only page n, written to standard output by the trailing "-".
    const std::map<std::string, int> got = Words(Shell("pdftotext -f " + n + " -l " + n + " '" + pdf + "' -"));
    std::map<std::string, int> expected;
    for (const std::string& word : pages[p].words) ++expected[word];
    EXPECT_EQ(got, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, RTFInLibreOffice, ::testing::Values(etPositionalAccuracy, etEaseOfEditing),
                         [](const ::testing::TestParamInfo<TkqRTFEncodingType>& info) {
                           // Names the cases by mode rather than by index.
                           return info.param == etPositionalAccuracy ? "PositionalAccuracy" : "EaseOfEditing";
                         });

}  // namespace
