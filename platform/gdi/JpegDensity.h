#pragma once
// JPEG data made to tell one density. Word processors size a JPEG picture
// from the density its data states (JFIF, else Exif, else their screen's)
// and then scale it by what the document says; a document that states the
// picture's size in its own terms must hand over data that agrees with it.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qf {

// `data` with a JFIF segment stating `dpi` dots per inch both ways (the
// data's own JFIF segment replaced, or one added after the start marker),
// and without APP1 segments (Exif, XMP), whose resolution and orientation
// some readers apply. The coded picture is left as it is. Empty when the
// markers before the first scan cannot be read, and when adding a JFIF
// segment would change how a decoder reads the colours: three components
// that are RGB only for want of one (an Adobe segment with transform 0, or
// component ids 'R', 'G', 'B').
std::vector<std::uint8_t> JpegWithDensity(const std::uint8_t* data, std::size_t size, int dpi);

}  // namespace qf
