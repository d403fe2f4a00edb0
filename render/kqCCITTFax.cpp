// CCITT fax decoders: the run-length code tables of ITU-T T.4, a bit reader
// that reads zeros past the end of the data, and the Group 3 (1-D) and
// Group 4 (2-D) row decoders.
//
// Codes are matched through lookup tables indexed by the next 13 bits (the
// longest run code), which gives the same match as reading one bit at a time
// and comparing code and length after each bit: the codes of one colour are
// prefix-free.
#include "render/kqCCITTFax.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "pdf/kqPDFConsts.h"

namespace {

// --- Code tables of ITU-T T.4: (code value, code length in bits)

struct TkqFaxCode {
  std::uint16_t Value;
  std::uint8_t Length;
};

// clang-format off
// Terminating codes, run lengths 0 to 63, eight to a line.
constexpr TkqFaxCode kqWhiteTerminating[64] = {
    {0x35, 8}, {0x07, 6}, {0x07, 4}, {0x08, 4}, {0x0B, 4}, {0x0C, 4}, {0x0E, 4}, {0x0F, 4},
    {0x13, 5}, {0x14, 5}, {0x07, 5}, {0x08, 5}, {0x08, 6}, {0x03, 6}, {0x34, 6}, {0x35, 6},
    {0x2A, 6}, {0x2B, 6}, {0x27, 7}, {0x0C, 7}, {0x08, 7}, {0x17, 7}, {0x03, 7}, {0x04, 7},
    {0x28, 7}, {0x2B, 7}, {0x13, 7}, {0x24, 7}, {0x18, 7}, {0x02, 8}, {0x03, 8}, {0x1A, 8},
    {0x1B, 8}, {0x12, 8}, {0x13, 8}, {0x14, 8}, {0x15, 8}, {0x16, 8}, {0x17, 8}, {0x28, 8},
    {0x29, 8}, {0x2A, 8}, {0x2B, 8}, {0x2C, 8}, {0x2D, 8}, {0x04, 8}, {0x05, 8}, {0x0A, 8},
    {0x0B, 8}, {0x52, 8}, {0x53, 8}, {0x54, 8}, {0x55, 8}, {0x24, 8}, {0x25, 8}, {0x58, 8},
    {0x59, 8}, {0x5A, 8}, {0x5B, 8}, {0x4A, 8}, {0x4B, 8}, {0x32, 8}, {0x33, 8}, {0x34, 8},
};
constexpr TkqFaxCode kqBlackTerminating[64] = {
    {0x37, 10}, {0x02, 3},  {0x03, 2},  {0x02, 2},  {0x03, 3},  {0x03, 4},  {0x02, 4},  {0x03, 5},
    {0x05, 6},  {0x04, 6},  {0x04, 7},  {0x05, 7},  {0x07, 7},  {0x04, 8},  {0x07, 8},  {0x18, 9},
    {0x17, 10}, {0x18, 10}, {0x08, 10}, {0x67, 11}, {0x68, 11}, {0x6C, 11}, {0x37, 11}, {0x28, 11},
    {0x17, 11}, {0x18, 11}, {0xCA, 12}, {0xCB, 12}, {0xCC, 12}, {0xCD, 12}, {0x68, 12}, {0x69, 12},
    {0x6A, 12}, {0x6B, 12}, {0xD2, 12}, {0xD3, 12}, {0xD4, 12}, {0xD5, 12}, {0xD6, 12}, {0xD7, 12},
    {0x6C, 12}, {0x6D, 12}, {0xDA, 12}, {0xDB, 12}, {0x54, 12}, {0x55, 12}, {0x56, 12}, {0x57, 12},
    {0x64, 12}, {0x65, 12}, {0x52, 12}, {0x53, 12}, {0x24, 12}, {0x37, 12}, {0x38, 12}, {0x27, 12},
    {0x28, 12}, {0x58, 12}, {0x59, 12}, {0x2B, 12}, {0x2C, 12}, {0x5A, 12}, {0x66, 12}, {0x67, 12},
};
// Make-up codes, run lengths 64, 128, ... 1728.
constexpr TkqFaxCode kqWhiteMakeUp[27] = {
    {0x1B, 5}, {0x12, 5}, {0x17, 6}, {0x37, 7}, {0x36, 8}, {0x37, 8}, {0x64, 8}, {0x65, 8}, {0x68, 8},
    {0x67, 8}, {0xCC, 9}, {0xCD, 9}, {0xD2, 9}, {0xD3, 9}, {0xD4, 9}, {0xD5, 9}, {0xD6, 9}, {0xD7, 9},
    {0xD8, 9}, {0xD9, 9}, {0xDA, 9}, {0xDB, 9}, {0x98, 9}, {0x99, 9}, {0x9A, 9}, {0x18, 6}, {0x9B, 9},
};
constexpr TkqFaxCode kqBlackMakeUp[27] = {
    {0x0F, 10}, {0xC8, 12}, {0xC9, 12}, {0x5B, 12}, {0x33, 12}, {0x34, 12}, {0x35, 12},
    {0x6C, 13}, {0x6D, 13}, {0x4A, 13}, {0x4B, 13}, {0x4C, 13}, {0x4D, 13}, {0x72, 13},
    {0x73, 13}, {0x74, 13}, {0x75, 13}, {0x76, 13}, {0x77, 13}, {0x52, 13}, {0x53, 13},
    {0x54, 13}, {0x55, 13}, {0x5A, 13}, {0x5B, 13}, {0x64, 13}, {0x65, 13},
};
// Extended make-up codes common to both colours, run lengths 1792 to 2560.
constexpr TkqFaxCode kqExtendedMakeUp[13] = {
    {0x08, 11}, {0x0C, 11}, {0x0D, 11}, {0x12, 12}, {0x13, 12}, {0x14, 12}, {0x15, 12},
    {0x16, 12}, {0x17, 12}, {0x1C, 12}, {0x1D, 12}, {0x1E, 12}, {0x1F, 12},
};

// clang-format on

constexpr int kqLongestRunCode = 13;
// An end-of-line code is 11 zero bits and a 1; fill bits add more zeros
// before it. No run or mode code starts with more than 7 zeros.
constexpr int kqEndOfLineZeros = 11;

// --- Lookup of run codes by their next 13 bits

struct TkqRunEntry {
  std::uint16_t Run = 0;
  std::uint8_t Length = 0;  // 0: no code starts with these bits
  bool Terminating = false;
};

using TkqRunTable = std::array<TkqRunEntry, 1u << kqLongestRunCode>;

void AddCodes(TkqRunTable& table, const TkqFaxCode* codes, int count, int firstRun, int runStep, bool terminating) {
  for (int i = 0; i < count; ++i) {
    const int shift = kqLongestRunCode - codes[i].Length;
    const unsigned first = static_cast<unsigned>(codes[i].Value) << shift;
    for (unsigned low = 0; low < (1u << shift); ++low) {
      TkqRunEntry& entry = table[first | low];
      entry.Run = static_cast<std::uint16_t>(firstRun + i * runStep);
      entry.Length = codes[i].Length;
      entry.Terminating = terminating;
    }
  }
}

TkqRunTable MakeRunTable(const TkqFaxCode* terminating, const TkqFaxCode* makeUp) {
  TkqRunTable table{};
  AddCodes(table, terminating, 64, 0, 1, true);
  AddCodes(table, makeUp, 27, 64, 64, false);
  AddCodes(table, kqExtendedMakeUp, 13, 1792, 64, false);
  return table;
}

const TkqRunTable& RunTable(bool black) {
  static const TkqRunTable white = MakeRunTable(kqWhiteTerminating, kqWhiteMakeUp);
  static const TkqRunTable blackTable = MakeRunTable(kqBlackTerminating, kqBlackMakeUp);
  return black ? blackTable : white;
}

// --- Two-dimensional mode codes (ITU-T T.6), by their next 7 bits

enum class TkqMode : std::uint8_t { None, Pass, Horizontal, V0, VR1, VR2, VR3, VL1, VL2, VL3 };

struct TkqModeEntry {
  TkqMode Mode = TkqMode::None;
  std::uint8_t Length = 0;
};

const std::array<TkqModeEntry, 128>& ModeTable() {
  static const std::array<TkqModeEntry, 128> table = [] {
    std::array<TkqModeEntry, 128> t{};
    struct Code {
      TkqMode mode;
      unsigned value;
      int length;
    };
    const Code codes[] = {{TkqMode::V0, 0x1, 1},  {TkqMode::Horizontal, 0x1, 3}, {TkqMode::VR1, 0x3, 3},
                          {TkqMode::VL1, 0x2, 3}, {TkqMode::Pass, 0x1, 4},       {TkqMode::VR2, 0x3, 6},
                          {TkqMode::VL2, 0x2, 6}, {TkqMode::VR3, 0x3, 7},        {TkqMode::VL3, 0x2, 7}};
    for (const Code& c : codes) {
      const int shift = 7 - c.length;
      for (unsigned low = 0; low < (1u << shift); ++low)
        t[(c.value << shift) | low] = {c.mode, static_cast<std::uint8_t>(c.length)};
    }
    return t;
  }();
  return table;
}

// --- Bits of the data, most significant first; zeros past the end

class TkqBitReader {
 public:
  explicit TkqBitReader(std::string_view data)
      : data_(reinterpret_cast<const std::uint8_t*>(data.data())), bits_(std::uint64_t{data.size()} * 8) {}

