// Form-field widgets, drawn on top of the page's content: each widget of the
// page's /Annots through its normal appearance stream, or, without one, the
// field's value drawn directly (text, choice or check mark).
//
// Widgets are placed with the page's start transform, the same one the
// content was drawn with, so that they land on the content they belong to
// also on pages whose box does not start at 0,0 or that are turned.
#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

#include "pdf/kqFilters.h"
#include "pdf/kqPDFConsts.h"
#include "pdf/kqPDFUtils.h"
#include "pdf/kqUtils.h"
#include "platform/rtl/CodePages.h"
#include "render/kqExProPDFDoc.h"

namespace {

// The text is set this far inside a text field's rectangle.
constexpr double kTextInset = 3;
// A check mark's em size, as a share of the shorter side of its rectangle.
constexpr double kCheckShare = 0.8;
// The size of a field's text when its /DA gives none.
constexpr double kDefaultTextSize = 10;

// What one widget shows, read from it and from the field it belongs to.
struct WidgetValue {
  std::u16string text;  // /V as text, or the chosen /Opt item
  std::string name;     // /V as a name, or /AS; with its slash
  std::uint8_t kind = kqChoiceField;
};

// The rectangle of a widget in PDF points, normalised.
struct WidgetRect {
  double left = 0, bottom = 0, right = 0, top = 0;
  double Width() const { return right - left; }
  double Height() const { return top - bottom; }
};

// A value or mark drawn directly, and how.
struct ShownText {
  std::u16string text;
  std::string family = "Arial";
  double emSize = kDefaultTextSize;  // points
  qf::ARGB colour = qf::MakeARGB(255, 0, 0, 0);
  double inset = 0;  // the layout rectangle is moved by this much right and down
  qf::StringAlignment align = qf::StringAlignmentNear;
  qf::StringAlignment lineAlign = qf::StringAlignmentNear;
};

// The value of an integer, 64-bit integer or real object; false for any
// other kind and for values that are not finite.
bool NumberOf(const TkqPDFObject* obj, double& value) {
  if (obj == nullptr) return false;
  if (obj->IsInteger())
    value = static_cast<const TkqPDFIntegerObject*>(obj)->Value;
  else if (obj->IsInt64())
    value = static_cast<double>(static_cast<const TkqPDFInt64Object*>(obj)->Value);
  else if (obj->IsReal())
    value = static_cast<const TkqPDFRealObject*>(obj)->Value;
  else
    return false;
  return std::isfinite(value);
}

// The text of a PDF text string: escapes undone, UTF-16 when marked.
std::u16string TextOf(const TkqCustomPDFDocument& document, const TkqPDFStringObject& s) {
  if (s.IsHex) return PDFTextToWideString(document, s.Value);
  std::string literal = "(";
  literal += kqUnescapePDFString(s.GetContent());
  literal += ')';
  return PDFTextToWideString(document, literal);
}

// A colour array of /MK (/BG, /BC) as an opaque ARGB colour: one component
// is a gray, three are RGB, four are CMYK; each component is clamped to
// 0..1. An empty array is no colour (transparent), as is any other length.
std::optional<qf::ARGB> AppearanceColour(const TkqExProPDFDocument& document, TkqPDFObject* obj) {
  const auto* array = dynamic_cast<const TkqPDFArrayObject*>(document.Deref(obj));
  if (array == nullptr) return std::nullopt;
  const int count = array->GetCount();
  if (count != 1 && count != 3 && count != 4) return std::nullopt;
  double c[4] = {};
  for (int i = 0; i < count; ++i) {
    if (!NumberOf(document.Deref(array->GetItem(i)), c[i])) c[i] = 0;
    c[i] = std::clamp(c[i], 0.0, 1.0);
  }
  double rgb[3];
  if (count == 1) {
    rgb[0] = rgb[1] = rgb[2] = c[0];
  } else if (count == 3) {
    rgb[0] = c[0], rgb[1] = c[1], rgb[2] = c[2];
  } else {
    for (int i = 0; i < 3; ++i) rgb[i] = 1 - std::min(1.0, c[i] + c[3]);
  }
  auto byte = [](double v) { return static_cast<qf::BYTE>(std::nearbyint(v * 255)); };
  return qf::MakeARGB(255, byte(rgb[0]), byte(rgb[1]), byte(rgb[2]));
}

// A COLORREF ($00BBGGRR) as an opaque ARGB colour.
qf::ARGB ColorRefToARGB(std::uint32_t colour) {
  return qf::MakeARGB(255, static_cast<qf::BYTE>(colour & 0xFF), static_cast<qf::BYTE>((colour >> 8) & 0xFF),
                      static_cast<qf::BYTE>((colour >> 16) & 0xFF));
}

// The check character a check box or radio button shows for its /MK /CA
// style, in the "Wingdings 2" family: the symbol font's own codes, given in
// the private-use range so that their low byte is the code.
char16_t CheckCharacter(char style) {
  switch (style) {
    case 'l': return 0xF098;  // circle
    case '8': return 0xF0D3;  // cross
    case 'u': return 0xF0AE;  // diamond
    case 'n': return 0xF0CF;  // square
    case 'H': return 0xF0F3;  // star
    default: return 0xF050;   // '4': check
  }
}

// Releases a drawing object through its call when the scope ends.
template <class T, qf::Status (*Delete)(T*)>
using Owned = std::unique_ptr<T, TkqGpDeleter<T, Delete>>;
using OwnedFormat = Owned<qf::GpStringFormat, qf::GdipDeleteStringFormat>;

class WidgetPainter {
 public:
  WidgetPainter(TkqExProPDFDocument& document, int pageNo) : document_(document), pageNo_(pageNo) {
    const TkqPageRect box = document.GetPageMediaBox(muPoints, pageNo);
    pageWidth_ = kqRoundedPageLength(box.Left - box.Right);
    pageHeight_ = kqRoundedPageLength(box.Bottom - box.Top);
    const TkqPDFDictObject* form = document.Catalog ? document.DerefDict(document.Catalog->AcroForm.get()) : nullptr;
    if (form != nullptr) {
      const TkqPDFObject* flag = document.Deref(form->GetValueByName("/NeedAppearances"));
      needAppearances_ = flag && flag->IsBoolean() && static_cast<const TkqPDFBooleanObject*>(flag)->Value;
    }
    if (document.AcroFields) {
      for (int i = 0; i < document.AcroFields->Count(); ++i) {
        const TkqAcroFormField* field = (*document.AcroFields)[i].get();
        if (field->FieldObject != nullptr) fields_.emplace(field->FieldObject->Obj(), field);
      }
    }
  }

