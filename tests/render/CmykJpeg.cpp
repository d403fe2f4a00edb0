/*
 * Encodes CMYK samples as a JPEG in memory with libjpeg. It sets up the compressor and a memory
 * destination, declares four CMYK components, applies the defaults, and then writes the image one
 * scanline at a time. The output buffer is copied into a string and then freed.
 */
#include "tests/render/CmykJpeg.h"

#include <cstdio>
#include <cstdlib>
// clang-format off
#include <jpeglib.h>
// clang-format on

namespace imagetest {

std::string CmykJpeg(int width, int height, const std::vector<std::uint8_t>& samples) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 4;
  info.in_color_space = JCS_CMYK;
  // jpeg_set_defaults reads in_color_space, so the colour space must be set before it.
  jpeg_set_defaults(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 4);
  while (info.next_scanline < info.image_height) {
    // Each row is width*4 bytes, so with width 3, scanline 2 starts at byte 24; `samples` must
    // hold height rows of that size.
    const std::size_t at = static_cast<std::size_t>(info.next_scanline) * row.size();
    for (std::size_t i = 0; i < row.size(); ++i) row[i] = samples[at + i];
    JSAMPROW line = row.data();
    jpeg_write_scanlines(&info, &line, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string out(reinterpret_cast<const char*>(buffer), size);
  // jpeg_mem_dest allocates the buffer with malloc, so it is released with free once it has been
  // copied.
  std::free(buffer);
  return out;
}

}  // namespace imagetest
