/*
 * Answers ClassName by asking the type-information lookup for the object's own name.
 */
#include "platform/rtl/Object.h"

#include "platform/rtl/TypeInfo.h"

namespace qf {

std::string TObject::ClassName() const { return ClassNameOf(*this); }

}  // namespace qf