  void DrawWidget(TkqPDFDictObject& widget);

 private:
  TkqPDFDictObject* Dict(TkqPDFObject* obj) const { return dynamic_cast<TkqPDFDictObject*>(document_.Deref(obj)); }
  const TkqPDFNameObject* Name(TkqPDFObject* obj) const {
    return dynamic_cast<const TkqPDFNameObject*>(document_.Deref(obj));
  }
  WidgetValue ReadValue(const TkqPDFDictObject& widget, const TkqPDFDictObject*& field) const;
  bool ReadRect(const TkqPDFDictObject& kid, WidgetRect& rect) const;
  void DrawKid(const TkqPDFDictObject& kid, const WidgetValue& value, const TkqAcroFormField* field);
  void DrawAppearance(TkqPDFStreamObject& stream, const WidgetRect& rect, std::uint8_t kind);
  void DrawFieldValue(const TkqPDFDictObject& kid, const WidgetValue& value, const TkqAcroFormField& field,
                      const WidgetRect& rect);
  void DrawFrame(const TkqPDFDictObject& kid, const TkqPDFDictObject& mk, const WidgetRect& rect);
  std::optional<ShownText> TextToShow(const TkqPDFDictObject& kid, const TkqPDFDictObject* mk, const WidgetValue& value,
                                      const TkqAcroFormField& field, const WidgetRect& rect) const;
  void DrawText(const ShownText& shown, const WidgetRect& rect);

