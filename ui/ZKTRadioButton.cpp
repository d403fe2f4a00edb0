/*
 * Registers the streamed properties of the check-style button and the radio button, then
 * implements both. TZKTButtonControl keeps its glyph strip in glyphs_. Glyphs() builds the strip
 * lazily through CreateGlyphs, and RecreateGlyphs drops it whenever a setting that shapes it
 * changes. Paint draws the background, then LayOut draws the glyph and caption and records their
 * rectangles for DrawFocus. The mouse handlers track a press in pressed_ and check the control on
 * a release inside it. TZKTRadioButton adds the group rules: Group collects the radio siblings in
 * tab order, SetChecked unchecks the others, and UpdateTabStops and MoveChoice provide the
 * keyboard behaviour.
 */
#include "ui/ZKTRadioButton.h"

#include <algorithm>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/PropertyTable.h"
#include "platform/user/UserDrawing.h"
#include "platform/vcl/ControlMessages.h"
#include "platform/vcl/Forms.h"
#include "ui/ZKTImage.h"
#include "ui/ZKTUtils.h"

using namespace qf;

// The names are listed in the enum's declaration order, so each name maps to the value at its
// position.
QF_REGISTER_ENUM(TZKTGlyphTextFocusStyle, "fcNone", "fcControl", "fcText", "fcGlyph", "fcGlyphText");

QF_REGISTER_CLASS(TZKTCheckLayout, TZKTGlyphTextLayout) {}

QF_REGISTER_CLASS(TZKTButtonControl, TZKTCustomPanel) {
  using C = TZKTButtonControl;
  t.Object("Alignment", [](C& c) -> TPersistent* { return &c.Alignment(); });
  t.Bool("AutoSize", &C::AutoSize, &C::SetAutoSize).Default(false);
  t.Bool("DownGlyph", &C::DownGlyph).Default(false);
  t.Color("FocusColor", &C::FocusColor, &C::SetFocusColor).Default(0x808080);
  t.Enum("FocusStyle", &C::FocusStyle, &C::SetFocusStyle).Default(fcText);
  t.Object("Font3D", [](C& c) -> TPersistent* { return &c.Font3D(); });
  t.Bool("GlyphFlat", &C::GlyphFlat, &C::SetGlyphFlat).Default(false);
  t.Int("GlyphSize", &C::GlyphSize, &C::SetGlyphSize);
  t.Color("GlyphTransparentColor", &C::GlyphTransparentColor, &C::SetGlyphTransparentColor).Default(0x008080);
  t.Bool("ReadOnly", &C::ReadOnly).Default(false);
  t.Bool("UseBitmap", &C::UseBitmap, &C::SetUseBitmap).Default(false);
  t.Bool("UseFocusColor", &C::UseFocusColor, &C::SetUseFocusColor).Default(false);
}

QF_REGISTER_CLASS(TZKTRadioButton, TZKTButtonControl) {
  using C = TZKTRadioButton;
  t.Bool("Checked", &C::Checked, &C::SetChecked).Default(false);
  t.Bool("Flat", &C::Flat, &C::SetFlat).Default(false);
  t.Bool("GlyphTransparent", &C::GlyphTransparent).Default(true);
  // GlyphSize is registered again here, this time with a default of 13, the value glyphSize_
  // starts with.
  t.Int("GlyphSize", &C::GlyphSize, &C::SetGlyphSize).Default(13);
}

// ---- TZKTButtonControl ----

TZKTButtonControl::TZKTButtonControl(TComponent* owner)
    : TZKTCustomPanel(owner),
      alignment_(std::make_unique<TZKTCheckLayout>()),
      font3D_(std::make_unique<TZKT3DCaption>()) {
  // Keeps the position and sets the initial size to 105x17.
  SetBounds(Left(), Top(), 105, 17);
  SetTabStop(true);
  // A change to the layout or to the 3D caption can alter the size the control needs, so both
  // resize and repaint.
  alignment_->OnChange = [this](TObject*) { Relayout(); };
  font3D_->OnChange = [this](TObject*) { Relayout(); };
}

