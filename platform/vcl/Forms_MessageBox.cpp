// The message box the application (and MessageDlg) shows when no answerer
// is installed: a small modal form with the text and one push button per
// answer. Enter presses the focused button (the first, as the box opens),
// Escape the button that changes nothing (Cancel, else No, else the only
// one), and closing the box from the window manager answers as Escape does.
#include <algorithm>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/user/UserDrawing.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/StdCtrls_Internal.h"

namespace qf {

namespace {

constexpr int kMargin = 12;
constexpr int kButtonWidth = 75, kButtonHeight = 23, kButtonGap = 6;
constexpr int kMaxTextWidth = 420;
constexpr int kIconSize = 32;

UINT IconOf(UINT flags) { return flags & 0xF0; }

// The box's icon, drawn rather than loaded: a red disc with a white cross
// (hand), a yellow triangle with "!" (exclamation), a blue disc with "?"
// (question) or "i" (information).
void DrawBoxIcon(HDC dc, UINT icon, const RECT& r) {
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

class TBoxForm : public TForm {
 public:
  TBoxForm(const std::string& text, const std::string& caption, UINT icon, const std::vector<TBoxChoice>& choices,
           int closeAnswer)
      : TForm(nullptr), text_(text), icon_(IconOf(icon)), closeAnswer_(closeAnswer) {
    SetCaption(caption);
    SetBorderStyle(bsDialog);
    SetBorderIcons({biSystemMenu});
    Position = poMainFormCenter;
    TRect textRect = MeasureText();
    int buttonsWidth = static_cast<int>(choices.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
    int width = std::max(textRect.right + TextLeft() - kMargin, buttonsWidth) + 2 * kMargin;
    int height = std::max(int(textRect.bottom), icon_ != 0 ? kIconSize : 0) + 3 * kMargin + kButtonHeight;
    SetBounds(0, 0, width, height);
    int x = (width - buttonsWidth) / 2;
    for (const TBoxChoice& choice : choices) {
      auto* button = new TButton(this);
      button->SetCaption(choice.Caption);
      button->ModalResult = choice.Answer;
      // Enter answers with the first button until another one has the focus.
      button->SetDefault(&choice == &choices.front());
      button->Cancel = choice.Answer == closeAnswer_;
      button->SetBounds(x, height - kMargin - kButtonHeight, kButtonWidth, kButtonHeight);
      button->SetParent(this);
      x += kButtonWidth + kButtonGap;
    }
  }
  int CloseAnswer() const { return closeAnswer_; }

 protected:
  void PaintWindow(HDC dc) override {
    if (icon_ != 0) DrawBoxIcon(dc, icon_, IconRect());
    TRect r = MeasureText();
    r = {r.left + TextLeft(), r.top + kMargin, r.right + TextLeft(), r.bottom + kMargin};
    stdctrls::DrawCaption(dc, Font(), text_, r, DT_WORDBREAK | DT_NOPREFIX, true, clWindowText);
  }

 public:
  // Where the icon is drawn, in client coordinates.
  static TRect IconRect() { return {kMargin, kMargin, kMargin + kIconSize, kMargin + kIconSize}; }

 private:
  int TextLeft() const { return icon_ != 0 ? 2 * kMargin + kIconSize : kMargin; }
  TRect MeasureText() {
    HDC dc = GetDC(nullptr);
    TRect r{0, 0, kMaxTextWidth, 0};
    stdctrls::DrawCaption(dc, Font(), text_, r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX, true);
    ReleaseDC(nullptr, dc);
    return r;
  }

  std::string text_;
  UINT icon_;
  int closeAnswer_;
};

}  // namespace

int ShowMessageBoxForm(const std::string& text, const std::string& caption, UINT icon,
                       const std::vector<TBoxChoice>& choices, int closeAnswer) {
  TBoxForm box(text, caption, icon, choices, closeAnswer);
  TModalResult result = box.ShowModal();
  // Closed without a button (window manager, Alt+F4): the modal loop says Cancel.
  if (result == mrCancel && box.CloseAnswer() != IDCANCEL) return box.CloseAnswer();
  return result;
}

int ShowMessageBoxForm(const std::string& text, const std::string& caption, UINT flags) {
  std::vector<TBoxChoice> choices;
  switch (flags & 0x0F) {
    case MB_OKCANCEL: choices = {{"OK", IDOK}, {"Cancel", IDCANCEL}}; break;
    case MB_YESNOCANCEL: choices = {{"&Yes", IDYES}, {"&No", IDNO}, {"Cancel", IDCANCEL}}; break;
    case MB_YESNO: choices = {{"&Yes", IDYES}, {"&No", IDNO}}; break;
    default: choices = {{"OK", IDOK}}; break;
  }
  // The window manager's close gives the answer that changes nothing.
  const int closeAnswer = choices.size() == 1 ? IDOK : choices.back().Answer;
  return ShowMessageBoxForm(text, caption, flags, choices, closeAnswer);
}

}  // namespace qf