  bool AtEnd() const { return position_ >= bits_; }
  // The next `count` bits (1..24) as a number, without consuming them.
  unsigned Peek(int count) const {
    const std::uint64_t byte = position_ >> 3;
    std::uint32_t window = 0;
    for (int i = 0; i < 4; ++i) {
      window <<= 8;
      if (byte + static_cast<std::uint64_t>(i) < bits_ / 8) window |= data_[byte + static_cast<std::uint64_t>(i)];
    }
    window <<= position_ & 7;
    return window >> (32 - count);
  }
  void Skip(int count) { position_ += static_cast<std::uint64_t>(count); }

  // Consumes an end-of-line code with the fill zeros before it, when one
  // comes next. Zeros that run to the end of the data are consumed too: no
  // code follows them.
  bool SkipEndOfLine() {
    if (Peek(8) != 0) return false;
    std::uint64_t at = position_;
    while (at < bits_ && !(data_[at >> 3] & (0x80u >> (at & 7)))) ++at;
    if (at - position_ < kqEndOfLineZeros) return false;
    position_ = at + 1;
    return true;
  }

 private:
  const std::uint8_t* data_;
  std::uint64_t bits_;
  std::uint64_t position_ = 0;
};

// One run of a colour: make-up codes then a terminating code. False for a
// code that matches nothing.
bool ReadRun(TkqBitReader& bits, bool black, std::int64_t& run) {
  const TkqRunTable& table = RunTable(black);
  run = 0;
  for (;;) {
    const TkqRunEntry& entry = table[bits.Peek(kqLongestRunCode)];
    if (entry.Length == 0) return false;
    bits.Skip(entry.Length);
    run += entry.Run;
    if (entry.Terminating) return true;
    // Make-up codes alone never end a run; data of nothing but them ends
    // with the data.
    if (bits.AtEnd()) return false;
  }
}

bool ValidSize(int width, int height) {
  return width > 0 && height > 0 && width <= kqMaxImageSide && height <= kqMaxImageSide &&
         std::int64_t{width} * height <= kqMaxImagePixels;
}

// --- Packed output, 1 white and 0 black, rows without padding

class TkqBitRows {
 public:
  TkqBitRows(int width, int height)
      : width_(width), bytes_(static_cast<std::size_t>((std::int64_t{width} * height + 7) / 8), 0xFF) {}

