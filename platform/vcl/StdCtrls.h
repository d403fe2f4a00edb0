#pragma once
// Standard controls the forms use beside the skinned library: the label.
#include "platform/vcl/Controls.h"

namespace qf {

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// A windowless caption: drawn on its parent, see-through when Transparent,
// sized to its text when AutoSize (only in height when WordWrap, which
// breaks the text at the label's width).
class TLabel : public TGraphicControl {
 public:
  explicit TLabel(TComponent* owner);

  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);

  void WndProc(TMessage& message) override;
  void Loaded() override;

 protected:
  void Paint() override;

 private:
  UINT TextFormat() const;
  void AdjustBounds();

  bool autoSize_ = true;
  bool wordWrap_ = false;
  TAlignment alignment_ = taLeftJustify;
  bool transparent_ = false;
};

}  // namespace qf
