#pragma once
// The password prompt: asked by the main form's OnPassword handler for each
// password the user may try. It may only be closed with its buttons (or
// Enter and Escape); the main form learns which through PasswordAccepted.
#include <string>

#include "platform/vcl/Forms.h"

class TZKTPanelFill;
class TZKTMMButton;
class TfmMain;
namespace qf {
class TImage;
class TLabel;
class TMaskEdit;
}  // namespace qf

class TfmPass : public qf::TForm {
 public:
  explicit TfmPass(TfmMain* owner);

  TZKTPanelFill* ZKTPanelFill1 = nullptr;
  qf::TImage* img_done_warning = nullptr;
  qf::TLabel* Label2 = nullptr;
  qf::TLabel* lblPassInfo = nullptr;
  qf::TLabel* Label1 = nullptr;
  qf::TMaskEdit* edPass = nullptr;
  TZKTMMButton* btnOkPass = nullptr;
  TZKTMMButton* btnCancelPass = nullptr;

  void FormActivate(qf::TObject* Sender);
  void FormKeyPress(qf::TObject* Sender, char& Key);
  void btnOkPassClick(qf::TObject* Sender);
  void btnCancelPassClick(qf::TObject* Sender);
  void FormClose(qf::TObject* Sender, qf::TCloseAction& Action);

  // The typed password, as code-page-1252 bytes; the edit is emptied so
  // that the password does not stay in the hidden prompt.
  std::string TakePassword();

  bool PassCloseAllowed = false;

 private:
  TfmMain& main_;
};