// The callbacks capture this, so they are cleared before the owned objects are destroyed after
// this body.
TZKTButtonControl::~TZKTButtonControl() {
  alignment_->OnChange = nullptr;
  font3D_->OnChange = nullptr;
}

void TZKTButtonControl::Relayout() {
  // While locked, changes neither resize nor repaint.
  if (Locked()) return;
  DoAutoSize();
  Invalidate();
}

void TZKTButtonControl::SetGlyphFlat(bool value) {
  if (value == glyphFlat_) return;
  glyphFlat_ = value;
  RecreateGlyphs();
}

void TZKTButtonControl::SetGlyphSize(int value) {
  // Out-of-range sizes are clamped rather than rejected: 0 becomes 1 and 300 becomes 255.
  value = std::clamp(value, 1, 255);
  if (value == glyphSize_) return;
  glyphSize_ = value;
  RecreateGlyphs();
}

void TZKTButtonControl::SetUseBitmap(bool value) {
  if (value == useBitmap_) return;
  useBitmap_ = value;
  RecreateGlyphs();
}

void TZKTButtonControl::SetGlyphTransparentColor(TColor value) {
  if (value == glyphTransparentColor_) return;
  glyphTransparentColor_ = value;
  // The built-in strip is drawn on this colour.
  if (!useBitmap_) RecreateGlyphs();
  Invalidate();
}

void TZKTButtonControl::SetAutoSize(bool value) {
  if (value == autoSize_) return;
  autoSize_ = value;
  DoAutoSize();
}

void TZKTButtonControl::SetFocusStyle(TZKTGlyphTextFocusStyle value) {
  if (value == focusStyle_) return;
  focusStyle_ = value;
  Invalidate();
}

void TZKTButtonControl::SetFocusColor(TColor value) {
  if (value == focusColor_) return;
  focusColor_ = value;
  Invalidate();
}

void TZKTButtonControl::SetUseFocusColor(bool value) {
  if (value == useFocusColor_) return;
  useFocusColor_ = value;
  Invalidate();
}

// Only drops the strip; Glyphs() rebuilds it on next use. DoAutoSize reaches Glyphs() through
// LayOut, so with AutoSize on, the strip is rebuilt at once.
void TZKTButtonControl::RecreateGlyphs() {
  glyphs_.reset();
  DoAutoSize();
  Invalidate();
}

void TZKTButtonControl::ImageListChange(int flag) {
  // Only a strip taken from the image list depends on the list's contents.
  if (useBitmap_) RecreateGlyphs();
  TZKTCustomPanel::ImageListChange(flag);
}

void TZKTButtonControl::Loaded() {
  // Runs after the base's Loaded so that the strip and the auto size come from the loaded property
  // values.
  TZKTCustomPanel::Loaded();
  RecreateGlyphs();
}

TBitmap& TZKTButtonControl::Glyphs() {
  if (!glyphs_) {
    glyphs_ = std::make_unique<TBitmap>();
    CreateGlyphs(*glyphs_);
  }
  return *glyphs_;
}

