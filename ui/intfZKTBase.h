#pragma once
// The interface lookup the whole control library uses: does an object offer
// an interface, and which. Interfaces are abstract classes here, so the
// lookup is a checked cast; a nil object offers nothing.
#include "platform/rtl/Object.h"

template <class Interface>
bool ZKTSupports(qf::TObject* instance, Interface*& intf) {
  intf = dynamic_cast<Interface*>(instance);
  return intf != nullptr;
}

template <class Interface>
bool ZKTSupports(const qf::TObject* instance) {
  return dynamic_cast<const Interface*>(instance) != nullptr;
}
