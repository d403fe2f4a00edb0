// The items a program makes through the engine's drawing calls, as RTF:
// paragraphs that flow with the text, text boxes, tables split over pages,
// bookmarks and lines of text in tab columns.
#include <algorithm>
#include <cmath>

#include "export/kqRTFEng.h"
#include "platform/rtl/NumberText.h"

namespace {

std::string Num(long long value) { return qf::IntToStr(value); }

std::string Alignment(TkqHAlignment A) {
  switch (A) {
    case haRight: return "\\qr";
    case haCenter: return "\\qc";
    case haJustify: return "\\qj";
    default: return "\\ql";
  }
}

TkqHAlignment AlignmentOf(std::uint8_t Value) {
  return Value <= haJustify ? static_cast<TkqHAlignment>(Value) : haLeft;
}

bool NeedsUnicode(const TWideStrings& Lines) {
  for (int i = 0; i < Lines.Count(); ++i) {
    const std::u16string line = Lines.Get(i);
    if (std::any_of(line.begin(), line.end(), [](char16_t c) { return c > 127; })) return true;
  }
  return false;
}

// Empty lines put above a box's text to bring it down to its vertical
// alignment; never more than the box can hold.
int LeadingLines(TkqVAlignment Align, double InnerHeight, int Lines, double LineHeight) {
  if (Align == vaTop || !(LineHeight > 0) || !(InnerHeight > 0)) return 0;
  const double room = std::floor(InnerHeight / LineHeight) - Lines;
  if (!(room > 0)) return 0;
  const double lines = Align == vaCenter ? std::floor(room / 2) : room;
  return static_cast<int>(std::min(lines, 10'000.0));
}

// A bookmark name RTF readers take as it is.
std::string BookmarkName(const std::u16string& Name) {
  std::string result;
  result.reserve(Name.size());
  for (char16_t c : Name) {
    const bool keep = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
    result += keep ? static_cast<char>(c) : '_';
  }
  return result;
}

}  // namespace

// --- Paragraphs

void TkqRTFEngine::RenderParagraphItem(TkqParagraphItem& Item) {
  const TkqTextFormatting& format = Item.TextFormatting;
  const double lineHeight = GetTextSize(u"W", Item.Font).cy * format.LineSpacing;
  std::string border;
  const TkqParaBorder& b = format.Border;
  if (b.DrawLeft || b.DrawRight || b.DrawTop || b.DrawBottom) {
    // Each line is a paragraph of its own, so no border is drawn between
    // them: the item keeps one frame around all its lines.
    const std::string text = BorderText(b) + "\\brsp" + Num(ToTwips(b.Spacing));
    if (b.DrawLeft) border += "\\brdrl" + text;
    if (b.DrawRight) border += "\\brdrr" + text;
    if (b.DrawTop) border += "\\brdrt" + text;
    if (b.DrawBottom) border += "\\brdrb" + text;
  }
  std::string out = "{\\pard" + Alignment(AlignmentOf(format.Alignment)) + "\\fi" +
                    Num(ToTwips(format.FirstLineIndent())) + "\\li" + Num(ToTwips(format.LeftIndent())) + "\\ri" +
                    Num(ToTwips(format.RightIndent())) + "\\sb" + Num(ToTwips(format.SpaceBefore())) + "\\sl-" +
                    Num(std::abs(ToTwips(lineHeight))) + "\\slmult0" + border;
  out += Shading(Item.Brush);
  out += Format(Item.Font) + " ";
  for (int i = 0; i < Item.Lines.Count(); ++i) {
    if (i > 0) out += "\r\n\\par ";
    out += EncodeText(Item.Lines.Get(i), true);
  }
  WriteText(out + "\\par}");
}

// --- Text boxes

void TkqRTFEngine::RenderTextBoxItem(TkqTextBoxItem& Item) {
  const TkqFloatRect& insets = Item.Frame.PixelInsets();
  const double innerHeight = Item.BoxHeight - insets.Top - insets.Bottom;
  std::string text;
  const int leading = LeadingLines(Item.VAlignment, innerHeight, Item.Lines.Count(), GetTextSize(u"W", Item.Font).cy);
  for (int i = 0; i < leading; ++i) text += "\\par ";
  for (int i = 0; i < Item.Lines.Count(); ++i) {
    if (i > 0) text += "\\par ";
    text += EncodeItemText(Item, Item.Lines.Get(i));
  }
  const std::string format = Alignment(Item.HAlignment) + Format(Item.Font) + " ";

  if (NeedsUnicode(Item.Lines)) {
    // The old text-box object cannot hold Unicode text; a shape can.
    WriteText("{\\shp{\\*\\shpinst\\shpleft" + Num(ToTwips(Item.X)) + "\\shptop" + Num(ToTwips(Item.Y)) + "\\shpright" +
              Num(ToTwips(Item.X + Item.BoxWidth)) + "\\shpbottom" + Num(ToTwips(Item.Y + Item.BoxHeight)) +
              "\\shpfhdr0\\shpbxcolumn\\shpbxignore\\shpbypara\\shpwr3\\shpwrk0\\shpfblwtxt0"
              "{\\sp{\\sn shapeType}{\\sv 1}}{\\sp{\\sn fLayoutInCell}{\\sv 1}}"
              "{\\shptxt \\ltrpar \\pard\\plain{\\pard" +
              format + text + "\\par}}}\\par}");
    return;
  }
  // A frame without any side drawn has no outline.
  qf::TPen pen;
  pen.Assign(&Item.Pen);
  const TkqFrame& frame = Item.Frame;
  if (!frame.DrawLeft && !frame.DrawRight && !frame.DrawTop && !frame.DrawBottom) pen.SetStyle(qf::psClear);
  const std::string shape = "\\dptxbx\\dptxbxmar" + Num(ToTwips(std::max(0.0, insets.Left))) + "\\dpx" +
                            Num(ToTwips(Item.X)) + "\\dpy" + Num(ToTwips(Item.Y)) + "\\dpxsize" +
                            Num(ToTwips(Item.BoxWidth)) + "\\dpysize" + Num(ToTwips(Item.BoxHeight)) +
                            "{\\dptxbxtext\\pard" + format + text + "\\par}";
  WriteBody(DrawingObject(shape, pen, &Item.Brush, true));
}

// --- Tables

// What OnCellDraw made of one cell.
struct TkqRTFEngine::CellLook {
  qf::TPen Pen;
  qf::TBrush Brush;
  qf::TFont Font;
  TkqFrame Frame;
  TkqHAlignment Align = haLeft;
};

std::string TkqRTFEngine::CellDefinition(const CellLook& Look, double RightEdge) {
  // Every side is written, so that a side left undrawn stays without a
  // line whatever the reader's default.
  qf::TPen pen;
  pen.Assign(&Look.Pen);
  std::string line = FrameBorder(pen, nullptr);
  if (line.empty()) line = "\\brdrnone";
  const TkqFrame& frame = Look.Frame;
  std::string out = "\\clbrdrl" + (frame.DrawLeft ? line : "\\brdrnone") + "\\clbrdrt" +
                    (frame.DrawTop ? line : "\\brdrnone") + "\\clbrdrr" + (frame.DrawRight ? line : "\\brdrnone") +
                    "\\clbrdrb" + (frame.DrawBottom ? line : "\\brdrnone");
  const qf::TBrush& brush = Look.Brush;
  const char* hatch = nullptr;
  switch (brush.Style()) {
    case qf::bsSolid:
      // A solid cell is written as its background colour alone: readers
      // paint a cell black when a full shading names its pattern colour.
      out += "\\clcbpat" + Num(ColorIndex(brush.Color()));
      break;
    case qf::bsHorizontal: hatch = "\\clbghoriz"; break;
    case qf::bsVertical: hatch = "\\clbgvert"; break;
    case qf::bsFDiagonal: hatch = "\\clbgfdiag"; break;
    case qf::bsBDiagonal: hatch = "\\clbgbdiag"; break;
    case qf::bsCross: hatch = "\\clbgcross"; break;
    case qf::bsDiagCross: hatch = "\\clbgdcross"; break;
    default:
      // A clear brush lets what lies beneath show through.
      out += "\\clshdng0";
      break;
  }
  if (hatch) {
    // The hatch is drawn in the brush's colour on white.
    out += "\\clcfpat" + Num(ColorIndex(brush.Color())) + "\\clcbpat" + Num(ColorIndex(qf::clWhite)) + hatch;
  }
  return out + "\\clvertalc\\cellx" + Num(ToTwips(RightEdge)) + " ";
}

std::string TkqRTFEngine::CellContent(const CellLook& Look, TkqItemList& Row, int Column) {
  std::string out;
  for (TkqDocumentItem* item : Row) {
    if (auto* text = dynamic_cast<TkqTextItem*>(item)) {
      if (static_cast<int>(text->X) != Column) continue;
      std::string lines;
      for (int i = 0; i < text->Lines.Count(); ++i) {
        if (i > 0) lines += "\\par ";
        lines += EncodeText(text->Lines.Get(i), false);
      }
      out += "{" + Alignment(Look.Align) + Shading(Look.Brush) + Format(Look.Font) + " " + lines + "}";
    } else if (auto* image = dynamic_cast<TkqImageItem*>(item)) {
      if (static_cast<int>(image->X) != Column) continue;
      std::optional<std::string> picture;
      try {
        picture = PictData(*image);
      } catch (const qf::EInvalidGraphic& e) {
        // A picture the encoders refuse leaves the cell without it, and is told.
        NoteDroppedPicture(*image, e.Message());
      }
      if (picture) out += "{\\pict" + *picture + "}";
    }
  }
  return out.empty() ? " \\cell" : out + "\\cell ";
}

void TkqRTFEngine::RenderTableItem(TkqTableItem& Item) {
  const int rowCount = static_cast<int>(Item.Rows.size());
  const int parts = static_cast<int>(std::max<std::size_t>(Item.PartRowCounts.size(), 1));
  if (Item.PartsRendered >= parts) return;
  int first = 0, count = rowCount;
  if (!Item.PartRowCounts.empty()) {
    for (int part = 0; part < Item.PartsRendered; ++part) first += Item.PartRowCounts[static_cast<std::size_t>(part)];
    count = Item.PartRowCounts[static_cast<std::size_t>(Item.PartsRendered)];
  }
  first = std::clamp(first, 0, rowCount);
  count = std::clamp(count, 0, rowCount - first);
  // Later parts start at the top of their page's body.
  using Length = TkqPageSettings::Length;
  const TkqPageSettings& page = WrittenPage();
  const double y =
      Item.PartsRendered == 0 ? Item.Y : page.Pixels(Length::TopMargin) + page.Pixels(Length::HeaderHeight);
  // The rows of a table that runs over pages are kept whole and aligned
  // alike on every page.
  const std::string rowAlign = parts > 1 ? "\\trql\\trkeep" : "\\trqc";

  std::string out = "{";
  for (int row = first; row < first + count; ++row) {
    const double height =
        row < static_cast<int>(Item.RowHeights.size()) ? Item.RowHeights[static_cast<std::size_t>(row)] : 0;
    std::vector<CellLook> looks(static_cast<std::size_t>(Item.ColumnCount()));
    std::string definition = "\\pard\\trowd\\trgaph50" + rowAlign + "\\trrh" + Num(ToTwips(height));
    for (int column = 0; column < Item.ColumnCount(); ++column) {
      CellLook& look = looks[static_cast<std::size_t>(column)];
      look.Pen.Assign(&Item.Pen);
      look.Brush.Assign(&Item.Brush);
      look.Font.Assign(&Item.Font);
      if (OnCellDraw) {
        HandlerScope handler(*this);
        OnCellDraw(this, row, column, look.Pen, look.Brush, look.Font, look.Frame, look.Align);
      }
      const TkqColumn& col = *Item.Columns[static_cast<std::size_t>(column)];
      definition += CellDefinition(look, col.Position() + col.Width());
    }
    out += definition;
    if (row == first) {
      out += "\\pard\\intbl\\pvpg\\phpg\\posx" + Num(ToTwips(Item.X)) + "\\posy" + Num(ToTwips(y));
    } else {
      out += "\\pard\\intbl";
    }
    out += "{";
    for (int column = 0; column < Item.ColumnCount(); ++column) {
      out += CellContent(looks[static_cast<std::size_t>(column)], *Item.Rows[static_cast<std::size_t>(row)], column);
    }
    out += "} \\pard\\intbl{\\row}";
  }
  WriteText(out + "\\pard}");
  ++Item.PartsRendered;
  if (Item.PartsRendered >= parts) Item.Finished = true;
}

// --- Bookmarks and tab lines

void TkqRTFEngine::RenderCustomItem(TkqDocumentItem& Item) {
  if (auto* bookmark = dynamic_cast<TkqBookmarkItem*>(&Item)) {
    RenderBookmarkItem(*bookmark);
  } else if (auto* tabs = dynamic_cast<TkqTabItem*>(&Item)) {
    RenderTabItem(*tabs);
  }
}

void TkqRTFEngine::RenderBookmarkItem(const TkqBookmarkItem& Item) {
  // Nothing could refer to a bookmark without a name.
  if (Item.Name.empty()) return;
  const std::string name = BookmarkName(Item.Name);
  WriteText("{\\*\\bkmkstart " + name + "}\\plain\\pvpg\\phpg\\posy" + Num(ToTwips(Item.Y)) + "\\posx" +
            Num(ToTwips(Item.X)) + "\\absw0\\absh0{\\*\\bkmkend " + name + "}");
}

void TkqRTFEngine::RenderTabItem(TkqTabItem& Item) {
  using Length = TkqPageSettings::Length;
  // Tab stops are measured from the left margin, and must not go back.
  double position = Item.X - WrittenPage().Pixels(Length::LeftMargin);
  if (!std::isfinite(position)) position = 0;
  std::string stops;
  bool leadingTab = false;
  int lastStop = 0;
  for (std::size_t i = 0; i < Item.Columns.size(); ++i) {
    const TkqTabItem::Column& column = Item.Columns[i];
    const double width = std::isfinite(column.Width) ? std::max(0.0, column.Width) : 0;
    const int stop = std::max(lastStop, ToTwips(column.RightAligned ? position + width : position));
    position += width;
    // The first cell starts the line; it needs a stop of its own only when
    // it does not start at the margin.
    if (i == 0) {
      if (stop <= 0) continue;
      leadingTab = true;
    }
    if (column.RightAligned) stops += "\\tqr";
    stops += "\\tx" + Num(stop);
    lastStop = stop;
  }
  const TkqTextFormatting& format = Item.TextFormatting;
  const double lineHeight = GetTextSize(u"W", Item.Font).cy * format.LineSpacing;
  std::string out = "{\\pard\\keep\\keepn" + stops + "\\sb" + Num(ToTwips(format.SpaceBefore())) + "\\sl" +
                    Num(std::abs(ToTwips(lineHeight))) + "\\slmult0" + Shading(Item.Brush) + Format(Item.Font) + " ";
  if (leadingTab) out += "\\tab ";
  for (int i = 0; i < Item.Cells.Count(); ++i) {
    if (i > 0) out += "\\tab ";
    out += EncodeText(Item.Cells.Get(i), true);
  }
  WriteText(out + "\\par}");
}
