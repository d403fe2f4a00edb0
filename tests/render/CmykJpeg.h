#pragma once
// JPEG data of CMYK samples, which our own encoder never writes: libjpeg
// is asked directly (its header stays in its own unit, whose TRUE and FALSE
// macros would clash with ours).
#include <cstdint>
#include <string>
#include <vector>

namespace imagetest {

// `samples`: width x height pixels of C, M, Y, K bytes, rows top-down.
std::string CmykJpeg(int width, int height, const std::vector<std::uint8_t>& samples);

}  // namespace imagetest
