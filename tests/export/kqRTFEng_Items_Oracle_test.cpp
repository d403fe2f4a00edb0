// Paragraphs, text boxes, a table over two pages, bookmarks and tab lines as
// other programs read them. LibreOffice turns the document into PDF, where
// every item must stand on its page within 2 points of where the engine put
// it (words by pdftotext, characters by MuPDF, the bookmark as a named
// destination by pdfinfo, and no white patch under it by pdftoppm); its HTML export keeps the table
// cells and the bookmark, its text export and AbiWord's the tab columns, and
// AbiWord's the cells in order. Skipped where these programs are not installed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "pdf/kqConsts.h"
#include "tests/export/RtfTestEngine.h"
#include "tests/support/Oracles.h"
#include "tests/support/PdfText.h"
#include "tests/support/Shell.h"
#include "tests/support/TempFolder.h"

namespace {

using qf::testutil::PdfPageWords;
using qf::testutil::PdfWord;
using qf::testutil::Quote;
using rtftest::TestRTFEngine;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Runs of blanks and line ends as one blank: the exports break long lines.
std::string Flat(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
    if (blank && !out.empty() && out.back() == ' ') continue;
    out += blank ? ' ' : c;
  }
  return out;
}

double Points(double pixels) { return pixels * 72.0 / kqScreenResolution; }

// The page's margins and the items' places, in pixels.
constexpr double kLeftMargin = 48, kTopMargin = 40;
constexpr double kColumn = 120, kRow = 60;
constexpr int kRows = 12;
// The table's top left in the body; the tab line's left edge on the page.
constexpr double kTableX = 24, kTableY = 200, kTabX = kLeftMargin + 20;
// The bookmark's place on the page, right of the table, over a black square.
constexpr double kMarkX = 470, kMarkY = 400;

struct Box {
  const char* firstWord;
  double left, top;  // in the body
  int page;
};
const Box kBoxes[] = {{"Plain", 300, 20, 1}, {"Box", 300, 100, 1}, {"Second", 250, 500, 2}};

class RTFItemsInLibreOffice : public ::testing::Test {
 protected:
  void SetUp() override {
    QF_REQUIRE_COMMANDS("soffice");
    Write();
  }

  // Three pages: on the first a paragraph, a bookmark over a black square,
  // a tab line, a text box in each form and a table of twelve rows that
  // runs over onto the second page, where a text box follows it as the
  // last item before the break; a paragraph on the third.
  void Write() {
    TestRTFEngine engine(etEaseOfEditing);
    engine.SetFileName(folder_.File("items.rtf"));
    qf::TFont font;
    font.SetName("Liberation Sans");
    font.SetSize(10);
    engine.SetFont(font);
    engine.Page().SetPaperSize(TkqPaperSize::A5);
    engine.Page().SetLeftMargin(kLeftMargin);
    engine.Page().SetRightMargin(kLeftMargin);
    engine.Page().SetTopMargin(kTopMargin);
    engine.Page().SetBottomMargin(kTopMargin);
    engine.BeginDoc();

    engine.BeginParagraph();
    engine.ParagraphTextOut(u"Opening paragraph of the report");
    engine.EndParagraph();
    engine.Brush().SetColor(qf::clBlack);
    engine.Rectangle(true, kMarkX - kLeftMargin - 20, kMarkY - kTopMargin - 20, kMarkX - kLeftMargin + 40,
                     kMarkY - kTopMargin + 40);
    engine.Brush().SetColor(qf::clWhite);
    auto bookmark = std::make_unique<TkqBookmarkItem>();
    bookmark->Name = u"results";
    bookmark->X = kMarkX;
    bookmark->Y = kMarkY;
    engine.AddItem(std::move(bookmark));
    auto tabs = std::make_unique<TkqTabItem>();
    tabs->X = kTabX;
    tabs->Columns = {{kColumn, false}, {kColumn, true}, {kColumn, false}};
    for (const char16_t* cell : {u"Name", u"Amount", u"Note"}) tabs->Cells.Add(cell);
    tabs->Font.Assign(&font);
    engine.AddItem(std::move(tabs));
    const auto box = [&](const Box& b, const std::u16string& text) {
      engine.TextBox({b.left, b.top, b.left + 150, b.top + 50}, text, haLeft, vaTop);
    };
    box(kBoxes[0], u"Plain box");
    box(kBoxes[1], u"Box \u0416\u0443\u043a");

    engine.TableSettings().DefaultColumnWidth = static_cast<int>(kColumn);
    engine.TableSettings().SetRowHeight(kRow);
    engine.BeginTable(3, kTableX, kTableY);
    for (int r = 0; r < kRows; ++r) {
      engine.NewRow();
      for (int c = 0; c < 3; ++c) engine.CellTextOut(c, qf::Utf8ToWide(Cell(r, c)));
    }
    engine.EndTable();
    box(kBoxes[2], u"Second page box");
    engine.NewPage();
    engine.BeginParagraph();
    engine.ParagraphTextOut(u"Closing paragraph");
    engine.EndParagraph();
    pages_ = engine.PageCount();
    const TkqPageSettings& page = engine.Page();
    bodyTop_ = page.Pixels(TkqPageSettings::Length::TopMargin) + page.Pixels(TkqPageSettings::Length::HeaderHeight);
    bodyBottom_ = page.Pixels(TkqPageSettings::Length::Height) - page.Pixels(TkqPageSettings::Length::BottomMargin) -
                  page.Pixels(TkqPageSettings::Length::FooterHeight);
    engine.EndDoc();
  }

