#pragma once
// Follows the system's theme changes. Visual styles are never active on
// this platform, so it only keeps the application object's theme state
// current; one ownerless manager exists for the whole program.
#include "ui/ZKTWndProcComponent.h"

class TZKTXPThemeManager : public TZKTWndProcComponent {
 public:
  using TZKTWndProcComponent::TZKTWndProcComponent;
  void WndProc(qf::TMessage& message) override;
};

// The program's theme manager, made on first use.
TZKTXPThemeManager& ZKTThemeManager();
void ZKTFinalizeThemeManager();
