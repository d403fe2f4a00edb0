#include "platform/rtl/Resources.h"

#include "platform/rtl/StrUtils.h"

namespace qf {
namespace {

// Constant-initialised, so it is null before any table's constructor runs,
// whatever the order in which the program's static objects are made.
constinit const detail::TEmbeddedResourceTable* gLastTable = nullptr;

}  // namespace

detail::TEmbeddedResourceTable::TEmbeddedResourceTable(const TEmbeddedResource* resources, std::size_t count) noexcept
    : Resources(resources), Count(count), Next(gLastTable) {
  gLastTable = this;
}

std::optional<std::string_view> FindRCDataResource(std::string_view name) {
  for (const detail::TEmbeddedResourceTable* table = gLastTable; table; table = table->Next) {
    for (std::size_t i = 0; i < table->Count; ++i) {
      const detail::TEmbeddedResource& resource = table->Resources[i];
      if (SameText(resource.Name, name))
        return std::string_view(reinterpret_cast<const char*>(resource.Data), resource.Size);
    }
  }
  return std::nullopt;
}

}  // namespace qf
