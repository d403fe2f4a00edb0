#include "platform/vcl/Screen.h"

namespace qf {

TScreen& Screen() {
  static TScreen screen;
  return screen;
}

}  // namespace qf
