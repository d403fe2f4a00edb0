/*
 * Shows a picture in a form sized to it: the constructor reads the form's layout from the
 * TkqImgPrvwDlg resource, and ShowPicture copies the picture in and fits the form around it.
 */
#include "export/kqImgPrvwDlg.h"

#include <algorithm>

#include "platform/rtl/FormResource.h"
#include "platform/rtl/PropertyTable.h"
#include "platform/vcl/Screen.h"

TkqImgPrvwDlg::TkqImgPrvwDlg(qf::TComponent* owner) : qf::TForm(owner) { qf::ReadComponentRes("TkqImgPrvwDlg", this); }

void TkqImgPrvwDlg::ShowPicture(const qf::TPicture& Picture) {
  imgPreview->Picture().Assign(&Picture);
  const qf::TGraphic* graphic = Picture.Graphic();
  // Each side is kept between 1 and the screen's; with no graphic the form is 1 by 1.
  const int width = graphic ? std::clamp(graphic->Width(), 1, std::max(1, qf::Screen().Width())) : 1;
  const int height = graphic ? std::clamp(graphic->Height(), 1, std::max(1, qf::Screen().Height())) : 1;
  imgPreview->SetBounds(0, 0, width, height);
  SetClientWidth(width);
  SetClientHeight(height);
  imgPreview->PictureChanged();
}

QF_REGISTER_CLASS(TkqImgPrvwDlg, qf::TForm) { t.Field("imgPreview", &TkqImgPrvwDlg::imgPreview); }
