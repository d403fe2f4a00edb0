// The items a program makes through the engine's drawing calls, as RTF:
// paragraphs that flow with the text, text boxes, tables split over pages,
// bookmarks and lines of text in tab columns.
#include <algorithm>
#include <cmath>

#include "export/kqRTFEng.h"
#include "export/kqRTFSyntax.h"

using kqRTF::Exact;
using kqRTF::Group;
using kqRTF::Property;
using kqRTF::Twips;
using kqRTF::Word;

namespace {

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

// The distances between a shape's edges and its text, in EMU (635 a twip).
std::string TextInsets(const TkqFloatRect& Insets) {
  const auto emu = [](double pixels) { return 635LL * TkqRTFEngine::ToTwips(std::max(0.0, pixels)); };
  return Property("dxTextLeft", emu(Insets.Left)) + Property("dyTextTop", emu(Insets.Top)) +
         Property("dxTextRight", emu(Insets.Right)) + Property("dyTextBottom", emu(Insets.Bottom));
}

// An empty paragraph one point high. It ends the text of a shape, and
// after a positioned object it is the paragraph that holds the object on
// its page: readers show an object on the page of the paragraph it belongs
// to, and one left without a paragraph before the page break moves to the
// next page. Being so low, it hardly moves the text that flows after it.
constexpr const char* kTinyParagraph = "\\pard\\plain\\fs2\\sl-20\\slmult0\\par";

std::string HoldingParagraph() { return Group(kTinyParagraph); }

// A shape holding Text, in front of the page's text at Box (pixels from
// the page's top left), followed by the paragraph that holds it there.
// Readers place a shape anchored to a paragraph below that paragraph, and
// many ignore the position of a positioned table; a shape anchored to the
// page stands where it is put in all of them.
std::string PageShape(const TkqFloatRect& Box, const std::string& Properties, const std::string& Text) {
  const std::string instance =
      "\\*\\shpinst" + Twips("shpleft", Box.Left) + Twips("shptop", Box.Top) + Twips("shpright", Box.Right) +
      Twips("shpbottom", Box.Bottom) +
      "\\shpfhdr0\\shpbxpage\\shpbxignore\\shpbypage\\shpbyignore\\shpwr3\\shpwrk0\\shpfblwtxt0" +
      Property("posrelh", 1) + Property("posrelv", 1) + Properties + Group("\\shptxt " + Text);
  return Group("\\shp" + Group(instance)) + HoldingParagraph();
}

// The outline and fill of a shape as Pen and Brush draw them. Readers
// outline a shape in black and fill it white unless it says otherwise,
// which would hide what lies beneath a box drawn without them.
std::string ShapeLook(const qf::TPen& Pen, const qf::TBrush& Brush) {
  // Colours as RGB in the shape's byte order, red lowest.
  const auto rgb = [](qf::TColor color) { return static_cast<long long>(qf::ColorToRGB(color) & 0xFFFFFF); };
  std::string look;
  if (Brush.Style() == qf::bsClear) {
    look += Property("fFilled", 0);
  } else {
    look += Property("fillColor", rgb(Brush.Color()));
  }
  if (Pen.Style() == qf::psClear) return look + Property("fLine", 0);
  int dashing = 0;
  switch (Pen.Style()) {
    case qf::psDash: dashing = 1; break;
    case qf::psDot: dashing = 2; break;
    case qf::psDashDot: dashing = 3; break;
    case qf::psDashDotDot: dashing = 4; break;
    default: break;
  }
  // Widths in EMU, 635 a twip.
  return look + Property("lineColor", rgb(Pen.Color())) +
         Property("lineWidth", 635LL * TkqRTFEngine::ToTwips(std::max(0, Pen.Width()))) +
         Property("lineDashing", dashing);
}

// A text box without line or fill whose text starts at its corner.
std::string InvisibleBox() {
  return Property("shapeType", 202) + Property("fFilled", 0) + Property("fLine", 0) + TextInsets({});
}

}  // namespace

