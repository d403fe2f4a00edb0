/*
 * Builds and runs the drawn message box. The constructor creates one button per answer (Yes and
 * No, or OK), wires each click to set the form's modal result, maps Enter and Escape, and lays
 * everything out once from the text's measured size. PaintWindow draws the icon and the wrapped
 * text into the rectangles Layout computed, and the buttons paint themselves. Execute shows the
 * form modally, and Answer turns the modal result into IDOK, IDYES or IDNO.
 */
#include "platform/vcl/MessageBoxForm.h"

#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/user/UserDrawing.h"
#include "platform/vcl/Colors.h"
#include "platform/vcl/Dialogs.h"

namespace qf {

namespace {

constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kMaxTextWidth = 360;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
// The same format is used for measuring and drawing, so the drawn text fits the rectangle Layout
// gave it; DT_NOPREFIX shows ampersands in the message literally.
constexpr UINT kTextFormat = DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS;

// Only the low nibble selects the button set; any set other than MB_YESNO, Yes/No/Cancel included,
// gets the single OK button.
bool IsYesNo(UINT flags) { return (flags & 0x0F) == MB_YESNO; }

// The icon bits; 0 means no icon, and Layout then puts the text at the left margin.
UINT IconOf(UINT flags) { return flags & 0xF0; }

// The size `text` takes when wrapped at kMaxTextWidth in `font`.
SIZE MeasureText(TFont& font, const std::string& text) {
  // A memory DC compatible with the screen serves only for measuring; the old font is selected
  // back before the DC is deleted.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font.Handle());
  RECT r{0, 0, kMaxTextWidth, 0};
  // DT_CALCRECT with a starting width of kMaxTextWidth wraps there and returns the needed height;
  // a short line can come back narrower than 360.
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, kTextFormat | DT_CALCRECT);
  SelectObject(dc, old);
  DeleteDC(dc);
  return {r.right - r.left, r.bottom - r.top};
}

}  // namespace

TMessageBoxButton::TMessageBoxButton(TComponent* owner, const std::string& caption, int answer)
    : TCustomControl(owner), answer_(answer) {
  // Every button has the same fixed size; Layout only moves them.
  SetCaption(caption);
  SetBounds(0, 0, kButtonWidth, kButtonHeight);
}

void TMessageBoxButton::Paint() {
  // The caption is drawn without DT_NOPREFIX, so "&Yes" shows with the Y underlined.
  HDC dc = Canvas().Handle();
  RECT r = ClientRect();
  DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH);
  HGDIOBJ old = SelectObject(dc, Font().Handle());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColorToRGB(Font().Color()));
  DrawTextA(dc, Caption().c_str(), static_cast<int>(Caption().size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(dc, old);
}

TMessageBoxForm::TMessageBoxForm(TComponent* owner, const std::string& text, const std::string& caption, UINT flags)
    : TForm(owner), flags_(flags), text_(text) {
  SetCaption(caption);
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  // Lets the form see Enter and Escape before the focused button does.
  KeyPreview = true;
  if (IsYesNo(flags)) {
    buttons_.push_back(new TMessageBoxButton(this, "&Yes", IDYES));
    buttons_.push_back(new TMessageBoxButton(this, "&No", IDNO));
  } else {
    buttons_.push_back(new TMessageBoxButton(this, "OK", IDOK));
  }
  for (TMessageBoxButton* button : buttons_) {
    button->SetParent(this);
    const TModalResult result = button->Answer();
    // The answer is captured by value; setting the modal result is what ends the box.
    button->OnClick = [this, result](TObject*) { SetModalResult(result); };
  }
  OnKeyPress = [this](TObject*, char& key) {
    if (key == '\r') {
      // The first button is Yes or OK, so Enter always gives the positive answer.
      buttons_.front()->Click();
      key = 0;
    } else if (key == 27) {
      // Closing leaves the modal result unset, which Answer turns into the safe answer.
      Close();
      key = 0;
    }
  };
  Layout(text);
}

void TMessageBoxForm::Layout(const std::string& text) {
  const SIZE textSize = MeasureText(Font(), text);
  const bool icon = IconOf(flags_) != 0;
  int x = kMargin;
  if (icon) {
    // For example, a 200x16 text with an icon: the icon is at 12..44, the text starts at x 56 and
    // its top at 12 + (32-16)/2 = 20.
    iconRect_ = Rect(kMargin, kMargin, kMargin + kIconSize, kMargin + kIconSize);
    x += kIconSize + kMargin;
  }
  // A short text stands centred beside the icon.
  const int textTop = icon ? kMargin + std::max(0, (kIconSize - int(textSize.cy)) / 2) : kMargin;
  textRect_ = Rect(x, textTop, x + textSize.cx, textTop + textSize.cy);
  // Continuing the example: the content bottom is max(36, 44) = 44 and the Yes/No buttons take
  // 2*75 + 6 = 156 pixels.
  const int contentBottom = std::max(int(textRect_.bottom), icon ? int(iconRect_.bottom) : 0);
  const int buttonsWidth = int(buttons_.size()) * kButtonWidth + (int(buttons_.size()) - 1) * kButtonGap;
  // The width is max(256+12, 156+24) = 268, the buttons start at top 56 and left (268-156)/2 = 56,
  // and the client height is 56+23+12 = 91.
  const int width = std::max(int(textRect_.right) + kMargin, buttonsWidth + 2 * kMargin);
  const int buttonTop = contentBottom + kMargin;
  int buttonLeft = (width - buttonsWidth) / 2;
  for (TMessageBoxButton* button : buttons_) {
    button->SetBounds(buttonLeft, buttonTop, kButtonWidth, kButtonHeight);
    buttonLeft += kButtonWidth + kButtonGap;
  }
  SetClientWidth(width);
  SetClientHeight(buttonTop + kButtonHeight + kMargin);
}

void TMessageBoxForm::PaintWindow(HDC dc) {
  // The icon comes first; it and the text never overlap, by Layout.
  DrawIcon(dc);
  HGDIOBJ old = SelectObject(dc, Font().Handle());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColorToRGB(Font().Color()));
  RECT r = textRect_;
  DrawTextA(dc, text_.c_str(), static_cast<int>(text_.size()), &r, kTextFormat);
  SelectObject(dc, old);
}

