// Formatted text: the text is cut into lines (line ends, then word breaks),
// each line shortened by the ellipsis rules, and the lines placed in the
// rectangle by the alignment flags. Widths come from the DC's character
// advances, so the text lands where ExtTextOut puts the same characters.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/user/SolidFill.h"
#include "platform/user/TextLines.h"
#include "platform/user/UserDrawing.h"

namespace qf {

namespace {

constexpr int kDefaultTabChars = 8;

struct Layout {
  std::vector<TextLine> lines;
  std::size_t consumed = 0;  // characters of the source the lines show
};

// Splits at CR, LF and CR LF; `ends` receives the source position after each piece.
std::vector<std::u16string_view> SplitParagraphs(std::u16string_view text, std::vector<std::size_t>& ends) {
  std::vector<std::u16string_view> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\r' && text[i] != u'\n') continue;
    pieces.push_back(text.substr(start, i - start));
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
    ends.push_back(start);
  }
  pieces.push_back(text.substr(start));
  ends.push_back(text.size());
  return pieces;
}

// Ellipsis flags applied to one line.
TextLine Shorten(const TextMeasure& measure, TextLine line, int width, UINT format) {
  if (measure.Width(line) <= width) return line;
  if (format & DT_PATH_ELLIPSIS) {
    bool hadSeparator = false;
    line = PathEllipsis(measure, std::move(line), width, hadSeparator);
    if (hadSeparator && !(format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS))) return line;
  }
  if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)) line = EndEllipsis(measure, std::move(line), width);
  return line;
}

Layout Format(const TextMeasure& measure, std::u16string_view text, int width, UINT format) {
  Layout layout;
  std::vector<std::size_t> ends;
  std::vector<std::u16string_view> paragraphs;
  if (format & DT_SINGLELINE) {
    paragraphs.push_back(text);
    ends.push_back(text.size());
  } else {
    paragraphs = SplitParagraphs(text, ends);
  }
  bool wrap = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);
  for (std::size_t p = 0; p < paragraphs.size(); ++p) {
    TextLine paragraph =
        (format & DT_NOPREFIX) ? TextLine::Plain(paragraphs[p]) : TextLine::WithPrefixes(paragraphs[p]);
    std::vector<TextLine> pieces;
    if (wrap)
      pieces = BreakIntoLines(measure, paragraph, width, (format & DT_EDITCONTROL) != 0);
    else
      pieces.push_back(std::move(paragraph));
    for (TextLine& piece : pieces) layout.lines.push_back(Shorten(measure, std::move(piece), width, format));
  }
  layout.consumed = text.size();
  return layout;
}

void DrawLine(HDC dc, const TextMeasure& measure, const TextLine& line, int x, int y, UINT format) {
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

}  // namespace

int DrawTextExW(HDC dc, const WCHAR* text, int count, RECT* rect, UINT format, DRAWTEXTPARAMS* params) {
  DeviceContext* d = LiveDC(dc);
  if (!d || !rect || count < -1 || (count != 0 && !text)) return 0;
  if (params && params->cbSize != sizeof(DRAWTEXTPARAMS)) return 0;
  std::u16string_view source = count == -1 ? std::u16string_view(text) : std::u16string_view(text, count);
  if (params) params->uiLengthDrawn = 0;
  if (source.empty()) {
    if (format & DT_CALCRECT) rect->right = rect->left, rect->bottom = rect->top;
    return 0;
  }
  int tabChars = kDefaultTabChars;
  if (format & DT_TABSTOP) {
    tabChars = static_cast<int>((format >> 8) & 0xFF);
    format &= ~0xFF00u;
  }
  if (params && params->iTabLength > 0) tabChars = params->iTabLength;
  TextMeasure measure;
  if (!measure.Init(*d, tabChars, (format & DT_EXPANDTABS) != 0, (format & DT_EXTERNALLEADING) != 0)) return 0;

  int leftMargin = params ? params->iLeftMargin : 0, rightMargin = params ? params->iRightMargin : 0;
  RECT box{rect->left + leftMargin, rect->top, rect->right - rightMargin, rect->bottom};
  Layout layout = Format(measure, source, box.right - box.left, format);
  int lineHeight = measure.LineHeight();
  int height =
      static_cast<int>(std::min<std::size_t>(layout.lines.size(), 0x7FFFFFFF / std::max(1, lineHeight))) * lineHeight;
  if (params) params->uiLengthDrawn = static_cast<UINT>(layout.consumed);

  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const TextLine& line : layout.lines) widest = std::max(widest, measure.Width(line));
    rect->right = box.left + widest + rightMargin;
    rect->bottom = rect->top + height;
    return height;
  }

  int y = box.top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      y = box.top + (box.bottom - box.top - lineHeight) / 2;
    else if (format & DT_BOTTOM)
      y = box.bottom - lineHeight;
  }
  int saved = SaveDC(dc);
  SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  if (!(format & DT_NOCLIP)) IntersectClipRect(dc, rect->left, rect->top, rect->right, rect->bottom);
  int lineTop = y;
  for (const TextLine& line : layout.lines) {
    // An edit control shows no line it would cut at the bottom (the first line is always shown).
    if ((format & DT_EDITCONTROL) && lineTop != y && lineTop + lineHeight > box.bottom) break;
    DrawLine(dc, measure, line, LineLeft(box, measure.Width(line), format), lineTop, format);
    lineTop += lineHeight;
  }
  RestoreDC(dc, saved);
  if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM))) return y - rect->top + lineHeight;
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
  // Characters processed are counted in bytes here; all of them when every byte was one character.
  if (params && params->uiLengthDrawn == wide.size()) params->uiLengthDrawn = static_cast<UINT>(bytes.size());
  return result;
}

int DrawTextA(HDC dc, const char* text, int count, RECT* rect, UINT format) {
  return DrawTextExA(dc, text, count, rect, format, nullptr);
}

}  // namespace qf
