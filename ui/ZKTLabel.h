#pragma once
// The library's windowless labels. TZKTBaseLabel holds what every label
// shares (alignment, auto-size, multi-line, accelerator, focus control,
// blinking on the library's timer pool, font smoothing); TZKTCustomLabel
// adds a bevel and a 3D/rotated caption; TZKTCustomLabelFill paints a fill
// behind the caption; TZKTCustomSimpleLabel is a light label that can open
// a link through the shell.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/rtl/Set.h"
#include "ui/ZKT3DCaption.h"
#include "ui/ZKTBevel.h"
#include "ui/ZKTClass.h"
#include "ui/ZKTControl.h"
#include "ui/ZKTFXCaption.h"
#include "ui/ZKTFillObject.h"

enum TZKTLabelOption { loPathEllipsis, loEndEllipsis, loEditControl };
using TZKTLabelOptions = qf::TSet<TZKTLabelOption, 3>;

// The label's blink colour "none" as it is held.
inline constexpr qf::TColor kZKTBlinkNone = static_cast<qf::TColor>(0x1FFFFFFF);

class TZKTBaseLabel : public TZKTBaseGraphicControl {
 public:
  explicit TZKTBaseLabel(qf::TComponent* owner);
  ~TZKTBaseLabel() override;

  // Index 0 AutoSize, 1 MultiLine, 2 ShowAccelChar, 3 Twinkle.
  bool Flag(int index) const { return flags_[index & 3]; }
  void SetFlag(int index, bool value);
  bool AutoSize() const { return flags_[0]; }
  void SetAutoSize(bool v) { SetFlag(0, v); }
  bool MultiLine() const { return flags_[1]; }
  void SetMultiLine(bool v) { SetFlag(1, v); }
  bool ShowAccelChar() const { return flags_[2]; }
  void SetShowAccelChar(bool v) { SetFlag(2, v); }
  bool Twinkle() const { return flags_[3]; }
  void SetTwinkle(bool v) { SetFlag(3, v); }
  // Index 0 the visible, 1 the invisible interval of blinking (ms).
  int TwinkleInterval(int index) const { return intervals_[index & 1]; }
  void SetTwinkleInterval(int index, int value);
  int TwinkleVisible() const { return intervals_[0]; }
  void SetTwinkleVisible(int v) { SetTwinkleInterval(0, v); }
  int TwinkleInVisible() const { return intervals_[1]; }
  void SetTwinkleInVisible(int v) { SetTwinkleInterval(1, v); }
  qf::TColor TwinkleColor() const { return blinkColor_ == kZKTBlinkNone ? qf::clNone : blinkColor_; }
  void SetTwinkleColor(qf::TColor v);
  TZKTAlignment Alignment() const { return alignment_; }
  void SetAlignment(TZKTAlignment v);
  TZKTLabelOptions Options() const { return options_; }
  void SetOptions(TZKTLabelOptions v);
  bool FontSmoothing() const { return fontSmoothing_; }
  void SetFontSmoothing(bool v);
  qf::TWinControl* FocusControl() const { return focusControl_; }
  void SetFocusControl(qf::TWinControl* control);
  // False during the hidden phase of blinking.
  bool CaptionShown() const { return shown_; }
  int LabelWidth() const { return Width(); }
  int LabelHeight() const { return Height(); }

  virtual void GetLabelText(std::string& text) { text = Caption(); }
  virtual void FontChanged(qf::TObject* sender);
  virtual void DoAutoSize() {}
  void DoChange() override;
  bool IsEmpty() override { return Transparent() && Caption().empty(); }
  void Loaded() override;
  void WndProc(qf::TMessage& message) override;

 protected:
  void Notification(qf::TComponent* component, qf::TOperation operation) override;
  // The DrawText flags every caption is drawn with.
  unsigned TextFlags() const;
  void ApplyFontSmoothing();
  // The caption's size in the label's font, with the painting's flags and `fx`.
  qf::TRect MeasureCaption(const TZKT3DCaption* fx);
  // Whether the label's font is a TrueType face.
  bool FontIsTrueType();
  // Sizes the label to `content` plus `extraWidth` and `extraHeight`.
  void FitTo(const qf::TRect& content, int extraWidth, int extraHeight);
  bool CanAutoSize() const;

 private:
  void Blink(qf::TObject*);

