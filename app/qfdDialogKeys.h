#pragma once
// The keys of the wizard's modal dialogs, which have no border icons: Enter
// acts as their OK button and Escape as their Cancel button, and neither key
// goes on to the focused control.
#include "ui/ZKTButtons.h"

inline void ClickDialogButtonForKey(char& Key, TZKTMMButton& okButton, TZKTMMButton& cancelButton) {
  if (Key == '\r') {
    Key = 0;
    okButton.Click();
  } else if (Key == '\x1b') {
    Key = 0;
    cancelButton.Click();
  }
}
