/*
 * Implements the owner-drawn graphic button and its image-faced variant. The base button keeps a
 * state byte that mouse, accelerator and enable events drive through SetState, which repaints and
 * starts or stops a hover poll. Pressed buttons that share a GroupIndex on one parent lift each
 * other through BroadcastGroup. The faced button maps each state to a list and image index in a
 * nine-entry face table, falling back to a shared face when one is missing. It composes face,
 * background and caption off-screen in Paint and hit-tests against see-through face pixels. The
 * face table is read in the current binary form and two older ones, and written only in the
 * current form.
 */
#include "ui/ZKTButtons.h"

#include <algorithm>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/PropertyTable.h"
#include "platform/user/UserDrawing.h"
#include "platform/user/Windows.h"
#include "platform/vcl/ControlMessages.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "ui/ZKTUtils.h"

using namespace qf;

QF_REGISTER_CLASS(TZKTBaseGraphicButton, TZKTBaseControl) {
  using C = TZKTBaseGraphicButton;
  t.Object("ButtonLayout", [](C& b) -> TPersistent* { return &b.ButtonLayout(); });
  t.Object("FontFX", [](C& b) -> TPersistent* { return &b.FontFX(); });
  t.Object("Glyph", [](C& b) -> TPersistent* { return &b.Glyph(); });
  t.Int("NumGlyphs", &C::NumGlyphs, &C::SetNumGlyphs).Default(1);
  t.Bool("UseCaption", &C::UseCaption, &C::SetUseCaption).Default(true);
  t.Bool("MultiLine", &C::MultiLine, &C::SetMultiLine).Default(false);
  t.Color("EnterColor", &C::EnterColor, &C::SetEnterColor).Default(clWindowText);
  t.Bool("EnterColorChange", &C::EnterColorChange, &C::SetEnterColorChange).Default(false);
  t.Bool("Transparent", &C::Transparent, &C::SetTransparent).Default(false);
  t.Bool("AllowMouseOver", &C::AllowMouseOver).Default(false);
  t.Bool("AllowAllUp", &C::AllowAllUp, &C::SetAllowAllUp).Default(false);
  t.Int("GroupIndex", &C::GroupIndex, &C::SetGroupIndex).Default(0);
  t.Bool("Pressed", &C::Pressed, &C::SetPressed).Default(false);
  t.Bool("RepeatedClick", &C::RepeatedClick).Default(false);
  t.Int("RepeatingDelay", &C::RepeatingDelay).Default(500);
  t.Int("RepeatingInterval", &C::RepeatingInterval).Default(100);
  t.Bool("UseGlobalTimer", &C::UseGlobalTimer).Default(false);
  t.Bool("HideHint", &C::HideHint).Default(true);
  t.Reference("DropDownMenu", &C::DropDownMenu, &C::SetDropDownMenu);
  t.Int("DropDownIndent", &C::DropDownIndent).Default(0);
  t.Bool("DropDownRight", &C::DropDownRight).Default(false);
  t.Event("OnDropDown", &C::OnDropDown);
}

QF_REGISTER_CLASS(TZKTCustomMMButton, TZKTBaseGraphicButton) {}

QF_REGISTER_CLASS(TZKTMMButton, TZKTCustomMMButton) {
  using C = TZKTMMButton;
  t.Reference("ButtonFaceImageList", &C::ButtonFaceImageList, &C::SetButtonFaceImageList);
  t.Int("CaptionDown", &C::CaptionDown, &C::SetCaptionDown).Default(1);
  t.Bool("AllowTransparency", &C::AllowTransparency).Default(true);
  t.Bool("ForceTransparent", &C::ForceTransparent).Default(true);
  t.Bool("QuickDraw", &C::QuickDraw, &C::SetQuickDraw).Default(false);
  t.Enum("ButtonFaceStyle", &C::ButtonFaceStyle, &C::SetButtonFaceStyle).Default(sbNone);
}

// ---- the engine ----

namespace {

// The farthest a caption or a menu is moved: beyond it nothing would show,
// and the sums stay far from overflowing.
constexpr int kMaxShift = 0x7FFF;

}  // namespace

TZKTBaseGraphicButton::TZKTBaseGraphicButton(TComponent* owner)
    : TZKTBaseControl(owner),
      layout_(std::make_unique<TZKTButtonLayout>()),
      fontFX_(std::make_unique<TZKTFxCaption>()),
      glyph_(std::make_unique<TZKTGlyph>()) {
  // The engine clicks on release itself; the framework clicking too would
  // make every press two clicks.
  TControlStyle style = ControlStyle();
  style.Exclude(csClickEvents);
  style.Include(csOpaque);
  SetControlStyle(style);
  SetColor(clBtnFace);
  SetBounds(Left(), Top(), 25, 25);
  // Layout and glyph changes only repaint. Font-effect changes go through FontChanged, which also
  // checks that a rotated caption has a TrueType font.
  layout_->OnChange = [this](TObject* sender) { LookChanged(sender); };
  fontFX_->OnChange = [this](TObject* sender) { FontChanged(sender); };
  glyph_->OnChange = [this](TObject* sender) { LookChanged(sender); };
}

