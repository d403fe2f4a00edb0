// Pictures kept as they are on their way to the page metafile: gray,
// bilevel, fax and indexed samples at their depth with a colour table, JPEG
// data as the file holds it; and the pictures that must still become 24-bit
// pixels. Kept or not, a picture shows the same pixels in the same place.
#include <gtest/gtest.h>

#include "platform/gdi/JpegDib.h"
#include "tests/render/CmykJpeg.h"
#include "tests/support/ImageSupport.h"

namespace {

using imagetest::ImagePage;
using imagetest::RenderPictures;
using imagetest::StreamBody;

// JPEG data of a small picture: gray, colour or CMYK.
std::string Jpeg(int components) {
  const int width = 16, height = 8;
  std::vector<std::uint8_t> samples;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < components; ++c) samples.push_back(static_cast<std::uint8_t>(x * 16 + y * 8 + c * 40));
  if (components != 4) {
    qf::Dib dib;
    dib.Create(width, height, 24);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const std::uint8_t* s = &samples[(static_cast<std::size_t>(y) * width + x) * components];
        dib.SetRgb(x, y, components == 1 ? s[0] * 0x010101u : (s[0] << 16 | s[1] << 8 | s[2]));
      }
    std::vector<std::uint8_t> out;
    // EXPECT_TRUE lets a failed encode record a failure and still return whatever bytes `out`
    // holds, so the case goes on to render.
    EXPECT_TRUE(qf::EncodeJpeg(dib, 90, components == 1, out, nullptr));
    return std::string(out.begin(), out.end());
  }
  return imagetest::CmykJpeg(width, height, samples);
}

// One picture to draw: content stream, image dictionary entries, sample data and extra page
// resources, with the depth and compression the kept record must show.
struct Case {
  const char* name;
  std::string content, dict, data, resources;
  int bitCount;  // of the kept record: 24 when the picture must be expanded
  // Only the JPEG cases change this: they expect BI_JPEG with a bitCount of 0.
  qf::DWORD compression = qf::BI_RGB;
};

// Each picture drawn with pictures kept and without: the record's form, and
// the same place and pixels either way.
void ExpectKeptAsExpanded(const Case& c) {
  // Tags every failure below with the case name, since all cases share this helper.
  SCOPED_TRACE(c.name);
  imagetest::Rendered expanded, kept;
  {
    // Objects 23 and 24 go into every spec. 23 is a 1x1 gray picture with sample 0x80, used by the
    // "/SMask 23 0 R" cases. 24 is the type 2 function that maps tint 0 to 1 and tint 1 to 0, the
    // separation's tint transform, so full ink comes out dark.
    rendertest::PageSpec spec = ImagePage(c.content, c.dict, c.data, c.resources);
    spec.objects.push_back({23, StreamBody("/Type /XObject /Subtype /Image /Width 1 /Height 1 "
                                           "/BitsPerComponent 8 /ColorSpace /DeviceGray",
                                           std::string(1, '\x80'))});
    spec.objects.push_back({24, "<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>"});
    // The same spec is drawn twice: `false` expands the picture to 24-bit pixels and `true` keeps
    // it where it can. The expanded drawing is the reference.
    expanded = RenderPictures(spec, false);
    kept = RenderPictures(spec, true);
  }
  // ASSERT returns from the helper on failure, so the [0] indexing below only runs when each
  // drawing holds exactly one picture.
  ASSERT_EQ(expanded.pictures.size(), 1u);
  ASSERT_EQ(kept.pictures.size(), 1u);
  const imagetest::Picture &a = expanded.pictures[0], &b = kept.pictures[0];
  // The expanded drawing is always 24-bit, whatever the case expects of the kept one.
  EXPECT_EQ(a.bitCount, 24);
  EXPECT_EQ(b.bitCount, c.bitCount);
  EXPECT_EQ(b.compression, c.compression);
  // Place, size and pixels must match exactly, kept or not; only depth and compression may differ.
  EXPECT_EQ(b.dest.left, a.dest.left);
  EXPECT_EQ(b.dest.top, a.dest.top);
  EXPECT_EQ(b.dest.right, a.dest.right);
  EXPECT_EQ(b.dest.bottom, a.dest.bottom);
  EXPECT_EQ(b.width, a.width);
  EXPECT_EQ(b.height, a.height);
  EXPECT_EQ(b.pixels, a.pixels);
}

// Maps the unit square to 40 x 20 points at (10, 10), with no turn, mirror or shear. The cases
// that change this matrix expect 24.
const std::string kUpright = "q 40 0 0 20 10 10 cm /Im0 Do Q";
const std::string kGray4x2 = "/Width 4 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceGray ";
// The explicit length keeps the leading \x00 byte. The 8 bytes fill a 4 x 2 picture at 8 bits;
// with /Height 4, rows 3 and 4 have no data.
const std::string kGraySamples("\x00\x40\x80\xFF\x10\x20\x30\x40", 8);

