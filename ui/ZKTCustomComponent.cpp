/*
 * Registers the About designer property, defaulting to the library text.
 */
#include "ui/ZKTCustomComponent.h"

#include "platform/rtl/PropertyTable.h"

QF_REGISTER_CLASS(TZKTCustomComponent, qf::TComponent) {
  t.String("About", &TZKTCustomComponent::About).Default(ZKTAboutText);
}