TZKTBaseGraphicButton::~TZKTBaseGraphicButton() {
  // The menu's free notification is dropped so the menu cannot reach this button later. The change
  // handlers are cleared because the owned layout, effects and glyph are destroyed only after this
  // body runs.
  if (dropDownMenu_ != nullptr) dropDownMenu_->RemoveFreeNotification(this);
  layout_->OnChange = nullptr;
  fontFX_->OnChange = nullptr;
  glyph_->OnChange = nullptr;
}

void TZKTBaseGraphicButton::LookChanged(TObject*) {
  if (!IsLoading()) DoChange();
}

void TZKTBaseGraphicButton::SetUseCaption(bool value) {
  if (value == useCaption_) return;
  useCaption_ = value;
  LookChanged(this);
}

void TZKTBaseGraphicButton::SetMultiLine(bool value) {
  if (value == multiLine_) return;
  multiLine_ = value;
  LookChanged(this);
}

void TZKTBaseGraphicButton::SetEnterColor(TColor value) {
  if (value == enterColor_) return;
  enterColor_ = value;
  LookChanged(this);
}

void TZKTBaseGraphicButton::SetEnterColorChange(bool value) {
  if (value == enterColorChange_) return;
  enterColorChange_ = value;
  LookChanged(this);
}

void TZKTBaseGraphicButton::SetTransparent(bool value) {
  if (value == transparent_) return;
  transparent_ = value;
  ZKTSetOpaqueStyle(*this, !value);
  if (Visible()) DoChange();
}

void TZKTBaseGraphicButton::DoChange() {
  // Nothing is drawn inside an update or while Busy. A transparent button with no background to
  // compose only invalidates; any other button repaints at once, and only when its parent has a
  // window handle.
  if (UpdateCount() > 0 || Busy()) return;
  if (transparent_ && !HasBackground())
    Invalidate();
  else if (Parent() != nullptr && Parent()->HandleAllocated())
    Repaint();
}

void TZKTBaseGraphicButton::DrawGlyphAndCaption(TCanvas& canvas, const TRect& rect) {
  canvas.Font().Assign(&Font());
  // The enter colour covers every state from kZKTStateMouseOver to kZKTStateMenuOpen, so it relies
  // on the numeric order of the state constants.
  if (state_ >= kZKTStateMouseOver && state_ <= kZKTStateMenuOpen && AllowMouseOver && enterColorChange_)
    canvas.Font().SetColor(enterColor_);
  canvas.Brush().SetStyle(bsClear);
  const std::u16string caption = useCaption_ ? Utf8ToWide(Caption()) : std::u16string();
  // Multi-line captions wrap and centre each line; otherwise the caption stays on one line.
  const unsigned lines = multiLine_ ? DT_WORDBREAK | DT_CENTER : DT_SINGLELINE;
  TRect textOut, glyphOut;
  glyph_->Draw(canvas, rect, caption, *layout_, fontFX_.get(), state_, Enabled() ? kZKTTextEnabled : 0u, lines, textOut,
               glyphOut);
}

void TZKTBaseGraphicButton::SetState(std::uint8_t value, bool force) {
  // With force, an unchanged state still goes through the bookkeeping and the repaint.
  if (value == state_ && !force) return;
  // For a press, previous_ keeps only whether the button was already down; a mouse-over before the
  // press is remembered as up.
  if (value == kZKTStatePushed || value == kZKTStateDown)
    previous_ = state_ == kZKTStateDown ? kZKTStateDown : kZKTStateUp;
  else
    previous_ = state_;
  const std::uint8_t old = state_;
  state_ = value;
  if (AllowMouseOver) {
    // While the mouse is over the button a poll checks that it still is:
    // a leave the windowing layer misses must not leave the button lit.
    if (old == kZKTStateMouseOver && hover_) hover_->SetEnabled(false);
    if (value == kZKTStateMouseOver && !pressed_) {
      // The poll timer is made at first need with a 100 ms interval and is reused afterwards.
      if (!hover_) hover_ = MakeTimer(100, [this] { HoverTick(); });
      hover_->SetEnabled(true);
    }
  }
  if (Visible()) DoChange();
}

