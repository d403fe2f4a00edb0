/*
 * Paints a rectangle with the fill's current style: the own brush, the bitmap as a brush pattern,
 * a single picture placed by tile mode, alignment and offsets, or a gradient. Fill is the entry
 * point; FillPicture handles both bitmap styles, and FillBackground paints the back colour behind
 * pictures that do not cover the whole rectangle, but only with foFillInner set. Changes to the
 * brush are passed on as the fill's own change.
 */
#include "ui/ZKTFillObject.h"

#include "platform/rtl/PropertyTable.h"

#include "ui/ZKTUtils.h"
#include "ui/ZKTUtils_Internal.h"

QF_REGISTER_ENUM(TZKTFillOption, "foFillInner", "foQuickDraw", "foGrUseBitmap");

QF_REGISTER_CLASS(TZKTFillObject, TZKTShapeFill) {
  using C = TZKTFillObject;
  t.Enum("Alignment", &C::Alignment, &C::SetAlignment).Default(agTopLeft);
  t.Object("Brush", [](C& c) { return &c.Brush(); });
  t.Int("OffsetX", &C::OffsetX, &C::SetOffsetX).Default(0);
  t.Int("OffsetY", &C::OffsetY, &C::SetOffsetY).Default(0);
  t.Set("Options", &C::Options, &C::SetOptions);
}

using namespace qf;

TZKTFillObject::TZKTFillObject() : brush_(std::make_unique<TBrush>()) {
  SetStyle(sfNone);
  brush_->OnChange = [this](TGraphicsObject*) { Change(); };
}

// The brush member outlives this body until members are destroyed; clearing the handler keeps its
// notices from reaching a half-destroyed fill.
TZKTFillObject::~TZKTFillObject() { brush_->OnChange = nullptr; }

void TZKTFillObject::Assign(const TPersistent* source) {
  const auto* other = dynamic_cast<const TZKTFillObject*>(source);
  if (!other) {
    TZKTShapeFill::Assign(source);
    return;
  }
  BeginUpdate();
  CopyFields(*other);
  alignment_ = other->alignment_;
  brush_->Assign(other->brush_.get());
  offsetX_ = other->offsetX_;
  offsetY_ = other->offsetY_;
  options_ = other->options_;
  EndUpdate(true);
}

void TZKTFillObject::FillBackground(TCanvas& canvas, const TRect& rect, TColor backColor) const {
  if (!options_.Contains(foFillInner)) return;
  // The canvas brush may still carry a pattern bitmap, which would take the place of the solid
  // back colour.
  canvas.Brush().SetBitmap(nullptr);
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(backColor);
  canvas.FillRect(rect);
}

bool TZKTFillObject::FillPicture(TCanvas& canvas, const TRect& rect, TColor backColor, TBitmap& picture) {
  // An empty picture draws only the background and reports false, nothing having been drawn.
  if (picture.Empty()) {
    FillBackground(canvas, rect, backColor);
    return false;
  }
  // foQuickDraw drops the palette flag from every picture draw below.
  const unsigned palette = options_.Contains(foQuickDraw) ? 0 : kZKTBitmapPalette;
  TRect drawn;
  switch (TileMode()) {
    case tmNone: {
      FillBackground(canvas, rect, backColor);
      TRect place;
      ZKTAlignRect(Alignment(), Rect(0, 0, picture.Width(), picture.Height()), rect, place);
      // Example: an aligned place of (10,10,26,26) with OffsetX 3 and OffsetY -2 becomes
      // (13,8,29,24).
      place = Rect(place.left + offsetX_, place.top + offsetY_, place.right + offsetX_, place.bottom + offsetY_);
      ZKTDrawBitmap(canvas, place, picture, drawn, clNone, palette);
      break;
    }
    case tmCenter:
      FillBackground(canvas, rect, backColor);
      ZKTDrawBitmap(canvas, rect, picture, drawn, clNone, palette | kZKTBitmapCenter);
      break;
    // Stretch and tile cover the whole rectangle, so no background is painted first.
    case tmStretch: ZKTDrawBitmap(canvas, rect, picture, drawn, clNone, palette | kZKTBitmapStretch); break;
    case tmTile: ZKTDrawBitmap(canvas, rect, picture, drawn, clNone, palette | kZKTBitmapTile); break;
  }
  return true;
}

bool TZKTFillObject::Fill(TCanvas& canvas, const TRect& rect, TColor backColor) {
  // Without a canvas handle nothing can be painted, and false is reported.
  if (!canvas.HandleAllocated()) return false;
  switch (Style()) {
    case sfNone: return false;
    case sfBrush:
      canvas.Brush().Assign(brush_.get());
      // A non-solid brush, such as a hatch, shows the back colour in its gaps, set on the device
      // context.
      if (brush_->Style() != bsSolid) SetBkColor(canvas.Handle(), static_cast<COLORREF>(ColorToRGB(backColor)));
      canvas.FillRect(rect);
      return true;
    case sfBrushBitmap:
      // The whole bitmap is the pattern.
      if (Bitmap().Empty()) return false;
      canvas.Brush().SetBitmap(&Bitmap());
      canvas.FillRect(rect);
      // The canvas brush must not keep pointing at this fill's bitmap after the call.
      canvas.Brush().SetBitmap(nullptr);
      return true;
    case sfBitmap: return FillPicture(canvas, rect, backColor, Bitmap());
    case sfBitmapList: return FillPicture(canvas, rect, backColor, ListBitmap());
    case sfGradient: {
      unsigned flags = 0;
      // foGrUseBitmap has the gradient drawn off screen; a palette is realized only when the
      // gradient asks for it.
      if (options_.Contains(foGrUseBitmap)) flags |= kZKTGradientOffScreen;
      if (Gradient().PaletteRealize()) flags |= kZKTGradientPalette;
      ZKTFillGradient(canvas, rect, Gradient().Style(), 0, flags, Gradient().Palette(), Gradient().Colors());
      return true;
    }
  }
  return false;
}

bool TZKTFillObject::FillClipped(TCanvas& canvas, const TRect& rect, TColor backColor, std::uint32_t clipOffset) {
  if (Style() == sfGradient && options_.Contains(foGrUseBitmap)) return Fill(canvas, rect, backColor);
  // Example: clipOffset 0xFFFE0003 gives dx 3 and dy -2, each half read as a signed 16-bit value.
  const int dx = static_cast<std::int16_t>(clipOffset & 0xFFFF), dy = static_cast<std::int16_t>(clipOffset >> 16);
  // Only the clip is shifted; the fill is still painted at `rect`, and the clip lasts as long as
  // `clip`.
  zkt_detail::ScopedClipRect clip(canvas.Handle(),
                                  Rect(rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy));
  return Fill(canvas, rect, backColor);
}
