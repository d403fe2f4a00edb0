#pragma once
// Where a glyph and its caption go: the alignment of the pair in the
// control, the caption's side of the glyph, an offset and the gap between.
#include "ui/ZKTGraph.h"
#include "ui/ZKTObject.h"

class TZKTGlyphTextLayout : public TZKTObject {
 public:
  TZKTGlyphTextLayout() = default;

  TZKTAlignment Alignment() const { return alignment_; }
  void SetAlignment(TZKTAlignment v) { SetField(alignment_, v); }
  TZKTTextArrange AlignText2Glyph() const { return alignText2Glyph_; }
  void SetAlignText2Glyph(TZKTTextArrange v) { SetField(alignText2Glyph_, v); }
  int OffsetX() const { return offsetX_; }
  void SetOffsetX(int v) { SetField(offsetX_, v); }
  int OffsetY() const { return offsetY_; }
  void SetOffsetY(int v) { SetField(offsetY_, v); }
  int Spacing() const { return spacing_; }
  void SetSpacing(int v) { SetField(spacing_, v); }

  void Assign(const qf::TPersistent* source) override;
  bool IsAlignmentStored() const { return alignment_ != defaultAlignment_; }

 protected:
  explicit TZKTGlyphTextLayout(TZKTAlignment alignment) : alignment_(alignment), defaultAlignment_(alignment) {}
  void CopyFields(const TZKTGlyphTextLayout& source);

 private:
  TZKTAlignment alignment_ = agTopLeft;
  TZKTTextArrange alignText2Glyph_ = taRight;
  int offsetX_ = 0;
  int offsetY_ = 0;
  int spacing_ = 2;
  TZKTAlignment defaultAlignment_ = agTopLeft;
};
