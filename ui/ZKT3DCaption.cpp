#include "ui/ZKT3DCaption.h"

void TZKT3DCaption::CopyFields(const TZKT3DCaption& source) {
  SetDisabledStyle(source.disabledStyle_);
  SetLightDepth(source.lightDepth_);
  SetShadowDepth(source.shadowDepth_);
  SetLightColor(source.lightColor_);
  SetShadowColor(source.shadowColor_);
  SetStyle(source.style_);
  SetTracing(source.tracing_);
}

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
  static constexpr const char* kNames[] = {
      "Disabled",      "sunken", "raised",  "sunken shadow", "raised shadow", "PColor sunken",
      "PColor raised", "shadow", "outline", "extrude",       "extrude enh",
  };
  return std::string("{") + kNames[style_] + "}";
}