  TkqExProPDFDocument& document_;
  int pageNo_;
  int pageWidth_ = 0, pageHeight_ = 0;
  // The form asks for its appearances to be made anew from the values.
  bool needAppearances_ = false;
  std::unordered_map<const TkqPDFObject*, const TkqAcroFormField*> fields_;
};

WidgetValue WidgetPainter::ReadValue(const TkqPDFDictObject& widget, const TkqPDFDictObject*& field) const {
  WidgetValue value;
  // The dictionary that holds the field's type and value: the widget itself
  // when it is also its field, else its parent.
  field = nullptr;
  std::string type;
  if (const TkqPDFNameObject* ft = Name(widget.GetValueByName("/FT"))) {
    field = &widget;
    type = ft->Value;
  } else if (const TkqPDFDictObject* parent = Dict(widget.GetValueByName("/Parent"))) {
    field = parent;
    if (const TkqPDFNameObject* parentType = Name(parent->GetValueByName("/FT")))
      type = parentType->Value;
    else if (const TkqPDFNameObject* inherited = document_.FindInheritedFieldType(parent))
      type = inherited->Value;
  }
  std::int64_t ff = 0;
  if (field != nullptr) {
    const TkqPDFObject* v = document_.Deref(field->GetValueByName("/V"));
    if (const auto* s = dynamic_cast<const TkqPDFStringObject*>(v))
      value.text = TextOf(document_, *s);
    else if (const auto* n = dynamic_cast<const TkqPDFNameObject*>(v))
      value.name = n->Value;
    const TkqPDFObject* flags = document_.Deref(field->GetValueByName("/Ff"));
    if (flags && flags->IsInteger())
      ff = static_cast<const TkqPDFIntegerObject*>(flags)->Value;
    else if (flags && flags->IsInt64())
      ff = static_cast<const TkqPDFInt64Object*>(flags)->Value;
  }
  value.kind = GetFieldKind(type, ff);

  if (const TkqPDFNameObject* state = Name(widget.GetValueByName("/AS"))) value.name = state->Value;

  // A choice made by index: the item of /Opt it names, its display text
  // when the item is an [export, display] pair. An index outside /Opt
  // chooses nothing.
  if (value.name.empty()) {
    auto entry = [&](std::string_view key) -> TkqPDFObject* {
      if (TkqPDFObject* own = widget.GetValueByName(key)) return own;
      return field ? field->GetValueByName(key) : nullptr;
    };
    const auto* indexes = dynamic_cast<const TkqPDFArrayObject*>(document_.Deref(entry("/I")));
    const auto* options = dynamic_cast<const TkqPDFArrayObject*>(document_.Deref(entry("/Opt")));
    const TkqPDFObject* first = indexes ? document_.Deref(indexes->GetItem(0)) : nullptr;
    if (options && first && first->IsInteger()) {
      const int index = static_cast<const TkqPDFIntegerObject*>(first)->Value;
      const TkqPDFObject* item = document_.Deref(options->GetItem(index));  // nil outside the array
      if (const auto* pair = dynamic_cast<const TkqPDFArrayObject*>(item)) item = document_.Deref(pair->GetItem(1));
      if (const auto* s = dynamic_cast<const TkqPDFStringObject*>(item)) value.text = TextOf(document_, *s);
    }
  }
  return value;
}

bool WidgetPainter::ReadRect(const TkqPDFDictObject& kid, WidgetRect& rect) const {
  const auto* array = dynamic_cast<const TkqPDFArrayObject*>(document_.Deref(kid.GetValueByName("/Rect")));
  if (array == nullptr || array->GetCount() < 4) return false;
  double v[4];
  for (int i = 0; i < 4; ++i) {
    if (!NumberOf(document_.Deref(array->GetItem(i)), v[i])) return false;
  }
  rect.left = std::min(v[0], v[2]);
  rect.right = std::max(v[0], v[2]);
  rect.bottom = std::min(v[1], v[3]);
  rect.top = std::max(v[1], v[3]);
  return true;
}

void WidgetPainter::DrawWidget(TkqPDFDictObject& widget) {
  const TkqPDFDictObject* fieldDict = nullptr;
  const WidgetValue value = ReadValue(widget, fieldDict);

  // The widget's own resources come before the form's.
  TkqPDFDictObject* resources = Dict(widget.GetValueByName("/DR"));
  if (resources != nullptr) {
    if (const TkqPDFDictObject* fonts = Dict(resources->GetValueByName("/Font"))) document_.LoadPageFonts(fonts);
  }
  const TkqResourceScope scope(document_, resources);

  // The parsed field the widget draws its value with: the widget itself, or
  // the field it is a widget of.
  const TkqAcroFormField* field = nullptr;
  for (const TkqPDFObject* key :
       {static_cast<const TkqPDFObject*>(&widget), static_cast<const TkqPDFObject*>(fieldDict)}) {
    if (auto found = fields_.find(key); key != nullptr && found != fields_.end()) {
      field = found->second;
      break;
    }
  }

  const auto* kids = dynamic_cast<const TkqPDFArrayObject*>(document_.Deref(widget.GetValueByName("/Kids")));
  if (kids == nullptr) {
    DrawKid(widget, value, field);
    return;
  }
  for (int i = 0; i < kids->GetCount(); ++i) {
    const TkqPDFDictObject* kid = Dict(kids->GetItem(i));
    if (kid == nullptr) continue;
    // A kid keeps its own appearance state: of a group of radio buttons
    // only the chosen one shows as on.
    WidgetValue own = value;
    if (const TkqPDFNameObject* state = Name(kid->GetValueByName("/AS"))) own.name = state->Value;
    auto found = fields_.find(kid);
    DrawKid(*kid, own, found != fields_.end() ? found->second : field);
  }
}

void WidgetPainter::DrawKid(const TkqPDFDictObject& kid, const WidgetValue& value, const TkqAcroFormField* field) {
  WidgetRect rect;
  if (!ReadRect(kid, rect)) return;  // a widget without a usable /Rect has no place on the page

  const TkqPDFDictObject* ap = Dict(kid.GetValueByName("/AP"));
  TkqPDFObject* normal = ap ? document_.Deref(ap->GetValueByName("/N")) : nullptr;
  const bool toggle = value.kind == kqRadioButtonField || value.kind == kqCheckBoxField;
  // When the form asks for new appearances, what the producer left in /AP
  // may be stale or empty (LibreOffice writes empty text appearances and
  // lets the viewer make them): text and choice fields show their value, and
  // a box that is on (/Yes) without an appearance for that state shows its
  // mark; other states keep the appearance the states give.
  bool fromValue = normal == nullptr;
  if (needAppearances_ && normal != nullptr) {
    if (value.kind == kqTextField || value.kind == kqChoiceField) {
      fromValue = true;
    } else if (toggle && value.name == "/Yes") {
      const auto* states = dynamic_cast<const TkqPDFDictObject*>(normal);
      fromValue = states != nullptr && states->GetValueByName(value.name) == nullptr;
    }
  }
  if (fromValue) {
    if (field != nullptr) DrawFieldValue(kid, value, *field, rect);
    return;
  }
  // Check boxes and radio buttons choose among their states by name (the
  // name keeps its slash, as the state keys do), falling back to /Off.
  if (toggle && !normal->IsStream()) {
    const auto* states = dynamic_cast<const TkqPDFDictObject*>(normal);
    if (states == nullptr) return;
    TkqPDFObject* chosen = value.name.empty() ? nullptr : states->GetValueByName(value.name);
    if (chosen == nullptr) chosen = states->GetValueByName("/Off");
    normal = document_.Deref(chosen);
  }
  if (auto* stream = dynamic_cast<TkqPDFStreamObject*>(normal)) DrawAppearance(*stream, rect, value.kind);
}

void WidgetPainter::DrawAppearance(TkqPDFStreamObject& stream, const WidgetRect& rect, std::uint8_t kind) {
  auto parser = TkqPDFContentStreamParser::CreateEmpty();
  parser->SymbolReplacement = kind == kqRadioButtonField || kind == kqCheckBoxField;
  parser->WidgetBox[0] = rect.left;
  parser->WidgetBox[1] = rect.bottom;
  parser->WidgetBox[2] = rect.right;
  parser->WidgetBox[3] = rect.top;

  const TkqPDFDictObject* dict = stream.Dict();
  if (const auto* matrix = dynamic_cast<const TkqPDFArrayObject*>(document_.Deref(dict->GetValueByName("/Matrix")));
      matrix != nullptr && matrix->GetCount() == 6) {
    double m[6];
    bool numbers = true;
    for (int i = 0; i < 6 && numbers; ++i) numbers = NumberOf(document_.Deref(matrix->GetItem(i)), m[i]);
    if (numbers) {
      std::copy(m, m + 6, parser->FormMatrix);
      parser->HasFormMatrix = true;
    }
  }

  TkqPDFDictObject* resources = Dict(dict->GetValueByName("/Resources"));
  if (resources != nullptr) {
    if (const TkqPDFDictObject* fonts = Dict(resources->GetValueByName("/Font"))) document_.LoadPageFonts(fonts);
  }
  const TkqResourceScope scope(document_, resources);

  // An appearance is drawn as part of its page, and held to its limit.
  std::unique_ptr<qf::TMemoryStream> decoded =
      DecodeStream(stream, document_.ObjectStore.get(), static_cast<std::int64_t>(kqMaxPageContentSize));
  parser->SetContent(
      std::string(reinterpret_cast<const char*>(decoded->Memory()), static_cast<std::size_t>(decoded->Size())));
  decoded.reset();
  parser->PageWidth = pageWidth_;
  parser->PageHeight = pageHeight_;
  parser->PageNumber = pageNo_;
  parser->PageTransform = document_.PageTransform;
  // The appearance stream counts among the forms being drawn: forms it draws
  // nest below it, and it is not drawn again inside itself.
  const TkqXObjectScope drawing(document_, &stream);
  parser->ParseContent(document_, kqParseWidget);
}

void WidgetPainter::DrawFieldValue(const TkqPDFDictObject& kid, const WidgetValue& value, const TkqAcroFormField& field,
                                   const WidgetRect& rect) {
  qf::GpGraphics* graphics = document_.Graphics;
  if (graphics == nullptr) return;
  // What is set here (transform, unit) stays with this widget.
  qf::GraphicsState saved = 0;
  qf::GdipSaveGraphics(graphics, &saved);
  struct Restore {
    qf::GpGraphics* graphics;
    qf::GraphicsState state;
    ~Restore() { qf::GdipRestoreGraphics(graphics, state); }
  } restore{graphics, saved};

  qf::GdipSetPageUnit(graphics, qf::UnitPoint);
  // The widget's upper-left corner, on the page's start transform; y grows
  // downwards from there.
  const qf::GpMatrix world(qf::XFormD(1, 0, 0, 1, rect.left, -rect.top).Then(document_.PageTransform));
  qf::GdipSetWorldTransform(graphics, &world);

  const TkqPDFDictObject* mk = Dict(kid.GetValueByName("/MK"));
  if (mk != nullptr) DrawFrame(kid, *mk, rect);
  if (std::optional<ShownText> shown = TextToShow(kid, mk, value, field, rect)) DrawText(*shown, rect);
}

void WidgetPainter::DrawFrame(const TkqPDFDictObject& kid, const TkqPDFDictObject& mk, const WidgetRect& rect) {
  qf::GpGraphics* graphics = document_.Graphics;
  const auto width = static_cast<qf::REAL>(rect.Width());
  const auto height = static_cast<qf::REAL>(rect.Height());
  if (std::optional<qf::ARGB> background = AppearanceColour(document_, mk.GetValueByName("/BG"))) {
    qf::GpSolidFill* fill = nullptr;
    qf::GdipCreateSolidFill(*background, &fill);
    const TkqGpBrush owned(fill);
    qf::GdipFillRectangle(graphics, fill, 0, 0, width, height);
  }
  if (std::optional<qf::ARGB> border = AppearanceColour(document_, mk.GetValueByName("/BC"))) {
    // As wide as /BS /W; the width of a border without one is 1.
    double borderWidth = 1;
    if (const TkqPDFDictObject* bs = Dict(kid.GetValueByName("/BS"))) {
      if (!NumberOf(document_.Deref(bs->GetValueByName("/W")), borderWidth) || borderWidth < 0) borderWidth = 1;
    }
    if (borderWidth == 0) return;
    qf::GpPen* pen = nullptr;
    qf::GdipCreatePen1(*border, static_cast<qf::REAL>(borderWidth), qf::UnitWorld, &pen);
    const TkqGpPen owned(pen);
    qf::GdipDrawRectangle(graphics, pen, 0, 0, width, height);
  }
}

std::optional<ShownText> WidgetPainter::TextToShow(const TkqPDFDictObject& kid, const TkqPDFDictObject* mk,
                                                   const WidgetValue& value, const TkqAcroFormField& field,
                                                   const WidgetRect& rect) const {
  // The font and colour of the field's /DA.
  ShownText shown;
  double size = 0;
  if (field.FontInfo) {
    if (!field.FontInfo->ResourceName.empty() && !field.FontInfo->Font.Name().empty()) {
      shown.family = MapAppearanceFontName(field.FontInfo->Font.Name());
    }
    size = std::fabs(field.FontInfo->Size);
    try {
      shown.colour = ColorRefToARGB(PDFColorStrToColor(field.FontInfo->ColorText));
    } catch (const qf::Exception&) {
      // A colour operand that is no number: the text stays black.
    }
  }
  shown.emSize = std::isfinite(size) && size != 0 ? size : kDefaultTextSize;

  if (value.kind == kqTextField || value.kind == kqChoiceField) {
    shown.text = value.text;
    shown.inset = kTextInset;
    int quadding = field.Quadding;
    if (const TkqPDFObject* q = document_.Deref(kid.GetValueByName("/Q")); q && q->IsInteger()) {
      quadding = static_cast<const TkqPDFIntegerObject*>(q)->Value;
    }
    if (quadding == 1)
      shown.align = qf::StringAlignmentCenter;
    else if (quadding == 2)
      shown.align = qf::StringAlignmentFar;
  } else if (value.kind == kqCheckBoxField || value.kind == kqRadioButtonField) {
    if (value.name != "/Yes") return std::nullopt;
    char style = value.kind == kqRadioButtonField ? 'l' : '4';
    if (mk != nullptr) {
      if (const auto* ca = dynamic_cast<const TkqPDFStringObject*>(document_.Deref(mk->GetValueByName("/CA")))) {
        const std::u16string caption = TextOf(document_, *ca);
        if (!caption.empty() && caption[0] < 0x80) style = static_cast<char>(caption[0]);
      }
    }
    shown.text.assign(1, CheckCharacter(style));
    shown.family = "Wingdings 2";
    shown.emSize = kCheckShare * std::min(rect.Width(), rect.Height());
    shown.align = shown.lineAlign = qf::StringAlignmentCenter;
  } else {
    return std::nullopt;  // push buttons and signatures show only through their appearance
  }
  shown.text.erase(std::remove(shown.text.begin(), shown.text.end(), u'\0'), shown.text.end());
  if (shown.text.empty() || !(shown.emSize > 0)) return std::nullopt;
  return shown;
}

void WidgetPainter::DrawText(const ShownText& shown, const WidgetRect& rect) {
  qf::GpGraphics* graphics = document_.Graphics;
  qf::GpFontFamily* family = nullptr;
  const std::u16string familyName = qf::AnsiToWide(shown.family);
  if (qf::GdipCreateFontFamilyFromName(familyName.c_str(), nullptr, &family) != qf::Ok) {
    qf::GdipCreateFontFamilyFromName(u"Arial", nullptr, &family);
  }
  const TkqGpFontFamily ownedFamily(family);
  if (family == nullptr) return;
  qf::GpFont* font = nullptr;
  qf::GdipCreateFont(family, static_cast<qf::REAL>(shown.emSize), qf::FontStyleRegular, qf::UnitPoint, &font);
  const TkqGpFont ownedFont(font);
  qf::GpSolidFill* brush = nullptr;
  qf::GdipCreateSolidFill(shown.colour, &brush);
  const TkqGpBrush ownedBrush(brush);
  qf::GpStringFormat* format = nullptr;
  qf::GdipCreateStringFormat(0, 0, &format);
  const OwnedFormat ownedFormat(format);
  qf::GdipSetStringFormatAlign(format, shown.align);
  qf::GdipSetStringFormatLineAlign(format, shown.lineAlign);
  // The rectangle moved by the inset, not made smaller.
  const auto inset = static_cast<qf::REAL>(shown.inset);
  const qf::GpRectF layout{inset, inset, static_cast<qf::REAL>(rect.Width()), static_cast<qf::REAL>(rect.Height())};
  qf::GdipDrawString(graphics, shown.text.c_str(), static_cast<qf::INT>(shown.text.size()), font, &layout, format,
                     brush);
}

}  // namespace

