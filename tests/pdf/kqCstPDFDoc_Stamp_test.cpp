// Stamping's building blocks: new objects, page resources, the page's
// /Contents and the output fonts, on documents loaded from small files.
#include <gtest/gtest.h>

#include <string>

#include "pdf/kqExPDFDoc.h"
#include "pdf/kqFilters.h"
#include "pdf/kqPDFFontFile.h"
#include "pdf/kqPDFUtils.h"
#include "pdf/kqUtils.h"
#include "platform/fonts/FontService.h"
#include "platform/vcl/Graphics.h"
#include "tests/pdf/LoadedDocument.h"
#include "tests/pdf/ObjectText.h"
#include "tests/support/Outcome.h"
#include "tests/support/UnknownGraphic.h"

namespace {

using testpdf::LoadedDocument;
using testpdf::ObjectText;
using testpdf::PdfBuilder;

// Runs the stream's stored bytes through a flate decoder whatever its /Filter says, so it fits
// only streams the document has compressed itself, and returns the decoded bytes as a string.
std::string Inflate(const TkqPDFStreamObject& stream) {
  TkqFlateFilter flate;
  const auto out = flate.DecodeStream(*stream.Data());
  return std::string(reinterpret_cast<const char*>(out->Memory()), static_cast<std::size_t>(out->Size()));
}

// Follows a reference to the value the object store keeps for it; null when the store holds no
// such object, so callers can ASSERT_NE before casting.
TkqPDFObject* Value(TkqCustomPDFDocument& doc, const TkqPDFObject* ref) {
  TkqPDFIndirectObject* stored = doc.ObjectStore->Find(ref);
  return stored ? stored->Obj() : nullptr;
}

// Pages 10.. with the given /Contents text each; content streams 20 and 21,
// and an array of both as object 22.
void LoadPages(LoadedDocument& loaded, const std::vector<std::string>& contents) {
  // Builds one page per entry of `contents` and fixed extra objects: a content array 22 for the
  // referenced-array case, a font dictionary 23 naming Helvetica 24 for the font tests. Object 24
  // is the highest, hence /Size 25 and new objects numbered from 25.
  PdfBuilder pdf;
  testpdf::PagesDocument(pdf, static_cast<int>(contents.size()), [&](int i) {
    // The page's own entries first: the first of two equal keys counts.
    return contents[static_cast<std::size_t>(i - 1)] + " /MediaBox [0 0 612 792] /Resources << >>";
  });
  pdf.Stream(20, "", "0 0 m 10 10 l S");
  pdf.Stream(21, "", "1 0 0 rg");
  pdf.Object(22, "[20 0 R 21 0 R]");
  pdf.Object(23, "<< /F1 24 0 R >>");
  pdf.Object(24, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  pdf.XRefTable("/Size 25 /Root 1 0 R");
  ASSERT_TRUE(loaded.Load(pdf));
}

// Pages count from 1 here, as in the document's own messages; the dictionary is the page object's
// value in the store.
TkqPDFDictObject& Page(TkqCustomPDFDocument& doc, int pageNo) {
  return *static_cast<TkqPDFDictObject*>(doc.Pages[pageNo - 1]->Obj());
}

// Fully opaque stroke and fill need no graphics state, so AddExtGState gives null. Otherwise
// percentages become fractions (50 gives 0.5) and values out of range are clamped: -20 gives 0 and
// 250 gives 1. The new object is counted once.
TEST(Stamp, ExtGStateOnlyForTranslucentStamps) {
  TkqCustomPDFDocument doc(nullptr);
  EXPECT_EQ(doc.AddExtGState(100, 100), nullptr);
  struct Case {
    double stroke, fill;
    std::string expected;
  };
  const Case cases[] = {
      {50, 100, "<</CA 0.5 /ca 1 /Type /ExtGState >>"},
      {100, 25, "<</CA 1 /ca 0.25 /Type /ExtGState >>"},
      // Beyond what a reader can use: opaque, or fully transparent.
      {-20, 250, "<</CA 0 /ca 1 /Type /ExtGState >>"},
  };
  for (const Case& c : cases) {
    const auto ref = doc.AddExtGState(c.stroke, c.fill);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ObjectText(Value(doc, ref.get())), c.expected);
    EXPECT_EQ(doc.ObjectStore->Find(ref.get())->RefCount, 1);
  }
}

// Two pixels, blue then red, on one row; the stream holds them as RGB bytes, 00 00 FF then FF 00
// 00, flate-compressed, with /Length the compressed size.
TEST(Stamp, ImagesAreRgbRowsTopFirst) {
  TkqCustomPDFDocument doc(nullptr);
  qf::TBitmap bitmap;
  bitmap.SetPixelFormat(qf::pf24bit);
  bitmap.SetSize(2, 1);
  bitmap.Canvas().SetPixels(0, 0, qf::clBlue);
  bitmap.Canvas().SetPixels(1, 0, qf::clRed);
  const auto ref = doc.AddImageXObject(bitmap, "/Im1");
  const auto* stream = dynamic_cast<TkqPDFStreamObject*>(Value(doc, ref.get()));
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(Inflate(*stream), std::string("\0\0\xFF\xFF\0\0", 6));
  EXPECT_EQ(ObjectText(stream->Dict()),
            "<</Type /XObject /Subtype /Image /Name /Im1 /Width 2 /Height 1 /BitsPerComponent 8 "
            "/ColorSpace /DeviceRGB /Filter /FlateDecode /Length " +
                std::to_string(stream->Data()->Size()) + "L >>");
}

// Any class derived from TBitmap is taken as a bitmap; a graphic of another kind throws, and rfind
// at position 0 checks only that the message begins with the expected prefix.
TEST(Stamp, PictureKindsOtherThanBitmapsMetafilesAndJpegsAreRefused) {
  TkqCustomPDFDocument doc(nullptr);
  class TIconLike : public qf::TBitmap {};
  // A bitmap kind of its own is still a bitmap; an unrelated graphic is not.
  TIconLike icon;
  icon.SetSize(1, 1);
  EXPECT_NE(doc.AddImageXObject(icon, "/Im1"), nullptr);
  qf::testutil::UnknownGraphic unknown(1);
  const std::string message = qf::testutil::MessageOf([&] { doc.AddImageXObject(unknown, "/Im2"); });
  EXPECT_EQ(message.rfind("Unsupported image format (", 0), 0u) << message;
}

// Each case lists the page's /Contents after stamping. On top, the old content is wrapped once in
// the document's shared save and restore streams and stamps follow it; beneath, each stamp goes
// first, so a second stamp precedes the first, giving [N2 N1 20]. An array reached by reference is
// changed where it is stored (22:). A page without content gets just the stamp.
TEST(Stamp, PageContentBeneathOrOnTop) {
  struct Case {
    const char* what;
    std::string contents;
    bool overlay;
    int times;
    std::string expected;  // object numbers, q and Q for the state streams, N1 N2 for the stamps
  };
  const Case cases[] = {
      {"one stream, on top", "/Contents 20 0 R", true, 1, "[q 20 Q N1]"},
      {"one stream, on top twice", "/Contents 20 0 R", true, 2, "[q 20 Q N1 N2]"},
      {"one stream, beneath", "/Contents 20 0 R", false, 2, "[N2 N1 20]"},
      {"an array, on top", "/Contents [20 0 R 21 0 R]", true, 1, "[q 20 21 Q N1]"},
      {"an array, beneath", "/Contents [20 0 R 21 0 R]", false, 1, "[N1 20 21]"},
      {"a referenced array, on top", "/Contents 22 0 R", true, 1, "22:[q 20 21 Q N1]"},
      {"a referenced array, beneath", "/Contents 22 0 R", false, 1, "22:[N1 20 21]"},
      {"no content", "", true, 1, "N1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadedDocument loaded;
    LoadPages(loaded, {c.contents});
    TkqCustomPDFDocument& doc = *loaded.doc;
    std::vector<std::int32_t> stamps;
    for (int i = 0; i < c.times; ++i) {
      // Each stamp is an empty new stream; its number is kept so the label helper can print it as
      // N1, N2 in the order added.
      const std::int32_t n = doc.AddNewObject(std::make_unique<TkqPDFStreamObject>(nullptr))->ObjectNumber;
      stamps.push_back(n);
      // The last argument is the page number the document names in its errors; the refusal test
      // below passes 3 and expects "page 3".
      doc.AddPageContent(Page(doc, 1), TkqPDFIndirectReference(doc.DocNumber, n, 0), c.overlay, 1);
    }
    // Labels an item of /Contents: the shared state streams as q and Q, stamps as N1 and up, other
    // references by number, and anything that is no reference as "?" so a wrong kind shows in the
    // comparison.
    const auto name = [&](const TkqPDFObject* item) -> std::string {
      const auto* ref = dynamic_cast<const TkqPDFIndirectReference*>(item);
      if (ref == nullptr) return "?";
      if (ref->ObjectNumber == doc.SaveStateStreamNumber) return "q";
      if (ref->ObjectNumber == doc.RestoreStateStreamNumber) return "Q";
      for (std::size_t i = 0; i < stamps.size(); ++i)
        if (ref->ObjectNumber == stamps[i]) return "N" + std::to_string(i + 1);
      return std::to_string(ref->ObjectNumber);
    };
    const auto list = [&](const TkqPDFArrayObject& array) {
      std::string text = "[";
      for (int i = 0; i < array.GetCount(); ++i) text += (i ? " " : "") + name(array.GetItem(i));
      return text + "]";
    };
    // /Contents comes in three shapes, checked in this order: a direct array, a reference to an
    // array (printed as its number, a colon and the array), or a single reference.
    const TkqPDFObject* contents = Page(doc, 1).GetValueByName("/Contents");
    std::string got;
    if (const auto* array = dynamic_cast<const TkqPDFArrayObject*>(contents))
      got = list(*array);
    else if (const auto* target = dynamic_cast<const TkqPDFArrayObject*>(Value(doc, contents)))
      got = name(contents) + ":" + list(*target);
    else
      got = name(contents);
    EXPECT_EQ(got, c.expected);
    // Only overlay on a page that had content uses the save-state stream; with no content there is
    // nothing to wrap.
    if (c.overlay && c.contents != "") {
      // Referred to once, however often the page was stamped.
      EXPECT_EQ(
          doc.ObjectStore->GetObject(doc.ObjectStore->IndexOf(doc.DocNumber, doc.SaveStateStreamNumber, 0))->RefCount,
          2);
    }
  }
}

// AddObjectByNumber hands out the stored object itself and counts one more use each time; a number
// the file never names gives null. The file's highest number is 24, so the first new object takes
// 25.
TEST(Stamp, ObjectsByNumberCountEachHandingOut) {
  LoadedDocument loaded;
  LoadPages(loaded, {"/Contents 20 0 R"});
  TkqCustomPDFDocument& doc = *loaded.doc;
  const std::int32_t before = loaded.Stored(20)->RefCount;
  EXPECT_EQ(doc.AddObjectByNumber(20), loaded.Stored(20));
  EXPECT_EQ(loaded.Stored(20)->RefCount, before + 1);
  EXPECT_EQ(doc.AddObjectByNumber(999), nullptr);  // named nowhere
  // New objects take numbers above every number the file uses.
  EXPECT_EQ(doc.AddNewObject(std::make_unique<TkqPDFNullObject>())->ObjectNumber, 25);
}

// Pages 1 and 2 have no /Contents; page 3's is the integer 7, neither a reference to a stream nor
// an array, so stamping it throws with the page number passed in.
TEST(Stamp, ContentThatIsNoStreamOrArrayIsRefused) {
  LoadedDocument loaded;
  LoadPages(loaded, {"", "", "/Contents 7"});
  TkqCustomPDFDocument& doc = *loaded.doc;
  EXPECT_EQ(qf::testutil::MessageOf(
                [&] { doc.AddPageContent(Page(doc, 3), TkqPDFIndirectReference(doc.DocNumber, 99, 0), true, 3); }),
            "Unexpected content object for page 3");
}

// Adding to no dictionary throws. A name already taken in a category keeps its first value, so /F1
// stays 24 and the second object goes in only under /F2; references print with the document number
// before the object number.
TEST(Stamp, PageResources) {
  LoadedDocument loaded;
  LoadPages(loaded, {"/Extra 23 0 R", ""});
  TkqCustomPDFDocument& doc = *loaded.doc;
  const TkqPDFIndirectReference font(doc.DocNumber, 24, 0), other(doc.DocNumber, 25, 0);
  EXPECT_EQ(qf::testutil::MessageOf([&] { doc.AddPageResource(nullptr, "/Font", font, "/F1"); }),
            "Error inserting page resource");

  TkqPDFDictObject& resources = doc.PageResources(Page(doc, 1));
  doc.AddPageResource(&resources, "/Font", font, "/F1");
  doc.AddPageResource(&resources, "/Font", other, "/F1");  // the key is taken: kept as it is
  doc.AddPageResource(&resources, "/Font", other, "/F2");
  EXPECT_EQ(ObjectText(&resources), "<</Font <</F1 " + std::to_string(doc.DocNumber) + ":24 0 R /F2 " +
                                        std::to_string(doc.DocNumber) + ":25 0 R >> >>");

  // A category that is a reference is added to where it leads.
  resources.SetValue("/XObject", std::make_unique<TkqPDFIndirectReference>(doc.DocNumber, 23, 0));
  // /XObject now refers to object 23, so the new name must land in that stored dictionary, not in
  // a copy on the page.
  doc.AddPageResource(&resources, "/XObject", other, "/Im1");
  auto* referenced = dynamic_cast<TkqPDFDictObject*>(loaded.StoredValue(23));
  ASSERT_NE(referenced, nullptr);
  EXPECT_NE(referenced->GetValueByName("/Im1"), nullptr);

  // A page without resources gets a dictionary of its own.
  Page(doc, 2).DeleteKey("/Resources");
  // With /Resources removed, PageResources puts a new empty dictionary on the page, and the added
  // category is created inside it.
  doc.AddPageResource(&doc.PageResources(Page(doc, 2)), "/ExtGState", other, "/GS1");
  EXPECT_EQ(ObjectText(Page(doc, 2).GetValueByName("/Resources")),
            "<</ExtGState <</GS1 " + std::to_string(doc.DocNumber) + ":25 0 R >> >>");
}

// A 12-point font of the given face; ANSI character set and no style unless the caller gives
// others.
qf::TFont MakeFont(const std::string& face, qf::BYTE charset = qf::ANSI_CHARSET,
                   qf::TFontStyles style = qf::TFontStyles{}) {
  qf::TFont font;
  font.SetName(face);
  font.SetSize(12);
  font.SetCharset(charset);
  font.SetStyle(style);
  return font;
}

// Spaces are dropped from the face name and the style, when there is one, follows a comma: "Times
// New Roman" bold italic gives TimesNewRoman,BoldItalic.
TEST(Stamp, FontNames) {
  qf::TFontStyles boldItalic;
  boldItalic.Include(qf::fsBold);
  boldItalic.Include(qf::fsItalic);
  EXPECT_EQ(TkqCustomPDFDocument::PDFFontName(MakeFont("Times New Roman", 0, boldItalic)), "TimesNewRoman,BoldItalic");
  EXPECT_EQ(TkqCustomPDFDocument::PDFFontName(MakeFont("Liberation Sans")), "LiberationSans");
}

// The ANSI call yields a simple TrueType font over codes 32 to 255 whose /Length1 equals the
// decoded program's size; the call with the Russian character set yields a Type0 font with one
// CIDFontType2 descendant and a tag before its base name.
TEST(Stamp, SimpleAndCompositeFontDictionaries) {
  LoadedDocument loaded;
  LoadPages(loaded, {""});
  TkqCustomPDFDocument& doc = *loaded.doc;

  const auto simple = doc.AddFont(MakeFont("Liberation Serif"), "/F9", 1, 0);
  const auto* dict = dynamic_cast<TkqPDFDictObject*>(Value(doc, simple.get()));
  ASSERT_NE(dict, nullptr);
  EXPECT_EQ(ObjectText(dict->GetValueByName("/Subtype")), "/TrueType");
  EXPECT_EQ(ObjectText(dict->GetValueByName("/BaseFont")), "/LiberationSerif");
  EXPECT_EQ(ObjectText(dict->GetValueByName("/Encoding")), "/WinAnsiEncoding");
  EXPECT_EQ(ObjectText(dict->GetValueByName("/FirstChar")) + " " + ObjectText(dict->GetValueByName("/LastChar")),
            "32 255");
  const auto* descriptor = dynamic_cast<TkqPDFDictObject*>(Value(doc, dict->GetValueByName("/FontDescriptor")));
  ASSERT_NE(descriptor, nullptr);
  const auto* program = dynamic_cast<TkqPDFStreamObject*>(Value(doc, descriptor->GetValueByName("/FontFile2")));
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(ObjectText(program->Dict()->GetValueByName("/Length1")),
            std::to_string(Inflate(*program).size()) + "L");  // the whole program, as the platform gives it

  const auto composite = doc.AddFont(MakeFont("Liberation Sans", qf::RUSSIAN_CHARSET), "/F8", 2, 0);
  dict = dynamic_cast<TkqPDFDictObject*>(Value(doc, composite.get()));
  ASSERT_NE(dict, nullptr);
  EXPECT_EQ(ObjectText(dict->GetValueByName("/Subtype")), "/Type0");
  EXPECT_EQ(ObjectText(dict->GetValueByName("/BaseFont")), "/WYOIAS+LiberationSans");
  EXPECT_EQ(ObjectText(dict->GetValueByName("/Encoding")), "/Identity-H");
  const auto* descendants = dynamic_cast<TkqPDFArrayObject*>(dict->GetValueByName("/DescendantFonts"));
  ASSERT_TRUE(descendants && descendants->GetCount() == 1);
  const auto* cidFont = dynamic_cast<TkqPDFDictObject*>(Value(doc, descendants->GetItem(0)));
  ASSERT_NE(cidFont, nullptr);
  EXPECT_EQ(ObjectText(cidFont->GetValueByName("/Subtype")), "/CIDFontType2");
  EXPECT_EQ(ObjectText(cidFont->GetValueByName("/CIDToGIDMap")), "/Identity");

  // The map to characters and the widths follow the text shown.
  TkqOutputFont* output = doc.FindOutputFont(composite->ObjectNumber);
  ASSERT_NE(output, nullptr);
  // Glyph codes come as hex text, four characters a glyph, so the first four are the code of
  // U+0416. UpdateOutputFonts then writes the map and widths from the text shown: two entries for
  // the two characters.
  const std::string codes = output->Font->TextToGlyphCodes(u"\u0416 ");
  doc.UpdateOutputFonts();
  const auto* toUnicode = dynamic_cast<TkqPDFStreamObject*>(Value(doc, dict->GetValueByName("/ToUnicode")));
  ASSERT_NE(toUnicode, nullptr);
  const std::string map = Inflate(*toUnicode);
  EXPECT_NE(map.find("2 beginbfchar\r\n"), std::string::npos) << map;
  EXPECT_NE(map.find("<" + codes.substr(0, 4) + "> <0416>"), std::string::npos) << map;
  EXPECT_EQ(dynamic_cast<TkqPDFArrayObject*>(cidFont->GetValueByName("/W"))->GetCount(), 4);
}

// Page 1 takes its fonts from dictionary 23, so asking for Helvetica returns the file's own object
// 24 instead of making one. A font made earlier and placed on page 2 is returned again for the
// same face, under its old object number.
TEST(Stamp, FontsOnPagesServeAgain) {
  LoadedDocument loaded;
  LoadPages(loaded, {"/Resources << /Font 23 0 R >>", ""});
  TkqCustomPDFDocument& doc = *loaded.doc;
  // The file's own Helvetica, named as a standard font would be written.
  const auto helvetica = doc.AddFont(MakeFont("Helvetica"), "/F5", 0, 0);
  EXPECT_EQ(helvetica->ObjectNumber, 24);

  const auto made = doc.AddFont(MakeFont("Liberation Sans"), "/F6", 2, 0);
  doc.AddPageResource(&doc.PageResources(Page(doc, 2)), "/Font", *made, "/F6");
  EXPECT_EQ(doc.AddFont(MakeFont("Liberation Sans"), "/F7", 2, 0)->ObjectNumber, made->ObjectNumber);

  std::string name;
  auto* fonts = static_cast<TkqPDFDictObject*>(loaded.StoredValue(23));
  // An entry whose reference leads nowhere is added so that the search must pass over it and still
  // find /F1.
  fonts->AddObject("/F0", std::make_unique<TkqPDFIndirectReference>(doc.DocNumber, 999, 0));  // leads nowhere
  doc.FindFontResource(MakeFont("Helvetica"), fonts, name, 0);
  EXPECT_EQ(name, "/F1");
  doc.FindFontResource(MakeFont("Helvetica"), fonts, name, 1);  // MacRoman: not this one
  EXPECT_EQ(name, "");
}

// A subset font of an earlier stamp holds only the glyphs of its text: a
// new stamp makes its own instead of drawing with it.
TEST(Stamp, SubsetFontsOfTheFileAreNotTakenAgain) {
  LoadedDocument loaded;
  LoadPages(loaded, {"/Resources << /Font 23 0 R >>"});
  TkqCustomPDFDocument& doc = *loaded.doc;
  TkqPDFFont font;
  font.Create(MakeFont("Liberation Sans"), 0, false, false);
  ASSERT_EQ(font.FontInfo().Kind, 0);
  auto* earlier = static_cast<TkqPDFDictObject*>(loaded.StoredValue(24));
  earlier->SetName("/Subtype", "/TrueType");
  earlier->SetName("/BaseFont", "/WYOIAS+" + font.PDFFontName());
  const auto* fonts = static_cast<TkqPDFDictObject*>(loaded.StoredValue(23));
  std::string name;
  doc.FindFontResource(font, false, 2, fonts, name, 0);
  EXPECT_EQ(name, "");
  // Embedded whole, a font of the same name is the same font.
  earlier->SetName("/BaseFont", "/" + font.PDFFontName());
  doc.FindFontResource(font, false, 1, fonts, name, 0);
  EXPECT_EQ(name, "/F1");
}

// A face the platform cannot supply, with a Greek character set, is refused by name rather than
// written as a standard font.
TEST(Stamp, StandardFontsCannotShowOtherCharacterSets) {
  TkqCustomPDFDocument doc(nullptr);
  EXPECT_EQ(qf::testutil::MessageOf([&] { doc.AddFont(MakeFont("No Such Face", qf::GREEK_CHARSET), "/F1", 0, 0); }),
            "Unsupported Font (No Such Face)");
}

// With encryption off strings pass unchanged. When it is on, RC4 keeps the length, the key differs
// with the object number so 5 and 6 give different bytes, and applying it twice restores the text.
TEST(Stamp, OutputStringsAreEncryptedPerObjectWhenEnabled) {
  TkqCustomPDFDocument doc(nullptr);
  EXPECT_EQ(doc.EncryptOutputString("plain", 5), "plain");
  doc.Encryption->SetEnabled(true);
  doc.Encryption->SetUserPassword("user");
  const std::string five = doc.EncryptOutputString("plain", 5), six = doc.EncryptOutputString("plain", 6);
  EXPECT_EQ(five.size(), 5u);
  EXPECT_NE(five, "plain");
  EXPECT_NE(five, six);
  EXPECT_EQ(doc.EncryptOutputString(five, 5), "plain");  // RC4 undoes itself

  // Text of the document information goes the same way, for the object
  // that holds it (none here: 0).
  doc.Info->SetTitle(u"Ti");
  const auto* title = dynamic_cast<const TkqPDFStringObject*>(doc.Info->Dict()->GetValueByName("/Title"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(doc.EncryptOutputString(kqUnescapePDFString(title->GetContent()), 0), std::string("\xFE\xFF\0T\0i", 6));
}

}  // namespace

namespace {

// Liberation Sans under the family name "Liberation Sanz", installed for the
// process with its character map made unreadable: the platform still shows
// it, the toolkit cannot map text to its glyphs.
class DamagedFace {
 public:
  // The first GetFontData call gives the size and the second fills the buffer. The family name is
  // replaced in both its 8-bit and its two-byte big-endian forms, and in the character map each
  // 8-byte encoding record after the 4-byte header has its 4-byte offset, after the two ids,
  // overwritten.
  DamagedFace() {
    qf::TFont whole = MakeFont("Liberation Sans");
    const qf::FontInstancePtr instance = qf::CreateFontInstance(whole.LogFont());
    data_.assign(instance->GetFontData(0, 0, nullptr, 0), '\0');
    instance->GetFontData(0, 0, data_.data(), static_cast<qf::DWORD>(data_.size()));
    Rename(std::string("Liberation Sans"), std::string("Liberation Sanz"));
    std::string wide, wideNew;
    for (char c : std::string("Liberation Sans")) wide += std::string{'\0', c};
    for (char c : std::string("Liberation Sanz")) wideNew += std::string{'\0', c};
    Rename(wide, wideNew);
    TkqSfntFile file;
    file.Load(data_);
    const TkqSfntTable* cmap = file.FindTable("cmap");
    // Every subtable offset past the table.
    for (std::size_t i = 0; cmap && i < kqReadU16(data_, cmap->Offset + 2); ++i)
      for (int b = 0; b < 4; ++b) data_[cmap->Offset + 4 + i * 8 + 4 + b] = '\x7F';
    qf::DWORD added = 0;
    // Installs the damaged data for this process only; a null handle means it failed and Installed
    // reports false.
    handle_ = qf::AddFontMemResourceEx(data_.data(), static_cast<qf::DWORD>(data_.size()), &added);
  }
  // Removes the face only if it was installed, so a failed install leaves nothing to undo.
  ~DamagedFace() {
    if (handle_) qf::RemoveFontMemResourceEx(handle_);
  }
  bool Installed() const { return handle_ != nullptr; }

 private:
  // Replaces `to.size()` bytes at each hit, so it is meant for names of equal length that keep
  // every offset in the font data; the search resumes one byte past each hit.
  void Rename(const std::string& from, const std::string& to) {
    for (std::size_t at = data_.find(from); at != std::string::npos; at = data_.find(from, at + 1))
      data_.replace(at, to.size(), to);
  }
  std::string data_;
  qf::HANDLE handle_ = nullptr;
};

// The face comes from memory, so it has no file path, yet its data can be read and it lists the
// ANSI character set. Since its glyphs cannot be mapped, AddFont writes a Type1 Helvetica whose
// descriptor carries no /FontFile2, and another character set is refused.
TEST(Stamp, FontProgramsThatCannotBeReadAreWrittenAsStandardFonts) {
  DamagedFace face;
  ASSERT_TRUE(face.Installed());
  // The platform offers it as a TrueType face of its own, with its data.
  const qf::FontInstancePtr instance = qf::CreateFontInstance(MakeFont("Liberation Sanz").LogFont());
  EXPECT_TRUE(instance->FilePath().empty());
  EXPECT_NE(instance->GetFontData(0, 0, nullptr, 0), qf::GDI_ERROR);
  qf::TList<std::uint8_t> charsets;
  kqGetFontCharsets("Liberation Sanz", charsets);
  EXPECT_GE(charsets.IndexOf(qf::ANSI_CHARSET), 0);
  TkqCustomPDFDocument doc(nullptr);
  const auto simple = doc.AddFont(MakeFont("Liberation Sanz"), "/F1", 2, 0);
  const auto* dict = dynamic_cast<TkqPDFDictObject*>(Value(doc, simple.get()));
  ASSERT_NE(dict, nullptr);
  EXPECT_EQ(ObjectText(dict->GetValueByName("/Subtype")), "/Type1");
  EXPECT_EQ(ObjectText(dict->GetValueByName("/BaseFont")), "/Helvetica");
  const auto* descriptor = dynamic_cast<TkqPDFDictObject*>(Value(doc, dict->GetValueByName("/FontDescriptor")));
  ASSERT_NE(descriptor, nullptr);
  EXPECT_EQ(descriptor->GetValueByName("/FontFile2"), nullptr);
  // Text of another character set needs the glyphs: a clear error.
  EXPECT_EQ(
      qf::testutil::MessageOf([&] { doc.AddFont(MakeFont("Liberation Sanz", qf::RUSSIAN_CHARSET), "/F2", 2, 0); }),
      "Unsupported Font (Liberation Sanz)");
}

}  // namespace