  static std::string Cell(int r, int c) { return "cell" + std::to_string(r) + "x" + std::to_string(c); }

  // The table's rows that fit on the first page.
  int FirstPageRows() const {
    int rows = 0;
    for (double y = kTopMargin + kTableY; y + kRow <= bodyBottom_; y += kRow) ++rows;
    return rows;
  }

  // LibreOffice's export of the document to `filter`; the file's path.
  std::string Convert(const std::string& extension, const std::string& filter) {
    // A profile of its own, so that runs side by side do not wait for each
    // other.
    qf::testutil::Run("cd " + Quote(folder_.Path()) + " && timeout 180 soffice " +
                      Quote("-env:UserInstallation=file://" + folder_.File("profile")) + " --headless --convert-to " +
                      Quote(filter) + " --outdir " + Quote(folder_.Path()) + " items.rtf >/dev/null 2>&1");
    const std::string out = folder_.File("items." + extension);
    EXPECT_TRUE(std::filesystem::exists(out)) << "LibreOffice did not convert the document to " << extension;
    return out;
  }

  qf::testutil::TempFolder folder_{"qf-rtf-items"};
  int pages_ = 0;
  double bodyTop_ = 0, bodyBottom_ = 0;
};

// Where each word is expected: its page and its left edge, and its top or
// its vertical middle.
struct Expected {
  std::string word;
  int page;
  double left;
  double y;
  bool middle;  // y is the word's vertical middle, else its top
};

TEST_F(RTFItemsInLibreOffice, EveryItemStandsOnItsPageWhereTheEnginePutIt) {
  QF_REQUIRE_COMMANDS("pdftotext", "pdfinfo", "pdftoppm", "mutool");
  ASSERT_EQ(pages_, 3) << "the table should run over onto a second page";
  rtftest::ExpectWellFormed(ReadFile(folder_.File("items.rtf")));
  // Bookmarks become named destinations.
  const std::string pdf = Convert("pdf",
                                  "pdf:writer_pdf_Export:{\"ExportBookmarksToPDFDestination\":{\"type\":\"boolean\","
                                  "\"value\":\"true\"}}");
  const std::vector<PdfPageWords> pages = qf::testutil::ReadPdfWords(pdf);
  ASSERT_EQ(pages.size(), 3u) << "a page break was lost";

  std::vector<Expected> expected;
  // The rows that fit on the first page, the rest at the top of the second
  // page's body; each cell's text is centred in its row.
  const int firstPageRows = FirstPageRows();
  ASSERT_LT(firstPageRows, kRows);
  for (int r = 0; r < kRows; ++r) {
    const bool first = r < firstPageRows;
    const double top = first ? kTopMargin + kTableY + r * kRow : bodyTop_ + (r - firstPageRows) * kRow;
    for (int c = 0; c < 3; ++c)
      expected.push_back(
          {Cell(r, c), first ? 1 : 2, Points(kLeftMargin + kTableX + c * kColumn), Points(top + kRow / 2), true});
  }
  for (const Box& b : kBoxes)
    expected.push_back({b.firstWord, b.page, Points(kLeftMargin + b.left), Points(kTopMargin + b.top), false});
  // The tab line: a left column, a right-aligned one and a left one.
  expected.push_back({"Name", 1, Points(kTabX), NAN, false});
  expected.push_back({"Closing", 3, Points(kLeftMargin), Points(kTopMargin), false});

  for (const Expected& e : expected) {
    SCOPED_TRACE(e.word);
    const PdfWord* word = nullptr;
    int page = 0;
    for (std::size_t p = 0; p < pages.size() && !word; ++p) {
      word = pages[p].Find(e.word);
      page = static_cast<int>(p) + 1;
    }
    ASSERT_NE(word, nullptr) << "missing";
    EXPECT_EQ(page, e.page);
    EXPECT_NEAR(word->xMin, e.left, 2.0);
    if (!std::isnan(e.y)) {
      EXPECT_NEAR(e.middle ? (word->yMin + word->yMax) / 2 : word->yMin, e.y, 2.0);
    }
  }
  // The right-aligned column ends at its right edge, where the next one
  // starts: the two words touch, so their characters tell.
  const std::vector<qf::testutil::PdfPageChars> chars = qf::testutil::ReadPdfChars(pdf);
  ASSERT_FALSE(chars.empty());
  bool found = false;
  for (const auto& line : chars[0].lines) {
    const std::string text = qf::testutil::PdfPageChars::Text(line);
    const std::size_t note = text.find("Note");
    if (text.find("Amount") == std::string::npos || note == std::string::npos || note == 0) continue;
    found = true;
    EXPECT_NEAR(line[note - 1].quad[2], Points(kTabX + 2 * kColumn), 2.0) << "where the amount ends";
    EXPECT_NEAR(line[note].quad[0], Points(kTabX + 2 * kColumn), 2.0) << "where the note starts";
  }
  EXPECT_TRUE(found) << "no line holds the amount and the note";

  // The bookmark: "   1 [ XYZ   112  347 null      ] "results"" with the top
  // counted up from the page's bottom.
  int status = 0;
  const std::string dests = qf::testutil::Output("pdfinfo -dests " + Quote(pdf), status);
  const std::size_t at = dests.find("\"results\"");
  ASSERT_NE(at, std::string::npos) << dests;
  const std::size_t line = dests.rfind('\n', at) + 1;
  int page = 0;
  double left = 0, top = 0;
  ASSERT_EQ(std::sscanf(dests.c_str() + line, " %d [ XYZ %lf %lf", &page, &left, &top), 3) << dests;
  EXPECT_EQ(page, 1);
  EXPECT_NEAR(left, Points(kMarkX), 2.0);
  EXPECT_NEAR(pages[0].height - top, Points(kMarkY), 2.0);
  // Nothing white is painted over the square where the bookmark is: the
  // pixels just below and right of its place are black.
  const std::string pixel = folder_.File("mark");
  qf::testutil::Run("pdftoppm -f 1 -l 1 -r 72 -gray -x " + std::to_string(static_cast<int>(Points(kMarkX)) + 1) +
                    " -y " + std::to_string(static_cast<int>(Points(kMarkY)) + 1) + " -W 4 -H 8 " + Quote(pdf) + " " +
                    Quote(pixel) + " -singlefile");
  const std::string picture = ReadFile(pixel + ".pgm");
  ASSERT_GT(picture.size(), 32u);
  for (std::size_t i = picture.size() - 32; i < picture.size(); ++i)
    EXPECT_LT(static_cast<unsigned char>(picture[i]), 64) << "a light pixel at " << i;
}

