/*
 * Implements the block codec described in the header, along with the path, rectangle and number
 * helpers. Compression scans the input once. At each position it picks a run, a back-reference
 * found through a hash table of recent positions, or a literal, and hands the item to BlockWriter,
 * which reserves and fills the control words. If the output grows past the input, the block is
 * replaced by a stored one. Decompression walks the control bits in the same order and checks each
 * item against the bounds of the block and of the output before writing. ZKTFitRect and
 * ZKTRotatedBounds round through ZKTRoundToInt.
 */
#include "ui/ZKTProcs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/kernel/SystemInfo.h"
#include "platform/rtl/FileNames.h"
#include "platform/user/Rects.h"
#include "ui/ZKTStrings.h"

using qf::TRect;

void ZKTRaiseLZRWError() { throw qf::EInvalidPointer("LZRW Error!"); }

namespace {

// The table has 4096 slots, one for each 12-bit value HashOf returns. kEmptySlot marks a slot that
// has not yet held a position.
constexpr std::size_t kHashSize = 4096;
constexpr std::uint16_t kEmptySlot = 0xFFFF;
constexpr std::size_t kMaxDistance = 4096;
constexpr std::size_t kMaxMatch = 18;
constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMinRun = 16;
constexpr std::size_t kMaxRun = 4095;
constexpr std::uint8_t kFlagCompressed = 0x40;
constexpr std::uint8_t kFlagStored = 0x80;

// Mixes the three bytes at p into a 12-bit slot index. The caller must make sure p[2] still lies
// inside the input.
std::size_t HashOf(const std::uint8_t* p) {
  std::uint32_t h = ((static_cast<std::uint32_t>(p[0]) << 4) ^ p[1]) << 4 ^ p[2];
  h *= 40543u;
  return (h >> 4) & 0xFFF;
}

// The output side of the compressor: items appended behind a control word
// that is reserved ahead of each group of 16.
class BlockWriter {
 public:
  // Byte 0 is the flag and bytes 1 and 2 are the first control word, so items start at offset 3
  // and the first group needs no reservation from BeginItem.
  explicit BlockWriter(std::uint8_t* dest) : dest_(dest) { dest_[0] = kFlagCompressed; }

  std::size_t Length() const { return out_; }

  // Called before every item. Once the current group holds 16 items, its control word is written
  // to the reserved slot, and two bytes at the current end are reserved for the next group.
  void BeginItem() {
    if (items_ < 16) return;
    FlushControl();
    control_ = out_;
    out_ += 2;
    items_ = 0;
    bits_ = 0;
  }
  void Literal(std::uint8_t byte) {
    dest_[out_++] = byte;
    EndItem(0);
  }
  // Example: distance 100 and length 5 give the word 100 << 4 | 2 = 0x0642, written as 0x06 0x42.
  // The decoder reads 0x06 << 4 | 0x4 = 100 and 2 + 3 = 5. Because the distance is at least 1, the
  // top 12 bits are never zero.
  void Copy(std::size_t distance, std::size_t length) {
    const std::uint32_t word = static_cast<std::uint32_t>(distance << 4 | (length - kMinMatch));
    dest_[out_++] = static_cast<std::uint8_t>(word >> 8);
    dest_[out_++] = static_cast<std::uint8_t>(word);
    EndItem(1);
  }
  // The zero first byte, together with a count below 4096, keeps the high nibble of the second
  // byte zero, so the decoder reads distance 0 and takes a run. Example: 20 copies are written as
  // 0, 0, 4, byte.
  void Run(std::size_t count, std::uint8_t byte) {
    dest_[out_++] = 0;
    dest_[out_++] = static_cast<std::uint8_t>((count - kMinRun) >> 8);
    dest_[out_++] = static_cast<std::uint8_t>(count - kMinRun);
    dest_[out_++] = byte;
    EndItem(1);
  }
  // A short last group is shifted so that its first item still sits in bit 15. For example, three
  // items 1, 0, 1 become 0xA000.
  void Finish() {
    if (items_ < 16) bits_ = static_cast<std::uint16_t>(bits_ << (16 - items_));
    FlushControl();
  }

 private:
  void EndItem(unsigned bit) {
    bits_ = static_cast<std::uint16_t>(bits_ << 1 | bit);
    ++items_;
  }
  void FlushControl() {
    dest_[control_] = static_cast<std::uint8_t>(bits_ >> 8);
    dest_[control_ + 1] = static_cast<std::uint8_t>(bits_);
  }