std::unique_ptr<TZKTTimer> TZKTBaseGraphicButton::MakeTimer(int interval, std::function<void()> tick) {
  // Intervals are clamped to 1..65535 ms: a RepeatingDelay of 0 gives 1, and one of 100000 gives
  // 65535.
  return std::make_unique<TZKTTimer>(static_cast<TZKTTimerInterval>(std::clamp(interval, 1, 0xFFFF)), UseGlobalTimer,
                                     true, [tick = std::move(tick)](TObject*) { tick(); });
}

void TZKTBaseGraphicButton::HoverTick() {
  // A state that has moved on ends the check. If the cursor position cannot be read, the button
  // stays as it is.
  if (state_ != kZKTStateMouseOver) return;
  POINT screen{};
  if (!GetCursorPos(&screen)) return;
  const TPoint at = ScreenToClient(TPoint{screen.x, screen.y});
  if (IsInsideButton(at.x, at.y)) return;
  mouseInside_ = false;
  SetState(RestingState());
}

// The right and bottom edges are outside: a 25-pixel-wide button takes x from 0 to 24.
bool TZKTBaseGraphicButton::IsInsideButton(int x, int y) { return x >= 0 && y >= 0 && x < Width() && y < Height(); }

void TZKTBaseGraphicButton::SetEnabled(bool enabled) {
  TZKTBaseControl::SetEnabled(enabled);
  SetState(RestingState());
}

void TZKTBaseGraphicButton::MouseEnter() {
  TZKTBaseControl::MouseEnter();
  mouseInside_ = true;
  // A pressed group button keeps its down look, and a press in progress keeps its state.
  if (AllowMouseOver && Enabled() && !pressed_ && !mouseWentDown_) SetState(kZKTStateMouseOver);
}

void TZKTBaseGraphicButton::MouseExit() {
  TZKTBaseControl::MouseExit();
  mouseInside_ = false;
  if (HideHint) Application().CancelHint();
  // During a press the state is left alone, so moving back over the button shows it pushed again.
  if (Enabled() && !mouseWentDown_) SetState(RestingState());
}

void TZKTBaseGraphicButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TZKTBaseControl::MouseDown(button, shift, x, y);
  // A press starts only on the left button, on an enabled button, at a point the hit test accepts.
  if (button != mbLeft || !Enabled() || !IsInsideButton(x, y)) return;
  if (dropDownMenu_ != nullptr && OpensMenuAt(x, y)) {
    // A press while the menu is showing only drops the menu-open look; otherwise the menu opens.
    // In both cases no press begins.
    if (state_ == kZKTStateMenuOpen)
      SetState(kZKTStateMouseOver);
    else
      DoDropDown();
    return;
  }
  mouseWentDown_ = true;
  // A pressed group button shows as down while held; any other button shows as pushed.
  SetState(groupIndex_ != 0 && pressed_ ? kZKTStateDown : kZKTStatePushed);
  if (!RepeatedClick) return;
  // A repeating button clicks once on the press and then at each tick. The timer is built with
  // RepeatingDelay, and its first tick switches it to RepeatingInterval.
  Click();
  repeat_ = MakeTimer(RepeatingDelay, [this] { RepeatTick(); });
}

void TZKTBaseGraphicButton::RepeatTick() {
  // Ticks click only while the state is pushed. Dragging off the button sets the resting state and
  // pauses the clicks without stopping the timer; dragging back resumes them.
  if (state_ != kZKTStatePushed || !repeat_) return;
  repeat_->SetInterval(static_cast<TZKTTimerInterval>(std::clamp(RepeatingInterval, 1, 0xFFFF)));
  Click();
}

void TZKTBaseGraphicButton::MouseMove(TShiftState shift, int x, int y) {
  TZKTBaseControl::MouseMove(shift, x, y);
  if (!mouseWentDown_) {
    // Over the see-through parts of a face the button is not lit.
    if (AllowMouseOver && Enabled() && !pressed_ && mouseInside_)
      SetState(IsInsideButton(x, y) ? kZKTStateMouseOver : kZKTStateUp);
    return;
  }
  // During a press the look follows the pointer: pushed or down inside the button, resting outside
  // it.
  if (IsInsideButton(x, y))
    SetState(groupIndex_ != 0 && pressed_ ? kZKTStateDown : kZKTStatePushed);
  else
    SetState(RestingState());
}

void TZKTBaseGraphicButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TZKTBaseControl::MouseUp(button, shift, x, y);
  if (button != mbLeft || !mouseWentDown_) return;
  mouseWentDown_ = false;
  repeat_.reset();
  // This is the plain rectangle, not the hit test, so a release over a see-through part of a face
  // still counts.
  bool inside = x >= 0 && y >= 0 && x < Width() && y < Height();
  if (!inside) {
    SetState(RestingState());
    return;
  }
  // A group button toggles. SetPressed refuses to lift it when the group must keep one button
  // down.
  if (groupIndex_ != 0) SetPressed(!pressed_);
  // A repeating button has already clicked on the press and on its ticks.
  if (!RepeatedClick) Click();
  // The click may have disabled the button (a Start that found nothing to
  // convert): it then looks disabled, not lit.
  bool over = Enabled() && AllowMouseOver && IsInsideButton(x, y);
  SetState(over && !pressed_ ? static_cast<std::uint8_t>(kZKTStateMouseOver) : RestingState());
}

void TZKTBaseGraphicButton::SetDropDownMenu(TPopupMenu* menu) {
  if (menu == dropDownMenu_) return;
  // The free notification lets Notification clear the pointer when the menu is destroyed.
  if (dropDownMenu_ != nullptr) dropDownMenu_->RemoveFreeNotification(this);
  dropDownMenu_ = menu;
  if (dropDownMenu_ != nullptr) dropDownMenu_->FreeNotification(this);
}

void TZKTBaseGraphicButton::Notification(TComponent* component, TOperation operation) {
  TZKTBaseControl::Notification(component, operation);
  if (operation == opRemove && component == dropDownMenu_) dropDownMenu_ = nullptr;
}

void TZKTBaseGraphicButton::DoDropDown() {
  if (dropDownMenu_ == nullptr) return;
  SetState(kZKTStateMenuOpen);
  // The menu opens at the button's bottom-left corner, or at its top-right with DropDownRight. It
  // is shifted sideways by DropDownIndent, clamped to ±32767.
  TPoint at = ClientToScreen(DropDownRight ? TPoint{Width(), 0} : TPoint{0, Height()});
  dropDownMenu_->PopupComponent = this;
  dropDownMenu_->Popup(at.x + std::clamp(DropDownIndent, -kMaxShift, kMaxShift), at.y);
  if (OnDropDown) OnDropDown(this);
  // A press that opened the menu must not leave the mouse captured.
  if (HWND captured = GetCapture()) SendMessageA(captured, WM_CANCELMODE, 0, 0);
  SetState(kZKTStateMouseOver);
}

void TZKTBaseGraphicButton::Accelerate() {
  // A mnemonic opens or closes the drop-down menu, clicks an ungrouped button, and toggles a
  // grouped one unless that button is down in a group that must keep one down.
  if (dropDownMenu_ != nullptr) {
    if (state_ == kZKTStateMenuOpen)
      SetState(kZKTStateMouseOver);
    else
      DoDropDown();
    return;
  }
  if (groupIndex_ == 0) {
    Click();
    return;
  }
  if (pressed_ && !allowAllUp_) return;
  SetPressed(!pressed_);
  // Without AllowMouseOver the toggle ends here, with the state that SetPressed set.
  if (!AllowMouseOver) return;
  if (pressed_) {
    SetState(kZKTStateDown);
    Click();
  } else {
    SetState(kZKTStateUp);
  }
}

void TZKTBaseGraphicButton::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_DIALOGCHAR:
      // A mnemonic is taken only when the button and its parent are both enabled and visible;
      // Result 1 reports it handled.
      if (Enabled() && Visible() && Parent() != nullptr && Parent()->Enabled() && Parent()->Visible() &&
          IsAccel(static_cast<char32_t>(message.WParam), Caption())) {
        Accelerate();
        message.Result = 1;
        return;
      }
      break;
    case CM_FONTCHANGED:
      TZKTBaseControl::WndProc(message);
      FontChanged(&Font());
      return;
    default: break;
  }
  TZKTBaseControl::WndProc(message);
}

void TZKTBaseGraphicButton::FontChanged(TObject* sender) {
  if (IsLoading()) return;
  // A rotated caption needs a TrueType font. A 1-by-1 bitmap supplies a canvas on which the
  // button's font is tested.
  if (fontFX_->Angle() != 0) {
    TBitmap scratch;
    scratch.SetSize(1, 1);
    scratch.Canvas().Font().Assign(&Font());
    if (!ZKTIsTrueTypeFont(scratch.Canvas())) {
      // Whichever side changed gives way: a new non-TrueType font drops the angle to 0, and a new
      // angle switches the font to Arial.
      if (sender == &Font())
        fontFX_->SetAngle(0);
      else if (sender == fontFX_.get())
        Font().SetName("Arial");
    }
  }
  DoChange();
}

void TZKTBaseGraphicButton::DblClick() {
  if (pressed_) TZKTBaseControl::DblClick();
}

