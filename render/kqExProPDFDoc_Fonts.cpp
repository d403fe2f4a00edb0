// The fonts of the content's resources: one record per font dictionary with
// its kind, name, style, widths and embedded program, the decoding data made
// when a font is first selected, the family that draws it, and the embedded
// TrueType programs installed for the page.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string_view>

#include "pdf/kqFilters.h"
#include "pdf/kqPDFConsts.h"
#include "pdf/kqUtils.h"
#include "platform/fonts/FontService.h"
#include "render/kqExProPDFDoc.h"
#include "render/kqFontProgramEncoding.h"
#include "render/kqFontStyle.h"
#include "render/kqPDFTextMaps.h"
#include "render/kqRenderConsts.h"

namespace {

// --- Reading font dictionaries

int IntegerOf(const TkqPDFObject* value, int fallback) {
  double number;
  if (const auto* i = dynamic_cast<const TkqPDFIntegerObject*>(value)) return i->Value;
  if (const auto* r = dynamic_cast<const TkqPDFRealObject*>(value)) {
    number = r->Value;
  } else if (const auto* l = dynamic_cast<const TkqPDFInt64Object*>(value)) {
    number = static_cast<double>(l->Value);
  } else {
    return fallback;
  }
  if (!std::isfinite(number)) return 0;
  return static_cast<int>(std::nearbyint(std::clamp(number, -2147483648.0, 2147483647.0)));
}

double NumberOf(const TkqPDFObject* value, double fallback) {
  if (const auto* i = dynamic_cast<const TkqPDFIntegerObject*>(value)) return i->Value;
  if (const auto* r = dynamic_cast<const TkqPDFRealObject*>(value)) return std::isfinite(r->Value) ? r->Value : 0;
  if (const auto* l = dynamic_cast<const TkqPDFInt64Object*>(value)) return static_cast<double>(l->Value);
  return fallback;
}

std::string NameOf(const TkqPDFObject* value) {
  const auto* name = dynamic_cast<const TkqPDFNameObject*>(value);
  return name ? name->Value : std::string();
}

// A name with its #xx escapes read.
std::string UnescapeName(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '#' && i + 2 < name.size() && kqHexDigitValue(name[i + 1]) >= 0 &&
        kqHexDigitValue(name[i + 2]) >= 0) {
      out += static_cast<char>(kqHexDigitValue(name[i + 1]) * 16 + kqHexDigitValue(name[i + 2]));
      i += 2;
    } else {
      out += name[i];
    }
  }
  return out;
}

// The base-font name reduced as the family lookup wants it: the part after
// a subset tag, before the first "," (or, without one, the first "-"),
// without its slash.
std::string ReduceBaseFont(std::string text, bool& subset) {
  subset = false;
  if (const std::size_t plus = text.find('+'); plus != std::string::npos) {
    text = text.substr(plus + 1);
    subset = true;
  }
  const std::size_t comma = text.find(',');
  if (comma != std::string::npos)
    text.resize(comma);
  else if (const std::size_t dash = text.find('-'); dash != std::string::npos)
    text.resize(dash);
  if (const std::size_t slash = text.find('/'); slash != std::string::npos) text.erase(slash, 1);
  return text;
}

void StyleFromBaseFont(const std::string& baseFont, const std::string& reduced, bool& italic, bool& bold) {
  const bool hasItalic = baseFont.find("Italic") != std::string::npos;
  const bool hasBold = baseFont.find("Bold") != std::string::npos;
  italic = bold = false;
  if ((hasItalic && hasBold) || baseFont.find("BoldObl") != std::string::npos) {
    italic = bold = true;
  } else if (hasItalic) {
    italic = true;
  } else if (hasBold) {
    bold = true;
  } else if (baseFont.find("Oblique") != std::string::npos) {
    italic = true;
  }
  if (reduced == "Monotype Corsiva") {
    italic = true;
    bold = false;
  }
}