  std::uint8_t* dest_;
  std::size_t control_ = 1;
  std::size_t out_ = 3;
  unsigned items_ = 0;
  std::uint16_t bits_ = 0;
};

// Counts the equal bytes starting at p; the result is at least 1 and at most kMaxRun.
std::size_t RunLength(std::span<const std::uint8_t> in, std::size_t p) {
  std::size_t k = 1;
  while (p + k < in.size() && k < kMaxRun && in[p + k] == in[p]) ++k;
  return k;
}

// The length of the match at the candidate the hash table offers for p, 0
// when there is none. The table keeps 16-bit positions read back as signed,
// so a candidate at 32768 or beyond never matches.
std::size_t MatchLength(std::span<const std::uint8_t> in, std::size_t p, std::uint16_t* table, std::size_t& distance) {
  // Fewer than three bytes remain at p, so there is nothing to hash.
  if (p + 2 >= in.size()) return 0;
  std::uint16_t& slot = table[HashOf(&in[p])];
  const std::uint16_t candidate = slot;
  // The slot takes p whether or not the old candidate matches, so each hash offers only its latest
  // position.
  slot = static_cast<std::uint16_t>(p);
  if (candidate == kEmptySlot) return 0;
  const std::int64_t c = static_cast<std::int16_t>(candidate);
  // A distance of 4096 or more does not fit the 12-bit field.
  if (c < 0 || static_cast<std::int64_t>(p) - c >= static_cast<std::int64_t>(kMaxDistance)) return 0;
  const std::size_t from = static_cast<std::size_t>(c);
  std::size_t length = 0;
  while (length < kMaxMatch && p + length < in.size() && in[p + length] == in[from + length]) ++length;
  distance = p - from;
  // A match of one or two bytes is emitted as literals instead.
  return length >= kMinMatch ? length : 0;
}

}  // namespace

std::uint16_t ZKTLZRWCompress(std::span<const std::uint8_t> source, std::span<std::uint8_t> dest) {
  const std::size_t n = source.size();
  if (n > ZKTLZRWMaxInput || dest.size() < n + ZKTLZRWOverrun) ZKTRaiseLZRWError();
  std::array<std::uint16_t, kHashSize> table;
  table.fill(kEmptySlot);

  BlockWriter writer(dest.data());
  std::size_t p = 0;
  while (p < n) {
    // Once the output is longer than the input, the stored form is the shorter one, so scanning
    // stops and the fallback below takes over.
    if (writer.Length() > n) break;
    writer.BeginItem();
    const std::size_t run = RunLength(source, p);
    std::size_t distance = 0;
    // A run of at least 16 bytes wins over a back-reference. A shorter run is tried as a match,
    // and positions covered by a run are never entered into the hash table.
    if (run >= kMinRun) {
      writer.Run(run, source[p]);
      p += run;
    } else if (const std::size_t length = MatchLength(source, p, table.data(), distance); length != 0) {
      writer.Copy(distance, length);
      p += length;
    } else {
      writer.Literal(source[p]);
      ++p;
    }
  }
  writer.Finish();
  // A stored block is the flag byte followed by the input unchanged, so its length is n + 1, which
  // is at most 65535.
  if (writer.Length() > n) {
    dest[0] = kFlagStored;
    if (n != 0) std::memcpy(dest.data() + 1, source.data(), n);
    return static_cast<std::uint16_t>(n + 1);
  }
  return static_cast<std::uint16_t>(writer.Length());
}

std::uint16_t ZKTLZRWDecompress(std::span<const std::uint8_t> block, std::span<std::uint8_t> dest) {
  const std::size_t m = block.size();
  if (m == 0 || m > ZKTLZRWMaxInput + 1) ZKTRaiseLZRWError();
  if (block[0] == kFlagStored) {
    if (m - 1 > dest.size()) ZKTRaiseLZRWError();
    if (m > 1) std::memcpy(dest.data(), block.data() + 1, m - 1);
    return static_cast<std::uint16_t>(m - 1);
  }
  if (block[0] != kFlagCompressed) ZKTRaiseLZRWError();
  // A block of three bytes or fewer holds only the flag and the first control word, so nothing is
  // written.
  if (m <= 3) return 0;

  const std::size_t capacity = dest.size();
  std::uint32_t control = block[1] << 8 | block[2];
  unsigned bitsLeft = 16;
  std::size_t pos = 3;
  std::size_t out = 0;
  for (;;) {
    if (bitsLeft == 0) {
      if (pos + 2 > m) ZKTRaiseLZRWError();
      control = block[pos] << 8 | block[pos + 1];
      pos += 2;
      bitsLeft = 16;
    }
    if (control & 0x8000) {
      if (pos + 2 > m) ZKTRaiseLZRWError();
      // The upper 12 bits of the two bytes are the distance; the low nibble plus 3 is the copy
      // length.
      const std::size_t distance = static_cast<std::size_t>(block[pos]) << 4 | block[pos + 1] >> 4;
      if (distance != 0) {
        const std::size_t length = (block[pos + 1] & 15u) + kMinMatch;
        // A copy must start inside the bytes already written and must end inside dest.
        if (distance > out || length > capacity - out) ZKTRaiseLZRWError();
        // Byte by byte: a copy may overlap the bytes it writes.
        for (std::size_t i = 0; i < length; ++i, ++out) dest[out] = dest[out - distance];
        pos += 2;
      } else {
        if (pos + 4 > m) ZKTRaiseLZRWError();
        const std::size_t count = (static_cast<std::size_t>(block[pos + 1]) << 8 | block[pos + 2]) + kMinRun;
        if (count > capacity - out) ZKTRaiseLZRWError();
        std::memset(dest.data() + out, block[pos + 3], count);
        out += count;
        pos += 4;
      }
    } else {
      if (pos >= m || out >= capacity) ZKTRaiseLZRWError();
      dest[out++] = block[pos++];
    }
    control <<= 1;
    --bitsLeft;
    // Reaching the end of the block ends decoding, so any padding bits left in the last control
    // word are never read.
    if (pos >= m) return static_cast<std::uint16_t>(out);
  }
}

