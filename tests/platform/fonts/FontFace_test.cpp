// GetFontData: whole fonts, single tables, and standalone fonts cut out of
// collections.
#include "platform/fonts/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include "TestFonts.h"
#include "platform/fonts/FontService.h"
#include "tests/support/TempFolder.h"

namespace qf {
namespace {

using testfonts::BuildCollection;
using testfonts::FontSpec;
using testfonts::ReadU16;
using testfonts::ReadU32;
using testfonts::Request;

// The table tag for the font header, 'head'.
constexpr DWORD kHead = MakeTableTag('h', 'e', 'a', 'd');

// Two calls: the first, with a null buffer, asks for the size; GDI_ERROR yields an empty vector.
// The second fills the buffer and must report that same size.
std::vector<std::uint8_t> FontData(const FontInstance& font, DWORD table) {
  const DWORD size = font.GetFontData(table, 0, nullptr, 0);
  if (size == GDI_ERROR) return {};
  std::vector<std::uint8_t> data(size);
  EXPECT_EQ(font.GetFontData(table, 0, data.data(), size), size);
  return data;
}

// Every font built this way has a space of advance 250 and an 'A' whose advance is given, so
// members can be told apart by measuring 'A'.
FontSpec Named(std::u16string family, int advanceOfA) {
  FontSpec spec;
  spec.family = std::move(family);
  spec.glyphs = {{U' ', 250}, {U'A', advanceOfA}};
  return spec;
}

// A collection installed from memory for one test.
class InstalledCollection {
 public:
  // Installs from data_, the object's own copy, so the bytes stay alive until the destructor
  // removes them.
  explicit InstalledCollection(const std::vector<std::uint8_t>& data) : data_(data) {
    DWORD added = 0;
    fonts_ = AddFontMemResourceEx(data_.data(), static_cast<DWORD>(data_.size()), &added);
    EXPECT_NE(fonts_, nullptr);
  }
  ~InstalledCollection() { RemoveFontMemResourceEx(fonts_); }
  const std::vector<std::uint8_t>& Data() const { return data_; }

