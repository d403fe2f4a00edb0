#pragma once
// The plain-sheet engines' setup dialog: the document dialog with the
// hyperlink preference.
#include "export/kqDocDlg.h"

class TkqPlainSheetDlg : public TkqDocumentDlg {
 public:
  explicit TkqPlainSheetDlg(qf::TComponent* owner) : TkqDocumentDlg(owner) {}
  void FormShow(qf::TObject* sender) override;

  qf::TCheckBox* cbActiveHyperLinks = nullptr;

 protected:
  void WriteBack() override;
};
