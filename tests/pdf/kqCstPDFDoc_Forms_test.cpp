// Form fields of the document component: the field tree, values, options,
// default appearances and their fonts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pdf/kqCstPDFDoc.h"
#include "pdf/kqPDFUtils.h"
#include "tests/pdf/LoadedDocument.h"

namespace {

using testpdf::LoadedDocument;
using testpdf::PdfBuilder;

// Copies the field's option strings in order so a whole list can be compared in one check.
std::vector<std::string> OptionsOf(const TkqAcroFormField& field) {
  std::vector<std::string> options;
  for (int i = 0; i < field.Options.Count(); ++i) options.push_back(field.Options.Strings(i));
  return options;
}

// A one-page document whose catalog has `acroForm`, with objects 20, 21, ...
// from `objects`.
bool LoadForm(LoadedDocument& loaded, const std::string& acroForm, const std::vector<std::string>& objects,
              const std::string& pageExtra = "") {
  PdfBuilder pdf;
  testpdf::PagesDocument(
      pdf, 1, [&](int) { return pageExtra; }, "/AcroForm " + acroForm);
  // Object i of `objects` gets number 20 + i, so the first string is object 20.
  for (std::size_t i = 0; i < objects.size(); ++i) pdf.Object(20 + static_cast<int>(i), objects[i]);
  // /Size is one past the highest object number, for example 36 when sixteen objects fill 20..35.
  pdf.XRefTable("/Size " + std::to_string(20 + objects.size()) + " /Root 1 0 R");
  return loaded.Load(pdf, "form");
}

// Searches by full dotted name. On a miss it records a non-fatal failure and returns a static
// empty field, so the caller can still read members.
const TkqAcroFormField& FieldNamed(const TkqCustomPDFDocument& doc, const std::u16string& name) {
  for (const auto& field : *doc.AcroFields) {
    if (field->Name == name) return *field;
  }
  static const TkqAcroFormField none(nullptr, nullptr);
  ADD_FAILURE() << "no such field";
  return none;
}

TEST(FormFields, TreeNamesKindsAndValues) {
  LoadedDocument loaded;
  // /Fields lists only the top-level nodes. Objects 21 and 22 are reached through the kids of 20,
  // and 25 and 26 are widgets under 24.
  ASSERT_TRUE(
      LoadForm(loaded,
               "<< /Fields [20 0 R 23 0 R 24 0 R 27 0 R 28 0 R 29 0 R 31 0 R] /DA (/Helv 0 Tf 0 g) "
               "/DR << /Font << /Helv 30 0 R >> >> >>",
               {
                   // 20: a node without /FT whose kids are fields.
                   "<< /T (Address) /Kids [21 0 R 22 0 R] >>",
                   "<< /T (Street) /FT /Tx /Parent 20 0 R /V (Main Street 1) /DV (none) /MaxLen 40 /Q 1 /Ff 4097 >>",
                   "<< /T (City) /FT /Tx /Parent 20 0 R /V 32 0 R /F 4 >>",
                   // 23: a check box with its appearance states.
                   "<< /T (agree) /FT /Btn /V /Yes /AP << /N << /Yes 33 0 R /Off 33 0 R >> >> >>",
                   // 24: radio buttons without toggling to off; the kids are widgets.
                   "<< /T (choice) /FT /Btn /Ff 49152 /V /b /Kids [25 0 R 26 0 R] >>",
                   "<< /Parent 24 0 R /F 4 /AP << /N << /a 33 0 R /Off 33 0 R >> >> >>",
                   "<< /Parent 24 0 R /F 4 /AP << /N << /b 33 0 R /Off 33 0 R >> >> >>",
                   // 27: a list; 28: a push button; 29: a signature.
                   "<< /T (list) /FT /Ch /Opt [(one) [(2) (two)] 34 0 R] /V (two) >>",
                   "<< /T (press) /FT /Btn /Ff 65536 /AP << /N 33 0 R >> >>",
                   "<< /T (sign) /FT /Sig >>",
                   "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                   // 31: a UTF-16 name under a single-byte one.
                   "<< /T (Ab) /Kids [35 0 R] >>",
                   "(Market Square)",
                   "<< /Subtype /Form /BBox [0 0 1 1] /Length 0 >>\nstream\n\nendstream",
                   "(three)",
                   "<< /T <FEFF00C40020> /FT /Tx /DV /Name >>",
               }));
  const TkqCustomPDFDocument& doc = *loaded.doc;
  ASSERT_NE(doc.AcroFields, nullptr);

  std::vector<std::u16string> names;
  // Names join the ancestors' /T with dots. The node 20, which has no /FT, and the widgets 25 and
  // 26 add no entries of their own.
  for (const auto& field : *doc.AcroFields) names.push_back(field->Name);
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Address.Street", u"Address.City", u"agree", u"choice", u"list",
                                                u"press", u"sign", u"Ab.\u00C4 "}));

  const TkqAcroFormField& street = FieldNamed(doc, u"Address.Street");
  EXPECT_EQ(street.FieldType, kqTextField);
  EXPECT_EQ(street.Value, "Main Street 1");
  EXPECT_EQ(street.DefaultValue, "none");
  EXPECT_EQ(street.MaxLen, 40);
  EXPECT_EQ(street.Quadding, 1);
  // /Ff 4097 is 1 + 4096, the PDF flag bits 1 and 13, which the field reports as ReadOnly and
  // Multiline.
  EXPECT_TRUE(street.ReadOnly);
  EXPECT_TRUE(street.Multiline);
  // Each field points at the document's object store and at the stored object it was read from.
  EXPECT_EQ(street.Store, doc.ObjectStore.get());
  EXPECT_EQ(street.FieldObject, loaded.Stored(21));
  // City's /V is a reference to object 32, and the string is read through it.
  EXPECT_EQ(FieldNamed(doc, u"Address.City").Value, "Market Square");  // /V through a reference
  EXPECT_EQ(FieldNamed(doc, u"Address.City").AnnotFlags, 4);

  const TkqAcroFormField& agree = FieldNamed(doc, u"agree");
  EXPECT_EQ(agree.FieldType, kqCheckBoxField);
  EXPECT_EQ(agree.Value, "Yes");
  // The check box's options are its appearance state names, given as Off then Yes although /AP
  // lists Yes first.
  EXPECT_EQ(OptionsOf(agree), (std::vector<std::string>{"Off", "Yes"}));

  const TkqAcroFormField& choice = FieldNamed(doc, u"choice");
  // /Ff 49152 is 32768 + 16384, the PDF radio and no-toggle-to-off flag bits.
  EXPECT_EQ(choice.FieldType, kqRadioButtonField);
  EXPECT_EQ(choice.Value, "b");
  EXPECT_EQ(OptionsOf(choice), (std::vector<std::string>{"a", "b"}));  // no "Off": it cannot toggle off
  EXPECT_EQ(choice.AnnotFlags, 4);                                     // from its widgets

  const TkqAcroFormField& list = FieldNamed(doc, u"list");
  EXPECT_EQ(list.FieldType, kqChoiceField);
  // /Opt mixes a plain string, an [export display] pair whose first item "2" is taken, and
  // reference 34, which resolves to "three".
  EXPECT_EQ(OptionsOf(list), (std::vector<std::string>{"one", "2", "three"}));
  EXPECT_EQ(FieldNamed(doc, u"press").FieldType, kqPushButtonField);
  EXPECT_TRUE(OptionsOf(FieldNamed(doc, u"press")).empty());
  EXPECT_EQ(FieldNamed(doc, u"sign").FieldType, kqSignatureField);
  // /DV is a name, and its value is stored without the leading slash.
  EXPECT_EQ(FieldNamed(doc, u"Ab.\u00C4 ").DefaultValue, "Name");

  // Every field has the form's default appearance, with its font.
  const TkqFontInfo* font = street.FontInfo.get();
  ASSERT_NE(font, nullptr);
  // The resource name keeps its slash, and ColorText holds the whole colour operation with its
  // operands.
  EXPECT_EQ(font->ResourceName, "/Helv");
  EXPECT_EQ(font->ColorText, "0 g");
  ASSERT_NE(font->Ref, nullptr);
  // Ref is the /DR font reference, so its object number is 30.
  EXPECT_EQ(font->Ref->ObjectNumber, 30);
  EXPECT_EQ(font->Font.Name(), "Helvetica");

  // Reset drops the field list along with the rest of the loaded state.
  loaded.doc->Reset();
  EXPECT_EQ(loaded.doc->AcroFields, nullptr);
}

