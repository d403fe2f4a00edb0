// Paragraphs, text boxes, a table over two pages, bookmarks and tab lines as
// LibreOffice reads them: its HTML export keeps the table cells and the
// bookmarks, its text export the tab columns. Skipped where LibreOffice is
// not installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/export/RtfTestEngine.h"
#include "tests/support/Oracles.h"
#include "tests/support/Shell.h"
#include "tests/support/TempFolder.h"

namespace {

using qf::testutil::Quote;
using rtftest::TestRTFEngine;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Runs of blanks and line ends as one blank: the export breaks long lines.
std::string Flat(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
    if (blank && !out.empty() && out.back() == ' ') continue;
    out += blank ? ' ' : c;
  }
  return out;
}

class RTFItemsInLibreOffice : public ::testing::Test {
 protected:
  void SetUp() override {
    QF_REQUIRE_COMMANDS("soffice");
    Write();
  }

  // Two pages: a paragraph, a text box in each form, a bookmark, a tab line
  // and a table of twelve rows that runs over onto the second page.
  void Write() {
    TestRTFEngine engine(etEaseOfEditing);
    engine.SetFileName(folder_.File("items.rtf"));
    qf::TFont font;
    font.SetName("Arial");
    font.SetSize(10);
    engine.SetFont(font);
    engine.Page().SetPaperSize(TkqPaperSize::A5);
    engine.BeginDoc();

    engine.BeginParagraph();
    engine.ParagraphTextOut(u"Opening paragraph of the report");
    engine.EndParagraph();
    auto bookmark = std::make_unique<TkqBookmarkItem>();
    bookmark->Name = u"results";
    bookmark->X = 100;
    bookmark->Y = 150;
    engine.AddItem(std::move(bookmark));
    auto tabs = std::make_unique<TkqTabItem>();
    tabs->X = engine.Page().LeftMargin();
    tabs->Columns = {{120, false}, {120, true}, {120, false}};
    for (const char16_t* cell : {u"Name", u"Amount", u"Note"}) tabs->Cells.Add(cell);
    tabs->Font.Assign(&font);
    engine.AddItem(std::move(tabs));
    engine.TextBox({300, 20, 460, 80}, u"Plain box", haLeft, vaTop);
    engine.TextBox({300, 100, 460, 160}, u"Box \u0416\u0443\u043a", haLeft, vaTop);

    engine.TableSettings().DefaultColumnWidth = 120;
    engine.TableSettings().SetRowHeight(60);
    engine.BeginTable(3, 0, 200);
    for (int r = 0; r < 12; ++r) {
      engine.NewRow();
      for (int c = 0; c < 3; ++c) engine.CellTextOut(c, Cell(r, c));
    }
    engine.EndTable();
    pages_ = engine.PageCount();
    engine.EndDoc();
  }

  static std::u16string Cell(int r, int c) {
    return qf::Utf8ToWide("cell" + std::to_string(r) + "x" + std::to_string(c));
  }

  // LibreOffice's export of the document to `filter`.
  std::string Convert(const std::string& extension, const std::string& filter) {
    qf::testutil::Run("cd " + Quote(folder_.Path()) + " && timeout 180 soffice " +
                      Quote("-env:UserInstallation=file://" + folder_.File("profile")) + " --headless --convert-to " +
                      Quote(filter) + " --outdir " + Quote(folder_.Path()) + " items.rtf >/dev/null 2>&1");
    const std::string out = folder_.File("items." + extension);
    EXPECT_TRUE(std::filesystem::exists(out)) << "LibreOffice did not convert the document to " << extension;
    return ReadFile(out);
  }

  qf::testutil::TempFolder folder_{"qf-rtf-items"};
  int pages_ = 0;
};

TEST_F(RTFItemsInLibreOffice, CellsInOrderAndBookmarks) {
  ASSERT_EQ(pages_, 2) << "the table should run over onto a second page";
  const std::string rtf = ReadFile(folder_.File("items.rtf"));
  rtftest::ExpectWellFormed(rtf);
  // The XHTML export keeps bookmarks that mark a place rather than a text.
  const std::string html = Flat(Convert("html", "html:XHTML Writer File:UTF8"));
  // Every cell, in reading order, each in a cell of an HTML table.
  std::size_t at = 0;
  for (int r = 0; r < 12; ++r) {
    for (int c = 0; c < 3; ++c) {
      const std::string cell = "cell" + std::to_string(r) + "x" + std::to_string(c);
      const std::size_t found = html.find(cell, at);
      ASSERT_NE(found, std::string::npos) << cell << " missing or out of order in\n" << html;
      EXPECT_NE(html.rfind("<td", found), std::string::npos);
      at = found;
    }
  }
  EXPECT_NE(html.find("<a id=\"results\""), std::string::npos) << "the bookmark is missing from\n" << html;
  for (const char* text : {"Opening paragraph of the report", "Plain box", "Box \xD0\x96\xD1\x83\xD0\xBA"}) {
    EXPECT_NE(html.find(text), std::string::npos) << text << " missing from\n" << html;
  }
}

TEST_F(RTFItemsInLibreOffice, TabColumns) {
  const std::string text = Convert("txt", "txt:Text (encoded):UTF8");
  EXPECT_NE(text.find("Name\tAmount\tNote"), std::string::npos) << text;
}

}  // namespace
