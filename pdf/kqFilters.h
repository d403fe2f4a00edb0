#pragma once
// The stream filters the toolkit decodes itself (ASCIIHex, ASCII85, Flate,
// RunLength, LZW), their encoders where writing needs one, the PNG and TIFF
// row predictors, and the chains a stream's /Filter and /DecodeParms name.
// DCT and CCITT data are decoded by the renderer, not here.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/kqPDFConsts.h"
#include "pdf/kqPDFObjects.h"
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
inline constexpr const char* SkqInvalidPredictorParams =
    "Invalid predictor parameters (/Colors %d, /BitsPerComponent %d)";

inline constexpr const char* SkqDecodedStreamReadOnly = "Decoded data is read forward only";

// A decoder's output passed its limit (SkqDecodedStreamTooLarge).
class EDecodedStreamTooLarge : public qf::Exception {
 public:
  using qf::Exception::Exception;
};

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
// Every decoder stops with EDecodedStreamTooLarge (SkqDecodedStreamTooLarge)
// as soon as its output would pass MaxDecodedSize. The decoding itself is
// done by the filter streams of kqFilterStreams.h, which these forms run.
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
  // `s` decoded whole by the filter's stream, the string forms' rules
  // applied (the end-of-data marker checked first by each filter).
  std::string DecodeWhole(TkqDecodeFilter filter, std::string_view s, int earlyChange = 1) const;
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
};

// A new filter object for a decodable filter, nullptr for DCT and CCITT.
std::unique_ptr<TkqFilter> CreateDecodeFilter(TkqDecodeFilter filter);

// What a filter of a chain takes from its /DecodeParms. The predictor
// entries count after Flate and LZW stages only.
struct TkqDecodeParams {
  int EarlyChange = 1;  // LZW
  int Predictor = 1;    // 2: TIFF; 10 to 15: PNG; any other value: none
  std::int64_t Columns = 1;
  int Colors = 1;
  int BitsPerComponent = 8;
};

// A new memory stream (position 0, owned by the caller) holding the whole of
// `stream` run through `filters` in order; `params` gives each position's
// parameters (missing entries take the defaults). DCT and CCITT entries are
// passed over: that data stays encoded for the renderer. Trailing CR and LF
// bytes are cut before ASCIIHex, ASCII85 and RunLength stages, whose end
// markers must be last, and ASCIIHex data gets its ">" when it lacks one;
// Flate and LZW data keep every byte, and their output goes through the
// predictor their parameters name. No stage may give more than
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
std::unique_ptr<qf::TMemoryStream> UndoPNGPredictors(qf::TStream& data, std::int64_t columns, int bytesPerPixel = 1);
std::string UndoPNGPredictors(std::string_view data, std::int64_t columns, int bytesPerPixel = 1);
std::uint8_t PaethPredictor(std::uint8_t left, std::uint8_t above, std::uint8_t aboveLeft);

// TIFF predictor 2: each sample of a row (`columns` pixels of `colors`
// samples of `bitsPerComponent` bits, rows starting on a byte) is the
// difference to the same sample of the pixel before. A final short row
// decodes the samples it has. Raises the general exception
// SkqInvalidPredictorParams for colours outside 1..32 or a sample size other
// than 1, 2, 4, 8 or 16 bits, and SkqInvalidPredictorColumns for a row length
// outside 1..kqMaxPredictorColumns bytes.
std::string UndoTIFFPredictor(std::string_view data, std::int64_t columns, int colors, int bitsPerComponent);

// --- Chains named by PDF objects
//
// References met in /Filter and /DecodeParms values are followed through
// `store` when one is given; a reference that leads nowhere counts as null,
// which PDF reads as absent. Without a store a reference is an object of the
// wrong kind.

class TkqPDFObjectStore;

// The filter a /Filter name stands for: exact, case-sensitive names, with
// "/A85" as the only abbreviation. Any other name raises
// EUnsupportedFilterError "Unsupported filter (%s)" naming it.
TkqDecodeFilter StrToDecodeFilter(std::string_view name);
// The filters of a /Filter value in the order they apply: a name gives one, an
// array one per item (each must be a name), nil and null none. Any other kind
// raises EUnexpectedFilterObject naming the kind ("Integer Object").
TkqDecodeFilters GetDecodeFilters(TkqPDFObject* filter, const TkqPDFObjectStore* store = nullptr);
// The parameters of each filter from a /DecodeParms value: a dictionary counts
// for every filter, an array gives each filter the dictionary at its own
// position; missing entries and any other value take the defaults.
std::vector<TkqDecodeParams> GetDecodeParams(TkqPDFObject* decodeParms, std::size_t filterCount,
                                             const TkqPDFObjectStore* store = nullptr);

// One filter over a string: trailing CR and LF are cut before ASCIIHex,
// ASCII85 and RunLength data and ASCIIHex data gets its ">"; DCT data comes
// back as it is; CCITT raises EUnsupportedFilterError "Unsupported filter".
std::string DecodeString(TkqDecodeFilter filter, std::string_view data);
// One filter over a stream: a new decoded stream, or for DCT and CCITT the
// caller's stream itself, undecoded. Before ASCIIHex, ASCII85 and RunLength
// data the caller's stream loses its trailing CR and LF bytes, and ASCIIHex
// data gets its ">", in place.
TkqMaybeOwned<qf::TMemoryStream> DecodeStreamWithFilter(TkqDecodeFilter filter, qf::TMemoryStream& stream);

// A new memory stream (position 0, owned by the caller) holding `stream`'s
// data run through the chain that `filter` names (nil: a plain copy), with the
// parameters of `decodeParms`. DCT and CCITT stages are passed over.
std::unique_ptr<qf::TMemoryStream> DecodeStream(qf::TStream& stream, TkqPDFObject* filter,
                                                TkqPDFObject* decodeParms = nullptr,
                                                const TkqPDFObjectStore* store = nullptr);
// The same with /Filter and /DecodeParms taken from a stream's dictionary (nil
// gives a plain copy).
std::unique_ptr<qf::TMemoryStream> DecodeStream(const TkqPDFDictObject* dict, qf::TStream& data,
                                                const TkqPDFObjectStore* store = nullptr);
// A stream object's decoded data, held to `limit`; a stream refused once is
// refused again at once (see OpenDecodedStream in kqFilterStreams.h).
std::unique_ptr<qf::TMemoryStream> DecodeStream(const TkqPDFStreamObject& stream,
                                                const TkqPDFObjectStore* store = nullptr,
                                                std::int64_t limit = kqMaxDecodedStreamSize);
