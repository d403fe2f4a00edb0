// Hostile metafiles: records whose counts, offsets or handles point past
// what they hold are skipped by the processor itself, even when they reach
// it without the platform's checks of the whole metafile; a metafile the
// platform refuses gives no items.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/MetafileSupport.h"

namespace {

using mftest::EmfWriter;
using mftest::MetafileTest;
using mftest::Put;

using Draw = std::function<void(EmfWriter&)>;

// Each value is cut to its low 32 bits and appended as one record word, so a record body can be
// written as a list of its fields.
std::vector<std::uint8_t> Bytes(std::initializer_list<std::int64_t> words) {
  std::vector<std::uint8_t> out;
  for (std::int64_t w : words) Put(out, static_cast<std::uint32_t>(w));
  return out;
}

// A text record whose EMRTEXT fields are given.
std::vector<std::uint8_t> Text(qf::DWORD chars, qf::DWORD offString, qf::DWORD options, qf::DWORD offDx,
                               std::size_t tail) {
  qf::EMREXTTEXTOUTW r{};
  r.emrtext.nChars = chars;
  r.emrtext.offString = offString;
  r.emrtext.fOptions = options;
  r.emrtext.rcl = {0, 0, -1, -1};
  r.emrtext.offDx = offDx;
  // The first 8 bytes, the record's type and size fields, are left out, so the body holds only the
  // fields after them.
  std::vector<std::uint8_t> body(reinterpret_cast<const std::uint8_t*>(&r) + 8,
                                 reinterpret_cast<const std::uint8_t*>(&r) + sizeof r);
  // The tail holds some characters, but fewer than the counts and offsets given above claim.
  body.resize(body.size() + tail, 0x41);
  return body;
}

// A picture record whose bitmap fields are given.
std::vector<std::uint8_t> Picture(qf::DWORD offBmi, qf::DWORD cbBmi, qf::DWORD offBits, qf::DWORD cbBits,
                                  std::size_t tail) {
  qf::EMRSTRETCHDIBITS r{};
  r.offBmiSrc = offBmi;
  r.cbBmiSrc = cbBmi;
  r.offBitsSrc = offBits;
  r.cbBitsSrc = cbBits;
  r.dwRop = qf::SRCCOPY;
  r.cxDest = r.cyDest = 10;
  std::vector<std::uint8_t> body(reinterpret_cast<const std::uint8_t*>(&r) + 8,
                                 reinterpret_cast<const std::uint8_t*>(&r) + sizeof r);
  // A 2 by 2, 24-bit bitmap header follows the fixed fields; the offsets a case passes point at
  // it, past it or past the record.
  qf::BITMAPINFOHEADER h{};
  h.biWidth = 2;
  h.biHeight = 2;
  h.biBitCount = 24;
  Put(body, h);
  body.resize(body.size() + tail, 0);
  return body;
}

// The header and bits sit right after the fixed fields, which the offsets name directly. 40 is the
// size of a BITMAPINFOHEADER, and the 16 bytes of bits are 2 rows of 6 bytes each padded to 8, so
// only the scan range given by start and scans can be wrong.
std::vector<std::uint8_t> Bands(qf::DWORD start, qf::DWORD scans) {
  qf::EMRSETDIBITSTODEVICE r{};
  r.cxSrc = r.cySrc = 2;
  r.offBmiSrc = sizeof r;
  r.cbBmiSrc = 40;
  r.offBitsSrc = sizeof r + 40;
  r.cbBitsSrc = 16;
  r.iStartScan = start;
  r.cScans = scans;
  std::vector<std::uint8_t> body(reinterpret_cast<const std::uint8_t*>(&r) + 8,
                                 reinterpret_cast<const std::uint8_t*>(&r) + sizeof r);
  qf::BITMAPINFOHEADER h{};
  h.biWidth = 2;
  h.biHeight = 2;
  h.biBitCount = 24;
  Put(body, h);
  body.resize(body.size() + 16, 0);
  return body;
}

class MetafileHostile : public MetafileTest {};

TEST_F(MetafileHostile, RecordsThatDoNotHoldWhatTheySayAreSkipped) {
  struct Case {
    const char* name;
    qf::DWORD type;
    std::vector<std::uint8_t> body;
  };
  const std::int64_t huge = 1'000'000'000;
  // Counts are checked without 32-bit wraparound. In the POLYBEZIER16 case, 0x40000001 points of 4
  // bytes each come to 4 modulo 2^32. In the POLYPOLYLINE case, the polyline counts 0xFFFFFFFF and
  // 5 sum to 4 modulo 2^32, matching the total of 4, while the real sum is far larger.
  const Case cases[] = {
      {"point count past the end", qf::EMR_POLYGON, Bytes({0, 0, 9, 9, huge, 1, 2, 3, 4})},
      {"one 16-bit point too few", qf::EMR_POLYGON16, Bytes({0, 0, 9, 9, 3, 0x00020001, 0x00040003})},
      {"16-bit Bezier count wrapping the size", qf::EMR_POLYBEZIER16, Bytes({0, 0, 9, 9, 0x40000001, 0})},
      {"polygon count past the end", qf::EMR_POLYPOLYGON, Bytes({0, 0, 9, 9, 0xFFFFFFFF, 0})},
      {"counts that do not add up", qf::EMR_POLYPOLYGON16, Bytes({0, 0, 9, 9, 1, 5, 3, 1, 2, 3, 4, 5})},
      {"counts that add up only modulo 2^32", qf::EMR_POLYPOLYLINE,
       Bytes({0, 0, 9, 9, 2, 4, 0xFFFFFFFF, 5, 1, 1, 2, 2, 3, 3, 4, 4})},
      {"point types missing", qf::EMR_POLYDRAW16, Bytes({0, 0, 9, 9, 3, 0x00010001, 0x00020002, 0x00030003})},
      {"characters past the end", qf::EMR_EXTTEXTOUTW, Text(1'000'000, 76, 0, 0, 8)},
      {"text offset wrapping", qf::EMR_EXTTEXTOUTW, Text(4, 0xFFFFFFF0, 0, 0, 8)},
      {"advances past the end", qf::EMR_EXTTEXTOUTW, Text(2, 76, 0, 80, 8)},
      {"vertical advances past the end", qf::EMR_EXTTEXTOUTA, Text(4, 76, qf::ETO_PDY, 80, 20)},
      {"pen style entries past the end", qf::EMR_EXTCREATEPEN, Bytes({1, 0, 0, 0, 0, 0, 1, 0, 0, 0, huge})},
      {"palette entries past the end", qf::EMR_CREATEPALETTE, Bytes({1, 0x7FFF0300})},
      {"region past the end", qf::EMR_EXTSELECTCLIPRGN, Bytes({1000, qf::RGN_COPY, 32, 1, 1, 16, 0, 0, 9, 9})},
      {"rectangles past the region", qf::EMR_EXTSELECTCLIPRGN,
       Bytes({48, qf::RGN_COPY, 32, 1, huge, 16, 0, 0, 9, 9, 1, 1, 2, 2})},
      {"filled region past the end", qf::EMR_FILLRGN, Bytes({0, 0, 9, 9, 5000, 0x80000000, 32, 1, 1, 16})},
      {"bitmap header past the end", qf::EMR_STRETCHDIBITS, Picture(5000, 40, 120, 12, 12)},
      {"bits past the end", qf::EMR_STRETCHDIBITS, Picture(80, 40, 120, 5000, 12)},
      {"bits offset wrapping", qf::EMR_STRETCHDIBITS, Picture(80, 40, 0xFFFFFFFF, 2, 12)},
      {"more scan lines than the bitmap", qf::EMR_SETDIBITSTODEVICE, Bands(0, 3)},
      {"scan lines starting past the bitmap", qf::EMR_SETDIBITSTODEVICE, Bands(0xFFFFFFF0, 0x20)},
      {"no scan lines", qf::EMR_SETDIBITSTODEVICE, Bands(0, 0)},
      {"a rectangle cut short", qf::EMR_RECTANGLE, Bytes({1})},
      {"a rounded rectangle cut short", qf::EMR_ROUNDRECT, Bytes({1, 2, 3, 4, 5})},
      {"an arc cut short", qf::EMR_ARC, Bytes({1, 2, 3, 4, 5, 6})},
      {"a blit cut short", qf::EMR_BITBLT, Bytes({0, 0, 9, 9, 0, 0, 10, 10, qf::PATCOPY})},
      {"a text cut short", qf::EMR_EXTTEXTOUTW, Bytes({0, 0, 9, 9, 1, 0, 0, 5, 5, 1})},
      {"a font cut short", qf::EMR_EXTCREATEFONTINDIRECTW, Bytes({1, 0xFFFFFFF0, 0, 0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Restarting the fixture gives each case a fresh engine and processor, so items from one case
    // are not counted in the next.
    TearDown();
    SetUp();
    EmfWriter emf;
    emf.Body(c.type, c.body);
    // Selecting handle 1 after the bad record shows that it created no object; a created pen or
    // font would become current here.
    emf.Words(qf::EMR_SELECTOBJECT, {1});
    TkqMetafileProcessor& p = ProcessUnchecked(emf);
    // Only the end-of-file item may remain: the bad record made no shape, text or image.
    ASSERT_EQ(Items().Count(), 1);
    EXPECT_NE(dynamic_cast<TkqEOFItem*>(Items()[0]), nullptr);
    EXPECT_EQ(TextItems().Count(), 0);
    EXPECT_EQ(engine_.ImageList()->Count(), 0);
    EXPECT_EQ(p.Object(1), nullptr);
    // The current objects are still the first ones.
    EXPECT_EQ(p.State().Pen.Width(), 1);
    EXPECT_EQ(p.State().Font.Height(), TkqFont().Height());
  }
}

TEST_F(MetafileHostile, StateRecordsCutShortChangeNothing) {
  EmfWriter emf;
  // The first three records are whole: window 200 over viewport 100 gives a scale of 0.5. Every
  // later record has too few words, or an out-of-range handle, and must change nothing; reading
  // the short window extent of 400 would have made the scale 0.25.
  emf.Words(qf::EMR_SETMAPMODE, {qf::MM_ANISOTROPIC});
  emf.Words(qf::EMR_SETWINDOWEXTEX, {200, 200});
  emf.Words(qf::EMR_SETVIEWPORTEXTEX, {100, 100});
  emf.Words(qf::EMR_SETWORLDTRANSFORM, {1, 2, 3});
  emf.Words(qf::EMR_MODIFYWORLDTRANSFORM, {1, 2, 3, 4, 5, 6});
  emf.Words(qf::EMR_SCALEVIEWPORTEXTEX, {1, 2});
  emf.Words(qf::EMR_SETWINDOWEXTEX, {400});
  emf.Words(qf::EMR_SETMAPMODE, {});
  emf.Words(qf::EMR_RESTOREDC, {});
  emf.Words(qf::EMR_SELECTOBJECT, {0x7FFFFFFF});
  emf.Words(qf::EMR_DELETEOBJECT, {0xFFFFFFFF});
  emf.Words(qf::EMR_CREATEPEN, {0x10000, 0, 5, 0, 0xFF});
  TkqMetafileProcessor& p = ProcessUnchecked(emf);
  EXPECT_EQ(p.State().MapMode, qf::MM_ANISOTROPIC);
  EXPECT_DOUBLE_EQ(p.ScaleX(), 0.5);
  EXPECT_EQ(p.State().WorldTransform, qf::XFORM{});
  // The pen record with handle 0x10000 leaves the object table at size 0.
  EXPECT_EQ(p.ObjectTableSize(), 0);
  // The short RESTOREDC made no clip item.
  EXPECT_TRUE(All<TkqClipItem>().empty());
}

TEST_F(MetafileHostile, RecordSizesThatAreNoRecordSizes) {
  processor_ = std::make_unique<TkqMetafileProcessor>(engine_);
  // EMF record sizes must be at least 8 and a multiple of 4: 0 and 4 are too small, and 6 and 10
  // are not multiples of four. Not even the end-of-file record may produce an item.
  for (qf::DWORD size : {0u, 4u, 6u, 10u}) {
    std::uint32_t record[4] = {qf::EMR_EOF, size, 0, 0};
    processor_->ProcessRecord(*reinterpret_cast<const qf::ENHMETARECORD*>(record));
  }
  EXPECT_EQ(Items().Count(), 0);
}

// A skipped record is counted in the engine and, when a handler listens,
// told with the page, its index in the metafile and its type; it is never
// raised.
TEST_F(MetafileHostile, SkippedRecordsAreCountedAndTold) {
  std::vector<std::string> told;
  engine_.OnErrorMessage = [&](TkqCustomDocumentEngine*, qf::Exception& e) { told.push_back(e.Message()); };
  processor_ = std::make_unique<TkqMetafileProcessor>(engine_);
  // The middle record is skipped, yet the third still sets the background mode to 2, so processing
  // goes on after a skipped record. The message counts records from 0 and prints the type as its
  // number.
  std::uint32_t records[][3] = {{qf::EMR_SETBKMODE, 12, 1}, {qf::EMR_EOF, 6, 0}, {qf::EMR_SETBKMODE, 12, 2}};
  for (auto& record : records) processor_->ProcessRecord(*reinterpret_cast<const qf::ENHMETARECORD*>(record));
  EXPECT_EQ(engine_.Failures.Text(), "1 record");
  EXPECT_EQ(processor_->State().BkMode, 2);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], "Page 1: metafile record 1 (type 14) skipped: size 6 is no record size");
}

// A picture record whose picture does not decode, and a metafile the
// platform cannot read at all (its page stays empty), are counted and told
// with the page and, for the record, its index and type.
TEST_F(MetafileHostile, PicturesAndMetafilesThatCannotBeReadAreTold) {
  std::vector<std::string> told;
  engine_.OnErrorMessage = [&](TkqCustomDocumentEngine*, qf::Exception& e) { told.push_back(e.Message()); };
  EmfWriter emf;
  emf.Words(qf::EMR_SETBKMODE, {1});
  // A JPEG picture whose data is no JPEG image.
  qf::EMRSTRETCHDIBITS r{};
  r.offBmiSrc = sizeof r;
  r.cbBmiSrc = sizeof(qf::BITMAPINFOHEADER);
  r.offBitsSrc = sizeof r + sizeof(qf::BITMAPINFOHEADER);
  r.cbBitsSrc = 8;
  r.dwRop = qf::SRCCOPY;
  r.cxDest = r.cyDest = r.cxSrc = r.cySrc = 10;
  std::vector<std::uint8_t> body(reinterpret_cast<const std::uint8_t*>(&r) + 8,
                                 reinterpret_cast<const std::uint8_t*>(&r) + sizeof r);
  qf::BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = h.biHeight = 10;
  h.biPlanes = 1;
  h.biCompression = qf::BI_JPEG;
  h.biSizeImage = 8;
  Put(body, h);
  body.resize(body.size() + 8, 0x55);
  emf.Body(qf::EMR_STRETCHDIBITS, body);
  ProcessUnchecked(emf);
  // The picture that does not decode adds no image and is counted as one failed record.
  EXPECT_EQ(engine_.ImageList()->Count(), 0);
  EXPECT_EQ(engine_.Failures.Text(), "1 record");
  EXPECT_EQ(told, std::vector<std::string>{"Page 1: metafile record 2 (type 81) skipped: its picture does not decode"});

  // A metafile whose handle no longer names one.
  told.clear();
  // Deleting the handle behind the object leaves it naming no metafile. Processing it must add no
  // items and add one failed page to the one failed record already counted.
  std::unique_ptr<qf::TMetafile> metafile = mftest::ToMetafile(EmfWriter().Bytes());
  ASSERT_FALSE(metafile->Empty());
  qf::DeleteEnhMetaFile(metafile->Handle());
  const int items = Items().Count();
  processor_ = std::make_unique<TkqMetafileProcessor>(engine_);
  processor_->Process(*metafile, 0, 0);
  EXPECT_EQ(Items().Count(), items);
  EXPECT_EQ(engine_.Failures.Text(), "1 record, 1 page");
  EXPECT_EQ(told, std::vector<std::string>{"Page 1: metafile refused: no data"});
}

TEST_F(MetafileHostile, ExtremeTransformsGiveFiniteCoordinates) {
  EmfWriter emf;
  // Maximal float scales and translations, an enormous pen width, the widest rectangle and extreme
  // text positions must all come out as finite coordinates, a positive pen width and a font size
  // of at least 1.
  emf.Struct(qf::EMR_SETWORLDTRANSFORM, qf::EMRXFORM{{}, qf::XFORM{FLT_MAX, 0, 0, FLT_MAX, FLT_MAX, -FLT_MAX}});
  emf.Struct(qf::EMR_MODIFYWORLDTRANSFORM,
             qf::EMRMODIFYWORLDTRANSFORM{{}, qf::XFORM{FLT_MAX, 0, 0, FLT_MAX, 0, 0}, qf::MWT_LEFTMULTIPLY});
  emf.Words(qf::EMR_CREATEPEN, {1, qf::PS_SOLID, 0x7FFFFFFF, 0, 0});
  emf.Words(qf::EMR_SELECTOBJECT, {1});
  emf.Words(qf::EMR_RECTANGLE, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX});
  emf.Body(qf::EMR_EXTCREATEFONTINDIRECTW, mftest::FontBody(2, mftest::Font(u"Arial", INT32_MIN)));
  emf.Words(qf::EMR_SELECTOBJECT, {2});
  emf.Body(qf::EMR_EXTTEXTOUTW, mftest::TextBody(INT32_MAX, INT32_MIN, u"x", {INT32_MAX}));
  Process(emf);
  TkqShapeItem* shape = Only<TkqShapeItem>();
  ASSERT_NE(shape, nullptr);
  for (const TkqFloatPoint& point : shape->Points) {
    EXPECT_TRUE(std::isfinite(point.X));
    EXPECT_TRUE(std::isfinite(point.Y));
  }
  EXPECT_GT(shape->Pen.Width(), 0);
  TkqTextItem* text = Only<TkqTextItem>();
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(std::isfinite(text->X));
  EXPECT_TRUE(std::isfinite(text->Y));
  EXPECT_GE(text->Font.Size(), 1);
}

TEST_F(MetafileHostile, MetafilesThePlatformRefusesGiveNoItems) {
  EmfWriter emf;
  emf.Words(qf::EMR_RECTANGLE, {1, 2, 3, 4});
  // The platform refuses this metafile, and also the copy cut short by 12 bytes below; neither may
  // yield any item, not even end-of-file.
  emf.Words(qf::EMR_SELECTOBJECT, {200});  // past the header's handle count
  std::unique_ptr<qf::TMetafile> bad = mftest::ToMetafile(emf.Bytes());
  processor_ = std::make_unique<TkqMetafileProcessor>(engine_);
  processor_->Process(*bad, 0, 0);
  EXPECT_EQ(Items().Count(), 0);

  const std::vector<std::uint8_t> whole = emf.Bytes();
  const std::vector<std::uint8_t> truncated(whole.begin(), whole.end() - 12);
  std::unique_ptr<qf::TMetafile> cut = mftest::ToMetafile(truncated);
  processor_ = std::make_unique<TkqMetafileProcessor>(engine_);
  processor_->Process(*cut, 0, 0);
  EXPECT_EQ(Items().Count(), 0);
}

// With no BeginDoc the engine has no current item list, and neither Process nor feeding raw
// records may create one.
TEST(MetafileWithoutDocument, ProcessingWithoutAnOpenDocumentDoesNothing) {
  mftest::ProcessorEngine engine;
  EmfWriter emf;
  emf.Words(qf::EMR_RECTANGLE, {1, 2, 3, 4});
  std::unique_ptr<qf::TMetafile> metafile = mftest::ToMetafile(emf.Bytes());
  TkqMetafileProcessor processor(engine);
  processor.Process(*metafile, 0, 0);
  mftest::Feed(processor, emf.Bytes());
  EXPECT_EQ(engine.CurrentItems(), nullptr);
}

}  // namespace