TEST(FormFields, AppearancesInheritedAndOverridden) {
  LoadedDocument loaded;
  ASSERT_TRUE(LoadForm(loaded, "<< /Fields [20 0 R] /DA (/Helv 9 Tf 0 g) /DR << /Font << /Helv 23 0 R >> >> >>",
                       {
                           "<< /T (group) /FT /Tx /Kids [22 0 R 21 0 R] >>",  // the last kid's appearance wins
                           // A kid with its own font and colour; its appearance goes to its parent.
                           "<< /T (a) /DA (1 0 0 rg /Cour 11.5 Tf) "
                           "/DR << /Font << /Cour << /BaseFont /Courier-BoldOblique >> >> >> >>",
                           "<< /T (b) /FT /Tx /DA (/Missing 8 Tf) >>",
                           "<< /Type /Font /BaseFont /Helvetica >>",
                       }));
  const TkqCustomPDFDocument& doc = *loaded.doc;
  ASSERT_EQ(doc.AcroFields->Count(), 2);
  const TkqAcroFormField& group = FieldNamed(doc, u"group");
  ASSERT_NE(group.FontInfo, nullptr);
  // Kid 21, named "a", has no /FT and is listed last in /Kids. Its /DA and its own /DR font are
  // the ones group ends up with.
  EXPECT_EQ(group.FontInfo->ResourceName, "/Cour");
  EXPECT_EQ(group.FontInfo->Ref, nullptr);  // a font given in place
  EXPECT_EQ(group.FontInfo->Size, 11.5);
  // The appearance keeps 11.5 as given, but the font size is a whole number and 11.5 rounds to 12,
  // the even neighbour.
  EXPECT_EQ(group.FontInfo->Font.Size(), 12);
  EXPECT_EQ(group.FontInfo->Font.Name(), "Courier");
  EXPECT_TRUE(group.FontInfo->Font.Style().Contains(qf::fsBold));
  // The style taken from Courier-BoldOblique is bold only, because Oblique is not read as italic.
  EXPECT_FALSE(group.FontInfo->Font.Style().Contains(qf::fsItalic));
  EXPECT_EQ(group.FontInfo->ColorText, "1 0 0 rg");

  // The inherited fonts do not have /Missing: only the colour is taken.
  const TkqAcroFormField& b = FieldNamed(doc, u"group.b");
  ASSERT_NE(b.FontInfo, nullptr);
  // /Missing is in no /DR that b inherits, so no resource name is set, and b's /DA has no colour
  // operation.
  EXPECT_EQ(b.FontInfo->ResourceName, "");
  EXPECT_EQ(b.FontInfo->ColorText, "");
}

