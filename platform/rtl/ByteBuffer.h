#pragma once
// Bytes that grow in place. A std::vector that outgrows its room copies
// itself into a new block, holding the old and the new at once: for a
// buffer of hundreds of megabytes (a page's metafile) that is twice its
// size at the worst moment. This one grows with realloc, which the C
// library does for large blocks by remapping pages, without a copy.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace qf {

class ByteBuffer {
 public:
  ByteBuffer() = default;
  ByteBuffer(const ByteBuffer& other) { assign(other.begin(), other.end()); }
  ByteBuffer(ByteBuffer&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  ByteBuffer& operator=(const ByteBuffer& other) {
    if (this != &other) assign(other.begin(), other.end());
    return *this;
  }
  ByteBuffer& operator=(ByteBuffer&& other) noexcept {
    if (this != &other) {
      std::free(data_);
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
      capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
  }
  ~ByteBuffer() { std::free(data_); }

  std::uint8_t* data() { return data_; }
  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  std::uint8_t* begin() { return data_; }
  std::uint8_t* end() { return data_ + size_; }
  const std::uint8_t* begin() const { return data_; }
  const std::uint8_t* end() const { return data_ + size_; }
  std::uint8_t& operator[](std::size_t i) { return data_[i]; }
  const std::uint8_t& operator[](std::size_t i) const { return data_[i]; }

  // Room for `count` bytes without growing again; raises std::bad_alloc.
  void reserve(std::size_t count) {
    if (count > capacity_) Reallocate(count);
  }
  // New bytes are `value`.
  void resize(std::size_t count, std::uint8_t value = 0) {
    reserve(count);
    if (count > size_) std::memset(data_ + size_, value, count - size_);
    size_ = count;
  }
  void clear() { size_ = 0; }
  void shrink_to_fit() {
    if (size_ == 0) {
      std::free(std::exchange(data_, nullptr));
      capacity_ = 0;
    } else if (capacity_ > size_) {
      Reallocate(size_);
    }
  }
  void assign(const std::uint8_t* first, const std::uint8_t* last) {
    const auto count = static_cast<std::size_t>(last - first);
    if (count > capacity_) {
      // Never `first` inside this buffer: a larger copy comes from elsewhere.
      std::free(std::exchange(data_, nullptr));
      capacity_ = 0;
      Reallocate(count);
    }
    if (count) std::memmove(data_, first, count);
    size_ = count;
  }

 private:
  void Reallocate(std::size_t count) {
    void* grown = std::realloc(data_, count ? count : 1);
    if (!grown) throw std::bad_alloc();
    data_ = static_cast<std::uint8_t*>(grown);
    capacity_ = count;
  }

  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0, capacity_ = 0;
};

}  // namespace qf
