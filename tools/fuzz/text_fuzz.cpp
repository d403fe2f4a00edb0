// Font data from anywhere: the input is a /ToUnicode CMap and, after its
// first NUL byte, string operands of Tj and TJ. The CMap is read into a
// simple and into a /Type0 font, and every operand decoded with both (as a
// literal or hex string and inside an array). Anything but a clean return
// (a crash, a hang, runaway memory, a sanitizer report) is a finding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "render/kqExProPDFDoc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string_view cmap = input.substr(0, split);
  const std::string_view operands = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

  TkqPageFont simple, type0;
  type0.IsType0 = true;
  kqParseToUnicodeCMap(cmap, simple);
  kqParseToUnicodeCMap(cmap, type0);
  for (unsigned code = 0; code < 256; ++code) {
    if (auto found = simple.ToUnicode.find(code); found != simple.ToUnicode.end())
      simple.SingleByte[code] = found->second;
  }
  const TkqPageFont* fonts[] = {&simple, &type0, nullptr};
  for (const TkqPageFont* font : fonts) {
    kqDecodeString(operands, font).Text();
    kqDecodeString("[" + std::string(operands) + "]", font).Text();
  }
  return 0;
}
