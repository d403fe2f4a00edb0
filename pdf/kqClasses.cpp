/*
 * Implements big-endian reading and writing on TkqExtMemStream, the read-only and random-access
 * filters over a borrowed source stream, and the TWideStrings list. Each multi-byte read is built
 * from ReadByte, so any byte missing past the end reads as zero. Each multi-byte write goes out
 * high byte first through WriteBuffer. The filters read and move the source's own position, so a
 * peek puts the position back itself. TWideStrings ignores changes at indexes it does not hold
 * rather than raising.
 */
#include "pdf/kqClasses.h"

#include <algorithm>

#include "platform/rtl/Format.h"

void RaiseInvalidID(std::int32_t id) { throw EInvalidID(qf::Format(SkqInvalidID, {id})); }

// --- TkqExtMemStream

std::uint8_t TkqExtMemStream::ReadByte() {
  std::uint8_t value = 0;
  Read(&value, 1);
  return value;
}

// The high byte is read in its own statement so it is surely read before the low byte, since the
// order of two calls in one expression is unspecified; bytes 12 34 (hex) give 1234.
std::uint16_t TkqExtMemStream::ReadWord() {
  std::uint16_t high = ReadByte();
  return static_cast<std::uint16_t>(high << 8 | ReadByte());
}

// Same order rule as ReadWord: words 0001 and 0002 (hex) give 00010002.
std::uint32_t TkqExtMemStream::ReadLong() {
  std::uint32_t high = ReadWord();
  return high << 16 | ReadWord();
}

std::string TkqExtMemStream::ReadString(std::int64_t count) {
  // Clamped at zero, so a position past the end asks for no bytes instead of a negative size.
  std::int64_t available = std::max<std::int64_t>(0, Size() - Position());
  std::string s(static_cast<std::size_t>(std::clamp<std::int64_t>(count, 0, available)), '\0');
  // Trimmed to what Read really returned, in case it gives fewer bytes than were asked for.
  s.resize(static_cast<std::size_t>(Read(s.data(), static_cast<std::int64_t>(s.size()))));
  return s;
}

void TkqExtMemStream::Skip(std::int64_t count) { SetPosition(std::clamp<std::int64_t>(Position() + count, 0, Size())); }

void TkqExtMemStream::WriteByte(std::uint8_t value) { WriteBuffer(&value, 1); }

void TkqExtMemStream::WriteWord(std::uint16_t value) {
  std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
  WriteBuffer(bytes, 2);
}

void TkqExtMemStream::WriteLong(std::uint32_t value) {
  std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
                           static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
  WriteBuffer(bytes, 4);
}

void TkqExtMemStream::WriteBytes(const std::vector<std::uint8_t>& bytes) {
  if (!bytes.empty()) WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

void TkqExtMemStream::WriteString(const std::string& s) {
  for (char c : s) WriteByte(static_cast<std::uint8_t>(c));
}

void TkqExtMemStream::WriteWordArray(const std::vector<std::uint16_t>& values) {
  for (std::uint16_t value : values) WriteWord(value);
}

void TkqExtMemStream::WriteLongArray(const std::vector<std::uint32_t>& values) {
  for (std::uint32_t value : values) WriteLong(value);
}

// Seeking to the end first makes the padding append rather than overwrite; a size of 10 leaves
// remainder 2, so 2 zero bytes take it to 12.
void TkqExtMemStream::PadToLongBoundary() {
  Seek(0, qf::soEnd);
  std::int64_t remainder = Size() % 4;
  PadCount = remainder == 0 ? 0 : 4 - remainder;
  for (std::int64_t i = 0; i < PadCount; ++i) WriteByte(0);
}

// --- TkqComponent

std::string TkqComponent::About() const { return "Quirefold PDF toolkit"; }
std::string TkqComponent::Version() const { return "1.0"; }

// --- TkqReadOnlyFilter

TkqReadOnlyFilter::TkqReadOnlyFilter(qf::TStream* stream) {
  if (stream == nullptr) throw EInvalidStream(SkqInvalidStream);
  Stream = stream;
  SourceSize = stream->Size();
}

std::int64_t TkqReadOnlyFilter::Read(void* buffer, std::int64_t count) { return Stream->Read(buffer, count); }

std::int64_t TkqReadOnlyFilter::Seek(std::int64_t offset, qf::TSeekOrigin origin) {
  if (offset == -1) return -1;
  return Stream->Seek(offset, origin);
}

std::int64_t TkqReadOnlyFilter::Write(const void*, std::int64_t) { throw EReadError(SkqFilterCannotWrite); }

// --- TkqRandomAccessFilter

char TkqRandomAccessFilter::ReadChar() {
  char c = 0;
  return Read(&c, 1) == 1 ? c : '\0';
}

char TkqRandomAccessFilter::PeekChar() {
  std::int64_t position = Stream->Position();
  char c = 0;
  std::int64_t got = Stream->Read(&c, 1);
  // Measured against SourceSize as taken at construction, so growth of the source afterwards is
  // not seen here.
  EndOfStream = got == 0 || position + 1 >= SourceSize;
  if (got == 1) Stream->SetPosition(position);
  return got == 1 ? c : '\0';
}

std::string TkqRandomAccessFilter::PeekString(std::int64_t count) {
  std::string s = ReadString(count);
  // Steps back by the bytes actually read, so a short read near the end still returns to where it
  // started.
  Stream->Seek(-static_cast<std::int64_t>(s.size()), qf::soCurrent);
  return s;
}

std::string TkqRandomAccessFilter::ReadString(std::int64_t count) {
  // Grown a block at a time, so that a count taken from a damaged file costs
  // no more memory than the bytes that are really there.
  constexpr std::int64_t kBlock = 64 * 1024;
  std::string s;
  while (count > static_cast<std::int64_t>(s.size())) {
    std::size_t have = s.size();
    std::int64_t want = std::min(kBlock, count - static_cast<std::int64_t>(have));
    s.resize(have + static_cast<std::size_t>(want));
    std::int64_t got = std::max<std::int64_t>(0, Read(s.data() + have, want));
    s.resize(have + static_cast<std::size_t>(got));
    // A short block means the source ran dry; with count 100000 and 70000 bytes left, blocks of
    // 65536 and 4464 give a 70000-byte string.
    if (got < want) break;
  }
  return s;
}

void TkqRandomAccessFilter::StepBack() { Stream->SetPosition(Stream->Position() - 1); }

// Not clamped, unlike TkqExtMemStream::Skip: the new position goes to the source as it is.
void TkqRandomAccessFilter::Skip(std::int64_t count) { Stream->SetPosition(Stream->Position() + count); }

// --- TWideStrings

int TWideStrings::Add(const std::u16string& s) {
  items_.push_back(s);
  return Count() - 1;
}

std::u16string TWideStrings::Get(int index) const {
  return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)] : std::u16string();
}

// An index equal to Count appends; any other out-of-range index is ignored.
void TWideStrings::Put(int index, const std::u16string& s) {
  if (index >= 0 && index < Count()) {
    items_[static_cast<std::size_t>(index)] = s;
  } else if (index == Count()) {
    Add(s);
  }
}

void TWideStrings::Insert(int index, const std::u16string& s) {
  // Inserting at Count puts the string at the end; other out-of-range indexes do nothing.
  if (index >= 0 && index <= Count()) items_.insert(items_.begin() + index, s);
}

void TWideStrings::Delete(int index) {
  if (index >= 0 && index < Count()) items_.erase(items_.begin() + index);
}
