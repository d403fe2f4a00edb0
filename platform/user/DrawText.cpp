// Formatted text: the text is cut into lines (line ends, then word breaks),
// each line shortened by the ellipsis rules, and the lines placed in the
// rectangle by the alignment flags. Widths come from the DC's character
// advances, so the text lands where ExtTextOut puts the same characters.
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "platform/user/SolidFill.h"
#include "platform/user/TextLines.h"
#include "platform/user/UserDrawing.h"

namespace qf {

namespace {

constexpr int kDefaultTabChars = 8;

// Splits at CR, LF and CR LF.
std::vector<std::u16string_view> SplitParagraphs(std::u16string_view text) {
  std::vector<std::u16string_view> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\r' && text[i] != u'\n') continue;
    pieces.push_back(text.substr(start, i - start));
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  // A break at the very end starts no further line.
  if (start < text.size() || pieces.empty()) pieces.push_back(text.substr(start));
  return pieces;
}

// Ellipsis flags applied to one line: the path form first, then the end
// form on what is still too wide. The end form is for the end of the text
// (its last line); a word ellipsis shortens any line.
TextLine Shorten(const TextMeasure& measure, TextLine line, int width, UINT format, bool lastLine) {
  if (measure.Width(line) <= width) return line;
  if (format & DT_PATH_ELLIPSIS) line = PathEllipsis(measure, line, width);
  if ((format & DT_WORD_ELLIPSIS) || ((format & DT_END_ELLIPSIS) && lastLine)) line = EndEllipsis(measure, line, width);
  return line;
}

std::vector<TextLine> Format(const TextMeasure& measure, std::u16string_view text, int width, UINT format) {
  std::vector<std::u16string_view> paragraphs =
      (format & DT_SINGLELINE) ? std::vector<std::u16string_view>{text} : SplitParagraphs(text);
  bool wrap = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);
  std::vector<TextLine> lines;
  for (std::u16string_view p : paragraphs) {
    TextLine paragraph = (format & DT_NOPREFIX) ? TextLine::Plain(p) : TextLine::WithPrefixes(p);
    if (!wrap) {
      lines.push_back(std::move(paragraph));
      continue;
    }
    for (TextLine& piece : BreakIntoLines(measure, paragraph, width, (format & DT_EDITCONTROL) != 0))
      lines.push_back(std::move(piece));
  }
  for (std::size_t i = 0; i < lines.size(); ++i)
    lines[i] = Shorten(measure, std::move(lines[i]), width, format, i + 1 == lines.size());
  return lines;
}

void DrawLine(HDC dc, const TextMeasure& measure, const TextLine& line, int x, int y, UINT format) {
  if (line.text.empty()) return;
  std::vector<int> advances = measure.Advances(line);
  if (!(format & DT_PREFIXONLY)) {
    // Tabs become spaces with the tab's advance, so an opaque background runs on through them.
    std::u16string shown = line.text;
    std::replace(shown.begin(), shown.end(), u'\t', u' ');
    ExtTextOutW(dc, x, y, 0, nullptr, shown.data(), static_cast<UINT>(shown.size()), advances.data());
  }
  if (format & DT_HIDEPREFIX) return;
  int at = x;
  for (std::size_t i = 0; i < line.text.size(); ++i) {
    if (line.underline[i])
      FillSolid(dc, {at, y + measure.Ascent() + 1, at + advances[i], y + measure.Ascent() + 2}, GetTextColor(dc));
    at += advances[i];
  }
}

int LineLeft(const RECT& r, int lineWidth, UINT format) {
  if (format & DT_CENTER) return r.left + (r.right - r.left - lineWidth) / 2;
  if (format & DT_RIGHT) return r.right - lineWidth;
  return r.left;
}

// The top of the first line: a single line may sit in the middle or at the bottom.
int TextTop(const RECT& box, int lineHeight, UINT format) {
  if (!(format & DT_SINGLELINE)) return box.top;
  if (format & DT_VCENTER) return box.top + (box.bottom - box.top) / 2 - lineHeight / 2;  // an odd pixel goes above
  if (format & DT_BOTTOM) return box.bottom - lineHeight;
  return box.top;
}

// Draws the lines from `top` down, placed in `box` and clipped to `clip`
// unless DT_NOCLIP, with the DC's own state restored afterwards.
void DrawLines(HDC dc, const TextMeasure& measure, const std::vector<TextLine>& lines, const RECT& clip,
               const RECT& box, int top, UINT format) {
  int saved = SaveDC(dc);
  SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  if (!(format & DT_NOCLIP)) IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
  int lineTop = top;
  for (const TextLine& line : lines) {
    // An edit control shows no line it would cut at the bottom (the first line is always shown).
    if ((format & DT_EDITCONTROL) && lineTop != top && lineTop + measure.LineHeight() > box.bottom) break;
    DrawLine(dc, measure, line, LineLeft(box, measure.Width(line), format), lineTop, format);
    lineTop += measure.LineHeight();
  }
  RestoreDC(dc, saved);
}

int Clamped(long long value) { return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX)); }

}  // namespace