TEST_F(RTFItemsInLibreOffice, HtmlKeepsCellsInOrderAndTheBookmark) {
  // The XHTML export keeps bookmarks that mark a place rather than a text.
  const std::string html = Flat(ReadFile(Convert("html", "html:XHTML Writer File:UTF8")));
  // Every cell, in reading order, each in a cell of an HTML table.
  std::size_t at = 0;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < 3; ++c) {
      const std::size_t found = html.find(Cell(r, c), at);
      ASSERT_NE(found, std::string::npos) << Cell(r, c) << " missing or out of order in\n" << html;
      EXPECT_NE(html.rfind("<td", found), std::string::npos);
      at = found;
    }
  }
  EXPECT_NE(html.find("id=\"results\""), std::string::npos) << "the bookmark is missing from\n" << html;
  for (const char* text : {"Opening paragraph of the report", "Plain box", "Box \xD0\x96\xD1\x83\xD0\xBA"}) {
    EXPECT_NE(html.find(text), std::string::npos) << text << " missing from\n" << html;
  }
}

// The tab line as the text exports of LibreOffice and AbiWord read it: its
// cells one tab apart. AbiWord also reads the table in its box, its cells in
// order; of the shapes it reads only the first two of a document and drops
// every page after the one that holds the second (as it does with two text
// boxes), so only the table's first part is asked of it.
TEST_F(RTFItemsInLibreOffice, TextExportsKeepTabColumnsAndCellOrder) {
  const std::string office = ReadFile(Convert("txt", "txt:Text (encoded):UTF8"));
  EXPECT_NE(office.find("Name\tAmount\tNote"), std::string::npos) << office;
  if (!qf::testutil::HaveCommand("abiword")) {
    if (qf::testutil::OraclesRequired()) ADD_FAILURE() << "not installed: abiword (tools/install-deps)";
    return;
  }
  const std::string out = folder_.File("items-abiword.txt");
  qf::testutil::Run("cd " + Quote(folder_.Path()) + " && HOME=" + Quote(folder_.Path()) +
                    " timeout 120 abiword --to=txt -o " + Quote(out) + " items.rtf >/dev/null 2>&1");
  const std::string abiword = ReadFile(out);
  EXPECT_NE(abiword.find("Name\tAmount\tNote"), std::string::npos) << abiword;
  std::size_t at = 0;
  for (int r = 0; r < FirstPageRows(); ++r) {
    for (int c = 0; c < 3; ++c) {
      const std::size_t found = abiword.find(Cell(r, c), at);
      ASSERT_NE(found, std::string::npos) << Cell(r, c) << " missing or out of order in\n" << abiword;
      at = found;
    }
  }
}

}  // namespace
