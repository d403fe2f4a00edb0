#pragma once
// The stream filters the toolkit decodes itself (ASCIIHex, ASCII85, Flate,
// RunLength, LZW), their encoders where writing needs one, and the PNG row
// predictors. DCT and CCITT data are decoded by the renderer, not here.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/kqPDFConsts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/zlib/ZLibStreams.h"

// Decoder messages, raised as the runtime's general exception (qf::Exception).
inline constexpr const char* SkqEndOfDataMarkerWrong = "EndOfData marker is wrong";
inline constexpr const char* SkqRLEEndOfDataMarkerWrong = "EndOfData Marker is wrong";
inline constexpr const char* SkqIllegalCharacter = "Illeagal character within stream";
inline constexpr const char* SkqZAtWrongPosition = "\"z\" found at inappropriate position";
inline constexpr const char* SkqSingleFinalCharacter = "Single Final Character";
inline constexpr const char* SkqUnexpectedEndOfFile = "Unexpected EndOfFile found";
inline constexpr const char* SkqPrematureEndOfData = "Premature EndOfData Marker found";
inline constexpr const char* SkqDecodedStreamTooLarge = "Decoded stream data exceeds %d MiB";
inline constexpr const char* SkqImproperPNGAlgorithm = "Improper PNG algorithm tag in stream";
inline constexpr const char* SkqInvalidPredictorColumns = "Invalid predictor row length (%d)";

class EImproperPNGAlgorithm : public qf::Exception {
 public:
  using qf::Exception::Exception;
};

// The filters of a /Filter entry, in the order of `TkqDecodeFilters`.
enum TkqDecodeFilter {
  ftASCIIHexDecode,
  ftASCII85Decode,
  ftFlateDecode,
  ftRunLengthDecode,
  ftLZWDecode,
  ftCCITTFaxDecode,
  ftDCTDecode
};
// A stream's filters in the order they are applied.
using TkqDecodeFilters = std::vector<TkqDecodeFilter>;

// One PDF stream filter. Stream results are new memory streams positioned at
// 0, owned by the caller. Decoders read the whole source, from its start.
// Every decoder stops with the general exception SkqDecodedStreamTooLarge
// once its output would pass MaxDecodedSize.
class TkqFilter {
 public:
  virtual ~TkqFilter() = default;

  // Encoders. The base gives no stream and an empty string; only the Flate
  // filter uses a compression level.
  virtual std::unique_ptr<qf::TMemoryStream> EncodeStream(qf::TStream& source, qf::TCompressionLevel level);
  virtual std::string EncodeString(std::string_view s, qf::TCompressionLevel level);
  virtual std::unique_ptr<qf::TMemoryStream> EncodeStream(qf::TStream& source);
  virtual std::string EncodeString(std::string_view s);

  virtual std::unique_ptr<qf::TMemoryStream> DecodeStream(qf::TStream& source);
  virtual std::string DecodeString(std::string_view s) = 0;

  std::int64_t MaxDecodedSize = kqMaxDecodedStreamSize;

 protected:
  // Raises SkqDecodedStreamTooLarge when `size` passes MaxDecodedSize.
  void CheckDecodedSize(std::int64_t size) const;
};

// Pairs of hex digits up to ">"; white space between digits is skipped.
class TkqAsciiHexFilter : public TkqFilter {
 public:
  using TkqFilter::EncodeString;
  // Upper-case digit pairs, then ">".
  std::string EncodeString(std::string_view s) override;
  std::string DecodeString(std::string_view s) override;
};

// Base-85 groups ending with "~>"; "z" stands for four zero bytes.
class TkqAscii85Filter : public TkqFilter {
 public:
  using TkqFilter::EncodeStream;
  std::unique_ptr<qf::TMemoryStream> EncodeStream(qf::TStream& source) override;
  std::string DecodeString(std::string_view s) override;
};

// zlib data. A stream cut short decodes to the bytes inflated before the cut.
class TkqFlateFilter : public TkqFilter {
 public:
  using TkqFilter::EncodeStream;
  using TkqFilter::EncodeString;
  std::unique_ptr<qf::TMemoryStream> EncodeStream(qf::TStream& source, qf::TCompressionLevel level) override;
  std::string EncodeString(std::string_view s, qf::TCompressionLevel level) override;
  std::unique_ptr<qf::TMemoryStream> DecodeStream(qf::TStream& source) override;
  std::string DecodeString(std::string_view s) override;

 private:
  void Inflate(qf::TStream& source, qf::TMemoryStream& output);
};

// Runs and literal blocks ending with the byte 128.
class TkqRLEFilter : public TkqFilter {
 public:
  using TkqFilter::EncodeString;
  std::string EncodeString(std::string_view s) override;
  std::string DecodeString(std::string_view s) override;
};

// Variable-width LZW codes of 9 to 12 bits, most significant bit first.
// EarlyChange 1 (the PDF default) widens the codes one entry before the table
// needs it, 0 exactly when it does.
class TkqLZWFilter : public TkqFilter {
 public:
  std::string DecodeString(std::string_view s) override;

  int EarlyChange = 1;

 private:
  // The code table: each entry is its prefix entry plus one last byte.
  struct Entry {
    std::uint16_t prefix;
    std::uint8_t last;
    std::uint8_t first;
    std::uint16_t length;
  };
  std::vector<Entry> table_;
  void ResetTable();
};

// A new filter object for a decodable filter, nullptr for DCT and CCITT.
std::unique_ptr<TkqFilter> CreateDecodeFilter(TkqDecodeFilter filter);

// What a filter of a chain takes from its /DecodeParms.
struct TkqDecodeParams {
  int EarlyChange = 1;  // LZW
};

// A new memory stream (position 0, owned by the caller) holding the whole of
// `stream` run through `filters` in order; `params` gives each position's
// parameters (missing entries take the defaults). DCT and CCITT entries are
// passed over: that data stays encoded for the renderer. Trailing CR and LF
// bytes are cut before ASCIIHex, ASCII85 and RunLength stages, whose end
// markers must be last, and ASCIIHex data gets its ">" when it lacks one;
// Flate and LZW data keep every byte. No stage may give more than
// `maxDecodedSize` bytes. The caller's stream is only read.
std::unique_ptr<qf::TMemoryStream> DecodeStream(qf::TStream& stream, const TkqDecodeFilters& filters,
                                                const std::vector<TkqDecodeParams>& params = {},
                                                std::int64_t maxDecodedSize = kqMaxDecodedStreamSize);

// PNG row predictors (/Predictor 10 to 15): rows of one tag byte and
// `columns` data bytes, each byte predicted from the byte `bytesPerPixel`
// before it (Left), the byte above (Above) and the byte above Left. A final
// row shorter than a whole row decodes the bytes it has. Raises
// EImproperPNGAlgorithm for a tag above 4, and the general exception
// SkqInvalidPredictorColumns for a row length outside 1..kqMaxPredictorColumns
// or a pixel size outside 1..32 bytes.
inline constexpr std::int64_t kqMaxPredictorColumns = std::int64_t{1} << 24;
std::unique_ptr<qf::TMemoryStream> UndoPNGPredictors(qf::TStream& data, std::int64_t columns,
                                                     int bytesPerPixel = 1);
std::string UndoPNGPredictors(std::string_view data, std::int64_t columns, int bytesPerPixel = 1);
std::uint8_t PaethPredictor(std::uint8_t left, std::uint8_t above, std::uint8_t aboveLeft);
