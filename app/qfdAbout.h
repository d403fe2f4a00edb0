#pragma once
// The about box: the program's name, version and web address. A click on it
// or Escape closes it; a click on the address opens it in the browser
// instead.
#include "platform/vcl/Forms.h"

class TZKTPanelFill;
class TZKTSimpleLabel;
namespace qf {
class TImage;
class TLabel;
}  // namespace qf

class TfmAbout : public qf::TForm {
 public:
  explicit TfmAbout(qf::TComponent* owner);

  TZKTPanelFill* ZKTPanelFill1 = nullptr;
  qf::TImage* ProgramIcon = nullptr;
  qf::TLabel* Label1 = nullptr;
  qf::TLabel* Label2 = nullptr;
  TZKTSimpleLabel* ZKTSimpleLabel1 = nullptr;

  void ZKTPanelFill1Click(qf::TObject* Sender);
  void FormKeyPress(qf::TObject* Sender, char& Key);
};
