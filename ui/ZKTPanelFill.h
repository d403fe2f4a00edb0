#pragma once
// Panels that keep their background: TZKTCustomParentPanel paints its
// background once into a 24-bit bitmap and serves it to transparent
// children, who copy their own part of it instead of having it redrawn;
// TZKTCustomPanelFill paints that bitmap with a fill object and draws a
// caption with a 3D/rotated effect. TZKTPanelFill publishes.
#include <cstdint>
#include <memory>

#include "ui/ZKTCustomPanel.h"
#include "ui/ZKTFXCaption.h"
#include "ui/ZKTFillObject.h"

class TZKTCustomParentPanel : public TZKTCustomBevelPanel {
 public:
  explicit TZKTCustomParentPanel(qf::TComponent* owner);
  ~TZKTCustomParentPanel() override;

  bool FDSupport() const { return fdSupport_; }
  void SetFDSupport(bool value);
  bool NoHandleUpdate() const { return noHandleUpdate_; }
  void SetNoHandleUpdate(bool value) { noHandleUpdate_ = value; }
  // The cached background, nil when none is kept.
  qf::TBitmap* Cache() const { return cache_.get(); }
  bool BackgroundInvalid() const { return backgroundInvalid_; }
  // How many times the cache has been painted.
  std::uint64_t CacheFills() const { return cacheFills_; }
  // How many pixels have been copied out of the cache.
  std::uint64_t CachePixelsCopied() const { return cachePixelsCopied_; }

  // Rebuilds the cached background; without `refresh` a cache of the right size is kept.
  virtual void PaintPanel(bool refresh);

  void Loaded() override;
  void BackFXPassChanged() override;
  bool UsesParentBackground() override;
  void PaintBackground() override;
  void SettingsChanged(qf::TObject* sender) override;
  bool ShowDesignFrame() override;
  void ImageListChange(int flag) override;
  qf::TBitmap* GetBackBitmap() override;
  bool HasBackground() override;
  bool DrawBackground(qf::TCanvas& canvas, const qf::TRect& rect, const qf::TPoint& origin) override;
  void GetBackOffset(const qf::TPoint& point, qf::TPoint& offset) override;
  void BackgroundChanged() override;
  void WndProc(qf::TMessage& message) override;

 protected:
  void Notification(qf::TComponent* component, qf::TOperation operation) override;
  void Paint() override;
  // FDSupport is set and the panel is transparent over a parent with a background.
  bool PassesOn();
  void DropCache();
  // Makes the cache Width x Height; false when one of that size is kept.
  bool PrepareCache(bool refresh, bool alwaysRedraw);
  // A transparent panel with a pass-through effect takes its parent's background.
  void TakeParentBackground();
  void FinishCache();
  void CountFill() { ++cacheFills_; }

 private:
  std::unique_ptr<qf::TBitmap> cache_;
  bool backgroundInvalid_ = true;
  bool fdSupport_ = false;
  bool noHandleUpdate_ = false;
  std::uint64_t cacheFills_ = 0;
  std::uint64_t cachePixelsCopied_ = 0;
};

class TZKTCustomPanelFill : public TZKTCustomParentPanel {
 public:
  explicit TZKTCustomPanelFill(qf::TComponent* owner);
  ~TZKTCustomPanelFill() override;

  TZKTFillObject& FillObject() { return *fillObject_; }
  TZKTFxCaption& FontFX() { return *fontFX_; }
  TZKTAlignment Alignment() const { return alignment_; }
  void SetAlignment(TZKTAlignment value);
  bool TransparentBorder() const { return transparentBorder_; }
  void SetTransparentBorder(bool value);

  void PaintPanel(bool refresh) override;
  virtual void DrawCaption(const qf::TRect& rect, TZKTAlignment alignment);
  TZKT3DCaption* GetFaceFontFX() override;
  TZKTFillObject* GetFaceFillObject() override;
  void SettingsChanged(qf::TObject* sender) override;
  bool ShowDesignFrame() override;
  void ImageListChange(int flag) override;
  void Loaded() override;
  void WndProc(qf::TMessage& message) override;

 protected:
  void Paint() override;

 private:
  std::unique_ptr<TZKTFillObject> fillObject_;
  std::unique_ptr<TZKTFxCaption> fontFX_;
  TZKTAlignment alignment_ = agCenter;
  bool transparentBorder_ = false;
};

class TZKTPanelFill : public TZKTCustomPanelFill {
 public:
  explicit TZKTPanelFill(qf::TComponent* owner) : TZKTCustomPanelFill(owner) {}
};
