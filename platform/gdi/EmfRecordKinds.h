#pragma once
// What each kind of enhanced-metafile record is made of, said once for every
// reader of records: the size of its fixed part, what follows that part, the
// entry of the handle table it names and where it carries bitmaps. The
// checker (EmfValidate.cpp) tests a record against its kind; the player
// (EmfPlayer.cpp) and the export engine's metafile processor read a record's
// points and text through it, and treat the 16-bit and ANSI forms as the
// kinds they are forms of.
#include "platform/gdi/EmfRecords.h"

namespace qf {

// What follows the fixed part of a record.
enum class EmfPart : BYTE {
  None,
  Points,          // EMRPOLY: cpts points
  PolyPoints,      // EMRPOLYPOLY: nPolys point counts, then cpts points
  DrawPoints,      // EMRPOLYDRAW: cpts points, then a type byte for each
  PenStyles,       // EMREXTCREATEPEN: elpNumEntries style entries of 4 bytes
  Palette,         // EMRCREATEPALETTE: palNumEntries entries of 4 bytes
  PaletteEntries,  // SETPALETTEENTRIES: a count at 16, its 4-byte entries at 20
  Text,            // EMREXTTEXTOUTW: one string and its advances
  PolyText,        // POLYTEXTOUT: a count at 36, that many EMRTEXT, their strings and advances
  ClipRegion,      // EMREXTSELECTCLIPRGN: cbRgnData bytes of region data
  Region,          // EMRFILLRGN, EMRFRAMERGN, EMRINVERTRGN: cbRgnData bytes of region data
  Gradient,        // EMRGRADIENTFILL: nVer vertices, then nTri rectangles or triangles
  Comment,         // EMRGDICOMMENT: cbData bytes
};

// The entry of the handle table a record names, when it names one.
enum class EmfHandle : BYTE {
  None,
  Table,         // an entry the metafile's objects go in (made, deleted, changed)
  TableOrStock,  // such an entry, or a stock object (selected, or used to paint)
};

// A bitmap a record carries: the offset of its four fields (offBmi, cbBmi,
// offBits, cbBits, one after another), and what the checker says when its
// parts lie outside the record.
struct EmfBitmapPart {
  BYTE at = 0;
  const char* problem = nullptr;
};

struct EmfRecordKind {
  DWORD type = 0;
  // The smallest record of the kind: its fixed part.
  DWORD fixedSize = sizeof(EMR);
  EmfPart part = EmfPart::None;
  // The bytes of one point (8, or 4 in the 16-bit forms) or of one character
  // (2, or 1 in the ANSI forms) of the variable part.
  BYTE unit = 0;
  // The kind this one is a form of, with 32-bit points or Unicode text: the
  // record means what a record of that kind means. Its own type otherwise.
  DWORD plain = 0;
  EmfHandle handle = EmfHandle::None;
  BYTE handleAt = 8;  // the offset of the handle index
  EmfBitmapPart bitmaps[2] = {};

  // Whether the points of the variable part are of 16 bits.
  constexpr bool SmallPoints() const { return unit == 4; }
};

// The kind of a record type; null for a type this platform does not know,
// whose records are only the type and size it is sure of.
const EmfRecordKind* EmfRecordKindOf(DWORD type);

}  // namespace qf
