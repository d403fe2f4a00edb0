/*
 * Builds pen objects from plain arguments, from a LOGPEN, or from an extended style with a brush
 * and optional dash lengths, and hands each one to the shared GDI object table, whose Add returns
 * the handle given back.
 */
#include "platform/gdi/GdiObjects.h"

namespace qf {

HPEN CreatePen(int style, int width, COLORREF color) {
  // A style below 0 or above PS_INSIDEFRAME falls back to solid, and a negative width becomes 0.
  if (style < 0 || style > static_cast<int>(PS_INSIDEFRAME)) style = PS_SOLID;
  auto pen = std::make_unique<PenObject>();
  pen->style = static_cast<UINT>(style);
  pen->width = width < 0 ? 0 : static_cast<DWORD>(width);
  pen->color = color;
  return GdiObjectTable::Instance().Add(std::move(pen));
}

HPEN CreatePenIndirect(const LOGPEN& lp) {
  // Only the x of lopnWidth is used as the width.
  return CreatePen(static_cast<int>(lp.lopnStyle), lp.lopnWidth.x, lp.lopnColor);
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH& brush, DWORD styleCount, const DWORD* styles) {
  bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
  UINT kind = style & PS_STYLE_MASK;
  // A cosmetic pen is one pixel wide; a user style needs its dash lengths.
  if (!geometric && width != 1) return nullptr;
  // A user style needs between 1 and 16 entries, and only that style copies them.
  if (kind == PS_USERSTYLE && (styleCount == 0 || styleCount > 16 || !styles)) return nullptr;
  if (kind != PS_USERSTYLE && styleCount != 0) return nullptr;
  if (kind > PS_ALTERNATE) return nullptr;
  auto pen = std::make_unique<PenObject>();
  pen->style = style;
  pen->width = width;
  pen->color = brush.lbColor;
  pen->brushStyle = brush.lbStyle;
  pen->hatch = brush.lbHatch;
  pen->extended = true;
  if (kind == PS_USERSTYLE) pen->styleEntries.assign(styles, styles + styleCount);
  return GdiObjectTable::Instance().Add(std::move(pen));
}

}  // namespace qf
