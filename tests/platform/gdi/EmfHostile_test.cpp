// Malformed metafiles are refused whole, before any record reaches a caller.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "tests/support/EmfTestSupport.h"
#include "tests/support/TempFolder.h"

namespace qf {
namespace {

// Records one pen creation, selection and deletion, a polygon and a two-character text call, so
// each damage case finds the record it writes into. Every call records afresh, so no case sees
// another case's damage.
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
  // Walks the records by their size fields. A size of 0 stops the walk instead of looping forever,
  // and a missing type fails the test and returns offset 0.
  while (at + 8 <= bytes.size()) {
    DWORD t, n;
    // memcpy avoids reading DWORDs at unaligned positions.
    std::memcpy(&t, bytes.data() + at, 4);
    std::memcpy(&n, bytes.data() + at + 4, 4);
    if (t == type) return at;
    if (n == 0) break;
    at += n;
  }
  ADD_FAILURE() << "no record " << type;
  return 0;
}

// Overwrites four bytes, so the vector must already reach at + 4.
void Put(std::vector<std::uint8_t>& bytes, std::size_t at, DWORD value) { std::memcpy(bytes.data() + at, &value, 4); }

struct HostileCase {
  const char* name;
  std::function<void(std::vector<std::uint8_t>&)> damage;
};

// Each case damages one field of a fresh sample. EmfValidate must refuse the bytes and give an
// error text, and the loader must refuse them too.
TEST(EmfHostile, MalformedMetafilesAreErrors) {
  // Header offsets: 4 is the header's own size, 40 its signature and 48 the file's total size.
  // Within a record, +4 is the size and +8 the object index. +24 is the polygon's point count, and
  // +44, +48 and +72 in EMR_EXTTEXTOUTW are the character count, the string offset and the
  // advances offset.
  const std::vector<HostileCase> cases = {
      {"truncated in the middle", [](auto& b) { b.resize(b.size() / 2); }},
      {"EOF missing",
       [](auto& b) {
         // Drops the last 20 bytes, the size of an EMR_EOF with no palette; the max keeps a short
         // buffer from wrapping below zero. The total size at 48 is then rewritten, so the missing
         // EOF is the only fault.
         b.resize(std::max<std::size_t>(b.size(), 20) - 20);
         Put(b, 48, static_cast<DWORD>(b.size()));
       }},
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
    // The loader must refuse the same bytes, so no record reaches playback.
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
  // A zero-filled record with only its type and size set; each case then fills in the fields it
  // needs.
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
    // 52 bytes: 32 fixed bytes, two 4-byte polygon counts and three 4-byte points. The fields at
    // 24 and 28 are the polygon count and the point count.
    auto r = record(EMR_POLYPOLYGON16, 32 + 8 + 12);
    Put(r, 24, 2), Put(r, 28, 3), Put(r, 32, 2), Put(r, 36, 5);  // counts add up to 7, not 3
    cases.push_back({"poly counts that do not add up", r});
  }
  {
    auto r = record(EMR_POLYPOLYGON16, 32);
    // 0x40000000 counts of 4 bytes make 2^32 bytes, which is 0 in 32-bit arithmetic, while the
    // 32-byte record holds no counts at all.
    Put(r, 24, 0x40000000), Put(r, 28, 0);
    cases.push_back({"polygon count past the record", r});
  }
  {
    auto r = record(EMR_STRETCHDIBITS, 80 + 40);
    // The header sits at 80 for 40 bytes, and the bits start at 120, the record's end, yet claim
    // 1000 bytes.
    Put(r, 48, 80), Put(r, 52, 40), Put(r, 56, 120), Put(r, 60, 1000);
    cases.push_back({"bitmap bits past the record", r});
  }
  {
    auto r = record(EMR_EXTSELECTCLIPRGN, 16 + 32);
    // The 32 bytes of region data hold only its header, whose count at 24 asks for 5 rectangles,
    // 80 more bytes.
    Put(r, 8, 32), Put(r, 12, RGN_COPY), Put(r, 16, 32), Put(r, 20, 1), Put(r, 24, 5);
    cases.push_back({"region rectangles past the data", r});
  }
  {
    auto r = record(EMR_GRADIENTFILL, 36 + 16);
    // One 16-byte vertex fits after the 36 fixed bytes, but four rectangles of 8 bytes each do
    // not.
    Put(r, 24, 1), Put(r, 28, 4), Put(r, 32, GRADIENT_FILL_RECT_H);
    cases.push_back({"gradient mesh past the record", r});
  }
  {
    auto r = record(EMR_EXTCREATEPEN, 52);
    // The entry count at 48 asks for 3 style entries, 12 bytes past the end of the 52-byte record.
    Put(r, 8, 1), Put(r, 48, 3);
    cases.push_back({"pen style entries past the record", r});
  }
  {
    auto r = record(EMR_EXTCREATEFONTINDIRECTW, 60);
    // 60 bytes leave 48 after the type, size and index, fewer than the 92 bytes of a LOGFONTW.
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
  // EMR_SAVEDC needs only its 8 bytes, so this shows that the refusals above come from the
  // inserted records and not from the insertion.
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
    // 2 x 2 pixels at 24 bits are rows of 6 bytes padded to 8, 16 bytes in all, which this array
    // holds exactly.
    StretchDIBits(dc, 0, 0, 2, 2, 0, 0, 2, 2, bits, &bi, DIB_RGB_COLORS, SRCCOPY);
  });
  std::vector<std::uint8_t> bytes = test::Bytes(emf);
  DeleteEnhMetaFile(emf);
  std::size_t at = Find(bytes, EMR_STRETCHDIBITS);
  // The header follows the record's 80 fixed bytes. At 60000 x 60000 pixels the bits it describes
  // far exceed the 16 bytes the record carries.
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

namespace qf {
namespace {

// Metafiles that once made playback overflow, hang or leak: each plays onto
// a metafile DC (whose recording is itself valid) and onto a raster DC, and
// leaves no GDI object behind.
TEST(EmfHostile, FuzzFindingsPlaySafely) {
  int played = 0;
  // Each file in the fixture folder is a case. The ASSERT_NE below ends the whole test at the
  // first file the loader refuses.
  for (const auto& entry : std::filesystem::directory_iterator(QF_FIXTURES_DIR "/emf/fuzz")) {
    SCOPED_TRACE(entry.path().filename().string());
    std::vector<std::uint8_t> bytes = testutil::ReadBytes(entry.path().string());
    // Counted before the file is loaded, so the objects made by the metafile, the recorder and the
    // raster DC must all be gone by the check below.
    const std::size_t liveBefore = GdiObjectTable::Instance().LiveCount();
    HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
    ASSERT_NE(emf, nullptr);
    RECT frame{0, 0, 1000, 800};
    // Replaying into a recording DC checks that what playback emits is itself a metafile that
    // EmfValidate accepts.
    HDC recorder = CreateEnhMetaFileW(nullptr, nullptr, &frame, u"Again");
    RECT target{3, 4, 40, 30};
    PlayEnhMetaFile(recorder, emf, &target);
    HENHMETAFILE copy = CloseEnhMetaFile(recorder);
    std::vector<std::uint8_t> recorded = test::Bytes(copy);
    EXPECT_TRUE(EmfValidate(recorded.data(), recorded.size()));
    DeleteEnhMetaFile(copy);
    HDC raster = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(48, 32, 1, 32, nullptr);
    SelectObject(raster, bitmap);
    PlayEnhMetaFile(raster, emf, &target);
    DeleteDC(raster);
    DeleteObject(bitmap);
    DeleteEnhMetaFile(emf);
    EXPECT_EQ(GdiObjectTable::Instance().LiveCount(), liveBefore);
    ++played;
  }
  // Keeps an empty or missing fixture folder from passing with no cases.
  EXPECT_GE(played, 10);
}

TEST(EmfHostile, EnumerationWithoutADCEndsTheObjectsItsRecordsMade) {
  HENHMETAFILE emf = test::RecordEmf([](HDC dc) {
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    SelectObject(dc, brush);
    Rectangle(dc, 0, 0, 5, 5);  // the brush stays selected: no EMR_DELETEOBJECT
  });
  // Counted after recording, so only objects made during enumeration matter; the raster DC is
  // created after this count and deleted before the check.
  const std::size_t liveBefore = GdiObjectTable::Instance().LiveCount();
  HDC raster = CreateCompatibleDC(nullptr);
  // With no DC, the callback plays each record onto the raster DC through the handle table. The
  // brush the recorded records made is never deleted by a record, yet the count must still return
  // to its earlier value.
  EnumEnhMetaFile(
      nullptr, emf,
      [&](HDC, HANDLETABLE* table, const ENHMETARECORD* record, int objects, LPARAM) {
        PlayEnhMetaFileRecord(raster, table, record, static_cast<UINT>(objects));
        // Returning 1 keeps the enumeration going through every record.
        return 1;
      },
      0, nullptr);
  DeleteDC(raster);
  EXPECT_EQ(GdiObjectTable::Instance().LiveCount(), liveBefore);
  DeleteEnhMetaFile(emf);
}

// Calls with coordinates and sizes at the ends of their range, as hostile
// metafiles make them: no overflow, no endless loop, and the part that lies
// on the surface is still drawn.
TEST(EmfHostile, ExtremeCoordinatesOnARasterDC) {
  constexpr int kMin = INT32_MIN, kMax = INT32_MAX;
  struct Case {
    const char* name;
    std::function<void(HDC)> draw;
    POINT painted;  // a pixel the call must paint, or {-1, -1}
  } cases[] = {
      {"thin line across the whole coordinate range",
       [](HDC dc) {
         MoveToEx(dc, kMin + 1, 2, nullptr);
         // The line runs along row 2 and covers x = 5, the pixel that is checked.
         LineTo(dc, kMax, 2);
       },
       {5, 2}},
      {"dotted line across the whole coordinate range",
       [](HDC dc) {
         HPEN pen = CreatePen(PS_DOT, 0, RGB(0, 0, 0));
         SelectObject(dc, pen);
         POINT line[2] = {{kMin, kMin}, {kMax, kMax}};
         Polyline(dc, line, 2);
         SelectObject(dc, GetStockObject(BLACK_PEN));
         DeleteObject(pen);
       },
       {-1, -1}},
      {"opaque text rectangle over the whole range",
       [](HDC dc) {
         RECT everything{kMin, kMin, kMax, kMax};
         SetBkColor(dc, RGB(0, 0, 255));
         // An empty string with ETO_OPAQUE still fills the rectangle with the blue background,
         // which covers the whole canvas.
         ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &everything, u"", 0, nullptr);
       },
       {7, 7}},
      {"region over the whole range",
       [](HDC dc) {
         HRGN region = CreateRectRgn(kMin, kMin, kMax, kMax);
         HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
         FillRgn(dc, region, brush);
         // A frame size of kMax and an offset by kMax push the region's edges past INT32_MAX,
         // since kMax + kMax does not fit in 32 bits.
         FrameRgn(dc, region, brush, kMax, kMax);
         OffsetRgn(region, kMax, kMax);
         DeleteObject(brush);
         DeleteObject(region);
       },
       {0, 7}},
      {"ellipse and arcs under a vast world transform",
       [](HDC dc) {
         SetGraphicsMode(dc, GM_ADVANCED);
         // A scale of 1e25 maps even the 5-unit ellipse far outside the 32-bit device range.
         XFORM vast{1e25f, 0, 0, 1e25f, 0, 0};
         SetWorldTransform(dc, &vast);
         Ellipse(dc, 0, 0, 5, 5);
         Arc(dc, kMin, kMin, kMax, kMax, 0, 0, 1, 1);
         AngleArc(dc, kMax, kMax, 0xFFFFFFFF, 0, 270);
         SetPixel(dc, kMax, kMax, RGB(0, 0, 0));
       },
       {-1, -1}},
      {"blits and gradients with extents past the range",
       [](HDC dc) {
         HDC source = CreateCompatibleDC(nullptr);
         HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
         SelectObject(source, bitmap);
         StretchBlt(dc, kMax, kMax, kMax, kMax, source, kMin, kMin, kMax, kMax, SRCCOPY);
         TransparentBlt(dc, kMax - 5, 0, kMax, 5, source, 0, 0, 2, 2, RGB(1, 1, 1));
         // AlphaBlend's destination ends at kMin + kMax = -1, left of the canvas, and the other
         // blits start near kMax.
         AlphaBlend(dc, kMin, kMin, kMax, kMax, source, 0, 0, 2, 2, BLENDFUNCTION{AC_SRC_OVER, 0, 255, 0});
         PatBlt(dc, kMax, kMax, kMax, kMax, BLACKNESS);
         TRIVERTEX v[2] = {{kMin, 0, 0, 0, 0, 0}, {kMax, 8, 0xFF00, 0xFF00, 0xFF00, 0}};
         GRADIENT_RECT span{0, 1};
         // The span runs from black at kMin to 0xFF00 channels at kMax over rows 0 to 8, so (3,3)
         // lies near its middle and is grey, not white.
         GradientFill(dc, v, 2, &span, 1, GRADIENT_FILL_RECT_H);
         DeleteDC(source);
         DeleteObject(bitmap);
       },
       {3, 3}},
      {"text with advances and a position at the ends of the range",
       [](HDC dc) {
         // Three advances of kMax sum far beyond a 32-bit int, and TA_UPDATECP moves the current
         // position from kMax by them.
         const INT dx[3] = {kMax, kMax, kMax};
         SetTextAlign(dc, TA_UPDATECP | TA_RIGHT);
         MoveToEx(dc, kMax, kMax, nullptr);
         ExtTextOutW(dc, 0, 0, 0, nullptr, u"abc", 3, dx);
         TextOutW(dc, 0, 0, u"abc", 3);
       },
       {-1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(8, 8, 1, 32, nullptr);
    SelectObject(dc, bitmap);
    RECT all{0, 0, 8, 8};
    // The canvas starts white, so any pixel a case paints differs from RGB(255, 255, 255).
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    c.draw(dc);
    // Cases marked {-1, -1} only have to return without overflowing or hanging.
    if (c.painted.x >= 0) {
      EXPECT_NE(GetPixel(dc, c.painted.x, c.painted.y), RGB(255, 255, 255));
    }
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
}

TEST(EmfHostile, ExtremeCoordinatesRecordAValidMetafile) {
  constexpr int kMin = INT32_MIN, kMax = INT32_MAX;
  HENHMETAFILE emf = test::RecordEmf([](HDC dc) {
    // 0xFFFFFFFF is the largest radius the DWORD parameter can take.
    AngleArc(dc, kMax, kMin, 0xFFFFFFFF, 10, 300);
    ArcTo(dc, kMin, kMin, kMax, kMax, 0, 0, 1, 1);
    const INT dx[2] = {kMax, kMax};
    SetTextAlign(dc, TA_UPDATECP | TA_CENTER | TA_BASELINE);
    ExtTextOutW(dc, 0, 0, 0, nullptr, u"ab", 2, dx);
    BeginPath(dc);
    Rectangle(dc, kMin, kMin, kMax, kMax);
    EndPath(dc);
    // A pen of width kMax strokes the full-range rectangle path.
    HPEN wide = CreatePen(PS_SOLID, kMax, RGB(0, 0, 0));
    SelectObject(dc, wide);
    StrokePath(dc);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(wide);
    IntersectClipRect(dc, kMin, kMin, kMax, kMax);
    OffsetClipRgn(dc, kMax, kMax);
    HDC source = CreateCompatibleDC(nullptr);
    BitBlt(dc, kMax, kMax, kMax, kMax, source, 0, 0, SRCCOPY);
    DeleteDC(source);
  });
  ASSERT_NE(emf, nullptr);
  std::vector<std::uint8_t> bytes = test::Bytes(emf);
  EXPECT_TRUE(EmfValidate(bytes.data(), bytes.size()));
  DeleteEnhMetaFile(emf);
}

}  // namespace
}  // namespace qf
