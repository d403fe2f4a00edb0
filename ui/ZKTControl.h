#pragma once
// The bases of the library's windowless controls. TZKTControl adds the theme
// flag, bounds-change reporting, mouse enter/exit events, an update counter
// and the parent-background protocol; TZKTBaseControl the image-list link and
// a bitmap effect for the background; TZKTBaseGraphicControl Transparent.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/vcl/Controls.h"
#include "ui/ZKTBitmapEffectObject.h"
#include "ui/ZKTGraph.h"
#include "ui/ZKTImageLink.h"
#include "ui/intfZKTBackGround.h"

// A control that can draw with the system's visual styles.
class IZKTThemeControl {
 public:
  virtual ~IZKTThemeControl() = default;
  virtual bool GetCtlXP() const = 0;
  virtual void SetCtlXP(bool value) = 0;
  virtual bool SupportsCtlXP() const = 0;
};

// Flags of the bounds-change event: 1 sized, 2 moved.
inline constexpr std::uint8_t kZKTBoundsSized = 1;
inline constexpr std::uint8_t kZKTBoundsMoved = 2;
using TZKTBoundsEvent = std::function<void(qf::TObject* sender, std::uint8_t flags)>;

// The sizing hit-test code (HTLEFT ... HTBOTTOMRIGHT) of a point near the
// border of `rect`, 0 inside the border of `borderWidth`.
int ZKTSizingHitTest(const qf::TPoint& point, const qf::TRect& rect, std::uint8_t borderWidth);

class TZKTControl : public qf::TGraphicControl, public IZKTBackground, public IZKTThemeControl {
 public:
  explicit TZKTControl(qf::TComponent* owner);

  TZKTBoundsEvent OnBoundsChanged;
  qf::TNotifyEvent OnMouseEnter, OnMouseExit;

  bool CtlXP() const { return ctlXP_; }
  bool GetCtlXP() const override { return ctlXP_; }
  void SetCtlXP(bool value) override;
  bool SupportsCtlXP() const override { return false; }
  // Visual styles in use: supported, active in the theme manager, and asked for.
  bool UseThemes() const;

  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }

  void SetBounds(int left, int top, int width, int height) override;
  void WndProc(qf::TMessage& message) override;
  // A client rectangle in screen coordinates.
  qf::TRect ClientToScreenRect(const qf::TRect& rect) const;

  virtual void DoThemeChanged();
  virtual void BoundsChanged(std::uint8_t flags);
  virtual void MouseEnter();
  virtual void MouseExit();
  // Repaints unless an update is pending or the component is loading, reading or going.
  virtual void DoChange();
  // Nothing of its own to draw.
  virtual bool IsEmpty() { return true; }

  // ---- IZKTBackground ----
  qf::TBitmap* GetBackBitmap() override;
  bool HasBackground() override;
  bool DrawBackground(qf::TCanvas& canvas, const qf::TRect& rect, const qf::TPoint& origin) override;
  bool IsTransparent() override { return false; }
  void GetBackOffset(const qf::TPoint& point, qf::TPoint& offset) override;
  qf::HPALETTE GetBackPalette() override { return nullptr; }
  void BackgroundChanged() override {}
  qf::TObject* GetChildControl(int) override { return nullptr; }
  int GetChildCount() override { return 0; }

 protected:
  using TGraphicControl::BoundsChanged;
  bool Busy() const;

 private:
  int updateCount_ = 0;
  bool ctlXP_ = false;
};

class TZKTBaseControl : public TZKTControl {
 public:
  explicit TZKTBaseControl(qf::TComponent* owner);
  ~TZKTBaseControl() override;

  TZKTBaseController* ImageList() const { return images_.ImageList(); }
  void SetImageList(TZKTBaseController* list) { images_.SetImageList(list); }
  int ImageIndex() const { return images_.ImageIndex(); }
  void SetImageIndex(int value) { images_.SetIndex(0, value); }
  int ListIndex() const { return images_.ListIndex(); }
  void SetListIndex(int value) { images_.SetIndex(1, value); }
  bool IsImageListStored() const { return images_.IsListStored(); }
  TZKTBitmapEffectObject& BackFX() { return *backFX_; }

  // Whether the control draws its parent's background behind itself.
  virtual bool UsesParentBackground() { return false; }
  virtual void ImageListChange(int) { DoChange(); }
  void BackgroundChanged() override;
  void Loaded() override;
  void DefineProperties(qf::TFiler& filer) override;

 protected:
  void Notification(qf::TComponent* component, qf::TOperation operation) override;

 private:
  TZKTImageLink images_;
  std::unique_ptr<TZKTBitmapEffectObject> backFX_;
};

class TZKTBaseGraphicControl : public TZKTBaseControl {
 public:
  explicit TZKTBaseGraphicControl(qf::TComponent* owner);

  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);

  bool UsesParentBackground() override { return transparent_ && HasBackground(); }
  bool IsTransparent() override { return transparent_; }
  // A transparent control is invalidated so that its parent paints what lies
  // beneath first; an opaque one paints itself at once.
  void DoChange() override;
  void WndProc(qf::TMessage& message) override;

 protected:
  void Paint() override;
  // The dashed frame a designer shows around the control.
  void DrawDesignFrame();
  void FillWithColor();

 private:
  bool transparent_ = true;
};

// The dashed frame a designer shows around a control's `rect`.
void ZKTDrawDesignFrame(qf::TCanvas& canvas, const qf::TRect& rect);
// A transparent control leaves csOpaque out of its style, an opaque one has it.
void ZKTSetOpaqueStyle(qf::TControl& control, bool opaque);

// The DrawText flags that place a caption at an alignment.
unsigned ZKTAlignmentTextFlags(TZKTAlignment alignment);