// A /Type0 font's widths by CID from its descendant's /W: "c [w1 w2 ...]"
// gives consecutive CIDs from c, "c1 c2 w" gives w to c1..c2. CIDs beyond 16
// bits and reversed ranges are left out, and the work a /W may cause is
// bounded, so that a hostile array can neither exhaust memory nor time.
void ReadCIDWidths(const TkqExProPDFDocument& doc, const TkqPDFArrayObject& w, TkqPageFont& font) {
  std::vector<int>& widths = font.Widths;
  std::size_t budget = kqMaxCIDWidthAssignments;
  auto set = [&](std::int64_t cid, int width) {
    if (cid < 0 || cid > kqMaxCID) return;
    const auto index = static_cast<std::size_t>(cid);
    if (widths.size() <= index) widths.resize(index + 1, font.DefaultWidth);
    widths[index] = width;
  };
  bool first = true;
  const int count = w.GetCount();
  for (int i = 0; i < count && budget > 0;) {
    const TkqPDFObject* a = doc.Deref(w.GetItem(i));
    const TkqPDFObject* b = i + 1 < count ? doc.Deref(w.GetItem(i + 1)) : nullptr;
    if (NumberOf(a, -1) < 0 || b == nullptr) break;
    const auto start = static_cast<std::int64_t>(NumberOf(a, 0));
    if (first) font.FirstCID = static_cast<int>(std::min<std::int64_t>(start, kqMaxCID));
    first = false;
    if (const auto* list = dynamic_cast<const TkqPDFArrayObject*>(b)) {
      for (int k = 0; k < list->GetCount() && budget > 0; ++k, --budget) {
        set(start + k, IntegerOf(doc.Deref(list->GetItem(k)), font.DefaultWidth));
      }
      i += 2;
      continue;
    }
    const TkqPDFObject* c = i + 2 < count ? doc.Deref(w.GetItem(i + 2)) : nullptr;
    if (c == nullptr) break;
    const auto end = std::min<std::int64_t>(static_cast<std::int64_t>(NumberOf(b, -1)), kqMaxCID);
    const int width = IntegerOf(c, font.DefaultWidth);
    for (std::int64_t cid = std::max<std::int64_t>(start, 0); cid <= end && budget > 0; ++cid, --budget)
      set(cid, width);
    i += 3;
  }
}

// A face of a serif or fixed-pitch design drawn in a sans face is wider or
// narrower than its text on the page: positioned words overlap and lines run
// over. The family of its design is told by the descriptor's flags, else by
// the stems of the families producers commonly leave uninstalled (TeX's
// Computer Modern and Latin Modern, Ghostscript's Nimbus faces).
std::u16string DesignFamily(const std::string& family, int flags) {
  constexpr int kqFixedPitch = 1, kqSerif = 2;
  if (flags & kqFixedPitch) return u"Courier New";
  if (flags & kqSerif) return u"Times New Roman";
  auto startsWith = [&](std::string_view stem) {
    if (family.size() < stem.size()) return false;
    for (std::size_t i = 0; i < stem.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(family[i])) != std::tolower(static_cast<unsigned char>(stem[i])))
        return false;
    }
    return true;
  };
  // Fixed-pitch stems first: "CMSLTT" would otherwise pass for slanted roman.
  static constexpr std::string_view mono[] = {"NimbusMon", "Courier", "CMTT",   "CMSLTT",   "CMITT",
                                              "CMTCSC",    "SFTT",    "LMMono", "Consolas", "Menlo"};
  static constexpr std::string_view serif[] = {
      "NimbusRom", "NimbusRoman", "Times",   "CMR",      "CMBX",     "CMTI",        "CMSL",   "CMB",  "CMCSC",
      "CMMI",      "CMU",         "CMDUNH",  "CMFIB",    "SFRM",     "SFBX",        "SFTI",   "SFSL", "SFCC",
      "LMRoman",   "Georgia",     "Cambria", "Garamond", "Palatino", "BookAntiqua", "Century"};
  for (std::string_view stem : mono) {
    if (startsWith(stem)) return u"Courier New";
  }
  // Sans faces that share a stem with a serif family ("CenturyGothic", "CMUSansSerif").
  if (family.find("Sans") != std::string::npos || family.find("Gothic") != std::string::npos) return {};
  for (std::string_view stem : serif) {
    if (startsWith(stem)) return u"Times New Roman";
  }
  return {};
}

