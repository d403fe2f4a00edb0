#pragma once
// The folder of this run's temporary files, and the folders earlier runs
// left behind.
#include <string>

namespace qf {

// The folder of this run's temporary files: made on first use below $TMPDIR
// (else /tmp), named "quirefold-" + this process's id + "-" + six random
// characters, readable by this user only, held (locked) for as long as the
// run lives, and removed with its content when the program ends, also when
// a termination signal ends it (InstallTerminationCleanup). With a trailing
// '/'; "" when it cannot be made (`error` then says why).
const std::string& RunTemporaryFolder(std::string* error = nullptr);
// Removes the run's temporary folder now; the next RunTemporaryFolder()
// makes a new one.
void RemoveRunTemporaryFolder();

// Removes, with their content, the folders that runs which ended without
// removing them (a crash, a kill) left below the same base: only folders
// named as RunTemporaryFolder names them, owned by this user and private to
// them, whose process has ended (reaped or not) and which no running program
// holds. Anything else there is left as it is. Returns how many were removed.
int RemoveAbandonedRunFolders();

}  // namespace qf
