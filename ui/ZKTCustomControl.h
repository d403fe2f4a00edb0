#pragma once
// The base of the library's windowed controls: transparency over a parent
// background, a face controller that changes the look with the state, an
// image-list link, a bitmap effect for the background, an update lock,
// mouse enter/exit tracking, and optional moving and sizing by the user.
//
// Redraw is allowed when the update counter is 0 and the control is not
// loading; setters that would repaint call SettingsChanged, which then
// invalidates.
#include <cstdint>
#include <memory>

#include "platform/vcl/Controls.h"
#include "ui/ZKT3DCaption.h"
#include "ui/ZKTBevel.h"
#include "ui/ZKTBitmapEffectObject.h"
#include "ui/ZKTControl.h"
#include "ui/ZKTFXCaption.h"
#include "ui/ZKTFillObject.h"
#include "ui/ZKTImageLink.h"
#include "ui/intfZKTBackGround.h"

class TZKTFaceController;

// What a face controller asks of a control to choose its state.
class IZKTFaceClient {
 public:
  virtual ~IZKTFaceClient() = default;
  virtual bool GetOwnFocused() = 0;
  virtual bool GetOwnMouseAbove() = 0;
  virtual bool GetOwnTransparent() = 0;
  virtual bool GetOwnCtlXP() = 0;
  virtual bool GetOwnStateCtlXP() = 0;
  virtual bool GetOwnCtl3D() = 0;
  virtual bool GetOwnEnabled() = 0;
  virtual qf::TColor GetOwnColor() = 0;
  // Conditions only some controls know (pressed, modified, read-only, wrong data).
  virtual bool GetOwnDown() { return false; }
  virtual bool GetOwnModified() { return false; }
  virtual bool GetOwnReadOnly() { return false; }
  virtual bool GetOwnWrongData() { return false; }
};

// The run-time moving and sizing options.
struct TZKTRunTimeOptions {
  bool Move = false;             // drag the client area to move the control
  bool Size = false;             // drag the border to size it
  bool SizeGripOnly = false;     // only the bottom-right grip sizes it
  bool NoMoveOverChild = false;  // a press over a child control stays the child's
};

