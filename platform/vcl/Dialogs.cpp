#include "platform/vcl/Dialogs.h"

#include <utility>
#include <vector>

#include "platform/vcl/Forms.h"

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

// The button captions, in the order of TMsgDlgBtn. There is no help to
// show, so the Help button is left out.
const char* CaptionOf(TMsgDlgBtn button) {
  static const char* const kCaptions[] = {"&Yes",   "&No",     "OK",   "Cancel",     "&Abort",
                                          "&Retry", "&Ignore", "&All", "N&o to All", "Yes to &All"};
  return button < mbHelp ? kCaptions[button] : nullptr;
}

// The box on the screen: its caption and icon by the message's type.
TModalResult ShowMessageDialog(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons) {
  struct Kind {
    const char* caption;
    UINT icon;
  };
  static const Kind kKinds[] = {{"Warning", MB_ICONEXCLAMATION},
                                {"Error", MB_ICONHAND},
                                {"Information", MB_ICONINFORMATION},
                                {"Confirmation", MB_ICONQUESTION},
                                {nullptr, 0}};
  const Kind& kind = kKinds[type];
  std::vector<TBoxChoice> choices;
  for (int b = mbYes; b < mbHelp; ++b)
    if (buttons.Contains(static_cast<TMsgDlgBtn>(b)))
      choices.push_back({CaptionOf(static_cast<TMsgDlgBtn>(b)), ResultOf(static_cast<TMsgDlgBtn>(b))});
  if (choices.empty()) choices.push_back({"OK", mrOk});
  // Escape and the window manager's close give the answer that changes
  // nothing: Cancel, else No, else OK, else the last button.
  int closeAnswer = choices.back().Answer;
  for (TMsgDlgBtn quiet : {mbOK, mbNo, mbCancel})
    if (buttons.Contains(quiet)) closeAnswer = ResultOf(quiet);
  const std::string caption = kind.caption != nullptr ? kind.caption : Application().Title();
  return ShowMessageBoxForm(message, caption, kind.icon, choices, closeAnswer);
}

}  // namespace

TModalResult MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons, int) {
  if (Hook()) return Hook()(message, type, buttons);
  // Nothing answers for the user: the question is asked on the screen.
  return ShowMessageDialog(message, type, buttons);
}

TMessageDlgHook SetMessageDlgHook(TMessageDlgHook hook) { return std::exchange(Hook(), std::move(hook)); }

}  // namespace qf
