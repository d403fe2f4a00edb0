#include "ui/ZKTXPThemeManager.h"

#include "ui/ZKTClass.h"

using namespace qf;

namespace {
TZKTXPThemeManager*& Instance() {
  static TZKTXPThemeManager* instance = nullptr;
  return instance;
}
}  // namespace

TZKTXPThemeManager& ZKTThemeManager() {
  if (Instance() == nullptr) Instance() = new TZKTXPThemeManager(nullptr);
  return *Instance();
}

void ZKTFinalizeThemeManager() {
  delete Instance();
  Instance() = nullptr;
}

void TZKTXPThemeManager::WndProc(TMessage& message) {
  if (busy_) return;
  if (message.Msg == WM_CREATE) ZKTApplication().RefreshThemeState();
  if (message.Msg == WM_THEMECHANGED && ZKTApplication().GetUseXP()) {
    ZKTApplication().SetUseXP(false);
    ZKTApplication().SetUseXP(true);
  }
  // A manager that hooks a window must not cut it off from its messages.
  TZKTWndProcComponent::WndProc(message);
}
