// Hostile content streams: the page draws what it can, and RenderPage
// returns or raises one of the system's exceptions, without a crash, a hang
// or a sanitizer report.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "render/kqRenderConsts.h"
#include "tests/support/Deflate.h"
#include "tests/support/ImageSupport.h"
#include "tests/support/PdfBuilder.h"
#include "tests/support/RenderSupport.h"

namespace {

using rendertest::Document;
using rendertest::MakePdf;
using rendertest::Page;

// Concatenates n copies of s, reserving the full size first; the cases use it to build inputs of
// hundreds of thousands of tokens, such as Repeat("1 ", 300000) of 600000 bytes.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  out.reserve(s.size() * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Renders the content; the error text when RenderPage raised.
std::string RenderHostile(const std::string& content, const std::string& resources = "") {
  // Load is checked with EXPECT rather than ASSERT, so a failed load still reaches Render and the
  // checks below.
  Document d;
  EXPECT_TRUE(d.Load(MakePdf(Page(content, resources))));
  std::string error;
  // The error string stays empty unless RenderPage raised, which is how the callers tell a raising
  // case from one that only drew in part.
  d.Render(1, &error);
  // Whether the page ended or raised, the document must have dropped its drawing surface and its
  // parser afterwards.
  EXPECT_EQ(d.doc->Graphics, nullptr);
  EXPECT_EQ(d.doc->CurrentParser, nullptr);
  return error;
}

TEST(HostileContentTest, PagesEndWithWhatTheyDrewOrTheirError) {
  struct Case {
    const char* name;
    std::string content;
    bool raises;
  };
  // The raising cases are input that cannot be read as the number asked for: 400 digits, nan, 1.5
  // where the line join wants an integer, and names inside a dash array; the others must end
  // without error, however little they draw.
  const Case cases[] = {
      {"unbalanced Q", "Q Q Q 0 0 10 10 re f Q", false},
      {"unbalanced q", Repeat("q 1 0 0 1 1 1 cm 0 0 5 5 re W n ", 5000), false},
      {"operand underflow everywhere", "m l c v y re cm Tm Td TD rg RG k K g G w d j J M gs cs sc scn Do Tf Tj", false},
      {"huge numbers", "1e300 0 0 1e300 0 0 cm 0 0 m 1e308 1e308 l S 1e308 1e308 1e308 1e308 re f", false},
      {"huge and tiny transforms", "1e-300 0 0 1e-300 0 0 cm 0 0 10 10 re f 0 0 0 0 0 0 cm 0 0 10 10 re f", false},
      {"a number too long for a double", std::string(400, '9') + " w", true},
      {"nan", "nan 0 m", true},
      {"a number where an integer belongs", "1.5 j", true},
      {"endless open parentheses", "BT " + std::string(200000, '('), false},
      {"endless open brackets", "BT " + std::string(200000, '[') + " ET [" + std::string(100000, '['), false},
      {"endless hex string", "<" + std::string(100000, 'A'), false},
      {"operands without end", Repeat("1 ", 300000) + "0 0 10 10 re f", false},
      {"an inline image without EI", "BI /W 1 ID " + std::string(1000, 'E'), false},
      {"nested text objects", Repeat("BT q ", 2000) + Repeat("ET Q ", 2000), false},
      {"dash text without numbers", "[a b] c d 0 0 m 10 10 l S", true},
      {"dash of zeros", "[0 0 0] 0 d 0 0 m 100 100 l S", false},
      {"negative width", "-5 w 0 0 m 100 100 l S", false},
      {"a huge path", Repeat("0 0 m 200 200 l ", 20000) + "S", false},
  };
  for (const Case& c : cases) {
    const std::string error = RenderHostile(c.content);
    EXPECT_EQ(!error.empty(), c.raises) << c.name << ": " << error;
  }
}

// Each entry is the wrong kind for its use: integers, arrays or dictionaries of the wrong form, a
// reference to object 99, an ICCBased dictionary that is no stream, and /J, which is absent; none
// of them may raise.
TEST(HostileContentTest, ResourcesOfTheWrongKindAreIgnored) {
  const char* resources =
      "/ColorSpace << /A 5 /B [/ICCBased 99 0 R] /C [/Separation] /D [] /E [/ICCBased << /N 3 >>] /F 3 0 R >> "
      "/ExtGState << /G 7 /H << /ca (x) /CA /Name >> /I [1 2] >>";
  const std::string error =
      RenderHostile("/A cs /B cs /C cs /D cs /E cs /F cs 1 sc /G gs /H gs /I gs /J gs 0 0 10 10 re f", resources);
  EXPECT_EQ(error, "");
}

// A fixed seed makes the 200 rounds the same on every run; the test checks only the expectations
// inside RenderHostile and that each render returns.
TEST(HostileContentTest, RandomTokenSoupNeverBreaksTheInterpreter) {
  const char* words[] = {"q",     "Q",  "cm", "m",    "l",          "c",   "v",  "y",  "re", "h",   "S",  "s",
                         "f",     "f*", "B",  "b*",   "n",          "W",   "W*", "w",  "J",  "j",   "M",  "d",
                         "g",     "rg", "k",  "G",    "RG",         "K",   "cs", "CS", "sc", "scn", "SC", "SCN",
                         "gs",    "BT", "ET", "Td",   "TD",         "Tm",  "T*", "Tz", "Tj", "TJ",  "'",  "BI",
                         "ID",    "EI", "Do", "sh",   "BDC",        "EMC", "1",  "0",  "-3", "250", ".5", "1e9",
                         "[1 2]", "(a", ")",  "<41>", "/DeviceRGB", "/X",  "[",  "]",  "\n"};
  std::mt19937 random(12345);
  for (int round = 0; round < 200; ++round) {
    std::string content;
    // random() % 300 is 0 to 299, so each content has 1 to 300 tokens.
    const int length = 1 + static_cast<int>(random() % 300);
    for (int i = 0; i < length; ++i) {
      content += words[random() % (sizeof words / sizeof *words)];
      content += ' ';
    }
    RenderHostile(content);
  }
}

// Small files that multiply their work: one stream named thousands of
// times in /Contents, and forms that each draw the next four times. The page
// ends where its budget does, with one warning; what it drew before stays.
TEST(HostileContentTest, PagesThatMultiplyTheirWorkEndAtTheBudget) {
  // minFills and maxFills bound the fill records the page keeps before its budget ends it.
  struct Case {
    const char* name;
    std::string pdf;
    std::string warning;
    std::size_t minFills, maxFills;
  };
  std::vector<Case> cases;
  {
    testpdf::PdfBuilder pdf;
    std::string contents = "11 0 R";
    // (kqMaxPageOperators / 1000 + 1) * 1000 is always above kqMaxPageOperators, by 1 to 1000, so
    // the repeated streams alone pass the budget.
    const auto repeats = kqMaxPageOperators / 1000 + 1;
    for (std::uint64_t i = 0; i < repeats; ++i) contents += " 10 0 R";
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents [" + contents + "] >>");
    // The repeated stream only ends paths it never began, so it costs operators without drawing;
    // the one fill comes from object 11, which is named first.
    pdf.Stream(10, "", Repeat("n ", 1000));
    pdf.Stream(11, "", "0 0 5 5 re f");
    pdf.XRefTable("/Size 12 /Root 1 0 R");
    cases.push_back({"one stream named again and again", pdf.str(),
                     "Page drawn in part: more than " + std::to_string(kqMaxPageOperators) + " operators", 1, 1});
  }
  {
    // Ten forms, each drawing the next four times: about a million draws.
    rendertest::PageSpec spec = Page("/Fm10 Do", "/XObject << /Fm10 10 0 R >>");
    // Form n draws form n + 1 four times and form 19 draws one rectangle, so without a limit form
    // 19 and its fill would run 4^9 = 262144 times.
    for (int n = 10; n < 20; ++n) {
      const std::string next = "/Fm" + std::to_string(n + 1);
      const std::string body = n == 19 ? std::string("0 0 1 1 re f") : Repeat(next + " Do ", 4);
      // Form 19 needs no resources; every other form names only the next form, whose object number
      // is n + 1.
      const std::string resources =
          n == 19 ? std::string() : "/Resources << /XObject << " + next + " " + std::to_string(n + 1) + " 0 R >> >> ";
      spec.objects.push_back({n, "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] " + resources + "/Length " +
                                     std::to_string(body.size()) + " >>\nstream\n" + body + "\nendstream"});
    }
    cases.push_back({"forms that fan out", MakePdf(spec),
                     "Page drawn in part: more than " + std::to_string(kqMaxPageFormDraws) + " forms", 1,
                     static_cast<std::size_t>(kqMaxPageFormDraws)});
  }
  // In both cases the budget ends the page with a warning, not an exception, so the error stays
  // empty, and exactly one warning is expected.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document d;
    std::vector<std::string> warnings;
    d.doc->OnWarning = [&](TkqCustomPDFDocument*, const std::string& text) { warnings.push_back(text); };
    ASSERT_TRUE(d.Load(c.pdf));
    std::string error;
    auto metafile = d.Render(1, &error);
    EXPECT_EQ(error, "");
    ASSERT_NE(metafile, nullptr);
    const std::size_t fills = rendertest::SceneOf(metafile->Handle()).Of(rendertest::DrawOp::Fill).size();
    EXPECT_GE(fills, c.minFills);
    EXPECT_LE(fills, c.maxFills);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], c.warning);
  }
}

