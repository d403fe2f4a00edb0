/*
 * Registers the caption's enum names and its streamed properties with their defaults, copies the
 * settings of another caption, and gives the style as a short text. Copying goes through the
 * setters, inside one BeginUpdate and EndUpdate(true) pair.
 */
#include "ui/ZKT3DCaption.h"

#include "platform/rtl/PropertyTable.h"

QF_REGISTER_ENUM(TZKTDisabledStyle, "dsAuto", "dsNone", "dsStandard");
QF_REGISTER_ENUM(TZKTThreeDStyle, "tdNone", "tdSunken", "tdRaised", "tdSunkenShadow", "tdRaisedShadow",
                 "tdPColorSunken", "tdPColorRaised", "tdShadow", "tdOutline", "tdExtrude", "tdExtrudeEnh");
QF_REGISTER_ENUM(TZKTThreeDOrientation, "toTopLeft", "toTopRight", "toBottomLeft", "toBottomRight");

QF_REGISTER_CLASS(TZKT3DCaption, TZKTObject) {
  using C = TZKT3DCaption;
  // These defaults match the field initializers in the header, so a change to either should be
  // made in both.
  t.Enum("DisabledStyle", &C::DisabledStyle, &C::SetDisabledStyle).Default(dsAuto);
  t.Int("LightDepth", &C::LightDepth, &C::SetLightDepth).Default(1);
  t.Int("ShadowDepth", &C::ShadowDepth, &C::SetShadowDepth).Default(1);
  t.Color("LightColor", &C::LightColor, &C::SetLightColor).Default(qf::clBtnHighlight);
  t.Color("ShadowColor", &C::ShadowColor, &C::SetShadowColor).Default(qf::clBtnShadow);
  t.Enum("Style", &C::Style, &C::SetStyle).Default(tdNone);
  t.Enum("Orientation", &C::Orientation, &C::SetOrientation).Default(toTopLeft);
  t.Int("Tracing", &C::Tracing, &C::SetTracing).Default(0);
}

void TZKT3DCaption::CopyFields(const TZKT3DCaption& source) {
  SetDisabledStyle(source.disabledStyle_);
  SetLightDepth(source.lightDepth_);
  SetShadowDepth(source.shadowDepth_);
  SetLightColor(source.lightColor_);
  SetShadowColor(source.shadowColor_);
  SetStyle(source.style_);
  SetTracing(source.tracing_);
}

// Any source that is not a caption goes to the base class.
void TZKT3DCaption::Assign(const qf::TPersistent* source) {
  if (const auto* caption = dynamic_cast<const TZKT3DCaption*>(source)) {
    BeginUpdate();
    CopyFields(*caption);
    EndUpdate(true);
    return;
  }
  TZKTObject::Assign(source);
}

std::string TZKT3DCaption::GetSummary() const {
  // kNames has one entry per name registered for TZKTThreeDStyle, in the same order.
  static constexpr const char* kNames[] = {
      "Disabled",      "sunken", "raised",  "sunken shadow", "raised shadow", "PColor sunken",
      "PColor raised", "shadow", "outline", "extrude",       "extrude enh",
  };
  // style_ is the index itself, so a style in the second position gives "{sunken}", and one in the
  // first gives "{Disabled}".
  return std::string("{") + kNames[style_] + "}";
}
