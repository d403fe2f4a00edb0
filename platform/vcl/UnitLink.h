#pragma once
// Forms may name a class only in their resources, with no code using it,
// and a class is registered for the reader only when its object file is
// linked. A unit's header names a symbol that the unit's registering source
// defines (QF_UNIT_LINKED there), so that every program including the
// header links the unit and its registrations.
#define QF_LINK_UNIT(symbol) \
  extern const bool symbol;  \
  [[maybe_unused, gnu::used]] static const bool* const symbol##Link = &symbol

#define QF_UNIT_LINKED(symbol) extern const bool symbol = true
