// The table drawing calls: a table is built row by row while it is open and
// split into parts, one per page, when it is ended.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "export/kqCstDocEng.h"
#include "pdf/kqConsts.h"

namespace {

// Columns sit side by side from the table's left edge.
void LayoutColumns(TkqTableItem& Table) {
  // Each column starts where the one before it ends, so widths 50, 80 and 30 give positions 0, 50
  // and 130. SetPosition fires OnChange, which BeginTable's guard flag turns into a no-op while
  // this runs.
  double position = 0;
  for (const std::unique_ptr<TkqColumn>& column : Table.Columns) {
    column->SetPosition(position);
    position += column->Width();
  }
}

// Row heights are whole pixels.
int RowPixels(double height) {
  // The negated test also sends NaN, zero and negative heights to 0. The cap keeps the cast to int
  // in range, and ceil rounds up, so 12.2 becomes 13.
  if (!(height > 0)) return 0;
  return static_cast<int>(std::ceil(std::min(height, 1'000'000'000.0)));
}

// The widest of Text's lines in Font.
double WidestLine(const std::u16string& Text, qf::TFont& Font) {
  // An infinite width makes WrapText split only at line ends, so each source line is measured
  // whole.
  TWideStrings lines;
  TkqCustomDocumentEngine::WrapText(Text, lines, Font, std::numeric_limits<double>::infinity());
  double widest = 0;
  for (int i = 0; i < lines.Count(); ++i)
    widest = std::max(widest, static_cast<double>(TkqCustomDocumentEngine::GetTextSize(lines.Get(i), Font).cx));
  return widest;
}

void GrowRow(TkqTableItem& Table, double Height) {
  // HasCell must have passed so that CurrentRow indexes RowHeights. A row only grows: 20 and then
  // 15 leaves 20.
  int& row = Table.RowHeights[static_cast<std::size_t>(Table.CurrentRow)];
  row = std::max(row, RowPixels(Height));
}

void FitColumn(TkqTableItem& Table, int Column, double Width) {
  TkqColumn& column = *Table.Columns[static_cast<std::size_t>(Column)];
  // A column only widens, and only under AutoWidth. SetWidth fires OnChange, which lays the
  // columns out again.
  if (Table.TableSettings.AutoWidth && column.Width() < Width) column.SetWidth(Width);
}

bool HasCell(const TkqTableItem* Table, int Column) {
  // Before the first AddRow, CurrentRow is below 0, so cells cannot be filled until a row exists.
  return Table && Table->CurrentRow >= 0 && Column >= 0 && Column < Table->ColumnCount();
}

}  // namespace

TkqColumnList* TkqCustomDocumentEngine::BeginTable(int Columns, double X, double Y) {
  if (!documentOpen_ || !currentItems_) return nullptr;
  // An open table is finished and paginated before the new one replaces it.
  if (table_) EndTable();
  const TkqFloatPoint at = ToDrawArea(X, Y);
  // An origin outside the drawing area makes no table and returns nullptr.
  if (!IsInDrawArea(at.X, at.Y)) return nullptr;

  table_ = std::make_unique<TkqTableItem>(Columns, this);
  TkqTableItem& table = *table_;
  table.TableSettings.Assign(&tableSettings_);
  table.Font.Assign(&font_);
  table.Pen.Assign(&pen_);
  table.Brush.Assign(&brush_);
  table.TextEffects.Assign(&textEffects_);
  table.X = at.X;
  table.Y = at.Y;
  table.AvailableWidth = drawArea_.Right - at.X;
  table.AvailableHeight = drawArea_.Bottom - at.Y;
  // A width changed through the list moves the columns after it; the
  // positions set while laying out must not start another layout.
  auto layingOut = std::make_shared<bool>(false);
  for (const std::unique_ptr<TkqColumn>& column : table.Columns) {
    column->SetWidth(tableSettings_.DefaultColumnWidth);
    // Every column's callback shares one flag. The SetPosition calls that LayoutColumns makes
    // therefore return at once instead of recursing.
    column->OnChange = [&table, layingOut](TkqColumn*) {
      if (*layingOut) return;
      *layingOut = true;
      LayoutColumns(table);
      *layingOut = false;
    };
  }
  LayoutColumns(table);
  // The caller gets the live column list, so widths set through it move the later columns.
  return &table.Columns;
}

// The row height from the table settings is scaled by UnitFactor into pixels.
double TkqCustomDocumentEngine::NewRow() { return AddRow(tableSettings_.RowHeight() * tableSettings_.UnitFactor()); }

double TkqCustomDocumentEngine::NewRowHeight(double Height) { return AddRow(ToPixelsY(Height)); }

double TkqCustomDocumentEngine::AddRow(double Height) {
  if (!table_) return -1.0;
  TkqTableItem& table = *table_;
  using Length = TkqPageSettings::Length;
  // This is the page body minus the table's extra height. For example, a page of 1100 with margins
  // of 50 and 50, a header and footer of 30 each, and an extra height of 10 gives 930, so a
  // 1000-pixel row is cut to 929.
  const double body = PagePixels(Length::Height) - PagePixels(Length::BottomMargin) - PagePixels(Length::FooterHeight) -
                      PagePixels(Length::TopMargin) - PagePixels(Length::HeaderHeight) -
                      table.TableSettings.ExtraHeight();
  if (Height > body) Height = body - 1;
  table.RowHeights.push_back(RowPixels(Height));
  table.Rows.push_back(std::make_unique<TkqItemList>());
  table.CurrentRow = static_cast<int>(table.Rows.size()) - 1;
  // The result is the height left below the table origin, turned back into user units. It is
  // negative once the rows overrun, and it is -1 when there is no table.
  double used = 0;
  for (int height : table.RowHeights) used += height;
  return (table.AvailableHeight - used) / ToPixelsY(1.0);
}

void TkqCustomDocumentEngine::CellTextOut(int Column, const std::u16string& Text) {
  if (!MayMake(irText) || !HasCell(table_.get(), Column)) return;
  TkqTableItem& table = *table_;
  const TkqFloatRect padding = table.TableSettings.CellPadding();
  auto item = std::make_unique<TkqTextItem>();
  // Inside a table, X and Y hold the column and row indexes, not coordinates.
  item->X = Column;
  item->Y = table.CurrentRow;
  item->SetFont(font_);
  item->SetBrush(brush_);
  item->SetTextEffects(textEffects_);
  const std::u16string text = ReplaceVariables(Text, false);
  if (table.TableSettings.AutoWidth)
    FitColumn(table, Column, WidestLine(text, item->Font) + padding.Left + padding.Right);
  const double width = table.Columns[static_cast<std::size_t>(Column)]->Width() - padding.Left - padding.Right;
  WrapText(text, item->Lines, item->Font, width);
  // For example, 3 lines of 14 pixels with padding of 2 and 2 grow the row to 46.
  GrowRow(table, GetTextSize(u"W", item->Font).cy * item->Lines.Count() + padding.Top + padding.Bottom);
  table.Rows[static_cast<std::size_t>(table.CurrentRow)]->Add(std::move(item));
}

void TkqCustomDocumentEngine::DrawCellImage(int Column, qf::TGraphic& Graphic, double Width, double Height) {
  if (!MayMake(irImage) || !HasCell(table_.get(), Column)) return;
  // A graphic that cannot be registered adds no item.
  const int index = RegisterImage(Graphic, Preferences().UseImagesAsResources());
  if (index < 0) return;
  TkqTableItem& table = *table_;
  auto item = std::make_unique<TkqImageItem>();
  item->X = Column;
  item->Y = table.CurrentRow;
  const double width = ToPixelsX(Width), height = ToPixelsY(Height);
  // A zero, negative or non-finite size falls back to the graphic's own size, multiplied by
  // kqScreenResolution / 96.
  item->Width = std::isfinite(width) && width > 0 ? width : Graphic.Width() * kqScreenResolution / 96.0;
  item->Height = std::isfinite(height) && height > 0 ? height : Graphic.Height() * kqScreenResolution / 96.0;
  item->ImageIndex = index;
  item->SetFrame(*frame_);
  item->SetPen(pen_);
  item->SetBrush(brush_);
  item->SetImageSettings(*imageSettings_);
  const TkqFloatRect padding = table.TableSettings.CellPadding();
  FitColumn(table, Column, item->Width + padding.Left + padding.Right);
  GrowRow(table, item->Height + padding.Top + padding.Bottom);
  table.Rows[static_cast<std::size_t>(table.CurrentRow)]->Add(std::move(item));
}

void TkqCustomDocumentEngine::EndTable() {
  if (!table_) return;
  // Held here until the end: when pages are written one at a time, NewPage
  // writes and frees the page that holds the first parts.
  TkqItemList hold;
  TkqTableItem& table = *table_;
  // table_ is null from here on, and the item is reference-counted. Each part's AddShared adds a
  // holder, so the item lives until the last list releases it.
  hold.AddShared(table_.release());

  using Length = TkqPageSettings::Length;
  double top = 0, bodyBottom = 0;
  // The page metrics are read again after each NewPage, since the page settings may differ.
  auto measurePage = [&] {
    top = PagePixels(Length::TopMargin) + PagePixels(Length::HeaderHeight);
    bodyBottom = PagePixels(Length::Height) - PagePixels(Length::BottomMargin) - PagePixels(Length::FooterHeight);
  };
  auto appendPart = [&] {
    // When the document closes, for example through an abort during NewPage, this returns false
    // and EndTable stops.
    if (!documentOpen_ || !currentItems_) return false;
    currentItems_->AddShared(&table);
    return true;
  };
  measurePage();
  const double extra = table.TableSettings.AddExtraHeight ? table.TableSettings.ExtraHeight() : 0;
  double y = table.Y;
  int partRows = 0;
  for (int& rowHeight : table.RowHeights) {
    double height = rowHeight + extra;
    // A row taller than the body is shrunk so that every part fits on a page. With a body of 900
    // and an extra of 10, the row becomes 890.
    if (height > bodyBottom - top) {
      rowHeight = RowPixels(std::floor(bodyBottom - top - extra));
      height = rowHeight + extra;
    }
    // Without AutoPaginate the table stays in one piece and runs past the
    // page; a part always takes at least one row.
    if (AutoPaginate && partRows > 0 && y + height > bodyBottom) {
      // For example, with rows of 300, y starting at 100 and a body bottom of 1000, the rows reach
      // 400, 700 and 1000 (not past it). The fourth row would reach 1300, so a part of 3 rows is
      // closed.
      table.PartRowCounts.push_back(partRows);
      if (!appendPart()) return;
      NewPage();
      measurePage();
      y = top;
      partRows = 0;
    }
    y += height;
    ++partRows;
  }
  // A table with no rows still gets one part of zero rows.
  table.PartRowCounts.push_back(partRows);
  appendPart();
}
