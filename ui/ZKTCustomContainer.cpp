/*
 * Implements list items that serialize a flags-led header, containers that own such items, and
 * container files with a signature and an offset table. An item and its container keep a two-way
 * link: the container holds the owning pointer and the item holds a raw back pointer. Every
 * removal path clears that back pointer, so an item destroyed on its own detaches itself, and a
 * dying container's items never call back into it. Stream loading reads into a local list and
 * swaps it in only after every item has been read.
 */
#include "ui/ZKTCustomContainer.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>

#include "platform/rtl/Format.h"
#include "platform/rtl/PropertyTable.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/ScopeGuard.h"
#include "ui/ZKTStreamUtils.h"

using qf::TStream;

QF_REGISTER_CLASS(TZKTListItem, TZKTCustomComponent) {
  t.String("Description", &TZKTListItem::Description);
  t.Bool("Compressed", &TZKTListItem::Compressed).Default(false);
}
QF_REGISTER_CLASS(TZKTContentListItem, TZKTListItem) { t.Int("Ident", &TZKTContentListItem::ItemValue).Default(0); }
QF_REGISTER_CLASS(TZKTCustomContainer, TZKTBaseController) {}

namespace {

// Each signature is eight characters, matching the length byte that ZKTReadContainerHeader
// demands; its index in this array is the type index used by the header functions and by
// kExtensions.
constexpr std::array<const char*, 6> kSignatures = {"ZKTIML30", "ZKTBML30", "ZKTWVL30",
                                                    "ZKTSLL30", "ZKTGLL50", "ZKTRTL50"};
// Index 4 holds a wildcard pattern rather than a file extension.
constexpr std::array<const char*, 6> kExtensions = {"iml", "bmp", "wav", "txt", "*", "rtf"};
// One past the last signature index, returned for any header that is not recognised.
constexpr int kUnknownType = 6;

}  // namespace

// ---------------------------------------------------------------------------
// TZKTListItem

TZKTListItem::~TZKTListItem() {
  // Detach releases the item from the container's unique pointer without deleting it, so this
  // destructor is not entered a second time.
  if (container_) container_->Detach(this);
}

// Example: Compressed true, Description "abc" and ItemValue 0 give 1 | 2 = 3; ReadHeader and
// WriteHeader use the same bits to decide which optional fields follow the flags byte.
std::uint8_t TZKTListItem::GetFlags() const {
  std::uint8_t flags = 0;
  if (Compressed) flags |= 1;
  if (!Description.empty()) flags |= 2;
  if (ItemValue != 0) flags |= 4;
  return flags;
}

std::uint8_t TZKTListItem::ReadHeader(TStream& stream) {
  const std::uint8_t flags = ZKTReadByte(stream);
  Compressed = (flags & 1) != 0;
  // Fields whose bits are clear are reset, so an item read again from a stream keeps nothing of
  // its previous values.
  Description = (flags & 2) ? ZKTReadShortString(stream) : std::string();
  // The integer is narrowed to 16 bits to fit ItemValue.
  ItemValue = (flags & 4) ? static_cast<std::uint16_t>(ZKTReadInteger(stream)) : 0;
  return flags;
}

// The Compressed bit travels only inside the flags byte; nothing else is written for it.
void TZKTListItem::WriteHeader(TStream& stream, std::uint8_t flags) {
  ZKTWriteByte(stream, flags);
  if (flags & 2) ZKTWriteShortString(stream, Description);
  if (flags & 4) ZKTWriteInteger(stream, ItemValue);
}

void TZKTListItem::ReadData(TStream& stream) { ReadHeader(stream); }
void TZKTListItem::WriteData(TStream& stream) { WriteHeader(stream, GetFlags()); }

// The content bit is set only when there is content, and ReadData hands the flags it read to
// ReadContent so it can tell whether content follows the header.
std::uint8_t TZKTContentListItem::GetFlags() const {
  return TZKTListItem::GetFlags() | (IsEmpty() ? 0 : kZKTItemHasContent);
}

void TZKTContentListItem::ReadData(TStream& stream) {
  const std::uint8_t flags = ReadHeader(stream);
  ReadContent(stream, flags, Compressed);
}

void TZKTContentListItem::WriteData(TStream& stream) {
  WriteHeader(stream, GetFlags());
  WriteContent(stream, Compressed);
}

// Stores the item's whole header and content as one binary property named Internal, read and
// written through ReadData and WriteData.
void TZKTContentListItem::DefineProperties(qf::TFiler& filer) {
  TZKTListItem::DefineProperties(filer);
  filer.DefineBinaryProperty(
      "Internal", [this](TStream& s) { ReadData(s); }, [this](TStream& s) { WriteData(s); }, true);
}

// Only the three header fields are copied and the container link is left alone; a source that is
// not a list item goes to the base Assign.
void TZKTListItem::Assign(const qf::TPersistent* source) {
  const auto* item = dynamic_cast<const TZKTListItem*>(source);
  if (!item) {
    TZKTCustomComponent::Assign(source);
    return;
  }
  Description = item->Description;
  ItemValue = item->ItemValue;
  Compressed = item->Compressed;
}