 private:
  std::vector<std::uint8_t> data_;
  HANDLE fonts_ = nullptr;
};

TEST(FontData, WholeFontAndTablesOfAFontFile) {
  const FontInstancePtr font = CreateFontInstance(Request(u"Arial", -12));
  const std::vector<std::uint8_t> file = testutil::ReadBytes(font->FilePath());
  ASSERT_FALSE(file.empty());
  // Table 0 returns the whole file, and for a single font file 'ttcf' does too.
  EXPECT_EQ(FontData(*font, 0), file);
  EXPECT_EQ(FontData(*font, MakeTableTag('t', 't', 'c', 'f')), file);

  const std::size_t entry = testfonts::FindTableEntry(file, 0, "head");
  ASSERT_NE(entry, std::string::npos);
  // An OpenType table record holds the tag, then the checksum at +4, the offset at +8 and the
  // length at +12.
  const std::uint32_t offset = ReadU32(file, entry + 8), length = ReadU32(file, entry + 12);
  const std::vector<std::uint8_t> head(file.begin() + offset, file.begin() + offset + length);
  EXPECT_EQ(FontData(*font, kHead), head);

  // From an offset, as much as fits.
  std::uint8_t part[8] = {};
  // Reads from an offset and returns how many bytes were copied: 8 from offset 12, but only 3 when
  // 3 bytes remain.
  EXPECT_EQ(font->GetFontData(kHead, 12, part, sizeof part), sizeof part);
  EXPECT_TRUE(std::equal(std::begin(part), std::end(part), head.begin() + 12));
  EXPECT_EQ(font->GetFontData(kHead, length - 3, part, sizeof part), 3u);
  // Reading exactly at the table's end copies 0 bytes; one byte past the end, or a huge offset, is
  // GDI_ERROR.
  EXPECT_EQ(font->GetFontData(kHead, length, part, sizeof part), 0u);
  EXPECT_EQ(font->GetFontData(kHead, length + 1, part, sizeof part), GDI_ERROR);
  EXPECT_EQ(font->GetFontData(kHead, 0xFFFFFFF0, part, sizeof part), GDI_ERROR);
  EXPECT_EQ(font->GetFontData(MakeTableTag('z', 'z', 'z', 'z'), 0, nullptr, 0), GDI_ERROR);
}

TEST(FontData, OnlyTrueTypeFacesHandOutData) {
  const FontInstancePtr symbol = CreateFontInstance(Request(u"Symbol", -12));
  // Symbol resolves to a CFF-outline face, which hands out no data, neither the whole font nor a
  // single table.
  ASSERT_EQ(symbol->Face().Format(), FaceFormat::OpenTypeCff);
  EXPECT_EQ(symbol->GetFontData(0, 0, nullptr, 0), GDI_ERROR);
  EXPECT_EQ(symbol->GetFontData(MakeTableTag('O', 'S', '/', '2'), 0, nullptr, 0), GDI_ERROR);
}

TEST(FontData, AFaceOfACollectionComesOutAsAStandaloneFont) {
  // Two members that differ in family and in the advance of 'A': 500 and 700.
  const InstalledCollection collection(BuildCollection({Named(u"Qf Member One", 500), Named(u"Qf Member Two", 700)}));
  const std::vector<std::uint8_t>& file = collection.Data();
  const FontInstancePtr font = CreateFontInstance(Request(u"Qf Member Two", -1000));
  ASSERT_EQ(font->Face().FamilyName(), u"Qf Member Two");
  const std::vector<std::uint8_t> data = FontData(*font, 0);
  ASSERT_GE(data.size(), 12u);
  EXPECT_EQ(FontData(*font, MakeTableTag('t', 't', 'c', 'f')), file) << "'ttcf' asks for the whole collection";

  // 0x00010000 is the sfnt version for TrueType outlines, so the cut-out is a plain font rather
  // than a collection.
  EXPECT_EQ(ReadU32(data, 0), 0x00010000u);
  const std::size_t member = testfonts::CollectionMember(file, 1);
  const unsigned tables = ReadU16(data, 4);
  ASSERT_EQ(tables, ReadU16(file, member + 4));
  // searchRange is 16 times the largest power of two not above numTables. For 10 tables that is
  // 16×8 = 128, entrySelector is log2(8) = 3, and rangeShift is 160 − 128 = 32.
  EXPECT_EQ(ReadU16(data, 6), 128u);  // search range for 10 tables
  EXPECT_EQ(ReadU16(data, 8), 3u);
  EXPECT_EQ(ReadU16(data, 10), 16u * tables - 128u);
  std::uint32_t previousTag = 0;
  for (unsigned i = 0; i < tables; ++i) {
    const std::size_t entry = 12 + 16 * i;
    const std::uint32_t tag = ReadU32(data, entry);
    EXPECT_GT(tag, previousTag) << "sorted by tag";
    previousTag = tag;
    const std::uint32_t offset = ReadU32(data, entry + 8), length = ReadU32(data, entry + 12);
    EXPECT_EQ(offset % 4, 0u);
    // Each table must lie wholly inside the returned bytes; the sum is done in 64 bits so it
    // cannot wrap.
    ASSERT_LE(std::uint64_t{offset} + length, data.size());
    // The member's own table, byte for byte (the head adjustment aside).
    const std::string name(data.begin() + entry, data.begin() + entry + 4);
    const std::size_t source = testfonts::FindTableEntry(file, member, name);
    ASSERT_NE(source, std::string::npos) << name;
    ASSERT_EQ(ReadU32(file, source + 12), length) << name;
    const auto original = file.begin() + ReadU32(file, source + 8);
    // The first 12 bytes of head may differ, since bytes 8 to 11 hold checkSumAdjustment, and the
    // table's checksum is taken with those bytes zeroed.
    if (name == "head") {
      EXPECT_TRUE(std::equal(data.begin() + offset + 12, data.begin() + offset + length, original + 12));
      std::vector<std::uint8_t> table(data.begin() + offset, data.begin() + offset + length);
      testfonts::WriteU32(table, 8, 0);
      EXPECT_EQ(ReadU32(data, entry + 4), testfonts::Checksum(table.data(), table.size()));
    } else {
      EXPECT_TRUE(std::equal(data.begin() + offset, data.begin() + offset + length, original)) << name;
      EXPECT_EQ(ReadU32(data, entry + 4), testfonts::Checksum(data.data() + offset, length)) << name;
    }
  }
  // With the adjustment written, the 32-bit sum of the whole font equals the fixed value
  // 0xB1B0AFBA.
  EXPECT_EQ(testfonts::Checksum(data.data(), data.size()), 0xB1B0AFBAu) << "head checksum adjustment";

  // FreeType reads the cut-out font as the face it came from.
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face = nullptr;
  // Face index 0 of the cut-out must be the second member, and it must be the only face.
  ASSERT_EQ(FT_New_Memory_Face(library, data.data(), static_cast<FT_Long>(data.size()), 0, &face), 0);
  EXPECT_EQ(face->num_faces, 1);
  EXPECT_STREQ(face->family_name, "Qf Member Two");
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

TEST(FontData, DirectoryEntriesOutsideTheCollectionAreLeftOut) {
  std::vector<std::uint8_t> file = BuildCollection({Named(u"Qf Holed One", 500), Named(u"Qf Holed Two", 700)});
  const std::size_t entry = testfonts::FindTableEntry(file, testfonts::CollectionMember(file, 1), "post");
  ASSERT_NE(entry, std::string::npos);
  // Only the second member's post record is altered, before installing, so the face still loads.
  testfonts::WriteU32(file, entry + 12, 0x40000000);  // length far past the end
  const InstalledCollection collection(file);
  const FontInstancePtr font = CreateFontInstance(Request(u"Qf Holed Two", -1000));
  ASSERT_EQ(font->Face().FamilyName(), u"Qf Holed Two");
  // The out-of-range table cannot be read alone, and the cut-out font leaves it out while keeping
  // glyf.
  EXPECT_EQ(font->GetFontData(MakeTableTag('p', 'o', 's', 't'), 0, nullptr, 0), GDI_ERROR);
  const std::vector<std::uint8_t> data = FontData(*font, 0);
  ASSERT_FALSE(data.empty());
  EXPECT_EQ(testfonts::FindTableEntry(data, 0, "post"), std::string::npos);
  EXPECT_NE(testfonts::FindTableEntry(data, 0, "glyf"), std::string::npos);
}

TEST(FontData, OverlappingTablesCannotMakeTheStandaloneFontHuge) {
  // Thousands of directory entries that each claim the whole file: cut out,
  // the font would take gigabytes.
  FontSpec spec = Named(u"Qf Overlap Two", 700);
  std::vector<testfonts::Table> tables = testfonts::BuildTables(spec);
  for (int i = 0; i < 5000; ++i) {
    // Three base-26 letters after 'z' give unique tags from "zaaa" onward; 5000 is below 26³ =
    // 17576. The leading 'z' sorts these tags after the real ones.
    const std::string tag = {'z', static_cast<char>('a' + i / 676 % 26), static_cast<char>('a' + i / 26 % 26),
                             static_cast<char>('a' + i % 26)};
    tables.emplace_back(tag, std::vector<std::uint8_t>(4, 0));
  }
  std::sort(tables.begin(), tables.end());
  std::vector<std::uint8_t> member = testfonts::AssembleFont(tables);
  // Make it a collection of one: header, then the member moved up 16 bytes.
  const std::uint8_t header[] = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 16};
  std::vector<std::uint8_t> file(std::size(header) + member.size());
  std::copy(std::begin(header), std::end(header), file.begin());
  std::copy(member.begin(), member.end(), file.begin() + std::size(header));
  // numTables sits 4 bytes into the member's header, which now starts at 16; its table records
  // start 12 bytes later.
  const unsigned count = ReadU16(file, 16 + 4);
  for (unsigned i = 0; i < count; ++i) {
    const std::size_t entry = 16 + 12 + 16 * i;
    if (file[entry] == 'z') {
      // Each 'z' record is made to claim the whole file, from offset 0; the real tables' offsets
      // move up by the 16 header bytes.
      testfonts::WriteU32(file, entry + 8, 0);
      testfonts::WriteU32(file, entry + 12, static_cast<std::uint32_t>(file.size()));
    } else {
      testfonts::WriteU32(file, entry + 8, ReadU32(file, entry + 8) + 16);
    }
  }
  const InstalledCollection collection(file);
  const FontInstancePtr font = CreateFontInstance(Request(u"Qf Overlap Two", -1000));
  ASSERT_EQ(font->Face().FamilyName(), u"Qf Overlap Two");
  // The whole standalone font would repeat the file about 5000 times, so it is refused, while a
  // single 'z' table is still returned at the file's size.
  EXPECT_EQ(font->GetFontData(0, 0, nullptr, 0), GDI_ERROR);
  EXPECT_EQ(font->GetFontData(MakeTableTag('z', 'a', 'a', 'a'), 0, nullptr, 0), file.size());
  // The face itself still loads and measures 'A' with the advance given to Named.
  EXPECT_EQ(font->TextExtent(u"A").cx, 700);
}

}  // namespace
}  // namespace qf