void TZKTButtonControl::CreateGlyphs(TBitmap& strip) {
  auto* list = dynamic_cast<IZKTPictureList*>(ImageList());
  // The list's picture is used only when UseBitmap is set, the list offers IZKTPictureList, and it
  // holds the picture. Otherwise the system-drawn strip below is built.
  if (useBitmap_ && list != nullptr && list->HasPicture(ListIndex(), ImageIndex())) {
    const SIZE size = list->PictureSize(ListIndex());
    // A strip is a row of small glyphs; a list claiming more is not taken.
    if (size.cx > 0 && size.cy > 0 && size.cx <= 4096 && size.cy <= 1024) {
      strip.SetSize(size.cx, size.cy);
      strip.Canvas().Brush().SetColor(glyphTransparentColor_);
      strip.Canvas().FillRect(TRect{0, 0, size.cx, size.cy});
      list->DrawPicture(strip.Canvas(), TRect{0, 0, size.cx, size.cy}, ListIndex(), ImageIndex(), 64);
      return;
    }
  }
  // Unchecked, unchecked inactive, checked, checked inactive; a flat control
  // has four more in front of them.
  static constexpr UINT kStates[] = {0, DFCS_INACTIVE, DFCS_CHECKED, DFCS_CHECKED | DFCS_INACTIVE};
  // Example: a GlyphSize of 13 on a flat control gives a 104x13 strip of eight cells.
  const int count = Flat() ? 8 : 4;
  strip.SetSize(glyphSize_ * count, glyphSize_);
  strip.Canvas().Brush().SetColor(glyphTransparentColor_);
  strip.Canvas().FillRect(TRect{0, 0, glyphSize_ * count, glyphSize_});
  for (int i = 0; i < count; ++i) {
    // Every cell is drawn flat when GlyphFlat is set; otherwise only the first four cells of a
    // flat control are. For example, cell 6 of a flat control gets DFCS_CHECKED without DFCS_FLAT.
    UINT state =
        DFCS_BUTTONRADIO | kStates[i % 4] | (glyphFlat_ || (Flat() && i < 4) ? static_cast<UINT>(DFCS_FLAT) : 0u);
    TRect r{i * glyphSize_, 0, (i + 1) * glyphSize_, glyphSize_};
    DrawFrameControl(strip.Canvas().Handle(), &r, DFC_BUTTON, state);
  }
}

// Example: a checked, disabled control gives base 3, and a flat unfocused control then shows index
// 7. On a non-flat control, a press with DownGlyph asks for 7, which is past a four-cell strip, so
// 3 is shown.
int TZKTButtonControl::GlyphIndex() {
  int base = 2 * (GetChecked() ? 1 : 0) + (Enabled() ? 0 : 1);
  int count = Glyphs().Width() / std::max(1, GlyphWidth());
  int index = base;
  if (pressed_ && DownGlyph)
    index = base + (Flat() ? 8 : 4);
  else if (Flat() && !Focused())
    index = base + 4;
  // The strip holds no pressed glyphs: an index past it shows the glyph
  // without the pressed offset instead of reading beyond the bitmap.
  return index < count ? index : base;
}

void TZKTButtonControl::LayOut(TCanvas& canvas, const TRect& rect, unsigned stateFlags, TRect& text, TRect& glyph) {
  canvas.Font().Assign(&Font());
  canvas.Brush().SetStyle(bsClear);
  TBitmap& strip = Glyphs();
  const int width = GlyphWidth(), index = GlyphIndex();
  // Clipped to the strip: a glyph the strip does not hold in full is cut, not read past.
  const TRect source{std::min(index * width, strip.Width()), 0, std::min((index + 1) * width, strip.Width()),
                     strip.Height()};
  // A strip whose cells are zero wide passes no glyph canvas, so only the caption is laid out.
  ZKTDrawGlyphAndText(canvas, Utf8ToWide(Caption()), font3D_.get(), rect, *alignment_,
                      width > 0 ? &strip.Canvas() : nullptr, nullptr, source,
                      GlyphTransparent ? glyphTransparentColor_ : clNone,
                      stateFlags | (Enabled() ? kZKTTextEnabled : 0u), DT_SINGLELINE, text, glyph);
}

void TZKTButtonControl::DoAutoSize() {
  if (!autoSize_ || IsLoading()) return;
  // Lays out on a 1x1 scratch bitmap so the sizes can be measured without drawing on the control.
  TBitmap scratch;
  scratch.SetSize(1, 1);
  TRect text, glyph;
  LayOut(scratch.Canvas(), TRect{0, 0, std::max(Width(), 1), std::max(Height(), 1)}, kZKTLayoutTopLeft, text, glyph);
  const int width = std::max(text.right, glyph.right), height = std::max(text.bottom, glyph.bottom);
  // The control is resized only when the measured extent is non-empty and differs from the current
  // size.
  if (width > 0 && height > 0 && (width != Width() || height != Height())) SetBounds(Left(), Top(), width, height);
}

