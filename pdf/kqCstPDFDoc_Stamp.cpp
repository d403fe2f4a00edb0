// Stamping into pages: new objects in the store (images, graphics states,
// fonts, content streams), their entries in a page's resources, the page's
// /Contents, and the encryption of strings written into the document.
#include <algorithm>
#include <cmath>

#include "pdf/kqCstPDFDoc.h"
#include "pdf/kqFilters.h"
#include "pdf/kqPDFConsts.h"
#include "pdf/kqPDFResStrs.h"
#include "pdf/kqPDFUtils.h"
#include "pdf/kqUtils.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/vcl/Jpeg.h"

namespace {

// The tag a subset font's name carries; readers take a font with it for a
// subset rather than the installed face.
constexpr const char* kSubsetTag = "WYOIAS+";
// The seed that, with the creation date, gives the output's file identifier.
constexpr const char* kOutputSeed = "QFSTAMP.PDF";

// Wraps the value in parentheses as a literal string. The callers in this file pass plain letters
// only.
std::unique_ptr<TkqPDFStringObject> String(std::string value) {
  return std::make_unique<TkqPDFStringObject>("(" + std::move(value) + ")");
}

std::unique_ptr<TkqPDFArrayObject> IntegerArray(std::initializer_list<int> values) {
  auto array = std::make_unique<TkqPDFArrayObject>();
  for (int value : values) array->AddInteger(value);
  return array;
}

// Default compression level. The output is written under /FlateDecode.
std::string Deflate(std::string_view data) {
  TkqFlateFilter flate;
  return flate.EncodeString(data, qf::TCompressionLevel::clDefault);
}

// Position 0 lets a reader start at the first byte. Empty data writes nothing.
std::unique_ptr<qf::TMemoryStream> Bytes(std::string_view data) {
  auto stream = std::make_unique<qf::TMemoryStream>();
  if (!data.empty()) stream->WriteBuffer(data.data(), static_cast<std::int64_t>(data.size()));
  stream->SetPosition(0);
  return stream;
}

std::string StreamText(qf::TMemoryStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

// The file's /BaseFont names carry a slash and WrittenBaseFont's do not, so the two are compared
// with it stripped.
std::string_view WithoutSlash(std::string_view name) { return name.starts_with('/') ? name.substr(1) : name; }

// The /BaseFont text (without its slash) that AddFont writes.
std::string WrittenBaseFont(const TkqPDFFont& font, int embedMode) {
  // The tag is added only for embed mode 2 and font kind 0, the kind that WrittenSubtype writes as
  // /TrueType.
  const bool subset = embedMode == 2 && font.FontInfo().Kind == 0;
  return (subset ? std::string(kSubsetTag) : std::string()) + font.PDFFontName();
}

std::string WrittenSubtype(const TkqPDFFont& font, bool composite) {
  if (composite) return "/Type0";
  return font.FontInfo().Kind == 0 ? "/TrueType" : "/Type1";
}

std::string WrittenEncoding(bool composite, int encodingIndex) {
  if (composite) return "/Identity-H";
  // Example: index 7 gives entry 4 and index -1 gives entry 0, so the lookup stays within
  // kqEncodingNames.
  const std::size_t index = static_cast<std::size_t>(std::clamp(encodingIndex, 0, 4));
  return "/" + std::string(kqEncodingNames[index]);
}

// Whether the font dictionary `dict` is written as these three values.
bool FontMatches(const TkqPDFObjectStore& store, const TkqPDFDictObject& dict, std::string_view baseFont,
                 std::string_view subtype, std::string_view encoding) {
  // Each entry is followed through the store. If any of the three is absent or not a name, the
  // font does not match.
  const auto* sub = dynamic_cast<const TkqPDFNameObject*>(store.Dereference(dict.GetValueByName("/Subtype")));
  const auto* base = dynamic_cast<const TkqPDFNameObject*>(store.Dereference(dict.GetValueByName("/BaseFont")));
  const auto* enc = dynamic_cast<const TkqPDFNameObject*>(store.Dereference(dict.GetValueByName("/Encoding")));
  return sub && base && enc && sub->Value == subtype && WithoutSlash(base->Value) == WithoutSlash(baseFont) &&
         enc->Value == encoding;
}

}  // namespace

// ANSI and symbol charsets never need a composite font. The default charset does not need one only
// when the system code page is 1252; every other charset does.
bool kqNeedsCompositeFont(int charset) {
  if (charset == qf::ANSI_CHARSET || charset == qf::SYMBOL_CHARSET) return false;
  return !(charset == qf::DEFAULT_CHARSET && qf::GetACP() == 1252);
}

// --- Objects

TkqPDFIndirectObject* TkqCustomPDFDocument::AddNewObject(std::unique_ptr<TkqPDFObject> Value) {
  // Each new object takes the store's next number and generation 0, in this document.
  const std::int32_t number = ObjectStore->NextObjectNumber();
  return ObjectStore->Add(std::make_unique<TkqPDFIndirectObject>(DocNumber, std::move(Value), number, 0, true));
}

// A generation-0 object already in the store is used again; otherwise it is loaded into the store.
// Its count is raised in both cases, and the result is null when neither source has it.
TkqPDFIndirectObject* TkqCustomPDFDocument::AddObjectByNumber(std::int32_t ObjectNumber) {
  TkqPDFIndirectObject* object = nullptr;
  if (const int index = ObjectStore->IndexOf(DocNumber, ObjectNumber, 0); index >= 0) {
    object = ObjectStore->GetObject(index);
  } else {
    object = LoadObject(ObjectNumber, 0, true, nullptr);
  }
  if (object) object->IncRefCount();
  return object;
}

// --- Images and graphics states

std::unique_ptr<TkqPDFIndirectReference> TkqCustomPDFDocument::AddImageXObject(qf::TGraphic& Graphic,
                                                                               const std::string& Name) {
  qf::TBitmap bitmap;
  if (auto* source = dynamic_cast<qf::TBitmap*>(&Graphic)) {
    bitmap.Assign(source);
  } else if (dynamic_cast<qf::TMetafile*>(&Graphic) || dynamic_cast<qf::TJPEGImage*>(&Graphic)) {
    bitmap.SetSize(Graphic.Width(), Graphic.Height());
    Graphic.Draw(bitmap.Canvas(), qf::TRect{0, 0, Graphic.Width(), Graphic.Height()});
  } else {
    throw EUnsupportedImageError(qf::Format(SkqUnsupportedImage, {Graphic.ClassName()}));
  }
  // At 24 bits each pixel is three bytes, which the loop below reads as blue, green and red.
  bitmap.SetPixelFormat(qf::pf24bit);
  // Negative sizes are taken as 0, which gives an empty image.
  const int width = std::max(bitmap.Width(), 0), height = std::max(bitmap.Height(), 0);
  std::string pixels;
  pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* bgr = row + static_cast<std::ptrdiff_t>(x) * 3;
      // Reordered to red, green, blue as /DeviceRGB needs. Example: bytes 10, 20, 30 are written
      // as 30, 20, 10.
      pixels += static_cast<char>(bgr[2]);
      pixels += static_cast<char>(bgr[1]);
      pixels += static_cast<char>(bgr[0]);
    }
  }
  const std::string data = Deflate(pixels);
  auto dict = std::make_unique<TkqPDFDictObject>();
  dict->AddName("/Type", "/XObject");
  dict->AddName("/Subtype", "/Image");
  dict->AddName("/Name", Name);
  dict->AddInteger("/Width", width);
  dict->AddInteger("/Height", height);
  dict->AddInteger("/BitsPerComponent", 8);
  dict->AddName("/ColorSpace", "/DeviceRGB");
  dict->AddName("/Filter", "/FlateDecode");
  // /Length is the size of the compressed data, which is what the stream holds.
  dict->AddInt64("/Length", static_cast<std::int64_t>(data.size()));
  return IndirectObjectToReference(*AddNewObject(std::make_unique<TkqPDFStreamObject>(std::move(dict), Bytes(data))));
}