// The Latin ligatures of a font's own encoding as their letters, which is
// what the text says and what the producers' own /ToUnicode maps give: a
// reader searching for "file" must find it.
std::u16string LigatureLetters(std::u16string text) {
  if (text.size() != 1) return text;
  switch (text[0]) {
    case 0xFB00: return u"ff";
    case 0xFB01: return u"fi";
    case 0xFB02: return u"fl";
    case 0xFB03: return u"ffi";
    case 0xFB04: return u"ffl";
    default: return text;
  }
}

// The encoding an embedded Type 1 or CFF program carries, for a simple font
// whose dictionary leaves the base encoding to the program: no /Encoding,
// or, on a symbolic font, a dictionary without /BaseEncoding.
std::optional<TkqProgramEncoding> ProgramEncoding(TkqExProPDFDocument& doc, const TkqPageFont& font,
                                                  const TkqPDFObject* encoding) {
  if (font.IsType0 || font.Subtype == "/Type3" || font.Subtype == "/TrueType") return std::nullopt;
  const TkqPDFDictObject* descriptor = doc.DerefDict(font.Dict->GetValueByName("/FontDescriptor"));
  if (descriptor == nullptr) return std::nullopt;
  if (encoding != nullptr) {
    const auto* dict = dynamic_cast<const TkqPDFDictObject*>(encoding);
    const bool symbolic = IntegerOf(doc.Deref(descriptor->GetValueByName("/Flags")), 0) & 4;
    if (dict == nullptr || !symbolic || dict->GetValueByName("/BaseEncoding") != nullptr) return std::nullopt;
  }
  bool cff = false;
  const auto* stream = dynamic_cast<const TkqPDFStreamObject*>(doc.Deref(descriptor->GetValueByName("/FontFile")));
  if (stream == nullptr) {
    stream = dynamic_cast<const TkqPDFStreamObject*>(doc.Deref(descriptor->GetValueByName("/FontFile3")));
    cff = stream != nullptr && NameOf(doc.Deref(stream->Dict()->GetValueByName("/Subtype"))) == "/Type1C";
    if (!cff) return std::nullopt;
  }
  // Read once per document. A program that does not decode keeps the
  // dictionary's encoding.
  const TkqFontDataCache::TProgramEncoding& read = doc.FontData.ProgramEncoding(*stream, cff, doc.ObjectStore.get());
  if (!read.Failure.empty()) {
    doc.NoteFailureOnce(&TkqFailureCount::Fonts, "Font program" + doc.ObjectNumberText(stream) + ": " + read.Failure);
  }
  return read.Encoding;
}

}  // namespace

// --- Records

void TkqExProPDFDocument::LoadPageFonts(const TkqPDFDictObject* fonts) {
  if (fonts == nullptr) return;
  for (int i = 0; i < fonts->GetCount(); ++i) {
    if (const TkqPDFDictObject* dict = DerefDict(fonts->GetValue(i))) FontOfDict(dict, fonts->GetKey(i)->Value);
  }
}

TkqPageFont* TkqExProPDFDocument::FindFont(std::string_view name) {
  const TkqPDFDictObject* dict = DerefDict(FindResource("/Font", name));
  return dict ? FontOfDict(dict, name) : nullptr;
}

