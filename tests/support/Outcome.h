#pragma once
// What an action ends in, as text, so that a table of cases can hold the
// error each one must raise.
#include <functional>
#include <string>

#include "platform/rtl/Exceptions.h"

namespace qf::testutil {

// "" when the action passes, else the exception's class and message.
inline std::string Outcome(const std::function<void()>& action) {
  try {
    action();
  } catch (const qf::Exception& e) {
    return e.ClassName() + ": " + e.Message();
  }
  return "";
}

// What `read` returns when it passes, else its Outcome.
inline std::string ResultOrOutcome(const std::function<std::string()>& read) {
  std::string result;
  const std::string error = Outcome([&] { result = read(); });
  return error.empty() ? result : error;
}

// The message of the exception the action raises; `passed` when it passes.
inline std::string MessageOr(const std::function<void()>& action, const std::string& passed) {
  try {
    action();
  } catch (const qf::Exception& e) {
    return e.Message();
  }
  return passed;
}

inline std::string ErrorMessageOf(const std::function<void()>& action) { return MessageOr(action, ""); }
inline std::string MessageOf(const std::function<void()>& action) { return MessageOr(action, "(no exception)"); }

}  // namespace qf::testutil