void TZKTBaseGraphicButton::Loaded() {
  TZKTBaseControl::Loaded();
  // GlyphFromImageList returns during loading, so the glyph is taken here once loading ends.
  if (ImageList() != nullptr) GlyphFromImageList();
}

void TZKTBaseGraphicButton::ImageListChange(int flag) {
  GlyphFromImageList();
  TZKTBaseControl::ImageListChange(flag);
}

void TZKTBaseGraphicButton::GlyphFromImageList() {
  auto* list = dynamic_cast<IZKTPictureList*>(ImageList());
  // Nothing changes when the list has no picture at the button's list and image index.
  if (list == nullptr || IsLoading() || !list->HasPicture(ListIndex(), ImageIndex())) return;
  const SIZE size = list->PictureSize(ListIndex());
  // A glyph is a small picture; a list claiming more is not taken.
  if (size.cx <= 0 || size.cy <= 0 || size.cx > 1024 || size.cy > 1024) return;
  TBitmap picture;
  picture.SetSize(size.cx, size.cy);
  // The picture is drawn into a bitmap of its own size, and that bitmap becomes the glyph.
  list->DrawPicture(picture.Canvas(), Rect(0, 0, size.cx, size.cy), ListIndex(), ImageIndex(), 0);
  glyph_->SetGlyph(&picture);
}

void TZKTBaseGraphicButton::SetPressed(bool value) {
  if (value == pressed_) return;
  if (!value && groupIndex_ != 0 && !allowAllUp_) return;  // the group keeps one button down
  pressed_ = value;
  SetState(value ? kZKTStateDown : kZKTStateUp);
  // Only pressing notifies the group, whose other pressed buttons then lift.
  if (value) BroadcastGroup();
}

void TZKTBaseGraphicButton::SetGroupIndex(int value) {
  groupIndex_ = value;
  // Joining a group while pressed lifts the other pressed buttons of that group.
  if (pressed_) BroadcastGroup();
}

void TZKTBaseGraphicButton::SetAllowAllUp(bool value) {
  allowAllUp_ = value;
  // The broadcast copies AllowAllUp into every other button of the group, so the group shares the
  // setting.
  BroadcastGroup();
}

void TZKTBaseGraphicButton::BroadcastGroup() {
  TWinControl* parent = Parent();
  // Group index 0 means no group. Only sibling buttons on the same parent with the same index are
  // reached.
  if (parent == nullptr || groupIndex_ == 0) return;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    auto* other = dynamic_cast<TZKTBaseGraphicButton*>(parent->Controls(i));
    if (other != nullptr && other != this && other->groupIndex_ == groupIndex_) other->ReleaseForGroup(*this);
  }
}

void TZKTBaseGraphicButton::ReleaseForGroup(TZKTBaseGraphicButton& sender) {
  allowAllUp_ = sender.allowAllUp_;
  // pressed_ is cleared directly rather than through SetPressed, so the lift skips the AllowAllUp
  // rule and sends no broadcast back.
  if (sender.pressed_ && pressed_) {
    pressed_ = false;
    SetState(AllowMouseOver && mouseInside_ ? kZKTStateMouseOver : kZKTStateUp);
  }
}

// ---- the face table ----

namespace {

// Appends w as four bytes, low byte first.
void PutWord(std::string& out, std::uint32_t w) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((w >> (8 * i)) & 0xFF));
}

// Reads the index-th four-byte word, low byte first; callers check the size beforehand.
std::uint32_t WordAt(const std::string& bytes, std::size_t index) {
  std::uint32_t w = 0;
  for (int i = 0; i < 4; ++i)
    w |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[index * 4 + i])) << (8 * i);
  return w;
}

}  // namespace

std::string ZKTEncodeFaces(const TZKTFaceTable& faces, int captionDown) {
  // This is the current 72-byte form. The first nine words hold each entry's ImageIndex with the
  // next entry's ListIndex above it; the last of them carries captionDown's low 16 bits instead.
  // The next nine words hold ListIndex with ImageIndex above it, from entry 8 down to entry 0. For
  // entry 0 = {2, 5} and entry 1's ListIndex 3, word 0 is 0x00030005 and word 17 is 0x00050002.
  std::string out;
  for (int k = 0; k < 9; ++k) {
    std::uint32_t high = k < 8 ? faces[k + 1].ListIndex : static_cast<std::uint32_t>(captionDown) & 0xFFFF;
    PutWord(out, faces[k].ImageIndex | (high << 16));
  }
  for (int k = 8; k >= 0; --k)
    PutWord(out, faces[k].ListIndex | (static_cast<std::uint32_t>(faces[k].ImageIndex) << 16));
  return out;
}