// --- Drawing objects that end a page

void TkqRTFEngine::HoldPageObjects() {
  CloseLine();
  if (objectEndsBody_) WriteBody(HoldingParagraph());
}

// --- Paragraphs

void TkqRTFEngine::RenderParagraphItem(TkqParagraphItem& Item) {
  const TkqTextFormatting& format = Item.TextFormatting;
  const double lineHeight = GetTextSize(u"W", Item.Font).cy * format.LineSpacing;
  std::string border;
  const TkqParaBorder& b = format.Border;
  if (b.DrawLeft || b.DrawRight || b.DrawTop || b.DrawBottom) {
    // Each line is a paragraph of its own, so no border is drawn between
    // them: the item keeps one frame around all its lines.
    const std::string text = BorderText(b) + Twips("brsp", b.Spacing);
    if (b.DrawLeft) border += "\\brdrl" + text;
    if (b.DrawRight) border += "\\brdrr" + text;
    if (b.DrawTop) border += "\\brdrt" + text;
    if (b.DrawBottom) border += "\\brdrb" + text;
  }
  std::string out = "{\\pard" + Alignment(AlignmentOf(format.Alignment)) + Twips("fi", format.FirstLineIndent()) +
                    Twips("li", format.LeftIndent()) + Twips("ri", format.RightIndent()) +
                    Twips("sb", format.SpaceBefore()) + Exact("sl", ToTwips(lineHeight)) + "\\slmult0" + border;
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
  // A frame without any side drawn has no outline.
  qf::TPen pen;
  pen.Assign(&Item.Pen);
  const TkqFrame& frame = Item.Frame;
  if (!frame.DrawLeft && !frame.DrawRight && !frame.DrawTop && !frame.DrawBottom) pen.SetStyle(qf::psClear);

  if (NeedsUnicode(Item.Lines)) {
    // The old text-box object cannot hold Unicode text; a shape can. Its
    // text keeps the distances from the frame that the old object has.
    WriteText(PageShape(
        {Item.X, Item.Y, Item.X + Item.BoxWidth, Item.Y + Item.BoxHeight},
        Property("shapeType", 1) + Property("fLayoutInCell", 1) + ShapeLook(pen, Item.Brush) + TextInsets(insets),
        "\\ltrpar \\pard\\plain" + Group("\\pard" + format + text + "\\par")));
    return;
  }
  const std::string shape = "\\dptxbx" + Twips("dptxbxmar", std::max(0.0, insets.Left)) + Twips("dpx", Item.X) +
                            Twips("dpy", Item.Y) + Twips("dpxsize", Item.BoxWidth) + Twips("dpysize", Item.BoxHeight) +
                            Group("\\dptxbxtext\\pard" + format + text + "\\par");
  WriteBody(DrawingObject(shape, pen, &Item.Brush, true) + HoldingParagraph());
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
      out += Word("clcbpat", ColorIndex(brush.Color()));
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
    // The hatch is drawn in the brush's colour on white (white's colour is
    // asked first: see ColorIndex).
    const int white = ColorIndex(qf::clWhite);
    out += Word("clcfpat", ColorIndex(brush.Color())) + Word("clcbpat", white) + hatch;
  }
  return out + "\\clvertalc" + Twips("cellx", RightEdge) + " ";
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
      // The font's colour is asked before the shading's (see ColorIndex).
      const std::string format = Format(Look.Font);
      out += Group(Alignment(Look.Align) + Shading(Look.Brush) + format + " " + lines);
    } else if (auto* image = dynamic_cast<TkqImageItem*>(item)) {
      if (static_cast<int>(image->X) != Column) continue;
      std::optional<std::string> picture;
      try {
        picture = PictData(*image);
      } catch (const qf::EInvalidGraphic& e) {
        // A picture the encoders refuse leaves the cell without it, and is told.
        NoteDroppedPicture(*image, e.Message());
      }
      if (picture) out += Group("\\pict" + *picture);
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
  // Each part stands in a box of its own at its place on the page, its rows
  // from the box's left edge; the rows of a table that runs over pages are
  // kept whole.
  const std::string rowStart = std::string("\\pard\\trowd\\trgaph50\\trleft0\\trql") + (parts > 1 ? "\\trkeep" : "");

  std::string rows;
  double width = 0, height = 0;
  for (const std::unique_ptr<TkqColumn>& column : Item.Columns)
    width = std::max(width, column->Position() + column->Width());
  for (int row = first; row < first + count; ++row) {
    const double rowHeight =
        row < static_cast<int>(Item.RowHeights.size()) ? Item.RowHeights[static_cast<std::size_t>(row)] : 0;
    height += rowHeight;
    std::vector<CellLook> looks(static_cast<std::size_t>(Item.ColumnCount()));
    rows += rowStart + Twips("trrh", rowHeight);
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
      rows += CellDefinition(look, col.Position() + col.Width());
    }
    rows += "\\pard\\intbl{";
    for (int column = 0; column < Item.ColumnCount(); ++column) {
      rows += CellContent(looks[static_cast<std::size_t>(column)], *Item.Rows[static_cast<std::size_t>(row)], column);
    }
    rows += "} \\pard\\intbl{\\row}";
  }
  // The box grows with rows that a reader makes taller.
  WriteText(PageShape({Item.X, y, Item.X + width, y + height}, InvisibleBox() + Property("fFitShapeToText", 1),
                      rows + kTinyParagraph));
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
  // In a box that shows nothing, at the bookmark's place: a frame would be
  // painted over what lies there. The box's text ends without a paragraph
  // mark, which some readers take with the bookmark before it.
  WriteText(PageShape({Item.X, Item.Y, Item.X + 1, Item.Y + 1}, InvisibleBox(),
                      Group("\\*\\bkmkstart " + name) + Group("\\*\\bkmkend " + name)));
}

