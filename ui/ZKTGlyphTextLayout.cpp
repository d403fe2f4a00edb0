#include "ui/ZKTGlyphTextLayout.h"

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
