/*
 * Publishes the glyph-and-caption layout settings to the property system and copies them between
 * layout objects. Assign runs the five setters between BeginUpdate and EndUpdate(true) when the
 * source is a layout. Any other source is passed to the base class.
 */
#include "ui/ZKTGlyphTextLayout.h"

#include "platform/rtl/PropertyTable.h"

QF_REGISTER_ENUM(TZKTAlignment, "agTopLeft", "agTopCenter", "agTopRight", "agCenterLeft", "agCenter", "agCenterRight",
                 "agBottomLeft", "agBottomCenter", "agBottomRight");
QF_REGISTER_ENUM(TZKTTextArrange, "taLeft", "taLeftTop", "taRight", "taRightTop", "taTop", "taTopLeft", "taBottom",
                 "taBottomLeft");

QF_REGISTER_CLASS(TZKTGlyphTextLayout, TZKTObject) {
  using C = TZKTGlyphTextLayout;
  // The default alignment is the class's own (agCenter for buttons).
  t.Enum("Alignment", &C::Alignment, &C::SetAlignment).Stored(&C::IsAlignmentStored);
  t.Enum("AlignText2Glyph", &C::AlignText2Glyph, &C::SetAlignText2Glyph).Default(taRight);
  t.Int("OffsetX", &C::OffsetX, &C::SetOffsetX).Default(0);
  t.Int("OffsetY", &C::OffsetY, &C::SetOffsetY).Default(0);
  t.Int("Spacing", &C::Spacing, &C::SetSpacing).Default(2);
}

// Copies through the setters rather than the fields, so each value goes through SetField.
// defaultAlignment_ is not copied, so the target keeps its own rule for when Alignment is stored.
void TZKTGlyphTextLayout::CopyFields(const TZKTGlyphTextLayout& source) {
  SetAlignment(source.alignment_);
  SetAlignText2Glyph(source.alignText2Glyph_);
  SetOffsetX(source.offsetX_);
  SetOffsetY(source.offsetY_);
  SetSpacing(source.spacing_);
}

void TZKTGlyphTextLayout::Assign(const qf::TPersistent* source) {
  if (const auto* layout = dynamic_cast<const TZKTGlyphTextLayout*>(source)) {
    BeginUpdate();
    CopyFields(*layout);
    EndUpdate(true);
    return;
  }
  TZKTObject::Assign(source);
}