void TZKTButtonControl::DrawFocus(TCanvas& canvas) {
  if (!Focused() || focusStyle_ == fcNone) return;
  TRect r = ClientRect();
  // fcControl falls to the default case and keeps the client rectangle.
  switch (focusStyle_) {
    case fcText: r = textRect_; break;
    case fcGlyph: r = glyphRect_; break;
    case fcGlyphText:
      r = TRect{std::min(textRect_.left, glyphRect_.left), std::min(textRect_.top, glyphRect_.top),
                std::max(textRect_.right, glyphRect_.right), std::max(textRect_.bottom, glyphRect_.bottom)};
      break;
    default: break;
  }
  // Without a focus colour, DrawFocusRect draws the standard focus rectangle; otherwise a dotted
  // rectangle in FocusColor is drawn and the pen is set back to solid.
  if (!useFocusColor_) {
    canvas.Brush().SetStyle(bsSolid);
    DrawFocusRect(canvas.Handle(), &r);
    return;
  }
  canvas.Pen().SetStyle(psDot);
  canvas.Pen().SetWidth(1);
  canvas.Pen().SetColor(focusColor_);
  canvas.Brush().SetStyle(bsClear);
  canvas.Rectangle(r);
  canvas.Pen().SetStyle(psSolid);
}

void TZKTButtonControl::Paint() {
  TCanvas& canvas = Canvas();
  const TRect client = ClientRect();
  if (UsesParentBackground()) {
    DrawBackground(canvas, client, {0, 0});
  } else {
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(Color());
    canvas.FillRect(client);
  }
  // LayOut stores the rectangles in textRect_ and glyphRect_ before DrawFocus reads them, and the
  // focus is drawn last so it lies on top.
  LayOut(canvas, client, 0, textRect_, glyphRect_);
  DrawFocus(canvas);
}

void TZKTButtonControl::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_DIALOGCHAR:
      // The caption's accelerator focuses the control and checks it, as a click would.
      if (Enabled() && IsAccel(static_cast<char32_t>(message.WParam), Caption()) && CanFocus()) {
        SetFocus();
        if (Focused() && !GetChecked() && CanModify()) SetChecked(true);
        message.Result = 1;
        return;
      }
      break;
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED:
      // The base handles the message first, so Relayout measures the new font or caption.
      TZKTCustomPanel::WndProc(message);
      Relayout();
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The focus rectangle (and a flat glyph) shows where the keyboard is.
      TZKTCustomPanel::WndProc(message);
      Invalidate();
      return;
    default: break;
  }
  TZKTCustomPanel::WndProc(message);
}

void TZKTButtonControl::MouseEnter() {
  TZKTCustomPanel::MouseEnter();
  if (Flat()) Invalidate();  // the hot look
}

void TZKTButtonControl::MouseExit() {
  TZKTCustomPanel::MouseExit();
  if (Flat()) Invalidate();
}

void TZKTButtonControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // The checked state is recorded before anything else, so MouseUp can tell whether the press
  // started on a control that was already checked.
  wasChecked_ = GetChecked();
  if (button == mbLeft && !Focused() && CanFocus()) {
    SetFocus();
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
  // Releasing outside the control cancels the click, and so does a control that was already
  // checked when pressed.
  bool inside = x >= 0 && y >= 0 && x < Width() && y < Height();
  if (!inside || wasChecked_ || !CanModify()) return;
  // Checked meanwhile by a handler of the press, the click is still its click.
  if (GetChecked())
    Click();
  else
    SetChecked(true);
}

// ---- TZKTRadioButton ----

TZKTRadioButton::TZKTRadioButton(TComponent* owner) : TZKTButtonControl(owner) {
  // Without csClickEvents, OnClick comes from the calls to Click in SetChecked and MouseUp.
  GlyphTransparent = true;
  TControlStyle style = ControlStyle();
  style.Exclude(csClickEvents);
  SetControlStyle(style);
}

