/*
 * Defines the exception class-name lookup and the raiser of the list-index error, which formats
 * the index into its message.
 */
#include "platform/rtl/Exceptions.h"

#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/TypeInfo.h"

namespace qf {

std::string Exception::ClassName() const { return ClassNameOf(*this); }

void RaiseListIndexError(long long index) { throw EListError(Format(SListIndexError, {index})); }

}  // namespace qf
