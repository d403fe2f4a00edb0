/*
 * Registers the button layout's arrow properties with their defaults, and copies one layout into
 * another.
 */
#include "ui/ZKTButtonLayout.h"

#include <algorithm>

#include "platform/rtl/PropertyTable.h"

QF_REGISTER_ENUM(TZKTArrowPosition, "apRightText", "apRightGlyph", "apLeftGlyph");

QF_REGISTER_CLASS(TZKTButtonLayout, TZKTGlyphTextLayout) {
  using C = TZKTButtonLayout;
  t.Bool("Arrow", &C::Arrow, &C::SetArrow).Default(false);
  t.Color("ArrowColor", &C::ArrowColor, &C::SetArrowColor).Default(qf::clBlack);
  t.Int("ArrowIndent", &C::ArrowIndent, &C::SetArrowIndent).Default(3);
  t.Enum("ArrowPosition", &C::ArrowPosition, &C::SetArrowPosition).Default(apRightText);
  t.Int("ArrowSize", &C::ArrowSize, &C::SetArrowSize).Default(3);
}

void TZKTButtonLayout::SetArrowSize(TZKTDDArrowSize v) {
  // Out-of-range sizes are clamped: 12 becomes 10 and 0 becomes 2.
  SetField(arrowSize_, std::clamp(v, ZKTMinArrowSize, ZKTMaxArrowSize));
}

void TZKTButtonLayout::Assign(const qf::TPersistent* source) {
  if (const auto* layout = dynamic_cast<const TZKTButtonLayout*>(source)) {
    // Copying another button layout goes through the setters inside one BeginUpdate/EndUpdate
    // pair, so the arrow size is clamped again. Any other source is left to the base class.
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
