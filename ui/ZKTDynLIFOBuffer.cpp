/*
 * Implements the buffer as a doubly linked list of nodes, each holding one record pointer. Add
 * pushes at top_, Remove pops from top_ and returns the record to the caller, and DropBottom frees
 * the oldest record when Overflow makes room. Iteration starts at bottom_ and follows the up
 * links. count_ is compared with limit_, where -1 means no limit.
 */
#include "ui/ZKTDynLIFOBuffer.h"

#include "platform/rtl/PropertyTable.h"

QF_REGISTER_CLASS(TZKTDynLIFOBuffer, TZKTObject) {
  using C = TZKTDynLIFOBuffer;
  t.Int("Limit", &C::Limit, &C::SetLimit).Default(-1);
  t.Bool("Overflow", &C::Overflow, &C::SetOverflow).Default(true);
}

// Frees every record still stored.
TZKTDynLIFOBuffer::~TZKTDynLIFOBuffer() { Clear(); }

void TZKTDynLIFOBuffer::First(TZKTBufferPosition& position) const { position = bottom_; }

void TZKTDynLIFOBuffer::Next(TZKTBufferPosition& position) const {
  // A null position, past the top, stays null.
  if (position) position = static_cast<Node*>(position)->up;
}

void* TZKTDynLIFOBuffer::GetItem(TZKTBufferPosition position) const {
  return position ? static_cast<Node*>(position)->item : nullptr;
}

bool TZKTDynLIFOBuffer::IsEnd(TZKTBufferPosition position) const { return position == nullptr; }

void* TZKTDynLIFOBuffer::Peek() const { return top_ ? top_->item : nullptr; }

bool TZKTDynLIFOBuffer::Add(void* item) {
  // A limit of 0 never stores anything, whatever the overflow flag says.
  if (limit_ == 0) return false;
  if (IsFull()) {
    if (!overflow_) return false;
    // A full buffer with limit 1 is emptied, freeing its record.
    if (limit_ == 1) {
      Clear();
    } else {
      while (IsFull() && bottom_) DropBottom();
    }
  }
  Node* node = new Node{item, top_, nullptr};
  if (top_) top_->up = node;
  top_ = node;
  if (!bottom_) bottom_ = node;
  ++count_;
  return true;
}

// The record is handed back without being freed; the caller now owns it.
void* TZKTDynLIFOBuffer::Remove() {
  if (!top_) return nullptr;
  Node* node = top_;
  void* item = node->item;
  top_ = node->down;
  if (top_) {
    top_->up = nullptr;
  } else {
    bottom_ = nullptr;
  }
  delete node;
  --count_;
  return item;
}

// Requires a non-empty buffer; the dropped record is freed, not returned.
void TZKTDynLIFOBuffer::DropBottom() {
  Node* node = bottom_;
  bottom_ = node->up;
  if (bottom_) {
    bottom_->down = nullptr;
  } else {
    top_ = nullptr;
  }
  FreeItem(node->item);
  delete node;
  --count_;
}

void TZKTDynLIFOBuffer::Clear() {
  while (top_) FreeItem(Remove());
  count_ = 0;
}
