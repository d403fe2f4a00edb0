// TMemo: the multi-line edit, with its text also as a list of lines.
#include "platform/rtl/PropertyTable.h"
#include "platform/vcl/StdCtrls.h"

namespace qf {

TMemo::TMemo(TComponent* owner) : TCustomEdit(owner), lines_(std::make_unique<TStringList>()) {
  SetBounds(0, 0, 185, 89);
  multiLine_ = true;
  AutoSelect = false;
  // The text follows the lines, joined by CR LF.
  lines_->OnChange = [this] {
    if (syncing_) return;
    syncing_ = true;
    std::string text;
    for (int i = 0; i < lines_->Count(); ++i) {
      if (i > 0) text += "\r\n";
      text += lines_->Strings(i);
    }
    SetText(text);
    syncing_ = false;
  };
}

TMemo::~TMemo() = default;

// The lines follow the text.
void TMemo::WndProc(TMessage& message) {
  TCustomEdit::WndProc(message);
  if (message.Msg != CM_TEXTCHANGED || syncing_) return;
  syncing_ = true;
  lines_->SetText(Text());
  syncing_ = false;
}

QF_REGISTER_CLASS(TMemo, TCustomEdit) {
  t.Object("Lines", [](TMemo& m) -> TPersistent* { return &m.Lines(); });
}

}  // namespace qf
