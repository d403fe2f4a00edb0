#pragma once
// Data built into the program: the RCDATA resources of its executable. Each
// library embeds the resources it reads (cmake/QfResources.cmake; the lists
// are in resources/CMakeLists.txt), so a program holds those of the
// libraries it links, and a test of a lower layer holds none of the wizard's.
#include <cstddef>
#include <optional>
#include <string_view>

namespace qf {

// The bytes of the RCDATA resource `name`; names compare without regard to
// ASCII case, as resource names do. nullopt when the program holds no such
// resource. The bytes are read-only and live as long as the program.
std::optional<std::string_view> FindRCDataResource(std::string_view name);

namespace detail {

// One resource of a table the build generates.
struct TEmbeddedResource {
  const char* Name;
  const unsigned char* Data;
  std::size_t Size;
};

// The resources of one library. The build generates one such object for
// each; its construction, before main, adds it to those FindRCDataResource
// searches. Resource names are unique across the program (the build checks).
class TEmbeddedResourceTable {
 public:
  TEmbeddedResourceTable(const TEmbeddedResource* resources, std::size_t count) noexcept;
  TEmbeddedResourceTable(const TEmbeddedResourceTable&) = delete;
  TEmbeddedResourceTable& operator=(const TEmbeddedResourceTable&) = delete;

  const TEmbeddedResource* const Resources;
  const std::size_t Count;
  const TEmbeddedResourceTable* const Next;  // the table added before this one
};

}  // namespace detail
}  // namespace qf
