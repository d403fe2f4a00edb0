/*
 * Measures text on the screen and shapes it for the export engines: unit factors, justification by
 * padding with blanks, CR LF stripping, reversal, and rotated text drawn into a transparent
 * bitmap. Each measuring routine takes the screen DC, selects the font, measures, puts the old
 * object back and releases the DC, so no GDI selection outlives a call. kqMeasureCharPoints builds
 * on kqMeasureCharWidths, and JustifyLine on kqMeasureText. DrawRotatedText relies on
 * RotatedTextExtents, which calls SetRotatedFont first so that the canvas measures in the rotated
 * font.
 */
#include "export/kqDocUtils.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "pdf/kqConsts.h"
#include "pdf/kqPDFConsts.h"
#include "platform/fonts/FontService.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/CodePages.h"

double UnitFactor(TkqUnitType Unit) {
  const double g = kqPixelsPerPoint;
  switch (Unit) {
    case TkqUnitType::muPixels: return 1.0;
    case TkqUnitType::muInches: return 72.0 * g;
    // 2.83464 is points per millimetre (72 / 25.4), so a millimetre goes through the point factor.
    case TkqUnitType::muMM: return 2.83464 * g;
    case TkqUnitType::muPoints: return g;
    case TkqUnitType::muTwips: return 0.05 * g;
  }
  // Reached only for a value outside the enum's cases; such a unit counts as pixels.
  return 1.0;
}

int kqNormalizeAngle(int Angle) {
  // C++ % keeps the sign of the dividend: -90 % 360 is -90, hence the + 360 that gives 270.
  int a = Angle % 360;
  return a < 0 ? a + 360 : a;
}

qf::SIZE kqMeasureText(qf::TFont& Font, std::u16string_view Text) {
  qf::SIZE size{};
  // GDI takes the count as an int, so text longer than that is refused along with empty text; a
  // failed measure also gives (0, 0).
  if (Text.empty() || Text.size() > static_cast<std::size_t>(INT32_MAX)) return size;
  qf::HDC dc = qf::GetDC(nullptr);
  qf::HGDIOBJ old = qf::SelectObject(dc, Font.Handle());
  if (!qf::GetTextExtentPoint32W(dc, Text.data(), static_cast<int>(Text.size()), &size)) size = qf::SIZE{};
  // The old font is put back before release so the shared screen DC keeps its own font.
  if (old) qf::SelectObject(dc, old);
  qf::ReleaseDC(nullptr, dc);
  return size;
}

std::vector<int> kqMeasureCharWidths(qf::TFont& Font, std::u16string_view Text) {
  std::vector<int> widths(Text.size(), 0);
  if (Text.empty()) return widths;
  qf::HDC dc = qf::GetDC(nullptr);
  qf::HGDIOBJ old = qf::SelectObject(dc, Font.Handle());
  for (std::size_t i = 0; i < Text.size(); ++i) {
    qf::SIZE size{};
    // Each character is measured alone, so kerning between pairs is not counted; a failed measure
    // leaves 0 for that character.
    if (qf::GetTextExtentPoint32W(dc, &Text[i], 1, &size)) widths[i] = size.cx;
  }
  if (old) qf::SelectObject(dc, old);
  qf::ReleaseDC(nullptr, dc);
  return widths;
}

int kqFontAscent(qf::TFont& Font) {
  qf::HDC dc = qf::GetDC(nullptr);
  qf::HGDIOBJ old = qf::SelectObject(dc, Font.Handle());
  qf::TEXTMETRICW tm{};
  const bool measured = qf::GetTextMetricsW(dc, &tm);
  if (old) qf::SelectObject(dc, old);
  qf::ReleaseDC(nullptr, dc);
  // When the metrics fail, four fifths of the font's height stand in for the ascent: a height of
  // -20 gives 16.
  return measured ? static_cast<int>(tm.tmAscent) : static_cast<int>(std::abs(Font.Height()) * 4 / 5);
}