// A large image drawn again and again: pictures stop at the page's share of
// them, everything else is drawn.
TEST(HostileContentTest, PicturesEndAtThePagesShareOfThem) {
  // 3000 x 2000 samples drawn at their 300 dpi: 18 MB each in 24 bits.
  const std::string samples(std::size_t{3000} * 2000, '\x80');
  // Each draw scales the image to 720 by 480 points, 10 by 6.67 inches, which puts 3000 by 2000
  // samples at 300 dpi; the final rectangle is the one fill that must survive the picture limit.
  rendertest::PageSpec spec =
      Page(Repeat("q 720 0 0 480 0 0 cm /Im0 Do Q ", 8) + "0 0 5 5 re f", "/XObject << /Im0 10 0 R >>");
  // Every sample is 0x80, so level 9 deflate keeps the 6 MB of samples small in the file.
  spec.objects.push_back({10, imagetest::StreamBody("/Type /XObject /Subtype /Image /Width 3000 /Height 2000 "
                                                    "/BitsPerComponent 8 /ColorSpace /DeviceGray /Filter /FlateDecode",
                                                    qf::testutil::Deflate(samples, 9))});
  Document d;
  std::vector<std::string> warnings;
  d.doc->OnWarning = [&](TkqCustomPDFDocument*, const std::string& text) { warnings.push_back(text); };
  ASSERT_TRUE(d.Load(MakePdf(spec)));
  auto metafile = d.Render(1);
  ASSERT_NE(metafile, nullptr);
  // Integer division: each picture costs 3000 * 2000 * 3 = 18,000,000 bytes, and as many whole
  // pictures as fit in kqMaxPagePictureBytes are expected.
  EXPECT_EQ(imagetest::PicturesOf(metafile->Handle()).size(), kqMaxPagePictureBytes / (3000 * 2000 * 3));
  EXPECT_EQ(rendertest::SceneOf(metafile->Handle()).Of(rendertest::DrawOp::Fill).size(), 1u);
  EXPECT_EQ(warnings,
            std::vector<std::string>{"Pictures drawn in part: more than " +
                                     std::to_string(kqMaxPagePictureBytes >> 20) + " MiB of pictures on the page"});
}

