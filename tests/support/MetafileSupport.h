#pragma once
// Helpers of the metafile processor tests: enhanced metafiles written record
// by record, an engine with an open page for the processor to fill, and
// readers of the items it made.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "export/kqCstDocEng.h"
#include "export/kqMetafileProcessor.h"
#include "platform/gdi/Gdi.h"

namespace mftest {

// An EMF written record by record: the header first, EOF and the header's
// totals on Bytes().
class EmfWriter {
 public:
  explicit EmfWriter(std::uint16_t handles = 64) {
    qf::ENHMETAHEADER h{};
    h.iType = qf::EMR_HEADER;
    h.nSize = sizeof h;
    h.rclBounds = {0, 0, 100, 100};
    h.rclFrame = {0, 0, 2646, 2646};
    h.dSignature = qf::ENHMETA_SIGNATURE;
    h.nVersion = 0x10000;
    h.nHandles = handles;
    h.szlDevice = {816, 1056};
    h.szlMillimeters = {216, 279};
    Append(&h, sizeof h);
  }

  // A record of the type whose body (after type and size) is the given
  // 32-bit words.
  EmfWriter& Words(qf::DWORD type, std::initializer_list<std::int64_t> words) {
    std::vector<std::uint8_t> body;
    for (std::int64_t w : words) {
      const auto v = static_cast<std::uint32_t>(w);
      body.insert(body.end(), reinterpret_cast<const std::uint8_t*>(&v), reinterpret_cast<const std::uint8_t*>(&v) + 4);
    }
    return Body(type, body);
  }
  // A record of the type with the given body bytes (padded to 4).
  EmfWriter& Body(qf::DWORD type, const std::vector<std::uint8_t>& body) {
    std::vector<std::uint8_t> r(8 + ((body.size() + 3) / 4) * 4, 0);
    const qf::DWORD size = static_cast<qf::DWORD>(r.size());
    std::memcpy(r.data(), &type, 4);
    std::memcpy(r.data() + 4, &size, 4);
    if (!body.empty()) std::memcpy(r.data() + 8, body.data(), body.size());
    Append(r.data(), r.size());
    return *this;
  }
  // A fixed record struct followed by extra bytes; type and size are filled in.
  template <class T>
  EmfWriter& Struct(qf::DWORD type, T record, const std::vector<std::uint8_t>& extra = {}) {
    std::vector<std::uint8_t> body(sizeof(T) - 8 + extra.size());
    std::memcpy(body.data(), reinterpret_cast<const std::uint8_t*>(&record) + 8, sizeof(T) - 8);
    if (!extra.empty()) std::memcpy(body.data() + sizeof(T) - 8, extra.data(), extra.size());
    return Body(type, body);
  }

  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> bytes = bytes_;
    const qf::DWORD eof[5] = {qf::EMR_EOF, 20, 0, 16, 20};
    bytes.insert(bytes.end(), reinterpret_cast<const std::uint8_t*>(eof),
                 reinterpret_cast<const std::uint8_t*>(eof) + 20);
    const auto total = static_cast<qf::DWORD>(bytes.size());
    std::memcpy(bytes.data() + 48, &total, 4);
    const qf::DWORD records = records_ + 1;
    std::memcpy(bytes.data() + 52, &records, 4);
    return bytes;
  }

 private:
  void Append(const void* data, std::size_t size) {
    const auto* b = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), b, b + size);
    ++records_;
  }
  std::vector<std::uint8_t> bytes_;
  qf::DWORD records_ = 0;
};

// Bytes of plain values, for record bodies.
template <class T>
void Put(std::vector<std::uint8_t>& out, const T& value) {
  const auto* b = reinterpret_cast<const std::uint8_t*>(&value);
  out.insert(out.end(), b, b + sizeof(T));
}

inline std::unique_ptr<qf::TMetafile> ToMetafile(const std::vector<std::uint8_t>& bytes) {
  auto metafile = std::make_unique<qf::TMetafile>();
  qf::HENHMETAFILE emf = qf::SetEnhMetaFileBits(static_cast<qf::UINT>(bytes.size()), bytes.data());
  if (emf) metafile->SetHandle(emf);
  return metafile;
}