void TZKTListItem::Change() {
  // While the item's update lock is held, neither its own OnChange nor its container's fires.
  if (Updating()) return;
  TZKTCustomComponent::Change();
  if (container_ && container_->OnChange) container_->OnChange(this);
}

qf::TComponent* TZKTListItem::GetParentComponent() const { return container_; }

void TZKTListItem::SetParentComponent(qf::TComponent* parent) {
  auto* container = dynamic_cast<TZKTCustomContainer*>(parent);
  // A parent that is not a container is ignored, and so is the container the item already belongs
  // to, which AddItem would otherwise move to the end of its list.
  if (!container || container == container_) return;
  // The container owns its items; a form that created this one lets go of it.
  if (Owner()) Owner()->RemoveComponent(this);
  // AddItem detaches the item from any other container and takes ownership of it.
  container->AddItem(this);
}

// ---------------------------------------------------------------------------
// TZKTCustomContainer

TZKTCustomContainer::~TZKTCustomContainer() {
  // Clearing the back pointers first keeps each item's destructor from calling Detach on this
  // container while items_ is being destroyed.
  for (auto& item : items_) item->container_ = nullptr;
  items_.clear();
}

TZKTListItem* TZKTCustomContainer::Items(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<std::size_t>(index)].get();
}

// The raw pointer passed in becomes owned here; an item already in this container is detached and
// appended again, so it moves to the end.
int TZKTCustomContainer::AddItem(TZKTListItem* item) {
  std::unique_ptr<TZKTListItem> owned;
  if (item) {
    if (item->container_) item->container_->Detach(item);
    owned.reset(item);
  } else {
    owned = NewItem();
  }
  owned->container_ = this;
  items_.push_back(std::move(owned));
  // The container's change notification fires after every single addition.
  Change();
  return Count() - 1;
}

void TZKTCustomContainer::Detach(TZKTListItem* item) {
  auto it = std::find_if(items_.begin(), items_.end(), [item](const auto& p) { return p.get() == item; });
  if (it == items_.end()) return;
  // Releasing before erase keeps erase from deleting the item, which may be in the middle of its
  // own destructor.
  it->release();
  items_.erase(it);
  item->container_ = nullptr;
}

void TZKTCustomContainer::ClearItems() {
  // items_ is emptied before any item is destroyed and each back pointer is cleared, so the item
  // destructors find nothing to detach from.
  auto items = std::move(items_);
  items_.clear();
  for (auto& item : items) item->container_ = nullptr;
  items.clear();
  Change();
}

void TZKTCustomContainer::Assign(const qf::TPersistent* source) {
  const auto* container = dynamic_cast<const TZKTCustomContainer*>(source);
  if (!container) {
    TZKTBaseController::Assign(source);
    return;
  }
  // The copies are made with NewItem, so they are of this container's item class whatever class
  // the source items have; EndUpdate(true) closes the lock taken here.
  BeginUpdate();
  ClearItems();
  for (const auto& from : container->items_) {
    auto item = NewItem();
    item->Assign(from.get());
    item->container_ = this;
    items_.push_back(std::move(item));
  }
  EndUpdate(true);
}

// Reports the items as this component's children, so a form streams them as the container's
// children.
void TZKTCustomContainer::GetChildren(const std::function<void(qf::TComponent*)>& proc, qf::TComponent*) {
  for (const auto& item : items_) proc(item.get());
}

// Layout: the count, then with withOffsets one placeholder integer per item, then each item's
// data. The placeholders are then rewritten with each item's absolute start position, and the
// stream is left at the end of the data.
void TZKTCustomContainer::SaveToStream(TStream& stream, bool withOffsets) {
  ZKTWriteInteger(stream, Count());
  const std::int64_t table = stream.Position();
  std::vector<std::int32_t> offsets;
  if (withOffsets)
    for (int i = 0; i < Count(); ++i) ZKTWriteInteger(stream, 0);
  for (const auto& item : items_) {
    // Positions are collected even without offsets, but only withOffsets writes them.
    offsets.push_back(static_cast<std::int32_t>(stream.Position()));
    item->WriteData(stream);
  }
  if (!withOffsets) return;
  const std::int64_t end = stream.Position();
  // The stream must allow seeking back to the table; afterwards the position returns to the end,
  // so data written next follows the items.
  stream.SetPosition(table);
  for (std::int32_t offset : offsets) ZKTWriteInteger(stream, offset);
  stream.SetPosition(end);
}

