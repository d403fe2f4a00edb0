#pragma once
// Data built into the program: the RCDATA resources of its executable. The
// build embeds them (cmake/QfResources.cmake; the list is resources/CMakeLists.txt).
#include <cstddef>
#include <optional>
#include <string_view>

namespace qf {

// The bytes of the RCDATA resource `name`; names compare without regard to
// ASCII case, as resource names do. nullopt when the program holds no such
// resource. The bytes are read-only and live as long as the program.
std::optional<std::string_view> FindRCDataResource(std::string_view name);

namespace detail {

// One resource of the table the build generates.
struct TEmbeddedResource {
  const char* Name;
  const unsigned char* Data;
  std::size_t Size;
};

extern const TEmbeddedResource kEmbeddedResources[];
extern const std::size_t kEmbeddedResourceCount;

}  // namespace detail
}  // namespace qf
