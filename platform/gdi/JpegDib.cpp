/*
 * Wraps libjpeg to read a JPEG's header, decode it into a 24-bit Dib or into caller memory, stream
 * it row by row, and compress a Dib. Each function that calls libjpeg sets its own jump point with
 * setjmp. The error manager's exit hook formats the library message and longjmps back there, and
 * that function then destroys its libjpeg object and reports failure. CMYK and YCCK pictures are
 * decoded as four components and converted to RGB here. JpegRowReader keeps its libjpeg state in
 * State between Open and the ReadRow calls that follow it.
 */
#include "platform/gdi/JpegDib.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
// clang-format off
#include <jpeglib.h>
// clang-format on

namespace qf {

namespace {

// libjpeg reports fatal errors through error_exit, which must not return:
// it jumps back to the call that started the work.
struct ErrorManager {
  // pub must stay the first member, because ErrorExit casts the library's err pointer back to
  // ErrorManager.
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  // Filled by format_message just before the jump; callers copy it out as the error text.
  char message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr info) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// Library warnings are dropped instead of being printed.
void NoOutput(j_common_ptr) {}

void SetErrorManager(jpeg_common_struct& info, ErrorManager& errors) {
  info.err = jpeg_std_error(&errors.pub);
  errors.pub.error_exit = ErrorExit;
  errors.pub.output_message = NoOutput;
  errors.message[0] = '\0';
}

// Rejects zero sides and pictures beyond the Dib limits before any pixel memory is requested. The
// area is computed in 64 bits so that two large sides cannot wrap.
bool WithinLimits(const jpeg_decompress_struct& info) {
  return info.image_width > 0 && info.image_height > 0 && info.image_width <= static_cast<unsigned>(kMaxDibSide) &&
         info.image_height <= static_cast<unsigned>(kMaxDibSide) &&
         static_cast<std::int64_t>(info.image_width) * info.image_height <= kMaxDibPixels;
}

// Asks libjpeg for CMYK where the picture is CMYK or YCCK (converted to RGB
// by us, since libjpeg does not) and for `others` otherwise. Answers whether
// the CMYK comes inverted: Adobe applications store it so and say so with
// their marker.
bool ChooseOutputSpace(jpeg_decompress_struct& info, J_COLOR_SPACE others) {
  // libjpeg can deliver YCCK as CMYK but not as RGB, so both come out as four components for
  // CmykToRgb.
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : others;
  // saw_Adobe_marker is known only after jpeg_read_header, so this call must follow it.
  return cmyk && info.saw_Adobe_marker;
}

// CMYK (as Adobe applications write it, inverted, when `inverted`) to RGB.
void CmykToRgb(const std::uint8_t* p, bool inverted, std::uint8_t* rgb) {
  for (int c = 0; c < 3; ++c) {
    // Each channel is (255−ink)·(255−black)/255; for example, ink 128 and black 51 give
    // 127·204/255 = 101. Inverted data is subtracted from 255 first.
    unsigned ink = inverted ? 255u - p[c] : p[c], black = inverted ? 255u - p[3] : p[3];
    rgb[c] = static_cast<std::uint8_t>((255u - ink) * (255u - black) / 255u);
  }
}

// Plain C-style bodies: no object with a destructor lives across the jump.
bool ReadHeader(const std::uint8_t* data, std::size_t size, JpegInfo& out) {
  jpeg_decompress_struct info;
  ErrorManager errors;
  SetErrorManager(*reinterpret_cast<jpeg_common_struct*>(&info), errors);
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
  // TRUE demands an image, so a stream holding only tables ends on the error path.
  jpeg_read_header(&info, TRUE);
  // The sizes are still filled in for a picture that is too large; only the result says whether it
  // fits.
  const bool fits = WithinLimits(info);
  out.width = static_cast<LONG>(info.image_width);
  out.height = static_cast<LONG>(info.image_height);
  out.components = info.num_components;
  jpeg_destroy_decompress(&info);
  return fits;
}

// Where decoded rows go: into a DIB made at the picture's size, or into the
// bottom-up rows of a packed 24-bit DIB whose size the picture must have.
struct RowTarget {
  // When dib is set, it is created at the decoded size; otherwise packed must hold height rows of
  // Dib::StrideFor(width, 24) bytes, and the decoded size must equal width and height.
  Dib* dib = nullptr;
  LONG width = 0, height = 0;
  std::uint8_t* packed = nullptr;
};

// Rows handed to libjpeg at a time, straight where they go.
constexpr int kRowBatch = 16;

bool Decode(const std::uint8_t* data, std::size_t size, const RowTarget& target, char* error) {
  jpeg_decompress_struct info;
  ErrorManager errors;
  SetErrorManager(*reinterpret_cast<jpeg_common_struct*>(&info), errors);
  if (setjmp(errors.jump)) {
    std::memcpy(error, errors.message, JMSG_LENGTH_MAX);
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  if (!WithinLimits(info)) {
    std::snprintf(error, JMSG_LENGTH_MAX, "JPEG image too large");
    jpeg_destroy_decompress(&info);
    return false;
  }
  // Gray and colour pictures come out as the DIB's blue, green and red.
  const bool inverted = ChooseOutputSpace(info, JCS_EXT_BGR);
  // Output sizes equal the picture's here, since no scaling is requested.
  const bool cmyk = info.out_color_space == JCS_CMYK;
  jpeg_start_decompress(&info);
  const auto width = static_cast<LONG>(info.output_width), height = static_cast<LONG>(info.output_height);
  const std::size_t stride = Dib::StrideFor(width, 24);
  std::uint8_t* top = nullptr;
  std::ptrdiff_t step = 0;
  if (target.dib) {
    // The Dib's rows are addressed as one block from Row(0), stride bytes apart. If Create fails,
    // top stays null and the error below is reported.
    if (target.dib->Create(width, height, 24)) top = target.dib->Row(0), step = static_cast<std::ptrdiff_t>(stride);
  } else if (width == target.width && height == target.height) {
    // Packed DIB rows are stored bottom-up: with height 3 and stride 12, picture row 0 goes at
    // offset 24 and row 2 at offset 0.
    top = target.packed + stride * static_cast<std::size_t>(height - 1), step = -static_cast<std::ptrdiff_t>(stride);
  }
  if (!top) {
    std::snprintf(error, JMSG_LENGTH_MAX, target.dib ? "JPEG image too large" : "JPEG size differs from its header");
    jpeg_destroy_decompress(&info);
    return false;
  }
  if (cmyk) {
    // The row comes from the decoder's own pool, which
    // jpeg_destroy_decompress frees also after an error jumps past this frame.
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               static_cast<JDIMENSION>(width * 4), 1);
    while (info.output_scanline < info.output_height) {
      // The destination is taken from output_scanline before the read, which advances that count.
      std::uint8_t* bgr = top + step * static_cast<std::ptrdiff_t>(info.output_scanline);
      jpeg_read_scanlines(&info, row, 1);
      for (LONG x = 0; x < width; ++x, bgr += 3) {
        std::uint8_t rgb[3];
        CmykToRgb(row[0] + 4 * x, inverted, rgb);
        bgr[0] = rgb[2], bgr[1] = rgb[1], bgr[2] = rgb[0];
      }
    }
  } else {
    while (info.output_scanline < info.output_height) {
      JSAMPROW rows[kRowBatch];
      const JDIMENSION at = info.output_scanline;
      // Rows are requested up to 16 at a time, for example 16, 16 and 8 for height 40. The loop
      // restarts from output_scanline, so a short return from the library skips no row.
      const JDIMENSION count = std::min<JDIMENSION>(kRowBatch, info.output_height - at);
      for (JDIMENSION i = 0; i < count; ++i) rows[i] = top + step * static_cast<std::ptrdiff_t>(at + i);
      jpeg_read_scanlines(&info, rows, count);
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

// rows may exceed the picture's height; the extra rows repeat the last row because y is clamped to
// Height()−1.
bool Encode(const Dib& pixels, LONG rows, int quality, bool grayscale, std::vector<std::uint8_t>& out, char* error) {
  jpeg_compress_struct info;
  ErrorManager errors;
  // Declared before setjmp so that the error path can free whatever jpeg_mem_dest has allocated.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  SetErrorManager(*reinterpret_cast<jpeg_common_struct*>(&info), errors);
  if (setjmp(errors.jump)) {
    std::memcpy(error, errors.message, JMSG_LENGTH_MAX);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(pixels.Width());
  info.image_height = static_cast<JDIMENSION>(rows);
  info.input_components = grayscale ? 1 : 3;
  info.in_color_space = grayscale ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  // TRUE limits the quantization tables to baseline values.
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(pixels.Width()) * 3);
  while (info.next_scanline < info.image_height) {
    const LONG y = std::min(static_cast<LONG>(info.next_scanline), pixels.Height() - 1);
    for (LONG x = 0; x < pixels.Width(); ++x) {
      std::uint32_t rgb = pixels.GetRgb(x, y);
      std::uint8_t r = static_cast<std::uint8_t>(rgb >> 16), g = static_cast<std::uint8_t>(rgb >> 8),
                   b = static_cast<std::uint8_t>(rgb);
      if (grayscale)
        row[x] = static_cast<std::uint8_t>((r * 299 + g * 587 + b * 114 + 500) / 1000);
      else
        row[3 * x] = r, row[3 * x + 1] = g, row[3 * x + 2] = b;
    }
    JSAMPROW scanline[1] = {row.data()};
    jpeg_write_scanlines(&info, scanline, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // The library's buffer is copied into out and then released with free.
  out.assign(buffer, buffer + size);
  std::free(buffer);
  return true;
}

}  // namespace

// created records that jpeg_destroy_decompress is owed, even after a failed Open. started records
// that rows can be read. row comes from the decoder's image pool and lives as long as info.
struct JpegRowReader::State {
  jpeg_decompress_struct info;
  ErrorManager errors;
  bool created = false, started = false, inverted = false;
  JSAMPARRAY row = nullptr;
  ~State() {
    if (created) jpeg_destroy_decompress(&info);
  }
};

JpegRowReader::JpegRowReader() : state_(std::make_unique<State>()) {}
JpegRowReader::~JpegRowReader() = default;

// Zero until Open succeeds, and again after a read fails.
LONG JpegRowReader::Width() const { return state_->started ? static_cast<LONG>(state_->info.output_width) : 0; }
LONG JpegRowReader::Height() const { return state_->started ? static_cast<LONG>(state_->info.output_height) : 0; }
// ReadRow converts four-component CMYK output to three bytes per pixel, so only grayscale reports
// 1.
int JpegRowReader::Components() const { return state_->started && state_->info.output_components == 1 ? 1 : 3; }

namespace {

// Plain C-style bodies, as above: the jump lands in the frame that set it.
bool OpenRows(jpeg_decompress_struct& info, ErrorManager& errors, bool& created, JSAMPARRAY& row, bool& inverted,
              const std::uint8_t* data, std::size_t size, LONG minWidth, LONG minHeight) {
  SetErrorManager(*reinterpret_cast<jpeg_common_struct*>(&info), errors);
  // A jump may land here after created is set; State's destructor then destroys the decompressor.
  if (setjmp(errors.jump)) return false;
  jpeg_create_decompress(&info);
  created = true;
  jpeg_mem_src(&info, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  if (!WithinLimits(info)) {
    std::snprintf(errors.message, JMSG_LENGTH_MAX, "JPEG image too large");
    return false;
  }
  // Grayscale stays one component per pixel, and every other space except CMYK/YCCK is delivered
  // as RGB.
  inverted = ChooseOutputSpace(info, info.jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB);
  info.scale_num = 1;
  info.scale_denom = 1;
  // Picks the largest of 8, 4 and 2 that keeps both rounded-up scaled sides at or above the
  // minimum (below 1 counts as 1). For example, 1000×800 with minimum 200×150 rejects 8 (125 wide)
  // and takes 4 (250×200). If none fits, the picture is read at full size.
  for (unsigned denom = 8; denom > 1; denom /= 2) {
    if ((info.image_width + denom - 1) / denom >= static_cast<unsigned>(std::max<LONG>(minWidth, 1)) &&
        (info.image_height + denom - 1) / denom >= static_cast<unsigned>(std::max<LONG>(minHeight, 1))) {
      info.scale_denom = denom;
      break;
    }
  }
  jpeg_start_decompress(&info);
  row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                  info.output_width * static_cast<JDIMENSION>(info.output_components), 1);
  return true;
}

// Sets its own jump point, so a read error lands in a frame that is still live.
bool ReadOneRow(jpeg_decompress_struct& info, ErrorManager& errors, JSAMPARRAY row) {
  if (setjmp(errors.jump)) return false;
  return jpeg_read_scanlines(&info, row, 1) == 1;
}

}  // namespace

bool JpegRowReader::Open(const std::uint8_t* data, std::size_t size, LONG minWidth, LONG minHeight,
                         std::string* error) {
  State& s = *state_;
  // A reader opens only once: any later Open fails, as does data without the start marker.
  if (s.created || !data || size < 3 || data[0] != 0xFF || data[1] != 0xD8) {
    if (error) *error = "not a JPEG picture";
    return false;
  }
  s.started = OpenRows(s.info, s.errors, s.created, s.row, s.inverted, data, size, minWidth, minHeight);
  if (!s.started && error) *error = s.errors.message;
  return s.started;
}

bool JpegRowReader::ReadRow(std::uint8_t* out, std::string* error) {
  State& s = *state_;
  // Returns false without error text once every row has been read or after an earlier failure.
  if (!s.started || s.info.output_scanline >= s.info.output_height) return false;
  if (!ReadOneRow(s.info, s.errors, s.row)) {
    s.started = false;
    if (error) *error = s.errors.message;
    return false;
  }
  const JDIMENSION width = s.info.output_width;
  const std::uint8_t* in = s.row[0];
  // Four components come only from CMYK output; out must hold width×3 bytes, or width×components
  // for other output.
  if (s.info.output_components == 4) {
    for (JDIMENSION x = 0; x < width; ++x) CmykToRgb(in + 4 * x, s.inverted, out + 3 * x);
  } else {
    std::memcpy(out, in, static_cast<std::size_t>(width) * static_cast<std::size_t>(s.info.output_components));
  }
  return true;
}

// info is reset first, so data without a start marker leaves zeros. An oversized picture still
// gets its sizes while the call returns false.
bool ReadJpegInfo(const std::uint8_t* data, std::size_t size, JpegInfo& info) {
  info = JpegInfo();
  if (!data || size < 3 || data[0] != 0xFF || data[1] != 0xD8) return false;
  return ReadHeader(data, size, info);
}

bool DecodeJpeg(const std::uint8_t* data, std::size_t size, Dib& dib, std::string* error) {
  char message[JMSG_LENGTH_MAX] = {};
  // Cleared before decoding and again on failure, so a half-filled Dib is not left behind.
  dib.Clear();
  if (!data || size == 0) {
    if (error) *error = "JPEG data missing";
    return false;
  }
  RowTarget target;
  target.dib = &dib;
  if (Decode(data, size, target, message)) return true;
  dib.Clear();
  if (error) *error = message;
  return false;
}

// bits must hold height bottom-up rows of 24-bit pixels; a picture of any other size fails with a
// message.
bool DecodeJpegPacked(const std::uint8_t* data, std::size_t size, LONG width, LONG height, std::uint8_t* bits,
                      std::string* error) {
  char message[JMSG_LENGTH_MAX] = {};
  if (!data || size == 0 || !bits) {
    if (error) *error = "JPEG data missing";
    return false;
  }
  RowTarget target;
  target.width = width;
  target.height = height;
  target.packed = bits;
  if (Decode(data, size, target, message)) return true;
  if (error) *error = message;
  return false;
}

bool EncodeJpeg(const Dib& pixels, int quality, bool grayscale, std::vector<std::uint8_t>& out, std::string* error,
                LONG minimumRows) {
  char message[JMSG_LENGTH_MAX] = {};
  if (pixels.Empty()) {
    if (error) *error = "no picture to compress";
    return false;
  }
  // Pads the encoded picture to at least minimumRows rows by repeating its last row.
  if (Encode(pixels, std::max(pixels.Height(), minimumRows), quality, grayscale, out, message)) return true;
  if (error) *error = message;
  return false;
}

}  // namespace qf