  // Pixels [from, to) of `row` set black.
  void Black(int row, int from, int to) {
    if (to <= from) return;
    std::uint64_t first = std::uint64_t(row) * std::uint64_t(width_) + std::uint64_t(from);
    const std::uint64_t end = first + std::uint64_t(to - from);
    while (first < end && (first & 7)) Clear(first++);
    const std::uint64_t wholeEnd = end & ~std::uint64_t{7};
    if (first < wholeEnd) {
      std::memset(bytes_.data() + first / 8, 0, static_cast<std::size_t>((wholeEnd - first) / 8));
      first = wholeEnd;
    }
    while (first < end) Clear(first++);
  }
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  void Clear(std::uint64_t bit) { bytes_[bit >> 3] &= static_cast<std::uint8_t>(~(0x80u >> (bit & 7))); }
  int width_;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace

std::vector<std::uint8_t> kqDecodeCCITTGroup3(std::string_view data, int width, int height, int* rowsDecoded) {
  if (rowsDecoded) *rowsDecoded = 0;
  if (!ValidSize(width, height)) return {};
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 255);
  TkqBitReader bits(data);
  int row = 0, column = 0;
  bool black = false;
  auto nextRow = [&]() {
    ++row;
    column = 0;
    black = false;
  };
  while (row < height) {
    if (bits.SkipEndOfLine()) {
      // A row that an end-of-line cuts short keeps white for the rest.
      if (column > 0) nextRow();
      continue;
    }
    if (bits.AtEnd()) break;
    std::int64_t run;
    if (!ReadRun(bits, black, run)) break;
    const int count = static_cast<int>(std::min<std::int64_t>(run, width - column));
    if (black) {
      std::memset(pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(column),
                  0, static_cast<std::size_t>(count));
    }
    column += count;
    if (column == width)
      nextRow();
    else
      black = !black;
  }
  if (rowsDecoded) *rowsDecoded = row;
  return pixels;
}

std::vector<std::uint8_t> kqDecodeCCITTGroup4(std::string_view data, int width, int height, int* rowsDecoded) {
  if (rowsDecoded) *rowsDecoded = 0;
  if (!ValidSize(width, height)) return {};
  TkqBitRows output(width, height);
  TkqBitReader bits(data);
  const auto& modes = ModeTable();
  // Changing elements of the reference and the coding row: positions where
  // the colour changes, the first to black. The reference row ends with
  // three sentinels at the width, so that b1 and b2 always exist.
  std::vector<int> reference{width, width, width};
  std::vector<int> coding;
  reference.reserve(static_cast<std::size_t>(width) + 3);
  coding.reserve(static_cast<std::size_t>(width) + 3);

  for (int row = 0; row < height; ++row) {
    coding.clear();
    int a0 = -1;  // before the first pixel of the row
    bool black = false;
    std::size_t r = 0;  // index of b1 in the reference row
    bool failed = false;
    // Two changes at one place (only malformed data makes them) cancel.
    auto addChange = [&](int at) {
      if (!coding.empty() && coding.back() == at)
        coding.pop_back();
      else
        coding.push_back(at);
    };
    auto fill = [&](int from, int to, bool isBlack) {
      if (isBlack) output.Black(row, from, to);
    };
    while (a0 < width) {
      if (bits.AtEnd()) {
        failed = true;
        break;
      }
      const TkqModeEntry mode = modes[bits.Peek(7)];
      if (mode.Mode == TkqMode::None) {
        failed = true;  // end-of-facsimile block, or data that is no code
        break;
      }
      bits.Skip(mode.Length);
      // b1: the first change right of a0 to the colour opposite a0's;
      // b2: the next change after it.
      while (r > 0 && reference[r - 1] > a0) --r;
      while (reference[r] <= a0 || (r & 1) != (black ? 1u : 0u)) ++r;
      const int b1 = reference[r], b2 = reference[r + 1];
      const int start = std::max(a0, 0);
      if (mode.Mode == TkqMode::Pass) {
        const int to = std::min(b2, width);
        fill(start, to, black);
        a0 = to;
      } else if (mode.Mode == TkqMode::Horizontal) {
        std::int64_t run1, run2;
        if (!ReadRun(bits, black, run1) || !ReadRun(bits, !black, run2)) {
          failed = true;
          break;
        }
        const int a1 = static_cast<int>(std::min<std::int64_t>(start + run1, width));
        const int a2 = static_cast<int>(std::min<std::int64_t>(a1 + run2, width));
        fill(start, a1, black);
        fill(a1, a2, !black);
        addChange(a1);
        addChange(a2);
        a0 = a2;
      } else {
        int offset = 0;
        switch (mode.Mode) {
          case TkqMode::VR1: offset = 1; break;
          case TkqMode::VR2: offset = 2; break;
          case TkqMode::VR3: offset = 3; break;
          case TkqMode::VL1: offset = -1; break;
          case TkqMode::VL2: offset = -2; break;
          case TkqMode::VL3: offset = -3; break;
          default: break;
        }
        const int a1 = std::clamp(b1 + offset, start, width);
        fill(start, a1, black);
        addChange(a1);
        a0 = a1;
        black = !black;
      }
    }
    if (failed) break;  // the rows from here on stay white
    coding.push_back(width);
    coding.push_back(width);
    coding.push_back(width);
    reference.swap(coding);
    if (rowsDecoded) *rowsDecoded = row + 1;
  }
  return output.Take();
}
