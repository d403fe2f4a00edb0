#pragma once
// Foundation types of the PDF toolkit: its exception family, a memory stream
// with big-endian reads and writes, the component base, the read-only stream
// filters the lexer and the decoders build on, an ID-keyed object list and a
// list of wide strings.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/Component.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Persistent.h"
#include "platform/rtl/Streams.h"

class TkqException : public qf::Exception {
 public:
  using qf::Exception::Exception;
  // Carried for the callers that inspect it; no raise site sets it.
  std::int32_t ErrorCode = 0;
};

class EInvalidID : public TkqException {
 public:
  using TkqException::TkqException;
};

class EInvalidStream : public TkqException {
 public:
  using TkqException::TkqException;
};

// The toolkit's own read error (raised on writes to a read-only filter); not
// the runtime's qf::EReadError.
class EReadError : public TkqException {
 public:
  using TkqException::TkqException;
};

inline constexpr const char* SkqInvalidID = "Invalid unique ID (%d)";
inline constexpr const char* SkqInvalidStream = "Invalid Stream! Cannot create with null stream";
inline constexpr const char* SkqFilterCannotWrite = "A write-only filter cannot read";

// A memory stream whose multi-byte values are big-endian, as in TrueType
// tables. Reads past the end give zero bytes.
class TkqExtMemStream : public qf::TMemoryStream {
 public:
  std::uint8_t ReadByte();
  std::uint16_t ReadWord();
  // The same as ReadWord: callers test the result against $FFFF.
  std::uint16_t ReadShort() { return ReadWord(); }
  std::uint32_t ReadLong();
  // Up to `count` bytes: only those that were there to read.
  std::string ReadString(std::int64_t count);
  // Moves the position by `count`, kept inside 0..Size.
  void Skip(std::int64_t count);

  void WriteByte(std::uint8_t value);
  void WriteWord(std::uint16_t value);
  void WriteLong(std::uint32_t value);
  void WriteBytes(const std::vector<std::uint8_t>& bytes);
  void WriteString(const std::string& s);
  void WriteWordArray(const std::vector<std::uint16_t>& values);
  void WriteLongArray(const std::vector<std::uint32_t>& values);
  // Moves to the end and pads the stream with zero bytes to a multiple of 4.
  void PadToLongBoundary();

  // Zero bytes written by the last PadToLongBoundary.
  std::int64_t PadCount = 0;
};

// Base of the PDF document component and of the export engines.
class TkqComponent : public qf::TComponent {
 public:
  explicit TkqComponent(qf::TComponent* owner) : qf::TComponent(owner) {}

  // Published for the form designer; setting them changes nothing.
  std::string About() const;
  void SetAbout(const std::string&) {}
  std::string Version() const;
  void SetVersion(const std::string&) {}
};

// A stream that reads another stream (borrowed, never freed) and refuses to
// be written.
class TkqReadOnlyFilter : public qf::TStream {
 public:
  // Raises EInvalidStream without a source.
  explicit TkqReadOnlyFilter(qf::TStream* stream);

  std::int64_t Read(void* buffer, std::int64_t count) override;
  // An offset of -1 answers -1 and does not move; others go to the source.
  std::int64_t Seek(std::int64_t offset, qf::TSeekOrigin origin) override;
  // Always raises EReadError.
  std::int64_t Write(const void* buffer, std::int64_t count) override;

  // The source's size when the filter was made.
  std::int64_t SourceSize = 0;
  qf::TStream* Stream = nullptr;
};

// Character-level access to the source, at the source's position.
class TkqRandomAccessFilter : public TkqReadOnlyFilter {
 public:
  using TkqReadOnlyFilter::TkqReadOnlyFilter;

  // One byte; #0 when none is left.
  char ReadChar();
  // The next byte, not consumed; sets EndOfStream when it is the source's
  // last byte or when none is left.
  char PeekChar();
  // Up to `count` bytes, not consumed.
  std::string PeekString(std::int64_t count);
  // Up to `count` bytes: only those that were there to read.
  std::string ReadString(std::int64_t count);
  void StepBack();
  void Skip(std::int64_t count);

  bool EndOfStream = false;
};

// A growable list of (ID, object) pairs kept in insertion order. IDs are 0 or
// more and need not be unique; the list never frees the objects.
template <class T>
class TkqObjectList : public qf::TPersistent {
 public:
  ~TkqObjectList() override { Clear(); }

  int Count() const { return static_cast<int>(items_.size()); }
  int Capacity() const { return capacity_; }

  int Add(std::int32_t id, T* object) {
    Insert(Count(), id, object);
    return Count() - 1;
  }
  // Raises EInvalidID for a negative ID and the list-index error for an
  // index outside 0..Count.
  void Insert(int index, std::int32_t id, T* object);
  // Index of the first pair with this ID, -1 when absent.
  int IndexOf(std::int32_t id) const {
    for (int i = 0; i < Count(); ++i) {
      if (items_[static_cast<std::size_t>(i)].id == id) return i;
    }
    return -1;
  }
  T* GetObject(int index) const { return items_[Checked(index)].object; }
  std::int32_t GetID(int index) const { return items_[Checked(index)].id; }
  void Delete(int index) { items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(Checked(index))); }
  void Clear() {
    items_.clear();
    items_.shrink_to_fit();
    capacity_ = 0;
  }

 private:
  struct Pair {
    std::int32_t id;
    T* object;
  };
  std::size_t Checked(int index) const {
    if (index < 0 || index >= Count()) qf::RaiseListIndexError(index);
    return static_cast<std::size_t>(index);
  }
  void Grow() {
    int delta = capacity_ > 64 ? capacity_ / 4 : capacity_ > 8 ? 16 : 4;
    capacity_ += delta;
    items_.reserve(static_cast<std::size_t>(capacity_));
  }

  std::vector<Pair> items_;
  int capacity_ = 0;
};

void RaiseInvalidID(std::int32_t id);

template <class T>
void TkqObjectList<T>::Insert(int index, std::int32_t id, T* object) {
  if (id < 0) RaiseInvalidID(id);
  if (index < 0 || index > Count()) qf::RaiseListIndexError(index);
  if (Count() == capacity_) Grow();
  items_.insert(items_.begin() + index, Pair{id, object});
}

// An ordered list of wide strings. Out-of-range reads give an empty string and
// out-of-range changes are ignored.
class TWideStrings {
 public:
  int Add(const std::u16string& s);
  std::u16string Get(int index) const;
  // Replaces the text at an index below Count, appends at Count.
  void Put(int index, const std::u16string& s);
  // Inserts before an index below Count, appends at Count.
  void Insert(int index, const std::u16string& s);
  void Delete(int index);
  void Clear() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }

 private:
  std::vector<std::u16string> items_;
};
