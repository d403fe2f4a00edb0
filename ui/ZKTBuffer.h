#pragma once
// An abstract buffer of raw records with a stream format of its own. The
// buffer holds pointers it does not know the layout of: the item-size event
// tells how many bytes a record has (for saving) and the item-free event
// frees one; without it a record is a memory block from std::malloc.
#include <cstdint>
#include <functional>

#include "ui/ZKTObject.h"

namespace qf {
class TStream;
}

// A position inside a buffer; opaque to its users.
using TZKTBufferPosition = void*;
using TZKTItemSizeEvent = std::function<int(qf::TObject* sender, void* item)>;
using TZKTItemFreeEvent = std::function<void(qf::TObject* sender, void* item)>;

class TZKTBuffer : public TZKTObject {
 public:
  // The text at the start of every saved buffer (a zero byte follows it).
  static constexpr const char* kStreamHeader = "@ZKTBufferStream-V0.1@";

  TZKTBuffer() = default;
  TZKTBuffer(const TZKTBuffer&) = delete;
  TZKTBuffer& operator=(const TZKTBuffer&) = delete;

  // The most records the buffer holds; -1 for no limit. Limits below -1
  // count as -1, and with 0 nothing is ever stored.
  int Limit() const { return limit_; }
  void SetLimit(int v) { limit_ = v < -1 ? -1 : v; }
  int Count() const { return count_; }

  TZKTItemSizeEvent OnItemSize;
  TZKTItemFreeEvent OnItemFree;

  virtual void First(TZKTBufferPosition& position) const = 0;
  virtual void Next(TZKTBufferPosition& position) const = 0;
  virtual void* GetItem(TZKTBufferPosition position) const = 0;
  virtual bool IsEnd(TZKTBufferPosition position) const = 0;
  virtual bool IsEmpty() const = 0;
  virtual bool IsFull() const = 0;
  // Takes the record over; returns false when the buffer refused it, which
  // leaves it with the caller.
  virtual bool Add(void* item) = 0;
  // The record taken out (the caller owns it), nullptr when empty.
  virtual void* Remove() = 0;
  virtual void Clear() = 0;
  // Reads records saved by SaveToStream. A stream with another header leaves
  // the buffer unchanged; damaged records raise EReadError and also leave it
  // unchanged.
  virtual void LoadFromStream(qf::TStream& stream);
  virtual void SaveToStream(qf::TStream& stream);

 protected:
  // Frees a record the buffer owns.
  void FreeItem(void* item);
  int ItemSize(void* item);

  int limit_ = -1;
  int count_ = 0;
};
