#pragma once
// A form made like the wizard's first page: a banner (a fill panel with a
// stretched picture, a sunken 3D caption and two pictures over it), a white
// page with labels, and the button bar with its separator line. The
// pictures are small bitmaps drawn here; the resource text carries them as
// the forms carry theirs.
#include <string>

#include "platform/vcl/Forms.h"
#include "ui/ZKTLabel.h"
#include "ui/ZKTPanelFill.h"

namespace zkttest {

// A picture on a transparent control: the parent's background behind it,
// then the picture without its transparent colour (its bottom-left pixel).
class TBannerImage : public TZKTBaseGraphicControl {
 public:
  explicit TBannerImage(qf::TComponent* owner);
  ~TBannerImage() override;
  qf::TBitmap& Picture() { return *picture_; }
  // How many times the parent's background was copied behind the picture.
  int backgroundCopies = 0;

 protected:
  void Paint() override;

 private:
  std::unique_ptr<qf::TBitmap> picture_;
};

class TfmBanner : public qf::TForm {
 public:
  explicit TfmBanner(qf::TComponent* owner);

  TZKTPanelFill* pnlBanner = nullptr;
  TZKTLabelFill* lblTitle = nullptr;
  TBannerImage* imgLogo = nullptr;
  TBannerImage* imgMark = nullptr;
  TZKTPanelFill* pnlPage = nullptr;
  TZKTLabelFill* lblStep = nullptr;
  TZKTLabelFill* lblHint = nullptr;
  TZKTPanelFill* pnlButtons = nullptr;
  TZKTPanelFill* pnlLine = nullptr;
};

// The form's resource text, with the pictures in it.
std::string BannerFormText();

}  // namespace zkttest
