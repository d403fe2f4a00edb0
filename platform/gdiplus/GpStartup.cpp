#include "platform/gdiplus/GpStartup.h"

#include <set>

namespace qf {

namespace {

struct StartupTokens {
  std::set<ULONG_PTR> live;
  ULONG_PTR next = 1;
};

StartupTokens& Tokens() {
  static StartupTokens tokens;
  return tokens;
}

}  // namespace

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output) {
  if (!token || !input) return InvalidParameter;
  if (input->GdiplusVersion < 1 || input->GdiplusVersion > 3) return UnsupportedGdiplusVersion;
  // Without the background thread the caller must hook notifications itself;
  // there is no thread here, so the hooks do nothing.
  if (input->SuppressBackgroundThread && !output) return InvalidParameter;
  if (output) *output = GdiplusStartupOutput{};
  StartupTokens& tokens = Tokens();
  *token = tokens.next++;
  tokens.live.insert(*token);
  return Ok;
}

void GdiplusShutdown(ULONG_PTR token) { Tokens().live.erase(token); }

bool GdiplusStarted() { return !Tokens().live.empty(); }

}  // namespace qf