// The icons are drawn, not loaded: a red disc with a white cross (hand), a
// yellow triangle with "!" (exclamation), a blue disc with "?" (question).
void TMessageBoxForm::DrawIcon(HDC dc) {
  const UINT icon = IconOf(flags_);
  if (icon == 0) return;
  const RECT r = iconRect_;
  // Red is the default, so the hand icon, and any icon value not matched below, is a red disc.
  COLORREF fill = RGB(0xD0, 0x20, 0x20);
  if (icon == MB_ICONEXCLAMATION) fill = RGB(0xF0, 0xC8, 0x20);
  if (icon == MB_ICONQUESTION || icon == MB_ICONINFORMATION) fill = RGB(0x20, 0x50, 0xC0);
  HBRUSH brush = CreateSolidBrush(fill);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0x40, 0x40, 0x40));
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  if (icon == MB_ICONEXCLAMATION) {
    const POINT triangle[3] = {
        {(r.left + r.right) / 2, r.top + 1}, {r.right - 1, r.bottom - 2}, {r.left, r.bottom - 2}};
    Polygon(dc, triangle, 3);
  } else {
    Ellipse(dc, r.left, r.top, r.right, r.bottom);
  }
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
  // Two 4-pixel white strokes inset 10 pixels from each side; the hand icon returns before the
  // letter mark is drawn.
  if (icon == MB_ICONHAND) {
    HPEN cross = CreatePen(PS_SOLID, 4, RGB(0xFF, 0xFF, 0xFF));
    oldPen = SelectObject(dc, cross);
    MoveToEx(dc, r.left + 10, r.top + 10, nullptr);
    LineTo(dc, r.right - 10, r.bottom - 10);
    MoveToEx(dc, r.right - 10, r.top + 10, nullptr);
    LineTo(dc, r.left + 10, r.bottom - 10);
    SelectObject(dc, oldPen);
    DeleteObject(cross);
    return;
  }
  // Every other icon gets a 22-pixel bold mark: a black "!" moved 6 pixels down into the
  // triangle's wider part, a white "?" for question, and a white "i" for the rest.
  TFont font;
  font.SetName("Arial");
  font.SetHeight(22);
  font.SetStyle(TFontStyles{fsBold});
  HGDIOBJ oldFont = SelectObject(dc, font.Handle());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, icon == MB_ICONEXCLAMATION ? RGB(0, 0, 0) : RGB(0xFF, 0xFF, 0xFF));
  RECT mark = r;
  if (icon == MB_ICONEXCLAMATION) mark.top += 6;
  const char* text = icon == MB_ICONEXCLAMATION ? "!" : (icon == MB_ICONQUESTION ? "?" : "i");
  DrawTextA(dc, text, 1, &mark, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, oldFont);
}

// Any result other than the three button answers, such as the unset one after Escape or closing
// the window, gives IDNO for a Yes/No box and IDOK otherwise.
int TMessageBoxForm::Answer() const {
  switch (ModalResult()) {
    case mrYes: return IDYES;
    case mrNo: return IDNO;
    case mrOk: return IDOK;
    default: return IsYesNo(flags_) ? IDNO : IDOK;
  }
}

int TMessageBoxForm::Execute() {
  ShowModal();
  return Answer();
}

// The box has no owner and lives on the stack, so it is destroyed when the answer is returned.
int ShowMessageBoxForm(const std::string& text, const std::string& caption, UINT flags) {
  TMessageBoxForm box(nullptr, text, caption, flags);
  return box.Execute();
}

}  // namespace qf
