#pragma once
// String formats: alignment of text in its layout rectangle along the line
// (alignment) and across lines (line alignment), and the format flags. The
// generic formats are shared objects that deleting leaves alone.
#include "platform/gdiplus/GdiPlusTypes.h"

namespace qf {

class GpStringFormat {
 public:
  INT flags = 0;
  LANGID language = 0;
  StringAlignment align = StringAlignmentNear;
  StringAlignment lineAlign = StringAlignmentNear;
  StringTrimming trimming = StringTrimmingCharacter;
  // The typographic format sets text without the padding of a sixth of the
  // em before and after each line that the default format adds.
  bool typographic = false;
  bool shared = false;
};

Status GdipCreateStringFormat(INT flags, LANGID language, GpStringFormat** format);
Status GdipStringFormatGetGenericDefault(GpStringFormat** format);
Status GdipStringFormatGetGenericTypographic(GpStringFormat** format);
Status GdipCloneStringFormat(const GpStringFormat* format, GpStringFormat** clone);
Status GdipDeleteStringFormat(GpStringFormat* format);
Status GdipSetStringFormatAlign(GpStringFormat* format, StringAlignment align);
Status GdipGetStringFormatAlign(const GpStringFormat* format, StringAlignment* align);
Status GdipSetStringFormatLineAlign(GpStringFormat* format, StringAlignment align);
Status GdipGetStringFormatLineAlign(const GpStringFormat* format, StringAlignment* align);
Status GdipSetStringFormatFlags(GpStringFormat* format, INT flags);
Status GdipGetStringFormatFlags(const GpStringFormat* format, INT* flags);

}  // namespace qf