bool ZKTDecodeFaces(const std::string& bytes, TZKTFaceTable& faces, int& captionDown) {
  // Only the second nine words and the top half of word 8 are read. Word 9 + j fills entry 8 - j,
  // and captionDown takes the stored 16 bits under its own upper 16 bits.
  if (bytes.size() != 72) return false;
  captionDown = static_cast<int>((static_cast<std::uint32_t>(captionDown) & 0xFFFF0000u) | (WordAt(bytes, 8) >> 16));
  for (int j = 0; j < 9; ++j) {
    std::uint32_t w = WordAt(bytes, 9 + j);
    faces[8 - j] = {static_cast<std::uint16_t>(w & 0xFFFF), static_cast<std::uint16_t>(w >> 16)};
  }
  return true;
}

bool ZKTDecodeFacesOld(const std::string& bytes, TZKTFaceTable& faces) {
  // This is the older 64-byte form. Words 0 to 7 give entries 0 to 7, then the second half
  // overwrites their ImageIndex and entries 1 to 8's ListIndex. Entry 8 keeps its ImageIndex.
  if (bytes.size() != 64) return false;
  for (int i = 0; i < 8; ++i) {
    std::uint32_t w = WordAt(bytes, i);
    faces[i] = {static_cast<std::uint16_t>(w & 0xFFFF), static_cast<std::uint16_t>(w >> 16)};
  }
  // The second half lies one field later: each word is an ImageIndex and
  // the next entry's ListIndex.
  for (int i = 0; i < 8; ++i) {
    std::uint32_t w = WordAt(bytes, 8 + i);
    faces[i].ImageIndex = static_cast<std::uint16_t>(w & 0xFFFF);
    faces[i + 1].ListIndex = static_cast<std::uint16_t>(w >> 16);
  }
  return true;
}

bool ZKTDecodeFacesRaw(const std::string& bytes, TZKTFaceTable& faces, TColor& transCol, int& captionDown) {
  // This is the oldest 64-byte form. Words 0 to 8 are the entries with ListIndex in the low half,
  // word 9 is the key colour and word 10 is the full captionDown. Words 11 to 15 are not read.
  if (bytes.size() != 64) return false;
  for (int i = 0; i < 9; ++i) {
    std::uint32_t w = WordAt(bytes, i);
    faces[i] = {static_cast<std::uint16_t>(w & 0xFFFF), static_cast<std::uint16_t>(w >> 16)};
  }
  transCol = static_cast<TColor>(WordAt(bytes, 9));
  captionDown = static_cast<int>(WordAt(bytes, 10));
  return true;
}

// ---- the image-faced button ----

namespace {

// The face list's drawing flags of a face style.
unsigned FaceStyleFlags(TZKTBitmapStyle style) {
  // Styles not listed, sbNone included, add no flag.
  switch (style) {
    case sbCenter: return 0x08;
    case sbStretch: return 0x10;
    case sbTile: return 0x20;
    case sbKeepAspRatio: return 0x610;
    case sbKeepWidth: return 0x210;
    case sbKeepHeight: return 0x410;
    default: return 0;
  }
}

// A form value's bytes when it is a binary block, else nothing (and the value is skipped).
std::string ReadBlob(TReader& reader) {
  // Skipping a value of another kind keeps the reader in step, and the empty result fails every
  // decoder's size check.
  if (reader.NextValue() == TFormValueKind::Binary) return reader.ReadBinary();
  reader.SkipValue();
  return std::string();
}

}  // namespace

void TZKTCustomMMButton::SetQuickDraw(bool value) {
  if (value == quickDraw_) return;
  quickDraw_ = value;
  DoChange();
}

void TZKTCustomMMButton::SetButtonFaceStyle(TZKTBitmapStyle value) {
  if (value == faceStyle_) return;
  faceStyle_ = value;
  DoChange();
}

TZKTCustomMMButton::TZKTCustomMMButton(TComponent* owner)
    : TZKTBaseGraphicButton(owner), faceLink_(std::make_unique<TZKTChangeLink>()) {
  faceLink_->OnChange = [this](TObject*) { FacesChanged(); };
}

TZKTCustomMMButton::~TZKTCustomMMButton() {
  // The link is cleared and unregistered before it is destroyed with the button.
  faceLink_->OnChange = nullptr;
  if (faceList_ != nullptr) {
    faceList_->UnRegisterChanges(faceLink_.get());
    faceList_->RemoveFreeNotification(this);
  }
}

