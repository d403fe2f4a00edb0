// Formatted text, laid out on a DC that keeps the text calls (where each
// line goes and what it says) and drawn on pixels (where the ink lands).
// The font is Liberation Sans at 13 pixels, whose metrics are pinned first;
// expected positions come from the extents of the expected strings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/user/UserDrawing.h"
#include "tests/platform/user/DrawingSupport.h"
#include "tests/support/FontRequest.h"

namespace qf {
namespace {

using test::SpyCanvas;

// A negative height asks LOGFONT for a character height of 13 pixels; every expected position
// below rests on this font's metrics, which FontMetricsArePinned checks first.
const LOGFONTW kFont = testfonts::Request(u"Liberation Sans", -13);
// kLineHeight is both the step from one line to the next and what DrawText returns for one line of
// text.
constexpr int kLineHeight = 15;  // ascent 12 + descent 3 at 13 pixels to the em

// The cases expect only ASCII text, and for it each UTF-16 unit becomes the same char; this lets
// gtest print failing lines as readable strings.
std::string Narrow(std::u16string_view s) { return std::string(s.begin(), s.end()); }
std::vector<std::string> Narrow(const std::vector<std::u16string>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) out.push_back(Narrow(l));
  return out;
}

// The rectangle is taken by value, so DrawTextW changes only this copy and never the case's
// rectangle. The length is passed explicitly, so the text needs no terminating null. The result is
// DrawTextW's returned height.
int Draw(SpyCanvas& c, std::u16string_view text, RECT r, UINT format) {
  return DrawTextW(c.dc(), text.data(), static_cast<int>(text.size()), &r, format);
}

// If the font resolves to another face or size, these checks fail first, so the fault shows in the
// font and not in the layout tests that follow.
TEST(DrawText, FontMetricsArePinned) {
  SpyCanvas c(kFont);
  TEXTMETRICW tm = c.Metrics();
  EXPECT_EQ(tm.tmHeight, kLineHeight);
  EXPECT_EQ(tm.tmAscent, 12);
  // Advances rounded one by one: H 9, e 7, l 3, l 3, o 7.
  EXPECT_EQ(c.Extent(u"Hello"), 29);
}

TEST(DrawText, SingleLinePlacedByTheAlignmentFlags) {
  // The result is the height from the rectangle's top to the bottom of the text. With bottom
  // placement the line is at 60 - 15 = 45, so the result is 45 - 20 + 15 = 40. With vcentre it is
  // 13 + 15 = 28.
  const RECT r{10, 20, 210, 60};  // 200 x 40
  SpyCanvas probe(kFont);
  // w is measured on a separate probe, so each case's canvas holds only DrawText's calls. With
  // Hello at 29 pixels, centre gives x = 10 + 171 / 2 = 95, losing the half pixel on the right,
  // and right gives 210 - 29 = 181.
  const int w = probe.Extent(u"Hello");
  struct Case {
    const char* name;
    UINT format;
    int x, y, result;
  } cases[] = {
      {"top left", DT_SINGLELINE, 10, 20, kLineHeight},
      {"centre", DT_SINGLELINE | DT_CENTER, 10 + (200 - w) / 2, 20, kLineHeight},
      {"right", DT_SINGLELINE | DT_RIGHT, 210 - w, 20, kLineHeight},
      // 40 / 2 - 15 / 2 = 13: the odd spare pixel goes above the line.
      {"vcentre", DT_SINGLELINE | DT_VCENTER, 10, 33, 13 + kLineHeight},
      {"bottom right", DT_SINGLELINE | DT_BOTTOM | DT_RIGHT, 210 - w, 60 - kLineHeight, 40},
      // Vertical placement is for single lines only.
      {"vcentre multi-line", DT_VCENTER | DT_CENTER, 10 + (200 - w) / 2, 20, kLineHeight},
  };
  // Each case gets a fresh canvas, so its spy holds only that case's text calls.
  for (const Case& c : cases) {
    SpyCanvas canvas(kFont);
    EXPECT_EQ(Draw(canvas, u"Hello", r, c.format), c.result) << c.name;
    // ASSERT ends the case before texts[0] is read when nothing or too much was drawn.
    ASSERT_EQ(canvas.spy().texts.size(), 1u) << c.name;
    EXPECT_EQ(canvas.spy().texts[0].x, c.x) << c.name;
    EXPECT_EQ(canvas.spy().texts[0].y, c.y) << c.name;
  }
}

TEST(DrawText, LineEndsWordBreaksAndLineEllipses) {
  SpyCanvas probe(kFont);
  // two is the exact width of "word word", so pairs fit and one pixel less forces one word per
  // line. m4 is narrower than the ten-m word, so that word never fits a line.
  const int two = probe.Extent(u"word word"), m4 = probe.Extent(u"mmmm");
  struct Case {
    const char* name;
    std::u16string text;
    int width;
    UINT format;
    // lines lists the expected text calls in drawing order; the rectangle's left edge is 0, so
    // width is also its right edge.
    std::vector<std::string> lines;
  } cases[] = {
      {"CR, LF and CR LF", u"one\r\ntwo\nthree\rfour", 400, 0, {"one", "two", "three", "four"}},
      {"single line ignores them", u"a\nb", 400, DT_SINGLELINE, {"a\nb"}},
      {"exact fit", u"word word word word", two, DT_WORDBREAK, {"word word", "word word"}},
      {"one pixel short", u"word word word word", two - 1, DT_WORDBREAK, {"word", "word", "word", "word"}},
      {"spaces at a break dropped", u"word    word   word", two, DT_WORDBREAK, {"word", "word", "word"}},
      {"leading spaces kept", u"  word", 400, DT_WORDBREAK, {"  word"}},
      {"long word kept whole", u"mmmmmmmmmm xy", m4, DT_WORDBREAK, {"mmmmmmmmmm", "xy"}},
      {"long word broken in an edit control", u"mmmmmmmmmm", m4, DT_WORDBREAK | DT_EDITCONTROL, {"mmmm", "mmmm", "mm"}},
      {"no break without the flag", u"word word word", two - 1, 0, {"word word word"}},
      {"breaks inside paragraphs", u"word word word\nword", two, DT_WORDBREAK, {"word word", "word", "word"}},
      // DT_END_ELLIPSIS is for the end of the text: a line before the last is cut at the edge without dots.
      {"end ellipsis, line ends",
       u"The quick brown fox\nThe quick brown fox",
       probe.Extent(u"The quick..."),
       DT_END_ELLIPSIS,
       {"The quick brown fox", "The quick..."}},
      {"end ellipsis, long word first", u"mmmmmmmmmm xy", m4, DT_WORDBREAK | DT_END_ELLIPSIS, {"mmmmmmmmmm", "xy"}},
      {"end ellipsis, long word last", u"xy mmmmmmmmmm", m4, DT_WORDBREAK | DT_END_ELLIPSIS, {"xy", "mm..."}},
      {"word ellipsis on any line", u"mmmmmmmmmm xy", m4, DT_WORDBREAK | DT_WORD_ELLIPSIS, {"mm...", "xy"}},
  };
  for (const Case& c : cases) {
    SpyCanvas canvas(kFont);
    // A height of 200 holds the tallest case, four lines or 60 pixels.
    Draw(canvas, c.text, {0, 0, c.width, 200}, c.format);
    EXPECT_EQ(Narrow(canvas.Lines()), c.lines) << c.name;
    // The i-th text call must sit at i * 15. This works because no case here has an empty line,
    // which would leave a line's gap with no call.
    for (std::size_t i = 0; i < canvas.spy().texts.size(); ++i)
      EXPECT_EQ(canvas.spy().texts[i].y, static_cast<int>(i) * kLineHeight) << c.name << " line " << i;
  }
}

TEST(DrawText, EmptyLinesTakeTheirPlace) {
  SpyCanvas canvas(kFont);
  // The text a, an empty line, b is three lines, so the result is 45.
  EXPECT_EQ(Draw(canvas, u"a\n\nb", {0, 0, 100, 100}, 0), 3 * kLineHeight);
  // The empty line makes no text call, so only two calls are kept.
  ASSERT_EQ(Narrow(canvas.Lines()), (std::vector<std::string>{"a", "b"}));
  // b still lands at 2 * 15 = 30, the third line's place, not the second.
  EXPECT_EQ(canvas.spy().texts[1].y, 2 * kLineHeight);
}

// With DT_CALCRECT the rectangle becomes the text's extent. Its right is the left (5) plus the
// widest line, and a word wider than the given width pushes it further. Its bottom is the top (7)
// plus the returned height. A trailing CR LF adds no line.
TEST(DrawText, CalcRectMeasuresWithoutDrawing) {
  SpyCanvas probe(kFont);
  struct Case {
    const char* name;
    std::u16string text;
    int width;
    UINT format;
    int height, right;
  } cases[] = {
      {"one line", u"one", 100, 0, kLineHeight, 5 + probe.Extent(u"one")},
      {"two lines", u"one\ntwo", 100, 0, 2 * kLineHeight, 5 + probe.Extent(u"one")},
      {"three lines", u"one\ntwo\nthree", 100, 0, 3 * kLineHeight, 5 + probe.Extent(u"three")},
      {"wrapped", u"word word word word", probe.Extent(u"word word"), DT_WORDBREAK, 2 * kLineHeight,
       5 + probe.Extent(u"word word")},
      {"a long word widens it", u"mmmmmmmmmm", probe.Extent(u"mm"), DT_WORDBREAK, kLineHeight,
       5 + probe.Extent(u"mmmmmmmmmm")},
      {"ellipsis keeps the width", u"The quick brown fox", probe.Extent(u"The quick..."),
       DT_SINGLELINE | DT_END_ELLIPSIS, kLineHeight, 5 + probe.Extent(u"The quick...")},
      {"a break at the end", u"one\r\n", 100, 0, kLineHeight, 5 + probe.Extent(u"one")},
  };
  for (const Case& c : cases) {
    SpyCanvas canvas(kFont);
    // A bottom of 8, one pixel below the top, shows that the measured height does not depend on
    // the height given.
    RECT r{5, 7, 5 + c.width, 8};
    // Length -1 makes DrawTextW measure up to the null that c_str supplies.
    EXPECT_EQ(DrawTextW(canvas.dc(), c.text.c_str(), -1, &r, c.format | DT_CALCRECT), c.height) << c.name;
    EXPECT_EQ(r, (RECT{5, 7, c.right, 7 + c.height})) << c.name;
    // Measuring must not make a single text call.
    EXPECT_TRUE(canvas.spy().texts.empty()) << c.name;
  }
}

// No text is one line high yet measures as an empty rectangle.
TEST(DrawText, NoTextIsOneLineHigh) {
  SpyCanvas canvas(kFont);
  RECT r{5, 7, 105, 8};
  // An empty string still returns one line's height, 15. The measured rectangle, however,
  // collapses to the point (5, 7).
  EXPECT_EQ(DrawTextW(canvas.dc(), u"", -1, &r, DT_CALCRECT), kLineHeight);
  EXPECT_EQ(r, (RECT{5, 7, 5, 7}));
  r = {5, 7, 105, 8};
  // A zero count with non-empty text is treated as no text: one line's height is returned, and
  // without DT_CALCRECT the rectangle is left as given.
  EXPECT_EQ(DrawTextW(canvas.dc(), u"abc", 0, &r, 0), kLineHeight);
  EXPECT_EQ(r, (RECT{5, 7, 105, 8}));
  EXPECT_TRUE(canvas.spy().texts.empty());
}

TEST(DrawText, EllipsisKeepsTheLastCharactersThatFit) {
  SpyCanvas probe(kFont);
  const std::u16string windowsPath = u"C:\\Program Files\\Quirefold\\report.rtf";
  struct Case {
    const char* name;
    std::u16string text;
    // width is often the extent of the expected string itself, so a case fails if one character
    // too many or too few is kept. With one pixel less, "The quick..." no longer fits and the k is
    // lost.
    int width;
    // When DT_PATH_ELLIPSIS leaves the text too wide even with the folders replaced, as in "path
    // keeps the name" and "path without folders", the file name is kept whole and overflows. Only
    // an added DT_END_ELLIPSIS then cuts its end.
    UINT format;
    std::string shown;
  } cases[] = {
      {"fits", u"The quick", probe.Extent(u"The quick"), DT_END_ELLIPSIS, "The quick"},
      {"end", u"The quick brown fox", probe.Extent(u"The quick..."), DT_END_ELLIPSIS, "The quick..."},
      {"end, one pixel less", u"The quick brown fox", probe.Extent(u"The quick...") - 1, DT_END_ELLIPSIS,
       "The quic..."},
      {"end, nothing fits", u"The quick", 2, DT_END_ELLIPSIS, "..."},
      {"path", windowsPath, probe.Extent(u"C:\\Prog...\\report.rtf"), DT_PATH_ELLIPSIS, "C:\\Prog...\\report.rtf"},
      {"path with slashes", u"/home/user/documents/report.rtf", probe.Extent(u"/home/u.../report.rtf"),
       DT_PATH_ELLIPSIS, "/home/u.../report.rtf"},
      {"path keeps the name", windowsPath, probe.Extent(u"report"), DT_PATH_ELLIPSIS, "...\\report.rtf"},
      {"path, then end", windowsPath, probe.Extent(u"...\\rep..."), DT_PATH_ELLIPSIS | DT_END_ELLIPSIS, "...\\rep..."},
      {"path without folders", u"report-of-the-year.rtf", 20, DT_PATH_ELLIPSIS, "...report-of-the-year.rtf"},
      {"path without folders, then end", u"report-of-the-year.rtf", probe.Extent(u"...rep..."),
       DT_PATH_ELLIPSIS | DT_END_ELLIPSIS, "...rep..."},
  };
  for (const Case& c : cases) {
    SpyCanvas canvas(kFont);
    // Every format gets DT_SINGLELINE, and the 40-pixel height holds that one line; shown is the
    // string of the single text call, dots included.
    Draw(canvas, c.text, {0, 0, c.width, 40}, c.format | DT_SINGLELINE);
    ASSERT_EQ(canvas.spy().texts.size(), 1u) << c.name;
    EXPECT_EQ(Narrow(canvas.spy().texts[0].text), c.shown) << c.name;
  }
}

// For every width, the shortened line fits and one more character would not.
TEST(DrawText, EndEllipsisIsTheLongestStartThatFits) {
  SpyCanvas probe(kFont);
  const std::u16string text = u"Portable Document Format";
  // Widths step by 3, from one pixel more than the dots up to just under the whole text's extent,
  // so cuts fall after many different characters.
  for (int width = probe.Extent(u"...") + 1; width < probe.Extent(text); width += 3) {
    SpyCanvas canvas(kFont);
    Draw(canvas, text, {0, 0, width, 40}, DT_SINGLELINE | DT_END_ELLIPSIS);
    std::u16string shown = canvas.spy().texts.at(0).text;
    ASSERT_TRUE(shown.ends_with(u"...")) << width;
    // After the three dots are removed, what remains must be a start of the original text.
    std::u16string start = shown.substr(0, shown.size() - 3);
    ASSERT_TRUE(text.starts_with(start)) << width;
    EXPECT_LE(probe.Extent(shown), width);
    // One more character plus the dots must be wider than the rectangle. Together with the fit
    // check above, this pins the cut to exactly one place.
    EXPECT_GT(probe.Extent(text.substr(0, start.size() + 1) + u"..."), width) << Narrow(shown);
  }
}

TEST(DrawText, PrefixesUnderlineTheNextCharacter) {
  SpyCanvas probe(kFont);
  const int underlineY = 12 + 1;  // one pixel below the baseline
  struct Case {
    const char* name;
    std::u16string text;
    UINT format;
    std::string shown;                  // empty: no text drawn
    int underlineLeft, underlineRight;  // equal: no underline
  } cases[] = {
      {"first", u"&Open", 0, "Open", 0, probe.Extent(u"O")},
      {"inside", u"E&xit", 0, "Exit", probe.Extent(u"E"), probe.Extent(u"Ex")},
      {"doubled", u"Save && Exit", 0, "Save & Exit", 0, 0},
      {"at the end", u"abc&", 0, "abc&", 0, 0},
      {"no prefix", u"&Open", DT_NOPREFIX, "&Open", 0, 0},
      {"hidden", u"&Open", DT_HIDEPREFIX, "Open", 0, 0},
      {"only the underline", u"E&xit", DT_PREFIXONLY, "", probe.Extent(u"E"), probe.Extent(u"Ex")},
  };
  for (const Case& c : cases) {
    SpyCanvas canvas(kFont);
    // A text colour that no other call uses, so the last check shows the underline is filled in
    // the text colour.
    SetTextColor(canvas.dc(), RGB(200, 10, 20));
    Draw(canvas, c.text, {0, 0, 200, 40}, c.format | DT_SINGLELINE);
    // DT_PREFIXONLY draws no text, so no lines are expected; every other case expects its one
    // shown string.
    EXPECT_EQ(Narrow(canvas.Lines()), c.shown.empty() ? std::vector<std::string>{} : std::vector{c.shown}) << c.name;
    // Equal ends mean no fill. A doubled && is one literal &. A trailing & has no next character
    // and is drawn. DT_NOPREFIX keeps & as text, and DT_HIDEPREFIX drops it without underlining.
    if (c.underlineLeft == c.underlineRight) {
      EXPECT_TRUE(canvas.spy().fills.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(canvas.spy().fills.size(), 1u) << c.name;
    // For E&xit the fill runs from the extent of E to that of Ex, which is the x's advance, on the
    // one row 13.
    EXPECT_EQ(canvas.spy().fills[0].rect, (RECT{c.underlineLeft, underlineY, c.underlineRight, underlineY + 1}))
        << c.name;
    EXPECT_EQ(canvas.spy().fills[0].color, RGB(200, 10, 20)) << c.name;
  }
}

TEST(DrawText, TabsReachTheNextStop) {
  SpyCanvas probe(kFont);
  // Tab stops are counted in the font's average character width.
  const int ave = probe.Metrics().tmAveCharWidth;
  struct Case {
    const char* name;
    UINT format;
    int tabLength;  // DrawTextEx's, 0 for none
    int secondWordAt;
  } cases[] = {
      {"every 8 average characters", DT_EXPANDTABS, 0, 8 * ave},
      // Bits 8 to 15 hold the stop (4 << 8 is also the bit of DT_CALCRECT, which must not apply).
      {"DT_TABSTOP", DT_EXPANDTABS | DT_TABSTOP | (4 << 8), 0, 4 * ave},
      {"tab length", DT_EXPANDTABS, 2, 2 * ave},
  };
  for (const Case& c : cases) {
    SpyCanvas canvas(kFont);
    DRAWTEXTPARAMS params;
    params.iTabLength = c.tabLength;
    RECT r{0, 0, 300, 40};
    // The three units of a\tb are passed as the count. The tab is drawn as a space whose dx
    // advance carries the jump to the stop.
    DrawTextExW(canvas.dc(), u"a\tb", 3, &r, c.format | DT_SINGLELINE, &params);
    ASSERT_EQ(canvas.spy().texts.size(), 1u) << c.name;
    const test::SpyDC::Text& t = canvas.spy().texts[0];
    EXPECT_EQ(Narrow(t.text), "a b") << c.name;
    ASSERT_EQ(t.dx.size(), 3u) << c.name;
    // dx[0] + dx[1] is where b starts, the stop itself: 8, 4 or 2 average widths in the three
    // cases.
    EXPECT_EQ(t.dx[0] + t.dx[1], c.secondWordAt) << c.name;
  }
}

TEST(DrawText, ClipsToTheRectangleAndLeavesTheDCAsItWas) {
  SpyCanvas canvas(kFont);
  // The DC starts with a non-default alignment, which must be the same after both calls.
  SetTextAlign(canvas.dc(), TA_RIGHT | TA_BOTTOM);
  Draw(canvas, u"Hello", {0, 0, 10, 10}, DT_SINGLELINE);
  // Hello is 29 pixels wide and overflows the 10-pixel rectangle. The first call draws clipped;
  // the second, with DT_NOCLIP, does not.
  Draw(canvas, u"Hello", {0, 0, 10, 10}, DT_SINGLELINE | DT_NOCLIP);
  ASSERT_EQ(canvas.spy().texts.size(), 2u);
  // clipped records whether the DC had a clip region at the moment of the text call.
  EXPECT_TRUE(canvas.spy().texts[0].clipped);
  EXPECT_FALSE(canvas.spy().texts[1].clipped);
  EXPECT_EQ(GetTextAlign(canvas.dc()), TA_RIGHT | TA_BOTTOM);
  // The clip set for drawing must be gone afterwards.
  EXPECT_FALSE(canvas.spy().State().clip.has_value());
}

TEST(DrawText, EditControlLeavesOutACutLastLine) {
  for (UINT edit : {0u, UINT{DT_EDITCONTROL}}) {
    SpyCanvas canvas(kFont);
    // The rectangle is 2 * 15 + 7 = 37 pixels high, so the third line is cut. That line is drawn
    // without DT_EDITCONTROL and left out with it.
    Draw(canvas, u"one\ntwo\nthree", {0, 0, 100, 2 * kLineHeight + kLineHeight / 2}, edit);
    EXPECT_EQ(canvas.spy().texts.size(), edit ? 2u : 3u);
  }
}

TEST(DrawText, MarginsOfDrawTextEx) {
  SpyCanvas probe(kFont);
  const int w = probe.Extent(u"Hello");
  DRAWTEXTPARAMS params;
  params.iLeftMargin = 5;
  params.iRightMargin = 7;
  SpyCanvas left(kFont), right(kFont);
  RECT r{0, 0, 100, 40};
  DrawTextExW(left.dc(), u"Hello", -1, &r, DT_SINGLELINE, &params);
  // uiLengthDrawn counts the characters handled, all five of Hello.
  EXPECT_EQ(params.uiLengthDrawn, 5u);
  DrawTextExW(right.dc(), u"Hello", -1, &r, DT_SINGLELINE | DT_RIGHT, &params);
  EXPECT_EQ(left.spy().texts.at(0).x, 5);
  // Right alignment stops at the right margin: 100 - 7 - 29 = 64.
  EXPECT_EQ(right.spy().texts.at(0).x, 100 - 7 - w);
  DrawTextExW(left.dc(), u"Hello", -1, &r, DT_SINGLELINE | DT_CALCRECT, &params);
  // Measuring adds both margins to the text: 5 + 29 + 7 = 41.
  EXPECT_EQ(r.right, 5 + w + 7);
  DRAWTEXTPARAMS wrongSize;
  wrongSize.cbSize = 4;
  // A cbSize other than the structure's size makes DrawTextExW refuse the call and return 0.
  EXPECT_EQ(DrawTextExW(left.dc(), u"Hello", -1, &r, 0, &wrongSize), 0);
}

TEST(DrawText, ByteStringsReadAsTheFontsCodePage) {
  SpyCanvas canvas(kFont);
  RECT r{0, 0, 200, 40};
  EXPECT_EQ(DrawTextA(canvas.dc(), "caf\xE9 \x80", -1, &r, DT_SINGLELINE), kLineHeight);
  ASSERT_EQ(canvas.spy().texts.size(), 1u);
  // The bytes are decoded through the selected font's code page, not by widening each byte; the
  // expected string shows the result for 0xE9 and 0x80.
  EXPECT_EQ(canvas.spy().texts[0].text, u"caf\u00E9 \u20AC");
  DRAWTEXTPARAMS params;
  DrawTextExA(canvas.dc(), "abc", 2, &r, DT_SINGLELINE, &params);
  // With a count of 2 only the first two bytes are drawn, and uiLengthDrawn reports 2.
  EXPECT_EQ(params.uiLengthDrawn, 2u);
}

TEST(DrawText, RefusesBadArguments) {
  SpyCanvas canvas(kFont);
  RECT r{0, 0, 100, 40};
  EXPECT_EQ(DrawTextW(nullptr, u"a", 1, &r, 0), 0);
  EXPECT_EQ(DrawTextW(canvas.dc(), u"a", 1, nullptr, 0), 0);
  // Of the negative counts, only -1 is accepted; -2 is refused.
  EXPECT_EQ(DrawTextW(canvas.dc(), u"a", -2, &r, 0), 0);
  // A null text is refused whatever the count, with -1 as well.
  EXPECT_EQ(DrawTextW(canvas.dc(), nullptr, 3, &r, 0), 0);
  EXPECT_EQ(DrawTextA(canvas.dc(), nullptr, -1, &r, 0), 0);
  EXPECT_TRUE(canvas.spy().texts.empty());
}

// Huge text with a tiny rectangle ends, in time proportional to its length.
TEST(DrawText, LongTextInANarrowRectangle) {
  SpyCanvas canvas(kFont);
  std::u16string text;
  // The text is 20,000 groups of "mm ", 60,000 units in all.
  for (int i = 0; i < 20000; ++i) text += u"mm ";
  RECT r{0, 0, 1, 1};
  // In a 1-pixel rectangle, DT_EDITCONTROL splits each mm into two one-m lines, and the spaces at
  // breaks are dropped. 20,000 words thus make 40,000 lines, 600,000 pixels high.
  EXPECT_EQ(DrawTextW(canvas.dc(), text.c_str(), -1, &r, DT_WORDBREAK | DT_EDITCONTROL | DT_CALCRECT),
            40000 * kLineHeight);
  RECT path{0, 0, 50, 20};
  // Two components of 50,000 characters each: the path ellipsis and the end ellipsis must both
  // shorten this to one line within the test's time.
  std::u16string longPath = u"/" + std::u16string(50000, u'x') + u"/" + std::u16string(50000, u'y');
  EXPECT_EQ(DrawTextW(canvas.dc(), longPath.c_str(), -1, &path, DT_PATH_ELLIPSIS | DT_END_ELLIPSIS | DT_SINGLELINE),
            kLineHeight);
}

// On pixels: the ink of a line lies in the box the layout gives it (cut to
// the rectangle unless DT_NOCLIP), and some of it outside the rectangle
// only with DT_NOCLIP.
TEST(DrawText, InkStaysInItsBox) {
  SpyCanvas probe(kFont);
  // In the centred case the box's top is 5 + 15 - 7 = 13 and its bottom 5 + 7 + 15 = 27. The odd
  // spare pixel goes above the line, as in the vcentre case earlier.
  const int w = probe.Extent(u"Hello World");
  struct Case {
    const char* name;
    RECT rect;
    UINT format;
    RECT box;
  } cases[] = {
      {"centred",
       {10, 5, 110, 35},
       DT_SINGLELINE | DT_CENTER | DT_VCENTER,
       {10 + (100 - w) / 2, 5 + 30 / 2 - kLineHeight / 2, 10 + (100 - w) / 2 + w,
        5 + (30 - kLineHeight) / 2 + kLineHeight}},
      {"clipped", {10, 5, 30, 35}, DT_SINGLELINE, {10, 5, 30, 5 + kLineHeight}},
      {"not clipped", {10, 5, 30, 35}, DT_SINGLELINE | DT_NOCLIP, {10, 5, 10 + w, 5 + kLineHeight}},
  };
  for (const Case& c : cases) {
    // A 120 x 40 canvas that really draws, filled with the background colour so the ink can be
    // counted.
    test::Canvas canvas(120, 40);
    HFONT font = CreateFontIndirectW(kFont);
    HGDIOBJ old = SelectObject(canvas.dc(), font);
    // In transparent mode only the glyphs change pixels; opaque mode would also fill the text's
    // background cell.
    SetBkMode(canvas.dc(), TRANSPARENT);
    RECT r = c.rect;
    DrawTextW(canvas.dc(), u"Hello World", -1, &r, c.format);
    // The old font goes back in before the created one is deleted, so the DC never holds a deleted
    // font.
    SelectObject(canvas.dc(), old);
    DeleteObject(font);
    int inBox = 0, outsideBox = 0, outsideRect = 0;
    for (int y = 0; y < canvas.Height(); ++y)
      for (int x = 0; x < canvas.Width(); ++x)
        if (GetPixel(canvas.dc(), x, y) != test::Background()) {
          bool in = x >= c.box.left && x < c.box.right && y >= c.box.top && y < c.box.bottom;
          ++(in ? inBox : outsideBox);
          if (x < c.rect.left || x >= c.rect.right || y < c.rect.top || y >= c.rect.bottom) ++outsideRect;
        }
    // Some ink must be in the box, none outside it, and ink outside the rectangle exactly when
    // DT_NOCLIP is given. For "not clipped" the box reaches 10 + w, past the right edge at 30.
    bool ok = inBox > 0 && outsideBox == 0 && (outsideRect > 0) == ((c.format & DT_NOCLIP) != 0);
    // On failure the picture is saved as a PNG and its path is printed with the counts.
    EXPECT_TRUE(ok) << c.name << ": " << inBox << " pixels in the box, " << outsideBox << " outside it, " << outsideRect
                    << " outside the rectangle; picture: " << canvas.SavePng(std::string("text_") + c.name);
  }
}

}  // namespace
}  // namespace qf