  std::array<bool, 4> flags_{true, false, true, false};
  std::array<int, 2> intervals_{700, 700};
  qf::TColor blinkColor_ = kZKTBlinkNone;
  TZKTAlignment alignment_ = agTopLeft;
  TZKTLabelOptions options_;
  bool fontSmoothing_ = false;
  qf::TWinControl* focusControl_ = nullptr;
  std::unique_ptr<TZKTTimer> timer_;
  bool shown_ = true;
};

class TZKTCustomLabel : public TZKTBaseLabel {
 public:
  explicit TZKTCustomLabel(qf::TComponent* owner);
  ~TZKTCustomLabel() override;

  TZKTBevel& Bevel() { return *bevel_; }
  TZKTFxCaption& FontFX() { return *fontFX_; }
  void FontChanged(qf::TObject* sender) override;
  void DoAutoSize() override;
  bool IsEmpty() override { return TZKTBaseLabel::IsEmpty() && bevel_->FrameWidth() == 0; }

 protected:
  void Paint() override;
  // Paints behind the caption, inside `rect`, before the bevel.
  virtual void PaintFill(const qf::TRect&) {}
  // The status bar under the label moves its text by this much.
  int StatusBarOffset() const;

 private:
  bool painting_ = false;
  std::unique_ptr<TZKTBevel> bevel_;
  std::unique_ptr<TZKTFxCaption> fontFX_;
};

class TZKTCustomLabelFill : public TZKTCustomLabel {
 public:
  explicit TZKTCustomLabelFill(qf::TComponent* owner);
  ~TZKTCustomLabelFill() override;

  qf::TColor BrushBackColor() const { return brushBackColor_; }
  void SetBrushBackColor(qf::TColor v);
  TZKTFillObject& FillObject() { return *fillObject_; }
  // The picture (ListIndex, ImageIndex) of the image list becomes the fill's bitmap.
  void ImageListChange(int flag) override;

 protected:
  void PaintFill(const qf::TRect& rect) override;

 private:
  qf::TColor brushBackColor_ = qf::clWhite;
  std::unique_ptr<TZKTFillObject> fillObject_;
};

class TZKTLabelFill : public TZKTCustomLabelFill {
 public:
  explicit TZKTLabelFill(qf::TComponent* owner) : TZKTCustomLabelFill(owner) {}
};

enum TZKTJumpModes { jmInternet, jmApplication, jmNone, jmCustom };

// Opens a link target; the shell's result (above 32 is success). Tests replace it.
using TZKTShellOpen = std::function<std::intptr_t(const std::string& target)>;
void ZKTSetShellOpen(TZKTShellOpen open);

class TZKTCustomSimpleLabel : public TZKTBaseLabel {
 public:
  explicit TZKTCustomSimpleLabel(qf::TComponent* owner);
  ~TZKTCustomSimpleLabel() override;

  TZKT3DCaption& Font3D() { return *font3D_; }
  std::string Jump;
  qf::TColor ActiveColor() const { return activeColor_; }
  void SetActiveColor(qf::TColor v) { activeColor_ = v; }
  qf::TColor InActiveColor() const { return inActiveColor_; }
  void SetInActiveColor(qf::TColor v);
  bool JumpUnderline() const { return jumpUnderline_; }
  void SetJumpUnderline(bool v);
  TZKTJumpModes JumpMode() const { return jumpMode_; }
  void SetJumpMode(TZKTJumpModes v);
  int Clicks() const { return clicks_; }

  void Click() override;
  void Loaded() override;
  void DefineProperties(qf::TFiler& filer) override;
  void DoAutoSize() override;

 protected:
  void Paint() override;
  void MouseDown(qf::TMouseButton button, qf::TShiftState shift, int x, int y) override;
  void MouseUp(qf::TMouseButton button, qf::TShiftState shift, int x, int y) override;

 private:
  void ApplyLinkLook();

  std::unique_ptr<TZKT3DCaption> font3D_;
  qf::TColor activeColor_ = qf::clRed;
  qf::TColor inActiveColor_ = qf::clBlue;
  bool jumpUnderline_ = true;
  TZKTJumpModes jumpMode_ = jmNone;
  bool useAsJump_ = false;
  int clicks_ = 0;
};

class TZKTSimpleLabel : public TZKTCustomSimpleLabel {
 public:
  explicit TZKTSimpleLabel(qf::TComponent* owner) : TZKTCustomSimpleLabel(owner) {}
};