void TZKTCustomMMButton::SetButtonFaceImageList(TZKTBaseController* list) {
  if (list == faceList_) return;
  // The old list is detached from both the change link and the free notification before the new
  // list is attached.
  if (faceList_ != nullptr) {
    faceList_->UnRegisterChanges(faceLink_.get());
    faceList_->RemoveFreeNotification(this);
  }
  faceList_ = list;
  if (faceList_ != nullptr) {
    faceList_->RegisterChanges(faceLink_.get());
    faceList_->FreeNotification(this);
  }
  FacesChanged();
}

void TZKTCustomMMButton::FacesChanged() {
  if (IsLoading() || ComponentState().Contains(csDestroying)) return;
  DoChange();
}

void TZKTCustomMMButton::Notification(TComponent* component, TOperation operation) {
  TZKTBaseGraphicButton::Notification(component, operation);
  if (operation == opRemove && component == faceList_) faceList_ = nullptr;
}

bool TZKTCustomMMButton::FaceOf(std::uint8_t state, TZKTFaceEntry& face) {
  IZKTPictureList* list = Pictures();
  // The table has nine faces, so states above 8 have none.
  if (list == nullptr || state > 8) return false;
  auto valid = [&](const TZKTFaceEntry& f) { return list->HasPicture(f.ListIndex, f.ImageIndex); };
  face = faces_[state];
  if (valid(face)) return true;
  // A missing face falls back: states 1, 2 and 5 to face 0, and states 3, 4, 6 and 7 to face 4.
  // States 0 and 8 have no fallback. For example, state 2 with no picture of its own shows a valid
  // face 0.
  switch (state) {
    case 1:
    case 2:
    case 5: face = faces_[0]; break;
    case 3:
    case 4:
    case 6:
    case 7: face = faces_[4]; break;
    default: return false;
  }
  return valid(face);
}

bool TZKTCustomMMButton::IsInsideButton(int x, int y) {
  if (!AllowTransparency) return TZKTBaseGraphicButton::IsInsideButton(x, y);
  TZKTFaceEntry face;
  // With AllowTransparency, a point counts only inside the rectangle where the last paint put the
  // face, and only where the face's pixel is neither clNone nor the key colour. Before any paint
  // the rectangle is empty, so no point counts.
  if (!FaceOf(State(), face) || !TZKTBaseGraphicButton::IsInsideButton(x, y)) return false;
  const TRect& r = faceRect_;
  if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return false;
  // The picture's pixel that shows at the point: tiles repeat it, a
  // stretched face scales it.
  const SIZE size = Pictures()->PictureSize(face.ListIndex);
  if (size.cx <= 0 || size.cy <= 0) return false;
  // Being inside the rectangle proves it has a positive width and height, so the scaling never
  // divides by zero. The long long keeps the product from overflowing.
  long long px = x - r.left, py = y - r.top;
  if (faceStyle_ == sbTile) {
    px %= size.cx;
    py %= size.cy;
  } else {
    // A 25-pixel picture stretched over a 50-pixel rectangle maps x 30 to picture column 30 * 25 /
    // 50 = 15.
    px = px * size.cx / (r.right - r.left);
    py = py * size.cy / (r.bottom - r.top);
  }
  const TColor pixel =
      Pictures()->PicturePixel(face.ListIndex, face.ImageIndex, static_cast<int>(px), static_cast<int>(py));
  return pixel != clNone && pixel != transCol_;
}

