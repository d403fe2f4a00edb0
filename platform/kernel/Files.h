#pragma once
// File operations of the kernel layer.
#include <string>

namespace qf {

// Removes a file (not a folder); false when there was none or it could not
// be removed.
bool DeleteFile(const std::string& fileName);

}  // namespace qf
