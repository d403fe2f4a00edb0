#pragma once
// Delphi's "set of Enum": a small bit set over an enumeration whose values are
// below N.
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace qf {

template <class E, std::size_t N = 64>
class TSet {
 public:
  TSet() = default;
  TSet(std::initializer_list<E> items) {
    for (E item : items) Include(item);
  }

  bool Contains(E item) const { return bits_.test(Index(item)); }
  TSet& Include(E item) {
    bits_.set(Index(item));
    return *this;
  }
  TSet& Exclude(E item) {
    bits_.reset(Index(item));
    return *this;
  }
  bool Empty() const { return bits_.none(); }

  // The members as a mask of their ordinals, for streaming.
  std::uint64_t Mask() const requires(N <= 64) { return bits_.to_ullong(); }
  static TSet FromMask(std::uint64_t mask) requires(N <= 64) {
    TSet set;
    set.bits_ = std::bitset<N>(mask);
    return set;
  }

  friend TSet operator+(TSet a, const TSet& b) {
    a.bits_ |= b.bits_;
    return a;
  }
  friend TSet operator-(TSet a, const TSet& b) {
    a.bits_ &= ~b.bits_;
    return a;
  }
  friend TSet operator*(TSet a, const TSet& b) {
    a.bits_ &= b.bits_;
    return a;
  }
  friend bool operator==(const TSet& a, const TSet& b) { return a.bits_ == b.bits_; }

 private:
  static std::size_t Index(E item) { return static_cast<std::size_t>(item); }
  std::bitset<N> bits_;
};

}  // namespace qf
