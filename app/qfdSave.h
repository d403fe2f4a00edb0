#pragma once
// The new-name dialog: shown by the copy loop when the converted document
// cannot be written to the chosen name. OK with a name that is not blank
// asks for another copy under that name; Cancel gives the copy up. It may
// only be closed with its buttons (or Enter and Escape).
#include <string>

#include "platform/vcl/Forms.h"

class TZKTPanelFill;
class TZKTMMButton;
class TZKTFileSaveEdit;
class TfmMain;
namespace qf {
class TImage;
class TLabel;
}  // namespace qf

class TfmSave : public qf::TForm {
 public:
  explicit TfmSave(TfmMain* owner);

  TZKTPanelFill* ZKTPanelFill1 = nullptr;
  qf::TImage* img_done_warning = nullptr;
  qf::TLabel* Label4 = nullptr;
  qf::TLabel* lblPassInfo = nullptr;
  TZKTFileSaveEdit* edSaveNewWord = nullptr;
  TZKTMMButton* btnSaveNewWord = nullptr;
  TZKTMMButton* btnSaveOK = nullptr;
  TZKTMMButton* btnSaveCancel = nullptr;

  void FormActivate(qf::TObject* Sender);
  void FormKeyPress(qf::TObject* Sender, char& Key);
  void btnSaveNewWordClick(qf::TObject* Sender);
  // A name chosen in the save dialog gets its ".doc".
  void edSaveNewWordChange(qf::TObject* Sender);
  void btnSaveOKClick(qf::TObject* Sender);
  void btnSaveCancelClick(qf::TObject* Sender);
  void FormClose(qf::TObject* Sender, qf::TCloseAction& Action);

  // The name in the dialog's file edit.
  std::string TargetName() const;
  void SetTargetName(const std::string& name);

  bool SaveCloseAllowed = false;

 private:
  TfmMain& main_;
};
