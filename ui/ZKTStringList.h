#pragma once
// The content of the string list's items: a list of strings. Like the
// bitmap item, it carries its content alone until the container base exists.
#include <cstdint>

#include "platform/rtl/StringList.h"
#include "ui/ZKTBitmapList.h"

class TZKTStringListItem : public qf::TPersistent {
 public:
  qf::TStrings& Items() { return items_; }
  bool IsEmpty() const { return items_.Count() == 0; }
  void Clear() { items_.Clear(); }
  std::uint8_t GetFlags() const { return IsEmpty() ? 0 : kZKTItemHasContent; }
  void ReadContent(qf::TStream& stream, std::uint8_t flags, bool compressed);
  void WriteContent(qf::TStream& stream, bool compressed);
  // Takes another string-list item or any TStrings.
  void Assign(const qf::TPersistent* source) override;

 private:
  qf::TStringList items_;
};
