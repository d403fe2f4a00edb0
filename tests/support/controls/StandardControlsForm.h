#pragma once
// A form of the standard controls read from its form resource: a label, a
// drop-down list, a spin edit, a plain edit and a password edit. Used to
// compare the headless surfaces with a real display.
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/Spin.h"
#include "platform/vcl/StdCtrls.h"

namespace qf::sample {

class TfmStandard : public TForm {
 public:
  explicit TfmStandard(TComponent* owner);

  TLabel* lblPaper = nullptr;
  TComboBox* cbPaperSize = nullptr;
  TSpinEdit* seQuality = nullptr;
  TEdit* edName = nullptr;
  TMaskEdit* edPass = nullptr;
};

// A form of the dialog controls: buttons, check boxes, radio buttons in a
// group box, a radio group, a list box, a memo, a colour swatch and a page
// control with tabs.
class TfmDialogControls : public TForm {
 public:
  explicit TfmDialogControls(TComponent* owner);

  TButton* btnOK = nullptr;
  TListBox* lbPages = nullptr;
  TPageControl* pcPages = nullptr;
};

}  // namespace qf::sample
