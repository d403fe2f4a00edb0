#include "ui/ZKTRadioButton.h"

#include <algorithm>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/PropertyTable.h"
#include "platform/user/UserDrawing.h"
#include "platform/vcl/Forms.h"
#include "ui/ZKTUtils.h"

using namespace qf;

QF_REGISTER_CLASS(TZKTButtonControl, TZKTCustomPanel) {
  using C = TZKTButtonControl;
  t.Bool("ReadOnly", &C::ReadOnly).Default(false);
  t.Bool("DownGlyph", &C::DownGlyph).Default(false);
  t.Color("GlyphTransparentColor", &C::GlyphTransparentColor).Default(0x008080);
  t.Bool("GlyphFlat", &C::GlyphFlat, &C::SetGlyphFlat).Default(false);
  t.Int("GlyphSize", &C::GlyphSize, &C::SetGlyphSize);
}

QF_REGISTER_CLASS(TZKTRadioButton, TZKTButtonControl) {
  using C = TZKTRadioButton;
  t.Bool("Checked", &C::Checked, &C::SetChecked).Default(false);
  t.Bool("Flat", &C::Flat, &C::SetFlat).Default(false);
  t.Bool("GlyphTransparent", &C::GlyphTransparent).Default(true);
  t.Int("GlyphSize", &C::GlyphSize, &C::SetGlyphSize).Default(13);
}

// ---- TZKTButtonControl ----

TZKTButtonControl::TZKTButtonControl(TComponent* owner) : TZKTCustomPanel(owner) {
  SetBounds(Left(), Top(), 105, 17);
  SetTabStop(true);
}

TZKTButtonControl::~TZKTButtonControl() = default;

void TZKTButtonControl::SetFlat(bool value) {
  if (value == flat_) return;
  flat_ = value;
  RecreateGlyphs();
}

void TZKTButtonControl::SetGlyphFlat(bool value) {
  if (value == glyphFlat_) return;
  glyphFlat_ = value;
  RecreateGlyphs();
}

void TZKTButtonControl::SetGlyphSize(int value) {
  value = std::clamp(value, 1, 255);
  if (value == glyphSize_) return;
  glyphSize_ = value;
  RecreateGlyphs();
}

void TZKTButtonControl::RecreateGlyphs() {
  glyphs_.reset();
  Invalidate();
}

TBitmap& TZKTButtonControl::Glyphs() {
  if (!glyphs_) {
    glyphs_ = std::make_unique<TBitmap>();
    CreateGlyphs(*glyphs_);
  }
  return *glyphs_;
}

void TZKTButtonControl::CreateGlyphs(TBitmap& strip) {
  // Unchecked, unchecked inactive, checked, checked inactive; a flat control
  // has four more in front of them.
  static constexpr UINT kStates[] = {0, DFCS_INACTIVE, DFCS_CHECKED, DFCS_CHECKED | DFCS_INACTIVE};
  int count = flat_ ? 8 : 4;
  strip.SetSize(glyphSize_ * count, glyphSize_);
  strip.Canvas().Brush().SetColor(GlyphTransparentColor);
  strip.Canvas().FillRect(TRect{0, 0, glyphSize_ * count, glyphSize_});
  for (int i = 0; i < count; ++i) {
    UINT state =
        DFCS_BUTTONRADIO | kStates[i % 4] | (glyphFlat_ || (flat_ && i < 4) ? static_cast<UINT>(DFCS_FLAT) : 0u);
    TRect r{i * glyphSize_, 0, (i + 1) * glyphSize_, glyphSize_};
    DrawFrameControl(strip.Canvas().Handle(), &r, DFC_BUTTON, state);
  }
}

