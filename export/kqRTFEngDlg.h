#pragma once
// The RTF writer's setup dialog, read from its form resource: the
// plain-sheet dialog with the picture data and encoding choices.
#include "export/kqPlnDlg.h"
#include "platform/vcl/ExtCtrls.h"

class TkqRTFEngineDlg : public TkqPlainSheetDlg {
 public:
  explicit TkqRTFEngineDlg(qf::TComponent* owner);
  void FormShow(qf::TObject* sender) override;

  qf::TCheckBox* cbGraphicDataInBinary = nullptr;
  qf::TRadioGroup* rgEncodingType = nullptr;

 protected:
  std::string Check() override;
  void WriteBack() override;
};
