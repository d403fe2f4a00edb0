// XObjects drawn by Do: image XObjects decoded into a bitmap or a JPEG
// picture and drawn into the unit square of the current transform, and form
// XObjects run through a nested parser in their own resources.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>
#include <unordered_set>
#include <utility>

#include "pdf/kqFilters.h"
#include "pdf/kqPDFConsts.h"
#include "pdf/kqUtils.h"
#include "platform/gdi/JpegDib.h"
#include "platform/vcl/Jpeg.h"
#include "render/kqCCITTFax.h"
#include "render/kqExProPDFDoc.h"
#include "render/kqRenderConsts.h"

namespace {

using TkqPalette = std::vector<std::array<std::uint8_t, 3>>;

// Colour-space names followed to other names or alternates; more means the
// names lead to each other.
constexpr int kqMaxColourSpaceLookups = 4;

bool IntegerOf(const TkqExProPDFDocument& document, TkqPDFObject* object, std::int64_t& value) {
  TkqPDFObject* direct = document.Deref(object);
  if (const auto* i = dynamic_cast<const TkqPDFIntegerObject*>(direct))
    value = i->Value;
  else if (const auto* l = dynamic_cast<const TkqPDFInt64Object*>(direct))
    value = l->Value;
  else
    return false;
  return true;
}

bool NumberOf(const TkqExProPDFDocument& document, TkqPDFObject* object, double& value) {
  TkqPDFObject* direct = document.Deref(object);
  if (const auto* r = dynamic_cast<const TkqPDFRealObject*>(direct)) {
    value = r->Value;
    return std::isfinite(value);
  }
  std::int64_t i;
  if (!IntegerOf(document, direct, i)) return false;
  value = static_cast<double>(i);
  return true;
}

const TkqPDFNameObject* NameOf(const TkqExProPDFDocument& document, TkqPDFObject* object) {
  return dynamic_cast<const TkqPDFNameObject*>(document.Deref(object));
}

// A stream's data through its filters, no stage giving more than `limit`
// bytes (the filters' error past it).
std::unique_ptr<qf::TMemoryStream> DecodeLimited(const TkqPDFStreamObject& stream, const TkqExProPDFDocument& document,
                                                 std::int64_t limit) {
  return DecodeStream(stream, document.ObjectStore.get(), std::min(limit, kqMaxDecodedStreamSize));
}

// An /Indexed lookup table holds at most 256 entries of 4 bytes; a stream
// that decodes to much more is not a table.
constexpr std::int64_t kqMaxLookupTableSize = std::int64_t{1} << 20;

// CMYK bytes as RGB, the way the k operator turns its colours.
void CMYKToRGB(const std::uint8_t* cmyk, std::uint8_t* rgb) {
  const int k = cmyk[3];
  for (int i = 0; i < 3; ++i) rgb[i] = static_cast<std::uint8_t>(255 - std::min(255, cmyk[i] + k));
}

// --- Colour spaces of images

// What the samples of an image are: how many components each has, whether a
// one-component tint is ink (dark at 1), and for /Indexed the palette.
struct TkqImageSpace {
  int Components = 0;  // 0: not a space images are drawn in
  bool Inverted = false;
  bool Indexed = false;
  TkqPalette Palette;
};

class TkqImageSpaceReader {
 public:
  explicit TkqImageSpaceReader(const TkqExProPDFDocument& document) : document_(document) {}

  // `object` is the /ColorSpace value: a name (a device family, or a name of
  // the resources' /ColorSpace) or an array.
  TkqImageSpace Read(TkqPDFObject* object, bool allowIndexed = true) {
    TkqImageSpace space;
    TkqPDFObject* direct = document_.Deref(object);
    if (const auto* name = dynamic_cast<const TkqPDFNameObject*>(direct)) {
      if (SetFamily(name->Value, space)) return space;
      if (++lookups_ > kqMaxColourSpaceLookups) return space;
      return Read(document_.FindResource("/ColorSpace", name->Value), allowIndexed);
    }
    const auto* array = dynamic_cast<const TkqPDFArrayObject*>(direct);
    if (array == nullptr) return space;
    const TkqPDFNameObject* family = NameOf(document_, array->GetItem(0));
    if (family == nullptr) return space;
    const std::string& f = family->Value;
    if (f == "/ICCBased") return ICCBased(array->GetItem(1));
    if (f == "/CalGray")
      space.Components = 1;
    else if (f == "/CalRGB" || f == "/Lab")
      space.Components = 3;
    else if (f == "/Separation")
      space.Components = 1, space.Inverted = true;
    else if (f == "/DeviceN")
      DeviceN(array->GetItem(1), space);
    else if (f == "/Indexed" || f == "/I") {
      if (allowIndexed) Indexed(*array, space);
    } else if (array->GetCount() == 1) {
      SetFamily(f, space);
    }
    return space;
  }

 private:
  static bool SetFamily(const std::string& name, TkqImageSpace& space) {
    if (name == "/DeviceGray" || name == "/G" || name == "/CalGray")
      space.Components = 1;
    else if (name == "/DeviceRGB" || name == "/RGB" || name == "/CalRGB")
      space.Components = 3;
    else if (name == "/DeviceCMYK" || name == "/CMYK")
      space.Components = 4;
    else
      return false;
    return true;
  }

  TkqImageSpace ICCBased(TkqPDFObject* streamObject) {
    TkqImageSpace space;
    const TkqPDFDictObject* dict = document_.DerefDict(streamObject);
    if (dict == nullptr) return space;
    std::int64_t n = 0;
    if (IntegerOf(document_, dict->GetValueByName("/N"), n) && (n == 1 || n == 3 || n == 4)) {
      space.Components = static_cast<int>(n);
    } else if (TkqPDFObject* alternate = dict->GetValueByName("/Alternate")) {
      if (++lookups_ <= kqMaxColourSpaceLookups) return Read(alternate, false);
    }
    return space;
  }

