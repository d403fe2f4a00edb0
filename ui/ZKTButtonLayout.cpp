#include "ui/ZKTButtonLayout.h"

#include <algorithm>

void TZKTButtonLayout::SetArrowSize(TZKTDDArrowSize v) {
  SetField(arrowSize_, std::clamp(v, ZKTMinArrowSize, ZKTMaxArrowSize));
}

void TZKTButtonLayout::Assign(const qf::TPersistent* source) {
  if (const auto* layout = dynamic_cast<const TZKTButtonLayout*>(source)) {
    BeginUpdate();
    CopyFields(*layout);
    SetArrow(layout->arrow_);
    SetArrowColor(layout->arrowColor_);
    SetArrowIndent(layout->arrowIndent_);
    SetArrowPosition(layout->arrowPosition_);
    SetArrowSize(layout->arrowSize_);
    EndUpdate(true);
    return;
  }
  TZKTGlyphTextLayout::Assign(source);
}