int DrawTextExW(HDC dc, const WCHAR* text, int count, RECT* rect, UINT format, DRAWTEXTPARAMS* params) {
  DeviceContext* d = LiveDC(dc);
  if (!d || !rect || count < -1 || (count != 0 && !text)) return 0;
  if (params && params->cbSize != sizeof(DRAWTEXTPARAMS)) return 0;
  std::u16string_view source = count == -1 ? std::u16string_view(text) : std::u16string_view(text, count);
  if (params) params->uiLengthDrawn = 0;
  int tabChars = kDefaultTabChars;
  if (format & DT_TABSTOP) {
    tabChars = static_cast<int>((format >> 8) & 0xFF);
    format &= ~0xFF00u;
  }
  if (params && params->iTabLength > 0) tabChars = params->iTabLength;
  TextMeasure measure;
  if (!measure.Init(*d, tabChars, (format & DT_EXPANDTABS) != 0, (format & DT_EXTERNALLEADING) != 0)) return 0;
  // No text still has the height of a line; it measures as an empty rectangle.
  if (source.empty()) {
    if (format & DT_CALCRECT) rect->right = rect->left, rect->bottom = rect->top;
    return measure.LineHeight();
  }

  int leftMargin = params ? params->iLeftMargin : 0, rightMargin = params ? params->iRightMargin : 0;
  RECT box{Clamped(0LL + rect->left + leftMargin), rect->top, Clamped(0LL + rect->right - rightMargin), rect->bottom};
  std::vector<TextLine> lines = Format(measure, source, Clamped(0LL + box.right - box.left), format);
  int lineHeight = measure.LineHeight();
  int height = Clamped(static_cast<long long>(lines.size()) * lineHeight);
  if (params) params->uiLengthDrawn = static_cast<UINT>(source.size());

  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const TextLine& line : lines) widest = std::max(widest, measure.Width(line));
    rect->right = Clamped(0LL + box.left + widest + rightMargin);
    rect->bottom = Clamped(0LL + rect->top + height);
    return height;
  }
  int top = TextTop(box, lineHeight, format);
  DrawLines(dc, measure, lines, *rect, box, top, format);
  if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM))) return top - rect->top + lineHeight;
  return height;
}

int DrawTextW(HDC dc, const WCHAR* text, int count, RECT* rect, UINT format) {
  return DrawTextExW(dc, text, count, rect, format, nullptr);
}

int DrawTextExA(HDC dc, const char* text, int count, RECT* rect, UINT format, DRAWTEXTPARAMS* params) {
  DeviceContext* d = LiveDC(dc);
  if (!d || count < -1 || (count != 0 && !text)) return 0;
  std::string_view bytes = count == -1 ? std::string_view(text) : std::string_view(text, count);
  std::u16string wide = d->TextFromBytes(bytes);
  int result = DrawTextExW(dc, wide.c_str(), static_cast<int>(wide.size()), rect, format, params);
  // The characters processed (all of them) are counted in bytes here.
  if (params && params->uiLengthDrawn) params->uiLengthDrawn = static_cast<UINT>(bytes.size());
  return result;
}

int DrawTextA(HDC dc, const char* text, int count, RECT* rect, UINT format) {
  return DrawTextExA(dc, text, count, rect, format, nullptr);
}

}  // namespace qf
