/*
 * Records each message box through a hook and answers it from a queue; the destructor puts back
 * the hook it replaced.
 */
#include "tests/support/user/MessageBoxScript.h"

namespace qf::testkit {

MessageBoxScript::MessageBoxScript(std::vector<int> answers) : answers_(answers.begin(), answers.end()) {
  previous_ = SetMessageBoxHook([this](const std::string& text, const std::string& caption, UINT flags) {
    asked_.push_back({text, caption, flags});
    // With the queue empty, a Yes/No box gets IDNO and any other box IDOK.
    if (answers_.empty()) return (flags & 0x0F) == MB_YESNO ? int(IDNO) : int(IDOK);
    const int answer = answers_.front();
    answers_.pop_front();
    return answer;
  });
}

MessageBoxScript::~MessageBoxScript() { SetMessageBoxHook(std::move(previous_)); }

}  // namespace qf::testkit
