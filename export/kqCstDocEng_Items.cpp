// Document items, the lists that own them, and the image list.
#include <algorithm>
#include <cmath>

#include "export/kqCstDocEng.h"

// --- TkqItemList

std::size_t TkqItemList::Checked(int index) const {
  // An out-of-range index raises the list index error; a valid one comes back as a size_t.
  if (index < 0 || index >= Count()) qf::RaiseListIndexError(index);
  return static_cast<std::size_t>(index);
}

TkqDocumentItem* TkqItemList::Items(int index) const { return items_[Checked(index)]; }

// holders_ counts the lists that hold an item, so one item can sit in several lists, such as one
// table in each page it spans. Null is ignored.
void TkqItemList::AddShared(TkqDocumentItem* item) {
  if (!item) return;
  items_.push_back(item);
  ++item->holders_;
}

void TkqItemList::Release(TkqDocumentItem* item) {
  // The item is deleted only when its last holder releases it.
  if (item && --item->holders_ <= 0) delete item;
}

void TkqItemList::Delete(int index) {
  TkqDocumentItem* item = items_[Checked(index)];
  // The item is erased before it is released, so its destructor never sees itself in the list.
  items_.erase(items_.begin() + index);
  Release(item);
}

void TkqItemList::Clear() {
  // Taken out first, so that a destructor that looks at this list finds it
  // consistent.
  std::vector<TkqDocumentItem*> items;
  items.swap(items_);
  for (TkqDocumentItem* item : items) Release(item);
}

void TkqItemList::Move(int from, int to) {
  TkqDocumentItem* item = items_[Checked(from)];
  // The target index is checked against the count before removal, so it must be below Count().
  // Move(0, 2) on [a, b, c] gives [b, c, a].
  Checked(to);
  items_.erase(items_.begin() + from);
  items_.insert(items_.begin() + to, item);
}

void TkqItemList::Exchange(int a, int b) { std::swap(items_[Checked(a)], items_[Checked(b)]); }

void TkqItemList::StableSort(const std::function<bool(const TkqDocumentItem*, const TkqDocumentItem*)>& less) {
  // Items that compare equal keep their current order.
  std::stable_sort(items_.begin(), items_.end(), less);
}

void TkqItemList::StableSort(int from, int to,
                             const std::function<bool(const TkqDocumentItem*, const TkqDocumentItem*)>& less) {
  // Out-of-range bounds are clamped. From -3 and to 99 on 5 items sorts 0 to 5, and a to below
  // from sorts nothing.
  from = std::clamp(from, 0, Count());
  to = std::clamp(to, from, Count());
  std::stable_sort(items_.begin() + from, items_.begin() + to, less);
}

// --- Items

void TkqTextItem::SetClipped(bool clipped) {
  Clipped = clipped;
  // Turning clipping off also empties the clip rectangle.
  if (!clipped) ClipRect = TkqFloatRect{};
}

void TkqColumn::SetWidth(double value) {
  width_ = value;
  // OnChange fires on every set, even when the value is unchanged.
  if (OnChange) OnChange(this);
}

void TkqColumn::SetPosition(double value) {
  position_ = value;
  if (OnChange) OnChange(this);
}

TkqTableItem::TkqTableItem(int columnCount, TkqCustomDocumentEngine* engine) : Engine(engine) {
  for (int i = 0; i < std::max(columnCount, 0); ++i) Columns.push_back(std::make_unique<TkqColumn>());
}

// Reversed corners are normalised, so Left 50 and Right 10 give X 10 and Width 40. DisplayRect
// reads the members before it, so it must be declared after them.
TkqImageItem::TkqImageItem(const TkqFloatRect& rect)
    : X(std::min(rect.Left, rect.Right)),
      Y(std::min(rect.Top, rect.Bottom)),
      Width(std::fabs(rect.Right - rect.Left)),
      Height(std::fabs(rect.Bottom - rect.Top)),
      DisplayRect{X, Y, X + Width, Y + Height} {}

TkqShapeItem::TkqShapeItem(bool HasBrush, std::uint8_t kind) : Kind(kind) {
  // Without HasBrush the shape has no brush until SetBrush creates one.
  if (HasBrush) Brush = std::make_unique<qf::TBrush>();
}

void TkqShapeItem::SetBrush(const qf::TBrush& brush) {
  if (!Brush) Brush = std::make_unique<qf::TBrush>();
  Brush->Assign(&brush);
}

void TkqShapeItem::SetPoints(const TkqFloatPoint* points, int High) {
  // High is the last index, so High + 1 points are copied. A High of -1 or less copies none.
  Points.assign(points, points + std::max(High + 1, 0));
}

void TkqPolyPolygonItem::SizeCounts(int polygons) {
  PolygonCount = std::max(polygons, 0);
  // Counts has one slot more than there are polygons. SizePoints takes the point total from
  // Counts[0], so that slot must be set first.
  Counts.assign(static_cast<std::size_t>(PolygonCount) + 1, 0);
}

void TkqPolyPolygonItem::SizePoints() { Points.resize(Counts.empty() ? 0 : std::max(Counts[0], 0)); }

void TkqPolyDrawItem::SizeArrays(int count) {
  Points.resize(static_cast<std::size_t>(std::max(count, 0)));
  // Types is kept the same length as Points.
  Types.resize(Points.size());
}

void TkqClipItem::SetRectCount(int count) { Rects.resize(static_cast<std::size_t>(std::max(count, 0))); }

void TkqPathItem::SetBrush(const qf::TBrush& brush) {
  if (!Brush) Brush = std::make_unique<qf::TBrush>();
  Brush->Assign(&brush);
}

void TkqPathItem::SetPen(const qf::TPen& pen) {
  if (!Pen) Pen = std::make_unique<qf::TPen>();
  Pen->Assign(&pen);
}

// --- TkqImageList

int TkqImageList::Add(std::unique_ptr<qf::TGraphic> graphic, bool resource) {
  entries_.push_back(Entry{std::move(graphic), nullptr, resource});
  return Count() - 1;
}

int TkqImageList::AddStream(qf::TStream* stream) {
  // A stream entry has no graphic, and ReleaseStream only drops the pointer.
  entries_.push_back(Entry{nullptr, stream, false});
  return Count() - 1;
}

qf::TGraphic* TkqImageList::Graphic(int index) const {
  // An invalid index gives nullptr instead of raising an error.
  return Valid(index) ? entries_[static_cast<std::size_t>(index)].graphic.get() : nullptr;
}

qf::TStream* TkqImageList::Stream(int index) const {
  return Valid(index) ? entries_[static_cast<std::size_t>(index)].stream : nullptr;
}

bool TkqImageList::IsResource(int index) const {
  return Valid(index) && entries_[static_cast<std::size_t>(index)].resource;
}

void TkqImageList::SetGraphic(int index, std::unique_ptr<qf::TGraphic> graphic) {
  // The unique_ptr frees any previous graphic.
  if (Valid(index)) entries_[static_cast<std::size_t>(index)].graphic = std::move(graphic);
}

void TkqImageList::ReleaseStream(int index) {
  if (Valid(index)) entries_[static_cast<std::size_t>(index)].stream = nullptr;
}

void TkqImageList::FreePagePictures() {
  for (Entry& entry : entries_) {
    // Graphics added as resources are kept across pages, while the others are freed. Each entry
    // stays in the list, so image indexes keep pointing at the same entries.
    if (!entry.resource) entry.graphic.reset();
  }
}