// The characters the page's metafile shows, all text records together.
std::size_t TextCharacters(qf::HENHMETAFILE emf) {
  // Walks every record of the metafile and adds up the character counts of the wide-character text
  // records.
  std::size_t characters = 0;
  qf::EnumEnhMetaFile(
      nullptr, emf,
      [&](qf::HDC, qf::HANDLETABLE*, const qf::ENHMETARECORD* r, int, qf::LPARAM) {
        if (r->iType == qf::EMR_EXTTEXTOUTW) {
          qf::EMREXTTEXTOUTW text;
          // The record is copied into a local structure before its fields are read, rather than
          // read through a cast of the record pointer.
          std::memcpy(static_cast<void*>(&text), r, sizeof text);
          characters += text.emrtext.nChars;
        }
        return 1;
      },
      0, nullptr);
  return characters;
}

// Strings shown over and over: text stops at the page's share of it, the
// rest of the page is drawn.
TEST(HostileContentTest, TextEndsAtThePagesShareOfIt) {
  const std::string font = "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >>";
  // Each show is 10000 characters followed by a one-unit move down; 120 of them make 1,200,000
  // characters in 120 strings.
  const std::string show = "(" + std::string(10000, 'A') + ") Tj 0 -1 Td ";
  Document d;
  std::vector<std::string> warnings;
  d.doc->OnWarning = [&](TkqCustomPDFDocument*, const std::string& text) { warnings.push_back(text); };
  ASSERT_TRUE(d.Load(MakePdf(Page("BT /F1 1 Tf 0 190 Td " + Repeat(show, 120) + "ET 0 0 5 5 re f", font))));
  auto metafile = d.Render(1);
  ASSERT_NE(metafile, nullptr);
  // Exactly kqMaxPageTextCodes characters are expected, so the string that reaches the limit is
  // shown in part up to it, and the ones after it not at all.
  EXPECT_EQ(TextCharacters(metafile->Handle()), kqMaxPageTextCodes);
  EXPECT_EQ(rendertest::SceneOf(metafile->Handle()).Of(rendertest::DrawOp::Fill).size(), 1u);
  EXPECT_EQ(warnings,
            std::vector<std::string>{"Text drawn in part: more than " + std::to_string(kqMaxPageTextRuns) +
                                     " strings or " + std::to_string(kqMaxPageTextCodes) + " characters on the page"});
}