TEST(KeptPictures, SamplesOfOneComponentOrAPaletteKeepTheirDepth) {
  // 768 zero bytes, written as 1536 hex digits, give 256 black palette entries, so no entry is
  // white.
  const std::string black256 = "<" + std::string(768 * 2, '0') + ">";
  // The same two-colour palette is expected at depth 1 when the data covers every row, but at
  // depth 8 when rows run past the data.
  const Case cases[] = {
      {"gray", kUpright, kGray4x2, kGraySamples, "", 8},
      {"gray, rows past the data white", kUpright, "/Width 4 /Height 4 /BitsPerComponent 8 /ColorSpace /DeviceGray",
       kGraySamples, "", 8},
      {"16-bit gray", kUpright, "/Width 2 /Height 1 /BitsPerComponent 16 /ColorSpace /DeviceGray",
       std::string("\x80\xFF\x20\x00", 4), "", 8},
      {"separation, ink dark", kUpright,
       "/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace [/Separation /Spot /DeviceGray 24 0 R]",
       std::string("\xFF\x20", 2), "", 8},
      {"indexed, three colours, an index past them", kUpright,
       "/Width 4 /Height 1 /BitsPerComponent 8 /ColorSpace [/Indexed /DeviceRGB 2 <FF000000FF000000FF>]",
       std::string("\x00\x01\x02\x07", 4), "", 8},
      {"indexed, two colours", kUpright,
       "/Width 4 /Height 1 /BitsPerComponent 8 /ColorSpace [/Indexed /DeviceRGB 1 <FF000000FF00>]",
       std::string("\x00\x01\x01\x05", 4), "", 1},
      {"indexed, two colours, rows past the data", kUpright,
       "/Width 4 /Height 3 /BitsPerComponent 8 /ColorSpace [/Indexed /DeviceRGB 1 <FF000000FF00>]",
       std::string("\x00\x01\x01\x00", 4), "", 8},
      {"indexed, one-bit samples", kUpright,
       "/Width 4 /Height 2 /BitsPerComponent 1 /ColorSpace [/Indexed /DeviceRGB 1 <FF00000000FF>]",
       std::string("\xA0\x50", 2), "", 1},
      {"indexed, one colour, one-bit samples", kUpright,
       "/Width 4 /Height 1 /BitsPerComponent 1 /ColorSpace [/Indexed /DeviceRGB 0 <00FF00>]", std::string("\xA0", 1),
       "", 1},
      {"bilevel", kUpright, "/Width 9 /Height 2 /BitsPerComponent 1 /ColorSpace /DeviceGray",
       std::string("\xC7\x80\x35\x00", 4), "", 1},
      {"bilevel, decode reversed", kUpright,
       "/Width 9 /Height 2 /BitsPerComponent 1 /ColorSpace /DeviceGray /Decode [1 0]",
       std::string("\xC7\x80\x35\x00", 4), "", 1},
      {"bilevel, rows past the data", kUpright, "/Width 9 /Height 3 /BitsPerComponent 1 /ColorSpace /DeviceGray",
       std::string("\xC7\x80", 2), "", 1},
      {"stencil", kUpright, "/Width 8 /Height 1 /ImageMask true", "\xC7", "", 1},
      {"fax, group 4", kUpright,
       "/Width 8 /Height 1 /BitsPerComponent 1 /ColorSpace /DeviceGray /Filter /CCITTFaxDecode "
       "/DecodeParms << /K -1 >>",
       "\x2F\x40", "", 1},
      {"fax, group 3, black is 1", kUpright,
       "/Width 16 /Height 1 /BitsPerComponent 1 /ColorSpace /DeviceGray /Filter /CCITTFaxDecode "
       "/DecodeParms << /K 0 /BlackIs1 true >>",
       "\x98\xA0", "", 1},
      {"JPEG, colour", kUpright, "/Width 16 /Height 8 /BitsPerComponent 8 /ColorSpace /DeviceRGB /Filter /DCTDecode",
       Jpeg(3), "", 0, qf::BI_JPEG},
      {"JPEG, gray", kUpright, "/Width 16 /Height 8 /BitsPerComponent 8 /ColorSpace /DeviceGray /Filter /DCTDecode",
       Jpeg(1), "", 0, qf::BI_JPEG},
      // Each of these must still become 24-bit pixels.
      {"colour samples", kUpright, "/Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceRGB",
       std::string("\x10\x20\x30", 3), "", 24},
      {"turned a quarter", "q 0 40 -20 0 60 10 cm /Im0 Do Q", kGray4x2, kGraySamples, "", 24},
      {"mirrored", "q -40 0 0 20 60 10 cm /Im0 Do Q", kGray4x2, kGraySamples, "", 24},
      {"upside down", "q 40 0 0 -20 10 30 cm /Im0 Do Q", kGray4x2, kGraySamples, "", 24},
      {"sheared", "q 40 0 10 20 10 10 cm /Im0 Do Q", kGray4x2, kGraySamples, "", 24},
      {"translucent", "q /GS0 gs 40 0 0 20 10 10 cm /Im0 Do Q", kGray4x2, kGraySamples,
       "/ExtGState << /GS0 << /ca 0.5 >> >>", 24},
      {"soft mask", kUpright, kGray4x2 + "/SMask 23 0 R", kGraySamples, "", 24},
      {"colour key", kUpright, kGray4x2 + "/Mask [0 16]", kGraySamples, "", 24},
      {"reduced to the resolution kept", "q 1 0 0 20 10 10 cm /Im0 Do Q",
       "/Width 16 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray", std::string(16, '\x55'), "", 24},
      {"256 colours, none white, rows past the data", kUpright,
       "/Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace [/Indexed /DeviceRGB 255 " + black256 + "]",
       std::string("\x00\x01", 2), "", 24},
      {"JPEG, CMYK", kUpright, "/Width 16 /Height 8 /BitsPerComponent 8 /ColorSpace /DeviceCMYK /Filter /DCTDecode",
       Jpeg(4), "", 24},
      {"JPEG, decode given", kUpright,
       "/Width 16 /Height 8 /BitsPerComponent 8 /ColorSpace /DeviceRGB /Filter /DCTDecode /Decode [0 1 0 1 0 1]",
       Jpeg(3), "", 24},
      {"JPEG, soft mask", kUpright,
       "/Width 16 /Height 8 /BitsPerComponent 8 /ColorSpace /DeviceRGB /Filter /DCTDecode /SMask 23 0 R", Jpeg(3), "",
       24},
  };
  // A failed ASSERT in the helper ends only that case; the loop goes on to the next.
  for (const Case& c : cases) ExpectKeptAsExpanded(c);
}

