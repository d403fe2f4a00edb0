/*
 * Rewrites a JPEG so that its header states one density. It walks the marker segments from the
 * start marker to the first scan, recording the offset and size of each segment it keeps.
 * JFIF/JFXX APP0 segments and all APP1 segments are dropped, and it notes the frame's component
 * ids and any Adobe transform on the way. The output is a fresh start marker and JFIF segment,
 * then the kept segments in their order, then the data from the scan marker on, unchanged.
 */
#include "platform/gdi/JpegDensity.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace qf {

namespace {

constexpr std::uint8_t kSOI = 0xD8, kEOI = 0xD9, kSOS = 0xDA, kAPP0 = 0xE0, kAPP1 = 0xE1, kAPP14 = 0xEE;

bool IsFrameHeader(std::uint8_t marker) {
  // SOF0..SOF15 less DHT (C4), JPG (C8) and DAC (CC).
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// tagSize may count the tag's terminating zero: 5 for "JFIF" matches "JFIF\0", while 5 for "Adobe"
// covers only its letters.
bool StartsWith(const std::uint8_t* payload, std::size_t size, const char* tag, std::size_t tagSize) {
  return size >= tagSize && std::memcmp(payload, tag, tagSize) == 0;
}

}  // namespace

std::vector<std::uint8_t> JpegWithDensity(const std::uint8_t* data, std::size_t size, int dpi) {
  if (!data || size < 4 || data[0] != 0xFF || data[1] != kSOI) return {};
  std::vector<std::pair<std::size_t, std::size_t>> kept;  // offset, size of the segments that stay
  bool jfif = false, adobe = false;
  int adobeTransform = -1, components = 0;
  std::uint8_t ids[3] = {};
  std::size_t at = 2;
  for (;;) {
    // Every segment must begin with 0xFF, and data that ends before a scan marker gives an empty
    // result.
    if (at >= size || data[at] != 0xFF) return {};
    while (at < size && data[at] == 0xFF) ++at;  // fill bytes
    if (at >= size) return {};
    const std::uint8_t marker = data[at];
    // start points at the last fill byte, so a kept segment is copied as one 0xFF plus its marker,
    // and any earlier fill bytes are dropped.
    const std::size_t start = at - 1;
    if (marker == kEOI || marker == kSOI) return {};
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a length
      kept.emplace_back(start, 2);
      ++at;
      continue;
    }
    if (at + 2 >= size) return {};
    const std::size_t length = (std::size_t{data[at + 1]} << 8) | data[at + 2];
    // The length counts its own two bytes but not the marker; for example, a marker at 20 with
    // length 16 needs size of at least 37.
    if (length < 2 || at + 1 + length > size) return {};
    if (marker == kSOS) {
      // The scan and everything after it (further scans, the end marker) are copied as they stand.
      kept.emplace_back(start, size - start);  // the coded picture, to the end
      break;
    }
    const std::uint8_t* payload = data + at + 3;
    const std::size_t payloadSize = length - 2;
    at += 1 + length;
    if (marker == kAPP0 &&
        (StartsWith(payload, payloadSize, "JFIF", 5) || StartsWith(payload, payloadSize, "JFXX", 5))) {
      // payload[3] is 'F' for JFIF and 'X' for JFXX; only a real JFIF segment counts for the
      // colour rule below.
      jfif = jfif || payload[3] == 'F';
      continue;
    }
    if (marker == kAPP1) continue;
    if (marker == kAPP14 && StartsWith(payload, payloadSize, "Adobe", 5)) {
      adobe = true;
      if (payloadSize >= 12) adobeTransform = payload[11];
    }
    if (IsFrameHeader(marker) && payloadSize >= 6) {
      // In a frame header payload, precision, height and width fill bytes 0 to 4 and the component
      // count is byte 5, followed by three bytes per component that start with its id.
      components = payload[5];
      for (int i = 0; i < std::min(components, 3); ++i) {
        if (payloadSize >= static_cast<std::size_t>(6 + 3 * i + 1)) ids[i] = payload[6 + 3 * i];
      }
    }
    kept.emplace_back(start, 1 + 1 + length);
  }
  // Without a JFIF segment a decoder takes such data as RGB; with one, as
  // YCbCr.
  if (!jfif && components == 3 &&
      ((adobe && adobeTransform == 0) || (!adobe && ids[0] == 'R' && ids[1] == 'G' && ids[2] == 'B')))
    return {};

  // The density is clamped to the 16-bit field: 0 becomes 1 and 70000 becomes 65535, while 300 is
  // stored as hi 0x01, lo 0x2C.
  const auto density = static_cast<std::uint16_t>(std::clamp(dpi, 1, 65535));
  const std::uint8_t hi = static_cast<std::uint8_t>(density >> 8), lo = static_cast<std::uint8_t>(density);
  // Version 1.02, densities in dots per inch, no thumbnail.
  const std::uint8_t segment[] = {0xFF, kSOI, 0xFF, kAPP0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 2, 1, hi, lo, hi, lo, 0, 0};
  std::size_t total = sizeof segment;
  for (const auto& [offset, count] : kept) total += count;
  std::vector<std::uint8_t> out;
  out.reserve(total);
  out.insert(out.end(), segment, segment + sizeof segment);
  for (const auto& [offset, count] : kept) out.insert(out.end(), data + offset, data + offset + count);
  return out;
}

}  // namespace qf
