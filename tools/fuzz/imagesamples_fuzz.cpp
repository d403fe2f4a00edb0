// Image samples from anywhere turned into a bitmap, in every layout the
// image loader uses. The first five bytes choose the width and height (1 to
// 512 each), the components, the bit count, row padding, tint inversion and
// a palette of up to 16 entries; the rest are the samples. A bitmap, when
// one comes back, has exactly the size asked for.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "render/kqExProPDFDoc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  TkqSampleLayout layout;
  layout.Width = 1 + ((data[0] << 1 | (data[4] & 1)) % 512);
  layout.Height = 1 + ((data[1] << 1 | (data[4] >> 1 & 1)) % 512);
  static constexpr int kComponents[] = {1, 3, 4, 2};
  static constexpr int kBits[] = {1, 8, 16, 4};
  layout.Components = kComponents[data[2] & 3];
  layout.Bits = kBits[data[2] >> 2 & 3];
  layout.PaddedRows = (data[2] & 0x10) == 0;
  layout.Inverted = (data[2] & 0x20) != 0;
  std::vector<std::array<std::uint8_t, 3>> palette(data[3] & 0x0F);
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = {static_cast<std::uint8_t>(i * 16), 0, 255};
  if (data[3] & 0x10) layout.Palette = &palette;

  const std::string_view samples(reinterpret_cast<const char*>(data + 5), size - 5);
  std::unique_ptr<qf::TBitmap> bitmap = kqSamplesToBitmap(samples, layout);
  if (bitmap && (bitmap->Width() != layout.Width || bitmap->Height() != layout.Height)) std::abort();
  return 0;
}
