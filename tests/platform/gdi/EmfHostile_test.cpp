// Malformed metafiles are refused whole, before any record reaches a caller.
#include <gtest/gtest.h>

#include "tests/platform/gdi/EmfTestSupport.h"

namespace qf {
namespace {

std::vector<std::uint8_t> SampleBytes() {
  HENHMETAFILE emf = test::RecordEmf([](HDC dc) {
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(1, 2, 3));
    SelectObject(dc, pen);
    POINT pts[3] = {{0, 0}, {10, 0}, {5, 5}};
    Polygon(dc, pts, 3);
    INT dx[2] = {5, 5};
    ExtTextOutW(dc, 0, 0, 0, nullptr, u"Hi", 2, dx);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
  });
  std::vector<std::uint8_t> bytes = test::Bytes(emf);
  DeleteEnhMetaFile(emf);
  return bytes;
}

// The offset of the first record of a type.
std::size_t Find(const std::vector<std::uint8_t>& bytes, DWORD type) {
  std::size_t at = 0;
  while (at + 8 <= bytes.size()) {
    DWORD t, n;
    std::memcpy(&t, bytes.data() + at, 4);
    std::memcpy(&n, bytes.data() + at + 4, 4);
    if (t == type) return at;
    if (n == 0) break;
    at += n;
  }
  ADD_FAILURE() << "no record " << type;
  return 0;
}

void Put(std::vector<std::uint8_t>& bytes, std::size_t at, DWORD value) { std::memcpy(bytes.data() + at, &value, 4); }

struct HostileCase {
  const char* name;
  std::function<void(std::vector<std::uint8_t>&)> damage;
};

TEST(EmfHostile, MalformedMetafilesAreErrors) {
  const std::vector<HostileCase> cases = {
      {"truncated in the middle", [](auto& b) { b.resize(b.size() / 2); }},
      {"EOF missing", [](auto& b) { b.resize(b.size() - 20); Put(b, 48, static_cast<DWORD>(b.size())); }},
      {"not a metafile", [](auto& b) { Put(b, 40, 0x12345678); }},
      {"header shorter than its fields", [](auto& b) { Put(b, 4, 40); }},
      {"record size 0", [](auto& b) { Put(b, Find(b, EMR_CREATEPEN) + 4, 0); }},
      {"record size not a multiple of 4", [](auto& b) { Put(b, Find(b, EMR_CREATEPEN) + 4, 30); }},
      {"record size past the end", [](auto& b) { Put(b, Find(b, EMR_POLYGON16) + 4, 0x7FFFFFF0); }},
      {"point count past the record", [](auto& b) { Put(b, Find(b, EMR_POLYGON16) + 24, 1000); }},
      {"huge point count", [](auto& b) { Put(b, Find(b, EMR_POLYGON16) + 24, 0xFFFFFFFF); }},
      {"text count past the record", [](auto& b) { Put(b, Find(b, EMR_EXTTEXTOUTW) + 44, 500); }},
      {"text offset past the record", [](auto& b) { Put(b, Find(b, EMR_EXTTEXTOUTW) + 48, 0xFFFFFFF0); }},
      {"advances past the record", [](auto& b) { Put(b, Find(b, EMR_EXTTEXTOUTW) + 72, 0xFFFFFFF0); }},
      {"selected handle out of range", [](auto& b) { Put(b, Find(b, EMR_SELECTOBJECT) + 8, 7); }},
      {"created handle 0", [](auto& b) { Put(b, Find(b, EMR_CREATEPEN) + 8, 0); }},
      {"deleted handle out of range", [](auto& b) { Put(b, Find(b, EMR_DELETEOBJECT) + 8, 99); }},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes = SampleBytes();
    c.damage(bytes);
    std::string error;
    EXPECT_FALSE(EmfValidate(bytes.data(), bytes.size(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data()), nullptr);
  }
}

TEST(EmfHostile, CountsInsideOtherRecordsAreChecked) {
  // Records the sample does not have, built by hand.
  auto metafile = [](const std::vector<std::uint8_t>& record) {
    std::vector<std::uint8_t> bytes = SampleBytes();
    std::size_t eof = Find(bytes, EMR_EOF);
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(eof), record.begin(), record.end());
    Put(bytes, 48, static_cast<DWORD>(bytes.size()));
    return bytes;
  };
  auto record = [](DWORD type, std::size_t size) {
    std::vector<std::uint8_t> r(size, 0);
    Put(r, 0, type);
    Put(r, 4, static_cast<DWORD>(size));
    return r;
  };
  struct Case {
    const char* name;
    std::vector<std::uint8_t> record;
  };
  std::vector<Case> cases;
  {
    auto r = record(EMR_POLYPOLYGON16, 32 + 8 + 12);
    Put(r, 24, 2), Put(r, 28, 3), Put(r, 32, 2), Put(r, 36, 5);  // counts add up to 7, not 3
    cases.push_back({"poly counts that do not add up", r});
  }
  {
    auto r = record(EMR_POLYPOLYGON16, 32);
    Put(r, 24, 0x40000000), Put(r, 28, 0);
    cases.push_back({"polygon count past the record", r});
  }
  {
    auto r = record(EMR_STRETCHDIBITS, 80 + 40);
    Put(r, 48, 80), Put(r, 52, 40), Put(r, 56, 120), Put(r, 60, 1000);
    cases.push_back({"bitmap bits past the record", r});
  }
  {
    auto r = record(EMR_EXTSELECTCLIPRGN, 16 + 32);
    Put(r, 8, 32), Put(r, 12, RGN_COPY), Put(r, 16, 32), Put(r, 20, 1), Put(r, 24, 5);
    cases.push_back({"region rectangles past the data", r});
  }
  {
    auto r = record(EMR_GRADIENTFILL, 36 + 16);
    Put(r, 24, 1), Put(r, 28, 4), Put(r, 32, GRADIENT_FILL_RECT_H);
    cases.push_back({"gradient mesh past the record", r});
  }
  {
    auto r = record(EMR_EXTCREATEPEN, 52);
    Put(r, 8, 1), Put(r, 48, 3);
    cases.push_back({"pen style entries past the record", r});
  }
  {
    auto r = record(EMR_EXTCREATEFONTINDIRECTW, 60);
    Put(r, 8, 1);
    cases.push_back({"font record shorter than LOGFONTW", r});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes = metafile(c.record);
    EXPECT_FALSE(EmfValidate(bytes.data(), bytes.size()));
  }
  // The same frame with a sound record is accepted.
  std::vector<std::uint8_t> sound = metafile(record(EMR_SAVEDC, 8));
  EXPECT_TRUE(EmfValidate(sound.data(), sound.size()));
}

TEST(EmfHostile, CorruptDibInAnImageRecordIsNotDrawn) {
  // A well-formed record whose bitmap header lies about its size.
  HENHMETAFILE emf = test::RecordEmf([](HDC dc) {
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = 2;
    bi.bmiHeader.biHeight = 2;
    bi.bmiHeader.biBitCount = 24;
    std::uint8_t bits[16] = {};
    StretchDIBits(dc, 0, 0, 2, 2, 0, 0, 2, 2, bits, &bi, DIB_RGB_COLORS, SRCCOPY);
  });
  std::vector<std::uint8_t> bytes = test::Bytes(emf);
  DeleteEnhMetaFile(emf);
  std::size_t at = Find(bytes, EMR_STRETCHDIBITS);
  Put(bytes, at + 80 + 4, 60000);  // biWidth
  Put(bytes, at + 80 + 8, 60000);  // biHeight
  HENHMETAFILE bad = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
  ASSERT_NE(bad, nullptr);  // the record itself is well formed
  HDC target = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
  SelectObject(target, bitmap);
  RECT rect{0, 0, 4, 4};
  EXPECT_FALSE(PlayEnhMetaFile(target, bad, &rect));  // the image fails; nothing is read past the bits
  DeleteDC(target);
  DeleteObject(bitmap);
  DeleteEnhMetaFile(bad);
}

}  // namespace
}  // namespace qf
