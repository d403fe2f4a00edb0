#pragma once
// The control library's lowest layer of byte handling and its small free
// routines: the compressed-block codec that the image lists and containers
// store their pictures with, the folders a path prefix names, and rectangle
// and number helpers.
//
// A compressed block starts with a flag byte (0x40 compressed, 0x80 stored).
// A compressed block then holds groups of up to 16 items, each group led by a
// 16-bit control word (high byte first, first item in bit 15): a clear bit is
// a literal byte, a set bit a back-reference of 3 to 18 bytes within the last
// 4095 bytes, or, with a zero distance, a run of 16 to 4095 copies of a byte.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Graphics.h"

// The longest input one block takes: a stored block is one byte longer and
// its length must still fit 16 bits.
inline constexpr std::size_t ZKTLZRWMaxInput = 65534;
// While compressing, the output may run this far past the input's length
// before the block falls back to stored.
inline constexpr std::size_t ZKTLZRWOverrun = 6;

// Compresses `source` into one block in `dest` and returns its length.
// `dest` must hold source.size() + ZKTLZRWOverrun bytes; an input longer than
// ZKTLZRWMaxInput or a smaller `dest` raises EInvalidPointer "LZRW Error!".
std::uint16_t ZKTLZRWCompress(std::span<const std::uint8_t> source, std::span<std::uint8_t> dest);

// Expands one block into `dest` and returns the number of bytes written. A
// damaged block (unknown flag, an item reaching past the block, a copy from
// before the output's start, more output than `dest` holds) raises
// EInvalidPointer "LZRW Error!".
std::uint16_t ZKTLZRWDecompress(std::span<const std::uint8_t> block, std::span<std::uint8_t> dest);

[[noreturn]] void ZKTRaiseLZRWError();

enum TZKTPathPrefix { ppWindows, ppSystem, ppProgram, ppFixed };

// The folder a prefix names, with or without its trailing backslash; ppFixed
// gives the empty text.
std::string ZKTGetSpecialPath(TZKTPathPrefix prefix, bool withBackslash);

// Source's shape scaled to fit Dest, at Dest's top-left corner. An empty
// Source gives the empty rectangle there.
qf::TRect ZKTFitRect(const qf::TRect& source, const qf::TRect& dest);
void ZKTRectSize(const qf::TRect& r, int& width, int& height);
// Both corners of Inner inside Outer, Outer's right and bottom edges excluded.
bool ZKTRectInRect(const qf::TRect& inner, const qf::TRect& outer);
// The bounding box of R turned by Angle degrees about its centre, moved to
// the origin; an Angle of 0 leaves R as it is.
void ZKTRotatedBounds(qf::TRect& r, int angle);

// Largest / smallest element; an empty list gives 0.
int ZKTMaxInt(std::initializer_list<int> values);
int ZKTMinInt(std::initializer_list<int> values);
long double ZKTMinExtended(std::initializer_list<long double> values);
int ZKTIncInt(int& n);
// Rounded as the runtime rounds: half to even; NaN gives 0 and values past
// the int range stop at its ends.
int ZKTRoundToInt(double value);
