// Scope guards: when each runs, and which exception leaves a scope whose
// cleanup fails too.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/rtl/ScopeGuard.h"

namespace qf {
namespace {

struct Trace {
  std::string ran;
  // Ends a scope holding both guards, normally or by an exception.
  void Scope(bool fail) {
    ScopeExit exit([this] { ran += "exit "; });
    ScopeFail undo([this] { ran += "undo "; });
    if (fail) throw std::runtime_error("step");
  }
};

TEST(ScopeGuard, ExitRunsAlwaysAndFailOnlyWhenAnExceptionLeaves) {
  Trace normal;
  normal.Scope(false);
  EXPECT_EQ(normal.ran, "exit ");
  Trace failed;
  EXPECT_THROW(failed.Scope(true), std::runtime_error);
  EXPECT_EQ(failed.ran, "undo exit ");
}

TEST(ScopeGuard, ACleanupThatThrowsOnANormalEndLeavesTheScope) {
  EXPECT_THROW({ ScopeExit exit([] { throw std::logic_error("cleanup"); }); }, std::logic_error);
}

TEST(ScopeGuard, TheFirstFailureIsTheOneThatLeaves) {
  try {
    ScopeExit exit([] { throw std::logic_error("exit"); });
    ScopeFail undo([] { throw std::logic_error("undo"); });
    throw std::runtime_error("step");
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "step");
  }
}

// A guard made while another exception is already on its way (in a
// destructor that runs during unwinding) judges its own scope only.
struct CleansUpOnTheWay {
  bool& undone;
  ~CleansUpOnTheWay() {
    ScopeFail undo([this] { undone = true; });
  }
};

TEST(ScopeGuard, AGuardMadeWhileUnwindingJudgesItsOwnScope) {
  bool undone = false;
  try {
    CleansUpOnTheWay cleaner{undone};
    throw std::runtime_error("step");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(undone);
}

}  // namespace
}  // namespace qf
