// The filter chain on hostile data: the first byte picks up to three filters
// and the LZW early-change setting; the rest is the stream's data.
#include <cstddef>
#include <cstdint>

#include "pdf/kqFilters.h"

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
  try {
    // A small limit keeps bombs quick; the bound itself is what is tested.
    DecodeStream(stream, filters, params, std::int64_t{16} << 20);
  } catch (const qf::Exception&) {
  }
  try {
    UndoPNGPredictors(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), 1 + pick % 37, 1 + pick % 4);
  } catch (const qf::Exception&) {
  }
  return 0;
}
