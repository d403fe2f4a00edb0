// Formatted text against the Windows drawing calls (tools/user-oracle; the
// "text" lines of tests/fixtures/user/oracle.txt). Each case's rectangle is
// as wide as the extent of a string, so the cases mean the same whatever
// small differences the two font engines have; the results are line counts,
// widths less a reference string's extent, placements, or the shortened text.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "platform/user/UserDrawing.h"
#include "tests/platform/user/DrawingSupport.h"
#include "tests/support/FontRequest.h"

namespace qf {
namespace {

using test::SpyCanvas;

const LOGFONTW kFont = testfonts::Request(u"Liberation Sans", -13);

// The same cases as the oracle program's (tools/user-oracle/user_oracle.c).
struct TextCase {
  const char* name;
  std::u16string text;
  std::u16string widthOf;
  int widthDelta;
  UINT format;
  const char16_t* reference;  // the width less this string's extent is the result; null: line counts
  int tabChars;               // average characters added to the reference's extent
};
const TextCase kTexts[] = {
    {"end", u"The quick brown fox", u"The quick...", 0, DT_SINGLELINE | DT_END_ELLIPSIS, nullptr, 0},
    {"end_short", u"The quick brown fox", u"The quick...", -1, DT_SINGLELINE | DT_END_ELLIPSIS, nullptr, 0},
    {"end_nothing", u"The quick", u"", 2, DT_SINGLELINE | DT_END_ELLIPSIS, nullptr, 0},
    {"path", u"C:\\Program Files\\Quirefold\\report.rtf", u"C:\\Prog...\\report.rtf", 0,
     DT_SINGLELINE | DT_PATH_ELLIPSIS, nullptr, 0},
    {"path_name", u"C:\\Program Files\\Quirefold\\report.rtf", u"report", 0, DT_SINGLELINE | DT_PATH_ELLIPSIS, nullptr,
     0},
    {"path_end", u"C:\\Program Files\\Quirefold\\report.rtf", u"...\\rep...", 0,
     DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_END_ELLIPSIS, nullptr, 0},
    {"path_no_folder", u"report-of-the-year.rtf", u"", 20, DT_SINGLELINE | DT_PATH_ELLIPSIS, nullptr, 0},
    // Only the end of the text gets "..." from DT_END_ELLIPSIS; DT_WORD_ELLIPSIS shortens any line.
    {"wrap_end_width", u"mmmmmmmmmm xy", u"mmmm", 0, DT_CALCRECT | DT_WORDBREAK | DT_END_ELLIPSIS, u"mmmm", 0},
    {"single_end_width", u"The quick brown fox", u"The quick...", 0, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS,
     u"The quick...", 0},
    {"single_path_width", u"C:\\Program Files\\Quirefold\\report.rtf", u"C:\\Prog...\\report.rtf", 0,
     DT_CALCRECT | DT_SINGLELINE | DT_PATH_ELLIPSIS, u"C:\\Prog...\\report.rtf", 0},
    {"wrap_word_ellipsis", u"mmmmmmmmmm xy", u"mmmm", 0, DT_WORDBREAK | DT_WORD_ELLIPSIS, nullptr, 0},
    {"lines_end_width", u"The quick brown fox\nThe quick brown fox", u"The quick...", 0, DT_CALCRECT | DT_END_ELLIPSIS,
     u"The quick...", 0},
    {"calc_empty", u"", u"", 100, DT_CALCRECT, nullptr, 0},
    {"calc_one", u"one", u"", 100, DT_CALCRECT, nullptr, 0},
    {"calc_three", u"one\ntwo\r\nthree", u"", 100, DT_CALCRECT, nullptr, 0},
    {"calc_blank_line", u"a\n\nb", u"", 100, DT_CALCRECT, nullptr, 0},
    {"calc_trailing_break", u"a\r\n", u"", 100, DT_CALCRECT, nullptr, 0},
    {"calc_single", u"a\nb", u"", 100, DT_CALCRECT | DT_SINGLELINE, nullptr, 0},
    {"wrap_exact", u"word word word word", u"word word", 0, DT_CALCRECT | DT_WORDBREAK, nullptr, 0},
    {"wrap_short", u"word word word word", u"word word", -1, DT_CALCRECT | DT_WORDBREAK, nullptr, 0},
    {"wrap_spaces", u"word    word   word", u"word word", 0, DT_CALCRECT | DT_WORDBREAK, nullptr, 0},
    {"long_word", u"mmmmmmmmmm xy", u"mmmm", 0, DT_CALCRECT | DT_WORDBREAK, nullptr, 0},
    {"long_word_width", u"mmmmmmmmmm xy", u"mmmm", 0, DT_CALCRECT | DT_WORDBREAK, u"mmmmmmmmmm", 0},
    {"long_word_edit", u"mmmmmmmmmm", u"mmmm", 0, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL, nullptr, 0},
    {"wrap_width", u"word word word word", u"word word", 5, DT_CALCRECT | DT_WORDBREAK, u"word word", 0},
    {"prefix_end", u"abc&", u"", 100, DT_CALCRECT | DT_SINGLELINE, u"abc", 0},
    {"prefix_double", u"Save && Exit", u"", 200, DT_CALCRECT | DT_SINGLELINE, u"Save & Exit", 0},
    {"prefix_none", u"&Open", u"", 200, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX, u"&Open", 0},
    {"tab", u"a\tb", u"", 300, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS, u"b", 8},
    // 4 << 8 is also the bit of DT_CALCRECT: as a tab stop it measures nothing and the rectangle stays.
    {"tabstop", u"a\tb", u"", 300, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS | DT_TABSTOP | (4 << 8), u"b", 4},
};

// Where we knowingly differ. The oracle counts the space after the last word
// of a broken line in the line's width, so "word word" does not fit a line
// exactly its width; we follow the documented rule, that a line breaks where
// a word would reach past the edge, and drop the spaces at a break.
const std::map<std::string, std::string> kOurs = {
    {"wrap_exact", "2 2"},
    {"wrap_width", "0"},
};

std::map<std::string, std::string> OracleTexts() {
  std::ifstream in(std::string(QF_FIXTURES_DIR) + "/user/oracle.txt");
  std::map<std::string, std::string> results;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("text ", 0) != 0) continue;
    std::size_t space = line.find(' ', 5);
    results[line.substr(5, space - 5)] = space == std::string::npos ? "" : line.substr(space + 1);
  }
  return results;
}

