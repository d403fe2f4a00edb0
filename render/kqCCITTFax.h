#pragma once
// Decoders of CCITT fax image data (/CCITTFaxDecode): Group 3 one-dimensional
// coding (modified Huffman, ITU-T T.4) for /K 0 and Group 4 two-dimensional
// coding (ITU-T T.6) for /K -1.
//
// Both decoders write exactly `width` x `height` pixels: every run is clamped
// to the pixels left in its row, decoding ends after `height` rows, and rows
// the data does not reach stay white. Decoding stops at a code that matches
// nothing, at an end-of-facsimile-block code and at the end of the data (bits
// past it read as 0). `rowsDecoded`, when given, receives the number of rows
// the data completed. A size outside the image limits gives an empty result.
#include <cstdint>
#include <string_view>
#include <vector>

// Group 3, one-dimensional: one byte per pixel, 255 white and 0 black, rows
// one after the other. End-of-line codes (with any fill bits before them)
// are accepted between runs; one met inside a row ends that row.
std::vector<std::uint8_t> kqDecodeCCITTGroup3(std::string_view data, int width, int height, int* rowsDecoded = nullptr);

// Group 4: one bit per pixel, most significant first, 1 white and 0 black.
// Rows follow one another without padding (the bit position carries on
// across row ends); the last byte is completed with 1 bits.
std::vector<std::uint8_t> kqDecodeCCITTGroup4(std::string_view data, int width, int height, int* rowsDecoded = nullptr);
