#pragma once
// Containers keep pictures, bitmaps, waves or string lists as list items, the
// container's children in a form. The container owns its items: an item read
// from a form is taken out of the form's ownership, and an item freed directly
// leaves its container's list first.
//
// Container files start with a signature naming the type, then the item
// count and one absolute offset per item. Counts and offsets come from the
// file and are checked against its size before anything is read.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Streams.h"
#include "ui/ZKTBaseController.h"

class TZKTCustomContainer;

class TZKTListItem : public TZKTCustomComponent {
 public:
  explicit TZKTListItem(qf::TComponent* owner = nullptr) : TZKTCustomComponent(owner) {}
  ~TZKTListItem() override;

  std::string Description;
  std::uint16_t ItemValue = 0;
  bool Compressed = false;

  virtual void Clear() {}
  virtual bool IsEmpty() const { return false; }
  virtual void ReadData(qf::TStream& stream);
  virtual void WriteData(qf::TStream& stream);
  // Bit 0 compressed, bit 1 a description, bit 2 an item value.
  virtual std::uint8_t GetFlags() const;
  void Assign(const qf::TPersistent* source) override;

  // Fires the item's own OnChange, then its container's with the item as Sender.
  void Change() override;

  TZKTCustomContainer* Container() const { return container_; }
  bool HasParent() const override { return true; }
  qf::TComponent* GetParentComponent() const override;
  void SetParentComponent(qf::TComponent* parent) override;

 protected:
  // The header every item's data starts with; returns the flags read.
  std::uint8_t ReadHeader(qf::TStream& stream);
  void WriteHeader(qf::TStream& stream, std::uint8_t flags);

 private:
  friend class TZKTCustomContainer;
  TZKTCustomContainer* container_ = nullptr;
};

class TZKTCustomContainer : public TZKTBaseController {
 public:
  explicit TZKTCustomContainer(qf::TComponent* owner) : TZKTBaseController(owner) {}
  ~TZKTCustomContainer() override;

  virtual int Count() const { return static_cast<int>(items_.size()); }
  virtual bool IsEmpty() const { return Count() == 0; }
  // nil outside 0 .. Count - 1.
  virtual TZKTListItem* Items(int index) const;
  virtual void LoadFromStream(qf::TStream& stream, bool withOffsets);
  virtual void SaveToStream(qf::TStream& stream, bool withOffsets);

  // A nil item makes a new one of the item class; returns its index.
  int AddItem(TZKTListItem* item);
  void ClearItems();
  void Assign(const qf::TPersistent* source) override;
  void GetChildren(const std::function<void(qf::TComponent*)>& proc, qf::TComponent* root) override;

  // Where items that are empty at run time take their content from; 0: their
  // own data only. The bitmap list reads 1 to 4 (see ZKTBitmapList.h).
  int Storage = 0;
  std::string Path;

 protected:
  virtual std::unique_ptr<TZKTListItem> NewItem() { return std::make_unique<TZKTListItem>(); }

 private:
  friend class TZKTListItem;
  void Detach(TZKTListItem* item);
  std::vector<std::unique_ptr<TZKTListItem>> items_;
};

// Type index 0 .. 5 of the signature, 6 when it is none of them (then no offsets).
int ZKTReadContainerHeader(qf::TStream& stream, std::int32_t& count, std::vector<std::int32_t>* offsets);
int ZKTReadContainerHeader(const std::string& fileName, std::int32_t& count, std::vector<std::int32_t>* offsets);
void ZKTWriteContainerHeader(qf::TStream& stream, int typeIndex, const std::vector<std::int32_t>& offsets);
// True when the item was read; False when Index lies outside the offsets.
bool ZKTLoadContainerItem(const std::string& fileName, int expectedType, std::vector<std::int32_t>* offsets,
                          TZKTListItem& item, int index);
std::string ZKTContainerExtension(int typeIndex, bool withDot);
bool ZKTLibraryAvailable(const std::string& name);
