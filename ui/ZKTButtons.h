#pragma once
// The windowless button engine (a state machine over the mouse, the
// enabled state, grouping and an auto-repeat click) and the button that
// draws one face of an image list per state.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/ZKTButtonLayout.h"
#include "ui/ZKTClass.h"
#include "ui/ZKTControl.h"
#include "ui/ZKTFXCaption.h"
#include "ui/ZKTGlyph.h"
#include "ui/ZKTImage.h"

namespace qf {
class TPopupMenu;
}

// Button states; 5 and 8 exist only as faces.
enum : std::uint8_t {
  kZKTStateUp = 0,
  kZKTStateDisabled = 1,
  kZKTStateMouseOver = 2,
  kZKTStateDown = 3,
  kZKTStatePushed = 4,
  kZKTStateMenuOpen = 6,
  kZKTStateDisabledDown = 7,
};

class TZKTBaseGraphicButton : public TZKTBaseControl {
 public:
  explicit TZKTBaseGraphicButton(qf::TComponent* owner);
  ~TZKTBaseGraphicButton() override;

  std::uint8_t State() const { return state_; }
  TZKTButtonLayout& ButtonLayout() { return *layout_; }
  TZKTFxCaption& FontFX() { return *fontFX_; }
  // The glyph's bitmap; reading it from a form resource rebuilds the pictures.
  qf::TBitmap& Glyph() { return glyph_->Glyph(); }
  void SetGlyph(const qf::TBitmap* bitmap) { glyph_->SetGlyph(bitmap); }
  TZKTGlyph& GlyphObject() { return *glyph_; }
  int NumGlyphs() const { return glyph_->NumGlyphs(); }
  void SetNumGlyphs(int n) { glyph_->SetNumGlyphs(n); }
  bool UseCaption() const { return useCaption_; }
  void SetUseCaption(bool value);
  bool MultiLine() const { return multiLine_; }
  void SetMultiLine(bool value);
  qf::TColor EnterColor() const { return enterColor_; }
  void SetEnterColor(qf::TColor value);
  bool EnterColorChange() const { return enterColorChange_; }
  void SetEnterColorChange(bool value);
  // A transparent button shows its parent where its face leaves gaps.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);
  bool IsTransparent() override { return transparent_; }
  bool AllowMouseOver = false;
  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool value);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int value);
  bool Pressed() const { return pressed_; }
  void SetPressed(bool value);
  bool RepeatedClick = false;
  int RepeatingDelay = 500;
  int RepeatingInterval = 100;
  // Timers come from the library's pool (50 ms steps) instead of a window timer each.
  bool UseGlobalTimer = false;
  // Leaving the button hides the application's hint.
  bool HideHint = true;
  qf::TPopupMenu* DropDownMenu() const { return dropDownMenu_; }
  void SetDropDownMenu(qf::TPopupMenu* menu);
  // Pixels the menu moves right from the corner it opens at.
  int DropDownIndent = 0;
  // The menu opens at the top-right corner instead of the bottom-left one.
  bool DropDownRight = false;
  qf::TNotifyEvent OnDropDown;

  // Whether a point of the client area belongs to the button.
  virtual bool IsInsideButton(int x, int y);
  void SetEnabled(bool enabled) override;
  void MouseEnter() override;
  void MouseExit() override;
  // A transparent button without a background from its parent is
  // invalidated, so that the parent paints beneath it first; any other
  // repaints at once.
  void DoChange() override;
  void WndProc(qf::TMessage& message) override;
  void Loaded() override;
  // A picture of the image list becomes the glyph.
  void ImageListChange(int flag) override;
  // Only while the button is latched down.
  void DblClick() override;
  // Shows the drop-down menu, then the button is under the mouse again.
  void DoDropDown();

 protected:
  // Whether a press at a point opens the drop-down menu.
  virtual bool OpensMenuAt(int, int) { return true; }
  void Notification(qf::TComponent* component, qf::TOperation operation) override;
  // Fixes the pair of font and effect after either changed: a rotated
  // caption needs a TrueType face.
  void FontChanged(qf::TObject* sender);
  void SetState(std::uint8_t value, bool force = false);
  // Whether the cursor is over the control (entered and not yet left).
  bool MouseInside() const { return mouseInside_; }
  // The glyph of the state and the caption, laid out by ButtonLayout.
  void DrawGlyphAndCaption(qf::TCanvas& canvas, const qf::TRect& rect);
  void MouseDown(qf::TMouseButton button, qf::TShiftState shift, int x, int y) override;
  void MouseMove(qf::TShiftState shift, int x, int y) override;
  void MouseUp(qf::TMouseButton button, qf::TShiftState shift, int x, int y) override;

 private:
  // Another button of the group went down: release, taking its AllowAllUp.
  void ReleaseForGroup(TZKTBaseGraphicButton& sender);
  void BroadcastGroup();
  void RepeatTick();
  void HoverTick();
  // The accelerator of the caption was typed.
  void Accelerate();
  void GlyphFromImageList();
  std::unique_ptr<TZKTTimer> MakeTimer(int interval, std::function<void()> tick);
  // The state without the mouse on it; a disabled button looks disabled.
  std::uint8_t RestingState() const {
    if (!Enabled()) return pressed_ ? kZKTStateDisabledDown : kZKTStateDisabled;
    return pressed_ ? kZKTStateDown : kZKTStateUp;
  }

  void LookChanged(qf::TObject*);

  std::unique_ptr<TZKTButtonLayout> layout_;
  std::unique_ptr<TZKTFxCaption> fontFX_;
  std::unique_ptr<TZKTGlyph> glyph_;
  bool useCaption_ = true, multiLine_ = false, transparent_ = false, enterColorChange_ = false;
  qf::TColor enterColor_ = qf::clWindowText;
  std::uint8_t state_ = kZKTStateUp, previous_ = kZKTStateUp;
  bool allowAllUp_ = false, pressed_ = false, mouseWentDown_ = false, mouseInside_ = false;
  int groupIndex_ = 0;
  std::unique_ptr<TZKTTimer> repeat_, hover_;
  qf::TPopupMenu* dropDownMenu_ = nullptr;
};

