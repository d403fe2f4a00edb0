#pragma once
// Limits on what one PDF file may make the toolkit allocate or walk.
#include <cstdint>

// Decoded bytes of one stream, through its whole filter chain.
inline constexpr std::int64_t kqMaxDecodedStreamSize = std::int64_t{512} * 1024 * 1024;
