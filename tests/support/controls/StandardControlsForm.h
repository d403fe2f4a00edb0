#pragma once
// A form of the standard controls read from its form resource: a label, a
// drop-down list, a spin edit, a plain edit and a password edit. Used to
// compare the headless surfaces with a real display.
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

}  // namespace qf::sample
