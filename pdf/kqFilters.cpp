#include "pdf/kqFilters.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "pdf/kqPDFTypes.h"
#include "pdf/kqPDFUtils.h"
#include "pdf/kqUtils.h"
#include "platform/rtl/Format.h"

namespace {

std::unique_ptr<qf::TMemoryStream> StringToStream(std::string_view s) {
  auto stream = std::make_unique<qf::TMemoryStream>();
  if (!s.empty()) stream->WriteBuffer(s.data(), static_cast<std::int64_t>(s.size()));
  stream->SetPosition(0);
  return stream;
}

std::string StreamToString(qf::TStream& source) {
  source.SetPosition(0);
  std::string s(static_cast<std::size_t>(std::max<std::int64_t>(0, source.Size())), '\0');
  if (!s.empty()) source.ReadBuffer(s.data(), static_cast<std::int64_t>(s.size()));
  return s;
}

bool IsBlank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

[[noreturn]] void Fail(const char* message) { throw qf::Exception(message); }

// ASCIIHex, ASCII85 and RunLength data must end with their end-of-data
// marker, so line ends after it are cut; every other filter's data is binary
// and keeps each byte.
bool CutsLineEnds(TkqDecodeFilter filter) {
  return filter == ftASCIIHexDecode || filter == ftASCII85Decode || filter == ftRunLengthDecode;
}

// Cuts what CutsLineEnds says and gives ASCIIHex data its ">".
void PrepareEncodedText(TkqDecodeFilter filter, std::string& data) {
  if (!CutsLineEnds(filter)) return;
  while (!data.empty() && (data.back() == '\r' || data.back() == '\n')) data.pop_back();
  if (filter == ftASCIIHexDecode && (data.empty() || data.back() != '>')) data += '>';
}

}  // namespace

// --- TkqFilter

std::unique_ptr<qf::TMemoryStream> TkqFilter::EncodeStream(qf::TStream&, qf::TCompressionLevel) { return nullptr; }
std::string TkqFilter::EncodeString(std::string_view, qf::TCompressionLevel) { return {}; }
std::unique_ptr<qf::TMemoryStream> TkqFilter::EncodeStream(qf::TStream&) { return nullptr; }
std::string TkqFilter::EncodeString(std::string_view) { return {}; }

std::unique_ptr<qf::TMemoryStream> TkqFilter::DecodeStream(qf::TStream& source) {
  return StringToStream(DecodeString(StreamToString(source)));
}

void TkqFilter::CheckDecodedSize(std::int64_t size) const {
  if (size > MaxDecodedSize) {
    throw qf::Exception(qf::Format(SkqDecodedStreamTooLarge, {MaxDecodedSize / (1024 * 1024)}));
  }
}

// --- TkqAsciiHexFilter

std::string TkqAsciiHexFilter::EncodeString(std::string_view s) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string result;
  result.reserve(s.size() * 2 + 1);
  for (unsigned char c : s) {
    result += kDigits[c >> 4];
    result += kDigits[c & 15];
  }
  result += '>';
  return result;
}

std::string TkqAsciiHexFilter::DecodeString(std::string_view s) {
  if (s.empty() || s.back() != '>') Fail(SkqEndOfDataMarkerWrong);
  std::string result;
  result.reserve(s.size() / 2);
  int high = -1;
  for (char c : s) {
    if (c == '>') break;
    if (IsBlank(c)) continue;
    int digit = kqHexDigitValue(c);
    if (digit < 0) Fail(SkqIllegalCharacter);
    if (high < 0) {
      high = digit;
    } else {
      result += static_cast<char>(high << 4 | digit);
      high = -1;
    }
  }
  if (high >= 0) result += static_cast<char>(high << 4);
  return result;
}

// --- TkqAscii85Filter

std::unique_ptr<qf::TMemoryStream> TkqAscii85Filter::EncodeStream(qf::TStream& source) {
  std::string data = StreamToString(source);
  std::string text;
  text.reserve(data.size() / 4 * 5 + 7);
  auto group = [&](std::size_t at, std::size_t n) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      value = value << 8 | (i < n ? static_cast<std::uint8_t>(data[at + i]) : 0u);
    }
    if (n == 4 && value == 0) {
      text += 'z';
      return;
    }
    char digits[5];
    for (int i = 4; i >= 0; --i) {
      digits[i] = static_cast<char>('!' + value % 85);
      value /= 85;
    }
    text.append(digits, n + 1);
  };
  std::size_t whole = data.size() / 4 * 4;
  for (std::size_t at = 0; at < whole; at += 4) group(at, 4);
  if (whole < data.size()) group(whole, data.size() - whole);
  text += "~>";
  return StringToStream(text);
}

