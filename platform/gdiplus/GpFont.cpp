/*
 * Family, collection and font calls. Families and fonts share one GpFamilyFace through shared_ptr;
 * the face lazily builds and caches up to four font instances, one per bold/italic combination,
 * plus a symbol-charset flag. The installed collection is a single static object refreshed on each
 * call; it owns the families it lists, so deleting them or it does nothing. Fonts copy the face
 * pointer, size, masked style and unit. Failures from building instances surface as
 * FontFamilyNotFound.
 */
#include "platform/gdiplus/GpFont.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "platform/gdiplus/GpGuard.h"
#include "platform/gdiplus/GpStartup.h"
#include "platform/rtl/Exceptions.h"

namespace qf {

namespace {

// The size design metrics are read at; any size gives the same font units.
constexpr LONG kMeasureEm = 256;

// Stops at the terminator or after LF_FACESIZE - 1 characters, so the result plus a terminator
// fits a LOGFONTW face name; a name starting with 0 gives an empty string.
std::u16string NameFrom(const WCHAR* name) {
  std::u16string s;
  for (; *name && s.size() < LF_FACESIZE - 1; ++name) s.push_back(*name);
  return s;
}

// Only ASCII A to Z are lowered, so "Arial" and "ARIAL" share one key while other letters compare
// as they are.
std::u16string Key(const std::u16string& name) {
  std::u16string key = name;
  for (char16_t& c : key)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return key;
}

// Function-local static: created on first call and kept for the life of the process.
GpFontCollection& InstalledCollection() {
  static GpFontCollection collection;
  return collection;
}

}  // namespace

LOGFONTW GpFamilyFace::LogFont(INT style, LONG emPixels) const {
  LOGFONTW lf;
  // A negative height asks for the em (character) height rather than the cell height; at least 1,
  // so emPixels 0 gives -1.
  lf.lfHeight = -std::max<LONG>(1, emPixels);
  lf.lfWeight = (style & FontStyleBold) ? 700 : 400;
  lf.lfItalic = (style & FontStyleItalic) ? 1 : 0;
  lf.lfUnderline = (style & FontStyleUnderline) ? 1 : 0;
  lf.lfStrikeOut = (style & FontStyleStrikeout) ? 1 : 0;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::copy(name_.begin(),
            name_.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(name_.size(), LF_FACESIZE - 1)),
            lf.lfFaceName);
  return lf;
}

const FontInstance& GpFamilyFace::Instance(INT style) const {
  // Index 0 regular, 1 bold, 2 italic, 3 bold italic; e.g. Bold|Underline (5) maps to 1, since
  // underline does not change the face.
  const int index = ((style & FontStyleBold) ? 1 : 0) | ((style & FontStyleItalic) ? 2 : 0);
  // Built once per index at kMeasureEm with underline and strike-out masked off; the array is
  // mutable so const callers can fill the cache.
  if (!instances_[index]) instances_[index] = CreateFontInstance(LogFont(style & FontStyleBoldItalic, kMeasureEm));
  return *instances_[index];
}

bool GpFamilyFace::IsSymbol() const {
  // -1 means not yet known; the answer comes once from the regular instance's charset and is kept.
  if (symbol_ < 0) symbol_ = Instance(FontStyleRegular).CharSet() == SYMBOL_CHARSET ? 1 : 0;
  return symbol_ == 1;
}

// ---- collections ----

Status GdipNewInstalledFontCollection(GpFontCollection** collection) {
  return Guarded([&]() -> Status {
    if (!collection) return InvalidParameter;
    if (!GdiplusStarted()) return GdiplusNotInitialized;
    GpFontCollection& installed = InstalledCollection();
    // Families keep their objects once listed: callers may hold them.
    std::vector<GpFontFamily*> listed;
    for (const std::u16string& name : GetInstalledFontFamilies()) {
      // A reference into the map: an unseen key inserts a null entry that the branch below fills.
      GpFontFamily*& known = installed.byKey[Key(name)];
      if (!known) {
        auto family = std::make_unique<GpFontFamily>();
        family->face = std::make_shared<GpFamilyFace>(name);
        family->ownedByCollection = true;
        known = family.get();
        installed.owned.push_back(std::move(family));
      }
      listed.push_back(known);
    }
    // The list is replaced by this call's names; a family no longer installed drops from the list
    // but its object stays in `owned`, so pointers callers hold stay valid.
    installed.families = std::move(listed);
    *collection = &installed;
    return Ok;
  });
}

Status GdipDeleteFontCollection(GpFontCollection** collection) {
  // The only collection handed out is the static one, so only the caller's pointer is cleared.
  if (!collection) return InvalidParameter;
  *collection = nullptr;
  return Ok;
}

Status GdipGetFontCollectionFamilyCount(const GpFontCollection* collection, INT* count) {
  if (!collection || !count) return InvalidParameter;
  *count = static_cast<INT>(collection->families.size());
  return Ok;
}

Status GdipGetFontCollectionFamilyList(const GpFontCollection* collection, INT sought, GpFontFamily** families,
                                       INT* found) {
  if (!collection || !families || !found || sought < 0) return InvalidParameter;
  // Copies min(sought, count) pointers; e.g. sought 0 copies none and reports 0.
  INT n = std::min<INT>(sought, static_cast<INT>(collection->families.size()));
  for (INT i = 0; i < n; ++i) families[i] = collection->families[static_cast<std::size_t>(i)];
  *found = n;
  return Ok;
}

// ---- families ----

