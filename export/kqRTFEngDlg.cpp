/*
 * Connects the RTF engine's setup dialog to a TkqRTFEngine. On show, it loads the engine's
 * binary-picture flag and encoding into the controls. Check refuses the Tile display type before
 * anything is written. WriteBack stores both choices after the base dialog writes its own. Each
 * step acts only when Engine is an RTF engine.
 */
#include "export/kqRTFEngDlg.h"

#include "export/kqRTFEng.h"
#include "platform/rtl/FormResource.h"
#include "platform/rtl/PropertyTable.h"

TkqRTFEngineDlg::TkqRTFEngineDlg(qf::TComponent* owner) : TkqPlainSheetDlg(owner) {
  qf::ReadComponentRes("TkqRTFEngineDlg", this);
  Connect();
}

void TkqRTFEngineDlg::FormShow(qf::TObject* sender) {
  TkqPlainSheetDlg::FormShow(sender);
  if (auto* rtf = dynamic_cast<TkqRTFEngine*>(Engine)) {
    cbGraphicDataInBinary->SetChecked(rtf->Preferences().GraphicDataInBinary);
    // Only etEaseOfEditing selects item 1; every other encoding shows as item 0.
    rgEncodingType->SetItemIndex(rtf->DocumentEncodingType == etEaseOfEditing ? 1 : 0);
  }
}

std::string TkqRTFEngineDlg::Check() {
  std::string message = TkqPlainSheetDlg::Check();
  if (!message.empty()) return message;
  // Asked here rather than by the setter, so that nothing is written before
  // the refusal.
  if (dynamic_cast<TkqRTFEngine*>(Engine) && cbDisplayType->ItemIndex() == static_cast<int>(dtTile))
    return "The RTF Engine does not support Tile display type";
  return "";
}

void TkqRTFEngineDlg::WriteBack() {
  TkqPlainSheetDlg::WriteBack();
  if (auto* rtf = dynamic_cast<TkqRTFEngine*>(Engine)) {
    rtf->Preferences().GraphicDataInBinary = cbGraphicDataInBinary->Checked();
    // Item 1 gives etEaseOfEditing; any other index gives etPositionalAccuracy.
    rtf->DocumentEncodingType = rgEncodingType->ItemIndex() == 1 ? etEaseOfEditing : etPositionalAccuracy;
  }
}

QF_REGISTER_CLASS(TkqRTFEngineDlg, TkqPlainSheetDlg) {
  t.Field("cbGraphicDataInBinary", &TkqRTFEngineDlg::cbGraphicDataInBinary);
  t.Field("rgEncodingType", &TkqRTFEngineDlg::rgEncodingType);
}
