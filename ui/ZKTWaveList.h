#pragma once
// The content of the wave list's items: a wave sound. Like the bitmap item,
// it carries its content alone until the container base exists.
#include <cstdint>
#include <memory>

#include "ui/ZKTBitmapList.h"
#include "ui/ZKTWave.h"

class TZKTWaveListItem : public qf::TPersistent {
 public:
  TZKTWaveListItem() : wave_(std::make_unique<TZKTWave>()) {}
  TZKTWave& Wave() { return *wave_; }
  bool IsEmpty() const { return wave_->Empty(); }
  void Clear() { wave_ = std::make_unique<TZKTWave>(); }
  std::uint8_t GetFlags() const { return IsEmpty() ? 0 : kZKTItemHasContent; }
  void ReadContent(qf::TStream& stream, std::uint8_t flags, bool compressed);
  void WriteContent(qf::TStream& stream, bool compressed);

 private:
  std::unique_ptr<TZKTWave> wave_;
};
