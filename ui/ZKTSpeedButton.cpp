/*
 * Draws the speed button in one of the library's button styles and manages its optional combo
 * part, a strip of DropDownComboWidth pixels at the right edge. Outside loading, turning the combo
 * part on or off or changing its width resizes the button by that strip. ComboRect derives the
 * strip from the current width and style border, and both Paint and OpensMenuAt use it. Paint
 * fills or draws the background, then frames and fills the main area, and with the combo part it
 * also frames the strip and draws its arrow. ButtonStyle is streamed through DefineProperties,
 * which also reads the older name Style.
 */
#include "ui/ZKTSpeedButton.h"

#include <algorithm>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/PropertyTable.h"
#include "platform/user/UserDrawing.h"
#include "ui/ZKTUtils.h"

using namespace qf;

QF_REGISTER_CLASS(TZKTCustomSpeedButton, TZKTBaseGraphicButton) {
  using C = TZKTCustomSpeedButton;
  t.Bool("DropDownCombo", &C::DropDownCombo, &C::SetDropDownCombo).Default(false);
  // The default 12 matches the field's initial value in the header.
  t.Int("DropDownComboWidth", &C::DropDownComboWidth, &C::SetDropDownComboWidth).Default(12);
}

QF_REGISTER_CLASS(TZKTSpeedButton, TZKTCustomSpeedButton) {}

// Combo draws with the combo box class, the five listed classic styles with the button class, and
// any other style with the toolbar class.
const char* ZKTButtonStyleThemeClass(TZKTUserButtonStyle style) {
  switch (style) {
    case ubsCombo: return "COMBOBOX";
    case ubsWin31:
    case ubsWin40:
    case ubsTarvel:
    case ubsIntegrated:
    case ubsWin40Ext: return "BUTTON";
    default: return "TOOLBAR";
  }
}

bool ZKTButtonStyleTransparent(TZKTUserButtonStyle style) {
  return style == ubsExplorerColored || style == ubsIntegrated || style == ubsOfficeTransp;
}

namespace {

// The states in which the content is drawn shifted, as if pressed.
bool IsDownState(std::uint8_t state) {
  return state == kZKTStateDown || state == kZKTStatePushed || state == kZKTStateMenuOpen;
}

bool DrawsGlyphFlat(TZKTUserButtonStyle style) {
  return style == ubsFlat || style == ubsFlatUnColored || style == ubsNavigator;
}

}  // namespace

TZKTCustomSpeedButton::TZKTCustomSpeedButton(TComponent* owner) : TZKTBaseGraphicButton(owner) {}

void TZKTCustomSpeedButton::SetButtonStyle(TZKTUserButtonStyle value) {
  if (value == style_) return;
  // Flat styles show the glyph greyed until the mouse comes over it.
  GlyphObject().SetAutoDisabled(DrawsGlyphFlat(value));
  // Entering a transparent style turns Transparent on, leaving one turns it off, and between two
  // opaque styles the current setting is kept. This reads the old style_, so the assignment must
  // come after it.
  if (ZKTButtonStyleTransparent(value))
    SetTransparent(true);
  else if (ZKTButtonStyleTransparent(style_))
    SetTransparent(false);
  style_ = value;
  DoChange();
}

void TZKTCustomSpeedButton::SetDropDownCombo(bool value) {
  if (value == dropDownCombo_) return;
  dropDownCombo_ = value;
  // Example: a 75-pixel button with a 12-pixel strip becomes 87 wide, and 75 again when the part
  // is turned off. While loading, the stored bounds are left as they are.
  if (!IsLoading()) SetBounds(Left(), Top(), Width() + (value ? dropDownComboWidth_ : -dropDownComboWidth_), Height());
  DoChange();
}

void TZKTCustomSpeedButton::SetDropDownComboWidth(int value) {
  // No negative part, and none wider than a screen.
  value = std::clamp(value, 0, 0x7FFF);
  if (value == dropDownComboWidth_) return;
  // Only the difference is applied, so going from 12 to 20 grows a combo button by 8; without the
  // combo part only the value is kept.
  const int change = value - dropDownComboWidth_;
  dropDownComboWidth_ = value;
  if (dropDownCombo_ && !IsLoading()) SetBounds(Left(), Top(), Width() + change, Height());
  DoChange();
}

TRect TZKTCustomSpeedButton::ComboRect() const {
  if (!dropDownCombo_) return Rect(0, 0, 0, 0);
  // Styles with a border wider than one pixel get one extra pixel. Example: width 87, strip 12,
  // border 2 gives (74, 0, 87, height); max keeps left at 0 on a very narrow button.
  const int width = dropDownComboWidth_ + (ZKTButtonStyleBorderWidth(style_) > 1 ? 1 : 0);
  return Rect(std::max(0, Width() - width), 0, Width(), Height());
}

