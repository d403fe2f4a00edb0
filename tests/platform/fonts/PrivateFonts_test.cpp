// Fonts installed for this process only: the embedded fonts of a page.
#include <gtest/gtest.h>

#include <filesystem>

#include "TestFonts.h"
#include "platform/fonts/FontService.h"
#include "tests/support/TempFolder.h"

namespace qf {
namespace {

using testfonts::BaseName;
using testfonts::BuildCollection;
using testfonts::BuildFont;
using testfonts::FontSpec;
using testfonts::Request;
using testutil::TempFolder;

// Checks the enumerated listing rather than IsFontFamilyInstalled, so the tests can show that both
// agree.
bool Listed(std::u16string_view family) {
  const std::vector<std::u16string> families = GetInstalledFontFamilies();
  return std::find(families.begin(), families.end(), family) != families.end();
}

// Builds a three-glyph face in which only the width of 'A' varies, so tests tell files apart by
// measuring 'A'. The style name follows the weight, Bold from FW_BOLD up.
FontSpec Spec(std::u16string family, int advanceOfA, int weight = FW_NORMAL) {
  FontSpec spec;
  spec.family = std::move(family);
  spec.weight = weight;
  spec.style = weight >= FW_BOLD ? u"Bold" : u"Regular";
  spec.glyphs = {{U' ', 250}, {U'A', advanceOfA}, {U'B', 650}};
  return spec;
}

TEST(PrivateFonts, AMadeFontIsFoundMeasuredAndGoneAfterRemoval) {
  TempFolder folder;
  FontSpec spec = Spec(u"Qf Private Sans", 600);
  spec.codePageRange1 = (1u << 0) | (1u << 2);  // Latin 1, Cyrillic
  const std::string file = folder.Write("embedded.ttf", BuildFont(spec));
  ASSERT_FALSE(IsFontFamilyInstalled(u"Qf Private Sans"));

  // The count returned is the number of faces added, one for a single font.
  EXPECT_EQ(AddFontResourceA(file), 1);
  EXPECT_TRUE(IsFontFamilyInstalled(u"Qf Private Sans"));
  EXPECT_TRUE(Listed(u"Qf Private Sans"));
  EXPECT_EQ(GetFontCharsets(u"Qf Private Sans"), (std::vector<BYTE>{ANSI_CHARSET, RUSSIAN_CHARSET}));
  // 1000 units per em at an em of 1000 pixels: widths in font units.
  const FontInstancePtr font = CreateFontInstance(Request(u"Qf Private Sans", -1000));
  EXPECT_EQ(font->Face().FamilyName(), u"Qf Private Sans");
  EXPECT_EQ(font->FilePath(), "") << "served from memory, not from the file";
  // The extent is the sum of the advances, so the repeated A counts twice: 600+650+250+600 = 2100.
  EXPECT_EQ(font->TextExtent(u"AB A").cx, 600 + 650 + 250 + 600);
  EXPECT_EQ(font->TextMetrics().tmAscent, 800);
  EXPECT_EQ(font->TextMetrics().tmDescent, 200);
  // Read at once: the file may go before the font does.
  std::filesystem::remove(file);

  // Removal takes the family out of lookup and listing, and new requests resolve elsewhere.
  // Instances already created keep their face, and a second removal of the same file fails because
  // nothing is left.
  EXPECT_TRUE(RemoveFontResourceA(file));
  EXPECT_FALSE(IsFontFamilyInstalled(u"Qf Private Sans"));
  EXPECT_FALSE(Listed(u"Qf Private Sans"));
  EXPECT_NE(CreateFontInstance(Request(u"Qf Private Sans", -1000))->Face().FamilyName(), u"Qf Private Sans");
  // A font still held keeps working.
  EXPECT_EQ(font->TextExtent(u"A").cx, 600);
  EXPECT_FALSE(RemoveFontResourceA(file));
}

TEST(PrivateFonts, ACopiedDebianFontIsServedFromTheCopy) {
  TempFolder folder;
  const FontInstancePtr installed = CreateFontInstance(Request(u"Liberation Serif", -40));
  ASSERT_EQ(BaseName(installed->FilePath()), "LiberationSerif-Regular.ttf");
  const std::string copy = folder.Write("LIBSER.ttf", testutil::ReadFile(installed->FilePath()));

  // The private copy takes over from the installed file of the same family and is served from
  // memory, hence the empty path. After its removal, requests go back to the installed file.
  ASSERT_EQ(AddFontResourceA(copy), 1);
  const FontInstancePtr font = CreateFontInstance(Request(u"Liberation Serif", -40));
  EXPECT_EQ(font->FilePath(), "");
  EXPECT_EQ(font->TextExtent(u"Embedded text").cx, installed->TextExtent(u"Embedded text").cx);
  ASSERT_TRUE(RemoveFontResourceA(copy));
  EXPECT_EQ(CreateFontInstance(Request(u"Liberation Serif", -40))->FilePath(), installed->FilePath());
}

TEST(PrivateFonts, SameFamilyFromTwoFilesStaysDistinct) {
  TempFolder folder;
  const std::string narrow = folder.Write("a.ttf", BuildFont(Spec(u"Qf Twin", 600)));
  const std::string wide = folder.Write("b.ttf", BuildFont(Spec(u"Qf Twin", 900)));
  const std::string bold = folder.Write("c.ttf", BuildFont(Spec(u"Qf Twin", 700, FW_BOLD)));
  const auto widthOfA = [](LONG weight = FW_NORMAL) {
    return CreateFontInstance(Request(u"Qf Twin", -1000, weight))->TextExtent(u"A").cx;
  };

  ASSERT_EQ(AddFontResourceA(narrow), 1);
  ASSERT_EQ(AddFontResourceA(wide), 1);
  // Among private files of one family and style, the one added last serves, and adding a file
  // again after a removal puts it back on top.
  EXPECT_EQ(widthOfA(), 900) << "the font installed last serves";
  ASSERT_TRUE(RemoveFontResourceA(wide));
  EXPECT_EQ(widthOfA(), 600) << "removing one leaves the other";
  ASSERT_EQ(AddFontResourceA(wide), 1);
  ASSERT_TRUE(RemoveFontResourceA(narrow));
  EXPECT_EQ(widthOfA(), 900);

  ASSERT_EQ(AddFontResourceA(bold), 1);
  // A bold file of the family serves bold requests without simulation while regular requests keep
  // the regular file, and the family is listed once however many files supply it.
  EXPECT_EQ(widthOfA(FW_BOLD), 700) << "the bold face serves bold requests";
  EXPECT_EQ(widthOfA(FW_NORMAL), 900);
  EXPECT_FALSE(CreateFontInstance(Request(u"Qf Twin", -1000, FW_BOLD))->SimulatedBold());
  const std::vector<std::u16string> families = GetInstalledFontFamilies();
  EXPECT_EQ(std::count(families.begin(), families.end(), u"Qf Twin"), 1) << "one family, listed once";

  EXPECT_TRUE(RemoveFontResourceA(wide));
  EXPECT_TRUE(RemoveFontResourceA(bold));
  EXPECT_FALSE(IsFontFamilyInstalled(u"Qf Twin"));
}

TEST(PrivateFonts, InstallingAFileTwiceCountsReferences) {
  TempFolder folder;
  const std::string file = folder.Write("twice.ttf", BuildFont(Spec(u"Qf Twice", 600)));
  EXPECT_EQ(AddFontResourceA(file), 1);
  // This path reaches the same file through the parent folder and counts as that file, so each add
  // holds a reference and two removals are needed before the family goes.
  EXPECT_EQ(AddFontResourceA(folder.Path() + "/../" + BaseName(folder.Path()) + "/twice.ttf"), 1);
  EXPECT_TRUE(RemoveFontResourceA(file));
  EXPECT_TRUE(IsFontFamilyInstalled(u"Qf Twice"));
  EXPECT_TRUE(RemoveFontResourceA(file));
  EXPECT_FALSE(IsFontFamilyInstalled(u"Qf Twice"));
}

TEST(PrivateFonts, FontsFromMemory) {
  const std::vector<std::uint8_t> data = BuildFont(Spec(u"Qf Memory", 610));
  // added starts at 99 so the test can see that the call writes it, including 0 on failure.
  DWORD added = 99;
  HANDLE fonts = AddFontMemResourceEx(data.data(), static_cast<DWORD>(data.size()), &added);
  ASSERT_NE(fonts, nullptr);
  EXPECT_EQ(added, 1u);
  EXPECT_EQ(CreateFontInstance(Request(u"Qf Memory", -1000))->TextExtent(u"A").cx, 610);
  EXPECT_TRUE(RemoveFontMemResourceEx(fonts));
  // A handle removes its fonts once; a second removal fails.
  EXPECT_FALSE(RemoveFontMemResourceEx(fonts));
  EXPECT_FALSE(IsFontFamilyInstalled(u"Qf Memory"));

  // Null data, or bytes that are not a font, give a null handle and zero faces.
  EXPECT_EQ(AddFontMemResourceEx(nullptr, 100, &added), nullptr);
  EXPECT_EQ(added, 0u);
  const char text[] = "not a font";
  EXPECT_EQ(AddFontMemResourceEx(text, sizeof text, &added), nullptr);
  EXPECT_EQ(added, 0u);
}

TEST(PrivateFonts, EveryFaceOfACollectionIsInstalled) {
  TempFolder folder;
  const std::string file =
      folder.Write("pair.ttc", BuildCollection({Spec(u"Qf Coll One", 500), Spec(u"Qf Coll Two", 800)}));
  // A collection installs each of its faces, and removing the file removes them all.
  EXPECT_EQ(AddFontResourceA(file), 2);
  EXPECT_EQ(CreateFontInstance(Request(u"Qf Coll One", -1000))->TextExtent(u"A").cx, 500);
  EXPECT_EQ(CreateFontInstance(Request(u"Qf Coll Two", -1000))->TextExtent(u"A").cx, 800);
  EXPECT_TRUE(RemoveFontResourceA(file));
  EXPECT_FALSE(IsFontFamilyInstalled(u"Qf Coll One"));
  EXPECT_FALSE(IsFontFamilyInstalled(u"Qf Coll Two"));
}

TEST(PrivateFonts, FilesThatAreNoFontsAddNothing) {
  TempFolder folder;
  std::vector<std::uint8_t> font = BuildFont(Spec(u"Qf Broken", 600));
  std::vector<std::uint8_t> truncated(font.begin(), font.begin() + 100);
  std::vector<std::uint8_t> collection = BuildCollection({Spec(u"Qf Broken", 600)});
  testfonts::WriteU32(collection, 8, 0xFFFFFFFF);  // faces in the collection
  const std::vector<std::uint8_t> text = {'%', 'P', 'D', 'F', '-', '1', '.', '4'};
  for (const auto& [name, data] : std::vector<std::pair<std::string, std::vector<std::uint8_t>>>{
           {"empty.ttf", {}}, {"text.ttf", text}, {"truncated.ttf", truncated}, {"faces.ttc", collection}}) {
    // An empty file, text, a truncated font and a collection with a face count no file could hold
    // all add nothing, so removing them fails as well.
    EXPECT_EQ(AddFontResourceA(folder.Write(name, data)), 0) << name;
    EXPECT_FALSE(RemoveFontResourceA(folder.Path() + "/" + name)) << name;
  }
  // A missing file, a folder and the empty path likewise add nothing.
  EXPECT_EQ(AddFontResourceA(folder.Path() + "/missing.ttf"), 0);
  EXPECT_EQ(AddFontResourceA(folder.Path()), 0) << "a folder";
  EXPECT_EQ(AddFontResourceA(""), 0);
  EXPECT_FALSE(IsFontFamilyInstalled(u"Qf Broken"));
}

TEST(PrivateFonts, ADirectoryLongerThanTheFileKeepsTheEntriesThatFit) {
  std::vector<std::uint8_t> font = BuildFont(Spec(u"Qf Long Directory", 600));
  font[4] = 0xFF;  // numTables 0xFF0A
  DWORD added = 0;
  HANDLE fonts = AddFontMemResourceEx(font.data(), static_cast<DWORD>(font.size()), &added);
  // The directory claims more entries than the file holds; the entries that fit are kept and the
  // face still measures normally.
  ASSERT_NE(fonts, nullptr);
  EXPECT_EQ(CreateFontInstance(Request(u"Qf Long Directory", -1000))->TextExtent(u"A").cx, 600);
  EXPECT_TRUE(RemoveFontMemResourceEx(fonts));
}

TEST(PrivateFonts, DamagedOptionalTablesFallBackToSaneValues) {
  // The OS/2 entry points past the end of the file: the table is dropped, the
  // charsets and cell come from what is left.
  std::vector<std::uint8_t> font = BuildFont(Spec(u"Qf No Os2", 600));
  const std::size_t entry = testfonts::FindTableEntry(font, 0, "OS/2");
  ASSERT_NE(entry, std::string::npos);
  testfonts::WriteU32(font, entry + 8, 0x7FFFFFF0);
  DWORD added = 0;
  HANDLE fonts = AddFontMemResourceEx(font.data(), static_cast<DWORD>(font.size()), &added);
  ASSERT_NE(fonts, nullptr);
  // With the OS/2 table dropped, no code page bits are read and the charsets fall back to ANSI
  // alone.
  EXPECT_EQ(GetFontCharsets(u"Qf No Os2"), std::vector<BYTE>{ANSI_CHARSET});
  const FontInstancePtr instance = CreateFontInstance(Request(u"Qf No Os2", -1000));
  EXPECT_EQ(instance->TextMetrics().tmAscent, 800) << "from hhea";
  EXPECT_EQ(instance->TextExtent(u"A").cx, 600);
  // The dropped table is not served either: GetFontData for it returns GDI_ERROR.
  EXPECT_EQ(instance->GetFontData(MakeTableTag('O', 'S', '/', '2'), 0, nullptr, 0), GDI_ERROR);
  EXPECT_TRUE(RemoveFontMemResourceEx(fonts));
}

}  // namespace
}  // namespace qf
