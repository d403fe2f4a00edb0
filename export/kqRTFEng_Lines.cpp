// The RTF engine's etEaseOfEditing text: the page's text items grouped into
// lines, each line one ordinary paragraph whose items stand at tab stops,
// with empty paragraphs of exact height for the gaps between lines.
#include <algorithm>
#include <cmath>

#include "export/kqRTFEng.h"
#include "export/kqRTFSyntax.h"

using kqRTF::Exact;
using kqRTF::Group;
using kqRTF::Twips;

namespace {

TkqTextItem* TextAt(TkqItemList& list, int index) { return dynamic_cast<TkqTextItem*>(list[index]); }

double Height(const TkqTextItem& item) { return std::fabs(static_cast<double>(item.Font.Height())); }

// The width of an item's text: as the page drew it when the advances are
// known, else in its font.
double Width(const TkqTextItem& item) {
  const std::u16string text = item.Text();
  if (!text.empty() && item.Dx.size() >= text.size()) {
    double width = 0;
    for (std::size_t i = 0; i < text.size(); ++i) width += item.Dx[i];
    return width;
  }
  qf::TFont font;
  font.Assign(&item.Font);
  return TkqCustomDocumentEngine::GetTextSize(text, font).cx;
}

// Two items that a repeated drawing of the same text would give: the same
// string on the same line, less than this many pixels apart.
constexpr double kRepeatDistance = 8;

// Gaps between lines at or below this many twips get no spacer paragraph.
constexpr int kSmallestSpacer = 45;

}  // namespace

void TkqRTFEngine::SortTextItems(TkqItemList& List) {
  if (!easeOfEditing_) {
    TkqCustomPlainsheetEngine::SortTextItems(List);
    return;
  }
  const int count = List.Count();
  if (count == 0) return;
  // 1. Top to bottom.
  List.StableSort([](const TkqDocumentItem* a, const TkqDocumentItem* b) {
    auto* ta = dynamic_cast<const TkqTextItem*>(a);
    auto* tb = dynamic_cast<const TkqTextItem*>(b);
    if (!ta || !tb) return false;
    return ta->Y < tb->Y;
  });

  // 2. Items whose tops lie within the upper part of a line's height join
  // that line; items in its lower part go just below it, unless they stand
  // beside everything on the line (the next column, set a little lower):
  // a line of its own for each would give two lines of the document for
  // one of the page, and the page would run over.
  double lineY = 0, height = 0, bandEnd = 0, limit = 0;
  bool started = false;
  std::vector<std::pair<double, double>> across;  // what the line covers, left to right edges
  auto startLine = [&](TkqTextItem& item) {
    lineY = started ? std::max(item.Y, bandEnd) : item.Y;
    height = Height(item);
    limit = std::fabs(lineY + 0.7 * height);
    bandEnd = lineY + height;
    started = true;
    across.clear();
  };
  auto beside = [&](const TkqTextItem& item) {
    const double right = item.X + Width(item);
    for (const auto& [left, end] : across) {
      if (item.X < end && left < right) return false;
    }
    return true;
  };
  auto grow = [&](double h) {
    if (h > height) {
      height = h;
      bandEnd = lineY + height;
    }
  };
  for (int i = 0; i < count; ++i) {
    TkqTextItem* item = TextAt(List, i);
    // Turned text is drawn as a picture at its place (RenderTextItems): it
    // makes no line, and its height (the length of a watermark across the
    // page) must not gather the lines it crosses into one.
    if (!item || item->Angle != 0) continue;
    const double h = Height(*item);
    if (!started) {
      startLine(*item);
    } else if (item->Y <= limit || (item->Y < bandEnd && beside(*item))) {
      item->Y = lineY;
      grow(h);
    } else if (item->Y < bandEnd) {
      for (int j = i; j < count; ++j) {
        TkqTextItem* next = TextAt(List, j);
        if (!next || next->Angle != 0) continue;
        if (!(next->Y < bandEnd)) break;
        grow(Height(*next));
      }
      item->Y = bandEnd;
      if (h > height) height = h;
    } else if (item->Y > bandEnd) {
      startLine(*item);
    }
    if (item->Y == lineY) across.emplace_back(item->X, item->X + Width(*item));
  }

  // 3. Left to right within a line: the items that are written as one
  // paragraph, whose tops round up to the same line of the grid
  // (RenderTextItems); one further left written after them would be
  // pushed past them and past the page's edge. Each such run is sorted on
  // its own (a line of thousands of items is no square of them).
  const double grid = std::max(GridHeight, 1.0);
  auto row = [grid](const TkqTextItem* item) { return std::ceil(item->Y / grid); };
  for (int from = 0; from < count;) {
    const TkqTextItem* first = TextAt(List, from);
    int to = from + 1;
    while (first && to < count) {
      const TkqTextItem* item = TextAt(List, to);
      if (!item || row(item) != row(first)) break;
      ++to;
    }
    List.StableSort(from, to, [](const TkqDocumentItem* a, const TkqDocumentItem* b) {
      // A position that is no number stands first, keeping the order strict.
      auto x = [](const TkqDocumentItem* item) {
        const double v = static_cast<const TkqTextItem*>(item)->X;
        return std::isnan(v) ? -HUGE_VAL : v;
      };
      return x(a) < x(b);
    });
    from = to;
  }
}

