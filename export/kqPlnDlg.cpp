/*
 * Plain-sheet setup dialog: showing it copies ActiveHyperLinks from the engine's preferences into
 * the check box, and write-back copies the box back, each after the base dialog's own step.
 */
#include "export/kqPlnDlg.h"

#include "export/kqCstPlnEng.h"
#include "platform/rtl/PropertyTable.h"

void TkqPlainSheetDlg::FormShow(qf::TObject* sender) {
  TkqDocumentDlg::FormShow(sender);
  // With no engine, or preferences of another class, the box keeps its state.
  if (auto* prefs = Engine ? dynamic_cast<TkqPlainSheetPreferences*>(&Engine->Preferences()) : nullptr)
    cbActiveHyperLinks->SetChecked(prefs->ActiveHyperLinks);
}

void TkqPlainSheetDlg::WriteBack() {
  TkqDocumentDlg::WriteBack();
  if (auto* prefs = dynamic_cast<TkqPlainSheetPreferences*>(&Engine->Preferences()))
    prefs->ActiveHyperLinks = cbActiveHyperLinks->Checked();
}

QF_REGISTER_CLASS(TkqPlainSheetDlg, TkqDocumentDlg) {
  t.Field("cbActiveHyperLinks", &TkqPlainSheetDlg::cbActiveHyperLinks);
}