std::string ZKTGetSpecialPath(TZKTPathPrefix prefix, bool withBackslash) {
  std::string path;
  switch (prefix) {
    case ppWindows: path = qf::GetWindowsDirectory(); break;
    case ppSystem: path = qf::GetSystemDirectory(); break;
    case ppProgram: path = qf::ExtractFilePath(qf::GetModuleFileName()); break;
    // ppFixed returns at once, skipping the backslash handling below.
    case ppFixed: return std::string();
  }
  return withBackslash ? ZKTAddBackslash(path) : ZKTRemoveBackslash(path);
}

int ZKTRoundToInt(double value) {
  if (std::isnan(value)) return 0;
  const double r = std::nearbyint(value);
  if (r >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (r <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(r);
}

// Example: a 200x100 source and a 50x50 dest give f = min(0.25, 0.5) = 0.25, so the result is
// 50x25 at dest's top-left corner.
TRect ZKTFitRect(const TRect& source, const TRect& dest) {
  const double sw = static_cast<double>(source.right) - source.left;
  const double sh = static_cast<double>(source.bottom) - source.top;
  TRect result{dest.left, dest.top, dest.left, dest.top};
  if (sw == 0 || sh == 0) return result;
  const double dw = static_cast<double>(dest.right) - dest.left;
  const double dh = static_cast<double>(dest.bottom) - dest.top;
  const double f = std::min(dw / sw, dh / sh);
  result.right = dest.left + ZKTRoundToInt(sw * f);
  result.bottom = dest.top + ZKTRoundToInt(sh * f);
  return result;
}

void ZKTRectSize(const TRect& r, int& width, int& height) {
  width = r.right - r.left;
  height = r.bottom - r.top;
}

bool ZKTRectInRect(const TRect& inner, const TRect& outer) {
  return qf::PtInRect(&outer, {inner.left, inner.top}) && qf::PtInRect(&outer, {inner.right, inner.bottom});
}

// The half sizes use integer division. Example: a 100x50 rectangle at 90 degrees gives hw 50 and
// hh 25; the x offsets are ±25 and the y offsets ±50, so the result is {0, 0, 50, 100}.
void ZKTRotatedBounds(TRect& r, int angle) {
  if (angle == 0) return;
  const double a = angle * M_PI / 180.0;
  const int hw = (r.right - r.left) / 2;
  const int hh = (r.bottom - r.top) / 2;
  const int cx = r.left + hw;
  const int cy = r.top + hh;
  const double s = std::sin(a);
  const double c = std::cos(a);
  const int dx1 = ZKTRoundToInt(hw * c - hh * s);
  const int dx2 = ZKTRoundToInt(hw * c + hh * s);
  const int dy1 = ZKTRoundToInt(hw * s - hh * c);
  const int dy2 = ZKTRoundToInt(hw * s + hh * c);
  const int xs[4] = {cx - dx1, cx - dx2, cx + dx2, cx + dx1};
  const int ys[4] = {cy + dy1, cy + dy2, cy - dy2, cy - dy1};
  const auto [minX, maxX] = std::minmax_element(std::begin(xs), std::end(xs));
  const auto [minY, maxY] = std::minmax_element(std::begin(ys), std::end(ys));
  r = TRect{0, 0, *maxX - *minX, *maxY - *minY};
}

// std::max and std::min require a non-empty list, which is why the size is checked first.
int ZKTMaxInt(std::initializer_list<int> values) { return values.size() == 0 ? 0 : std::max(values); }

int ZKTMinInt(std::initializer_list<int> values) { return values.size() == 0 ? 0 : std::min(values); }

long double ZKTMinExtended(std::initializer_list<long double> values) {
  return values.size() == 0 ? 0 : std::min(values);
}

// Returns the value after the increment.
int ZKTIncInt(int& n) { return ++n; }