std::string TkqAscii85Filter::DecodeString(std::string_view s) {
  if (s.size() < 2 || s.substr(s.size() - 2) != "~>") Fail(SkqEndOfDataMarkerWrong);
  std::string result;
  result.reserve(s.size() / 5 * 4 + 4);
  std::uint64_t value = 0;
  int count = 0;
  auto emit = [&](std::uint64_t group, int bytes) {
    CheckDecodedSize(static_cast<std::int64_t>(result.size()) + bytes);
    for (int i = 0; i < bytes; ++i) result += static_cast<char>(group >> (24 - 8 * i));
  };
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '~' && i + 1 < s.size() && s[i + 1] == '>') break;
    if (IsBlank(c)) continue;
    if (c == 'z') {
      if (count != 0) Fail(SkqZAtWrongPosition);
      emit(0, 4);
      continue;
    }
    if (c < '!' || c > 'u') Fail(SkqIllegalCharacter);
    value = value * 85 + static_cast<std::uint64_t>(c - '!');
    if (++count == 5) {
      emit(value, 4);
      value = 0;
      count = 0;
    }
  }
  if (count == 1) Fail(SkqSingleFinalCharacter);
  if (count > 1) {
    // The encoder dropped characters of a group completed with zero bytes;
    // taking each missing digit as the highest one ("u") rounds the value up
    // so that the kept bytes come out exact, carries included.
    for (int i = count; i < 5; ++i) value = value * 85 + 84;
    emit(value, count - 1);
  }
  return result;
}

// --- TkqFlateFilter

std::unique_ptr<qf::TMemoryStream> TkqFlateFilter::EncodeStream(qf::TStream& source, qf::TCompressionLevel level) {
  auto result = std::make_unique<qf::TMemoryStream>();
  {
    qf::TCompressionStream deflater(level, *result);
    source.SetPosition(0);
    std::int64_t size = source.Size();
    if (size > 0) deflater.CopyFrom(source, size);
    deflater.Finish();
  }
  result->SetPosition(0);
  return result;
}

std::string TkqFlateFilter::EncodeString(std::string_view s, qf::TCompressionLevel level) {
  auto source = StringToStream(s);
  return StreamToString(*EncodeStream(*source, level));
}

void TkqFlateFilter::Inflate(qf::TStream& source, qf::TMemoryStream& output) {
  // Inflated straight into the output's memory, which grows by doubling. One
  // byte beyond the limit is asked for, so that reaching the limit is told
  // apart from passing it.
  // The first guess of the size is four times the input, a common ratio for
  // page content, so that most streams need one or two allocations. Small
  // streams start at 16 KiB: the room is zeroed, and object streams of a few
  // KiB are inflated again whenever a packed member is read.
  source.SetPosition(0);
  const std::int64_t firstGuess = std::max<std::int64_t>(16 * 1024, std::min<std::int64_t>(source.Size(), 1 << 24) * 4);
  qf::TDecompressionStream inflater(source);
  const std::int64_t ceiling = MaxDecodedSize + 1;
  std::int64_t used = 0;
  for (;;) {
    if (used == output.Size()) {
      std::int64_t grown = std::min(ceiling, used == 0 ? firstGuess : used * 2);
      if (grown <= used) break;
      output.SetSize(grown);
    }
    std::int64_t want = output.Size() - used;
    std::int64_t got = inflater.Read(output.Memory() + used, want);
    used += got;
    // A short read is the end of the zlib data, or of its input when the
    // stream was cut short.
    if (got < want) break;
  }
  CheckDecodedSize(used);
  output.SetSize(used);
  output.SetPosition(0);
}

std::unique_ptr<qf::TMemoryStream> TkqFlateFilter::DecodeStream(qf::TStream& source) {
  auto result = std::make_unique<qf::TMemoryStream>();
  Inflate(source, *result);
  return result;
}

std::string TkqFlateFilter::DecodeString(std::string_view s) {
  auto source = StringToStream(s);
  qf::TMemoryStream output;
  Inflate(*source, output);
  return std::string(reinterpret_cast<const char*>(output.Memory()), static_cast<std::size_t>(output.Size()));
}