void TkqRTFEngine::RenderTextItems(TkqItemList& List) {
  if (!easeOfEditing_ || CurrentBand() != bkPage) {
    TkqCustomPlainsheetEngine::RenderTextItems(List);
    return;
  }
  if (List.Count() == 0) return;

  using Length = TkqPageSettings::Length;
  const TkqPageSettings& page = WrittenPage();
  const double leftMargin = page.Pixels(Length::LeftMargin);

  // Lines keep the place the page gives them, so that a page of the PDF
  // stays one page of the document: each is exactly as high as its text,
  // or as the page's distance to the next line where that is less (but
  // not less than its font, which would cut its glyphs), and the room the
  // page leaves above a line is an empty paragraph of that height. What was
  // written so far is counted in twips from the top of the page, so that
  // no rounding adds up down the page.
  std::string out;
  long long written = ToTwips(page.Pixels(Length::TopMargin));
  struct Line {
    double Top = 0, Grid = 0;  // its highest item's top; the grid row it rounds up to
    double Em = 0, Natural = 0;
    std::string TabStops, Runs, Mark;
  } line;
  bool open = false;
  auto writeLine = [&](const double* nextTop, const char* close) {
    const long long top = ToTwips(line.Top);
    if (top - written > kSmallestSpacer) {
      out += Group("\\pard " + Exact("sl", top - written) + "\\par");
      written = top;
    }
    double height = line.Natural;
    if (nextTop != nullptr) height = std::clamp(*nextTop - line.Top, std::min(line.Em, line.Natural), line.Natural);
    const long long twips = std::max<long long>(1, ToTwips(height));
    // The paragraph mark takes the character format of the line's first
    // run: in the reader's default size it would make the line taller.
    out += "{\\pard " + Exact("sl", twips) + line.TabStops + line.Mark + line.Runs + close;
    written += twips;
  };

  double prevTabX = 0, prevWidth = 0;
  bool hasPrevious = false;
  std::u16string prevText;
  double prevX = 0, prevY = 0;
  for (int i = 0; i < List.Count(); ++i) {
    TkqTextItem* item = TextAt(List, i);
    if (!item || item->Lines.Count() == 0) continue;
    const std::u16string text = item->Text();
    if (hasPrevious && text == prevText && item->Y == prevY && std::fabs(item->X - prevX) < kRepeatDistance) continue;
    if (item->Angle != 0) {
      // Turned text (a watermark across the page, a label up a margin) is
      // no part of a line: as a line it would be as high as the turned text
      // is long and push the page's lines onto more pages. It is drawn at
      // its place, as positioned text is.
      if (std::unique_ptr<qf::TBitmap> picture = MakeRotatedTextBitmap(*item))
        RenderGraphic(*picture, item->X, item->Y);
      continue;
    }

    // Text with the page's advances is fitted to them, so that a line is no
    // wider than on the page, runs over no tab stop and does not wrap.
    const bool fitted = !text.empty() && item->Dx.size() >= text.size();
    TextFit fit;
    const std::string encoded =
        fitted ? FittedText(item->Font, item->Flags[kqTextFromMetafile] != 1, text, item->Dx.data(), fit)
               : EncodeItemText(*item, text);
    const qf::SIZE size = GetTextSize(text, item->Font);
    // A new line begins below the current one, and at the first item
    // wherever it stands (text at the very top of the page included).
    if (!open || item->Y > line.Grid) {
      if (open) writeLine(&item->Y, "\\par}");
      open = true;
      line = Line();
      line.Grid = GridHeight * std::ceil(item->Y / GridHeight);
      line.Top = std::min(item->Y, line.Grid);
      line.Mark = Format(item->Font) + " ";
      prevTabX = prevWidth = 0;
    }
    line.Top = std::min(line.Top, item->Y);
    line.Em = std::max(line.Em, Height(*item));
    line.Natural = std::max(line.Natural, static_cast<double>(size.cy));

    double tab = item->X - leftMargin + 1;
    if (tab <= prevTabX + prevWidth) tab = prevTabX + prevWidth + 1;
    line.TabStops += Twips("tx", tab);
    // The font's colour is asked before the shading's (see ColorIndex).
    const std::string format = Format(item->Font);
    line.Runs += Group((item->X > leftMargin ? "\\tab" : "") + Shading(item->Brush) + format + " " + encoded);

    prevTabX = tab;
    prevWidth = fitted ? Width(*item) : size.cx;
    hasPrevious = true;
    prevText = text;
    prevX = item->X;
    prevY = item->Y;
  }
  if (open && !line.TabStops.empty() && !line.Runs.empty()) writeLine(nullptr, "\\par }");
  WriteText(out);
}
