#pragma once
// Answers the application's message boxes from a script and records what
// each one asked, for as long as it lives.
#include <deque>
#include <string>
#include <vector>

#include "platform/vcl/Forms.h"

namespace qf::testkit {

struct TAskedBox {
  std::string Text;
  std::string Caption;
  UINT Flags = 0;
};

class MessageBoxScript {
 public:
  // The answers, in the order the boxes come; a box past the end gets the
  // answer that changes nothing (IDNO for Yes/No, else IDOK).
  explicit MessageBoxScript(std::vector<int> answers = {});
  ~MessageBoxScript();
  MessageBoxScript(const MessageBoxScript&) = delete;
  MessageBoxScript& operator=(const MessageBoxScript&) = delete;

  void Then(int answer) { answers_.push_back(answer); }
  const std::vector<TAskedBox>& Asked() const { return asked_; }

 private:
  std::deque<int> answers_;
  std::vector<TAskedBox> asked_;
  TMessageBoxHook previous_;
};

}  // namespace qf::testkit
