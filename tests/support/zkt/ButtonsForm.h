#pragma once
// A form that shows every state of the library's buttons side by side:
// speed buttons in several styles, image-faced buttons, a speed button with
// a combo part, and radio buttons. Built in code, its look depends on
// nothing but the drawing, so the same form can be compared between the
// headless surface and a real display.
#include <memory>
#include <vector>

#include "platform/vcl/Forms.h"
#include "ui/ZKTBaseController.h"
#include "ui/ZKTButtons.h"
#include "ui/ZKTImage.h"
#include "ui/ZKTRadioButton.h"
#include "ui/ZKTSpeedButton.h"

namespace zkttest {

// Three faces of 60 x 22 (up, mouse over, pushed), each a frame with a
// colour of its own round a white key colour that stays transparent.
class TButtonFaces : public TZKTBaseController, public IZKTPictureList {
 public:
  TButtonFaces();
  int PictureCount(int listIndex) override { return listIndex == 0 ? 3 : 0; }
  qf::SIZE PictureSize(int) override { return {60, 22}; }
  bool PictureTransparent(int) override { return true; }
  qf::TRect DrawPicture(qf::TCanvas& canvas, const qf::TRect& rect, int listIndex, int imageIndex,
                        unsigned flags) override;
  qf::TColor PicturePixel(int listIndex, int imageIndex, int x, int y) override;

 private:
  qf::TBitmap faces_[3];
};

class TfmButtons : public qf::TForm {
 public:
  explicit TfmButtons(qf::TComponent* owner);
  ~TfmButtons() override;

  // Every button, row by row; the form frees them with itself.
  std::vector<TZKTBaseGraphicButton*> buttons;
  std::vector<TZKTRadioButton*> radios;

 private:
  std::unique_ptr<TButtonFaces> faces_;
};

}  // namespace zkttest