class TZKTCustomControl : public qf::TCustomControl,
                          public IZKTBackground,
                          public IZKTThemeControl,
                          public IZKTFaceClient {
 public:
  explicit TZKTCustomControl(qf::TComponent* owner);
  ~TZKTCustomControl() override;

  qf::TNotifyEvent OnMouseEnter, OnMouseExit;
  qf::TNotifyEvent OnMove;
  TZKTBoundsEvent OnBoundsChanged;
  TZKTRunTimeOptions RunTime;
  int SizingBorder = 4;
  bool BringToFrontOnMove = true;
  // 1: the children are painted through the parent's background bitmap.
  int TransparencyMode = 0;

  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);
  bool Flat() const { return flat_; }
  void SetFlat(bool value);
  bool BackFXPass() const { return backFXPass_; }
  void SetBackFXPass(bool value);
  bool CtlXP() const { return ctlXP_; }
  bool GetCtlXP() const override { return ctlXP_; }
  void SetCtlXP(bool value) override;
  bool SupportsCtlXP() const override { return false; }
  TZKTFaceController* FaceController() const { return faceController_; }
  void SetFaceController(TZKTFaceController* controller);
  TZKTBaseController* ImageList() const { return images_.ImageList(); }
  void SetImageList(TZKTBaseController* list) { images_.SetImageList(list); }
  int ImageIndex() const { return images_.ImageIndex(); }
  void SetImageIndex(int value) { images_.SetIndex(0, value); }
  int ListIndex() const { return images_.ListIndex(); }
  void SetListIndex(int value) { images_.SetIndex(1, value); }
  bool IsImageListStored() const { return images_.IsListStored(); }
  TZKTBitmapEffectObject& BackFX() { return *backFX_; }
  bool MouseAbove() const { return mouseAbove_; }

  void BeginUpdate() { ++updateCount_; }
  virtual void EndUpdate(bool redraw);
  int UpdateCount() const { return updateCount_; }
  bool RedrawAllowed() const;
  // Same as Locked: the update counter is above 0.
  bool Locked() const { return updateCount_ > 0; }
  void SetLocked(bool value);

  // ---- virtual operations ----
  virtual void DoThemeChanged();
  virtual bool CanDrawThemeParentBackground() { return true; }
  virtual bool UseThemeParentBackground();
  virtual void CreateThemeHandles() {}
  virtual void FreeThemeHandles() {}
  virtual const char* GetThemeClassName() { return "EDIT"; }
  virtual void Moved();
  virtual qf::TRect GetOuterRect() { return ClientRect(); }
  virtual qf::TRect GetInnerRect() { return ClientRect(); }

  bool GetOwnFocused() override { return Focused(); }
  bool GetOwnMouseAbove() override { return mouseAbove_; }
  bool GetOwnTransparent() override { return transparent_; }
  bool GetOwnCtlXP() override { return ctlXP_; }
  bool GetOwnStateCtlXP() override { return ctlXP_; }
  bool GetOwnCtl3D() override { return Ctl3D(); }
  bool GetOwnEnabled() override { return Enabled(); }
  qf::TColor GetOwnColor() override { return Color(); }

  virtual qf::TFont& GetFaceFont();
  // The caption effect of the face controller's state (a TZKTFxCaption or a
  // plain TZKT3DCaption), nil without one.
  virtual TZKT3DCaption* GetFaceFontFX();
  virtual bool GetFaceTransparent();
  virtual bool GetFaceCtlXP();
  virtual qf::TColor GetFaceColor();
  virtual TZKTFillObject* GetFaceFillObject();
  virtual TZKTBitmapEffectObject& GetFaceBackFX();
  virtual bool GetFaceStateCtlXP();
  virtual bool GetFaceCtl3D() { return Ctl3D(); }
  virtual TZKTBevel* GetFaceBevel();

  virtual void BackFXPassChanged() {}
  virtual void FlatChanged() {}
  virtual bool UsesParentBackground() { return GetFaceTransparent() && HasBackground(); }
  virtual void PaintBackground();
  virtual void SettingsChanged(qf::TObject* sender);
  virtual bool ShowDesignFrame() { return true; }
  virtual bool IsReadOnly() { return false; }
  virtual void ImageListChange(int) { SettingsChanged(nullptr); }
  virtual void MouseEnter();
  virtual void MouseExit();

  // ---- IZKTBackground ----
  qf::TBitmap* GetBackBitmap() override;
  bool HasBackground() override;
  bool DrawBackground(qf::TCanvas&, const qf::TRect&, const qf::TPoint&) override { return false; }
  bool IsTransparent() override { return transparent_; }
  void GetBackOffset(const qf::TPoint& point, qf::TPoint& offset) override { offset = point; }
  qf::HPALETTE GetBackPalette() override { return ZKTGetParentBackPalette(this); }
  void BackgroundChanged() override;
  qf::TObject* GetChildControl(int index) override;
  int GetChildCount() override { return ControlCount(); }

  void WndProc(qf::TMessage& message) override;
  void Loaded() override;
  void DefineProperties(qf::TFiler& filer) override;

 protected:
  void CreateParams(qf::TCreateParams& params) override;
  void Paint() override;
  void Notification(qf::TComponent* component, qf::TOperation operation) override;
  bool Busy() const;
  // The dashed frame a designer shows around the control.
  void DrawDesignFrame();
  // Paints the window's own frame (WS_BORDER or WS_EX_CLIENTEDGE): the
  // window-frame line, or with Ctl3D a sunken edge around a button-face line;
  // with the flat look the frame shows only while the control is focused or
  // under the mouse and is button face otherwise. Nothing without a frame.
  void PaintWindowFrame();
  // Runs when the user starts moving the control at a client point.
  virtual void StartMove(const qf::TPoint&) {}

 private:
  void HitTest(qf::TMessage& message);
  void EraseBackground(qf::TMessage& message);
  void Sized();
  void MovedInParent();
  void RaiseWindow();
  void NotifyChildren(qf::UINT msg);

  bool transparent_ = false;
  bool flat_ = false;
  bool backFXPass_ = false;
  bool ctlXP_ = true;
  bool mouseAbove_ = false;
  bool moving_ = false;
  bool themeErased_ = false;
  int updateCount_ = 0;
  TZKTFaceController* faceController_ = nullptr;
  TZKTImageLink images_;
  std::unique_ptr<TZKTBitmapEffectObject> backFX_;
};
