#pragma once
// Work a scope owes when it ends, written where the debt is made:
// ScopeExit runs it however the scope ends (an update closed, a field put
// back), ScopeFail only when an exception leaves the scope (a step undone
// that did not complete).
//
// While an exception leaves the scope, the first failure is the one told: an
// exception the cleanup throws then is dropped. On a normal end, ScopeExit's
// cleanup may throw, as a statement after the scope would.
#include <exception>
#include <utility>

namespace qf {

namespace detail {

// The cleanup of a scope an exception leaves: the exception leaving is the
// one told, so what the cleanup throws is dropped.
template <class Cleanup>
void CleanUpWhileFailing(Cleanup& cleanup) noexcept {
  try {
    cleanup();
  } catch (...) {
  }
}

}  // namespace detail

template <class Cleanup>
class [[nodiscard]] ScopeExit {
 public:
  explicit ScopeExit(Cleanup cleanup) : cleanup_(std::move(cleanup)), exceptions_(std::uncaught_exceptions()) {}
  ~ScopeExit() noexcept(false) {
    if (std::uncaught_exceptions() == exceptions_)
      cleanup_();
    else
      detail::CleanUpWhileFailing(cleanup_);
  }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  Cleanup cleanup_;
  int exceptions_;
};

template <class Cleanup>
class [[nodiscard]] ScopeFail {
 public:
  explicit ScopeFail(Cleanup cleanup) : cleanup_(std::move(cleanup)), exceptions_(std::uncaught_exceptions()) {}
  ~ScopeFail() {
    if (std::uncaught_exceptions() != exceptions_) detail::CleanUpWhileFailing(cleanup_);
  }
  ScopeFail(const ScopeFail&) = delete;
  ScopeFail& operator=(const ScopeFail&) = delete;

 private:
  Cleanup cleanup_;
  int exceptions_;
};

}  // namespace qf