// --- Field kinds and fonts

std::uint8_t GetFieldKind(std::string_view fieldType, std::int64_t ff) {
  // An /Ff of all ones (as 32 bits or as -1) is a button written without its
  // flags: a check box, not the push button its bits would say.
  if (fieldType == "/Btn" && (ff == 0xFFFFFFFF || ff == -1)) return kqCheckBoxField;
  return kqFieldKindOf(fieldType, ff);
}

std::string MapAppearanceFontName(std::string_view baseName) {
  static const std::unordered_map<std::string_view, std::string_view> families = {
      {"Times-Roman", "Times New Roman"},
      {"TimesNewRomanPS", "Times New Roman"},
      {"TimesNewRomanPSMT", "Times New Roman"},
      {"Helvetica", "Arial"},
      {"HelveticaNeue", "Arial"},
      {"ArialPS", "Arial"},
      {"ArialPSMT", "Arial"},
      {"Courier", "Courier New"},
      {"CourierNewPS", "Courier New"},
      {"CourierNewPSMT", "Courier New"},
      {"SymbolPS", "Symbol"},
      {"SymbolPSMT", "Symbol"},
  };
  const auto found = families.find(baseName);
  return std::string(found != families.end() ? found->second : baseName);
}

const TkqPDFNameObject* TkqExProPDFDocument::FindInheritedFieldType(const TkqPDFDictObject* field) const {
  std::set<const TkqPDFObject*> seen;
  if (field != nullptr) seen.insert(field);
  const TkqPDFDictObject* node = field;
  for (int depth = 0; node != nullptr && depth < kqMaxTreeDepth; ++depth) {
    node = dynamic_cast<const TkqPDFDictObject*>(Deref(node->GetValueByName("/Parent")));
    if (node == nullptr || !seen.insert(node).second) return nullptr;
    if (const auto* type = dynamic_cast<const TkqPDFNameObject*>(Deref(node->GetValueByName("/FT")))) return type;
  }
  return nullptr;
}

