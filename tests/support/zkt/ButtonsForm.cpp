/*
 * Builds a form that holds every button in a fixed state, so its look can be compared as drawn.
 * TButtonFaces paints its three face bitmaps once, in its constructor, and hands them to the
 * image-faced buttons through DrawPicture and PicturePixel. TfmButtons lays the controls out in
 * rows 28 pixels apart and forces each state through TStateButton::Show. It owns the face list,
 * which must outlive the buttons, so its destructor deletes the controls first.
 */
#include "tests/support/zkt/ButtonsForm.h"

#include <string>

#include "ui/ZKTUtils.h"

using namespace qf;

namespace zkttest {

namespace {

// Gives a state to a button without a mouse (and without the hover poll,
// which would take a lit state back on a display where the cursor is elsewhere).
template <class Button>
class TStateButton : public Button {
 public:
  explicit TStateButton(TComponent* owner) : Button(owner) {}
  // Show hands the state straight to SetState, so no mouse or key event is needed.
  void Show(std::uint8_t state) { this->SetState(state, true); }
};

// One fill colour per face, in the order up, mouse over, pushed; index i paints face i.
constexpr TColor kFaceColors[] = {static_cast<TColor>(0x00A06030), static_cast<TColor>(0x00D09050),
                                  static_cast<TColor>(0x00603010)};

}  // namespace

// The controller has no owner: the form keeps it in faces_ and frees it.
TButtonFaces::TButtonFaces() : TZKTBaseController(nullptr) {
  for (int i = 0; i < 3; ++i) {
    TBitmap& face = faces_[i];
    face.SetPixelFormat(pf24bit);
    face.SetSize(60, 22);
    face.Canvas().Brush().SetColor(clWhite);
    // White goes down first, so the 1-pixel margin and the corners the rounded rectangle leaves
    // uncovered stay white, the colour DrawPicture passes on as its key.
    face.Canvas().FillRect({0, 0, 60, 22});
    face.Canvas().Brush().SetColor(kFaceColors[i]);
    face.Canvas().Pen().SetColor(clBlack);
    face.Canvas().RoundRect(1, 1, 59, 21, 8, 8);
  }
}

TRect TButtonFaces::DrawPicture(TCanvas& canvas, const TRect& rect, int, int imageIndex, unsigned flags) {
  TRect drawn = Rect(rect.left, rect.top, rect.left, rect.top);
  // An index outside 0..2 draws nothing and returns the empty rectangle at rect's top-left corner;
  // listIndex is ignored.
  if (imageIndex < 0 || imageIndex > 2) return drawn;
  // White goes in as the colour, and kZKTBitmapTransparentColor is passed only when flags has its
  // 64 bit set.
  ZKTDrawBitmap(canvas, rect, faces_[imageIndex], drawn, clWhite, (flags & 64) ? kZKTBitmapTransparentColor : 0u);
  return drawn;
}

TColor TButtonFaces::PicturePixel(int, int imageIndex, int x, int y) {
  // Coordinates are checked against the 60 x 22 face, so (60, 0) or (0, 22) already give clNone.
  if (imageIndex < 0 || imageIndex > 2 || x < 0 || y < 0 || x >= 60 || y >= 22) return clNone;
  return faces_[imageIndex].Canvas().Pixels(x, y);
}

TfmButtons::TfmButtons(TComponent* owner) : TForm(owner), faces_(std::make_unique<TButtonFaces>()) {
  SetBorderStyle(bsSingle);
  SetColor(static_cast<TColor>(0x00F0E0D0));
  // Five columns of 66 plus a margin make 340. Nine rows of 28 (seven styles, the image-faced row
  // and the combo row) plus 60 make 312, which leaves room for the radio row that starts at 6 + 9
  // * 28 = 258.
  SetClientWidth(5 * 66 + 10);
  SetClientHeight(9 * 28 + 60);
  // The five states the engine enters with the mouse, the keys and the enabled flag.
  static constexpr std::uint8_t kStates[] = {kZKTStateUp, kZKTStateMouseOver, kZKTStateDown, kZKTStatePushed,
                                             kZKTStateDisabled};
  static constexpr TZKTUserButtonStyle kStyles[] = {ubsWin40,  ubsWin31,  ubsFlat,    ubsIntegrated,
                                                    ubsOffice, ubsTarvel, ubsWin40Ext};
  int top = 6;
  for (TZKTUserButtonStyle style : kStyles) {
    for (int i = 0; i < 5; ++i) {
      // Each control is owned by the form; the vectors only keep pointers to them.
      auto* button = new TStateButton<TZKTSpeedButton>(this);
      button->SetParent(this);
      button->SetBounds(6 + 66 * i, top, 60, 22);
      button->SetButtonStyle(style);
      button->SetCaption("Go " + std::to_string(i));
      // The disabled column is also disabled for real before its state is forced.
      if (kStates[i] == kZKTStateDisabled) button->SetEnabled(false);
      button->Show(kStates[i]);
      buttons.push_back(button);
    }
    top += 28;
  }
  for (int i = 0; i < 5; ++i) {
    auto* button = new TStateButton<TZKTMMButton>(this);
    button->SetParent(this);
    button->SetBounds(6 + 66 * i, top, 60, 22);
    // The buttons draw from faces_, so they must be gone before it (see the destructor). Faces 2
    // and 4 take pictures 1 and 2 of the list.
    button->SetButtonFaceImageList(faces_.get());
    button->Faces()[2].ImageIndex = 1;
    button->Faces()[4].ImageIndex = 2;
    button->SetCaptionDown(3);
    button->SetTransparent(true);
    button->SetCaption("Next");
    if (kStates[i] == kZKTStateDisabled) button->SetEnabled(false);
    button->Show(kStates[i]);
    buttons.push_back(button);
  }
  top += 28;
  for (int i = 0; i < 3; ++i) {
    auto* combo = new TStateButton<TZKTSpeedButton>(this);
    combo->SetParent(this);
    combo->SetBounds(6 + 100 * i, top, 80, 22);
    combo->SetDropDownCombo(true);
    combo->SetCaption("Menu");
    // The three combos show up, mouse over and pushed: i = 2 takes kStates[3] and skips the down
    // state.
    combo->Show(kStates[i == 2 ? 3 : i]);
    buttons.push_back(combo);
  }
  top += 28;
  for (int i = 0; i < 3; ++i) {
    auto* radio = new TZKTRadioButton(this);
    radio->SetParent(this);
    radio->SetBounds(6 + 100 * i, top, 95, 20);
    radio->SetCaption("Choice " + std::to_string(i));
    radio->ReadOnly = true;  // the focus the form gives the first one leaves it as it is
    // The second radio is the checked one and the third is disabled, so the row shows unchecked,
    // checked and disabled.
    radio->SetChecked(i == 1);
    if (i == 2) radio->SetEnabled(false);
    radios.push_back(radio);
  }
}

// faces_ is destroyed after this body but before TForm's destructor would free the children, hence
// the explicit loop. Each delete must take the control out of the form's list, or ControlCount
// would not fall.
TfmButtons::~TfmButtons() {
  // The buttons go before the face list they draw from.
  while (ControlCount() > 0) delete Controls(ControlCount() - 1);
}

}  // namespace zkttest