TkqPageFont* TkqExProPDFDocument::FontOfDict(const TkqPDFDictObject* dict, std::string_view resourceName) {
  if (dict == nullptr) return nullptr;
  if (auto found = fontsByDict_.find(dict); found != fontsByDict_.end()) return found->second;

  auto font = std::make_unique<TkqPageFont>();
  font->Dict = dict;
  font->ResourceName = std::string(resourceName);
  font->Subtype = NameOf(Deref(dict->GetValueByName("/Subtype")));
  font->IsType0 = font->Subtype == "/Type0";
  font->FirstChar = std::clamp(IntegerOf(Deref(dict->GetValueByName("/FirstChar")), 0), 0, 255);
  font->LastChar = std::clamp(IntegerOf(Deref(dict->GetValueByName("/LastChar")), 0), 0, 255);

  const std::string baseFont = UnescapeName(NameOf(Deref(dict->GetValueByName("/BaseFont"))));
  bool subset = false;
  font->FamilyName = ReduceBaseFont(baseFont, subset);
  StyleFromBaseFont(baseFont, font->FamilyName, font->Italic, font->Bold);

  const TkqPDFDictObject* descriptor = DerefDict(dict->GetValueByName("/FontDescriptor"));
  if (font->IsType0) {
    const auto* descendants = dynamic_cast<const TkqPDFArrayObject*>(Deref(dict->GetValueByName("/DescendantFonts")));
    const TkqPDFDictObject* cidFont =
        descendants && descendants->GetCount() > 0 ? DerefDict(descendants->GetItem(0)) : nullptr;
    if (cidFont != nullptr) {
      font->DefaultWidth = IntegerOf(Deref(cidFont->GetValueByName("/DW")), 1000);
      if (const auto* w = dynamic_cast<const TkqPDFArrayObject*>(Deref(cidFont->GetValueByName("/W")))) {
        ReadCIDWidths(*this, *w, *font);
      }
      descriptor = DerefDict(cidFont->GetValueByName("/FontDescriptor"));
    }
    // CIDs without a width of their own take /DW.
    font->MissingWidth = font->DefaultWidth;
  } else if (const auto* widths = dynamic_cast<const TkqPDFArrayObject*>(Deref(dict->GetValueByName("/Widths")))) {
    // Type 3 widths are in glyph space: the font matrix brings them to
    // thousandths of the size like the others.
    double scale = 1;
    if (font->Subtype == "/Type3") {
      const auto* matrix = dynamic_cast<const TkqPDFArrayObject*>(Deref(dict->GetValueByName("/FontMatrix")));
      scale = matrix && matrix->GetCount() == 6 ? NumberOf(Deref(matrix->GetItem(0)), 0.001) * 1000 : 1;
    }
    const int count = std::min(widths->GetCount(), 256);
    font->Widths.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      const double w = NumberOf(Deref(widths->GetItem(i)), 0) * scale;
      font->Widths.push_back(std::isfinite(w) ? static_cast<int>(std::nearbyint(std::clamp(w, -1e6, 1e6))) : 0);
    }
  }

  const int flags = descriptor ? IntegerOf(Deref(descriptor->GetValueByName("/Flags")), 0) : 0;
  font->DesignFamily = DesignFamily(font->FamilyName, flags);
  // Bold and italic faces named otherwise (TeX's CMBX12 and CMTI10,
  // "-Heavy", "-Oblique", "-It") or told only by their descriptor.
  if (font->FamilyName != "Monotype Corsiva") {
    // The name without its slash and subset tag.
    std::string_view name = baseFont;
    if (const std::size_t plus = name.find('+'); plus != std::string_view::npos)
      name.remove_prefix(plus + 1);
    else if (!name.empty() && name[0] == '/')
      name.remove_prefix(1);
    auto number = [&](const char* key) { return descriptor ? NumberOf(Deref(descriptor->GetValueByName(key)), 0) : 0; };
    if (!font->Bold) font->Bold = kqNameSaysBold(name) || kqDescriptorSaysBold(number("/FontWeight"), flags);
    if (!font->Italic)
      font->Italic = kqNameSaysItalic(name) || kqDescriptorSaysItalic(name, flags, number("/ItalicAngle"));
  }
  if (descriptor != nullptr) {
    if (!font->IsType0) font->MissingWidth = IntegerOf(Deref(descriptor->GetValueByName("/MissingWidth")), 0);
    const bool program = descriptor->GetValueByName("/FontFile") || descriptor->GetValueByName("/FontFile2") ||
                         descriptor->GetValueByName("/FontFile3");
    font->FontProgramKind = program ? (subset ? 2 : 1) : 0;
    if (descriptor->GetValueByName("/FontFile2")) InstallEmbeddedTrueType(*font, *descriptor);
  }

  TkqPageFont* added = font.get();
  PageFonts.Add(std::move(font));
  fontsByDict_.emplace(dict, added);
  return added;
}