void TZKTCustomMMButton::Paint() {
  if (IsLoading()) return;
  // The rectangle is cleared first, so a paint that draws no face leaves the hit test no
  // rectangle.
  faceRect_ = TRect{};
  const TRect client = ClientRect();
  if (Pictures() == nullptr) {
    if (!Transparent()) {
      Canvas().Brush().SetStyle(bsSolid);
      Canvas().Brush().SetColor(Color());
      Canvas().FillRect(client);
    }
    if (ComponentState().Contains(csDesigning)) ZKTDrawDesignFrame(Canvas(), client);
    return;
  }
  TZKTFaceEntry entry;
  const bool hasFace = FaceOf(State(), entry);
  // An autosize button takes its picture's size, or 20 by 20 without one. It returns without
  // drawing when the size had to change.
  if (faceStyle_ == sbAutosize) {
    SIZE size{20, 20};
    if (hasFace) size = Pictures()->PictureSize(entry.ListIndex);
    if (size.cx <= 0 || size.cy <= 0) size = {20, 20};
    if (size.cx != Width() || size.cy != Height()) {
      SetBounds(Left(), Top(), size.cx, size.cy);
      return;
    }
  }
  // Everything is composed in an off-screen bitmap of the button's size.
  TBitmap face;
  face.SetSize(Width(), Height());
  bool background = true;
  if (!Transparent()) {
    face.Canvas().Brush().SetColor(Color());
    face.Canvas().FillRect(client);
  } else if (HasBackground()) {
    // The origin is the button's own top-left corner: its place in the
    // parent's background is added by the offset.
    DrawBackground(face.Canvas(), client, {0, 0});
  } else {
    // Nothing to compose on: the key colour marks what the parent shows.
    background = false;
    face.Canvas().Brush().SetColor(transCol_);
    face.Canvas().FillRect(client);
  }
  // Flag 0x1000 is dropped with QuickDraw. Flag 64 is added when there is no composed background
  // or when ForceTransparent is set.
  const unsigned flags = (quickDraw_ ? 0u : 0x1000u) | FaceStyleFlags(faceStyle_);
  if (hasFace)
    faceRect_ = Pictures()->DrawPicture(face.Canvas(), client, entry.ListIndex, entry.ImageIndex,
                                        flags | (background && !ForceTransparent ? 0u : 64u));
  std::uint8_t s = State();
  TRect text = client;
  // Down, pushed and menu-open states move the caption by CaptionDown in both directions: a value
  // of 1 shifts it one pixel right and one pixel down.
  if (s == kZKTStateDown || s == kZKTStatePushed || s == kZKTStateMenuOpen) {
    // Old forms give the full 32 bits; no shift beyond the button means anything.
    const int shift = std::clamp(captionDown_, -kMaxShift, kMaxShift);
    OffsetRect(&text, shift, shift);
  }
  DrawGlyphAndCaption(face.Canvas(), text);
  // A composed face is copied whole. Without a composed background the key colour is dropped, so
  // the parent shows through those pixels.
  if (background) {
    Canvas().Draw(0, 0, &face);
  } else {
    TRect drawn;
    ZKTDrawBitmap(Canvas(), client, face, drawn, transCol_, kZKTBitmapTransparentColor);
  }
}

void TZKTCustomMMButton::DefineProperties(TFiler& filer) {
  TZKTBaseGraphicButton::DefineProperties(filer);
  // Readers copy at most 4096 bytes of a stream. A longer or shorter one fails the decoders' exact
  // size checks and leaves the table as it was.
  auto readNew = [this](TStream& s) {
    std::string bytes(static_cast<std::size_t>(std::clamp<std::int64_t>(s.Size(), 0, 4096)), '\0');
    s.Read(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    ZKTDecodeFacesOld(bytes, faces_);
  };
  auto readNew2 = [this](TStream& s) {
    std::string bytes(static_cast<std::size_t>(std::clamp<std::int64_t>(s.Size(), 0, 4096)), '\0');
    s.Read(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    ZKTDecodeFaces(bytes, faces_, captionDown_);
  };
  auto writeNew2 = [this](TStream& s) {
    std::string bytes = ZKTEncodeFaces(faces_, captionDown_);
    s.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  };
  auto readTrans = [this](TStream& s) {
    std::string bytes(static_cast<std::size_t>(std::clamp<std::int64_t>(s.Size(), 0, 4096)), '\0');
    s.Read(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    if (bytes.size() == 4) transCol_ = static_cast<TColor>(WordAt(bytes, 0));
  };
  auto writeTrans = [this](TStream& s) {
    std::string bytes;
    PutWord(bytes, static_cast<std::uint32_t>(transCol_));
    s.WriteBuffer(bytes.data(), 4);
  };
  // Only the last two properties have writers; the older names are only read, and each one present
  // updates the same table.
  filer.DefineProperty(
      "ButtonFaceIndices", [this](TReader& r) { ZKTDecodeFacesRaw(ReadBlob(r), faces_, transCol_, captionDown_); },
      nullptr, false);
  filer.DefineBinaryProperty("ButtonFaceIndicesNew", readNew, nullptr, false);
  filer.DefineProperty(
      "ButtonFaceTransCol",
      [this](TReader& r) {
        const std::string bytes = ReadBlob(r);
        if (bytes.size() == 4) transCol_ = static_cast<TColor>(WordAt(bytes, 0));
      },
      nullptr, false);
  // Forms store the list through ButtonFaceImageList; the old name is read only.
  filer.DefineProperty(
      "ButtonFace",
      [this](TReader& r) {
        // A component that is not a TZKTBaseController gives null and detaches the list.
        r.ReadComponentReference(
            [this](TComponent* c) { SetButtonFaceImageList(dynamic_cast<TZKTBaseController*>(c)); });
      },
      nullptr, false);
  filer.DefineBinaryProperty("ButtonFaceIndicesNew2", readNew2, writeNew2, true);
  filer.DefineBinaryProperty("ButtonFaceTransColNew", readTrans, writeTrans, true);
}
