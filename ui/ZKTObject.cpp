/*
 * Registers TZKTObject with the property table as a TPersistent with no properties of its own.
 */
#include "ui/ZKTObject.h"

#include "platform/rtl/PropertyTable.h"

QF_REGISTER_CLASS(TZKTObject, qf::TPersistent) {}