std::unique_ptr<TkqPDFIndirectReference> TkqCustomPDFDocument::AddExtGState(double StrokeOpacity, double FillOpacity) {
  // No graphics state is needed for full opacity, and callers get null.
  if (StrokeOpacity == 100 && FillOpacity == 100) return nullptr;
  // Opacities outside 0..100 are no opacity a reader can use.
  const auto fraction = [](double percent) {
    // Example: 50 gives 0.5, 150 gives 1.0, -5 gives 0, and a value that is not finite gives 1.0.
    return std::isfinite(percent) ? std::clamp(percent, 0.0, 100.0) / 100 : 1.0;
  };
  auto dict = std::make_unique<TkqPDFDictObject>();
  // Numbers, as readers take them (a name would not be an opacity).
  dict->AddReal("/CA", fraction(StrokeOpacity));
  dict->AddReal("/ca", fraction(FillOpacity));
  dict->AddName("/Type", "/ExtGState");
  return IndirectObjectToReference(*AddNewObject(std::move(dict)));
}

// --- Fonts

std::string TkqCustomPDFDocument::PDFFontName(const qf::TFont& Font) {
  std::string name;
  // Example: bold "Times New Roman" gives "TimesNewRoman,Bold", and bold italic gives
  // ",BoldItalic".
  for (char c : Font.Name())
    if (c != ' ') name += c;
  const bool bold = Font.Style().Contains(qf::fsBold), italic = Font.Style().Contains(qf::fsItalic);
  if (bold || italic) name += ",";
  if (bold) name += "Bold";
  if (italic) name += "Italic";
  return name;
}