void TZKTRadioButton::SetChecked(bool value) {
  if (value == checked_) return;
  // checked_ changes before the others are unchecked, so the UpdateTabStops calls they make
  // already see this radio as the group's choice.
  checked_ = value;
  if (value)
    for (TZKTRadioButton* other : Group(Parent()))
      if (other != this) other->SetChecked(false);
  UpdateTabStops(Parent());
  Invalidate();
  if (value) {
    // Loading a form that checks a radio must not run its handler.
    if (!IsLoading()) Click();
  } else if (Focused()) {
    if (TCustomForm* form = GetParentForm(this)) form->SetActiveControl(nullptr);
  }
}

void TZKTRadioButton::SetParent(TWinControl* parent) {
  TWinControl* old = Parent();
  // A move between parents changes two groups, so both have their tab stops recomputed.
  TZKTButtonControl::SetParent(parent);
  if (old == parent) return;
  UpdateTabStops(old);
  UpdateTabStops(parent);
}

void TZKTRadioButton::Loaded() {
  TZKTButtonControl::Loaded();
  UpdateTabStops(Parent());
}

std::vector<TZKTRadioButton*> TZKTRadioButton::Group(const TWinControl* parent) {
  std::vector<TZKTRadioButton*> group;
  if (parent == nullptr) return group;
  for (int i = 0; i < parent->ControlCount(); ++i)
    if (auto* radio = dynamic_cast<TZKTRadioButton*>(parent->Controls(i))) group.push_back(radio);
  // stable_sort keeps radios that share a TabOrder in the parent's control order.
  std::stable_sort(group.begin(), group.end(),
                   [](const TZKTRadioButton* a, const TZKTRadioButton* b) { return a->TabOrder() < b->TabOrder(); });
  return group;
}

// Example: with three radios and none checked, only the first in tab order is a tab stop; once the
// second is checked, only the second is.
void TZKTRadioButton::UpdateTabStops(const TWinControl* parent) {
  const std::vector<TZKTRadioButton*> group = Group(parent);
  const bool anyChecked =
      std::any_of(group.begin(), group.end(), [](const TZKTRadioButton* radio) { return radio->checked_; });
  for (TZKTRadioButton* radio : group) radio->SetTabStop(anyChecked ? radio->checked_ : radio == group.front());
}

void TZKTRadioButton::KeyDown(WORD& key, TShiftState shift) {
  TZKTButtonControl::KeyDown(key, shift);
  // Arrow keys and Space pressed with Alt or Ctrl are left to the base. Setting key to 0 marks a
  // key as consumed.
  if (shift.Contains(ssAlt) || shift.Contains(ssCtrl)) return;
  switch (key) {
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      MoveChoice(key == VK_RIGHT || key == VK_DOWN);
      key = 0;
      break;
    case VK_SPACE:
      if (!checked_ && CanModify()) SetChecked(true);
      key = 0;
      break;
    default: break;
  }
}

// Stops at the first radio in the chosen direction that can take the focus, and checks it only if
// it then has the focus.
void TZKTRadioButton::MoveChoice(bool forward) {
  const std::vector<TZKTRadioButton*> group = Group(Parent());
  const auto here = std::find(group.begin(), group.end(), this);
  if (here == group.end()) return;
  const auto count = static_cast<std::ptrdiff_t>(group.size());
  const std::ptrdiff_t at = here - group.begin();
  for (std::ptrdiff_t step = 1; step < count; ++step) {
    // The double modulo keeps the index non-negative. Example: at 0 of 3, going backward with step
    // 1 gives ((0 - 1) % 3 + 3) % 3 = 2.
    TZKTRadioButton* next = group[static_cast<std::size_t>(((at + (forward ? step : -step)) % count + count) % count)];
    if (!next->CanFocus()) continue;
    next->SetFocus();
    if (next->Focused() && !next->checked_ && next->CanModify()) next->SetChecked(true);
    return;
  }
}
