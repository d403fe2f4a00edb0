#pragma once
// Helpers of the image tests: pages with image XObjects, the pictures a page
// metafile holds (its STRETCHDIBITS records), and an image XObject decoded
// on its own.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/Dib.h"
#include "platform/vcl/Jpeg.h"
#include "tests/support/RenderSupport.h"

namespace imagetest {

// The body of a stream object.
inline std::string StreamBody(const std::string& dict, const std::string& bytes) {
  return "<< " + dict + " /Length " + std::to_string(bytes.size()) + " >>\nstream\n" + bytes + "\nendstream";
}

// A page whose resources name one image, /Im0 (object 10).
inline rendertest::PageSpec ImagePage(const std::string& content, const std::string& imageDict, const std::string& data,
                                      const std::string& moreResources = "") {
  rendertest::PageSpec spec = rendertest::Page(content, "/XObject << /Im0 10 0 R >> " + moreResources);
  spec.objects.push_back({10, StreamBody("/Type /XObject /Subtype /Image " + imageDict, data)});
  return spec;
}

// One picture recorded in a metafile: its destination in device pixels, the
// form its record holds it in, and its pixels (0xRRGGBB, top row first).
struct Picture {
  qf::RECT dest{};
  int width = 0, height = 0;
  int bitCount = 0;
  qf::DWORD compression = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

inline std::vector<Picture> PicturesOf(qf::HENHMETAFILE emf) {
  std::vector<Picture> pictures;
  qf::EnumEnhMetaFile(
      nullptr, emf,
      [&](qf::HDC, qf::HANDLETABLE*, const qf::ENHMETARECORD* r, int, qf::LPARAM) {
        if (r->iType != qf::EMR_STRETCHDIBITS) return 1;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(r);
        qf::EMRSTRETCHDIBITS s;
        std::memcpy(&s, bytes, sizeof s);
        qf::BITMAPINFOHEADER h;
        std::memcpy(&h, bytes + s.offBmiSrc, sizeof h);
        Picture p;
        p.dest = {s.xDest, s.yDest, s.xDest + s.cxDest, s.yDest + s.cyDest};
        p.width = h.biWidth;
        p.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
        p.bitCount = h.biBitCount;
        p.compression = h.biCompression;
        // Any form the record holds (a JPEG decoded) as the player reads it.
        qf::Dib dib;
        if (!dib.LoadPacked(bytes + s.offBmiSrc, s.cbBmiSrc, bytes + s.offBitsSrc, s.cbBitsSrc)) return 1;
        for (int y = 0; y < dib.Height(); ++y)
          for (int x = 0; x < dib.Width(); ++x) p.pixels.push_back(dib.GetRgb(x, y));
        pictures.push_back(std::move(p));
        return 1;
      },
      0, nullptr);
  return pictures;
}

// The pictures a page draws, with what else it draws.
struct Rendered {
  std::vector<Picture> pictures;
  rendertest::Scene scene;
};

// `keep`: pictures reach the metafile as they are where they can.
inline Rendered RenderPictures(const rendertest::PageSpec& spec, bool keep = kqKeepPictures) {
  rendertest::Document document;
  document.doc->KeepPictures = keep;
  EXPECT_TRUE(document.Load(rendertest::MakePdf(spec)));
  auto metafile = document.Render(1);
  return {PicturesOf(metafile->Handle()), rendertest::SceneOf(metafile->Handle())};
}

// The picture of the page's /Im0 as the loader gives it, as 0xRRGGBB pixels;
// empty when it gives none. `document` must hold the page loaded.
inline Picture DecodeImage(TkqPDFDocument& document, const std::string& name = "/Im0") {
  Picture out;
  const TkqPDFDictObject* page = document.PageDict(1);
  const TkqResourceScope scope(document, page ? document.DerefDict(page->GetValueByName("/Resources")) : nullptr);
  TkqPDFObject* xobject = document.FindXObject(name);
  if (!xobject) return out;
  std::unique_ptr<TkqPDFImageItem> item = document.LoadXObject(xobject);
  if (item && item->Kept) {
    // A picture kept as it is: the pixels any drawing of it makes.
    std::vector<std::uint32_t> pixels;
    if (!qf::MakeKeptPixels(*item->Kept, pixels)) return out;
    out.width = static_cast<int>(item->Kept->width);
    out.height = static_cast<int>(item->Kept->height);
    for (std::uint32_t p : pixels) out.pixels.push_back(p & 0xFFFFFF);
    return out;
  }
  if (!item || !item->Picture) return out;
  qf::TBitmap* bitmap = dynamic_cast<qf::TBitmap*>(item->Picture.get());
  if (auto* jpeg = dynamic_cast<qf::TJPEGImage*>(item->Picture.get())) {
    try {
      bitmap = &jpeg->Bitmap();
    } catch (const qf::Exception&) {
      return out;
    }
  }
  if (!bitmap) return out;
  out.width = bitmap->Width();
  out.height = bitmap->Height();
  for (int y = 0; y < out.height; ++y) {
    const std::uint8_t* line = bitmap->ScanLine(y);
    for (int x = 0; x < out.width; ++x)
      out.pixels.push_back(std::uint32_t{line[3 * x + 2]} << 16 | std::uint32_t{line[3 * x + 1]} << 8 | line[3 * x]);
  }
  return out;
}

inline Picture DecodeImage(const rendertest::PageSpec& spec) {
  rendertest::Document document;
  EXPECT_TRUE(document.Load(rendertest::MakePdf(spec)));
  return DecodeImage(*document.doc);
}

}  // namespace imagetest