void TkqCustomPDFDocument::FindFontResource(const qf::TFont& Font, const TkqPDFDictObject* Fonts,
                                            std::string& ResourceName, int EncodingIndex) {
  TkqPDFFont font;
  // Embed mode 0 here, so the font is never taken as a subset. It is composite only for a kind-0
  // font whose charset needs it.
  font.Create(Font, 0, false, false);
  FindFontResource(font, kqNeedsCompositeFont(Font.Charset()) && font.FontInfo().Kind == 0, 0, Fonts, ResourceName,
                   EncodingIndex);
}

void TkqCustomPDFDocument::FindFontResource(const TkqPDFFont& Font, bool Composite, int EmbedMode,
                                            const TkqPDFDictObject* Fonts, std::string& ResourceName,
                                            int EncodingIndex) {
  // Cleared first, so an empty name tells the caller that no entry matched.
  ResourceName.clear();
  if (Fonts == nullptr) return;
  // These are the values AddFont would write for this font, so only a dictionary written that way
  // matches.
  const std::string baseFont = WrittenBaseFont(Font, EmbedMode), subtype = WrittenSubtype(Font, Composite);
  const std::string encoding = WrittenEncoding(Composite, EncodingIndex);
  for (int i = 0; i < Fonts->GetCount(); ++i) {
    const auto* dict = dynamic_cast<const TkqPDFDictObject*>(ObjectStore->Dereference(Fonts->GetValue(i)));
    if (dict == nullptr || !FontMatches(*ObjectStore, *dict, baseFont, subtype, encoding)) continue;
    // A composite font names glyphs of a program; only one this document
    // made is known to name them as this font's character map does. A
    // subset holds only the glyphs of the text it was made for (an earlier
    // stamp of the file carries the same name): only this document's own
    // subset can take new characters.
    if (Composite || baseFont.starts_with(kSubsetTag)) {
      const auto* ref = dynamic_cast<const TkqPDFIndirectReference*>(Fonts->GetValue(i));
      if (ref == nullptr || ref->DocNumber != DocNumber || FindOutputFont(ref->ObjectNumber) == nullptr) continue;
    }
    // The first entry that matches wins.
    ResourceName = Fonts->GetKey(i)->Value;
    return;
  }
}

std::unique_ptr<TkqPDFIndirectReference> TkqCustomPDFDocument::AddFont(const qf::TFont& Font,
                                                                       const std::string& ResourceName, int EmbedMode,
                                                                       int EncodingIndex) {
  TkqOutputFont* font = AddOutputFont(Font, ResourceName, EmbedMode, EncodingIndex, false);
  // The font's own object, at generation 0, in this document.
  return std::make_unique<TkqPDFIndirectReference>(DocNumber, font->FontObject, 0);
}

// A linear search by font object number; null when no output font has that number.
TkqOutputFont* TkqCustomPDFDocument::FindOutputFont(std::int32_t ObjectNumber) const {
  for (const auto& font : OutputFonts)
    if (font->FontObject == ObjectNumber) return font.get();
  return nullptr;
}