// Small files whose data inflates far beyond their size: a string of more
// characters than a page could hold, an image of more pixels than it is
// drawn with, content of more bytes than the page may run. Each costs a
// bounded amount: the string is shown up to its limit, the image is averaged
// down to the resolution of its size on the page, and the content is refused.
TEST(HostileContentTest, DataThatInflatesFarBeyondItsFileIsBounded) {
  const std::string font = "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >>";
  // Builds a one-page file whose content stream, object 4, is Flate compressed at level 9, with
  // any extra objects added by number; /Size 20 allows numbers up to 19.
  auto flatePage = [](const std::string& content, const std::string& resources,
                      std::vector<std::pair<int, std::string>> objects = {}) {
    testpdf::PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << " + resources +
                      " >> /Contents 4 0 R >>");
    pdf.Stream(4, "/Filter /FlateDecode", qf::testutil::Deflate(content, 9));
    for (const auto& [number, body] : objects) pdf.Object(number, body);
    pdf.XRefTable("/Size 20 /Root 1 0 R");
    return pdf.str();
  };
  {
    SCOPED_TRACE("a long string");
    // 5000 characters past the per-string limit; the same text is shown once by Tj and once inside
    // a TJ array.
    const std::string text(kqMaxShownCodes + 5000, 'A');
    rendertest::Document d;
    std::vector<std::string> warnings;
    d.doc->OnWarning = [&](TkqCustomPDFDocument*, const std::string& w) { warnings.push_back(w); };
    ASSERT_TRUE(d.Load(flatePage("BT /F1 1 Tf 0 100 Td (" + text + ") Tj [(" + text + ")] TJ ET", font)));
    std::string error;
    auto metafile = d.Render(1, &error);
    EXPECT_EQ(error, "");
    ASSERT_NE(metafile, nullptr);
    // Each of the two strings is cut to kqMaxShownCodes, so twice that many characters are drawn,
    // yet one warning is expected for both.
    EXPECT_EQ(TextCharacters(metafile->Handle()), 2 * kqMaxShownCodes);
    EXPECT_EQ(warnings, std::vector<std::string>{"Text drawn in part: a string of more than " +
                                                 std::to_string(kqMaxShownCodes) + " characters"});
  }
  {
    SCOPED_TRACE("an image of far more pixels than its size on the page needs");
    // 2000 x 1500 samples drawn on one inch by half an inch: 300 x 150 pixels.
    const std::string samples(std::size_t{2000} * 1500, '\x80');
    // 72 by 36 points is one inch by half an inch, so the 2000 by 1500 samples are expected
    // averaged down to 300 by 150 pixels.
    const std::string image = imagetest::StreamBody(
        "/Type /XObject /Subtype /Image /Width 2000 /Height 1500 /BitsPerComponent 8 /ColorSpace /DeviceGray "
        "/Filter /FlateDecode",
        qf::testutil::Deflate(samples, 9));
    rendertest::Document d;
    ASSERT_TRUE(d.Load(flatePage("q 72 0 0 36 10 10 cm /Im0 Do Q", "/XObject << /Im0 10 0 R >>", {{10, image}})));
    auto metafile = d.Render(1);
    ASSERT_NE(metafile, nullptr);
    const auto pictures = imagetest::PicturesOf(metafile->Handle());
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].width, 300);
    EXPECT_EQ(pictures[0].height, 150);
    // Every sample is 0x80, so the averaged centre pixel is still 0x80 in each channel.
    EXPECT_EQ(pictures[0].At(150, 75), 0x808080u);
  }
  {
    SCOPED_TRACE("content that inflates past the page's limit");
    // Two bytes per repeat make kqMaxPageContentSize + 1 or + 2 bytes, just past the limit once
    // inflated, while the deflated stream stays small.
    const std::string content = Repeat("n ", static_cast<int>(kqMaxPageContentSize / 2 + 1));
    rendertest::Document d;
    ASSERT_TRUE(d.Load(flatePage(content, "")));
    std::string error;
    d.Render(1, &error);
    // The content is refused outright: RenderPage raises with the content's object number and the
    // limit in MiB.
    EXPECT_EQ(error, "Page content object 4: Decoded stream data exceeds " +
                         std::to_string(kqMaxPageContentSize >> 20) + " MiB");
  }
}

}  // namespace