void TkqExProPDFDocument::ClearPageFonts() {
  fontsByDict_.clear();
  PageFonts.Clear();
}

// --- Embedded TrueType

void TkqExProPDFDocument::InstallEmbeddedTrueType(TkqPageFont& font, const TkqPDFDictObject& descriptor) {
  // An installed family of the font's name serves better than a subset of
  // it: a subset lacks most characters, and installed for the page it would
  // stand in for the whole family.
  if (font.FamilyName.empty() || InstalledFamily(font.FamilyName) != nullptr) return;
  // The program is installed for this process from memory: no file is
  // written, so no name from the document ever reaches the file system.
  const auto* stream = dynamic_cast<const TkqPDFStreamObject*>(Deref(descriptor.GetValueByName("/FontFile2")));
  if (stream == nullptr) return;
  std::unique_ptr<qf::TMemoryStream> program;
  try {
    program = DecodeStream(*stream, ObjectStore.get(), static_cast<std::int64_t>(kqMaxEmbeddedFontBytes));
  } catch (const qf::Exception& e) {
    // A program that does not decode is drawn with a stand-in family.
    NoteFailureOnce(&TkqFailureCount::Fonts, "Font program" + ObjectNumberText(stream) + ": " + e.Message());
    return;
  }
  if (!program || program->Size() <= 0) return;
  qf::DWORD faces = 0;
  qf::HANDLE handle = qf::AddFontMemResourceEx(program->Memory(), static_cast<qf::DWORD>(program->Size()), &faces);
  if (handle == nullptr) return;
  familiesValid_ = false;
  // Kept only when it is found by the font's name, and, for a font that is
  // not symbolic, when it maps characters: subsets whose only character map
  // is a symbol map would turn the page's text into symbol codes.
  const std::u16string* family = InstalledFamily(font.FamilyName);
  const bool symbolic = IntegerOf(Deref(descriptor.GetValueByName("/Flags")), 0) & 4;
  if (family == nullptr || (!symbolic && qf::GetFontCharsets(*family) == std::vector<qf::BYTE>{qf::SYMBOL_CHARSET})) {
    qf::RemoveFontMemResourceEx(handle);
    familiesValid_ = false;
    return;
  }
  TemporaryFontHandles.push_back(handle);
  font.Installed = true;
  font.InstalledName = std::string(family->begin(), family->end());
}

const std::u16string* TkqExProPDFDocument::InstalledFamily(const std::string& name) {
  if (!familiesValid_) {
    familiesByName_.clear();
    qf::GpFontCollection* collection = nullptr;
    qf::GdipNewInstalledFontCollection(&collection);
    int count = 0;
    qf::GdipGetFontCollectionFamilyCount(collection, &count);
    std::vector<qf::GpFontFamily*> families(static_cast<std::size_t>(std::max(count, 0)));
    int found = 0;
    if (count > 0) qf::GdipGetFontCollectionFamilyList(collection, count, families.data(), &found);
    for (int i = 0; i < found; ++i) {
      qf::WCHAR wide[qf::LF_FACESIZE] = {};
      qf::GdipGetFamilyName(families[static_cast<std::size_t>(i)], wide, 0);
      const std::u16string family(wide);
      std::string key;
      for (char16_t c : family) {
        if (c != u' ') key += c < 0x80 ? static_cast<char>(c) : '?';
      }
      familiesByName_.emplace(key, family);  // the first in the sorted list wins
    }
    familiesValid_ = true;
  }
  auto match = familiesByName_.find(name);
  return match == familiesByName_.end() ? nullptr : &match->second;
}