namespace {

std::unique_ptr<TkqPDFDictObject> FontDescriptor(const TkqPDFFontInfo& info, const std::string& fontName) {
  auto dict = std::make_unique<TkqPDFDictObject>();
  dict->AddName("/Type", "/FontDescriptor");
  dict->AddName("/FontName", "/" + fontName);
  dict->AddInteger("/Flags", info.Flags);
  // Lower left, then upper right, as readers take a rectangle.
  dict->AddObject("/FontBBox",
                  IntegerArray({info.FontBBox.Left, info.FontBBox.Bottom, info.FontBBox.Right, info.FontBBox.Top}));
  dict->AddReal("/Ascent", info.Ascent);
  dict->AddReal("/Descent", info.Descent);
  dict->AddReal("/CapHeight", info.CapHeight);
  dict->AddInteger("/AvgWidth", info.AvgWidth);
  dict->AddInteger("/MaxWidth", info.MaxWidth);
  dict->AddInteger("/MissingWidth", info.MaxWidth);
  dict->AddInteger("/StemV", info.StemV);
  dict->AddInteger("/ItalicAngle", info.ItalicAngle);
  return dict;
}

// Made empty; UpdateOutputFonts compresses the data into it later.
std::unique_ptr<TkqPDFStreamObject> FlateStream() {
  auto dict = std::make_unique<TkqPDFDictObject>();
  dict->AddName("/Filter", "/FlateDecode");
  return std::make_unique<TkqPDFStreamObject>(std::move(dict));
}

}  // namespace