  void DeviceN(TkqPDFObject* names, TkqImageSpace& space) {
    const auto* array = dynamic_cast<const TkqPDFArrayObject*>(document_.Deref(names));
    if (array == nullptr) return;
    // One colourant is a tint like a separation; three and four are read as
    // RGB and CMYK, which is what such spaces name in practice.
    switch (array->GetCount()) {
      case 1: space.Components = 1, space.Inverted = true; break;
      case 3: space.Components = 3; break;
      case 4: space.Components = 4; break;
      default: break;
    }
  }

  void Indexed(const TkqPDFArrayObject& array, TkqImageSpace& space) {
    const TkqImageSpace base = Read(array.GetItem(1), false);
    std::int64_t hival = 0;
    if (base.Components == 0 || !IntegerOf(document_, array.GetItem(2), hival) || hival < 0) return;
    hival = std::min<std::int64_t>(hival, 255);
    std::string table;
    TkqPDFObject* lookup = document_.Deref(array.GetItem(3));
    if (const auto* stream = dynamic_cast<const TkqPDFStreamObject*>(lookup)) {
      std::unique_ptr<qf::TMemoryStream> decoded = DecodeLimited(*stream, document_, kqMaxLookupTableSize);
      table.assign(reinterpret_cast<const char*>(decoded->Memory()), static_cast<std::size_t>(decoded->Size()));
    } else if (const auto* string = dynamic_cast<const TkqPDFStringObject*>(lookup)) {
      table = string->IsHex ? kqHexToStr(string->GetContent()) : kqUnescapePDFString(string->GetContent());
    } else {
      return;
    }
    // Entries past the table's end are clamped to its last whole entry; a
    // table without one leaves nothing to draw.
    const auto size = static_cast<std::size_t>(base.Components);
    const std::size_t entries = std::min<std::size_t>(static_cast<std::size_t>(hival) + 1, table.size() / size);
    if (entries == 0) return;
    space.Palette.resize(entries);
    for (std::size_t i = 0; i < entries; ++i) {
      const auto* entry = reinterpret_cast<const std::uint8_t*>(table.data()) + i * size;
      std::array<std::uint8_t, 3>& rgb = space.Palette[i];
      if (size == 1) {
        const std::uint8_t v = base.Inverted ? static_cast<std::uint8_t>(255 - entry[0]) : entry[0];
        rgb = {v, v, v};
      } else if (size == 3) {
        rgb = {entry[0], entry[1], entry[2]};
      } else {
        CMYKToRGB(entry, rgb.data());
      }
    }
    space.Components = 1;
    space.Indexed = true;
  }

  const TkqExProPDFDocument& document_;
  int lookups_ = 0;
};

// --- Samples to a bitmap

// A row of samples (starting on a byte) as one byte per component value:
// 1-bit samples as 0 and 1, 8-bit as they are, 16-bit by their high byte.
void UnpackRow(const std::uint8_t* row, std::size_t values, int bits, std::uint8_t* out) {
  if (bits == 8) {
    std::memcpy(out, row, values);
  } else if (bits == 16) {
    for (std::size_t i = 0; i < values; ++i) out[i] = row[2 * i];
  } else {
    for (std::size_t i = 0; i < values; ++i) out[i] = (row[i >> 3] >> (7 - (i & 7))) & 1;
  }
}

// Turns unpacked sample values of one row into BGR pixels.
class TkqRowConverter {
 public:
  TkqRowConverter(const TkqSampleLayout& layout, int components)
      : layout_(layout), components_(components), scaleBits_(layout.Bits == 1 && !layout.Palette) {}

  void Convert(const std::uint8_t* values, int width, std::uint8_t* bgrLine) const {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* bgr = bgrLine + 3 * x;
      const std::uint8_t* v = values + static_cast<std::size_t>(x) * static_cast<std::size_t>(components_);
      if (layout_.Palette) {
        const auto& entry = (*layout_.Palette)[std::min<std::size_t>(v[0], layout_.Palette->size() - 1)];
        bgr[0] = entry[2], bgr[1] = entry[1], bgr[2] = entry[0];
        continue;
      }
      std::uint8_t c[4];
      for (int i = 0; i < components_; ++i) c[i] = scaleBits_ ? static_cast<std::uint8_t>(v[i] ? 255 : 0) : v[i];
      if (components_ == 1) {
        const std::uint8_t g = layout_.Inverted ? static_cast<std::uint8_t>(255 - c[0]) : c[0];
        bgr[0] = bgr[1] = bgr[2] = g;
      } else if (components_ == 3) {
        bgr[0] = c[2], bgr[1] = c[1], bgr[2] = c[0];
      } else {
        std::uint8_t rgb[3];
        CMYKToRGB(c, rgb);
        bgr[0] = rgb[2], bgr[1] = rgb[1], bgr[2] = rgb[0];
      }
    }
  }

 private:
  const TkqSampleLayout& layout_;
  int components_;
  bool scaleBits_;
};

// The components of a layout's samples (1 for palette indices), 0 when the
// layout is none the pictures take.
int LayoutComponents(const TkqSampleLayout& layout) {
  const int components = layout.Palette ? 1 : layout.Components;
  if (layout.Width <= 0 || layout.Height <= 0 || layout.Width > kqMaxImageSide || layout.Height > kqMaxImageSide ||
      std::int64_t{layout.Width} * layout.Height > kqMaxImagePixels)
    return 0;
  if (components != 1 && components != 3 && components != 4) return 0;
  if (layout.Bits != 1 && layout.Bits != 8 && layout.Bits != 16) return 0;
  if (layout.Palette && (layout.Palette->empty() || layout.Bits == 16)) return 0;
  if (!layout.PaddedRows && layout.Bits != 1) return 0;
  return components;
}

