#pragma once
// File operations of the kernel layer.
#include <string>

namespace qf {

// Removes a file (not a folder); false when there was none or it could not
// be removed.
bool DeleteFile(const std::string& fileName);

// Copies the regular file `existing` to `target`. The bytes go to a new
// file beside the target first, and only a complete, closed copy takes the
// target's name, so a failure at any point leaves an existing target as it
// was. With `failIfExists` an existing target is never replaced. false on
// failure with `error` (when given) set to the system's reason.
bool CopyFileA(const std::string& existing, const std::string& target, bool failIfExists, std::string* error = nullptr);

}  // namespace qf
