#pragma once
// Opening a document with the desktop's preferred application.
#include <cstdint>

namespace qf {

// Error results of ShellExecuteA (success is a value above 32).
inline constexpr std::intptr_t SE_ERR_FNF = 2;
inline constexpr std::intptr_t SE_ERR_NOASSOC = 31;

// With the operation "open" (any case, or none) hands `file` to xdg-open
// without waiting for the application; other operations are not supported
// and answer SE_ERR_NOASSOC. `window`, `parameters`, `directory` and
// `showCommand` (an SW_ value of platform/user/Windows.h) are accepted for the
// callers' sake.
std::intptr_t ShellExecuteA(void* window, const char* operation, const char* file, const char* parameters,
                            const char* directory, int showCommand);

}  // namespace qf