TkqOutputFont* TkqCustomPDFDocument::AddOutputFont(const qf::TFont& Font, const std::string& ResourceName,
                                                   int EmbedMode, int EncodingIndex, bool Composite) {
  auto record = std::make_unique<TkqOutputFont>();
  record->Font = std::make_unique<TkqPDFFont>();
  // Embed mode 2 asks for a subset. Any embedding, or a composite font, needs the font program.
  record->Font->Create(Font, 0, EmbedMode == 2, EmbedMode != 0 || Composite);
  const TkqPDFFont& font = *record->Font;
  const bool trueType = font.FontInfo().Kind == 0 && font.HasGlyphCodes();
  const bool composite = kqNeedsCompositeFont(Font.Charset()) || (Composite && trueType);
  // A composite font needs a kind-0 font with glyph codes; any other font throws.
  if (composite && !trueType) throw EUnsupportedFontError(qf::Format(SkqUnsupportedFont, {Font.Name()}));
  record->Composite = composite;
  // Only such fonts can be embedded. For others the mode is 0, so no font file is written.
  record->EmbedMode = trueType ? std::clamp(EmbedMode, 0, 2) : 0;

  // A font of the same name and kind on any page serves again.
  for (TkqPDFIndirectObject* page : Pages) {
    // Empty slots in the page list are skipped.
    auto* pageDict = dynamic_cast<TkqPDFDictObject*>(page ? page->Obj() : nullptr);
    if (pageDict == nullptr) continue;
    const auto* resources =
        dynamic_cast<const TkqPDFDictObject*>(ObjectStore->Dereference(pageDict->GetValueByName("/Resources")));
    const auto* fonts =
        resources ? dynamic_cast<const TkqPDFDictObject*>(ObjectStore->Dereference(resources->GetValueByName("/Font")))
                  : nullptr;
    std::string key;
    FindFontResource(font, composite, record->EmbedMode, fonts, key, EncodingIndex);
    // A match counts only as a reference into this document. A direct font dictionary is skipped.
    const auto* ref = key.empty() ? nullptr : dynamic_cast<const TkqPDFIndirectReference*>(fonts->GetValueByName(key));
    if (ref == nullptr || ref->DocNumber != DocNumber) continue;
    // A font this document made is returned as it is, and the new record is dropped.
    if (TkqOutputFont* ours = FindOutputFont(ref->ObjectNumber)) return ours;
    // A font of the file itself: its text is written one byte per
    // character, so only the metrics are needed.
    record->FontObject = ref->ObjectNumber;
    record->EmbedMode = 0;
    OutputFonts.push_back(std::move(record));
    return OutputFonts.back().get();
  }

  const std::string baseFont = WrittenBaseFont(font, record->EmbedMode);
  const TkqPDFFontInfo& info = font.FontInfo();
  auto descriptor = FontDescriptor(info, baseFont);
  if (record->EmbedMode != 0) {
    // Made empty here and filled by UpdateOutputFonts; /FontFile2 points at it.
    record->FontFileObject = AddNewObject(FlateStream())->ObjectNumber;
    descriptor->AddObject("/FontFile2",
                          std::make_unique<TkqPDFIndirectReference>(DocNumber, record->FontFileObject, 0));
  }
  const std::int32_t descriptorObject = AddNewObject(std::move(descriptor))->ObjectNumber;
  const auto reference = [this](std::int32_t number) {
    return std::make_unique<TkqPDFIndirectReference>(DocNumber, number, 0);
  };

  auto dict = std::make_unique<TkqPDFDictObject>();
  dict->AddName("/Type", "/Font");
  // A composite font is a /Type0 font with one /CIDFontType2 descendant. Its /W is left empty
  // until UpdateOutputFonts writes the widths of the glyphs shown.
  if (composite) {
    auto cidFont = std::make_unique<TkqPDFDictObject>();
    cidFont->AddName("/Type", "/Font");
    cidFont->AddName("/Subtype", "/CIDFontType2");
    cidFont->AddName("/BaseFont", "/" + baseFont);
    cidFont->AddObject("/FontDescriptor", reference(descriptorObject));
    auto systemInfo = std::make_unique<TkqPDFDictObject>();
    systemInfo->AddObject("/Registry", String("Adobe"));
    systemInfo->AddObject("/Ordering", String("Identity"));
    systemInfo->AddInteger("/Supplement", 0);
    cidFont->AddObject("/CIDSystemInfo", std::move(systemInfo));
    cidFont->AddObject("/W", std::make_unique<TkqPDFArrayObject>());
    cidFont->AddInteger("/DW", 1000);
    cidFont->AddName("/CIDToGIDMap", "/Identity");
    record->DescendantObject = AddNewObject(std::move(cidFont))->ObjectNumber;
    // An empty ToUnicode stream, filled by UpdateOutputFonts from the font's character map.
    record->ToUnicodeObject = AddNewObject(FlateStream())->ObjectNumber;

    dict->AddName("/Subtype", "/Type0");
    dict->AddName("/Name", ResourceName);
    dict->AddName("/BaseFont", "/" + baseFont);
    dict->AddName("/Encoding", "/Identity-H");
    dict->AddObject("/ToUnicode", reference(record->ToUnicodeObject));
    auto descendants = std::make_unique<TkqPDFArrayObject>();
    descendants->Add(reference(record->DescendantObject));
    dict->AddObject("/DescendantFonts", std::move(descendants));
  } else {
    dict->AddName("/Subtype", WrittenSubtype(font, false));
    dict->AddName("/BaseFont", "/" + baseFont);
    dict->AddName("/Name", ResourceName);
    dict->AddName("/Encoding", WrittenEncoding(false, EncodingIndex));
    // One width for each code from kFirstCode through kFirstCode + kCodeCount - 1.
    dict->AddInteger("/FirstChar", TkqPDFFontInfo::kFirstCode);
    dict->AddInteger("/LastChar", TkqPDFFontInfo::kFirstCode + TkqPDFFontInfo::kCodeCount - 1);
    auto widths = std::make_unique<TkqPDFArrayObject>();
    widths->Reserve(TkqPDFFontInfo::kCodeCount);
    for (int width : info.Widths) widths->AddInteger(width);
    dict->AddObject("/Widths", std::move(widths));
    dict->AddObject("/FontDescriptor", reference(descriptorObject));
  }
  // The font dictionary is added last, so its object number is the one that pages refer to.
  record->FontObject = AddNewObject(std::move(dict))->ObjectNumber;
  OutputFonts.push_back(std::move(record));
  // Writes the streams of every record, this new one included.
  UpdateOutputFonts();
  return OutputFonts.back().get();
}