// Drawn smaller than its pixels and off the device's grid, a kept picture
// still holds every row and column of its own, over the same target.
TEST(KeptPictures, APictureDrawnSmallerThanItsPixelsKeepsAllOfThem) {
  // 8 x 2 gray samples 0, 16, ..., 240, each pixel different.
  std::string samples;
  for (int i = 0; i < 16; ++i) samples += static_cast<char>(i * 16);
  // A 2.3 x 1.1 point target at (10.2, 10.3) covers fewer device pixels than the 16 samples and
  // starts off the pixel grid.
  const auto spec = ImagePage("q 2.3 0 0 1.1 10.2 10.3 cm /Im0 Do Q",
                              "/Width 8 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceGray", samples);
  const auto expanded = RenderPictures(spec, false), kept = RenderPictures(spec, true);
  ASSERT_EQ(expanded.pictures.size(), 1u);
  ASSERT_EQ(kept.pictures.size(), 1u);
  const imagetest::Picture& p = kept.pictures[0];
  EXPECT_EQ(p.bitCount, 8);
  // std::tie compares the two rectangles as tuples, so one failure shows all four edges.
  EXPECT_EQ(std::tie(p.dest.left, p.dest.top, p.dest.right, p.dest.bottom),
            std::tie(expanded.pictures[0].dest.left, expanded.pictures[0].dest.top, expanded.pictures[0].dest.right,
                     expanded.pictures[0].dest.bottom));
  std::vector<std::uint32_t> own;
  // Each gray sample repeated into R, G and B, e.g. 0x30 becomes 0x303030. The kept record must
  // hold all 16 source pixels unscaled.
  for (char c : samples) own.push_back(static_cast<std::uint8_t>(c) * 0x010101u);
  EXPECT_EQ(p.pixels, own);
}

// The data of a kept JPEG picture is the file's, byte for byte.
TEST(KeptPictures, JpegDataReachesTheRecordAsTheFileHoldsIt) {
  const std::string data = Jpeg(3);
  rendertest::Document document;
  // Set before Load so the document keeps pictures when this page renders.
  document.doc->KeepPictures = true;
  ASSERT_TRUE(document.Load(rendertest::MakePdf(
      ImagePage(kUpright, "/Width 16 /Height 8 /BitsPerComponent 8 /ColorSpace /DeviceRGB /Filter /DCTDecode", data))));
  auto metafile = document.Render(1);
  std::string bits;
  // Walks the page-1 metafile record by record; the callback returns 1 every time so enumeration
  // never stops early.
  qf::EnumEnhMetaFile(
      nullptr, metafile->Handle(),
      [&](qf::HDC, qf::HANDLETABLE*, const qf::ENHMETARECORD* r, int, qf::LPARAM) {
        // Only StretchDIBits records carry the picture's bits; the rest are skipped.
        if (r->iType != qf::EMR_STRETCHDIBITS) return 1;
        qf::EMRSTRETCHDIBITS s;
        // Copied into a local struct rather than cast, so the header fields are read from properly
        // aligned storage.
        std::memcpy(static_cast<void*>(&s), r, sizeof s);
        // offBitsSrc counts from the record's start and cbBitsSrc is the byte count. If there are
        // several such records, the last one's bits win.
        bits.assign(reinterpret_cast<const char*>(r) + s.offBitsSrc, s.cbBitsSrc);
        return 1;
      },
      0, nullptr);
  // The record's bits must equal the stream data byte for byte, with no re-encoding.
  EXPECT_EQ(bits, data);
}

}  // namespace
