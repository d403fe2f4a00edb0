// CCITT fax data from anywhere through both decoders. The first four bytes
// give the width and height (1 to 1024 each, small enough to keep runs fast);
// the rest is the coded data. The output must always be exactly one picture
// of that size, whatever the data holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "render/kqCCITTFax.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const int width = 1 + ((data[0] << 8 | data[1]) % 1024);
  const int height = 1 + ((data[2] << 8 | data[3]) % 1024);
  const std::string_view coded(reinterpret_cast<const char*>(data + 4), size - 4);
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);

  int rows = -1;
  if (kqDecodeCCITTGroup3(coded, width, height, &rows).size() != pixels || rows < 0 || rows > height) std::abort();
  if (kqDecodeCCITTGroup4(coded, width, height, &rows).size() != (pixels + 7) / 8 || rows < 0 || rows > height)
    std::abort();
  return 0;
}