void TZKTCustomContainer::LoadFromStream(TStream& stream, bool withOffsets) {
  BeginUpdate();
  {
    // If reading throws, this guard releases the update lock without a redraw; the normal path
    // ends the lock with EndUpdate(true) below.
    qf::ScopeFail endUnchanged([this] { EndUpdate(false); });
    ClearItems();
    const std::int32_t count = ZKTReadInteger(stream);
    // Every item takes at least its flags byte (and an offset when listed).
    const std::int64_t left = stream.Size() - stream.Position();
    // Example: 23 bytes left with offsets allows at most 23 / 5 = 4 items; a larger or negative
    // count is rejected before anything is allocated.
    const std::int64_t each = withOffsets ? 5 : 1;
    if (count < 0 || count > left / each) throw qf::EReadError(qf::SReadError);
    // The offset table is skipped and its values are not used; items are read one after another
    // from the current position.
    if (withOffsets && count >= 1) stream.Seek(std::int64_t{count} * 4, qf::soCurrent);
    // Damaged data leaves the list empty, not holding the items before the damage.
    std::vector<std::unique_ptr<TZKTListItem>> read;
    for (std::int32_t i = 0; i < count; ++i) {
      read.push_back(NewItem());
      read.back()->ReadData(stream);
    }
    items_ = std::move(read);
    // The back pointers are set only after the whole list has been read.
    for (auto& item : items_) item->container_ = this;
  }
  EndUpdate(true);
}

// ---------------------------------------------------------------------------
// Container files

int ZKTReadContainerHeader(TStream& stream, std::int32_t& count, std::vector<std::int32_t>* offsets) {
  // Count and offsets are reset first, so an unknown header returns 6 with a count of 0 and an
  // empty offset list.
  count = 0;
  if (offsets) offsets->clear();
  std::uint8_t length = 0;
  // The signature is stored as a length-prefixed short string, so the length byte must be 8.
  if (stream.Read(&length, 1) != 1 || length != 8) return kUnknownType;
  char signature[8];
  if (stream.Read(signature, 8) != 8) return kUnknownType;
  int type = kUnknownType;
  for (std::size_t i = 0; i < kSignatures.size(); ++i)
    if (std::equal(signature, signature + 8, kSignatures[i])) type = static_cast<int>(i);
  if (type == kUnknownType) return type;
  const std::int64_t size = stream.Size();
  count = ZKTReadInteger(stream);
  // Each listed offset takes 4 bytes, so the count cannot exceed the bytes left divided by 4. For
  // example, a 100-byte file whose count ends at position 13 allows at most 21 offsets.
  if (count < 0 || count > (size - stream.Position()) / 4) throw qf::EReadError(qf::SReadError);
  std::vector<std::int32_t> table(static_cast<std::size_t>(count));
  for (std::int32_t& offset : table) {
    offset = ZKTReadInteger(stream);
    // Each offset must point inside the file, and the caller's vector is replaced only after every
    // offset has passed this check.
    if (offset < 0 || offset >= size) throw qf::EReadError(qf::SReadError);
  }
  if (offsets) *offsets = std::move(table);
  return type;
}

int ZKTReadContainerHeader(const std::string& fileName, std::int32_t& count, std::vector<std::int32_t>* offsets) {
  // Opens the file for reading and denies write access to others for the duration of the header
  // read.
  qf::TFileStream file(fileName, qf::fmOpenRead | qf::fmShareDenyWrite);
  return ZKTReadContainerHeader(file, count, offsets);
}

void ZKTWriteContainerHeader(TStream& stream, int typeIndex, const std::vector<std::int32_t>& offsets) {
  // at throws std::out_of_range for an index outside 0 .. 5, including kUnknownType.
  ZKTWriteShortString(stream, kSignatures.at(static_cast<std::size_t>(typeIndex)));
  ZKTWriteInteger(stream, static_cast<std::int32_t>(offsets.size()));
  for (std::int32_t offset : offsets) ZKTWriteInteger(stream, offset);
}

bool ZKTLoadContainerItem(const std::string& fileName, int expectedType, std::vector<std::int32_t>* offsets,
                          TZKTListItem& item, int index) {
  // Without an offset table from the caller, the header is read here, and a file of another type
  // raises an open error naming the file.
  std::vector<std::int32_t> own;
  std::vector<std::int32_t>* table = offsets;
  if (!table) {
    std::int32_t count = 0;
    if (ZKTReadContainerHeader(fileName, count, &own) != expectedType)
      throw qf::Exception(qf::Format("%s: %s", {qf::SFOpenError, fileName}));
    table = &own;
  }
  // An index outside the table is reported as false rather than by an exception.
  if (index < 0 || static_cast<std::size_t>(index) >= table->size()) return false;
  qf::TFileStream file(fileName, qf::fmOpenRead | qf::fmShareDenyWrite);
  const std::int32_t offset = (*table)[static_cast<std::size_t>(index)];
  // Offsets supplied by the caller are checked again against this file's size before seeking.
  if (offset < 0 || offset >= file.Size()) throw qf::EReadError(qf::SReadError);
  file.SetPosition(offset);
  item.ReadData(file);
  return true;
}

// Example: type 1 with withDot gives ".bmp"; an index outside the table, 6 included, gives an
// empty string.
std::string ZKTContainerExtension(int typeIndex, bool withDot) {
  if (typeIndex < 0 || typeIndex >= static_cast<int>(kExtensions.size())) return std::string();
  return std::string(withDot ? "." : "") + kExtensions[static_cast<std::size_t>(typeIndex)];
}

bool ZKTLibraryAvailable(const std::string& name) {
  // Opens the shared library only to learn whether it loads, with lazy symbol binding and local
  // visibility, and closes it at once.
  void* library = dlopen(name.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!library) return false;
  dlclose(library);
  return true;
}