TEST(FormFields, DirectFormBecomesAnObjectOfItsOwn) {
  LoadedDocument loaded;
  ASSERT_TRUE(LoadForm(loaded, "<< /Fields [20 0 R] >>", {"<< /T (x) /FT /Tx >>"}));
  // A catalog /AcroForm written in place ends up as an indirect reference to a new stored object,
  // numbered after the objects that already exist.
  const auto* ref = dynamic_cast<const TkqPDFIndirectReference*>(loaded.doc->Catalog->AcroForm.get());
  ASSERT_NE(ref, nullptr);
  ASSERT_NE(loaded.Stored(ref->ObjectNumber), nullptr);
  EXPECT_GT(ref->ObjectNumber, 20);
  // The new stored object still holds the form's /Fields entry.
  EXPECT_NE(loaded.doc->ObjectStore->GetDict(loaded.Stored(ref->ObjectNumber)->Obj())->IndexOf("/Fields"), -1);
  EXPECT_EQ(loaded.doc->AcroFields->Count(), 1);

  // Without /Fields there is no field list.
  LoadedDocument noFields;
  ASSERT_TRUE(LoadForm(noFields, "<< /DA (/Helv 0 Tf 0 g) >>", {}));
  EXPECT_EQ(noFields.doc->AcroFields, nullptr);
}

TEST(FormFields, LoopsMissingFieldsAndDepth) {
  // Object 20 lists itself and a missing 999, object 21 lists its parent and itself, and 22 begins
  // a chain without /FT.
  std::vector<std::string> objects = {
      "<< /T (loop) /FT /Tx /Kids [21 0 R 20 0 R 999 0 R] >>",  // itself, a missing kid
      "<< /T (kid) /FT /Tx /Kids [20 0 R 21 0 R] >>",           // back to its parent
      "<< /T (chain) /Kids [23 0 R] >>",
  };
  // A chain of 300 nested fields below "chain".
  for (int n = 23; n < 323; ++n) objects.push_back("<< /T (n) /FT /Tx /Kids [" + std::to_string(n + 1) + " 0 R] >>");
  LoadedDocument loaded;
  // /Fields also names the missing 998 and names 20 twice. Each field is listed once, and missing
  // objects are skipped.
  ASSERT_TRUE(LoadForm(loaded, "<< /Fields [20 0 R 998 0 R 20 0 R 22 0 R] >>", objects));
  const TkqCustomPDFDocument& doc = *loaded.doc;
  ASSERT_NE(doc.AcroFields, nullptr);
  ASSERT_GE(doc.AcroFields->Count(), 2);
  EXPECT_EQ((*doc.AcroFields)[0]->Name, u"loop");
  EXPECT_EQ((*doc.AcroFields)[1]->Name, u"loop.kid");
  // Fields at depths 1 .. 256 of the chain are read.
  EXPECT_EQ(doc.AcroFields->Count(), 2 + kqMaxTreeDepth);
}

// --- Default appearance and fonts

