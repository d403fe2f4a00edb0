// The table of record kinds: one row a kind, in the order of the types.
#include "platform/gdi/EmfRecordKinds.h"

#include <array>

namespace qf {

namespace {

// A row: the kind's type and fixed part, then what more it has.
struct Row : EmfRecordKind {
  // Each row starts as its own plain form, because plain is set to kind. Only kinds with a varying
  // part need a unit; the unit check at build time is skipped when the part is None.
  constexpr Row(DWORD kind, DWORD fixed, EmfPart varying = EmfPart::None, BYTE unitBytes = 0) {
    type = kind;
    fixedSize = fixed;
    part = varying;
    unit = unitBytes;
    plain = kind;
  }
  // A 16-bit or ANSI form of `kind`.
  constexpr Row FormOf(DWORD kind) const {
    // Each builder copies the row, changes one aspect and returns the copy, so calls can chain on
    // a temporary inside the constant table. Here plain names the kind this row reads as, and that
    // kind needs its own row with a matching part and fixed size.
    Row row = *this;
    row.plain = kind;
    return row;
  }
  // The default offset 8 puts the handle right after the record's type and size. With a fixedSize
  // of sizeof(EMRDWORD), which is 12, the check 8 + 4 <= 12 holds.
  constexpr Row Names(EmfHandle use, BYTE at = 8) const {
    Row row = *this;
    row.handle = use;
    row.handleAt = at;
    return row;
  }
  // The second part defaults to an empty value whose offset of zero marks it unused, because the
  // build-time check skips parts with a zero offset.
  constexpr Row Bitmaps(EmfBitmapPart first, EmfBitmapPart second = {}) const {
    Row row = *this;
    row.bitmaps[0] = first;
    row.bitmaps[1] = second;
    return row;
  }
};

// A kind whose record is only the type-and-size header has nothing past the EMR part.
constexpr DWORD kBare = sizeof(EMR);
// Shared by the blit kinds that read their source bitmap's fields at the same offset, so the
// offset is written once.
constexpr EmfBitmapPart kBlitSource{84, "bitmap past the record"};
// Shared by the two DIB kinds, which read their bitmap's fields at the same offset.
constexpr EmfBitmapPart kDibBits{48, "bitmap past the record"};

// Lookup goes through kByType, which is indexed by type, so the order of rows does not change
// results. A type listed twice stops the build.
constexpr Row kRows[] = {
    Row(EMR_HEADER, kEmfHeaderMinSize),
    Row(EMR_POLYBEZIER, sizeof(EMRPOLY), EmfPart::Points, 8),
    Row(EMR_POLYGON, sizeof(EMRPOLY), EmfPart::Points, 8),
    Row(EMR_POLYLINE, sizeof(EMRPOLY), EmfPart::Points, 8),
    Row(EMR_POLYBEZIERTO, sizeof(EMRPOLY), EmfPart::Points, 8),
    Row(EMR_POLYLINETO, sizeof(EMRPOLY), EmfPart::Points, 8),
    Row(EMR_POLYPOLYLINE, sizeof(EMRPOLYPOLY), EmfPart::PolyPoints, 8),
    Row(EMR_POLYPOLYGON, sizeof(EMRPOLYPOLY), EmfPart::PolyPoints, 8),
    Row(EMR_SETWINDOWEXTEX, sizeof(EMRPOINT)),
    Row(EMR_SETWINDOWORGEX, sizeof(EMRPOINT)),
    Row(EMR_SETVIEWPORTEXTEX, sizeof(EMRPOINT)),
    Row(EMR_SETVIEWPORTORGEX, sizeof(EMRPOINT)),
    Row(EMR_SETBRUSHORGEX, sizeof(EMRPOINT)),
    Row(EMR_EOF, sizeof(EMREOF)),
    Row(EMR_SETPIXELV, sizeof(EMRSETPIXELV)),
    Row(EMR_SETMAPPERFLAGS, sizeof(EMRDWORD)),
    Row(EMR_SETMAPMODE, sizeof(EMRDWORD)),
    Row(EMR_SETBKMODE, sizeof(EMRDWORD)),
    Row(EMR_SETPOLYFILLMODE, sizeof(EMRDWORD)),
    Row(EMR_SETROP2, sizeof(EMRDWORD)),
    Row(EMR_SETSTRETCHBLTMODE, sizeof(EMRDWORD)),
    Row(EMR_SETTEXTALIGN, sizeof(EMRDWORD)),
    Row(EMR_SETCOLORADJUSTMENT, 32),  // a COLORADJUSTMENT of 24 bytes
    Row(EMR_SETTEXTCOLOR, sizeof(EMRDWORD)),
    Row(EMR_SETBKCOLOR, sizeof(EMRDWORD)),
    Row(EMR_OFFSETCLIPRGN, sizeof(EMRPOINT)),
    Row(EMR_MOVETOEX, sizeof(EMRPOINT)),
    Row(EMR_SETMETARGN, kBare),
    Row(EMR_EXCLUDECLIPRECT, sizeof(EMRRECT)),
    Row(EMR_INTERSECTCLIPRECT, sizeof(EMRRECT)),
    Row(EMR_SCALEVIEWPORTEXTEX, sizeof(EMRSCALEEXTEX)),
    Row(EMR_SCALEWINDOWEXTEX, sizeof(EMRSCALEEXTEX)),
    Row(EMR_SAVEDC, kBare),
    Row(EMR_RESTOREDC, sizeof(EMRDWORD)),
    Row(EMR_SETWORLDTRANSFORM, sizeof(EMRXFORM)),
    Row(EMR_MODIFYWORLDTRANSFORM, sizeof(EMRMODIFYWORLDTRANSFORM)),
    Row(EMR_SELECTOBJECT, sizeof(EMRDWORD)).Names(EmfHandle::TableOrStock),
    Row(EMR_CREATEPEN, sizeof(EMRCREATEPEN)).Names(EmfHandle::Table),
    Row(EMR_CREATEBRUSHINDIRECT, sizeof(EMRCREATEBRUSHINDIRECT)).Names(EmfHandle::Table),
    Row(EMR_DELETEOBJECT, sizeof(EMRDWORD)).Names(EmfHandle::Table),
    Row(EMR_ANGLEARC, sizeof(EMRANGLEARC)),
    Row(EMR_ELLIPSE, sizeof(EMRRECT)),
    Row(EMR_RECTANGLE, sizeof(EMRRECT)),
    Row(EMR_ROUNDRECT, sizeof(EMRROUNDRECT)),
    Row(EMR_ARC, sizeof(EMRARC)),
    Row(EMR_CHORD, sizeof(EMRARC)),
    Row(EMR_PIE, sizeof(EMRARC)),
    Row(EMR_SELECTPALETTE, sizeof(EMRDWORD)).Names(EmfHandle::TableOrStock),
    Row(EMR_CREATEPALETTE, sizeof(EMRCREATEPALETTE), EmfPart::Palette).Names(EmfHandle::Table),
    Row(EMR_SETPALETTEENTRIES, 20, EmfPart::PaletteEntries).Names(EmfHandle::Table),
    Row(EMR_RESIZEPALETTE, 16).Names(EmfHandle::Table),
    Row(EMR_REALIZEPALETTE, kBare),
    Row(EMR_EXTFLOODFILL, 24),  // a point and a colour and a mode
    Row(EMR_LINETO, sizeof(EMRPOINT)),
    Row(EMR_ARCTO, sizeof(EMRARC)),
    Row(EMR_POLYDRAW, sizeof(EMRPOLYDRAW), EmfPart::DrawPoints, 8),
    Row(EMR_SETARCDIRECTION, sizeof(EMRDWORD)),
    Row(EMR_SETMITERLIMIT, sizeof(EMRDWORD)),
    Row(EMR_BEGINPATH, kBare),
    Row(EMR_ENDPATH, kBare),
    Row(EMR_CLOSEFIGURE, kBare),
    Row(EMR_FILLPATH, sizeof(EMRRECT)),
    Row(EMR_STROKEANDFILLPATH, sizeof(EMRRECT)),
    Row(EMR_STROKEPATH, sizeof(EMRRECT)),
    Row(EMR_FLATTENPATH, kBare),
    Row(EMR_WIDENPATH, kBare),
    Row(EMR_SELECTCLIPPATH, sizeof(EMRDWORD)),
    Row(EMR_ABORTPATH, kBare),
    Row(EMR_GDICOMMENT, sizeof(EMRGDICOMMENT), EmfPart::Comment),
    Row(EMR_FILLRGN, sizeof(EMRFILLRGN), EmfPart::Region).Names(EmfHandle::TableOrStock, 28),
    Row(EMR_FRAMERGN, sizeof(EMRFRAMERGN), EmfPart::Region).Names(EmfHandle::TableOrStock, 28),
    Row(EMR_INVERTRGN, sizeof(EMRINVERTRGN), EmfPart::Region),
    Row(EMR_PAINTRGN, sizeof(EMRINVERTRGN), EmfPart::Region),
    Row(EMR_EXTSELECTCLIPRGN, sizeof(EMREXTSELECTCLIPRGN), EmfPart::ClipRegion),
    Row(EMR_BITBLT, sizeof(EMRBITBLT)).Bitmaps(kBlitSource),
    Row(EMR_STRETCHBLT, sizeof(EMRSTRETCHBLT)).Bitmaps(kBlitSource),
    Row(EMR_MASKBLT, sizeof(EMRMASKBLT)).Bitmaps(kBlitSource, {112, "mask bitmap past the record"}),
    // Its fixed part: bounds, three points, source rectangle and transform,
    // colour, the source bitmap's fields and a mask's.
    Row(EMR_PLGBLT, 140).Bitmaps({100, "bitmap past the record"}, {124, "bitmap past the record"}),
    Row(EMR_SETDIBITSTODEVICE, sizeof(EMRSETDIBITSTODEVICE)).Bitmaps(kDibBits),
    Row(EMR_STRETCHDIBITS, sizeof(EMRSTRETCHDIBITS)).Bitmaps(kDibBits),
    // Readers take the font's LOGFONTW; the rest of the record may be absent.
    Row(EMR_EXTCREATEFONTINDIRECTW, kEmfFontRecordMinSize).Names(EmfHandle::Table),
    Row(EMR_EXTTEXTOUTA, sizeof(EMREXTTEXTOUTW), EmfPart::Text, 1).FormOf(EMR_EXTTEXTOUTW),
    Row(EMR_EXTTEXTOUTW, sizeof(EMREXTTEXTOUTW), EmfPart::Text, 2),
    Row(EMR_POLYBEZIER16, sizeof(EMRPOLY), EmfPart::Points, 4).FormOf(EMR_POLYBEZIER),
    Row(EMR_POLYGON16, sizeof(EMRPOLY), EmfPart::Points, 4).FormOf(EMR_POLYGON),
    Row(EMR_POLYLINE16, sizeof(EMRPOLY), EmfPart::Points, 4).FormOf(EMR_POLYLINE),
    Row(EMR_POLYBEZIERTO16, sizeof(EMRPOLY), EmfPart::Points, 4).FormOf(EMR_POLYBEZIERTO),
    Row(EMR_POLYLINETO16, sizeof(EMRPOLY), EmfPart::Points, 4).FormOf(EMR_POLYLINETO),
    Row(EMR_POLYPOLYLINE16, sizeof(EMRPOLYPOLY), EmfPart::PolyPoints, 4).FormOf(EMR_POLYPOLYLINE),
    Row(EMR_POLYPOLYGON16, sizeof(EMRPOLYPOLY), EmfPart::PolyPoints, 4).FormOf(EMR_POLYPOLYGON),
    Row(EMR_POLYDRAW16, sizeof(EMRPOLYDRAW), EmfPart::DrawPoints, 4).FormOf(EMR_POLYDRAW),
    Row(EMR_CREATEMONOBRUSH, sizeof(EMRCREATEDIBPATTERNBRUSHPT))
        .Names(EmfHandle::Table)
        .Bitmaps({16, "brush bitmap past the record"}),
    Row(EMR_CREATEDIBPATTERNBRUSHPT, sizeof(EMRCREATEDIBPATTERNBRUSHPT))
        .Names(EmfHandle::Table)
        .Bitmaps({16, "brush bitmap past the record"}),
    Row(EMR_EXTCREATEPEN, sizeof(EMREXTCREATEPEN), EmfPart::PenStyles)
        .Names(EmfHandle::Table)
        .Bitmaps({12, "pen bitmap past the record"}),
    // Bounds, graphics mode, scales and the string count; the strings follow.
    Row(EMR_POLYTEXTOUTA, 40, EmfPart::PolyText, 1).FormOf(EMR_POLYTEXTOUTW),
    Row(EMR_POLYTEXTOUTW, 40, EmfPart::PolyText, 2),
    Row(EMR_SETICMMODE, sizeof(EMRDWORD)),
    Row(EMR_ALPHABLEND, sizeof(EMRSTRETCHBLT)).Bitmaps(kBlitSource),
    Row(EMR_SETLAYOUT, sizeof(EMRDWORD)),
    Row(EMR_TRANSPARENTBLT, sizeof(EMRSTRETCHBLT)).Bitmaps(kBlitSource),
    Row(EMR_GRADIENTFILL, sizeof(EMRGRADIENTFILL), EmfPart::Gradient),
};

// A throw inside this lambda makes the constant evaluation fail, so a bad table stops compilation
// instead of failing at run time. The pointers refer into kRows, which has static storage.
constexpr std::array<const EmfRecordKind*, EMR_MAX + 1> kByType = [] {
  // Slots for types with no row stay null, including index 0. EmfRecordKindOf returns null for
  // those types.
  std::array<const EmfRecordKind*, EMR_MAX + 1> byType{};
  for (const Row& row : kRows) {
    // A type is rejected when it is too large for the array or when its slot is already filled. So
    // each type maps to exactly one row.
    if (row.type >= byType.size() || byType[row.type]) throw "a kind past EMR_MAX or listed twice";
    byType[row.type] = &row;
  }
  // What the readers take on trust: the fields they read without asking the
  // record's size lie in its fixed part, and a form reads as its kind.
  for (const Row& row : kRows) {
    // A handle is four bytes at handleAt and must end inside the fixed part. For EMR_FILLRGN,
    // handleAt is 28, so 28 + 4 = 32 must not exceed sizeof(EMRFILLRGN).
    if (row.handle != EmfHandle::None && row.handleAt + 4u > row.fixedSize) throw "a handle past the fixed part";
    for (const EmfBitmapPart& bitmap : row.bitmaps) {
      // Each bitmap part's fields are 16 bytes starting at its offset. For EMR_PLGBLT, the mask
      // part at 124 ends at 124 + 16 = 140, which exactly fills its fixed size of 140.
      if (bitmap.at && bitmap.at + 16u > row.fixedSize) throw "bitmap fields past the fixed part";
    }
    // For a plain row this is the row itself, and the checks reduce to the row agreeing with
    // itself. For EMR_POLYGON16, plain is the EMR_POLYGON row. It must be its own plain form,
    // share the Points part and the EMRPOLY size, and have a unit of 8, which is twice 4.
    // EMR_EXTTEXTOUTA likewise needs EMR_EXTTEXTOUTW's unit of 2, twice its own 1.
    const EmfRecordKind* plain = byType[row.plain];
    if (!plain || plain->plain != plain->type || plain->part != row.part || plain->fixedSize != row.fixedSize ||
        (row.part != EmfPart::None && plain->unit != (row.plain == row.type ? row.unit : 2 * row.unit)))
      throw "a form that does not read as its kind";
  }
  // The checks run only after every row is placed, because a form may name a kind whose row comes
  // later in kRows.
  return byType;
}();

}  // namespace

// Types past EMR_MAX, and types with no row, both give null. Callers must handle a null result
// before reading the kind.
const EmfRecordKind* EmfRecordKindOf(DWORD type) { return type < kByType.size() ? kByType[type] : nullptr; }

}  // namespace qf
