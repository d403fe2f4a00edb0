#pragma once
// The stream filters as streams that decode while they are read: each stage
// reads the stage under it as far as its reader asks, so that a caller takes
// decoded data a piece at a time (the rows of an image, the entries of a
// cross-reference stream, the clear text of a font program) and no stage
// holds more than a buffer of it. Every stage stops with
// EDecodedStreamTooLarge as soon as its output would pass its limit: a small
// stream that inflates without bound costs the work up to the limit and the
// memory its reader keeps, no more.
//
// The string and whole-stream forms of kqFilters.h run on these stages.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "pdf/kqFilters.h"
#include "platform/rtl/Streams.h"

// A read-only stream of decoded bytes, read forward. Read gives `count`
// bytes unless the data ends first. Seek answers the bytes read so far
// (offset 0 from the current position) and moves forward by reading;
// any other seek, and Write, raise EReadError: the decoded data has no size
// before it has been read.
class TkqDecodingStream : public qf::TStream {
 public:
  std::int64_t Read(void* buffer, std::int64_t count) final;
  std::int64_t Write(const void* buffer, std::int64_t count) final;
  std::int64_t Seek(std::int64_t offset, qf::TSeekOrigin origin) final;

  // The most bytes the stream gives before it raises EDecodedStreamTooLarge.
  std::int64_t Limit() const { return limit_; }

 protected:
  explicit TkqDecodingStream(std::int64_t limit) : limit_(limit) {}
  // Up to `count` decoded bytes (count > 0); fewer only at the end of the
  // data, 0 once it has ended.
  virtual std::int64_t Decode(std::uint8_t* buffer, std::int64_t count) = 0;

 private:
  std::int64_t limit_;
  std::int64_t produced_ = 0;
};

// One filter decoding `source` (borrowed; read from its position on).
// `lineEndsCut`: the data is the end of a stream whose line ends after the
// end-of-data marker of ASCIIHex, ASCII85 and RunLength data are not part of
// it, and ASCIIHex data needs no ">" (the chain's rules); clear: the data is
// exactly what the filter decodes (the string forms, which check the marker
// first). Nil for DCT and CCITT, which the renderer decodes.
std::unique_ptr<TkqDecodingStream> OpenFilterStream(TkqDecodeFilter filter, qf::TStream& source,
                                                    const TkqDecodeParams& params, std::int64_t limit,
                                                    bool lineEndsCut);

// The predictor stage named by `params` over `source` (a Flate or LZW
// stage), or nil when they name none. Raises as the two below do for
// parameters they refuse.
std::unique_ptr<TkqDecodingStream> OpenPredictorStream(qf::TStream& source, const TkqDecodeParams& params,
                                                       std::int64_t limit);
// PNG row predictors over rows of `columns` bytes (see UndoPNGPredictors).
std::unique_ptr<TkqDecodingStream> OpenPNGPredictorStream(qf::TStream& source, std::int64_t columns, int bytesPerPixel,
                                                          std::int64_t limit);
// The TIFF predictor over rows of `columns` pixels (see UndoTIFFPredictor).
std::unique_ptr<TkqDecodingStream> OpenTIFFPredictorStream(qf::TStream& source, std::int64_t columns, int colors,
                                                           int bitsPerComponent, std::int64_t limit);

class TkqPDFObjectStore;
class TkqDecodedStream;

// A stream's data run through `filters` as it is read, each stage with the
// parameters of its position (missing entries take the defaults), its
// trailing line ends and end-of-data markers treated as DecodeStream treats
// them. DCT and CCITT stages are passed over: that data stays encoded. No
// stage, nor the data when no stage decodes it, gives more than `limit`
// bytes. `data` must outlive the stream; when it is a memory stream its
// bytes are read in place (its position is never moved), else they are
// copied first.
std::unique_ptr<TkqDecodedStream> OpenDecodedStream(qf::TStream& data, const TkqDecodeFilters& filters,
                                                    const std::vector<TkqDecodeParams>& params, std::int64_t limit);

// A stream object's data decoded as it is read, through its /Filter and
// /DecodeParms (references followed through `store`), held to `limit`. A
// failure while it is read is kept with the stream (its DecodeRefusal):
// decoding it again for this limit or a lower one, or at all when the data
// itself is at fault, raises the same message at once, so that a stream that
// inflates past its limit costs that work once, however many fonts or pages
// name it. The stream object must outlive the decoding stream and keep its
// data meanwhile.
std::unique_ptr<TkqDecodedStream> OpenDecodedStream(const TkqPDFStreamObject& stream, const TkqPDFObjectStore* store,
                                                    std::int64_t limit);

// What OpenDecodedStream returns.
class TkqDecodedStream final : public TkqDecodingStream {
 public:
  TkqDecodedStream(qf::TStream& data, const TkqDecodeFilters& filters, const std::vector<TkqDecodeParams>& params,
                   std::int64_t limit);
  ~TkqDecodedStream() override;

 protected:
  std::int64_t Decode(std::uint8_t* buffer, std::int64_t count) override;

 private:
  friend std::unique_ptr<TkqDecodedStream> OpenDecodedStream(const TkqPDFStreamObject&, const TkqPDFObjectStore*,
                                                             std::int64_t);
  std::unique_ptr<qf::TMemoryStream> copy_;            // a source that is not a memory stream
  std::vector<std::unique_ptr<qf::TStream>> stages_;   // the raw bytes first, each stage over the one before
  const TkqPDFStreamObject* refusalHolder_ = nullptr;  // where a failure is kept
};

// The rest of `decoded` read into a new memory stream (position 0), which
// grows by doubling from a guess made from `sizeHint`, the encoded size, and
// never past the stream's limit. Raises what the stream raises.
std::unique_ptr<qf::TMemoryStream> ReadDecoded(TkqDecodingStream& decoded, std::int64_t sizeHint);

// The bytes of `data` (which must outlive the stream) as a decoding stream:
// the source the string forms decode from.
std::unique_ptr<TkqDecodingStream> OpenBytesStream(std::string_view data, std::int64_t limit);