// Rows of samples held in memory, as the layout lays them out.
std::unique_ptr<TkqSampleRows> RowsOf(std::string_view samples, const TkqSampleLayout& layout) {
  const int components = std::max(LayoutComponents(layout), 1);
  const std::uint64_t bits = std::uint64_t(layout.Width) * std::uint64_t(components) * std::uint64_t(layout.Bits);
  return kqMemoryRows(samples, static_cast<std::size_t>((bits + 7) / 8), layout.PaddedRows ? 0 : bits);
}

}  // namespace

std::size_t kqSampleRowBytes(const TkqSampleLayout& layout) {
  const int components = layout.Palette ? 1 : layout.Components;
  return static_cast<std::size_t>(
      (std::uint64_t(std::max(layout.Width, 0)) * std::uint64_t(std::max(components, 0)) * std::uint64_t(layout.Bits) +
       7) /
      8);
}

bool kqSamplesToTrueColour(TkqSampleRows& rows, const TkqSampleLayout& layout, qf::Dib& dib) {
  const int width = layout.Width, height = layout.Height;
  const int components = LayoutComponents(layout);
  if (components == 0 || rows.RowBytes() != kqSampleRowBytes(layout)) return false;
  const std::uint8_t* samples = rows.Next();
  if (!samples) return false;  // not even one row
  // The row after the one just used, asked for only when it is needed: data
  // past the picture's rows is never read.
  auto advance = [&](std::int64_t y) {
    if (samples && y + 1 < height) samples = rows.Next();
  };
  const int outWidth = layout.MaxWidth > 0 ? std::min(width, layout.MaxWidth) : width;
  const int outHeight = layout.MaxHeight > 0 ? std::min(height, layout.MaxHeight) : height;
  if (!dib.Create(outWidth, outHeight, 24)) return false;
  // Rows past the data are white, as they would show.
  auto fillWhite = [](std::uint8_t* line, std::size_t bytes) { std::memset(line, 0xFF, bytes); };

  const auto values = static_cast<std::size_t>(width) * static_cast<std::size_t>(components);
  std::vector<std::uint8_t> unpacked(values);
  const TkqRowConverter converter(layout, components);
  const std::size_t lineBytes = static_cast<std::size_t>(width) * 3;
  if (outWidth == width && outHeight == height) {
    for (int y = 0; y < height; advance(y), ++y) {
      if (!samples) {
        fillWhite(dib.Row(y), lineBytes);
        continue;
      }
      UnpackRow(samples, values, layout.Bits, unpacked.data());
      converter.Convert(unpacked.data(), width, dib.Row(y));
    }
    return true;
  }
  // Each pixel is the mean of the samples of its area, read a row at a time.
  std::vector<std::uint8_t> line(lineBytes);
  std::vector<int> columnOf(static_cast<std::size_t>(width));
  std::vector<std::uint32_t> columnCount(static_cast<std::size_t>(outWidth), 0);
  for (int x = 0; x < width; ++x) {
    columnOf[x] = static_cast<int>(std::int64_t{x} * outWidth / width);
    ++columnCount[columnOf[x]];
  }
  std::vector<std::uint64_t> sums(static_cast<std::size_t>(outWidth) * 3);
  for (int oy = 0; oy < outHeight; ++oy) {
    const auto first = std::int64_t{oy} * height / outHeight;
    const auto last = std::int64_t{oy + 1} * height / outHeight;
    std::fill(sums.begin(), sums.end(), std::uint64_t{0});
    for (std::int64_t y = first; y < last; advance(y), ++y) {
      if (samples) {
        UnpackRow(samples, values, layout.Bits, unpacked.data());
        converter.Convert(unpacked.data(), width, line.data());
      } else {
        fillWhite(line.data(), lineBytes);
      }
      for (int x = 0; x < width; ++x) {
        std::uint64_t* sum = &sums[static_cast<std::size_t>(columnOf[x]) * 3];
        sum[0] += line[3 * x], sum[1] += line[3 * x + 1], sum[2] += line[3 * x + 2];
      }
    }
    const auto down = static_cast<std::uint32_t>(last - first);
    std::uint8_t* out = dib.Row(oy);
    for (int ox = 0; ox < outWidth; ++ox) {
      const std::uint64_t area = std::uint64_t{down} * columnCount[ox];
      for (int c = 0; c < 3; ++c) out[3 * ox + c] = static_cast<std::uint8_t>((sums[3 * ox + c] + area / 2) / area);
    }
  }
  return true;
}

std::unique_ptr<qf::TBitmap> kqSamplesToBitmap(std::string_view samples, const TkqSampleLayout& layout) {
  qf::Dib dib;
  if (!kqSamplesToTrueColour(*RowsOf(samples, layout), layout, dib)) return nullptr;
  auto bitmap = std::make_unique<qf::TBitmap>();
  bitmap->AdoptPixels(std::move(dib));
  return bitmap;
}

// --- Samples kept at their depth

namespace {

// The colour table of samples kept at their depth: a palette's own colours
// (1-bit samples reach its first two only), two for 1-bit samples (set is
// white), 256 grays for the rest.
std::vector<qf::RGBQUAD> KeptTable(const TkqSampleLayout& layout) {
  std::vector<qf::RGBQUAD> table;
  auto add = [&](std::uint8_t r, std::uint8_t g, std::uint8_t b) { table.push_back({b, g, r, 0}); };
  if (layout.Palette) {
    const TkqPalette& palette = *layout.Palette;
    const std::size_t entries = layout.Bits == 1 ? 2 : palette.size();
    for (std::size_t i = 0; i < entries; ++i) {
      const auto& entry = palette[std::min(i, palette.size() - 1)];
      add(entry[0], entry[1], entry[2]);
    }
  } else {
    const int levels = layout.Bits == 1 ? 2 : 256;
    for (int i = 0; i < levels; ++i) {
      const auto level = static_cast<std::uint8_t>(i * 255 / (levels - 1));
      const std::uint8_t g = layout.Inverted ? static_cast<std::uint8_t>(255 - level) : level;
      add(g, g, g);
    }
  }
  return table;
}

// The index of white in `table`, added when missing and there is room;
// -1 when there is none.
int WhiteIndex(std::vector<qf::RGBQUAD>& table) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    const qf::RGBQUAD& q = table[i];
    if (q.rgbRed == 255 && q.rgbGreen == 255 && q.rgbBlue == 255) return static_cast<int>(i);
  }
  if (table.size() >= 256) return -1;
  table.push_back({255, 255, 255, 0});
  return static_cast<int>(table.size() - 1);
}