std::vector<double> kqMeasureCharPoints(const qf::TFont& Font, std::u16string_view Text) {
  // About 64 pixels to a point, an em of at most 16,384 pixels.
  const int size = std::max(Font.Size(), 1);
  // Example: a 12-point font is measured at 768 pixels, and a width of 400 there gives 400 * 12 /
  // 768 = 6.25 points; a 300-point font reaches the 16,384 cap.
  const int height = std::min(size * 64, 16384);
  qf::TFont large;
  large.Assign(&Font);
  large.SetHeight(-height);
  // A family this machine lacks (one that was installed only while its page
  // was drawn, say) is drawn by readers here in the family fontconfig gives
  // for it: measured in another stand-in, the text would not fit.
  const std::u16string name = qf::AnsiToWide(Font.Name());
  // Only a missing family is replaced; an empty fontconfig answer keeps the original name.
  if (!qf::IsFontFamilyInstalled(name)) {
    if (const std::u16string family = qf::GetFontconfigFamily(name); !family.empty())
      large.SetName(qf::WideToAnsi(family));
  }
  const std::vector<int> widths = kqMeasureCharWidths(large, Text);
  std::vector<double> points(widths.size());
  for (std::size_t i = 0; i < widths.size(); ++i) points[i] = static_cast<double>(widths[i]) * size / height;
  return points;
}

std::string ReverseString(std::string_view S) { return std::string(S.rbegin(), S.rend()); }

namespace {

// Splits S as justification sees it: leading blanks skipped, each word up to
// and including the blank after it (a run of blanks gives one-blank
// entries), the last word up to the end.
std::vector<std::u16string> SplitWords(const std::u16string& S, std::size_t start) {
  std::vector<std::u16string> words;
  std::size_t i = start;
  // Example: "  ab  cd" from 2 gives "ab ", " " and "cd".
  while (i < S.size()) {
    std::size_t blank = S.find(u' ', i);
    std::size_t end = blank == std::u16string::npos ? S.size() : blank + 1;
    words.push_back(S.substr(i, end - i));
    i = end;
  }
  return words;
}

// Spreads `blanks` over `gaps` places from the first: each takes its share
// of what is left, so later places get as many or more.
std::vector<int> SpreadBlanks(int blanks, int gaps) {
  // Example: 7 blanks over 3 gaps gives 2 (7 / 3), 2 (5 / 2), 3 (3 / 1); zero or fewer gaps give
  // an empty list.
  std::vector<int> shares;
  for (int left = gaps; left > 0; --left) {
    int share = blanks / left;
    shares.push_back(share);
    blanks -= share;
  }
  return shares;
}

}  // namespace

std::u16string JustifyLine(const std::u16string& S, qf::TFont& Font, double Width) {
  if (S.empty()) return S;
  // Leading blanks are kept as they are; an all-blank S comes back unchanged.
  std::size_t start = S.find_first_not_of(u' ');
  if (start == std::u16string::npos) return S;
  std::u16string result = S.substr(0, start);
  std::vector<std::u16string> words = SplitWords(S, start);

  // The gap is measured on the whole of S, leading blanks included. Example: a Width of 200, text
  // 170 wide and a blank of 4 give 30 / 4, floored to 7 blanks; the cap at a million keeps a huge
  // Width inside an int.
  double gap = Width - kqMeasureText(Font, S).cx;
  int blankWidth = kqMeasureText(Font, u" ").cx;
  int blanks = 0;
  if (blankWidth > 0 && gap > 0) blanks = static_cast<int>(std::min(gap / blankWidth, 1e6));

  // Since S has a non-blank character there is at least one word. A single word gets its blanks
  // between its characters: "abc" with 5 blanks gives "a  b   c".
  if (words.size() < 2) {
    const std::u16string& word = words.front();
    std::vector<int> shares = SpreadBlanks(blanks, static_cast<int>(word.size()) - 1);
    for (std::size_t i = 0; i < word.size(); ++i) {
      result.push_back(word[i]);
      if (i < shares.size()) result.append(static_cast<std::size_t>(shares[i]), u' ');
    }
    return result;
  }
  // The blank that already ends each word stays, and its share follows it.
  std::vector<int> shares = SpreadBlanks(blanks, static_cast<int>(words.size()) - 1);
  for (std::size_t i = 0; i < words.size(); ++i) {
    result += words[i];
    if (i < shares.size()) result.append(static_cast<std::size_t>(shares[i]), u' ');
  }
  return result;
}

namespace {
template <class String>
String StripCRLF(const String& S) {
  // Only one final CR LF pair goes; a lone LF, or LF CR, is kept.
  if (S.size() >= 2 && S[S.size() - 2] == '\r' && S[S.size() - 1] == '\n') return S.substr(0, S.size() - 2);
  return S;
}
}  // namespace

