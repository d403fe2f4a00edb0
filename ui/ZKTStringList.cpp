#include "ui/ZKTStringList.h"

#include "ui/ZKTStreamUtils.h"

using namespace qf;

void TZKTStringListItem::ReadContent(TStream& stream, std::uint8_t flags, bool compressed) {
  Clear();
  if (flags & kZKTItemHasContent) ZKTReadStrings(stream, items_, compressed);
}

void TZKTStringListItem::WriteContent(TStream& stream, bool compressed) {
  if (!IsEmpty()) ZKTWriteStrings(stream, items_, compressed);
}

void TZKTStringListItem::Assign(const TPersistent* source) {
  if (auto* other = dynamic_cast<const TZKTStringListItem*>(source)) {
    items_.Assign(&other->items_);
    return;
  }
  if (auto* strings = dynamic_cast<const TStrings*>(source)) {
    items_.Assign(strings);
    return;
  }
  TPersistent::Assign(source);
}
