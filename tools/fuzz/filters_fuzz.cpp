// The filter chain on hostile data: the first byte picks up to three filters
// and the LZW early-change setting; the rest is the stream's data. Decoded
// whole or a few bytes at a time, it gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "pdf/kqFilterStreams.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const TkqDecodeFilter kKinds[8] = {ftASCIIHexDecode, ftASCII85Decode,  ftFlateDecode, ftRunLengthDecode,
                                            ftLZWDecode,      ftCCITTFaxDecode, ftDCTDecode,   ftFlateDecode};
  std::uint8_t pick = data[0];
  TkqDecodeFilters filters;
  std::vector<TkqDecodeParams> params;
  int count = 1 + pick % 3;
  for (int i = 0; i < count; ++i) {
    filters.push_back(kKinds[(pick >> (2 + 2 * i)) % 8]);
    params.push_back(TkqDecodeParams{(pick >> i) & 1});
  }
  qf::TMemoryStream stream;
  stream.WriteBuffer(data + 1, static_cast<std::int64_t>(size - 1));
  // A small limit keeps bombs quick; the bound itself is what is tested. Read
  // a few bytes at a time, the chain gives what it gives whole, or fails too.
  constexpr std::int64_t kLimit = std::int64_t{16} << 20;
  std::string whole, pieces;
  bool wholeFailed = false, piecesFailed = false;
  try {
    std::unique_ptr<qf::TMemoryStream> decoded = DecodeStream(stream, filters, params, kLimit);
    whole.assign(reinterpret_cast<const char*>(decoded->Memory()), static_cast<std::size_t>(decoded->Size()));
  } catch (const qf::Exception&) {
    wholeFailed = true;
  }
  try {
    std::unique_ptr<TkqDecodedStream> decoding = OpenDecodedStream(stream, filters, params, kLimit);
    const std::int64_t piece = 1 + pick % 13;
    char buffer[16];
    for (std::int64_t got = piece; got == piece;) {
      got = decoding->Read(buffer, piece);
      pieces.append(buffer, static_cast<std::size_t>(got));
    }
  } catch (const qf::Exception&) {
    piecesFailed = true;
  }
  if (wholeFailed != piecesFailed || (!wholeFailed && whole != pieces)) __builtin_trap();
  try {
    UndoPNGPredictors(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), 1 + pick % 37, 1 + pick % 4);
  } catch (const qf::Exception&) {
  }
  return 0;
}
