#pragma once
// Letting windows appear before they are looked at.

namespace qf::testkit {

// Handles messages for up to `ms` on a display, where windows are mapped and
// drawn asynchronously; once when headless, where everything is there after
// one pump.
void Settle(int ms = 600);

}  // namespace qf::testkit