void TZKTCustomSpeedButton::DefineProperties(TFiler& filer) {
  TZKTBaseGraphicButton::DefineProperties(filer);
  // Reads into local copies and applies CtlXP before SetButtonStyle, so the style is set with the
  // CtlXP value read alongside it already in place.
  auto read = [this](TReader& reader) {
    TZKTUserButtonStyle style = style_;
    bool ctlXP = CtlXP();
    ZKTReadUserButtonStyle(reader, style, ctlXP);
    SetCtlXP(ctlXP);
    SetButtonStyle(style);
  };
  // Written only when the style differs from its initial value ubsWin40.
  filer.DefineProperty(
      "ButtonStyle", read, [this](TWriter& writer) { writer.WriteIdent(ZKTUserButtonStyleName(style_)); },
      style_ != ubsWin40);
  // Older forms name it "Style".
  filer.DefineProperty("Style", read, nullptr, false);
}

void TZKTCustomSpeedButton::PaintFrame(TCanvas& canvas, TRect rect, unsigned flags, std::uint8_t state,
                                       bool mouseOver) {
  // When the button is hot, the flags passed on also carry 0x40.
  ZKTDrawUserButtonFrame(canvas, mouseOver, rect, Color(), flags | (mouseOver ? 0x40u : 0u), state, style_);
}

void TZKTCustomSpeedButton::PaintContent(TCanvas& canvas, TRect rect, bool moved) {
  const int border = ZKTButtonStyleBorderWidth(style_);
  // The content sits inside the style's border; a pressed button draws it one pixel right and
  // down.
  InflateRect(&rect, -border, -border);
  if (moved) OffsetRect(&rect, 1, 1);
  if (style_ != ubsCombo) {
    DrawGlyphAndCaption(canvas, rect);
    return;
  }
  // The combo style shows its caption the way a combo box shows its text.
  canvas.Font().Assign(&Font());
  canvas.Brush().SetStyle(bsClear);
  rect.left += 2;
  // DrawTextW takes UTF-16, so the UTF-8 caption is converted; DT_NOPREFIX draws an ampersand as
  // itself.
  std::u16string text = Utf8ToWide(Caption());
  DrawTextW(canvas.Handle(), text.data(), static_cast<int>(text.size()), &rect,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void TZKTCustomSpeedButton::Paint() {
  if (IsLoading() || !Visible()) return;
  TCanvas& canvas = Canvas();
  const TRect client = ClientRect();
  if (!Transparent()) {
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(Color());
    canvas.FillRect(client);
  } else if (HasBackground()) {
    DrawBackground(canvas, client, {0, 0});  // its place in the parent's background comes from the offset
  }
  const std::uint8_t state = State();
  const bool over = state == kZKTStateMouseOver;
  // Rounded corners and the three-dimensional form; themed faces are never drawn here.
  constexpr unsigned kFrame = 0x05;
  if (!dropDownCombo_) {
    // Office buttons latched down light up under the cursor.
    const bool hot =
        over || ((style_ == ubsOffice || style_ == ubsOfficeTransp) && state == kZKTStateDown && MouseInside());
    PaintFrame(canvas, client, kFrame, state, hot);
    PaintContent(canvas, client, IsDownState(state));
    return;
  }
  const TRect arrow = ComboRect();
  // The main part ends where the strip starts.
  const TRect main = Rect(client.left, client.top, arrow.left, client.bottom);
  const bool menuOpen = state == kZKTStateMenuOpen;
  PaintFrame(canvas, main, kFrame, state, over);
  // While the menu is open the strip is drawn as mouse-over and hot, whatever the button state.
  PaintFrame(canvas, arrow, kFrame | 0x180, menuOpen ? static_cast<std::uint8_t>(kZKTStateMouseOver) : state,
             over || menuOpen);
  // The main content does not shift while the menu is open.
  PaintContent(canvas, main, IsDownState(state) && !menuOpen);
  constexpr int kArrowSize = 3;
  // Centres a span 2x3-1 = 5 pixels wide and 3 high in the strip, one pixel further when pressed.
  // Example: strip 74..87, height 22 gives x = (161-5)/2 = 78 and y = (22-3)/2 = 9.
  const int x = (arrow.left + arrow.right - (2 * kArrowSize - 1)) / 2 + (IsDownState(state) ? 1 : 0);
  const int y = (arrow.top + arrow.bottom - kArrowSize) / 2 + (IsDownState(state) ? 1 : 0);
  ZKTDrawArrow(canvas, x, y, Enabled(), true, clBtnText, kArrowSize);
}
