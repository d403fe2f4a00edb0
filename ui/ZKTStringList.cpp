#include "ui/ZKTStringList.h"

#include "platform/rtl/PropertyTable.h"
#include "ui/ZKTStreamUtils.h"

using namespace qf;

QF_REGISTER_CLASS(TZKTStringListItem, TZKTContentListItem) {}
QF_REGISTER_CLASS(TZKTStringList, TZKTCustomContainer) {
  t.Bool("DefaultCompressed", &TZKTStringList::DefaultCompressed).Default(false);
}

void TZKTStringListItem::ReadContent(TStream& stream, std::uint8_t flags, bool compressed) {
  Clear();
  if (flags & kZKTItemHasContent) ZKTReadStrings(stream, items_, compressed);
}

void TZKTStringListItem::WriteContent(TStream& stream, bool compressed) {
  if (!IsEmpty()) ZKTWriteStrings(stream, items_, compressed);
}

void TZKTStringListItem::Assign(const TPersistent* source) {
  if (auto* other = dynamic_cast<const TZKTStringListItem*>(source)) {
    TZKTContentListItem::Assign(source);
    items_.Assign(&other->items_);
    Change();
    return;
  }
  if (auto* strings = dynamic_cast<const TStrings*>(source)) {
    items_.Assign(strings);
    Change();
    return;
  }
  TZKTContentListItem::Assign(source);
}

void TZKTStringList::Assign(const TPersistent* source) {
  if (const auto* list = dynamic_cast<const TZKTStringList*>(source)) DefaultCompressed = list->DefaultCompressed;
  TZKTCustomContainer::Assign(source);
}
