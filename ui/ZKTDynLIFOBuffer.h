#pragma once
// The growing last-in-first-out buffer (the edit's undo stack): a linked
// stack, top first. Nodes also link upwards so that walking from the oldest
// record and dropping it stay cheap on a long stack. When full it either drops its oldest record to
// make room (Overflow, the default) or refuses the push.
#include "ui/ZKTBuffer.h"

class TZKTDynLIFOBuffer : public TZKTBuffer {
 public:
  TZKTDynLIFOBuffer() = default;
  ~TZKTDynLIFOBuffer() override;

  bool Overflow() const { return overflow_; }
  void SetOverflow(bool v) { overflow_ = v; }

  // First is the oldest record (the bottom), Next moves towards the top and
  // IsEnd is the position past the top.
  void First(TZKTBufferPosition& position) const override;
  void Next(TZKTBufferPosition& position) const override;
  void* GetItem(TZKTBufferPosition position) const override;
  bool IsEnd(TZKTBufferPosition position) const override;
  bool IsEmpty() const override { return top_ == nullptr; }
  bool IsFull() const override { return limit_ != -1 && count_ >= limit_; }
  bool Add(void* item) override;
  void* Remove() override;
  void Clear() override;
  // The record on top without taking it, nullptr when empty.
  void* Peek() const;

 private:
  struct Node {
    void* item;
    Node* down;  // towards the bottom
    Node* up;    // towards the top
  };
  void DropBottom();

  Node* top_ = nullptr;
  Node* bottom_ = nullptr;
  bool overflow_ = true;
};
