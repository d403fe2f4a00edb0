#pragma once
// The library's windowed, focusable check-style button and the radio button
// on it: a glyph from a strip (drawn by the system's frame routine, or taken
// from an image list) and a caption laid out beside it.
#include <cstdint>
#include <memory>
#include <vector>

#include "ui/ZKT3DCaption.h"
#include "ui/ZKTCustomPanel.h"
#include "ui/ZKTGlyphTextLayout.h"

// Where the focus rectangle goes: nowhere, round the control, the caption,
// the glyph, or the glyph and the caption together.
enum TZKTGlyphTextFocusStyle { fcNone, fcControl, fcText, fcGlyph, fcGlyphText };

// The glyph and caption of a check-style button sit vertically centred at the left.
class TZKTCheckLayout : public TZKTGlyphTextLayout {
 public:
  TZKTCheckLayout() : TZKTGlyphTextLayout(agCenterLeft) { SetSpacing(4); }
};

class TZKTButtonControl : public TZKTCustomPanel {
 public:
  explicit TZKTButtonControl(qf::TComponent* owner);
  ~TZKTButtonControl() override;

  bool ReadOnly = false;
  bool DownGlyph = false;
  bool GlyphTransparent = false;
  qf::TColor GlyphTransparentColor() const { return glyphTransparentColor_; }
  void SetGlyphTransparentColor(qf::TColor value);
  bool GlyphFlat() const { return glyphFlat_; }
  void SetGlyphFlat(bool value);
  int GlyphSize() const { return glyphSize_; }
  void SetGlyphSize(int value);
  // The image list's picture (ListIndex, ImageIndex) is the strip.
  bool UseBitmap() const { return useBitmap_; }
  void SetUseBitmap(bool value);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value);
  TZKTGlyphTextFocusStyle FocusStyle() const { return focusStyle_; }
  void SetFocusStyle(TZKTGlyphTextFocusStyle value);
  qf::TColor FocusColor() const { return focusColor_; }
  void SetFocusColor(qf::TColor value);
  bool UseFocusColor() const { return useFocusColor_; }
  void SetUseFocusColor(bool value);
  TZKTGlyphTextLayout& Alignment() { return *alignment_; }
  TZKT3DCaption& Font3D() { return *font3D_; }

  virtual bool GetChecked() const { return false; }
  virtual void SetChecked(bool) {}
  virtual bool CanModify() const { return !ReadOnly; }
  // The glyph strip, built on demand.
  qf::TBitmap& Glyphs();
  int GlyphWidth() { return Glyphs().Width() / (Flat() ? 8 : 4); }
  // The glyph shown now: 0 unchecked, 1 unchecked disabled, 2 checked,
  // 3 checked disabled, plus the pressed or flat offsets.
  int GlyphIndex();
  // Where the last paint put the caption and the glyph.
  qf::TRect TextRect() const { return textRect_; }
  qf::TRect GlyphRect() const { return glyphRect_; }
  // Sizes the control to its glyph and caption (with AutoSize, not while loading).
  void DoAutoSize();

  void WndProc(qf::TMessage& message) override;
  void MouseEnter() override;
  void MouseExit() override;
  void ImageListChange(int flag) override;
  void Loaded() override;

 protected:
  virtual void CreateGlyphs(qf::TBitmap& strip);
  void RecreateGlyphs();
  void FlatChanged() override { RecreateGlyphs(); }
  void Paint() override;
  void MouseDown(qf::TMouseButton button, qf::TShiftState shift, int x, int y) override;
  void MouseUp(qf::TMouseButton button, qf::TShiftState shift, int x, int y) override;

  bool pressed_ = false;

 private:
  // Lays out (and draws) the glyph and the caption in `rect`; the rectangles
  // they took.
  void LayOut(qf::TCanvas& canvas, const qf::TRect& rect, unsigned stateFlags, qf::TRect& text, qf::TRect& glyph);
  void DrawFocus(qf::TCanvas& canvas);
  void Relayout();

  bool glyphFlat_ = false, useBitmap_ = false, autoSize_ = false, useFocusColor_ = false;
  int glyphSize_ = 13;
  qf::TColor glyphTransparentColor_ = static_cast<qf::TColor>(0x008080);
  qf::TColor focusColor_ = static_cast<qf::TColor>(0x808080);
  TZKTGlyphTextFocusStyle focusStyle_ = fcText;
  std::unique_ptr<TZKTCheckLayout> alignment_;
  std::unique_ptr<TZKT3DCaption> font3D_;
  std::unique_ptr<qf::TBitmap> glyphs_;
  qf::TRect textRect_{}, glyphRect_{};
  bool wasChecked_ = false;
};

// The radio buttons under one parent form a group, as desktop radio groups
// do with the keyboard: only the checked one is a tab stop (the first in tab
// order while none is), so Tab enters the group at its choice and never
// changes it; the arrow keys move the choice and Space makes it, each
// running OnClick like a click.
class TZKTRadioButton : public TZKTButtonControl {
 public:
  explicit TZKTRadioButton(qf::TComponent* owner);

  bool Checked() const { return checked_; }
  bool GetChecked() const override { return checked_; }
  // Unchecks the rest of the group; a check runs OnClick (not while loading).
  void SetChecked(bool value) override;
  void SetParent(qf::TWinControl* parent) override;
  void Loaded() override;

 protected:
  void KeyDown(qf::WORD& key, qf::TShiftState shift) override;

 private:
  // The group's radios under `parent`, in tab order.
  static std::vector<TZKTRadioButton*> Group(const qf::TWinControl* parent);
  static void UpdateTabStops(const qf::TWinControl* parent);
  // The arrow keys: the choice goes to the next (or previous) radio of the
  // group that can take the focus, round from the last to the first.
  void MoveChoice(bool forward);

  bool checked_ = false;
};