// Hands each record of the bytes to the processor as it is, past the
// platform's checks of the whole metafile, as the enumeration would if it
// did not check: only the record walk itself is kept sound.
inline void Feed(TkqMetafileProcessor& processor, const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint32_t> aligned((bytes.size() + 3) / 4);
  if (!bytes.empty()) std::memcpy(aligned.data(), bytes.data(), bytes.size());
  const auto* data = reinterpret_cast<const std::uint8_t*>(aligned.data());
  std::size_t at = 0;
  while (bytes.size() - at >= 8) {
    qf::DWORD size;
    std::memcpy(&size, data + at + 4, 4);
    if (size < 8 || size % 4 || size > bytes.size() - at) break;
    processor.ProcessRecord(*reinterpret_cast<const qf::ENHMETARECORD*>(data + at));
    at += size;
  }
}

// An engine with an open document and page, whose items the processor fills.
class ProcessorEngine : public TkqCustomDocumentEngine {
 public:
  ProcessorEngine() : TkqCustomDocumentEngine(nullptr) {
    Preferences().SetShowSetupDialog(false);
    Preferences().SetOpenAfterCreate(false);
  }
  using TkqCustomDocumentEngine::capabilities_;
  using TkqCustomDocumentEngine::SeparateTextLists;
};

class MetafileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_.SetMeasurementUnit(TkqUnitType::muPixels);
    engine_.BeginDoc();
    ASSERT_TRUE(engine_.DocumentOpen());
  }
  void TearDown() override { engine_.EndDoc(); }

  // Runs a processor over the metafile at (x, y) and keeps it for inspection.
  TkqMetafileProcessor& Process(const EmfWriter& emf, double x = 0, double y = 0) {
    std::unique_ptr<qf::TMetafile> metafile = ToMetafile(emf.Bytes());
    EXPECT_FALSE(metafile->Empty()) << "the test's metafile is malformed";
    processor_ = std::make_unique<TkqMetafileProcessor>(engine_);
    processor_->Process(*metafile, x, y);
    return *processor_;
  }

  // The same without the platform's checks of the whole metafile.
  TkqMetafileProcessor& ProcessUnchecked(const EmfWriter& emf) {
    processor_ = std::make_unique<TkqMetafileProcessor>(engine_);
    Feed(*processor_, emf.Bytes());
    return *processor_;
  }

  TkqItemList& Items() { return *engine_.CurrentItems(); }
  TkqItemList& TextItems() { return *engine_.CurrentTextItems(); }

  // The items of one class in the page list, in order.
  template <class T>
  std::vector<T*> All(TkqItemList* list = nullptr) {
    std::vector<T*> found;
    for (TkqDocumentItem* item : list ? *list : Items())
      if (auto* t = dynamic_cast<T*>(item)) found.push_back(t);
    return found;
  }
  template <class T>
  T* Only(TkqItemList* list = nullptr) {
    std::vector<T*> found = All<T>(list);
    EXPECT_EQ(found.size(), 1u);
    return found.empty() ? nullptr : found.front();
  }

  ProcessorEngine engine_;
  std::unique_ptr<TkqMetafileProcessor> processor_;
};

// A LOGFONTW for a face at a height.
inline qf::LOGFONTW Font(const std::u16string& face, qf::LONG height, qf::LONG weight = 400) {
  qf::LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = qf::ANSI_CHARSET;
  for (std::size_t i = 0; i < face.size() && i < 31; ++i) lf.lfFaceName[i] = face[i];
  return lf;
}

// An EMR_EXTCREATEFONTINDIRECTW record body for a handle.
inline std::vector<std::uint8_t> FontBody(qf::DWORD handle, const qf::LOGFONTW& lf) {
  std::vector<std::uint8_t> body;
  Put(body, handle);
  Put(body, lf);
  body.resize(body.size() + 320 - sizeof(qf::LOGFONTW), 0);  // the rest of the panose form
  return body;
}