// Rebuilds each record's font file, ToUnicode map and /W from the font's current state. Calling it
// again after more text is shown rewrites them to cover the glyphs used since.
void TkqCustomPDFDocument::UpdateOutputFonts() {
  // Null when the number is not in the store or does not hold a stream.
  const auto streamOf = [this](std::int32_t number) -> TkqPDFStreamObject* {
    const int index = ObjectStore->IndexOf(DocNumber, number, 0);
    return index < 0 ? nullptr : dynamic_cast<TkqPDFStreamObject*>(ObjectStore->GetObject(index)->Obj());
  };
  // /Length1 is the size before compression and /Length the size after it.
  const auto fill = [](TkqPDFStreamObject& stream, const std::string& plain, bool withLength1) {
    const std::string data = Deflate(plain);
    stream.SetData(Bytes(data));
    if (withLength1) stream.Dict()->SetValue("/Length1", std::make_unique<TkqPDFInt64Object>(plain.size()));
    stream.Dict()->SetValue("/Length", std::make_unique<TkqPDFInt64Object>(data.size()));
  };
  for (const auto& record : OutputFonts) {
    const TkqPDFFont& font = *record->Font;
    // A number of 0 means the record has no such stream.
    if (TkqPDFStreamObject* file = record->FontFileObject ? streamOf(record->FontFileObject) : nullptr) {
      qf::TMemoryStream program;
      font.WriteFontFile(program);
      fill(*file, StreamText(program), true);
    }
    if (TkqPDFStreamObject* map = record->ToUnicodeObject ? streamOf(record->ToUnicodeObject) : nullptr) {
      qf::TMemoryStream text;
      font.WriteToUnicodeCMap(text);
      fill(*map, StreamText(text), false);
    }
    if (record->DescendantObject) {
      const int index = ObjectStore->IndexOf(DocNumber, record->DescendantObject, 0);
      auto* cidFont = index < 0 ? nullptr : dynamic_cast<TkqPDFDictObject*>(ObjectStore->GetObject(index)->Obj());
      if (cidFont == nullptr) continue;
      auto widths = std::make_unique<TkqPDFArrayObject>();
      for (const auto& [glyph, ch] : font.ShownGlyphs()) {
        widths->AddInteger(glyph);
        // Example: glyph 36 with width 722 gives the /W entries 36 [722].
        widths->Add(IntegerArray({font.GlyphWidth(glyph)}));
      }
      cidFont->SetValue("/W", std::move(widths));
    }
  }
}

// --- Page resources and content

TkqPDFDictObject& TkqCustomPDFDocument::PageResources(TkqPDFDictObject& Page) {
  // A reference is followed, so entries go into the stored resources dictionary, which other pages
  // may share.
  if (auto* resources = dynamic_cast<TkqPDFDictObject*>(ObjectStore->Dereference(Page.GetValueByName("/Resources"))))
    return *resources;
  // A page may have no resources of its own (a blank page); the stamp's
  // entries need a place.
  Page.SetValue("/Resources", std::make_unique<TkqPDFDictObject>());
  // SetValue put the new dictionary at this key, so the cast holds.
  return *static_cast<TkqPDFDictObject*>(Page.GetValueByName("/Resources"));
}

void TkqCustomPDFDocument::AddPageResource(TkqPDFDictObject* Resources, std::string_view Category,
                                           const TkqPDFIndirectReference& Value, const std::string& Key) {
  // Raises the error with the message for a failed resource insert.
  if (Resources == nullptr) throw EUnexpectedError(std::string(SkqErrorInsertingResource));
  auto* entries = dynamic_cast<TkqPDFDictObject*>(ObjectStore->Dereference(Resources->GetValueByName(Category)));
  if (entries == nullptr) {
    // Absent, or something no reader could use as this category.
    auto made = std::make_unique<TkqPDFDictObject>();
    made->AddObject(Key, Value.Clone());
    Resources->SetValue(Category, std::move(made));
    return;
  }
  // A key already present keeps its old value, and the new reference is not added.
  if (entries->IndexOf(Key) < 0) entries->AddObject(Key, Value.Clone());
}

void TkqCustomPDFDocument::EnsureStateStreams() {
  const auto make = [this](const char* op) {
    auto dict = std::make_unique<TkqPDFDictObject>();
    dict->AddInteger("/Length", 1);
    return AddNewObject(std::make_unique<TkqPDFStreamObject>(std::move(dict), Bytes(op)))->ObjectNumber;
  };
  // -1 marks a stream not made yet. Each of "q" and "Q" is made once per document and shared by
  // every page.
  if (SaveStateStreamNumber == -1) SaveStateStreamNumber = make("q");
  if (RestoreStateStreamNumber == -1) RestoreStateStreamNumber = make("Q");
}

