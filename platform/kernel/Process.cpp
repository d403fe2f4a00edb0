#include "platform/kernel/Process.h"

#include <malloc.h>

namespace qf {

void EmptyWorkingSet() { malloc_trim(0); }

}  // namespace qf
