/*
 * One shared clipboard object passes text reads and writes to the windowing layer's clipboard
 * functions.
 */
#include "platform/vcl/Clipboard.h"

#include "platform/user/Windows.h"

namespace qf {

TClipboard& Clipboard() {
  static TClipboard clipboard;
  return clipboard;
}

std::string TClipboard::AsText() const {
  std::string text;
  if (!GetClipboardText(text)) return {};
  return text;
}

void TClipboard::SetAsText(const std::string& text) { SetClipboardText(text); }

// Any format other than CF_TEXT answers false.
bool TClipboard::HasFormat(unsigned format) const { return format == CF_TEXT && ClipboardHasText(); }

}  // namespace qf
