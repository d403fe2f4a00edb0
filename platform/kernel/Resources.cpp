/*
 * Finds built-in resources by a linear scan of the build's table, matching names with only ASCII
 * letters folded, and returns a view straight over the table's bytes.
 */
#include "platform/kernel/Resources.h"

namespace qf {
namespace {

// Example: "logo.png" matches "LOGO.PNG"; bytes outside a–z compare unchanged.
bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

}  // namespace

std::optional<std::string_view> FindRCDataResource(std::string_view name) {
  for (std::size_t i = 0; i < detail::kEmbeddedResourceCount; ++i) {
    const detail::TEmbeddedResource& resource = detail::kEmbeddedResources[i];
    if (SameNameIgnoringCase(resource.Name, name))
      return std::string_view(reinterpret_cast<const char*>(resource.Data), resource.Size);
  }
  return std::nullopt;
}

}  // namespace qf