// An EMR_EXTTEXTOUTW (or A) body: reference point, options, rectangle, the
// characters and advances.
inline std::vector<std::uint8_t> TextBody(qf::LONG x, qf::LONG y, const std::u16string& text,
                                          const std::vector<qf::INT>& dx = {}, qf::DWORD options = 0,
                                          qf::RECTL rect = {0, 0, -1, -1}, bool ansi = false) {
  qf::EMREXTTEXTOUTW r{};
  r.rclBounds = {0, 0, -1, -1};
  r.iGraphicsMode = 1;
  r.exScale = r.eyScale = 1;
  r.emrtext.ptlReference = {x, y};
  r.emrtext.nChars = static_cast<qf::DWORD>(text.size());
  r.emrtext.offString = sizeof r;
  r.emrtext.fOptions = options;
  r.emrtext.rcl = rect;
  const std::size_t textBytes = ((text.size() * (ansi ? 1 : 2)) + 3) / 4 * 4;
  r.emrtext.offDx = dx.empty() ? 0 : static_cast<qf::DWORD>(sizeof r + textBytes);
  std::vector<std::uint8_t> body(reinterpret_cast<const std::uint8_t*>(&r) + 8,
                                 reinterpret_cast<const std::uint8_t*>(&r) + sizeof r);
  std::vector<std::uint8_t> chars;
  for (char16_t c : text) {
    if (ansi) {
      chars.push_back(static_cast<std::uint8_t>(c));
    } else {
      Put(chars, c);
    }
  }
  chars.resize(textBytes, 0);
  body.insert(body.end(), chars.begin(), chars.end());
  for (qf::INT d : dx) Put(body, d);
  return body;
}

// A packed DIB: 40-byte header, colour table, bottom-up rows.
struct DibBytes {
  std::vector<std::uint8_t> info;
  std::vector<std::uint8_t> bits;
};

// A 24-bit DIB whose pixel (x, y from the top) is color(x, y) as 0xRRGGBB.
template <class F>
DibBytes Dib24(int width, int height, F color) {
  DibBytes d;
  qf::BITMAPINFOHEADER h{};
  h.biWidth = width;
  h.biHeight = height;
  h.biBitCount = 24;
  Put(d.info, h);
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  d.bits.assign(stride * static_cast<std::size_t>(height), 0);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = d.bits.data() + static_cast<std::size_t>(height - 1 - y) * stride;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t rgb = color(x, y);
      row[x * 3] = rgb & 0xFF;
      row[x * 3 + 1] = (rgb >> 8) & 0xFF;
      row[x * 3 + 2] = (rgb >> 16) & 0xFF;
    }
  }
  return d;
}

// An EMR_STRETCHDIBITS record body drawing the DIB into the destination.
inline std::vector<std::uint8_t> StretchDibBody(const DibBytes& dib, qf::LONG x, qf::LONG y, qf::LONG cx, qf::LONG cy,
                                                qf::DWORD rop = qf::SRCCOPY) {
  qf::EMRSTRETCHDIBITS r{};
  r.rclBounds = {x, y, x + cx - 1, y + cy - 1};
  r.xDest = x;
  r.yDest = y;
  r.cxSrc = 0;
  r.cySrc = 0;
  r.offBmiSrc = sizeof r;
  r.cbBmiSrc = static_cast<qf::DWORD>(dib.info.size());
  r.offBitsSrc = static_cast<qf::DWORD>(sizeof r + dib.info.size());
  r.cbBitsSrc = static_cast<qf::DWORD>(dib.bits.size());
  r.dwRop = rop;
  r.cxDest = cx;
  r.cyDest = cy;
  std::vector<std::uint8_t> body(reinterpret_cast<const std::uint8_t*>(&r) + 8,
                                 reinterpret_cast<const std::uint8_t*>(&r) + sizeof r);
  body.insert(body.end(), dib.info.begin(), dib.info.end());
  body.insert(body.end(), dib.bits.begin(), dib.bits.end());
  return body;
}

inline bool IsEmptyRect(const TkqFloatRect& r) { return r.Left == 0 && r.Top == 0 && r.Right == 0 && r.Bottom == 0; }

// The RGB (0xRRGGBB) of a pixel of a picture of any depth.
inline std::uint32_t PixelOf(qf::TBitmap& bitmap, int x, int y) { return bitmap.Pixels().GetRgb(x, y); }

}  // namespace mftest