// --- TkqRLEFilter

std::string TkqRLEFilter::EncodeString(std::string_view s) {
  std::string result;
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t run = 1;
    while (i + run < s.size() && run < 128 && s[i + run] == s[i]) ++run;
    if (run >= 2) {
      result += static_cast<char>(257 - run);
      result += s[i];
      i += run;
      continue;
    }
    // A literal block runs up to the next pair of equal bytes.
    std::size_t start = i;
    while (i < s.size() && i - start < 128 && !(i + 1 < s.size() && s[i + 1] == s[i])) ++i;
    result += static_cast<char>(i - start - 1);
    result.append(s.substr(start, i - start));
  }
  result += static_cast<char>(128);
  return result;
}

std::string TkqRLEFilter::DecodeString(std::string_view s) {
  if (s.empty() || static_cast<std::uint8_t>(s.back()) != 128) Fail(SkqRLEEndOfDataMarkerWrong);
  std::string result;
  const std::size_t last = s.size() - 1;  // the end-of-data byte
  std::size_t i = 0;
  while (i < last) {
    std::uint8_t length = static_cast<std::uint8_t>(s[i++]);
    if (length < 128) {
      std::size_t n = std::size_t{length} + 1;
      if (n > last - i) Fail(SkqUnexpectedEndOfFile);
      CheckDecodedSize(static_cast<std::int64_t>(result.size() + n));
      result.append(s.substr(i, n));
      i += n;
    } else if (length == 128) {
      Fail(SkqPrematureEndOfData);
    } else {
      if (i >= last) Fail(SkqUnexpectedEndOfFile);
      std::size_t n = 257u - length;
      CheckDecodedSize(static_cast<std::int64_t>(result.size() + n));
      result.append(n, s[i++]);
    }
  }
  return result;
}

// --- TkqLZWFilter

namespace {
constexpr int kClearCode = 256;
constexpr int kEndOfData = 257;
constexpr std::size_t kMaxTableSize = 4096;  // every 12-bit code
constexpr std::uint16_t kNoPrefix = 0xFFFF;
}  // namespace

void TkqLZWFilter::ResetTable() {
  table_.resize(257);
  for (int i = 0; i < 256; ++i) {
    table_[static_cast<std::size_t>(i)] = {kNoPrefix, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), 1};
  }
  // Code 256 is the clear code; its entry only keeps the places in line.
  table_[256] = {kNoPrefix, 0, 0, 1};
}

std::string TkqLZWFilter::DecodeString(std::string_view s) {
  table_.reserve(kMaxTableSize);
  ResetTable();
  std::string result;
  int width = 9;
  int previous = -1;  // no previous code: the start, or just after a clear
  std::uint64_t bits = 0;
  int bitCount = 0;
  std::size_t next = 0;

  auto append = [&](int code, std::size_t length, char extra, bool withExtra) {
    std::size_t total = length + (withExtra ? 1 : 0);
    CheckDecodedSize(static_cast<std::int64_t>(result.size() + total));
    std::size_t at = result.size();
    result.resize(at + total);
    if (withExtra) result[at + length] = extra;
    // Entries are prefix chains: fill the string from its last byte back.
    for (std::size_t i = length; i-- > 0;) {
      const Entry& entry = table_[static_cast<std::size_t>(code)];
      result[at + i] = static_cast<char>(entry.last);
      code = entry.prefix;
    }
  };

  for (;;) {
    while (bitCount <= 16 && next < s.size()) {
      bits = bits << 8 | static_cast<std::uint8_t>(s[next++]);
      bitCount += 8;
    }
    if (bitCount < width) break;
    int code = static_cast<int>(bits >> (bitCount - width)) & ((1 << width) - 1);
    bitCount -= width;
    bits &= (std::uint64_t{1} << bitCount) - 1;

    if (code == kClearCode) {
      ResetTable();
      width = 9;
      previous = -1;
      continue;
    }
    if (code == kEndOfData) break;

    std::size_t size = table_.size();
    std::uint8_t first;
    if (static_cast<std::size_t>(code) < size) {
      const Entry& entry = table_[static_cast<std::size_t>(code)];
      first = entry.first;
      append(code, entry.length, 0, false);
    } else if (static_cast<std::size_t>(code) == size && previous >= 0) {
      // The code the encoder made from the previous string and its own first byte.
      const Entry& before = table_[static_cast<std::size_t>(previous)];
      first = before.first;
      append(previous, before.length, static_cast<char>(before.first), true);
    } else {
      // A code the table cannot have made: the data is damaged; what was
      // decoded so far stands.
      break;
    }

    if (size < kMaxTableSize) {
      if (previous >= 0) {
        const Entry& before = table_[static_cast<std::size_t>(previous)];
        table_.push_back(
            {static_cast<std::uint16_t>(previous), first, before.first, static_cast<std::uint16_t>(before.length + 1)});
      } else {
        // The first code after a clear fills place 257, so that the next
        // entry lands on 258 as in the encoder's table.
        table_.push_back({kNoPrefix, first, first, 1});
      }
    }
    previous = code;
    if (width < 12 && table_.size() + static_cast<std::size_t>(EarlyChange != 0) >= (std::size_t{1} << width)) {
      ++width;
    }
  }
  return result;
}

