#pragma once
// Modal results and the standard message dialog. Until a windowing backend
// shows it, MessageDlg goes through a replaceable hook: the program installs
// one that shows a window, tests install one that records the call, and
// without any the message is written to the standard error stream and the
// first button offered counts as pressed.
#include <functional>
#include <string>

#include "platform/rtl/Set.h"

namespace qf {

using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };
using TMsgDlgButtons = TSet<TMsgDlgBtn, 16>;

using TMessageDlgHook =
    std::function<TModalResult(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons)>;

// Shows `message` modally; returns the modal result of the button chosen.
TModalResult MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext);
// Installs the hook that shows message dialogs; returns the one it replaces.
TMessageDlgHook SetMessageDlgHook(TMessageDlgHook hook);

}  // namespace qf