// --- Decoding data

void TkqExProPDFDocument::LoadFontEncoding(TkqPageFont& font) {
  if (font.EncodingLoaded) return;
  font.EncodingLoaded = true;
  const TkqPDFDictObject* dict = font.Dict;
  if (dict == nullptr) return;

  // The encoding: a name, or a dictionary with /BaseEncoding and /Differences.
  std::array<std::string, 256> differences;
  TkqPDFObject* encoding = Deref(dict->GetValueByName("/Encoding"));
  std::string encodingName = NameOf(encoding);
  if (const TkqPDFDictObject* encodingDict = DerefDict(encoding)) {
    encodingName = NameOf(Deref(encodingDict->GetValueByName("/BaseEncoding")));
    if (const auto* diffs =
            dynamic_cast<const TkqPDFArrayObject*>(Deref(encodingDict->GetValueByName("/Differences")))) {
      int code = -1;
      for (int i = 0; i < diffs->GetCount(); ++i) {
        const TkqPDFObject* item = Deref(diffs->GetItem(i));
        if (const auto* name = dynamic_cast<const TkqPDFNameObject*>(item)) {
          if (code >= 0 && code < 256) {
            differences[static_cast<std::size_t>(code)] = UnescapeName(name->GetBareName());
            font.HasDifferences = true;
          }
          if (code >= 0) ++code;
        } else {
          code = IntegerOf(item, -1);
        }
      }
    }
  }
  // Fonts that leave their encoding to their program (TeX's, say) keep
  // ligatures, dashes and quotes at codes WinAnsi reads as something else.
  std::array<std::string, 256> programNames;
  if (std::optional<TkqProgramEncoding> program = ProgramEncoding(*this, font, encoding)) {
    if (program->Standard) encodingName = "/StandardEncoding";
    for (std::size_t code = 0; code < 256; ++code) {
      if (program->Names[code] != ".notdef") programNames[code] = std::move(program->Names[code]);
    }
  }
  if (encodingName == "/MacRomanEncoding")
    font.EncodingKind = 1;
  else if (encodingName == "/PDFDocEncoding")
    font.EncodingKind = 2;
  else if (encodingName == "/StandardEncoding")
    font.EncodingKind = 3;
  else
    font.EncodingKind = 0;

  if (const auto* cmap = dynamic_cast<const TkqPDFStreamObject*>(Deref(dict->GetValueByName("/ToUnicode")))) {
    // Read once per document. A CMap that does not decode maps nothing.
    const TkqFontDataCache::TToUnicode& read = FontData.ToUnicode(*cmap, ObjectStore.get());
    if (!read.Failure.empty()) {
      NoteFailureOnce(&TkqFailureCount::Fonts, "ToUnicode CMap" + ObjectNumberText(cmap) + ": " + read.Failure);
    }
    font.ToUnicode = TkqToUnicodeMap(read.Map);
  }

  if (font.IsType0) {
    // The predefined CMaps of UCS-2 codes: the code is the character.
    font.UnicodeCodes = encodingName.rfind("/Uni", 0) == 0 && (encodingName.find("-UCS2-") != std::string::npos ||
                                                               encodingName.find("-UTF16-") != std::string::npos);
    const auto* descendants = dynamic_cast<const TkqPDFArrayObject*>(Deref(dict->GetValueByName("/DescendantFonts")));
    const TkqPDFDictObject* cidFont =
        descendants && descendants->GetCount() > 0 ? DerefDict(descendants->GetItem(0)) : nullptr;
    const TkqPDFDictObject* info = cidFont ? DerefDict(cidFont->GetValueByName("/CIDSystemInfo")) : nullptr;
    if (info != nullptr) {
      auto text = [&](const char* key) {
        const auto* s = dynamic_cast<const TkqPDFStringObject*>(Deref(info->GetValueByName(key)));
        return s ? s->GetDecodedContent() : std::string();
      };
      const std::string collection = text("/Registry") + text("/Ordering");
      if (kqPDFTextMaps::IsKnownCollection(collection)) font.Collection = collection;
    }
    return;
  }

  // One-byte codes: the characters of every code worked out once. A
  // /ToUnicode entry comes first, then the glyph name /Differences gives the
  // code, then the encoding's character (through the Latin character set
  // for MacRoman, PDFDoc and Standard).
  for (unsigned code = 0; code < 256; ++code) {
    std::u16string& text = font.SingleByte[code];
    if (auto found = font.ToUnicode.find(code); found != font.ToUnicode.end()) {
      text = found->second;
      continue;
    }
    // The glyph name /Differences gives the code, else the program's. A
    // glyph named for what it is (a symbol the glyph lists lack) is no
    // character, never the letter at its code: "h" is no angle bracket.
    bool named = false;
    for (const std::string* name : {&differences[code], &programNames[code]}) {
      if (name->empty()) continue;
      text = kqGlyphNameToUnicode(*name);
      if (name == &programNames[code]) text = LigatureLetters(std::move(text));
      // A numbered name says nothing: the next source has its say.
      named = !text.empty() || !kqNumberedGlyphName(*name);
      if (named) break;
    }
    if (named) {
      font.NoCharacter[code] = text.empty();
      continue;
    }
    const int winAnsi = kqPDFTextMaps::LatinToWinAnsi(font.EncodingKind, static_cast<unsigned char>(code));
    if (winAnsi >= 0) text = kqWinAnsiToUnicode(static_cast<unsigned>(winAnsi));
  }
}

