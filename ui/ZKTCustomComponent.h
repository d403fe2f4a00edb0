#pragma once
// The base of the control library's non-visual components (image lists,
// containers, the timer pool, the settings store): a component with the same
// OnChange and update lock as the settings objects.
#include <string>

#include "platform/rtl/Component.h"
#include "ui/ZKTObject.h"

// A text for the designer; nothing at run time reads it.
using TZKTAboutVar = std::string;
inline constexpr const char* ZKTAboutText = "Quirefold control library";

class TZKTCustomComponent : public TZKTChangeNotifier<qf::TComponent> {
 public:
  explicit TZKTCustomComponent(qf::TComponent* owner) : TZKTChangeNotifier<qf::TComponent>(owner) {}

  TZKTAboutVar About = ZKTAboutText;
};
