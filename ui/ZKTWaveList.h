#pragma once
// The wave list: a container of wave sounds, one per item.
#include <cstdint>
#include <memory>

#include "ui/ZKTCustomContainer.h"
#include "ui/ZKTWave.h"

class TZKTWaveListItem : public TZKTContentListItem {
 public:
  explicit TZKTWaveListItem(qf::TComponent* owner = nullptr)
      : TZKTContentListItem(owner), wave_(std::make_unique<TZKTWave>()) {}
  TZKTWave& Wave() { return *wave_; }
  bool IsEmpty() const override { return wave_->Empty(); }
  void Clear() override { wave_ = std::make_unique<TZKTWave>(); }
  void ReadContent(qf::TStream& stream, std::uint8_t flags, bool compressed) override;
  void WriteContent(qf::TStream& stream, bool compressed) override;
  void Assign(const qf::TPersistent* source) override;

 private:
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
  std::unique_ptr<TZKTListItem> NewItem() override { return std::make_unique<TZKTWaveListItem>(); }
};