// --- Filters by kind

std::unique_ptr<TkqFilter> CreateDecodeFilter(TkqDecodeFilter filter) {
  switch (filter) {
    case ftASCIIHexDecode: return std::make_unique<TkqAsciiHexFilter>();
    case ftASCII85Decode: return std::make_unique<TkqAscii85Filter>();
    case ftFlateDecode: return std::make_unique<TkqFlateFilter>();
    case ftRunLengthDecode: return std::make_unique<TkqRLEFilter>();
    case ftLZWDecode: return std::make_unique<TkqLZWFilter>();
    case ftCCITTFaxDecode:
    case ftDCTDecode: return nullptr;
  }
  return nullptr;
}

// --- Chains

namespace {

bool HasPredictor(const TkqDecodeParams& params) {
  return params.Predictor == 2 || (params.Predictor >= 10 && params.Predictor <= 15);
}

void CheckSampleLayout(int colors, int bitsPerComponent) {
  bool bitsValid = bitsPerComponent == 1 || bitsPerComponent == 2 || bitsPerComponent == 4 || bitsPerComponent == 8 ||
                   bitsPerComponent == 16;
  if (colors < 1 || colors > 32 || !bitsValid) {
    throw qf::Exception(qf::Format(SkqInvalidPredictorParams, {colors, bitsPerComponent}));
  }
}

// Bytes of one row of `columns` pixels; the row length is checked as the PNG
// predictor checks it.
std::int64_t PredictorRowBytes(std::int64_t columns, int colors, int bitsPerComponent) {
  if (columns < 1 || columns > kqMaxPredictorColumns) {
    throw qf::Exception(qf::Format(SkqInvalidPredictorColumns, {columns}));
  }
  std::int64_t rowBytes = (columns * colors * bitsPerComponent + 7) / 8;
  if (rowBytes > kqMaxPredictorColumns) throw qf::Exception(qf::Format(SkqInvalidPredictorColumns, {rowBytes}));
  return rowBytes;
}

std::string UndoPredictor(std::string data, const TkqDecodeParams& params) {
  if (params.Predictor == 2) {
    return UndoTIFFPredictor(data, params.Columns, params.Colors, params.BitsPerComponent);
  }
  // PNG: every row carries its own tag, so /Predictor 10 to 15 decode alike.
  CheckSampleLayout(params.Colors, params.BitsPerComponent);
  const std::int64_t rowBytes = PredictorRowBytes(params.Columns, params.Colors, params.BitsPerComponent);
  return UndoPNGPredictors(data, rowBytes, (params.Colors * params.BitsPerComponent + 7) / 8);
}

}  // namespace

