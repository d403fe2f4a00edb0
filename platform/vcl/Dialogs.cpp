#include "platform/vcl/Dialogs.h"

#include <cstdio>
#include <utility>

namespace qf {

namespace {

TMessageDlgHook& Hook() {
  static TMessageDlgHook hook;
  return hook;
}

TModalResult ResultOf(TMsgDlgBtn button) {
  switch (button) {
    case mbYes:
    case mbYesToAll:
    case mbAll: return mrYes;
    case mbNo:
    case mbNoToAll: return mrNo;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    default: return mrOk;
  }
}

}  // namespace

TModalResult MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons, int) {
  if (Hook()) return Hook()(message, type, buttons);
  std::fprintf(stderr, "%s\n", message.c_str());
  for (int b = mbYes; b <= mbHelp; ++b) {
    if (buttons.Contains(static_cast<TMsgDlgBtn>(b))) return ResultOf(static_cast<TMsgDlgBtn>(b));
  }
  return mrOk;
}

TMessageDlgHook SetMessageDlgHook(TMessageDlgHook hook) { return std::exchange(Hook(), std::move(hook)); }

}  // namespace qf
