#pragma once
// The primitives every container format of the control library is made of:
// little-endian integers, bytes, short strings, and block streams (a whole
// stream compressed chunk by chunk with the library's codec):
//
//   int32 Total (bytes that follow), then per chunk: int32 BlockSize and a
//   compressed block of up to ZKTBlockChunkSize source bytes.
//
// Records of the library hold either an int32 length and the bytes, or a
// block stream in their place.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/GdiObjects.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"

inline constexpr std::int32_t ZKTBlockChunkSize = 32781;

// Reads `count` bytes from Source's position and writes a block stream at
// Dest's position; Dest ends after the data.
void ZKTCompressStream(qf::TStream& source, qf::TStream& dest, std::int64_t count);
// Reads one block stream and writes the expanded bytes to Dest. Damaged data
// raise EInvalidPointer "LZRW Error!"; a short read the stream's read error.
void ZKTDecompressStream(qf::TStream& source, qf::TStream& dest);

void ZKTWriteInteger(qf::TStream& stream, std::int32_t value);
std::int32_t ZKTReadInteger(qf::TStream& stream);
void ZKTWriteByte(qf::TStream& stream, std::uint8_t value);
std::uint8_t ZKTReadByte(qf::TStream& stream);
// One length byte and at most 255 characters; a longer text is cut.
void ZKTWriteShortString(qf::TStream& stream, const std::string& value);
std::string ZKTReadShortString(qf::TStream& stream);

// A string list as a record: int32 length and the list's saved form, or a
// block stream of it.
void ZKTWriteStrings(qf::TStream& stream, const qf::TStrings& strings, bool compressed);
void ZKTReadStrings(qf::TStream& stream, qf::TStrings& strings, bool compressed);

// A length read from `stream` that must fit the bytes left in it; anything
// else raises the stream's read error before anything is allocated.
std::int32_t ZKTReadRecordLength(qf::TStream& stream);
// A record's payload (length-prefixed or a block stream) read into a new
// memory stream rewound to its start.
void ZKTReadRecord(qf::TStream& stream, qf::TMemoryStream& payload, bool compressed);
// Writes `payload` from its start as a record.
void ZKTWriteRecord(qf::TStream& stream, qf::TMemoryStream& payload, bool compressed);

namespace qf {
class TBitmap;
}
class TZKTWave;

// A BMP file image of a bitmap at the depth the pixel code names: -1 is not
// taken here, 0 the device bitmap's depth, 2 one bit, 16 four bits, 256 eight
// bits; 16- and 32-bit depths and any other code give 24 bits. A bitmap
// handle of nil raises Exception "Bitmap image is not valid".
std::vector<std::uint8_t> ZKTBitmapToDIBImage(qf::HBITMAP bitmap, qf::HPALETTE palette, int pixelCode);
// The BMP image, preceded by its int32 length when `withSize`.
void ZKTWriteDIB(qf::TStream& stream, qf::HBITMAP bitmap, qf::HPALETTE palette, int pixelCode, bool withSize);
// The image of a TBitmap without a length (code 2 whenever it is monochrome),
// then `stream` is rewound to its start.
void ZKTWriteBitmapDIB(qf::TStream& stream, qf::TBitmap& bitmap, int pixelCode);
// A bitmap record: the picture (its own stream form for code -1, else a BMP
// image of the code's depth) as int32 length and bytes, or a block stream.
void ZKTWriteBitmap(qf::TStream& stream, qf::TBitmap& bitmap, bool compressed, int pixelCode);
void ZKTReadBitmap(qf::TStream& stream, qf::TBitmap& bitmap, bool compressed);
// Wave data as a record of the same two layouts.
void ZKTWriteWave(qf::TStream& stream, TZKTWave& wave, bool compressed);
void ZKTReadWave(qf::TStream& stream, TZKTWave& wave, bool compressed);