std::unique_ptr<qf::TMemoryStream> DecodeStream(qf::TStream& stream, const TkqDecodeFilters& filters,
                                                const std::vector<TkqDecodeParams>& params,
                                                std::int64_t maxDecodedSize) {
  std::unique_ptr<qf::TMemoryStream> current;  // nullptr while no stage has run
  for (std::size_t i = 0; i < filters.size(); ++i) {
    std::unique_ptr<TkqFilter> filter = CreateDecodeFilter(filters[i]);
    if (!filter) continue;
    filter->MaxDecodedSize = maxDecodedSize;
    if (auto* lzw = dynamic_cast<TkqLZWFilter*>(filter.get()); lzw != nullptr && i < params.size()) {
      lzw->EarlyChange = params[i].EarlyChange;
    }
    qf::TStream& input = current ? *current : stream;
    if (filters[i] == ftFlateDecode || filters[i] == ftLZWDecode) {
      current = filter->DecodeStream(input);
      if (i < params.size() && HasPredictor(params[i])) {
        current = StringToStream(UndoPredictor(StreamToString(*current), params[i]));
      }
      continue;
    }
    std::string data = StreamToString(input);
    PrepareEncodedText(filters[i], data);
    current = StringToStream(filter->DecodeString(data));
  }
  if (!current) {
    current = std::make_unique<qf::TMemoryStream>();
    current->LoadFromStream(stream);
  }
  current->SetPosition(0);
  return current;
}

std::int64_t PredictorRowBytes(const TkqDecodeParams& params) {
  CheckSampleLayout(params.Colors, params.BitsPerComponent);
  return PredictorRowBytes(params.Columns, params.Colors, params.BitsPerComponent);
}

// --- PNG predictors

std::uint8_t PaethPredictor(std::uint8_t left, std::uint8_t above, std::uint8_t aboveLeft) {
  int p = left + above - aboveLeft;
  int pa = std::abs(p - left);
  int pb = std::abs(p - above);
  int pc = std::abs(p - aboveLeft);
  if (pa <= pb && pa <= pc) return left;
  if (pb <= pc) return above;
  return aboveLeft;
}

void UndoPNGRow(std::uint8_t tag, std::uint8_t* row, const std::uint8_t* above, std::size_t size,
                std::size_t bytesPerPixel) {
  if (tag > 4) throw EImproperPNGAlgorithm(SkqImproperPNGAlgorithm);
  const std::size_t bpp = bytesPerPixel;
  for (std::size_t j = 0; j < size; ++j) {
    const std::uint8_t left = j >= bpp ? row[j - bpp] : 0;
    const std::uint8_t aboveLeft = j >= bpp ? above[j - bpp] : 0;
    std::uint8_t predicted = 0;
    switch (tag) {
      case 0: predicted = 0; break;
      case 1: predicted = left; break;
      case 2: predicted = above[j]; break;
      case 3: predicted = static_cast<std::uint8_t>((left + above[j]) / 2); break;
      case 4: predicted = PaethPredictor(left, above[j], aboveLeft); break;
    }
    row[j] = static_cast<std::uint8_t>(row[j] + predicted);
  }
}

std::string UndoPNGPredictors(std::string_view data, std::int64_t columns, int bytesPerPixel) {
  // 64 bytes: 32 colours of 16 bits.
  if (columns < 1 || columns > kqMaxPredictorColumns || bytesPerPixel < 1 || bytesPerPixel > 64) {
    throw qf::Exception(qf::Format(SkqInvalidPredictorColumns, {columns}));
  }
  const std::size_t width = static_cast<std::size_t>(columns);
  std::string result;
  result.reserve(data.size());
  std::vector<std::uint8_t> above(width, 0);
  std::vector<std::uint8_t> row(width, 0);
  for (std::size_t at = 0; at < data.size();) {
    const auto tag = static_cast<std::uint8_t>(data[at++]);
    const std::size_t n = std::min(width, data.size() - at);
    std::memcpy(row.data(), data.data() + at, n);
    UndoPNGRow(tag, row.data(), above.data(), n, static_cast<std::size_t>(bytesPerPixel));
    result.append(reinterpret_cast<const char*>(row.data()), n);
    at += n;
    std::swap(above, row);
  }
  return result;
}

std::unique_ptr<qf::TMemoryStream> UndoPNGPredictors(qf::TStream& data, std::int64_t columns, int bytesPerPixel) {
  return StringToStream(UndoPNGPredictors(StreamToString(data), columns, bytesPerPixel));
}

