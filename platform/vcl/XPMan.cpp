/*
 * Only constructs and registers the component, so forms that hold it can be read.
 */
#include "platform/vcl/XPMan.h"

#include "platform/rtl/PropertyTable.h"

namespace qf {

TXPManifest::TXPManifest(TComponent* owner) : TComponent(owner) {}
TXPManifest::~TXPManifest() = default;

QF_REGISTER_CLASS(TXPManifest, TComponent) {}

}  // namespace qf