// One face per state: an item of the face list and a picture in it.
struct TZKTFaceEntry {
  std::uint16_t ListIndex = 0, ImageIndex = 0;
  bool operator==(const TZKTFaceEntry&) const = default;
};
using TZKTFaceTable = std::array<TZKTFaceEntry, 9>;

// The 72 bytes of "ButtonFaceIndicesNew2" and back; decoding refuses any
// other length (false) and sets only the low 16 bits of captionDown.
std::string ZKTEncodeFaces(const TZKTFaceTable& faces, int captionDown);
bool ZKTDecodeFaces(const std::string& bytes, TZKTFaceTable& faces, int& captionDown);
// The older 64-byte "ButtonFaceIndicesNew"; false for any other length.
bool ZKTDecodeFacesOld(const std::string& bytes, TZKTFaceTable& faces);
// The oldest "ButtonFaceIndices": 64 bytes laid over the table and the
// fields after it, taken field by field (the table, the transparent colour,
// CaptionDown) and the rest ignored; false for any other length.
bool ZKTDecodeFacesRaw(const std::string& bytes, TZKTFaceTable& faces, qf::TColor& transCol, int& captionDown);

class TZKTCustomMMButton : public TZKTBaseGraphicButton {
 public:
  explicit TZKTCustomMMButton(qf::TComponent* owner);
  ~TZKTCustomMMButton() override;

  TZKTBaseController* ButtonFaceImageList() const { return faceList_; }
  void SetButtonFaceImageList(TZKTBaseController* list);
  TZKTFaceTable& Faces() { return faces_; }
  qf::TColor ButtonFaceTransCol() const { return transCol_; }
  void SetButtonFaceTransCol(qf::TColor value) { transCol_ = value; }
  int CaptionDown() const { return captionDown_; }
  void SetCaptionDown(int value) { captionDown_ = value; }
  bool AllowTransparency = true;
  bool ForceTransparent = true;
  bool QuickDraw() const { return quickDraw_; }
  void SetQuickDraw(bool value);
  // How the face fills the button; sbAutosize gives the button the face's size.
  TZKTBitmapStyle ButtonFaceStyle() const { return faceStyle_; }
  void SetButtonFaceStyle(TZKTBitmapStyle value);

  // The face painted in a state after the fallbacks; false when none is valid.
  bool FaceOf(std::uint8_t state, TZKTFaceEntry& face);
  // Where the face was last painted (empty before the first paint and when
  // no face was drawn).
  const qf::TRect& FaceRect() const { return faceRect_; }
  // With AllowTransparency, a point counts only where the face was drawn and
  // its picture's pixel there is not the transparent colour.
  bool IsInsideButton(int x, int y) override;
  void DefineProperties(qf::TFiler& filer) override;

 protected:
  void Paint() override;
  void Notification(qf::TComponent* component, qf::TOperation operation) override;

 private:
  IZKTPictureList* Pictures() const { return dynamic_cast<IZKTPictureList*>(faceList_); }
  // The face list's pictures changed.
  void FacesChanged();

  TZKTBaseController* faceList_ = nullptr;
  std::unique_ptr<TZKTChangeLink> faceLink_;
  TZKTFaceTable faces_{};
  qf::TColor transCol_ = static_cast<qf::TColor>(0xFFFFFF);
  int captionDown_ = 1;
  bool quickDraw_ = false;
  TZKTBitmapStyle faceStyle_ = sbNone;
  qf::TRect faceRect_{};
};

class TZKTMMButton : public TZKTCustomMMButton {
 public:
  explicit TZKTMMButton(qf::TComponent* owner) : TZKTCustomMMButton(owner) {}
};
