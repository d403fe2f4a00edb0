#pragma once
// The library's windowed, focusable check-style button and the radio button
// on it: a glyph from a strip (drawn by the system's frame routine, or taken
// from an image list) and a caption.
#include <cstdint>
#include <memory>

#include "ui/ZKTCustomPanel.h"

class TZKTButtonControl : public TZKTCustomPanel {
 public:
  explicit TZKTButtonControl(qf::TComponent* owner);
  ~TZKTButtonControl() override;

  bool ReadOnly = false;
  bool DownGlyph = false;
  bool GlyphTransparent = false;
  qf::TColor GlyphTransparentColor = static_cast<qf::TColor>(0x008080);
  bool Flat() const { return flat_; }
  void SetFlat(bool value);
  bool GlyphFlat() const { return glyphFlat_; }
  void SetGlyphFlat(bool value);
  int GlyphSize() const { return glyphSize_; }
  void SetGlyphSize(int value);

  virtual bool GetChecked() const { return false; }
  virtual void SetChecked(bool) {}
  virtual bool CanModify() const { return !ReadOnly; }
  // The glyph strip, built on demand.
  qf::TBitmap& Glyphs();
  int GlyphWidth() { return Glyphs().Width() / (flat_ ? 8 : 4); }
  // The glyph shown now: 0 unchecked, 1 unchecked disabled, 2 checked,
  // 3 checked disabled, plus the pressed or flat offsets.
  int GlyphIndex();

 protected:
  virtual void CreateGlyphs(qf::TBitmap& strip);
  void RecreateGlyphs();
  void Paint() override;
  void MouseDown(qf::TMouseButton button, qf::TShiftState shift, int x, int y) override;
  void MouseUp(qf::TMouseButton button, qf::TShiftState shift, int x, int y) override;

  bool focusing_ = false;
  bool pressed_ = false;

 private:
  bool flat_ = false, glyphFlat_ = false;
  int glyphSize_ = 13;
  std::unique_ptr<qf::TBitmap> glyphs_;
  bool wasChecked_ = false;
};

class TZKTRadioButton : public TZKTButtonControl {
 public:
  explicit TZKTRadioButton(qf::TComponent* owner);

  bool Checked() const { return checked_; }
  bool GetChecked() const override { return checked_; }
  void SetChecked(bool value) override;

 protected:
  void DoEnter() override;

 private:
  bool checked_ = false;
};
