#pragma once
// Font families, the installed font collection and fonts, on the font
// service. A family keeps the name it was asked for (the name recorded in
// metafiles and answered by GdipGetFamilyName); its faces and design metrics
// are those of the face the font service serves for that name and style,
// with bold and italic simulated where the family lacks them.
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/fonts/FontService.h"
#include "platform/gdiplus/GdiPlusTypes.h"

namespace qf {

using UINT16 = std::uint16_t;

// One family as many family and font objects share it.
class GpFamilyFace {
 public:
  explicit GpFamilyFace(std::u16string name) : name_(std::move(name)) {}
  const std::u16string& Name() const { return name_; }
  // The face serving a style (FontStyleBold and FontStyleItalic bits count).
  const FontInstance& Instance(INT style) const;
  // A request for this family: the style's weight, italic, underline and
  // strike-out, the given em height in pixels.
  LOGFONTW LogFont(INT style, LONG emPixels) const;
  // Design metrics in font units.
  int EmHeight(INT style) const { return Instance(style).Face().Design().unitsPerEm; }
  int CellAscent(INT style) const { return Instance(style).Face().Design().cellAscent; }
  int CellDescent(INT style) const { return Instance(style).Face().Design().cellDescent; }
  int LineSpacing(INT style) const { return Instance(style).Face().Design().lineSpacing; }
  // Whether only the symbol charset serves this family.
  bool IsSymbol() const;

 private:
  std::u16string name_;
  mutable std::array<FontInstancePtr, 4> instances_;
  mutable int symbol_ = -1;
};

class GpFontFamily {
 public:
  std::shared_ptr<const GpFamilyFace> face;
  // Families listed by a collection belong to it: deleting one does nothing.
  bool ownedByCollection = false;
};

class GpFontCollection {
 public:
  std::vector<GpFontFamily*> families;                      // listed, sorted without regard to case
  std::vector<std::unique_ptr<GpFontFamily>> owned;         // every family ever listed
  std::unordered_map<std::u16string, GpFontFamily*> byKey;  // owned, by lower-case name
};

class GpFont {
 public:
  std::shared_ptr<const GpFamilyFace> face;
  REAL emSize = 0;
  INT style = FontStyleRegular;
  GpUnit unit = UnitPoint;
};

// The installed collection is one object for the whole process; every call
// brings its list up to date (fonts installed for the process included) and
// returns it. Deleting it does nothing.
Status GdipNewInstalledFontCollection(GpFontCollection** collection);
Status GdipDeleteFontCollection(GpFontCollection** collection);
Status GdipGetFontCollectionFamilyCount(const GpFontCollection* collection, INT* count);
// Up to `sought` families; the pointers belong to the collection.
Status GdipGetFontCollectionFamilyList(const GpFontCollection* collection, INT sought, GpFontFamily** families,
                                       INT* found);

// FontFamilyNotFound when no installed family (nor a stand-in for one) has the name.
Status GdipCreateFontFamilyFromName(const WCHAR* name, const GpFontCollection* collection, GpFontFamily** family);
Status GdipCloneFontFamily(const GpFontFamily* family, GpFontFamily** clone);
Status GdipDeleteFontFamily(GpFontFamily* family);
// `name` holds LF_FACESIZE characters; the name is cut to fit with its terminator.
Status GdipGetFamilyName(const GpFontFamily* family, WCHAR* name, LANGID language);
Status GdipIsStyleAvailable(const GpFontFamily* family, INT style, BOOL* available);
Status GdipGetEmHeight(const GpFontFamily* family, INT style, UINT16* emHeight);
Status GdipGetCellAscent(const GpFontFamily* family, INT style, UINT16* ascent);
Status GdipGetCellDescent(const GpFontFamily* family, INT style, UINT16* descent);
Status GdipGetLineSpacing(const GpFontFamily* family, INT style, UINT16* spacing);

// The em size must be positive and finite; UnitDisplay is refused.
Status GdipCreateFont(const GpFontFamily* family, REAL emSize, INT style, INT unit, GpFont** font);
Status GdipCloneFont(const GpFont* font, GpFont** clone);
Status GdipDeleteFont(GpFont* font);
Status GdipGetFontSize(const GpFont* font, REAL* size);
Status GdipGetFontStyle(const GpFont* font, INT* style);
Status GdipGetFontUnit(const GpFont* font, GpUnit* unit);
// A new family object the caller deletes.
Status GdipGetFamily(const GpFont* font, GpFontFamily** family);

}  // namespace qf
