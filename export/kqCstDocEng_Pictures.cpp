// Picture conversion for the writers: the PNG encoder, JPEG data, and an
// image item's picture fitted into a bitmap or a metafile of the item's size.
#include <algorithm>
#include <array>
#include <cmath>

#include "export/kqCstDocEng.h"
#include "pdf/kqFilters.h"
#include "pdf/kqPDFConsts.h"
#include "platform/gdi/MetafileDC.h"
#include "platform/vcl/Jpeg.h"

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// Image data is cut into chunks of this size, the last one holding the rest.
constexpr std::int64_t kIdatChunkSize = 10240;

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

// Writes the chunk built in `chunk` (its type and data) with its length in
// front and its CRC behind, then empties `chunk` for the next one.
void EmitChunk(TkqExtMemStream& png, TkqExtMemStream& chunk) {
  png.WriteLong(static_cast<std::uint32_t>(chunk.Size() - 4));
  png.CopyFrom(chunk, 0);
  png.WriteLong(TkqCustomDocumentEngine::ChunkCRC(chunk));
  chunk.Clear();
}

// A length in pixels taken from an item: NaN and values below one pixel
// give one, and never more than `limit`.
int PixelSide(double value, double limit) {
  if (!std::isfinite(value) || value < 1) return 1;
  const double side = std::nearbyint(std::min(value, std::max(1.0, limit)));
  return static_cast<int>(std::max(1.0, side));
}

bool WithinImageLimits(int width, int height) {
  return width >= 1 && height >= 1 && width <= kqMaxImageSide && height <= kqMaxImageSide &&
         static_cast<std::int64_t>(width) * height <= kqMaxImagePixels;
}

int Rounded(double v) { return static_cast<int>(std::nearbyint(v)); }

// A JPEG picture's decoded pixels serve one drawing: the item keeps its
// data, not a decoded copy for every picture of the page.
void ForgetDecodedPixels(qf::TGraphic& graphic) {
  auto* jpeg = dynamic_cast<qf::TJPEGImage*>(&graphic);
  if (jpeg && !jpeg->Data().empty()) jpeg->ReleaseBitmap();
}

bool TrueColourFormat(qf::TPixelFormat format) { return format == qf::pf24bit || format == qf::pfDevice; }

// A 1- or 8-bit picture stretched over all of a bitmap of `width` x
// `height`: its indexes sampled as the blit samples colours, with its
// colour table. Expanded, it gives the pixels the 24-bit bitmap would hold,
// in a third of the memory or less.
std::unique_ptr<qf::TBitmap> SampledAtItsDepth(const qf::Dib& source, int width, int height) {
  const int bits = source.BitsPerPixel();
  qf::Dib sized;
  if (!sized.Create(width, height, bits)) return nullptr;
  sized.Palette() = source.Palette();
  const std::int64_t sourceWidth = source.Width(), sourceHeight = source.Height();
  std::vector<std::int64_t> columns(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) columns[static_cast<std::size_t>(x)] = x * sourceWidth / width;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* from = source.Row(static_cast<qf::LONG>(y * sourceHeight / height));
    std::uint8_t* to = sized.Row(y);
    if (bits == 8) {
      for (int x = 0; x < width; ++x) to[x] = from[columns[static_cast<std::size_t>(x)]];
      continue;
    }
    for (int x = 0; x < width; ++x) {
      const std::int64_t u = columns[static_cast<std::size_t>(x)];
      if ((from[u >> 3] >> (7 - (u & 7))) & 1) to[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
    }
  }
  auto bitmap = std::make_unique<qf::TBitmap>();
  bitmap->AdoptPixels(std::move(sized));
  return bitmap;
}

}  // namespace

// --- PNG

void TkqCustomDocumentEngine::SplitColor(qf::TColor Color, std::uint8_t& R, std::uint8_t& G, std::uint8_t& B) {
  const auto value = static_cast<std::uint32_t>(Color);
  R = static_cast<std::uint8_t>(value);
  G = static_cast<std::uint8_t>(value >> 8);
  B = static_cast<std::uint8_t>(value >> 16);
}

