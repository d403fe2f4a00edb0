#pragma once
// The background picture at its full size, from the setup dialog's Preview.
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

class TkqImgPrvwDlg : public qf::TForm {
 public:
  explicit TkqImgPrvwDlg(qf::TComponent* owner);
  // Shows a copy of the picture; the form takes its size, up to the
  // screen's.
  void ShowPicture(const qf::TPicture& Picture);

  qf::TImage* imgPreview = nullptr;
};