Status GdipCreateFontFamilyFromName(const WCHAR* name, const GpFontCollection*, GpFontFamily** family) {
  return Guarded([&]() -> Status {
    if (!name || !family) return InvalidParameter;
    if (!GdiplusStarted()) return GdiplusNotInitialized;
    std::u16string requested = NameFrom(name);
    if (requested.empty() || !IsFontFamilyInstalled(requested)) return FontFamilyNotFound;
    auto face = std::make_shared<GpFamilyFace>(requested);
    try {
      // Building the regular instance now means a name the font service cannot turn into an
      // instance is refused here with FontFamilyNotFound.
      face->Instance(FontStyleRegular);
    } catch (const Exception&) {
      return FontFamilyNotFound;
    }
    *family = new (std::nothrow) GpFontFamily();
    if (!*family) return OutOfMemory;
    (*family)->face = std::move(face);
    return Ok;
  });
}

Status GdipCloneFontFamily(const GpFontFamily* family, GpFontFamily** clone) {
  if (!family || !clone) return InvalidParameter;
  *clone = new (std::nothrow) GpFontFamily();
  if (!*clone) return OutOfMemory;
  (*clone)->face = family->face;
  return Ok;
}

Status GdipDeleteFontFamily(GpFontFamily* family) {
  if (!family) return InvalidParameter;
  // Collection-owned families stay alive, since the collection's list and `byKey` still point at
  // them.
  if (!family->ownedByCollection) delete family;
  return Ok;
}

Status GdipGetFamilyName(const GpFontFamily* family, WCHAR* name, LANGID) {
  if (!family || !name) return InvalidParameter;
  const std::u16string& s = family->face->Name();
  std::size_t n = std::min<std::size_t>(s.size(), LF_FACESIZE - 1);
  std::copy(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n), name);
  name[n] = 0;
  return Ok;
}

Status GdipIsStyleAvailable(const GpFontFamily* family, INT, BOOL* available) {
  if (!family || !available) return InvalidParameter;
  *available = TRUE;  // styles a face lacks are simulated
  return Ok;
}

namespace {
// Reads one design metric through the callback and clamps it to 0..65535 to fit UINT16; e.g. -5
// becomes 0 and 70000 becomes 65535. An Exception while building the instance becomes
// FontFamilyNotFound.
template <class Metric>
Status FamilyMetric(const GpFontFamily* family, INT style, UINT16* out, Metric metric) {
  if (!family || !out) return InvalidParameter;
  try {
    *out = static_cast<UINT16>(std::clamp(metric(*family->face, style), 0, 0xFFFF));
  } catch (const Exception&) {
    return FontFamilyNotFound;
  }
  return Ok;
}
}  // namespace

Status GdipGetEmHeight(const GpFontFamily* family, INT style, UINT16* emHeight) {
  return FamilyMetric(family, style, emHeight, [](const GpFamilyFace& f, INT s) { return f.EmHeight(s); });
}

Status GdipGetCellAscent(const GpFontFamily* family, INT style, UINT16* ascent) {
  return FamilyMetric(family, style, ascent, [](const GpFamilyFace& f, INT s) { return f.CellAscent(s); });
}

Status GdipGetCellDescent(const GpFontFamily* family, INT style, UINT16* descent) {
  return FamilyMetric(family, style, descent, [](const GpFamilyFace& f, INT s) { return f.CellDescent(s); });
}

Status GdipGetLineSpacing(const GpFontFamily* family, INT style, UINT16* spacing) {
  return FamilyMetric(family, style, spacing, [](const GpFamilyFace& f, INT s) { return f.LineSpacing(s); });
}

// ---- fonts ----

Status GdipCreateFont(const GpFontFamily* family, REAL emSize, INT style, INT unit, GpFont** font) {
  // Units 0..6 are accepted except UnitDisplay (1); NaN, infinite, zero or negative sizes are
  // refused.
  if (!family || !font || !std::isfinite(emSize) || emSize <= 0 || unit < UnitWorld || unit > UnitMillimeter ||
      unit == UnitDisplay)
    return InvalidParameter;
  if (!GdiplusStarted()) return GdiplusNotInitialized;
  *font = new (std::nothrow) GpFont();
  if (!*font) return OutOfMemory;
  (*font)->face = family->face;
  (*font)->emSize = emSize;
  (*font)->style = style & (FontStyleBoldItalic | FontStyleUnderline | FontStyleStrikeout);
  (*font)->unit = static_cast<GpUnit>(unit);
  return Ok;
}

Status GdipCloneFont(const GpFont* font, GpFont** clone) {
  if (!font || !clone) return InvalidParameter;
  *clone = new (std::nothrow) GpFont(*font);
  return *clone ? Ok : OutOfMemory;
}

Status GdipDeleteFont(GpFont* font) {
  if (!font) return InvalidParameter;
  delete font;
  return Ok;
}

Status GdipGetFontSize(const GpFont* font, REAL* size) {
  if (!font || !size) return InvalidParameter;
  *size = font->emSize;
  return Ok;
}

Status GdipGetFontStyle(const GpFont* font, INT* style) {
  if (!font || !style) return InvalidParameter;
  *style = font->style;
  return Ok;
}

Status GdipGetFontUnit(const GpFont* font, GpUnit* unit) {
  if (!font || !unit) return InvalidParameter;
  *unit = font->unit;
  return Ok;
}

Status GdipGetFamily(const GpFont* font, GpFontFamily** family) {
  if (!font || !family) return InvalidParameter;
  *family = new (std::nothrow) GpFontFamily();
  if (!*family) return OutOfMemory;
  (*family)->face = font->face;
  return Ok;
}

}  // namespace qf