void TkqCustomPDFDocument::AddPageContent(TkqPDFDictObject& Page, const TkqPDFIndirectReference& NewContent,
                                          bool Overlay, int PageNo) {
  // Each use raises the stored stream's count, because the reference it returns goes into a page.
  const auto stateRef = [this](std::int32_t number) {
    if (const int index = ObjectStore->IndexOf(DocNumber, number, 0); index >= 0)
      ObjectStore->GetObject(index)->IncRefCount();
    return std::make_unique<TkqPDFIndirectReference>(DocNumber, number, 0);
  };
  TkqPDFObject* contents = Page.GetValueByName("/Contents");
  if (contents == nullptr || contents->IsNull()) {
    // A blank page: the stamp is its only content.
    Page.SetValue("/Contents", NewContent.Clone());
    return;
  }
  TkqPDFArrayObject* array = dynamic_cast<TkqPDFArrayObject*>(contents);
  if (array == nullptr && contents->IsIndirectReference()) {
    TkqPDFIndirectObject* target = ObjectStore->Find(contents);
    TkqPDFObject* value = target ? target->Obj() : nullptr;
    // A single stream becomes an array. An overlay gives [q, old, Q, new], so the old content's
    // changes to the graphics state do not reach the stamp; an underlay gives [new, old].
    if (value == nullptr || value->IsStream() || value->IsNull()) {
      auto made = std::make_unique<TkqPDFArrayObject>();
      if (Overlay) {
        EnsureStateStreams();
        made->Add(stateRef(SaveStateStreamNumber));
        made->Add(contents->Clone());
        made->Add(stateRef(RestoreStateStreamNumber));
        made->Add(NewContent.Clone());
      } else {
        made->Add(NewContent.Clone());
        made->Add(contents->Clone());
      }
      Page.SetValue("/Contents", std::move(made));
      return;
    }
    // A reference to an array of streams is the same as the array.
    array = dynamic_cast<TkqPDFArrayObject*>(value);
  }
  // A direct stream, or any other value, throws with the page number in the message.
  if (array == nullptr) throw EUnexpectedError(qf::Format(SkqUnexpectedContentObject, {PageNo}));
  if (!Overlay) {
    // An underlay is drawn first and needs no q/Q pair.
    array->Insert(0, NewContent.Clone());
    return;
  }
  EnsureStateStreams();
  bool saved = false;
  for (int i = 0; i < array->GetCount() && !saved; ++i) {
    const auto* ref = dynamic_cast<const TkqPDFIndirectReference*>(array->GetItem(i));
    saved = ref && ref->DocNumber == DocNumber && ref->ObjectNumber == SaveStateStreamNumber;
  }
  // The old content is wrapped only once. Example: [a, b] becomes [q, a, b, Q, s1], and a second
  // stamp gives [q, a, b, Q, s1, s2].
  if (!saved) {
    array->Insert(0, stateRef(SaveStateStreamNumber));
    array->Add(stateRef(RestoreStateStreamNumber));
  }
  array->Add(NewContent.Clone());
}

// --- Output encryption

void TkqCustomPDFDocument::MakeOutputEncryptor() {
  OutputEncryptor.reset();
  // Built from the document's encryption, the output seed and the creation date; these give the
  // output's file identifier.
  OutputEncryptor = std::make_unique<TkqPDFEncryption>(*Encryption, kOutputSeed, Info->CreationDate());
}

std::string TkqCustomPDFDocument::EncryptOutputString(const std::string& S, std::int32_t ObjectNumber) {
  // Without encryption, or with it turned off, the string is returned unchanged.
  if (!Encryption || !Encryption->Enabled()) return S;
  // Made once, on first use, and reused for later strings.
  if (!OutputEncryptor) MakeOutputEncryptor();
  std::string result(S.size(), '\0');
  // The output buffer has the same size as the input. Object number and generation 0 give the key
  // for each string.
  OutputEncryptor->EncryptString(S.data(), result.data(), static_cast<std::int64_t>(S.size()), ObjectNumber, 0);
  return result;
}
