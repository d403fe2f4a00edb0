/*
 * Pumps the application's messages every 10 ms until `ms` have passed, but stops after the first
 * pump when a headless backend is current.
 */
#include "tests/support/user/Settle.h"

#include <unistd.h>

#include <chrono>

#include "platform/user/HeadlessBackend.h"
#include "platform/vcl/Forms.h"

namespace qf::testkit {

void Settle(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    Application().ProcessMessages();
    if (CurrentHeadless() != nullptr) break;
    usleep(10000);
  }
}

}  // namespace qf::testkit
