#pragma once
// The running process's memory, as the conversion road trims it.

namespace qf {

// Gives the memory the process has freed back to the system; the wizard
// calls it after loading, after every page and at every status message so
// that a long conversion keeps a small footprint.
void EmptyWorkingSet();

}  // namespace qf
