// Formatted-text stamping: each run between tags is stamped with the font,
// style and colour its tags give, one after the other, over the page.
#include <gtest/gtest.h>

#include <string>

#include "pdf/kqExPDFDoc.h"
#include "pdf/kqUtils.h"
#include "platform/rtl/CodePages.h"
#include "tests/support/Outcome.h"
#include "tests/support/PdfBuilder.h"
#include "tests/support/TempFolder.h"

namespace {

using testpdf::PdfBuilder;

class FormattedText : public ::testing::Test {
 protected:
  void SetUp() override { Load(); }

  // Loads the three-page document afresh.
  void Load() {
    PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [10 0 R 11 0 R 12 0 R] /Count 3 >>");
    for (int i = 0; i < 3; ++i)
      pdf.Object(10 + i, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << >> >>");
    pdf.XRefTable("/Size 13 /Root 1 0 R");
    ASSERT_TRUE(doc.LoadFromFile(folder.Write("doc" + std::to_string(++loads_) + ".pdf", pdf.str())));
  }

  // The words of `text` between `from` and the first `op` after it, and
  // the word just before `op`'s line position: what stands before " op".
  static std::string Before(const std::string& text, const std::string& op, int words) {
    const std::size_t at = text.find(" " + op + "\r");
    if (at == std::string::npos) return "";
    std::size_t start = at;
    for (int i = 0; i < words && start != std::string::npos; ++i) start = text.find_last_of(" \r", start - 1);
    return text.substr(start + 1, at - start - 1);
  }

  // The texts of the page's content streams, in the order drawn.
  std::vector<std::string> Contents(int pageNo) {
    auto* page = static_cast<TkqPDFDictObject*>(doc.Pages[pageNo - 1]->Obj());
    TkqPDFObject* contents = page->GetValueByName("/Contents");
    std::vector<TkqPDFObject*> refs;
    if (auto* array = dynamic_cast<TkqPDFArrayObject*>(contents))
      for (int i = 0; i < array->GetCount(); ++i) refs.push_back(array->GetItem(i));
    else if (contents)
      refs.push_back(contents);
    std::vector<std::string> texts;
    for (TkqPDFObject* ref : refs) {
      const auto* stream = dynamic_cast<TkqPDFStreamObject*>(doc.ObjectStore->Dereference(ref));
      texts.emplace_back(reinterpret_cast<const char*>(stream->Data()->Memory()),
                         static_cast<std::size_t>(stream->Data()->Size()));
    }
    return texts;
  }

  // The page's stamps in the order drawn.
  std::vector<std::string> Stamps(int pageNo) {
    std::vector<std::string> stamps;
    for (std::string& text : Contents(pageNo))
      if (text.starts_with("q\rBT")) stamps.push_back(std::move(text));
    return stamps;
  }

  // One line per stamp on the page, in the order drawn: its text operand,
  // the /BaseFont of its font resource, the size and the fill colour.
  std::string Runs(int pageNo) {
    auto* page = static_cast<TkqPDFDictObject*>(doc.Pages[pageNo - 1]->Obj());
    const auto* resources = static_cast<TkqPDFDictObject*>(page->GetValueByName("/Resources"));
    const auto* fonts =
        static_cast<TkqPDFDictObject*>(doc.ObjectStore->Dereference(resources->GetValueByName("/Font")));
    std::string runs;
    for (const std::string& text : Stamps(pageNo)) {
      const std::string font = Before(text, "Tf", 2);
      const std::string name = font.substr(0, font.find(' ')), size = font.substr(font.find(' ') + 1);
      const std::size_t shownEnd = text.find("Tj");
      const std::size_t shownStart = text.rfind('\r', shownEnd) + 1;
      const auto* dict =
          dynamic_cast<const TkqPDFDictObject*>(doc.ObjectStore->Dereference(fonts->GetValueByName(name)));
      const auto* base = dict ? dynamic_cast<const TkqPDFNameObject*>(dict->GetValueByName("/BaseFont")) : nullptr;
      runs += text.substr(shownStart, shownEnd - shownStart) + " " + (base ? base->Value : "?") + " " + size + " " +
              Before(text, "rg", 3);
      if (text.find(" l B\r") != std::string::npos) runs += " ruled";
      runs += "\n";
    }
    return runs;
  }

  qf::testutil::TempFolder folder{"qf-formatted"};
  TkqExPDFDocument doc{nullptr};
  int loads_ = 0;
};

TEST_F(FormattedText, RunsTakeTheFontsAndStylesOfTheirTags) {
  struct Case {
    std::u16string text;
    std::string runs;
  };
  const std::string black = "0.0000 0.0000 0.0000";
  const std::string sans = "/WYOIAS+Arial";  // the starting font
  const Case cases[] = {
      {u"plain", "(plain) " + sans + " 12 " + black + "\n"},
      {u"a<B>b</B>c", "(a) " + sans + " 12 " + black + "\n(b) " + sans + ",Bold 12 " + black + "\n(c) " + sans +
                          " 12 " + black + "\n"},
      // Lower-case tags act as upper-case ones; styles add up.
      {u"<b><i>x</I></b>y", "(x) " + sans + ",BoldItalic 12 " + black + "\n(y) " + sans + " 12 " + black + "\n"},
      {u"<U>u</U><StrikeOut>s</strikeout>",
       "(u) " + sans + " 12 " + black + " ruled\n(s) " + sans + " 12 " + black + " ruled\n"},
      {u"<FONT FACE=\"Liberation Serif\" SIZE=20 COLOR=\"#FF8000\">big</FONT>small",
       "(big) /WYOIAS+LiberationSerif 20 1.0000 0.5020 0.0000\n(small) " + sans + " 12 " + black + "\n"},
      // A FONT tag starts from the starting font with the current style.
      {u"<B><font color=\"red\" face=\"Liberation Mono\">r</font></B>",
       "(r) /WYOIAS+LiberationMono,Bold 12 1.0000 0.0000 0.0000\n"},
      // Colours and character sets it does not know leave the font as it is;
      // a closing FONT with only the starting font changes nothing.
      {u"</FONT><FONT COLOR=\"#12\" CHARSET=\"KLINGON_CHARSET\">k", "(k) " + sans + " 12 " + black + "\n"},
      // Not a tag: text up to the next "<".
      {u"a <BR> b<>c", "(a <BR> b<>c) " + sans + " 12 " + black + "\n"},
      {u"<FONT CHARSET=\"RUSSIAN_CHARSET\">\u0416", "<composite> " + sans + " 12 " + black + "\n"},
  };
  for (const Case& c : cases) {
    Load();
    doc.InsertFormattedText(c.text, "2", 10, 20);
    std::string runs = Runs(2);
    if (runs.starts_with("<")) runs.replace(0, runs.find('>') + 1, "<composite>");
    EXPECT_EQ(runs, c.runs) << qf::WideToUtf8(c.text);
  }
}

TEST_F(FormattedText, RunsFollowEachOther) {
  doc.MeasurementUnit = muPoints;
  doc.InsertFormattedTextAll(u"ab<B>cd", 72, 36);
  for (int page = 1; page <= 3; ++page) {
    const std::string runs = Runs(page);
    EXPECT_NE(runs.find("(ab)"), std::string::npos) << page;
    EXPECT_NE(runs.find("(cd)"), std::string::npos) << page;
  }
  // The first run starts at the point given, Y from the top; the second
  // where the first ends, measured on the screen.
  const std::vector<std::string> stamps = Stamps(1);
  ASSERT_EQ(stamps.size(), 2u);
  EXPECT_NE(stamps[0].find("1 0 0 1 72 756 Tm"), std::string::npos) << stamps[0];
  qf::TFont font;
  font.SetName("Arial");
  font.SetSize(12);
  qf::SIZE extent;
  kqGetTextExtent(std::u16string(u"ab"), font, extent);
  const std::string second = "1 0 0 1 " + kqFloatToStr(72 + extent.cx * 0.75) + " 756 Tm";
  EXPECT_NE(stamps[1].find(second), std::string::npos) << stamps[1] << second;
  EXPECT_EQ(doc.MeasurementUnit, muPoints);
}

TEST_F(FormattedText, RunsAreDrawnOverThePage) {
  PdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [10 0 R] /Count 1 >>");
  pdf.Object(10, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << >> /Contents 20 0 R >>");
  pdf.Stream(20, "", "0 0 612 792 re f");
  pdf.XRefTable("/Size 21 /Root 1 0 R");
  ASSERT_TRUE(doc.LoadFromFile(folder.Write("covered.pdf", pdf.str())));
  doc.InsertFormattedText(u"one<B>two", "1", 10, 20);
  // The page in a saved state of its own, then the runs in their order:
  // nothing the page draws covers them or changes how they are drawn.
  const std::vector<std::string> contents = Contents(1);
  ASSERT_EQ(contents.size(), 5u);
  EXPECT_EQ(contents[0], "q");
  EXPECT_EQ(contents[1], "0 0 612 792 re f");
  EXPECT_EQ(contents[2], "Q");
  EXPECT_NE(contents[3].find("(one)Tj"), std::string::npos) << contents[3];
  EXPECT_NE(contents[4].find("(two)Tj"), std::string::npos) << contents[4];
}

TEST_F(FormattedText, TheUnitComesBackAfterAnError) {
  doc.MeasurementUnit = muMM;
  const std::string error = qf::testutil::Outcome([&] { doc.InsertFormattedText(u"a<FONT SIZE=big>b", "1", 10, 10); });
  EXPECT_NE(error, "");
  EXPECT_EQ(doc.MeasurementUnit, muMM);
  // A range past the pages: the page error, and again the unit back.
  EXPECT_EQ(qf::testutil::MessageOf([&] { doc.InsertFormattedText(u"a", "7", 10, 10); }), "Invalid page number (7)");
  EXPECT_EQ(doc.MeasurementUnit, muMM);
}

}  // namespace
