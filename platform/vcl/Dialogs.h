#pragma once
// Modal results and the standard message dialog. MessageDlg shows a modal
// message box (the application's own, on whatever screen the windowing
// layer has) and returns the button the user pressed; tests install a hook
// that answers and records the call instead.
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/Component.h"
#include "platform/rtl/Set.h"
#include "platform/vcl/Colors.h"
#include "platform/vcl/UnitLink.h"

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
// Installs the hook that answers message dialogs in place of the box;
// returns the one it replaces.
TMessageDlgHook SetMessageDlgHook(TMessageDlgHook hook);

// ---------------------------------------------------------------------------
// File open and save dialogs. Execute hands a request to the installed file
// dialog backend (the GTK file chooser in the program, a scripted responder
// in tests) and checks its answer itself, so every backend gets the same
// rules: the default extension, the file and path that must exist and the
// overwrite prompt. Without a backend Execute answers "cancelled".

enum TOpenOption {
  ofReadOnly,
  ofOverwritePrompt,
  ofHideReadOnly,
  ofNoChangeDir,
  ofShowHelp,
  ofNoValidate,
  ofAllowMultiSelect,
  ofExtensionDifferent,
  ofPathMustExist,
  ofFileMustExist,
  ofCreatePrompt,
  ofShareAware,
  ofNoReadOnlyReturn,
  ofNoTestFileCreate,
  ofNoNetworkButton,
  ofNoLongNames,
  ofOldStyleDialog,
  ofNoDereferenceLinks,
  ofEnableIncludeNotify,
  ofEnableSizing,
  ofDontAddToRecent,
  ofForceShowHidden
};
using TOpenOptions = TSet<TOpenOption, 32>;

// One entry of a filter "description|pattern;pattern|...".
struct TFileFilter {
  std::string Description;
  std::vector<std::string> Patterns;
};
// The entries of a filter text; a description without a pattern is dropped.
std::vector<TFileFilter> ParseFileFilter(const std::string& filter);
// Whether the name part of `fileName` matches one of the patterns, ignoring
// case ("*.pdf" takes "A.PDF").
bool FileFilterMatches(const TFileFilter& filter, const std::string& fileName);

struct TFileDialogRequest {
  bool Save = false;
  std::string Title, InitialDir, FileName;
  std::vector<TFileFilter> Filters;
  int FilterIndex = 1;  // 1-based
  TOpenOptions Options;
};

// Shows the dialog; true and the chosen path in `fileName` when confirmed.
using TFileDialogHook = std::function<bool(const TFileDialogRequest& request, std::string& fileName)>;
// Installs the file dialog backend; returns the one it replaces.
TFileDialogHook SetFileDialogHook(TFileDialogHook hook);

class TOpenDialog {
 public:
  virtual ~TOpenDialog() = default;

  TOpenOptions Options{ofHideReadOnly, ofEnableSizing};
  std::string Title, InitialDir, Filter, FileName;
  int FilterIndex = 1;

  // With or without a leading dot; appended once to a chosen name without
  // an extension.
  const std::string& DefaultExt() const { return defaultExt_; }
  void SetDefaultExt(const std::string& v);

  bool Execute();

 protected:
  virtual bool IsSave() const { return false; }
  // The name with the default extension when it has none.
  std::string WithDefaultExt(const std::string& fileName) const;
  // Whether the answer may stand; otherwise the user was told why.
  bool Accepts(const std::string& fileName) const;

 private:
  std::string defaultExt_;
};

class TSaveDialog : public TOpenDialog {
 protected:
  bool IsSave() const override { return true; }
};

// ---------------------------------------------------------------------------
// The colour dialog. Execute hands the colour to the installed colour
// chooser (GTK's in the program, a scripted one in tests); without one it
// answers "cancelled".

// Shows the chooser starting at `color` (an RGB value); true with the chosen
// colour in `color` when confirmed.
using TColorDialogHook = std::function<bool(TColor& color)>;
// Installs the colour chooser; returns the one it replaces.
TColorDialogHook SetColorDialogHook(TColorDialogHook hook);

class TColorDialog : public TComponent {
 public:
  explicit TColorDialog(TComponent* owner);
  ~TColorDialog() override;
  // A system colour starts the chooser at its present value; a confirmed
  // choice is always a plain RGB colour.
  TColor Color = clBlack;
  bool Execute();
};

// The colour dialog is the one class of this unit registered for the reader.
QF_LINK_UNIT(kDialogsUnit);

}  // namespace qf
