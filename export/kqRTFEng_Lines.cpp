// The RTF engine's etEaseOfEditing text: the page's text items grouped into
// lines, each line one ordinary paragraph whose items stand at tab stops,
// with empty paragraphs of exact height for the gaps between lines.
#include <algorithm>
#include <cmath>

#include "export/kqRTFEng.h"
#include "platform/rtl/NumberText.h"

namespace {

std::string Num(long long value) { return qf::IntToStr(value); }

TkqTextItem* TextAt(TkqItemList& list, int index) { return dynamic_cast<TkqTextItem*>(list[index]); }

double Height(const TkqTextItem& item) { return std::fabs(static_cast<double>(item.Font.Height())); }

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
  // that line; items in its lower part go just below it.
  double lineY = 0, height = 0, bandEnd = 0, limit = 0;
  bool started = false;
  auto startLine = [&](TkqTextItem& item) {
    lineY = started ? std::max(item.Y, bandEnd) : item.Y;
    height = Height(item);
    limit = std::fabs(lineY + 0.7 * height);
    bandEnd = lineY + height;
    started = true;
  };
  auto grow = [&](double h) {
    if (h > height) {
      height = h;
      bandEnd = lineY + height;
    }
  };
  for (int i = 0; i < count; ++i) {
    TkqTextItem* item = TextAt(List, i);
    if (!item) continue;
    const double h = Height(*item);
    if (!started) {
      startLine(*item);
    } else if (item->Y <= limit) {
      item->Y = lineY;
      grow(h);
    } else if (item->Y < bandEnd) {
      for (int j = i; j < count; ++j) {
        TkqTextItem* next = TextAt(List, j);
        if (!next) continue;
        if (!(next->Y < bandEnd)) break;
        grow(Height(*next));
      }
      item->Y = bandEnd;
      if (h > height) height = h;
    } else if (item->Y > bandEnd) {
      startLine(*item);
    }
  }

  // 3. Left to right within a line: each run of text items on one line
  // sorted on its own (a line of thousands of items is no square of them).
  for (int from = 0; from < count;) {
    const TkqTextItem* first = TextAt(List, from);
    int to = from + 1;
    while (first && to < count) {
      const TkqTextItem* item = TextAt(List, to);
      if (!item || item->Y != first->Y) break;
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

std::string TkqRTFEngine::Spacer(double Gap, double LineHeight) const {
  // Only room left between lines gets a spacer: lines that overlap (raised
  // or lowered text) must not push the following ones down.
  const double room = Gap - LineHeight;
  if (!(room > 0)) return "";
  const int twips = std::abs(ToTwips(room));
  if (twips <= kSmallestSpacer) return "";
  return "{\\pard \\sl-" + Num(static_cast<long long>(twips) + 8) + "\\par}";
}

void TkqRTFEngine::RenderTextItems(TkqItemList& List) {
  if (!easeOfEditing_ || CurrentBand() != bkPage) {
    TkqCustomPlainsheetEngine::RenderTextItems(List);
    return;
  }
  if (List.Count() == 0) return;

  using Length = TkqPageSettings::Length;
  const TkqPageSettings& page = WrittenPage();
  const double topMargin = page.Pixels(Length::TopMargin), leftMargin = page.Pixels(Length::LeftMargin);

  // The paragraph mark takes the character format of the line's first run:
  // in the reader's default size it would make every line taller than its
  // text, and the page longer than the source page.
  std::string out, tabStops, runs, mark;
  bool first = true;
  double lineY = 0, prevLineY = 0, prevGap = 0, lineHeight = 0, prevTabX = 0, prevWidth = 0;
  bool hasPrevious = false;
  std::u16string prevText;
  double prevX = 0, prevY = 0;

  for (int i = 0; i < List.Count(); ++i) {
    TkqTextItem* item = TextAt(List, i);
    if (!item || item->Lines.Count() == 0) continue;
    const std::u16string text = item->Text();
    if (hasPrevious && text == prevText && item->Y == prevY && std::fabs(item->X - prevX) < kRepeatDistance) continue;

    const std::string encoded = EncodeItemText(*item, text);
    const qf::SIZE size = GetTextSize(text, item->Font);
    // A new line begins below the current one, and at the first item
    // wherever it stands (text at the very top of the page included).
    if (first || item->Y > lineY) {
      const double gap = first ? std::fabs(item->Y - topMargin) : std::fabs(item->Y - prevLineY);
      if (!first) out += Spacer(prevGap, lineHeight) + "{\\pard \\sl-0" + tabStops + mark + runs + "\\par}";
      prevGap = gap;
      lineHeight = size.cy;
      first = false;
      tabStops.clear();
      runs.clear();
      mark = Format(item->Font) + " ";
      prevTabX = prevWidth = 0;
      lineY = GridHeight * std::ceil(item->Y / GridHeight);
      prevLineY = lineY;
    }
    if (item->Y < prevLineY) prevLineY = item->Y;
    lineHeight = std::max(lineHeight, static_cast<double>(size.cy));

    double tab = item->X - leftMargin + 1;
    if (tab <= prevTabX + prevWidth) tab = prevTabX + prevWidth + 1;
    tabStops += "\\tx" + Num(ToTwips(tab));
    runs += "{";
    if (item->X > leftMargin) runs += "\\tab";
    runs += Shading(item->Brush) + Format(item->Font) + " " + encoded + "}";

    prevTabX = tab;
    prevWidth = size.cx;
    hasPrevious = true;
    prevText = text;
    prevX = item->X;
    prevY = item->Y;
  }
  if (!tabStops.empty() && !runs.empty()) {
    out += Spacer(prevGap, lineHeight) + "{\\pard \\sl-0" + tabStops + mark + runs + "\\par }";
  }
  WriteText(out);
}
