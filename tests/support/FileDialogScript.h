#pragma once
// A scripted file dialog for tests: installed while it lives, it keeps every
// request it sees and answers them in turn from its script; once the script
// is used up it cancels.
#include <deque>
#include <string>
#include <vector>

#include "platform/vcl/Dialogs.h"

namespace qf::testutil {

class FileDialogScript {
 public:
  FileDialogScript() {
    previous_ = SetFileDialogHook([this](const TFileDialogRequest& request, std::string& fileName) {
      requests.push_back(request);
      if (answers_.empty()) return false;
      fileName = answers_.front();
      answers_.pop_front();
      return true;
    });
  }
  ~FileDialogScript() { SetFileDialogHook(previous_); }
  FileDialogScript(const FileDialogScript&) = delete;
  FileDialogScript& operator=(const FileDialogScript&) = delete;

  // The next answer: this path chosen and confirmed.
  void Choose(std::string path) { answers_.push_back(std::move(path)); }

  std::vector<TFileDialogRequest> requests;

 private:
  std::deque<std::string> answers_;
  TFileDialogHook previous_;
};

}  // namespace qf::testutil
