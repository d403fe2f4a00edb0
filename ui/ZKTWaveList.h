/*
 * Declares the wave list item, which owns one TZKTWave and reports whether it holds data through
 * the kZKTItemHasContent flag, and the wave list, whose NewItem makes wave items.
 */
#pragma once
// The wave list: a container of wave sounds, one per item.
#include <cstdint>
#include <memory>

#include "ui/ZKTBitmapList.h"
#include "ui/ZKTCustomContainer.h"
#include "ui/ZKTWave.h"

class TZKTWaveListItem : public TZKTListItem {
 public:
  explicit TZKTWaveListItem(qf::TComponent* owner = nullptr)
      : TZKTListItem(owner), wave_(std::make_unique<TZKTWave>()) {}
  TZKTWave& Wave() { return *wave_; }
  bool IsEmpty() const override { return wave_->Empty(); }
  // Replaces the wave with a new object rather than emptying the old one.
  void Clear() override { wave_ = std::make_unique<TZKTWave>(); }
  // The content bit is added to the base flags only when the wave holds data.
  std::uint8_t GetFlags() const override { return TZKTListItem::GetFlags() | (IsEmpty() ? 0 : kZKTItemHasContent); }
  void ReadData(qf::TStream& stream) override;
  void WriteData(qf::TStream& stream) override;
  void ReadContent(qf::TStream& stream, std::uint8_t flags, bool compressed);
  void WriteContent(qf::TStream& stream, bool compressed);
  void Assign(const qf::TPersistent* source) override;
  void DefineProperties(qf::TFiler& filer) override;

 private:
  // Set in the constructor and replaced by Clear, so it is not null in the shown code.
  std::unique_ptr<TZKTWave> wave_;
};

class TZKTWaveList : public TZKTCustomContainer {
 public:
  explicit TZKTWaveList(qf::TComponent* owner) : TZKTCustomContainer(owner) {}
  bool DefaultCompressed = false;
  // nil for an index out of range.
  TZKTWaveListItem* Item(int index) const { return dynamic_cast<TZKTWaveListItem*>(Items(index)); }
  void Assign(const qf::TPersistent* source) override;

 protected:
  // Every item the container creates is a TZKTWaveListItem, which is what Item's cast relies on.
  std::unique_ptr<TZKTListItem> NewItem() override { return std::make_unique<TZKTWaveListItem>(); }
};
