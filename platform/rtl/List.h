/*
 * A template over std::vector<T> whose indexed access goes through Checked, which raises
 * RaiseListIndexError for an index outside 0..Count()-1. Insert alone allows Count() as an index,
 * to append. IndexOf and Remove compare with ==. Pack drops value-initialized entries. Clear also
 * gives back the storage.
 */
#pragma once
// Delphi's TList: an ordered list of (usually borrowed) pointers whose index
// errors raise "List index out of bounds (%d)".
#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/rtl/Exceptions.h"

namespace qf {

template <class T>
class TList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  int Capacity() const { return static_cast<int>(items_.capacity()); }
  void SetCapacity(int capacity) {
    // Only grows the storage; a capacity at or below Count() is ignored.
    if (capacity > Count()) items_.reserve(static_cast<std::size_t>(capacity));
  }

  const T& Items(int index) const { return items_[Checked(index)]; }
  T& Items(int index) { return items_[Checked(index)]; }
  // Put replaces an existing entry and cannot append.
  void Put(int index, T item) { items_[Checked(index)] = std::move(item); }
  const T& operator[](int index) const { return Items(index); }
  T& operator[](int index) { return Items(index); }
  const T& First() const { return Items(0); }
  const T& Last() const { return Items(Count() - 1); }

  int Add(T item) {
    items_.push_back(std::move(item));
    return Count() - 1;
  }
  void Insert(int index, T item) {
    // An index equal to Count() appends.
    if (index < 0 || index > Count()) RaiseListIndexError(index);
    items_.insert(items_.begin() + index, std::move(item));
  }
  void Delete(int index) { items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(Checked(index))); }
  int IndexOf(const T& item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
  }
  // Removes the first occurrence; returns its former index or -1.
  int Remove(const T& item) {
    int index = IndexOf(item);
    if (index >= 0) Delete(index);
    return index;
  }
  void Exchange(int a, int b) { std::swap(items_[Checked(a)], items_[Checked(b)]); }
  void Move(int from, int to) {
    if (from == to) return;
    // The item is taken out first, and Insert then checks to against the shortened list: in a list
    // of 3, Move(0, 2) puts the item last.
    T item = std::move(items_[Checked(from)]);
    items_.erase(items_.begin() + from);
    Insert(to, std::move(item));
  }
  // Drops the entries that are null.
  void Pack() { items_.erase(std::remove(items_.begin(), items_.end(), T{}), items_.end()); }
  void Clear() {
    items_.clear();
    items_.shrink_to_fit();
  }
  // Sorts by a Delphi-style comparison (negative, zero, positive).
  void Sort(const std::function<int(const T&, const T&)>& compare) {
    // The sort is stable, so entries that compare equal keep their order.
    std::stable_sort(items_.begin(), items_.end(), [&](const T& a, const T& b) { return compare(a, b) < 0; });
  }

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::size_t Checked(int index) const {
    if (index < 0 || index >= Count()) RaiseListIndexError(index);
    return static_cast<std::size_t>(index);
  }

  std::vector<T> items_;
};

}  // namespace qf