std::string UndoTIFFPredictor(std::string_view data, std::int64_t columns, int colors, int bitsPerComponent) {
  CheckSampleLayout(colors, bitsPerComponent);
  const auto width = static_cast<std::size_t>(PredictorRowBytes(columns, colors, bitsPerComponent));
  const auto samplesPerRow = static_cast<std::size_t>(columns * colors);
  const auto c = static_cast<std::size_t>(colors);
  std::string result(data);
  for (std::size_t at = 0; at < result.size(); at += width) {
    const std::size_t n = std::min(width, result.size() - at);
    auto* row = reinterpret_cast<std::uint8_t*>(result.data() + at);
    if (bitsPerComponent == 8) {
      for (std::size_t j = c; j < n; ++j) row[j] = static_cast<std::uint8_t>(row[j] + row[j - c]);
    } else if (bitsPerComponent == 16) {
      for (std::size_t j = 2 * c; j + 1 < n; j += 2) {
        unsigned sum = (row[j] << 8 | row[j + 1]) + (row[j - 2 * c] << 8 | row[j + 1 - 2 * c]);
        row[j] = static_cast<std::uint8_t>(sum >> 8);
        row[j + 1] = static_cast<std::uint8_t>(sum);
      }
    } else {
      // Samples of 1, 2 or 4 bits, most significant first, never across a byte.
      const auto bits = static_cast<std::size_t>(bitsPerComponent);
      const unsigned mask = (1u << bits) - 1;
      auto shiftOf = [&](std::size_t i) { return 8 - bits - i * bits % 8; };
      auto get = [&](std::size_t i) { return row[i * bits / 8] >> shiftOf(i) & mask; };
      const std::size_t samples = std::min(samplesPerRow, n * 8 / bits);
      for (std::size_t i = c; i < samples; ++i) {
        unsigned value = (get(i) + get(i - c)) & mask;
        std::uint8_t& byte = row[i * bits / 8];
        byte = static_cast<std::uint8_t>((byte & ~(mask << shiftOf(i))) | value << shiftOf(i));
      }
    }
  }
  return result;
}

// --- Chains named by PDF objects