// --- Drawing

void TkqExProPDFDocument::DrawFormFields(int pageNo) {
  const TkqPDFDictObject* page = PageDict(pageNo);
  if (page == nullptr || Graphics == nullptr) return;
  const auto* annots = dynamic_cast<const TkqPDFArrayObject*>(Deref(page->GetValueByName("/Annots")));
  if (annots == nullptr) return;

  // The form's default resources, under every widget's own.
  const TkqPDFDictObject* form = Catalog ? DerefDict(Catalog->AcroForm.get()) : nullptr;
  TkqPDFDictObject* resources = form ? DerefDict(form->GetValueByName("/DR")) : nullptr;
  if (resources != nullptr) {
    if (const TkqPDFDictObject* fonts = DerefDict(resources->GetValueByName("/Font"))) LoadPageFonts(fonts);
  }
  const TkqResourceScope scope(*this, resources);

  WidgetPainter painter(*this, pageNo);
  for (int i = 0; i < annots->GetCount(); ++i) {
    auto* widget = dynamic_cast<TkqPDFDictObject*>(Deref(annots->GetItem(i)));
    if (widget == nullptr) continue;
    const auto* subtype = dynamic_cast<const TkqPDFNameObject*>(Deref(widget->GetValueByName("/Subtype")));
    if (subtype == nullptr || subtype->Value != "/Widget") continue;
    try {
      painter.DrawWidget(*widget);
    } catch (const qf::Exception& e) {
      // A widget whose appearance fails is left out, and told; the page and
      // its other widgets are still drawn.
      NoteFailure(&TkqFailureCount::Widgets, "Widget" + ObjectNumberText(annots->GetItem(i)) + ": " + e.Message());
    }
  }
}
