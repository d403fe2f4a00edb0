/*
 * Registers the item's "Ident" and the container's DefaultCompressed with the property table, and
 * streams each string-list item as a flags header followed, only when the item holds strings, by
 * those strings. ReadData and WriteData pair ReadHeader/ReadContent with WriteHeader/WriteContent,
 * and both sides rely on the content flag from GetFlags to agree on whether strings follow.
 * DefineProperties publishes that pair as the binary property "Internal", so the form filer
 * round-trips the strings through the same path.
 */
#include "ui/ZKTStringList.h"

#include "platform/rtl/PropertyTable.h"
#include "ui/ZKTStreamUtils.h"

using namespace qf;

// The published "Ident" reads and writes the inherited ItemValue, stored only when it differs from
// 0.
QF_REGISTER_CLASS(TZKTStringListItem, TZKTListItem) { t.Int("Ident", &TZKTStringListItem::ItemValue).Default(0); }
QF_REGISTER_CLASS(TZKTStringList, TZKTCustomContainer) {
  t.Bool("DefaultCompressed", &TZKTStringList::DefaultCompressed).Default(false);
}

void TZKTStringListItem::ReadData(TStream& stream) {
  // The header is read first because its flags tell ReadContent whether a string block follows;
  // the item's own Compressed setting picks the string encoding.
  const std::uint8_t flags = ReadHeader(stream);
  ReadContent(stream, flags, Compressed);
}

void TZKTStringListItem::WriteData(TStream& stream) {
  WriteHeader(stream, GetFlags());
  WriteContent(stream, Compressed);
}

void TZKTStringListItem::ReadContent(TStream& stream, std::uint8_t flags, bool compressed) {
  // Cleared first, so an item whose header lacks kZKTItemHasContent ends up empty instead of
  // keeping its old strings.
  Clear();
  if (flags & kZKTItemHasContent) ZKTReadStrings(stream, items_, compressed);
}

void TZKTStringListItem::WriteContent(TStream& stream, bool compressed) {
  // An empty list writes nothing, and GetFlags leaves out kZKTItemHasContent for it, so the reader
  // skips the block too; the two tests must stay in step.
  if (!IsEmpty()) ZKTWriteStrings(stream, items_, compressed);
}

void TZKTStringListItem::Assign(const TPersistent* source) {
  // Another item copies the inherited list-item fields first, then the strings, then calls Change
  // once.
  if (auto* other = dynamic_cast<const TZKTStringListItem*>(source)) {
    TZKTListItem::Assign(source);
    items_.Assign(&other->items_);
    Change();
    return;
  }
  if (auto* strings = dynamic_cast<const TStrings*>(source)) {
    items_.Assign(strings);
    Change();
    return;
  }
  // Any other source goes to the base class, which decides whether it can take it.
  TZKTListItem::Assign(source);
}

void TZKTStringListItem::DefineProperties(TFiler& filer) {
  TZKTListItem::DefineProperties(filer);
  filer.DefineBinaryProperty(
      "Internal", [this](TStream& s) { ReadData(s); }, [this](TStream& s) { WriteData(s); }, true);
}

void TZKTStringList::Assign(const TPersistent* source) {
  // DefaultCompressed is copied only from another string list, before the base class copies the
  // items.
  if (const auto* list = dynamic_cast<const TZKTStringList*>(source)) DefaultCompressed = list->DefaultCompressed;
  TZKTCustomContainer::Assign(source);
}