std::string Narrow(std::u16string_view s) { return std::string(s.begin(), s.end()); }

std::string Ours(const TextCase& c) {
  SpyCanvas canvas(kFont);
  TEXTMETRICW tm = canvas.Metrics();
  RECT r{0, 0, canvas.Extent(c.widthOf) + c.widthDelta, 40};
  int result = DrawTextW(canvas.dc(), c.text.c_str(), -1, &r, c.format);
  if (!(c.format & DT_CALCRECT))
    return canvas.spy().texts.empty() ? "[]" : "[" + Narrow(canvas.spy().texts[0].text) + "]";
  if (c.reference)
    return std::to_string(r.right - r.left - canvas.Extent(c.reference) - c.tabChars * tm.tmAveCharWidth);
  return std::to_string(result / tm.tmHeight) + " " + std::to_string((r.bottom - r.top) / tm.tmHeight);
}

TEST(OracleText, LayoutsMatchTheWindowsOnes) {
  std::map<std::string, std::string> oracle = OracleTexts();
  ASSERT_FALSE(oracle.empty()) << "no text results read";
  for (const TextCase& c : kTexts) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(oracle.count(c.name));
    auto known = kOurs.find(c.name);
    if (known != kOurs.end()) {
      EXPECT_NE(oracle[c.name], known->second) << "the oracle now agrees: drop the difference";
      EXPECT_EQ(Ours(c), known->second);
    } else {
      EXPECT_EQ(Ours(c), oracle[c.name]);
    }
  }
}

TEST(OracleText, PlacementsMatchTheWindowsOnes) {
  std::map<std::string, std::string> oracle = OracleTexts();
  SpyCanvas canvas(kFont);
  const int lh = canvas.Metrics().tmHeight, w = canvas.Extent(u"Hello");
  auto draw = [&](UINT format) {
    RECT r{10, 20, 210, 60};
    int result = DrawTextW(canvas.dc(), u"Hello", -1, &r, DT_SINGLELINE | format);
    return std::pair{result, canvas.spy().texts.back()};
  };
  auto [vcentreResult, vcentre] = draw(DT_VCENTER);
  auto [bottomResult, bottom] = draw(DT_BOTTOM);
  auto [centreResult, centre] = draw(DT_CENTER);
  EXPECT_EQ(std::to_string(vcentreResult - ((40 - lh) / 2 + lh)), oracle["place_4"]);
  EXPECT_EQ(std::to_string(bottomResult - 40), oracle["place_8"]);
  EXPECT_EQ(std::to_string(vcentre.y - 20), oracle["vcenter_offset"]);
  EXPECT_EQ(std::to_string(centre.x - 10) + " " + std::to_string(w), oracle["center_offset"]);
  RECT r{0, 0, 100, 40};
  EXPECT_EQ(std::to_string(DrawTextW(canvas.dc(), u"", -1, &r, 0) / lh), oracle["draw_empty"]);
}

}  // namespace
}  // namespace qf