std::u16string StripTrailingCRLF(const std::u16string& S) { return StripCRLF(S); }
std::string StripTrailingCRLF(const std::string& S) { return StripCRLF(S); }

std::string ReversePairs(std::string_view S) {
  // Example for "ABCDE": start is 4 and then 2, taking "DE" and "BC"; "A" is dropped.
  std::string result;
  result.reserve(S.size());
  // 1-based start of each pair, from L - 1 down while it is positive.
  for (std::ptrdiff_t start = static_cast<std::ptrdiff_t>(S.size()) - 1; start > 0; start -= 2)
    result.append(S.substr(static_cast<std::size_t>(start - 1), 2));
  return result;
}

void SetRotatedFont(qf::TCanvas& Canvas, int Angle) {
  qf::LOGFONTW lf = Canvas.Font().LogFont();
  // LOGFONT angles are in tenths of a degree (45 becomes 450); escapement and orientation are set
  // alike so each character turns with its line.
  lf.lfEscapement = lf.lfOrientation = Angle * 10;
  lf.lfOutPrecision = qf::OUT_TT_ONLY_PRECIS;
  Canvas.Font().SetLogFont(lf);
}

std::array<int, 8> RotatedTextExtents(qf::TCanvas& Canvas, int Angle, const std::u16string& S) {
  Angle = kqNormalizeAngle(Angle);
  SetRotatedFont(Canvas, Angle);
  // Example: 30 gives 60, 120 gives 30, 200 gives 70, 300 gives 30.
  int degrees = Angle < 90 ? 90 - Angle : Angle < 180 ? Angle - 90 : Angle < 270 ? 270 - Angle : Angle - 270;
  double a = degrees * std::numbers::pi / 180.0;
  qf::SIZE extent = Canvas.TextExtent(S);
  double w = extent.cx, h = extent.cy;
  auto round = [](double v) { return static_cast<int>(std::nearbyint(v)); };
  std::array<int, 8> e{};
  e[0] = round(std::sin(a) * w);
  e[1] = round(std::cos(a) * w);
  e[2] = round(std::cos(a) * h);
  e[3] = round(std::sin(a) * h);
  // At 0 degrees (a is 90) e[0] is w, e[3] is h and the others 0, so the picture is w by h with
  // the origin at (0, 0).
  e[4] = e[0] + e[2];
  e[5] = e[1] + e[3];
  // At 90 degrees e[1] is w and e[2] is h: the picture is h by w and the text runs upward from (0,
  // w).
  if (Angle < 90) {
    e[6] = 0, e[7] = e[1];
  } else if (Angle < 180) {
    e[6] = e[0], e[7] = e[5];
  } else if (Angle < 270) {
    e[6] = e[4], e[7] = e[3];
  } else {
    e[6] = e[2], e[7] = 0;
  }
  return e;
}

bool DrawRotatedText(const std::u16string& S, int Angle, qf::TBitmap& Bitmap, double& X, double& Y) {
  if (S.empty()) return false;
  qf::TCanvas& canvas = Bitmap.Canvas();
  std::array<int, 8> e = RotatedTextExtents(canvas, Angle, S);
  // A picture with no width or height is not drawn; the area is checked in 64 bits so the product
  // of two int sides cannot overflow.
  if (e[4] <= 0 || e[5] <= 0) return false;
  if (e[4] > kqMaxImageSide || e[5] > kqMaxImageSide || static_cast<std::int64_t>(e[4]) * e[5] > kqMaxImagePixels)
    return false;
  Bitmap.SetSize(e[4], e[5]);
  Bitmap.SetTransparent(true);
  // The clear brush draws only the glyphs, so that the rest of the transparent bitmap stays empty.
  canvas.Brush().SetStyle(qf::bsClear);
  canvas.TextOut(e[6], e[7], S);
  // X and Y move only after a drawn picture.
  X -= e[6];
  Y -= e[7];
  return true;
}

// Example: "open C:\dir\file.txt now" has its "." at index 16 and the blank after it at index 20,
// so the result is 21.
int FindPathEnd(std::string_view S) {
  std::size_t lastBackslash = S.rfind('\\');
  if (lastBackslash == std::string_view::npos) return 0;
  std::size_t dot = S.find('.', lastBackslash + 1);
  if (dot == std::string_view::npos) return 0;
  std::size_t end = S.find_first_of(" \"*?|", dot + 1);
  return end == std::string_view::npos ? static_cast<int>(S.size()) + 1 : static_cast<int>(end) + 1;
}
