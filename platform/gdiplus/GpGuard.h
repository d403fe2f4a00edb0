#pragma once
// The flat calls answer with a status and never throw: memory that cannot be
// had is OutOfMemory, any other failure underneath GenericError.
#include <exception>
#include <new>

#include "platform/gdiplus/GdiPlusTypes.h"

namespace qf {

template <class Body>
Status Guarded(Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  } catch (const std::exception&) {
    return GenericError;
  }
}

}  // namespace qf