// --- Families

std::u16string TkqExProPDFDocument::MapBaseFontName(TkqPageFont& font) {
  std::string candidate = font.FamilyName;
  std::u16string family;
  font.MappedSubtype = font.Subtype;
  font.FamilyInstalled = false;
  if (font.Subtype != "/Type3" && !candidate.empty()) {
    if (const std::u16string* installed = InstalledFamily(candidate)) {
      family = *installed;
      font.FamilyInstalled = true;
      font.MappedSubtype = "/TrueType";
      candidate.clear();
      for (char16_t c : family) candidate += static_cast<char>(c);
    }
  }
  struct Mapping {
    const char* names[5];
    const char16_t* family;
    bool installed;
  };
  static const Mapping table[] = {
      {{"Times-Roman", "Times", "TimesNewRomanPS", "TimesNewRomanPSMT", nullptr}, u"Times New Roman", true},
      {{"Helvetica", "HelveticaNeue", "ArialPS", "ArialPSMT", "ArialMT"}, u"Arial", false},
      {{"Courier", "CourierNewPS", "CourierNewPSMT", nullptr, nullptr}, u"Courier New", false},
      {{"SymbolPS", "SymbolMT", "SymbolPSMT", nullptr, nullptr}, u"Symbol", false},
      {{"ZapfDingbats", nullptr, nullptr, nullptr, nullptr}, u"Wingdings 2", false},
  };
  for (const Mapping& mapping : table) {
    for (const char* name : mapping.names) {
      if (name == nullptr || candidate != name) continue;
      family = mapping.family;
      if (mapping.installed) {
        font.FamilyInstalled = true;
        font.MappedSubtype = "/TrueType";
      }
    }
  }
  return family;
}