// One row of indices (each at most `last`) packed one bit a pixel, the bits
// past the row's end clear.
void PackBits(const std::uint8_t* indices, int width, std::uint8_t last, std::uint8_t* out) {
  std::memset(out, 0, (static_cast<std::size_t>(width) + 7) / 8);
  for (int x = 0; x < width; ++x)
    if (std::min(indices[x], last)) out[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
}

}  // namespace

bool kqSamplesToDib(TkqSampleRows& rows, const TkqSampleLayout& layout, qf::Dib& dib) {
  const int width = layout.Width, height = layout.Height;
  if (!layout.Palette && layout.Components != 1) return false;
  if ((layout.MaxWidth > 0 && width > layout.MaxWidth) || (layout.MaxHeight > 0 && height > layout.MaxHeight))
    return false;
  if (LayoutComponents(layout) != 1 || rows.RowBytes() != kqSampleRowBytes(layout)) return false;

  std::vector<qf::RGBQUAD> table = KeptTable(layout);
  // Palette indices past the palette take its last entry.
  const auto last = static_cast<std::uint8_t>(table.size() - 1);
  int depth = table.size() <= 2 ? 1 : 8;
  // White for rows past the data, known to be needed only once the data ends.
  std::vector<qf::RGBQUAD> withWhite = table;
  const int white = WhiteIndex(withWhite);
  const std::uint8_t* samples = rows.Next();
  if (!samples) return false;  // not even one row
  if (!dib.Create(width, height, depth)) return false;

  const std::size_t packedBytes = (static_cast<std::size_t>(width) + 7) / 8;
  std::vector<std::uint8_t> unpacked(static_cast<std::size_t>(width));
  qf::LONG y = 0;
  for (; y < height && samples; ++y, samples = y < height ? rows.Next() : nullptr) {
    std::uint8_t* out = dib.Row(y);
    if (depth == 1 && layout.Bits == 1) {
      // Set bits are index 1 in both tables: the row as it is.
      std::memcpy(out, samples, packedBytes);
      if (width % 8) out[packedBytes - 1] &= static_cast<std::uint8_t>(0xFF00 >> (width % 8));
      continue;
    }
    const std::uint8_t* indices = samples;
    if (layout.Bits != 8) {
      UnpackRow(samples, unpacked.size(), layout.Bits, unpacked.data());
      indices = unpacked.data();
    }
    if (depth == 1) {
      PackBits(indices, width, last, out);
    } else if (last == 255) {
      std::memcpy(out, indices, unpacked.size());
    } else {
      for (int x = 0; x < width; ++x) out[x] = std::min(indices[x], last);
    }
  }
  if (y < height) {
    // Rows past the data: white (a fresh DIB holds index 0).
    if (white < 0) {
      dib.Clear();
      return false;
    }
    if (depth == 1 && white >= 2) {
      // Two colours and white: 8 bits.
      qf::Dib wider;
      if (!wider.Create(width, height, 8)) return false;
      for (qf::LONG row = 0; row < y; ++row)
        for (int x = 0; x < width; ++x) wider.Row(row)[x] = (dib.Row(row)[x >> 3] >> (7 - (x & 7))) & 1;
      dib = std::move(wider);
      depth = 8;
    }
    table = std::move(withWhite);
    for (; y < height && white; ++y) {
      std::uint8_t* out = dib.Row(y);
      if (depth == 8) {
        std::memset(out, white, static_cast<std::size_t>(width));
      } else {
        std::memset(out, 0xFF, packedBytes);
        if (width % 8) out[packedBytes - 1] &= static_cast<std::uint8_t>(0xFF00 >> (width % 8));
      }
    }
  }
  dib.Palette() = std::move(table);
  return true;
}

bool kqSamplesToDib(std::string_view samples, const TkqSampleLayout& layout, qf::Dib& dib) {
  return kqSamplesToDib(*RowsOf(samples, layout), layout, dib);
}

// --- Finding an XObject

namespace {

// Resource dictionaries one nested search visits at most: a content that
// names many missing XObjects must not walk a large document's every form
// for each of them.
constexpr std::size_t kqMaxXObjectSearch = 1024;

// The nested search: the entries of one resource dictionary's /XObject in
// order, and the /Resources of each XObject listed, each dictionary once.
TkqPDFObject* SearchXObjects(const TkqExProPDFDocument& document, const TkqPDFDictObject* resources,
                             std::string_view name, std::unordered_set<const TkqPDFDictObject*>& visited, int depth) {
  if (resources == nullptr || depth > kqMaxFormNesting || visited.size() >= kqMaxXObjectSearch ||
      !visited.insert(resources).second)
    return nullptr;
  const TkqPDFDictObject* xobjects = document.DerefDict(resources->GetValueByName("/XObject"));
  if (xobjects == nullptr) return nullptr;
  if (TkqPDFObject* found = document.Deref(xobjects->GetValueByName(name))) return found;
  for (int i = 0; i < xobjects->GetCount(); ++i) {
    const TkqPDFDictObject* entry = document.DerefDict(xobjects->GetValue(i));
    if (entry == nullptr) continue;
    if (TkqPDFObject* found =
            SearchXObjects(document, document.DerefDict(entry->GetValueByName("/Resources")), name, visited, depth + 1))
      return found;
  }
  return nullptr;
}

}  // namespace

