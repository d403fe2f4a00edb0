/*
 * Defines the masked edit's constructor, its out-of-line destructor and a class registration that
 * adds no properties.
 */
#include "platform/vcl/Mask.h"

#include "platform/rtl/PropertyTable.h"

namespace qf {

TMaskEdit::TMaskEdit(TComponent* owner) : TCustomEdit(owner) {}
TMaskEdit::~TMaskEdit() = default;

QF_REGISTER_CLASS(TMaskEdit, TCustomEdit) {}

}  // namespace qf