namespace {

// The value behind references (and indirect objects), nil when a reference
// leads nowhere. Without a store only indirect objects are unwrapped.
TkqPDFObject* Resolve(TkqPDFObject* obj, const TkqPDFObjectStore* store) {
  if (store) return store->Dereference(obj);
  while (obj && obj->IsIndirectObject()) obj = static_cast<TkqPDFIndirectObject*>(obj)->Obj();
  return obj;
}

std::int64_t IntegerParam(const TkqPDFDictObject& dict, std::string_view key, std::int64_t fallback,
                          const TkqPDFObjectStore* store) {
  TkqPDFObject* value = Resolve(dict.GetValueByName(key), store);
  if (value && value->IsInteger()) return static_cast<TkqPDFIntegerObject*>(value)->Value;
  if (value && value->IsInt64()) return static_cast<TkqPDFInt64Object*>(value)->Value;
  return fallback;
}

int SmallIntegerParam(const TkqPDFDictObject& dict, std::string_view key, int fallback,
                      const TkqPDFObjectStore* store) {
  std::int64_t value = IntegerParam(dict, key, fallback, store);
  return static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

TkqDecodeParams ReadDecodeParams(const TkqPDFDictObject& dict, const TkqPDFObjectStore* store) {
  TkqDecodeParams params;
  params.EarlyChange = SmallIntegerParam(dict, "/EarlyChange", params.EarlyChange, store);
  params.Predictor = SmallIntegerParam(dict, "/Predictor", params.Predictor, store);
  params.Columns = IntegerParam(dict, "/Columns", params.Columns, store);
  params.Colors = SmallIntegerParam(dict, "/Colors", params.Colors, store);
  params.BitsPerComponent = SmallIntegerParam(dict, "/BitsPerComponent", params.BitsPerComponent, store);
  return params;
}

}  // namespace

TkqDecodeFilter StrToDecodeFilter(std::string_view name) {
  static constexpr std::pair<std::string_view, TkqDecodeFilter> kNames[] = {{"/ASCIIHexDecode", ftASCIIHexDecode},
                                                                            {"/ASCII85Decode", ftASCII85Decode},
                                                                            {"/A85", ftASCII85Decode},
                                                                            {"/LZWDecode", ftLZWDecode},
                                                                            {"/FlateDecode", ftFlateDecode},
                                                                            {"/RunLengthDecode", ftRunLengthDecode},
                                                                            {"/DCTDecode", ftDCTDecode},
                                                                            {"/CCITTFaxDecode", ftCCITTFaxDecode}};
  for (const auto& [text, filter] : kNames) {
    if (text == name) return filter;
  }
  throw EUnsupportedFilterError(name);
}

TkqDecodeFilters GetDecodeFilters(TkqPDFObject* filter, const TkqPDFObjectStore* store) {
  TkqDecodeFilters filters;
  filter = Resolve(filter, store);
  if (!filter || filter->IsNull()) return filters;
  if (filter->IsName()) {
    filters.push_back(StrToDecodeFilter(static_cast<TkqPDFNameObject*>(filter)->Value));
    return filters;
  }
  if (!filter->IsArray()) throw EUnexpectedFilterObject(filter->GetTypeName());
  auto* items = static_cast<TkqPDFArrayObject*>(filter);
  for (int i = 0; i < items->GetCount(); ++i) {
    TkqPDFObject* item = Resolve(items->GetItem(i), store);
    if (!item || !item->IsName()) throw EUnexpectedFilterObject(item ? item->GetTypeName() : kqObjectTypeNames[otNull]);
    filters.push_back(StrToDecodeFilter(static_cast<TkqPDFNameObject*>(item)->Value));
  }
  return filters;
}

std::vector<TkqDecodeParams> GetDecodeParams(TkqPDFObject* decodeParms, std::size_t filterCount,
                                             const TkqPDFObjectStore* store) {
  std::vector<TkqDecodeParams> params(filterCount);
  decodeParms = Resolve(decodeParms, store);
  if (!decodeParms) return params;
  if (decodeParms->IsDict()) {
    std::fill(params.begin(), params.end(), ReadDecodeParams(*static_cast<TkqPDFDictObject*>(decodeParms), store));
  } else if (decodeParms->IsArray()) {
    auto* items = static_cast<TkqPDFArrayObject*>(decodeParms);
    for (std::size_t i = 0; i < filterCount && i < static_cast<std::size_t>(items->GetCount()); ++i) {
      TkqPDFObject* item = Resolve(items->GetItem(static_cast<int>(i)), store);
      if (item && item->IsDict()) params[i] = ReadDecodeParams(*static_cast<TkqPDFDictObject*>(item), store);
    }
  }
  return params;
}

std::string DecodeString(TkqDecodeFilter filter, std::string_view data) {
  if (filter == ftDCTDecode) return std::string(data);
  std::unique_ptr<TkqFilter> decoder = CreateDecodeFilter(filter);
  if (!decoder) throw EUnsupportedFilterError();
  std::string text(data);
  PrepareEncodedText(filter, text);
  return decoder->DecodeString(text);
}

TkqMaybeOwned<qf::TMemoryStream> DecodeStreamWithFilter(TkqDecodeFilter filter, qf::TMemoryStream& stream) {
  std::unique_ptr<TkqFilter> decoder = CreateDecodeFilter(filter);
  if (!decoder) return TkqMaybeOwned<qf::TMemoryStream>::Borrowed(&stream);
  if (CutsLineEnds(filter)) {
    std::int64_t size = stream.Size();
    while (size > 0 && (stream.Memory()[size - 1] == '\r' || stream.Memory()[size - 1] == '\n')) --size;
    stream.SetSize(size);
    if (filter == ftASCIIHexDecode && (size == 0 || stream.Memory()[size - 1] != '>')) {
      stream.Seek(0, qf::soEnd);
      stream.WriteBuffer(">", 1);
    }
  }
  return TkqMaybeOwned<qf::TMemoryStream>::Owned(decoder->DecodeStream(stream));
}

std::unique_ptr<qf::TMemoryStream> DecodeStream(qf::TStream& stream, TkqPDFObject* filter, TkqPDFObject* decodeParms,
                                                const TkqPDFObjectStore* store) {
  TkqDecodeFilters filters = GetDecodeFilters(filter, store);
  return DecodeStream(stream, filters, GetDecodeParams(decodeParms, filters.size(), store));
}

std::unique_ptr<qf::TMemoryStream> DecodeStream(const TkqPDFDictObject* dict, qf::TStream& data,
                                                const TkqPDFObjectStore* store) {
  if (!dict) return DecodeStream(data, static_cast<TkqPDFObject*>(nullptr));
  return DecodeStream(data, dict->GetValueByName("/Filter"), dict->GetValueByName("/DecodeParms"), store);
}

std::unique_ptr<qf::TMemoryStream> DecodeStream(const TkqPDFStreamObject& stream, const TkqPDFObjectStore* store) {
  return DecodeStream(stream.Dict(), *stream.Data(), store);
}
