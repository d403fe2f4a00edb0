/*
 * Declares the button layout: a glyph-and-caption layout built with agCenter, plus drop-down arrow
 * settings whose setters store through SetField.
 */
#pragma once
// The glyph-and-caption layout of a button, with an optional drop-down arrow.
#include "platform/vcl/Colors.h"
#include "ui/ZKTGlyphTextLayout.h"

// The names registered for this enum follow this order, so a new value needs its name added in the
// same place.
enum TZKTArrowPosition { apRightText, apRightGlyph, apLeftGlyph };

// Arrow sizes 2 to 10.
using TZKTDDArrowSize = int;
inline constexpr TZKTDDArrowSize ZKTMinArrowSize = 2;
inline constexpr TZKTDDArrowSize ZKTMaxArrowSize = 10;

class TZKTButtonLayout : public TZKTGlyphTextLayout {
 public:
  TZKTButtonLayout() : TZKTGlyphTextLayout(agCenter) {}

  bool Arrow() const { return arrow_; }
  void SetArrow(bool v) { SetField(arrow_, v); }
  qf::TColor ArrowColor() const { return arrowColor_; }
  void SetArrowColor(qf::TColor v) { SetField(arrowColor_, v); }
  int ArrowIndent() const { return arrowIndent_; }
  void SetArrowIndent(int v) { SetField(arrowIndent_, v); }
  TZKTArrowPosition ArrowPosition() const { return arrowPosition_; }
  void SetArrowPosition(TZKTArrowPosition v) { SetField(arrowPosition_, v); }
  TZKTDDArrowSize ArrowSize() const { return arrowSize_; }
  // A size outside 2..10 is brought to the nearer end.
  void SetArrowSize(TZKTDDArrowSize v);

  void Assign(const qf::TPersistent* source) override;

 private:
  // These starting values equal the defaults registered for the properties in ZKTButtonLayout.cpp.
  bool arrow_ = false;
  qf::TColor arrowColor_ = qf::clBlack;
  int arrowIndent_ = 3;
  TZKTArrowPosition arrowPosition_ = apRightText;
  TZKTDDArrowSize arrowSize_ = 3;
};