std::uint32_t TkqCustomDocumentEngine::ChunkCRC(qf::TStream& Stream) {
  Stream.SetPosition(0);
  std::uint32_t crc = 0xFFFFFFFFu;
  std::uint8_t buffer[4096];
  for (std::int64_t got; (got = Stream.Read(buffer, sizeof buffer)) > 0;) {
    for (std::int64_t i = 0; i < got; ++i) crc = kCrcTable[(crc ^ buffer[i]) & 0xFF] ^ (crc >> 8);
  }
  Stream.SetPosition(0);
  return crc ^ 0xFFFFFFFFu;
}

std::unique_ptr<TkqExtMemStream> TkqCustomDocumentEngine::BitmapToPNG(qf::TBitmap& Bitmap,
                                                                      qf::TColor TransparentColor) {
  const int width = Bitmap.Width(), height = Bitmap.Height();
  if (width < 1 || height < 1) throw qf::EInvalidGraphic("Cannot write an empty picture as PNG");
  auto png = std::make_unique<TkqExtMemStream>();
  TkqExtMemStream chunk;
  png->WriteBuffer(kPngSignature, sizeof kPngSignature);

  chunk.WriteString("IHDR");
  chunk.WriteLong(static_cast<std::uint32_t>(width));
  chunk.WriteLong(static_cast<std::uint32_t>(height));
  chunk.WriteBytes({8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, filter set 0, no interlace
  EmitChunk(*png, chunk);

  std::uint8_t r, g, b;
  SplitColor(TransparentColor, r, g, b);
  chunk.WriteString("tRNS");
  chunk.WriteWordArray({r, g, b});
  EmitChunk(*png, chunk);

  // Every row is filter byte 0 and the pixels as R, G, B; palettes are
  // expanded and alpha is dropped.
  const qf::Dib& pixels = Bitmap.Pixels();
  qf::TMemoryStream raw;
  raw.SetSize(static_cast<std::int64_t>(height) * (1 + 3 * static_cast<std::int64_t>(width)));
  auto* out = static_cast<std::uint8_t*>(raw.Memory());
  for (int y = 0; y < height; ++y) {
    *out++ = 0;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t rgb = pixels.GetRgb(x, y);
      *out++ = static_cast<std::uint8_t>(rgb >> 16);
      *out++ = static_cast<std::uint8_t>(rgb >> 8);
      *out++ = static_cast<std::uint8_t>(rgb);
    }
  }
  raw.SetPosition(0);
  std::unique_ptr<qf::TMemoryStream> compressed = TkqFlateFilter().EncodeStream(raw, qf::TCompressionLevel::clMax);
  const std::int64_t size = compressed->Size();
  const auto* data = static_cast<const std::uint8_t*>(compressed->Memory());
  // S div 10240 full chunks and one with the rest, empty when nothing is
  // left.
  for (std::int64_t at = 0, chunks = size / kIdatChunkSize + 1; chunks > 0; --chunks) {
    const std::int64_t count = std::min(kIdatChunkSize, size - at);
    chunk.WriteString("IDAT");
    if (count > 0) chunk.WriteBuffer(data + at, count);
    EmitChunk(*png, chunk);
    at += count;
  }

  chunk.WriteString("IEND");
  EmitChunk(*png, chunk);
  return png;
}

// --- JPEG

std::unique_ptr<qf::TMemoryStream> TkqCustomDocumentEngine::GraphicToJPEGStream(qf::TGraphic& Graphic, int Quality) {
  if (Graphic.Empty() || Graphic.Width() < 1 || Graphic.Height() < 1)
    throw qf::EInvalidGraphic("Cannot write an empty picture as JPEG");
  if (!WithinImageLimits(Graphic.Width(), Graphic.Height())) throw qf::EInvalidGraphic("Picture too large for JPEG");
  auto stream = std::make_unique<qf::TMemoryStream>();
  auto* source = dynamic_cast<qf::TBitmap*>(&Graphic);
  if (source && !source->Transparent()) {
    // Encoded from the bitmap's own rows, at its depth: no 24-bit copy.
    // The encoder is given at least two rows.
    const std::vector<std::uint8_t> data = qf::EncodeJpegData(source->Pixels(), Quality, 2);
    stream->WriteBuffer(data.data(), static_cast<std::int64_t>(data.size()));
    return stream;
  }
  qf::TBitmap bitmap;
  bitmap.SetPixelFormat(qf::pf24bit);
  bitmap.SetSize(Graphic.Width(), std::max(2, Graphic.Height()));
  bitmap.Canvas().Draw(0, 0, &Graphic);
  if (Graphic.Height() == 1) {
    // The encoder is given two rows: the second repeats the first.
    std::copy_n(bitmap.ScanLine(0), static_cast<std::size_t>(bitmap.Width()) * 3, bitmap.ScanLine(1));
  }
  qf::TJPEGImage jpeg;
  jpeg.CompressionQuality = std::clamp(Quality, 1, 100);
  jpeg.Assign(&bitmap);
  jpeg.SaveToStream(*stream);
  return stream;
}

// --- Image items

TkqCustomDocumentEngine::TkqImageItemSource TkqCustomDocumentEngine::ImageItemSource(const TkqImageItem& Item) const {
  TkqImageItemSource source;
  qf::TGraphic* graphic = imageList_ ? imageList_->Graphic(Item.ImageIndex) : nullptr;
  if (!graphic || graphic->Empty() || !WithinImageLimits(graphic->Width(), graphic->Height())) return source;
  source.Graphic = graphic;
  // Sizes from the item: a negative one counts as 1, and none is larger than
  // the page widened by the pen.
  const double pen = std::max(0, Item.Pen.Width());
  source.ItemWidth = Item.Width < 0 ? 1.0 : Item.Width;
  source.ItemHeight = Item.Height < 0 ? 1.0 : Item.Height;
  const TkqFloatRect page = PageRect();
  source.SizedWidth = PixelSide(source.ItemWidth, std::min<double>(page.Right + 2 * pen, kqMaxImageSide));
  source.SizedHeight = PixelSide(source.ItemHeight, std::min<double>(page.Bottom + 2 * pen, kqMaxImageSide));
  return source;
}

std::unique_ptr<qf::TBitmap> TkqCustomDocumentEngine::ImageItemToBitmap(TkqImageItem& Item) {
  const TkqImageItemSource source = ImageItemSource(Item);
  qf::TGraphic* graphic = source.Graphic;
  if (!graphic) return nullptr;
  const int graphicWidth = graphic->Width(), graphicHeight = graphic->Height();
  const TkqImageSettings& settings = Item.ImageSettings;
  const double itemWidth = source.ItemWidth, itemHeight = source.ItemHeight;
  const int sizedWidth = source.SizedWidth, sizedHeight = source.SizedHeight;
  const double shownWidth = Item.DisplayRect.Right - Item.DisplayRect.Left;
  const double shownHeight = Item.DisplayRect.Bottom - Item.DisplayRect.Top;
  const bool fitNatural = capabilities_ & kqCapImageFitNatural;
  const bool fitCut = capabilities_ & kqCapImageFitCut;

  // Where the bitmap ends up: its size, and the graphic's place on it
  // (stretched over all of it, or drawn at its own size).
  int width = graphicWidth, height = graphicHeight, left = 0, top = 0;
  bool stretch = false;
  if (settings.Stretch || (settings.NaturalSize && !fitNatural)) {
    width = sizedWidth;
    height = sizedHeight;
    stretch = true;
  } else if (settings.NaturalSize) {
    // The graphic's own size, drawn at (0, 0).
  } else if (!settings.Center) {
    if (fitCut) {
      if (shownWidth < graphicWidth) width = sizedWidth;
      if (shownHeight < graphicHeight) height = sizedHeight;
    } else {
      width = sizedWidth;
      height = sizedHeight;
    }
  } else if (fitCut) {
    if (shownWidth < graphicWidth) {
      width = sizedWidth;
      left = Rounded((itemWidth - graphicWidth) / 2);
    }
    if (shownHeight < graphicHeight) {
      height = sizedHeight;
      top = Rounded((itemHeight - graphicHeight) / 2);
    }
  } else {
    width = sizedWidth;
    height = sizedHeight;
    left = Rounded((itemWidth - graphicWidth) / 2);
    top = Rounded((itemHeight - graphicHeight) / 2);
  }
  if (!WithinImageLimits(width, height)) return nullptr;

  // A picture kept at 1 or 8 bits that covers the whole bitmap stays at its
  // depth: nothing of the background shows (unless the picture lets it
  // through its own transparent colour), and the writers expand it.
  auto* kept = dynamic_cast<qf::TBitmap*>(graphic);
  const bool coversAll = stretch || (left == 0 && top == 0 && width == graphicWidth && height == graphicHeight);
  if (kept && (kept->PixelFormat() == qf::pf8bit || kept->PixelFormat() == qf::pf1bit) && !kept->Transparent() &&
      coversAll && !settings.Transparent && TrueColourFormat(settings.ImagePixelFormat))
    return SampledAtItsDepth(kept->Pixels(), width, height);

  auto bitmap = std::make_unique<qf::TBitmap>();
  bitmap->SetPixelFormat(settings.ImagePixelFormat);
  bitmap->SetSize(width, height);
  qf::TCanvas& canvas = bitmap->Canvas();
  canvas.Brush().Assign(&Item.Brush);
  canvas.FillRect(qf::Rect(0, 0, width, height));
  if (settings.Transparent) {
    canvas.CopyMode = qf::SRCAND;
    bitmap->SetTransparentColor(Item.Brush.Color());
    bitmap->SetTransparent(true);
  }
  if (stretch) {
    canvas.StretchDraw(qf::Rect(0, 0, width, height), graphic);
  } else {
    canvas.Draw(left, top, graphic);
  }
  ForgetDecodedPixels(*graphic);
  return bitmap;
}

std::unique_ptr<qf::TMetafile> TkqCustomDocumentEngine::ImageItemToMetafile(TkqImageItem& Item) {
  return ImageItemToMetafile(Item, nullptr);
}

std::unique_ptr<qf::TMetafile> TkqCustomDocumentEngine::ImageItemToMetafile(TkqImageItem& Item,
                                                                            const TkqMetafileSink& Sink) {
  const TkqImageItemSource source = ImageItemSource(Item);
  qf::TGraphic* graphic = source.Graphic;
  if (!graphic) return nullptr;
  const int graphicWidth = graphic->Width(), graphicHeight = graphic->Height();
  const TkqImageSettings& settings = Item.ImageSettings;
  int width = source.SizedWidth, height = source.SizedHeight;
  if (settings.NaturalSize && (capabilities_ & kqCapImageFitNatural)) {
    width = graphicWidth;
    height = graphicHeight;
  }

  auto metafile = std::make_unique<qf::TMetafile>();
  metafile->Enhanced = true;
  metafile->SetWidth(width);
  metafile->SetHeight(height);
  {
    auto recording = Sink ? std::make_unique<qf::TMetafileCanvas>(*metafile, nullptr, Sink)
                          : std::make_unique<qf::TMetafileCanvas>(*metafile, nullptr);
    qf::TMetafileCanvas& canvas = *recording;
    // The picture is written into documents, for other programs to read.
    if (auto* dc = dynamic_cast<qf::MetafileDC*>(qf::LiveDC(canvas.Handle()))) dc->WriteClipsAsIntersections();
    canvas.Brush().Assign(&Item.Brush);
    canvas.FillRect(qf::Rect(0, 0, width, height));
    if (settings.Stretch || settings.NaturalSize) {
      canvas.StretchDraw(qf::Rect(0, 0, width, height), graphic);
    } else if (settings.Center) {
      canvas.Draw(Rounded((width - graphicWidth) / 2.0), Rounded((height - graphicHeight) / 2.0), graphic);
    } else {
      canvas.Draw(0, 0, graphic);
    }
  }
  ForgetDecodedPixels(*graphic);
  return metafile;
}