int TZKTButtonControl::GlyphIndex() {
  int base = 2 * (GetChecked() ? 1 : 0) + (Enabled() ? 0 : 1);
  int count = Glyphs().Width() / std::max(1, GlyphWidth());
  int index = base;
  if (pressed_ && DownGlyph)
    index = base + (flat_ ? 8 : 4);
  else if (flat_ && !Focused())
    index = base + 4;
  // The strip holds no pressed glyphs: an index past it shows the glyph
  // without the pressed offset instead of reading beyond the bitmap.
  return index < count ? index : base;
}

void TZKTButtonControl::Paint() {
  TCanvas& canvas = Canvas();
  TRect client = ClientRect();
  if (UsesParentBackground()) {
    DrawBackground(canvas, client, {0, 0});
  } else {
    canvas.Brush().SetColor(Color());
    canvas.FillRect(client);
  }
  int size = GlyphWidth();
  TBitmap glyph;
  glyph.SetSize(size, Glyphs().Height());
  int index = GlyphIndex();
  glyph.Canvas().CopyRect(TRect{0, 0, size, Glyphs().Height()}, Glyphs().Canvas(),
                          TRect{index * size, 0, (index + 1) * size, Glyphs().Height()});
  if (GlyphTransparent) {
    glyph.SetTransparentColor(GlyphTransparentColor);
    glyph.SetTransparent(true);
  }
  int top = (client.bottom - Glyphs().Height()) / 2;
  canvas.Draw(0, top, &glyph);
  TRect text{size + 4, 0, client.right, client.bottom};
  canvas.Font().Assign(&Font());
  canvas.Brush().SetStyle(bsClear);
  ZKTDraw3DText(canvas, Utf8ToWide(Caption()), nullptr, nullptr, Enabled() ? kZKTTextEnabled : 0u,
                DT_LEFT | DT_VCENTER | DT_SINGLELINE, text);
  if (Focused()) {
    canvas.Brush().SetStyle(bsSolid);
    DrawFocusRect(canvas.Handle(), &text);
  }
}

void TZKTButtonControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  wasChecked_ = GetChecked();
  if (button == mbLeft && !Focused() && CanFocus()) {
    focusing_ = true;
    SetFocus();
    focusing_ = false;
    if (!Focused()) return;  // the focus was refused: so is the click
  }
  TZKTCustomPanel::MouseDown(button, shift, x, y);
  if (button != mbLeft) return;
  pressed_ = true;
  Invalidate();
}

void TZKTButtonControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TZKTCustomPanel::MouseUp(button, shift, x, y);
  if (button != mbLeft || !pressed_) return;
  pressed_ = false;
  Invalidate();
  bool inside = x >= 0 && y >= 0 && x < Width() && y < Height();
  if (!inside || wasChecked_ || !CanModify()) return;
  // Checked by the focus it took, the click of this press is still its click.
  if (GetChecked())
    Click();
  else
    SetChecked(true);
}

// ---- TZKTRadioButton ----

TZKTRadioButton::TZKTRadioButton(TComponent* owner) : TZKTButtonControl(owner) {
  GlyphTransparent = true;
  TControlStyle style = ControlStyle();
  style.Exclude(csClickEvents);
  SetControlStyle(style);
}

void TZKTRadioButton::SetChecked(bool value) {
  if (value == checked_) return;
  checked_ = value;
  if (value) {
    if (TWinControl* parent = Parent())
      for (int i = 0; i < parent->ControlCount(); ++i)
        if (auto* other = dynamic_cast<TZKTRadioButton*>(parent->Controls(i)); other && other != this)
          other->SetChecked(false);
    // Loading a form that checks a radio must not run its handler.
    if (!focusing_ && !IsLoading()) Click();
  } else if (Focused()) {
    if (TCustomForm* form = GetParentForm(this)) form->SetActiveControl(nullptr);
  }
  Invalidate();
}

void TZKTRadioButton::DoEnter() {
  TZKTButtonControl::DoEnter();
  if (!checked_ && CanModify()) {
    bool was = focusing_;
    focusing_ = true;
    SetChecked(true);
    focusing_ = was;
  }
}