void TkqRTFEngine::RenderTabItem(TkqTabItem& Item) {
  using Length = TkqPageSettings::Length;
  // Tab stops are measured from the left margin, and must not go back.
  double position = Item.X - WrittenPage().Pixels(Length::LeftMargin);
  if (!std::isfinite(position)) position = 0;
  std::string stops;
  bool leadingTab = false;
  int lastStop = -1;  // none yet; stops start at the margin
  for (std::size_t i = 0; i < Item.Columns.size(); ++i) {
    const TkqTabItem::Column& column = Item.Columns[i];
    const double width = std::isfinite(column.Width) ? std::max(0.0, column.Width) : 0;
    // Two stops at one place are one stop to readers: a column that starts
    // where a right-aligned one ends gets its stop a twip further on.
    const int stop = std::max(lastStop + 1, ToTwips(column.RightAligned ? position + width : position));
    position += width;
    // The first cell starts the line; it needs a stop of its own only when
    // it does not start at the margin.
    if (i == 0) {
      if (stop <= 0) continue;
      leadingTab = true;
    }
    if (column.RightAligned) stops += "\\tqr";
    stops += Word("tx", stop);
    lastStop = stop;
  }
  const TkqTextFormatting& format = Item.TextFormatting;
  const double lineHeight = GetTextSize(u"W", Item.Font).cy * format.LineSpacing;
  // The font's colour is asked before the shading's (see ColorIndex).
  const std::string font = Format(Item.Font);
  std::string out = "{\\pard\\keep\\keepn" + stops + Twips("sb", format.SpaceBefore()) +
                    Word("sl", std::abs(static_cast<long long>(ToTwips(lineHeight)))) + "\\slmult0" +
                    Shading(Item.Brush) + font + " ";
  if (leadingTab) out += "\\tab ";
  for (int i = 0; i < Item.Cells.Count(); ++i) {
    if (i > 0) out += "\\tab ";
    out += EncodeText(Item.Cells.Get(i), true);
  }
  WriteText(out + "\\par}");
}
