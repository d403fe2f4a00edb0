#pragma once
// The clipboard, text only: the edits copy and paste through it.
#include <string>

namespace qf {

enum : unsigned { CF_TEXT = 1 };

class TClipboard {
 public:
  std::string AsText() const;
  void SetAsText(const std::string& text);
  bool HasFormat(unsigned format) const;
};

TClipboard& Clipboard();

}  // namespace qf
