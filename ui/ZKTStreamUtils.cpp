/*
 * Implements the stream primitives: little-endian int32 and byte helpers underlie short strings,
 * length-prefixed records and block streams. ZKTCompressStream writes a placeholder total, writes
 * each chunk as a length and a compressed block, then seeks back to patch the total, so the
 * destination must be seekable. ZKTDecompressStream reads the same layout and checks each block
 * size against the bytes the total says remain. The record functions choose between the two
 * layouts by the compressed flag, and the string-list helpers go through them via a memory stream.
 */
#include "ui/ZKTStreamUtils.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/rtl/RtlConsts.h"
#include "ui/ZKTProcs.h"

using qf::TMemoryStream;
using qf::TStream;

namespace {

// A stored block of a whole chunk is one byte longer than the chunk.
constexpr std::int32_t kMaxBlockSize = ZKTBlockChunkSize + 1;

}  // namespace

void ZKTCompressStream(TStream& source, TStream& dest, std::int64_t count) {
  const std::int64_t start = dest.Position();
  // A placeholder for Total, overwritten once all chunks are written.
  ZKTWriteInteger(dest, 0);
  std::vector<std::uint8_t> chunk(ZKTBlockChunkSize);
  std::vector<std::uint8_t> block(ZKTBlockChunkSize + ZKTLZRWOverrun);
  std::int64_t total = 0;
  while (count > 0) {
    // Example: count 70000 gives chunks of 32781, 32781 and 4438 bytes.
    const std::int64_t wanted = std::min<std::int64_t>(count, ZKTBlockChunkSize);
    const std::int64_t got = source.Read(chunk.data(), wanted);
    // A source that runs out early ends the stream with what was read; Total still matches the
    // blocks written.
    if (got <= 0) break;
    const std::uint16_t length =
        ZKTLZRWCompress(std::span(chunk.data(), static_cast<std::size_t>(got)), std::span(block));
    ZKTWriteInteger(dest, length);
    dest.WriteBuffer(block.data(), length);
    total += 4 + length;
    // Total must fit the int32 header, counting 4 bytes for each block's size field.
    if (total > std::numeric_limits<std::int32_t>::max()) ZKTRaiseLZRWError();
    count -= got;
  }
  const std::int64_t end = dest.Position();
  // Patches the header, then returns to the end so dest is left after the data.
  dest.SetPosition(start);
  ZKTWriteInteger(dest, static_cast<std::int32_t>(total));
  dest.SetPosition(end);
}

void ZKTDecompressStream(TStream& source, TStream& dest) {
  std::int32_t total = ZKTReadInteger(source);
  if (total < 0) ZKTRaiseLZRWError();
  std::vector<std::uint8_t> block(kMaxBlockSize);
  std::vector<std::uint8_t> expanded(ZKTBlockChunkSize);
  while (total > 0) {
    const std::int32_t size = ZKTReadInteger(source);
    // Each block must hold 1 to kMaxBlockSize bytes and fit after its 4-byte size in what Total
    // has left, so Total never drops below zero. Example: with 100 left, a block may be at most 96
    // bytes.
    if (size < 1 || size > kMaxBlockSize || size > total - 4) ZKTRaiseLZRWError();
    source.ReadBuffer(block.data(), size);
    const std::uint16_t length =
        ZKTLZRWDecompress(std::span(block.data(), static_cast<std::size_t>(size)), std::span(expanded));
    dest.WriteBuffer(expanded.data(), length);
    total -= 4 + size;
  }
}

void ZKTWriteInteger(TStream& stream, std::int32_t value) {
  // Lowest byte first: 0x01020304 is written as 04 03 02 01.
  const auto v = static_cast<std::uint32_t>(value);
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                 static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
  stream.WriteBuffer(bytes, 4);
}

std::int32_t ZKTReadInteger(TStream& stream) {
  std::uint8_t bytes[4];
  stream.ReadBuffer(bytes, 4);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                                   static_cast<std::uint32_t>(bytes[2]) << 16 |
                                   static_cast<std::uint32_t>(bytes[3]) << 24);
}

void ZKTWriteByte(TStream& stream, std::uint8_t value) { stream.WriteBuffer(&value, 1); }

std::uint8_t ZKTReadByte(TStream& stream) {
  std::uint8_t value = 0;
  stream.ReadBuffer(&value, 1);
  return value;
}

void ZKTWriteShortString(TStream& stream, const std::string& value) {
  const std::size_t length = std::min<std::size_t>(value.size(), 255);
  ZKTWriteByte(stream, static_cast<std::uint8_t>(length));
  stream.WriteBuffer(value.data(), static_cast<std::int64_t>(length));
}

std::string ZKTReadShortString(TStream& stream) {
  // The length byte sizes the string before its characters are read; a length of 0 gives an empty
  // string.
  std::string value(ZKTReadByte(stream), '\0');
  stream.ReadBuffer(value.data(), static_cast<std::int64_t>(value.size()));
  return value;
}

std::int32_t ZKTReadRecordLength(TStream& stream) {
  const std::int32_t length = ZKTReadInteger(stream);
  if (length < 0 || length > stream.Size() - stream.Position()) throw qf::EReadError(qf::SReadError);
  return length;
}

void ZKTReadRecord(TStream& stream, TMemoryStream& payload, bool compressed) {
  // Cleared first so a reused payload keeps nothing from earlier contents.
  payload.Clear();
  if (compressed) {
    ZKTDecompressStream(stream, payload);
  } else {
    const std::int32_t length = ZKTReadRecordLength(stream);
    payload.SetSize(length);
    stream.ReadBuffer(payload.Memory(), length);
  }
  payload.SetPosition(0);
}

void ZKTWriteRecord(TStream& stream, TMemoryStream& payload, bool compressed) {
  // Rewound so the whole payload is written wherever its position was left.
  payload.SetPosition(0);
  if (compressed) {
    ZKTCompressStream(payload, stream, payload.Size());
    return;
  }
  // The uncompressed layout's length field is an int32.
  if (payload.Size() > std::numeric_limits<std::int32_t>::max()) throw qf::EWriteError(qf::SWriteError);
  ZKTWriteInteger(stream, static_cast<std::int32_t>(payload.Size()));
  stream.WriteBuffer(payload.Memory(), payload.Size());
}

void ZKTWriteStrings(TStream& stream, const qf::TStrings& strings, bool compressed) {
  TMemoryStream payload;
  strings.SaveToStream(payload);
  ZKTWriteRecord(stream, payload, compressed);
}

void ZKTReadStrings(TStream& stream, qf::TStrings& strings, bool compressed) {
  TMemoryStream payload;
  ZKTReadRecord(stream, payload, compressed);
  strings.LoadFromStream(payload);
}