TkqPDFObject* TkqExProPDFDocument::FindXObject(std::string_view name) const {
  if (TkqPDFObject* found = FindResource("/XObject", name)) return found;
  std::unordered_set<const TkqPDFDictObject*> visited;
  for (auto it = ResourceStack.rbegin(); it != ResourceStack.rend(); ++it) {
    if (TkqPDFObject* found = SearchXObjects(*this, *it, name, visited, 0)) return found;
  }
  return nullptr;
}

// --- Loading an XObject

namespace {

// Saves the graphics state for the life of the scope: what a form sets,
// its clip included, ends with it.
class TkqGraphicsScope {
 public:
  explicit TkqGraphicsScope(qf::GpGraphics* graphics) : graphics_(graphics) {
    if (graphics_) qf::GdipSaveGraphics(graphics_, &token_);
  }
  ~TkqGraphicsScope() {
    if (graphics_) qf::GdipRestoreGraphics(graphics_, token_);
  }
  TkqGraphicsScope(const TkqGraphicsScope&) = delete;
  TkqGraphicsScope& operator=(const TkqGraphicsScope&) = delete;

 private:
  qf::GpGraphics* graphics_;
  qf::GraphicsState token_ = 0;
};

}  // namespace

std::unique_ptr<TkqPDFImageItem> TkqExProPDFDocument::LoadXObject(TkqPDFObject* xobject, int maxWidth, int maxHeight) {
  auto* stream = dynamic_cast<TkqPDFStreamObject*>(Deref(xobject));
  if (stream == nullptr) return nullptr;
  const TkqPDFNameObject* subtype = NameOf(*this, stream->Dict()->GetValueByName("/Subtype"));
  if (subtype == nullptr) return nullptr;
  if (subtype->Value == "/Form") return DrawFormXObject(*stream);
  if (subtype->Value != "/Image") return nullptr;
  const TkqXObjectScope scope(*this, stream);
  // Image data that does not decode (a filter error, a JPEG libjpeg
  // refuses, memory) draws nothing, and the page goes on.
  try {
    return LoadImageXObject(*stream, maxWidth, maxHeight);
  } catch (const qf::Exception& e) {
    NoteFailure(&TkqFailureCount::Images, "Image" + ObjectNumberText(xobject) + ": " + e.Message());
  } catch (const std::bad_alloc&) {
    NoteFailure(&TkqFailureCount::Images, "Image" + ObjectNumberText(xobject) + ": out of memory");
  } catch (const std::length_error&) {
    NoteFailure(&TkqFailureCount::Images, "Image" + ObjectNumberText(xobject) + ": too large");
  }
  return nullptr;
}

std::unique_ptr<TkqPDFImageItem> TkqExProPDFDocument::DrawFormXObject(TkqPDFStreamObject& form) {
  if (FormDepth() >= kqMaxFormNesting || !SpendPageWork(true)) return nullptr;
  if (std::find(XObjectStack.begin(), XObjectStack.end(), &form) != XObjectStack.end()) return nullptr;
  TkqPDFContentStreamParser* outer = CurrentParser;
  if (outer == nullptr) return nullptr;

  std::string content;
  try {
    // A form's content is held to the page's limit: a form drawn is part of its page.
    std::unique_ptr<qf::TMemoryStream> decoded =
        DecodeLimited(form, *this, static_cast<std::int64_t>(kqMaxPageContentSize));
    content.assign(reinterpret_cast<const char*>(decoded->Memory()), static_cast<std::size_t>(decoded->Size()));
  } catch (const qf::Exception& e) {
    // A form whose data does not decode draws nothing.
    NoteFailure(&TkqFailureCount::Images, "Form" + ObjectNumberText(&form) + ": " + e.Message());
    return nullptr;
  }
  auto parser = std::make_unique<TkqPDFContentStreamParser>(std::move(content));
  parser->PageWidth = outer->PageWidth;
  parser->PageHeight = outer->PageHeight;
  parser->PageNumber = outer->PageNumber;
  parser->PageTransform = outer->PageTransform;
  const TkqPDFDictObject* dict = form.Dict();
  if (const auto* matrix = dynamic_cast<const TkqPDFArrayObject*>(Deref(dict->GetValueByName("/Matrix")))) {
    double m[6];
    bool complete = matrix->GetCount() >= 6;
    for (int i = 0; complete && i < 6; ++i) complete = NumberOf(*this, matrix->GetItem(i), m[i]);
    if (complete) std::copy(m, m + 6, parser->FormXObjectMatrix);
  }

  TkqPDFDictObject* resources = DerefDict(dict->GetValueByName("/Resources"));
  const TkqResourceScope resourceScope(*this, resources);
  if (resources != nullptr) {
    if (const TkqPDFDictObject* fonts = DerefDict(resources->GetValueByName("/Font"))) LoadPageFonts(fonts);
  }
  const TkqXObjectScope xobjectScope(*this, &form);
  const TkqGraphicsScope graphicsScope(Graphics);
  parser->ParseContent(*this, kqParseForm);
  return nullptr;
}

