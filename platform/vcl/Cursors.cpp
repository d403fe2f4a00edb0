/*
 * Maps the framework's cursor numbers to the system's shared cursor shapes by a linear scan of a
 * fixed table.
 */
#include "platform/vcl/Cursors.h"

namespace qf {

HCURSOR LoadCursorOf(TCursor cursor) {
  struct Entry {
    TCursor cursor;
    LPCSTR shape;
  };
  static const Entry table[] = {
      {crArrow, IDC_ARROW},     {crCross, IDC_CROSS},
      {crIBeam, IDC_IBEAM},     {crSizeNESW, IDC_SIZENESW},
      {crSizeNS, IDC_SIZENS},   {crSizeNWSE, IDC_SIZENWSE},
      {crSizeWE, IDC_SIZEWE},   {crHourGlass, IDC_WAIT},
      {crDrag, IDC_ARROW},      {crNo, IDC_NO},
      {crSizeAll, IDC_SIZEALL}, {crHandPoint, IDC_HAND},
  };
  // crNone yields a null handle rather than any shape.
  if (cursor == crNone) return nullptr;
  for (const Entry& e : table)
    if (e.cursor == cursor) return LoadCursorA(nullptr, e.shape);
  // Any number missing from the table falls back to the arrow.
  return LoadCursorA(nullptr, IDC_ARROW);
}

}  // namespace qf
