#pragma once
// A fill with its own brush, the alignment and offsets of a picture, and
// options: the settings object the controls paint their backgrounds with.
#include <cstdint>

#include "platform/rtl/Set.h"
#include "ui/ZKTShapeFill.h"

enum TZKTFillOption { foFillInner, foQuickDraw, foGrUseBitmap };
using TZKTFillOptions = qf::TSet<TZKTFillOption, 3>;

class TZKTFillObject : public TZKTShapeFill {
 public:
  TZKTFillObject();
  ~TZKTFillObject() override;

  TZKTAlignment Alignment() const { return alignment_; }
  void SetAlignment(TZKTAlignment v) { SetField(alignment_, v); }
  // Solid white to begin with.
  qf::TBrush& Brush() { return *brush_; }
  int OffsetX() const { return offsetX_; }
  void SetOffsetX(int v) { SetField(offsetX_, v); }
  int OffsetY() const { return offsetY_; }
  void SetOffsetY(int v) { SetField(offsetY_, v); }
  TZKTFillOptions Options() const { return options_; }
  void SetOptions(TZKTFillOptions v) { SetField(options_, v); }

  void Assign(const qf::TPersistent* source) override;

  // Paints `rect`; true when something was drawn.
  bool Fill(qf::TCanvas& canvas, const qf::TRect& rect, qf::TColor backColor);
  // The same inside a clip of `rect` shifted by clipOffset (x in the low,
  // y in the high 16 bits); a gradient painted through a bitmap needs none.
  bool FillClipped(qf::TCanvas& canvas, const qf::TRect& rect, qf::TColor backColor, std::uint32_t clipOffset = 0);

 private:
  void FillBackground(qf::TCanvas& canvas, const qf::TRect& rect, qf::TColor backColor) const;
  bool FillPicture(qf::TCanvas& canvas, const qf::TRect& rect, qf::TColor backColor, qf::TBitmap& picture);

  TZKTAlignment alignment_ = agTopLeft;
  std::unique_ptr<qf::TBrush> brush_;
  int offsetX_ = 0, offsetY_ = 0;
  TZKTFillOptions options_{foFillInner, foGrUseBitmap};
};
