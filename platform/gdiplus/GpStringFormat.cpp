/*
 * Creates, clones and deletes string formats and gets or sets their alignments and flags. The
 * generic default and generic typographic formats are function-local statics marked shared and
 * handed out by address. Delete does not free shared formats, so every caller gets the same live
 * object. Clone clears the flag, so copies are owned and freed on delete.
 */
#include "platform/gdiplus/GpStringFormat.h"

#include <new>

#include "platform/gdiplus/GpStartup.h"

namespace qf {

namespace {

// Only values from StringAlignmentNear to StringAlignmentFar are accepted.
bool ValidAlignment(StringAlignment a) { return a >= StringAlignmentNear && a <= StringAlignmentFar; }

}  // namespace

Status GdipCreateStringFormat(INT flags, LANGID language, GpStringFormat** format) {
  if (!format) return InvalidParameter;
  if (!GdiplusStarted()) return GdiplusNotInitialized;
  *format = new (std::nothrow) GpStringFormat();
  if (!*format) return OutOfMemory;
  (*format)->flags = flags;
  (*format)->language = language;
  return Ok;
}

Status GdipStringFormatGetGenericDefault(GpStringFormat** format) {
  if (!format) return InvalidParameter;
  if (!GdiplusStarted()) return GdiplusNotInitialized;
  // Built once on the first call made after start-up. Later calls return the same address, so a
  // setter used on it affects every holder.
  static GpStringFormat generic = [] {
    GpStringFormat f;
    f.shared = true;
    return f;
  }();
  *format = &generic;
  return Ok;
}

Status GdipStringFormatGetGenericTypographic(GpStringFormat** format) {
  if (!format) return InvalidParameter;
  if (!GdiplusStarted()) return GdiplusNotInitialized;
  static GpStringFormat typographic = [] {
    GpStringFormat f;
    // Typographic layout turns on no clipping, a line limit and no fitting of the black box, and
    // uses no trimming.
    f.flags = StringFormatFlagsNoClip | StringFormatFlagsLineLimit | StringFormatFlagsNoFitBlackBox;
    f.trimming = StringTrimmingNone;
    f.typographic = true;
    f.shared = true;
    return f;
  }();
  *format = &typographic;
  return Ok;
}

Status GdipCloneStringFormat(const GpStringFormat* format, GpStringFormat** clone) {
  if (!format || !clone) return InvalidParameter;
  *clone = new (std::nothrow) GpStringFormat(*format);
  if (!*clone) return OutOfMemory;
  (*clone)->shared = false;
  return Ok;
}

Status GdipDeleteStringFormat(GpStringFormat* format) {
  if (!format) return InvalidParameter;
  // Shared formats still answer Ok, though nothing is freed.
  if (!format->shared) delete format;
  return Ok;
}

Status GdipSetStringFormatAlign(GpStringFormat* format, StringAlignment align) {
  if (!format || !ValidAlignment(align)) return InvalidParameter;
  format->align = align;
  return Ok;
}

Status GdipGetStringFormatAlign(const GpStringFormat* format, StringAlignment* align) {
  if (!format || !align) return InvalidParameter;
  *align = format->align;
  return Ok;
}

Status GdipSetStringFormatLineAlign(GpStringFormat* format, StringAlignment align) {
  if (!format || !ValidAlignment(align)) return InvalidParameter;
  format->lineAlign = align;
  return Ok;
}

Status GdipGetStringFormatLineAlign(const GpStringFormat* format, StringAlignment* align) {
  if (!format || !align) return InvalidParameter;
  *align = format->lineAlign;
  return Ok;
}

Status GdipSetStringFormatFlags(GpStringFormat* format, INT flags) {
  if (!format) return InvalidParameter;
  // Flag bits are stored as given, with no check.
  format->flags = flags;
  return Ok;
}

Status GdipGetStringFormatFlags(const GpStringFormat* format, INT* flags) {
  if (!format || !flags) return InvalidParameter;
  *flags = format->flags;
  return Ok;
}

}  // namespace qf