namespace {

// The picture of samples read from the rows `makeRows` gives: kept at
// their depth when `keep` and they can be, else 24 bits; either way made as
// the drawing layer records it, a row at a time, the samples never held.
std::unique_ptr<TkqPDFImageItem> PictureOf(const std::function<std::unique_ptr<TkqSampleRows>()>& makeRows,
                                           const TkqSampleLayout& layout, bool keep) {
  auto image = std::make_unique<qf::GpImage>();
  std::unique_ptr<TkqSampleRows> rows = makeRows();
  if (!rows) return nullptr;
  if (!keep || !kqSamplesToDib(*rows, layout, image->indexed)) {
    if (rows->Started()) rows = makeRows();
    if (!rows || !kqSamplesToTrueColour(*rows, layout, image->indexed)) return nullptr;
  }
  image->width = static_cast<qf::UINT>(image->indexed.Width());
  image->height = static_cast<qf::UINT>(image->indexed.Height());
  return std::make_unique<TkqPDFImageItem>(std::move(image));
}

// Whether an image may be kept as it is: nothing of it is transparent (we
// draw masks and colour keys as if opaque; a kept picture must stay so in
// every reader).
bool Keepable(const TkqPDFDictObject& dict) {
  return dict.GetValueByName("/SMask") == nullptr && dict.GetValueByName("/Mask") == nullptr;
}

// JPEG data kept as it is: one or three components (CMYK pictures need
// their colours turned), the picture's size its own header's.
std::unique_ptr<TkqPDFImageItem> KeptJpeg(qf::TMemoryStream& data) {
  const auto* bytes = static_cast<const std::uint8_t*>(data.Memory());
  const auto size = static_cast<std::size_t>(data.Size());
  qf::JpegInfo info;
  if (!qf::ReadJpegInfo(bytes, size, info) || (info.components != 1 && info.components != 3)) return nullptr;
  auto image = std::make_unique<qf::GpImage>();
  image->width = static_cast<qf::UINT>(info.width);
  image->height = static_cast<qf::UINT>(info.height);
  image->jpeg.assign(bytes, bytes + size);
  return std::make_unique<TkqPDFImageItem>(std::move(image));
}

// A JPEG picture decoded into 24 bits a row at a time: when it is larger
// than the page needs, at the smallest of libjpeg's scales that keeps the
// pixels needed, averaged down to them (a photograph of a hundred megapixels
// drawn small is never held whole).
std::unique_ptr<TkqPDFImageItem> DecodedJpeg(qf::TMemoryStream& data, TkqSampleLayout layout) {
  const std::string_view bytes(reinterpret_cast<const char*>(data.Memory()), static_cast<std::size_t>(data.Size()));
  int width = 0, height = 0, components = 0;
  const int minWidth = layout.MaxWidth > 0 ? std::min(layout.Width, layout.MaxWidth) : layout.Width;
  const int minHeight = layout.MaxHeight > 0 ? std::min(layout.Height, layout.MaxHeight) : layout.Height;
  std::unique_ptr<TkqSampleRows> rows = kqJpegRows(bytes, minWidth, minHeight, width, height, components);
  if (!rows) throw qf::Exception("JPEG data does not decode");
  layout.Width = width, layout.Height = height, layout.Components = components, layout.Bits = 8;
  bool first = true;
  return PictureOf(
      [&]() {
        if (!std::exchange(first, false)) rows = kqJpegRows(bytes, minWidth, minHeight, width, height, components);
        return std::move(rows);
      },
      layout, false);
}

// Group 3 data decodes to a byte a pixel, 0 or 255: as bits it is the same
// picture in an eighth of the memory.
std::vector<std::uint8_t> PackedFaxRows(const std::vector<std::uint8_t>& pixels, int width) {
  const std::size_t rowBytes = (static_cast<std::size_t>(width) + 7) / 8;
  const std::size_t rows = pixels.size() / static_cast<std::size_t>(width);
  std::vector<std::uint8_t> packed(rows * rowBytes, 0);
  for (std::size_t y = 0; y < rows; ++y) {
    const std::uint8_t* in = pixels.data() + y * static_cast<std::size_t>(width);
    std::uint8_t* out = packed.data() + y * rowBytes;
    for (int x = 0; x < width; ++x)
      if (in[x]) out[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
  }
  return packed;
}

// A /Decode of [1 0] on one-bit samples: 0 is the bright end. Scanners and
// stencils write it; read as [0 1] the picture would be its own negative.
bool DecodeReversed(const TkqExProPDFDocument& document, const TkqPDFDictObject& dict) {
  const auto* decode = dynamic_cast<const TkqPDFArrayObject*>(document.Deref(dict.GetValueByName("/Decode")));
  double low = 0, high = 1;
  if (decode == nullptr || decode->GetCount() < 2 || !NumberOf(document, decode->GetItem(0), low) ||
      !NumberOf(document, decode->GetItem(1), high))
    return false;
  return low > high;
}

// Fax data: of the parameters (those of the fax stage) /K chooses the
// coding, and /BlackIs1 says the decoded bits are the other way round (1 is
// black), as scanners write them. The rest describe the data's framing,
// which the decoders find for themselves.
std::unique_ptr<TkqPDFImageItem> LoadFaxImage(const TkqExProPDFDocument& document, const TkqPDFDictObject& dict,
                                              std::size_t stage, std::string_view data, TkqSampleLayout layout,
                                              bool keep) {
  const int width = layout.Width, height = layout.Height;
  std::int64_t k = 0;
  bool blackIs1 = false;
  TkqPDFObject* parms = document.Deref(dict.GetValueByName("/DecodeParms"));
  if (const auto* array = dynamic_cast<const TkqPDFArrayObject*>(parms)) {
    parms = document.Deref(array->GetItem(static_cast<int>(stage)));
  }
  if (const auto* parmsDict = dynamic_cast<const TkqPDFDictObject*>(parms)) {
    if (TkqPDFObject* value = parmsDict->GetValueByName("/K")) {
      if (!IntegerOf(document, value, k)) return nullptr;
    }
    const auto* flag = dynamic_cast<const TkqPDFBooleanObject*>(document.Deref(parmsDict->GetValueByName("/BlackIs1")));
    blackIs1 = flag != nullptr && flag->Value;
  }
  layout.Inverted = blackIs1 != DecodeReversed(document, dict);
  std::vector<std::uint8_t> pixels;
  int rows = 0;
  if (k == 0) {
    pixels = PackedFaxRows(kqDecodeCCITTGroup3(data, width, height, &rows), width);
    layout.Bits = 1;
  } else if (k == -1) {
    pixels = kqDecodeCCITTGroup4(data, width, height, &rows);
    layout.Bits = 1;
    layout.PaddedRows = false;
  } else {
    return nullptr;  // mixed one- and two-dimensional coding
  }
  // Data that completes no row shows nothing of the picture.
  if (rows == 0) return nullptr;
  const std::string_view samples(reinterpret_cast<const char*>(pixels.data()), pixels.size());
  const std::size_t rowBytes = kqSampleRowBytes(layout);
  const std::uint64_t rowBits = layout.PaddedRows ? 0 : std::uint64_t(width);
  return PictureOf([&] { return kqMemoryRows(samples, rowBytes, rowBits); }, layout, keep);
}

}  // namespace

std::unique_ptr<TkqPDFImageItem> TkqExProPDFDocument::LoadImageXObject(const TkqPDFStreamObject& image, int maxWidth,
                                                                       int maxHeight) {
  const TkqPDFDictObject* dict = image.Dict();
  std::int64_t width = 0, height = 0, bits = 0;
  if (!IntegerOf(*this, dict->GetValueByName("/Width"), width) ||
      !IntegerOf(*this, dict->GetValueByName("/Height"), height))
    return nullptr;
  if (width <= 0 || height <= 0 || width > kqMaxImageSide || height > kqMaxImageSide ||
      width * height > kqMaxImagePixels)
    return nullptr;
  TkqSampleLayout layout;
  layout.Width = static_cast<int>(width);
  layout.Height = static_cast<int>(height);
  layout.MaxWidth = maxWidth;
  layout.MaxHeight = maxHeight;

  const TkqDecodeFilters filters = GetDecodeFilters(dict->GetValueByName("/Filter"), ObjectStore.get());
  const std::vector<TkqDecodeParams> params =
      GetDecodeParams(dict->GetValueByName("/DecodeParms"), filters.size(), ObjectStore.get());
  // Predictors other than the TIFF and PNG ones would leave predicted bytes,
  // drawn as if they were the picture.
  for (std::size_t i = 0; i < filters.size(); ++i) {
    if (filters[i] != ftFlateDecode && filters[i] != ftLZWDecode) continue;
    const int predictor = i < params.size() ? params[i].Predictor : 1;
    if (predictor > 1 && predictor != 2 && (predictor < 10 || predictor > 15)) return nullptr;
  }
  // JPEG and fax data stay encoded through the stream filters; they must be
  // the last stage.
  std::size_t encodedStage = filters.size();
  for (std::size_t i = 0; i < filters.size(); ++i) {
    if (filters[i] == ftDCTDecode || filters[i] == ftCCITTFaxDecode) {
      if (i + 1 != filters.size()) return nullptr;
      encodedStage = i;
    }
  }

  // What the picture may take in the page's metafile: 24 bits a pixel of the
  // size the page needs.
  const std::int64_t shownWidth = maxWidth > 0 ? std::min<std::int64_t>(width, maxWidth) : width;
  const std::int64_t shownHeight = maxHeight > 0 ? std::min<std::int64_t>(height, maxHeight) : height;
  if (!SpendPagePictures(static_cast<std::uint64_t>(shownWidth * shownHeight * 3))) return nullptr;

  const bool keep = KeepPictures && Keepable(*dict);
  if (encodedStage < filters.size()) {
    // JPEG and fax data are never larger than a few bytes a pixel; data that
    // filters inflate beyond that (or beyond the encoded picture limit) is
    // refused as soon as it passes. Data stored as it is counts at its size.
    const std::int64_t limit =
        std::max(image.Data()->Size(), std::min(width * height * 4 + (std::int64_t{1} << 20), kqMaxEncodedPictureSize));
    std::unique_ptr<qf::TMemoryStream> decoded = DecodeStream(image, ObjectStore.get(), limit);
    if (filters[encodedStage] == ftDCTDecode) {
      // A /Decode changes the colours the data gives, and a picture larger
      // than the page needs is averaged down: such pictures are decoded.
      if (keep && dict->GetValueByName("/Decode") == nullptr && shownWidth == width && shownHeight == height) {
        if (auto kept = KeptJpeg(*decoded)) return kept;
      }
      return DecodedJpeg(*decoded, layout);
    }
    const std::string_view data(reinterpret_cast<const char*>(decoded->Memory()),
                                static_cast<std::size_t>(decoded->Size()));
    return LoadFaxImage(*this, *dict, encodedStage, data, layout, keep);
  }

  // Samples the filters give: their layout first, so that no stage is let
  // decode far more than the picture holds.
  if (!IntegerOf(*this, dict->GetValueByName("/BitsPerComponent"), bits)) {
    // An image mask may leave out its one bit.
    const auto* mask = dynamic_cast<const TkqPDFBooleanObject*>(Deref(dict->GetValueByName("/ImageMask")));
    bits = mask && mask->Value ? 1 : 0;
  }
  if (bits != 1 && bits != 8 && bits != 16) return nullptr;
  TkqImageSpace space;
  if (TkqPDFObject* colourSpace = dict->GetValueByName("/ColorSpace")) {
    space = TkqImageSpaceReader(*this).Read(colourSpace);
  } else {
    space.Components = 1;  // image masks (their stencil shown as gray)
  }
  if (space.Components == 0) return nullptr;
  layout.Bits = static_cast<int>(bits);
  layout.Components = space.Components;
  layout.Inverted = space.Inverted;
  if (bits == 1 && !space.Indexed && DecodeReversed(*this, *dict)) layout.Inverted = !layout.Inverted;
  if (space.Indexed) layout.Palette = &space.Palette;
  // Room for the PNG predictors' tag byte of each row and for data that runs
  // on a little: no stage may give more (the rows read are never more than
  // the samples, but a stage before the last could inflate without bound).
  const std::int64_t expected = (width * space.Components * bits + 7) / 8 * height;
  const std::int64_t limit = std::min(kqMaxDecodedStreamSize, expected + height + (std::int64_t{1} << 20));
  const std::size_t rowBytes = kqSampleRowBytes(layout);
  return PictureOf([&] { return kqStreamRows(image, ObjectStore.get(), rowBytes, limit); }, layout, keep);
}

// --- Do

namespace {

struct TkqImageDeleter {
  void operator()(qf::GpImage* image) const { qf::GdipDisposeImage(image); }
};
using TkqGpImage = std::unique_ptr<qf::GpImage, TkqImageDeleter>;

struct TkqAttributesDeleter {
  void operator()(qf::GpImageAttributes* attributes) const { qf::GdipDisposeImageAttributes(attributes); }
};

// The drawing layer's image of a picture. A bitmap is handed over pixel by
// pixel, as loading it from its saved form would give it; a JPEG picture is
// loaded from its data.
TkqGpImage ToGpImage(qf::TGraphic& picture) {
  if (auto* bitmap = dynamic_cast<qf::TBitmap*>(&picture); bitmap && bitmap->PixelFormat() == qf::pf24bit) {
    auto image = std::make_unique<qf::GpImage>();
    image->width = static_cast<qf::UINT>(bitmap->Width());
    image->height = static_cast<qf::UINT>(bitmap->Height());
    image->pixelFormat = qf::PixelFormat24bppRGB;
    image->pixels.resize(static_cast<std::size_t>(image->width) * image->height);
    for (int y = 0; y < bitmap->Height(); ++y) {
      const std::uint8_t* line = bitmap->ScanLine(y);
      std::uint32_t* out = image->pixels.data() + static_cast<std::size_t>(y) * image->width;
      for (qf::UINT x = 0; x < image->width; ++x, line += 3)
        out[x] = 0xFF000000u | (std::uint32_t{line[2]} << 16) | (std::uint32_t{line[1]} << 8) | line[0];
    }
    return TkqGpImage(image.release());
  }
  qf::TMemoryStream stream;
  picture.SaveToStream(stream);
  stream.SetPosition(0);
  qf::GpImage* image = nullptr;
  if (qf::GdipLoadImageFromStream(&stream, &image) != qf::Ok) return nullptr;
  return TkqGpImage(image);
}

}  // namespace

void TkqPDFContentStreamParser::DrawXObject() {
  std::string name;
  if (!PopOperand(name)) return;
  TkqPDFObject* xobject = Document->FindXObject(name);
  if (xobject == nullptr) return;
  // The pixels an image needs: kqMaxImageDpi over the size of the unit
  // square on the page (world units are points).
  const qf::XFormD world = World();
  auto pixelsFor = [](qf::DPoint side) {
    const double pixels = std::ceil(std::hypot(side.x, side.y) / 72 * kqMaxImageDpi);
    if (!(pixels < kqMaxImageSide)) return 0;  // no limit (or a transform beyond any page)
    return std::max(1, static_cast<int>(pixels));
  };
  std::unique_ptr<TkqPDFImageItem> item =
      Document->LoadXObject(xobject, pixelsFor(world.ApplyVector(1, 0)), pixelsFor(world.ApplyVector(0, 1)));
  if (item && item->Kept) {
    DrawImage(*item->Kept);
  } else if (item && item->Picture) {
    // A picture lost on its way to the page is told as an image that failed.
    if (const std::string lost = DrawPicture(std::move(item->Picture)); !lost.empty()) {
      Document->NoteFailure(&TkqFailureCount::Images, "Image" + Document->ObjectNumberText(xobject) + ": " + lost);
    }
  }
}

std::string TkqPDFContentStreamParser::DrawPicture(std::unique_ptr<qf::TGraphic> picture) {
  if (Graphics() == nullptr) return {};
  TkqGpImage image;
  try {
    image = ToGpImage(*picture);
  } catch (const std::bad_alloc&) {
    return "out of memory";
  }
  picture.reset();
  if (!image) return "the picture could not be loaded";
  DrawImage(*image);
  return {};
}

void TkqPDFContentStreamParser::DrawImage(qf::GpImage& image) {
  qf::GpGraphics* graphics = Graphics();
  if (graphics == nullptr) return;
  // The fill alpha scales the picture's alpha through a colour matrix; an
  // opaque picture needs none, which spares a pass over every pixel.
  qf::GpImageAttributes* attributes = nullptr;
  std::unique_ptr<qf::GpImageAttributes, TkqAttributesDeleter> ownedAttributes;
  if (FillAlpha < 1) {
    qf::GdipCreateImageAttributes(&attributes);
    ownedAttributes.reset(attributes);
    qf::ColorMatrix matrix{};
    for (int i = 0; i < 5; ++i) matrix.m[i][i] = 1;
    matrix.m[3][3] = static_cast<qf::REAL>(FillAlpha);
    qf::GdipSetImageAttributesColorMatrix(attributes, qf::ColorAdjustTypeDefault, 1, &matrix, nullptr,
                                          qf::ColorMatrixFlagsDefault);
  }
  // The unit square of the content, drawn with the picture's top row at
  // y = 1: the picture turns and shears with the transform.
  const qf::XFormD kept = World();
  PrependWorld(qf::XFormD(1, 0, 0, 1, 0, -1));
  Checked(qf::GdipDrawImageRectRectI(graphics, &image, 0, 0, 1, 1, 0, 0, static_cast<qf::INT>(image.width),
                                     static_cast<qf::INT>(image.height), qf::UnitPixel, attributes, nullptr, nullptr));
  SetWorld(kept);
}
