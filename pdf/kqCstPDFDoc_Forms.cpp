// The interactive form: the AcroForm dictionary, the field tree with the
// values, options and fonts that the renderer draws widgets with, and the
// parsing of default-appearance texts.
#include <algorithm>
#include <cmath>
#include <limits>

#include "pdf/kqCstPDFDoc.h"
#include "pdf/kqPDFConsts.h"
#include "pdf/kqPDFUtils.h"
#include "platform/rtl/NumberText.h"

namespace {

// /Ff bits (numbered from 1).
constexpr int kReadOnlyBit = 1 << 0;
// 1 << 12 is bit 13 in the 1-based numbering above; each mask here shifts by one less than its bit
// number.
constexpr int kMultilineBit = 1 << 12;
constexpr int kNoToggleToOffBit = 1 << 14;
constexpr int kRadioBit = 1 << 15;
constexpr int kPushButtonBit = 1 << 16;

// An integer value (a 64-bit one clamped to 32 bits), `fallback` for any
// other kind.
int IntegerOr(const TkqPDFObject* value, int fallback) {
  if (value == nullptr) return fallback;
  if (value->IsInteger()) return static_cast<const TkqPDFIntegerObject*>(value)->Value;
  if (value->IsInt64()) {
    // The clamp keeps a 64-bit value inside int range before the cast, so 5000000000 gives
    // 2147483647 rather than a wrapped number.
    return static_cast<int>(std::clamp<std::int64_t>(static_cast<const TkqPDFInt64Object*>(value)->Value,
                                                     std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  }
  return fallback;
}

// Rounded half to even; NaN and infinities give 0, others are clamped.
int RoundedSize(double size) {
  if (!std::isfinite(size)) return 0;
  // Clamping before the cast keeps out-of-range sizes from an undefined conversion; with the
  // default rounding mode, 10.5 gives 10 and 11.5 gives 12.
  return static_cast<int>(
      std::clamp<double>(std::nearbyint(size), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Up to `count` words before text[end], in their order in the text; fewer
// when the text starts first.
std::vector<std::string> WordsBefore(std::string_view text, std::size_t end, int count) {
  std::vector<std::string> words;
  std::string word;
  for (int i = 0; i < count; ++i) {
    // Words are read backwards from end, so each one is inserted at the front to restore text
    // order; an empty word means the text ran out, and the loop stops with fewer words.
    ReadPreviousWord(text, end, end, word);
    if (word.empty()) break;
    words.insert(words.begin(), word);
  }
  return words;
}

}  // namespace

std::uint8_t kqFieldKindOf(std::string_view fieldType, std::int64_t ff) {
  // For /Btn, the push-button bit wins over the radio bit when both are set. Any /FT other than
  // /Btn, /Tx and /Sig, unknown ones included, counts as a choice field.
  if (fieldType == "/Btn") {
    if (ff & kPushButtonBit) return kqPushButtonField;
    if (ff & kRadioBit) return kqRadioButtonField;
    return kqCheckBoxField;
  }
  if (fieldType == "/Tx") return kqTextField;
  if (fieldType == "/Sig") return kqSignatureField;
  return kqChoiceField;
}

// --- TkqFontInfo

std::unique_ptr<TkqFontInfo> TkqFontInfo::Copy() const {
  auto copy = std::make_unique<TkqFontInfo>();
  copy->ResourceName = ResourceName;
  // Ref is cloned when present, so the copy owns its own reference and does not share the
  // original's.
  if (Ref) copy->Ref = Ref->Clone();
  copy->Font.Assign(&Font);
  copy->Size = Size;
  copy->ColorText = ColorText;
  return copy;
}

// --- The AcroForm dictionary

void TkqCustomPDFDocument::ReadAcroForm(TkqPDFObject* acroForm) {
  TkqPDFDictObject* form = nullptr;
  if (const auto* ref = dynamic_cast<const TkqPDFIndirectReference*>(acroForm)) {
    TkqPDFIndirectObject* stored = LoadObject(ref->ObjectNumber, ref->Generation, true, nullptr);
    if (stored == nullptr) return;
    // The stored form's count is raised for this use, the same count that ReleaseReferences takes
    // down.
    stored->IncRefCount();
    form = dynamic_cast<TkqPDFDictObject*>(stored->Obj());
  } else if (const auto* direct = dynamic_cast<const TkqPDFDictObject*>(acroForm)) {
    // A direct form becomes an object of its own, which the catalog record
    // names.
    TkqPDFIndirectObject* stored = ObjectStore->Add(
        std::make_unique<TkqPDFIndirectObject>(DocNumber, direct->Clone(), ObjectStore->NextObjectNumber(), 0));
    stored->IncRefCount();
    // Catalog->AcroForm, which ReadCatalog set to a clone of the direct dictionary, now names the
    // new stored object instead: number NextObjectNumber(), generation 0.
    Catalog->AcroForm = IndirectObjectToReference(*stored);
    form = static_cast<TkqPDFDictObject*>(stored->Obj());
  }
  if (form == nullptr) return;

  // /Fields is not in this list: the field tree is walked node by node below, with its depth and
  // cycle checks.
  for (std::string_view key : {"/NeedAppearances", "/SigFlags", "/CO", "/DR", "/DA", "/Q", "/XFA"}) {
    if (TkqPDFObject* value = form->GetValueByName(key)) LoadObjectReferences(value);
  }
  const TkqPDFDictObject* fonts = nullptr;
  // fonts stays null when /DR or its /Font is missing or not a dictionary; a field then gets font
  // info only if it or an ancestor has its own /DR.
  if (const auto* dr = dynamic_cast<const TkqPDFDictObject*>(ObjectStore->Dereference(form->GetValueByName("/DR")))) {
    fonts = dynamic_cast<const TkqPDFDictObject*>(ObjectStore->Dereference(dr->GetValueByName("/Font")));
  }
  std::string da;
  // A /DA that is not a string leaves da empty, and fields without their own /DA then get no
  // appearance info.
  if (const auto* s = dynamic_cast<const TkqPDFStringObject*>(ObjectStore->Dereference(form->GetValueByName("/DA")))) {
    da = s->GetContent();
  }
  TkqMaybeOwned<TkqPDFArrayObject> fields = ResolveArray(form->GetValueByName("/Fields"), true);
  if (!fields) return;
  // Any fields from an earlier call are dropped here, but only once /Fields has resolved.
  AcroFields = std::make_unique<TkqAcroFormFields>();
  // One visited set spans all the top-level fields, so a field reachable from two roots is read
  // once.
  VisitedObjects visited;
  for (int i = 0; i < fields->GetCount(); ++i) {
    // Only indirect references are followed; a direct dictionary in /Fields is skipped.
    if (const auto* ref = dynamic_cast<const TkqPDFIndirectReference*>(fields->GetItem(i))) {
      ReadFieldNode(nullptr, u"", da, fonts, *ref, 0, visited);
    }
  }
}

// --- The field tree

void TkqCustomPDFDocument::ReadFieldTree(TkqAcroFormField* parent, const std::u16string& parentName,
                                         const std::string& parentDA, const TkqPDFDictObject* parentFonts,
                                         const TkqPDFIndirectReference& ref) {
  // Unlike ReadAcroForm, existing fields are kept and appended to. The fresh visited set means a
  // field read by an earlier call can be read again.
  if (!AcroFields) AcroFields = std::make_unique<TkqAcroFormFields>();
  VisitedObjects visited;
  ReadFieldNode(parent, parentName, parentDA, parentFonts, ref, 0, visited);
}

void TkqCustomPDFDocument::ReadFieldNode(TkqAcroFormField* parent, const std::u16string& parentName,
                                         const std::string& parentDA, const TkqPDFDictObject* parentFonts,
                                         const TkqPDFIndirectReference& ref, int depth, VisitedObjects& visited) {
  // A field met again (a /Kids cycle, or a kid listed twice) and fields
  // deeper than the tree limit are not read; a field that cannot be read is
  // skipped with its kids.
  if (depth > kqMaxTreeDepth || !visited.insert({ref.ObjectNumber, ref.Generation}).second) return;
  // Only an object that this call brings into the store gets IncRefCount, so reaching an already
  // stored field again does not raise its count.
  const bool wasStored = ObjectStore->Find(&ref) != nullptr;
  TkqPDFIndirectObject* object = LoadObject(ref.ObjectNumber, ref.Generation, true, nullptr);
  if (object == nullptr) return;
  if (!wasStored) object->IncRefCount();
  auto* dict = dynamic_cast<TkqPDFDictObject*>(object->Obj());
  if (dict == nullptr) return;

  // Kids (widgets) supply their parent's value and appearance states.
  if (parent != nullptr) {
    // parent is null when the calling node had no /FT, so such a node's kids give nothing upward.
    // ReadFieldValue keeps a value already set, so the first kid with a /V wins.
    ReadFieldValue(*parent, *dict);
    ReadFieldOptions(*parent, *dict);
  }
  bool hasFlags = false;
  int annotFlags = 0;
  if (TkqPDFObject* flags = dict->GetValueByName("/F")) {
    LoadObjectReferences(flags);
    if (const TkqPDFObject* value = ObjectStore->Dereference(flags);
        value && (value->IsInteger() || value->IsInt64())) {
      // /F counts only when it resolves to an integer. Each kid with /F overwrites the parent's
      // flags, so the last such kid decides.
      hasFlags = true;
      annotFlags = IntegerOr(value, 0);
      if (parent != nullptr) parent->AnnotFlags = annotFlags;
    }
  }
  std::string defaultValue;
  const TkqPDFObject* dv = LoadStoredValue(dict->GetValueByName("/DV"));
  // /DV is taken as a name's bare name or as a string's content; any other kind leaves the default
  // empty.
  if (const auto* name = dynamic_cast<const TkqPDFNameObject*>(dv)) {
    defaultValue = std::string(name->GetBareName());
  } else if (const auto* s = dynamic_cast<const TkqPDFStringObject*>(dv)) {
    defaultValue = s->GetContent();
  }
  std::string da = parentDA;
  // The inherited DA is replaced only by a string; the resulting da is what this node's kids
  // inherit.
  if (TkqPDFObject* value = dict->GetValueByName("/DA")) {
    LoadObjectReferences(value);
    if (const auto* s = dynamic_cast<const TkqPDFStringObject*>(ObjectStore->Dereference(value))) da = s->GetContent();
  }
  std::unique_ptr<TkqPDFDictObject> fonts;
  if (TkqPDFObject* dr = dict->GetValueByName("/DR")) {
    LoadObjectReferences(dr);
    // A node with /DR gets a clone of its parent's fonts with its own /Font entries merged in.
    // Cloning at each level leaves the parent's dictionary unchanged for its siblings.
    fonts = parentFonts ? parentFonts->Clone() : std::make_unique<TkqPDFDictObject>();
    if (const auto* resources = dynamic_cast<const TkqPDFDictObject*>(ObjectStore->Dereference(dr))) {
      fonts->Merge(dynamic_cast<const TkqPDFDictObject*>(ObjectStore->Dereference(resources->GetValueByName("/Font"))));
    }
  } else if (parentFonts != nullptr) {
    fonts = parentFonts->Clone();
  }
  std::unique_ptr<TkqFontInfo> fontInfo = ParseDefaultAppearance(da, fonts.get());
  // A kid's parsed font overwrites the parent's, even when it comes only from the inherited DA.
  if (parent != nullptr && fontInfo) parent->FontInfo = fontInfo->Copy();

  // /Ff is read before /FT because kqFieldKindOf needs its bits.
  const int ff = IntegerOr(LoadStoredValue(dict->GetValueByName("/Ff")), 0);
  // A node without /T (a widget of its parent) goes by its parent's name.
  std::u16string name = parentName;
  if (TkqMaybeOwned<TkqPDFStringObject> partial = ResolveString(dict->GetValueByName("/T"))) {
    const std::u16string text = PDFTextToWideString(*this, partial->Value);
    // Partial names are joined with dots: parent "form" and /T "name" give "form.name". A
    // top-level /T stands alone.
    name = parentName.empty() ? text : parentName + u"." + text;
  }

  TkqAcroFormField* field = nullptr;
  // Only a node with its own /FT becomes a field. Kids without /FT act as its widgets, and their
  // own kids are then read with a null parent.
  if (TkqMaybeOwned<TkqPDFNameObject> type = ResolveName(dict->GetValueByName("/FT"))) {
    auto made = std::make_unique<TkqAcroFormField>(ObjectStore.get(), object);
    made->Name = name;
    made->FieldType = kqFieldKindOf(type->Value, ff);
    made->Ff = ff;
    made->DefaultValue = defaultValue;
    if (hasFlags) made->AnnotFlags = annotFlags;
    made->ReadOnly = (ff & kReadOnlyBit) != 0;
    made->Multiline = (ff & kMultilineBit) != 0;
    made->MaxLen = IntegerOr(LoadStoredValue(dict->GetValueByName("/MaxLen")), 0);
    // /Q is clamped to 0..255 before the narrowing cast, so 300 gives 255 rather than 44.
    made->Quadding =
        static_cast<std::uint8_t>(std::clamp(IntegerOr(LoadStoredValue(dict->GetValueByName("/Q")), 0), 0, 255));
    ReadFieldValue(*made, *dict);
    // Off goes in first, so it leads a check box's options; ReadFieldOptions adds only names not
    // yet in the list.
    if (made->FieldType == kqCheckBoxField) made->Options.Add("Off");
    ReadFieldOptions(*made, *dict);
    if (fontInfo) made->FontInfo = fontInfo->Copy();
    field = made.get();
    AcroFields->Add(std::move(made));
  }

  for (int i = 0; i < dict->GetCount(); ++i) {
    TkqPDFObject* value = dict->GetValue(i);
    // Each entry other than /Kids has its references loaded. /Kids is read node by node, one level
    // deeper, with this node's name, DA and fonts.
    if (dict->GetKey(i)->Value != "/Kids") {
      LoadObjectReferences(value);
      continue;
    }
    TkqMaybeOwned<TkqPDFArrayObject> kids = ResolveArray(value, true);
    if (!kids) continue;
    for (int k = 0; k < kids->GetCount(); ++k) {
      // A kid given as a direct dictionary is not followed.
      if (const auto* kid = dynamic_cast<const TkqPDFIndirectReference*>(kids->GetItem(k))) {
        ReadFieldNode(field, name, da, fonts.get(), *kid, depth + 1, visited);
      }
    }
  }
}

void TkqCustomPDFDocument::ReadFieldValue(TkqAcroFormField& field, const TkqPDFDictObject& dict) {
  // A field's own /V is read before its kids are walked, so it wins over theirs.
  if (!field.Value.empty()) return;
  const TkqPDFObject* value = LoadStoredValue(dict.GetValueByName("/V"));
  if (value == nullptr) {
    field.Value.clear();
  } else if (const auto* name = dynamic_cast<const TkqPDFNameObject*>(value)) {
    field.Value = std::string(name->GetBareName());
  } else if (const auto* s = dynamic_cast<const TkqPDFStringObject*>(value)) {
    field.Value = s->GetContent();
  } else if (const auto* stream = dynamic_cast<const TkqPDFStreamObject*>(value)) {
    // A rich-text value that does not decode leaves the field without one;
    // the document is read on.
    try {
      // Decoding is capped at kqMaxTextStreamSize. Only a qf::Exception becomes a warning; other
      // exceptions propagate.
      std::unique_ptr<qf::TMemoryStream> data = DecodeStream(*stream, ObjectStore.get(), kqMaxTextStreamSize);
      field.Value.assign(reinterpret_cast<const char*>(data->Memory()), static_cast<std::size_t>(data->Size()));
    } catch (const qf::Exception& e) {
      Warning("Field value" + ObjectNumberText(dict.GetValueByName("/V")) + ": " + e.Message());
    }
  }
}

void TkqCustomPDFDocument::ReadFieldOptions(TkqAcroFormField& field, const TkqPDFDictObject& dict) {
  // Values of the wrong kind give no options.
  if (field.FieldType == kqRadioButtonField || field.FieldType == kqCheckBoxField) {
    const auto* ap = dynamic_cast<const TkqPDFDictObject*>(LoadStoredValue(dict.GetValueByName("/AP")));
    const auto* normal =
        ap ? dynamic_cast<const TkqPDFDictObject*>(LoadStoredValue(ap->GetValueByName("/N"))) : nullptr;
    if (normal == nullptr) return;
    // With NoToggleToOff set, a radio button offers no Off state, since the button cannot be
    // turned off.
    const bool skipOff = field.FieldType == kqRadioButtonField && (field.Ff & kNoToggleToOffBit) != 0;
    for (int i = 0; i < normal->GetCount(); ++i) {
      const TkqPDFNameObject* state = normal->GetKey(i);
      if (skipOff && state->Value == "/Off") continue;
      const std::string bare(state->GetBareName());
      if (field.Options.IndexOf(bare) < 0) field.Options.Add(bare);
    }
  } else if (field.FieldType == kqChoiceField) {
    const auto* options = dynamic_cast<const TkqPDFArrayObject*>(LoadStoredValue(dict.GetValueByName("/Opt")));
    if (options == nullptr) return;
    // A node with /Opt replaces the list, so a kid's /Opt overrides its parent's.
    field.Options.Clear();
    // The field's references are loaded after its options are read: what
    // the items name is loaded here.
    for (int i = 0; i < options->GetCount(); ++i) {
      const TkqPDFObject* item = LoadStoredValue(options->GetItem(i));
      if (const auto* s = dynamic_cast<const TkqPDFStringObject*>(item)) {
        field.Options.Add(s->GetContent());
      } else if (const auto* pair = dynamic_cast<const TkqPDFArrayObject*>(item)) {
        // [export value, display text, ...]: the export values.
        for (int k = 0; k < pair->GetCount(); k += 2) {
          if (const auto* exported = dynamic_cast<const TkqPDFStringObject*>(LoadStoredValue(pair->GetItem(k)))) {
            field.Options.Add(exported->GetContent());
          }
        }
      }
    }
  }
}

// --- Default appearance

std::unique_ptr<TkqFontInfo> TkqCustomPDFDocument::ParseDefaultAppearance(const std::string& da,
                                                                          const TkqPDFDictObject* fonts) const {
  // Without a DA or a font dictionary there is no info at all, not even a colour.
  if (da.empty() || fonts == nullptr) return nullptr;
  auto info = std::make_unique<TkqFontInfo>();

  // The colour: "r g b rg" or "gray g"; operands that are not all there give
  // no colour.
  if (const std::size_t rg = da.find("rg"); rg != std::string::npos) {
    std::vector<std::string> operands = WordsBefore(da, rg, 3);
    if (operands.size() == 3) info->ColorText = operands[0] + " " + operands[1] + " " + operands[2] + " rg";
  } else if (const std::size_t g = da.find(" g"); g != std::string::npos) {
    std::vector<std::string> operands = WordsBefore(da, g, 1);
    if (operands.size() == 1) info->ColorText = operands[0] + " g";
  }

  // The font: "/Name size Tf".
  const std::size_t tf = da.find("Tf");
  // Without Tf, only the colour is returned.
  if (tf == std::string::npos) return info;
  std::vector<std::string> operands = WordsBefore(da, tf, 2);
  double size = 0;
  // The invariant settings make a dot the decimal separator whatever the locale. A size that does
  // not parse returns info with only the colour.
  if (operands.size() != 2 || !qf::TryStrToFloat(operands[1], size, qf::InvariantFormatSettings())) return info;
  const int index = fonts->IndexOf(operands[0]);
  // The word before the size is looked up in the font dictionary as it stands; a name that is not
  // there leaves the font unset.
  if (index < 0) return info;

  const TkqPDFObject* entry = fonts->GetValue(index);
  const TkqPDFDictObject* fontDict = nullptr;
  if (const auto* ref = dynamic_cast<const TkqPDFIndirectReference*>(entry)) {
    // A referenced font keeps its reference in Ref, and its dictionary is found through the store.
    info->Ref = ref->Clone();
    fontDict = dynamic_cast<const TkqPDFDictObject*>(ObjectStore->Dereference(info->Ref.get()));
  } else {
    fontDict = dynamic_cast<const TkqPDFDictObject*>(entry);  // a font given in place
  }
  info->ResourceName = operands[0];
  info->Size = size;
  // Size keeps the exact value while Font gets the rounded one: 10.5 gives Size 10.5 and a font
  // size of 10.
  info->Font.SetSize(RoundedSize(size));
  if (fontDict != nullptr) {
    if (const auto* base =
            dynamic_cast<const TkqPDFNameObject*>(ObjectStore->Dereference(fontDict->GetValueByName("/BaseFont")))) {
      SetFontFromBaseFont(base->GetBareName(), info->Font);
    }
  }
  return info;
}

void TkqCustomPDFDocument::SetFontFromBaseFont(std::string_view baseFont, qf::TFont& font) {
  // The family is the base name up to the first comma or hyphen. Helvetica-BoldOblique gives
  // Helvetica with bold but not italic, since only "Italic" is looked for.
  font.SetName(std::string(baseFont.substr(0, baseFont.find_first_of(",-"))));
  // Styles are only ever added to the font's existing ones, never removed.
  qf::TFontStyles style = font.Style();
  if (baseFont.find("Bold") != std::string_view::npos) style.Include(qf::fsBold);
  if (baseFont.find("Italic") != std::string_view::npos) style.Include(qf::fsItalic);
  font.SetStyle(style);
}
