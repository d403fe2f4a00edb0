/*
 * Declares the string-list item, a TZKTListItem that owns a TStringList, and TZKTStringList, a
 * container whose NewItem creates such items. The item reports emptiness and the content flag from
 * its list, so the container's streaming writes strings only for items that hold some.
 */
#pragma once
// The string list: a container of string lists, one per item.
#include <cstdint>

#include "platform/rtl/StringList.h"
#include "ui/ZKTBitmapList.h"
#include "ui/ZKTCustomContainer.h"

class TZKTStringListItem : public TZKTListItem {
 public:
  explicit TZKTStringListItem(qf::TComponent* owner = nullptr) : TZKTListItem(owner) {}
  qf::TStrings& Items() { return items_; }
  bool IsEmpty() const override { return items_.Count() == 0; }
  void Clear() override { items_.Clear(); }
  // The content flag is set exactly when the list is non-empty, which is the same test
  // WriteContent uses before writing the string block.
  std::uint8_t GetFlags() const override { return TZKTListItem::GetFlags() | (IsEmpty() ? 0 : kZKTItemHasContent); }
  void ReadData(qf::TStream& stream) override;
  void WriteData(qf::TStream& stream) override;
  void ReadContent(qf::TStream& stream, std::uint8_t flags, bool compressed);
  void WriteContent(qf::TStream& stream, bool compressed);
  // Takes another string-list item or any TStrings.
  void Assign(const qf::TPersistent* source) override;
  void DefineProperties(qf::TFiler& filer) override;

 private:
  // Owned by value and lives as long as the item; Items() hands out a reference to it.
  qf::TStringList items_;
};

class TZKTStringList : public TZKTCustomContainer {
 public:
  explicit TZKTStringList(qf::TComponent* owner) : TZKTCustomContainer(owner) {}
  bool DefaultCompressed = false;
  // nil for an index out of range.
  TZKTStringListItem* Item(int index) const { return dynamic_cast<TZKTStringListItem*>(Items(index)); }
  void Assign(const qf::TPersistent* source) override;

 protected:
  // Each new item is created without an owner and is held by the container through the returned
  // unique_ptr.
  std::unique_ptr<TZKTListItem> NewItem() override { return std::make_unique<TZKTStringListItem>(); }
};