TEST(DefaultAppearance, Parse) {
  LoadedDocument loaded;
  // The form's /DR is used here only to get objects 20 and 21 loaded. The test then builds its own
  // font dictionary for the parser.
  ASSERT_TRUE(LoadForm(loaded, "<< /DR << /Font << /Helv 20 0 R /F1 21 0 R >> >> >>",
                       {"<< /Type /Font /BaseFont /Helvetica >>", "<< /Type /Font /BaseFont /Arial,BoldItalic >>"}));
  const TkqCustomPDFDocument& doc = *loaded.doc;
  TkqPDFDictObject fonts;
  // The references carry the document's DocNumber, so the parser can resolve them in this
  // document.
  fonts.AddObject("/Helv", std::make_unique<TkqPDFIndirectReference>(doc.DocNumber, 20, 0));
  fonts.AddObject("/F1", std::make_unique<TkqPDFIndirectReference>(doc.DocNumber, 21, 0));

  struct Case {
    const char* da;
    const char* resource;
    double size;
    const char* color;
    const char* fontName;  // "": the font's own default name
  } cases[] = {
      {"/Helv 12 Tf 0 g", "/Helv", 12, "0 g", "Helvetica"},
      {"0 0 1 rg /F1 9.5 Tf", "/F1", 9.5, "0 0 1 rg", "Arial"},
      {"/F1 8 Tf\n0.5 0.5 0.5 rg", "/F1", 8, "0.5 0.5 0.5 rg", "Arial"},
      {"rg", "", 0, "", ""},  // operands missing
      {"1 rg", "", 0, "", ""},
      {"Tf", "", 0, "", ""},
      {"12 Tf", "", 0, "", ""},
      {"/Helv x Tf", "", 0, "", ""},  // a size that is not a number
      {"/Other 12 Tf 1 g", "", 0, "1 g", ""},
  };
  // With a font dictionary every string gives an info. A Tf with missing or non-numeric operands,
  // or with a font not in the dictionary, leaves the name empty and the size 0, while a colour
  // operation is still kept.
  for (const Case& c : cases) {
    std::unique_ptr<TkqFontInfo> info = doc.ParseDefaultAppearance(c.da, &fonts);
    ASSERT_NE(info, nullptr) << c.da;
    EXPECT_EQ(info->ResourceName, c.resource) << c.da;
    EXPECT_EQ(info->Size, c.size) << c.da;
    EXPECT_EQ(info->ColorText, c.color) << c.da;
    if (*c.fontName != '\0') {
      EXPECT_EQ(info->Font.Name(), c.fontName) << c.da;
    }
  }
  // A null font dictionary or an empty appearance string gives no info at all.
  EXPECT_EQ(doc.ParseDefaultAppearance("/Helv 12 Tf 0 g", nullptr), nullptr);
  EXPECT_EQ(doc.ParseDefaultAppearance("", &fonts), nullptr);

  // The copy carries every value, the size included, and a reference of its own.
  std::unique_ptr<TkqFontInfo> info = doc.ParseDefaultAppearance("0 0 1 rg /F1 9.5 Tf", &fonts);
  std::unique_ptr<TkqFontInfo> copy = info->Copy();
  EXPECT_EQ(copy->ResourceName, "/F1");
  EXPECT_EQ(copy->Size, 9.5);
  EXPECT_EQ(copy->Font.Size(), 10);  // 9.5 rounded half to even
  EXPECT_EQ(copy->Font.Name(), "Arial");
  EXPECT_EQ(copy->Font.Style(), (qf::TFontStyles{qf::fsBold, qf::fsItalic}));
  EXPECT_EQ(copy->ColorText, "0 0 1 rg");
  ASSERT_NE(copy->Ref, nullptr);
  // The copy holds its own reference object, with the same object number as the original.
  EXPECT_NE(copy->Ref.get(), info->Ref.get());
  EXPECT_EQ(copy->Ref->ObjectNumber, 21);
}

TEST(DefaultAppearance, FontFromBaseFont) {
  struct Case {
    const char* baseFont;
    const char* name;
    bool bold, italic;
  } cases[] = {
      {"Arial,BoldItalic", "Arial", true, true},
      {"Helvetica-Bold", "Helvetica", true, false},
      {"Times-Italic", "Times", false, true},
      {"Courier", "Courier", false, false},
      {"ABCDEF+Calibri-Bold", "ABCDEF+Calibri", true, false},
      {"", "", false, false},
  };
  for (const Case& c : cases) {
    qf::TFont font;
    // Bold and italic are read from the text after a comma or hyphen. A prefix such as "ABCDEF+"
    // stays part of the name, and an empty name leaves both empty and unstyled.
    TkqCustomPDFDocument::SetFontFromBaseFont(c.baseFont, font);
    EXPECT_EQ(font.Name(), c.name) << c.baseFont;
    EXPECT_EQ(font.Style().Contains(qf::fsBold), c.bold) << c.baseFont;
    EXPECT_EQ(font.Style().Contains(qf::fsItalic), c.italic) << c.baseFont;
  }
}

}  // namespace
