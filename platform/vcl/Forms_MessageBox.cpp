// The message box the application shows when no answerer is installed: a
// small modal form with the text and one button per answer. Enter presses
// the first button, Escape the Cancel or No button, and closing the box
// from the window manager answers No (Cancel where there is one).
#include <algorithm>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/user/UserDrawing.h"
#include "platform/vcl/Forms.h"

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

class TBoxButton : public TCustomControl {
 public:
  TBoxButton(TComponent* owner, const std::string& caption, int answer, bool cancel)
      : TCustomControl(owner), answer_(answer), cancel_(cancel) {
    SetCaption(caption);
    SetTabStop(true);
    SetColor(clBtnFace);
  }
  void Click() override {
    if (auto* form = GetParentForm(this)) form->SetModalResult(answer_);
    TCustomControl::Click();
  }
  void WndProc(TMessage& m) override {
    switch (m.Msg) {
      case CM_DIALOGKEY:
        if ((m.WParam == VK_RETURN && Focused()) || (m.WParam == VK_ESCAPE && cancel_)) {
          Click();
          m.Result = 1;
          return;
        }
        break;
      case CM_DIALOGCHAR:
        if (IsAccel(static_cast<char32_t>(m.WParam), Caption())) {
          Click();
          m.Result = 1;
          return;
        }
        break;
      case WM_LBUTTONDOWN:
        SetFocus();  // a push button takes the focus when pressed
        break;
      case WM_SETFOCUS:
      case WM_KILLFOCUS: Invalidate(); break;
      default: break;
    }
    TCustomControl::WndProc(m);
  }

 protected:
  void Paint() override {
    HDC dc = Canvas().Handle();
    TRect r = ClientRect();
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
    TRect text = ClientRect();
    SelectObject(dc, Font().Handle());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(clBtnText)));
    DrawTextA(dc, Caption().c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (Focused()) {
      TRect focus{4, 4, r.right - 4, r.bottom - 4};
      DrawFocusRect(dc, &focus);
    }
  }

 private:
  int answer_;
  bool cancel_;
};

class TBoxForm : public TForm {
 public:
  TBoxForm(const std::string& text, const std::string& caption, UINT flags)
      : TForm(nullptr), text_(text), icon_(IconOf(flags)) {
    SetCaption(caption);
    SetBorderStyle(bsDialog);
    SetBorderIcons({biSystemMenu});
    Position = poMainFormCenter;
    struct Choice {
      const char* caption;
      int answer;
    };
    std::vector<Choice> choices;
    switch (flags & 0x0F) {
      case MB_OKCANCEL: choices = {{"OK", IDOK}, {"Cancel", IDCANCEL}}; break;
      case MB_YESNOCANCEL: choices = {{"&Yes", IDYES}, {"&No", IDNO}, {"Cancel", IDCANCEL}}; break;
      case MB_YESNO: choices = {{"&Yes", IDYES}, {"&No", IDNO}}; break;
      default: choices = {{"OK", IDOK}}; break;
    }
    // The window manager's close gives the answer that changes nothing.
    closeAnswer_ = choices.size() == 1 ? IDOK : choices.back().answer;
    TRect textRect = MeasureText();
    int buttonsWidth = static_cast<int>(choices.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
    int width = std::max(textRect.right + TextLeft() - kMargin, buttonsWidth) + 2 * kMargin;
    int height = std::max(int(textRect.bottom), icon_ != 0 ? kIconSize : 0) + 3 * kMargin + kButtonHeight;
    SetBounds(0, 0, width, height);
    int x = (width - buttonsWidth) / 2;
    for (const Choice& choice : choices) {
      auto* button = new TBoxButton(this, choice.caption, choice.answer, choice.answer == closeAnswer_);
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
    SelectObject(dc, Font().Handle());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(clWindowText)));
    DrawTextA(dc, text_.c_str(), -1, &r, DT_WORDBREAK | DT_NOPREFIX);
  }

 public:
  // Where the icon is drawn, in client coordinates.
  static TRect IconRect() { return {kMargin, kMargin, kMargin + kIconSize, kMargin + kIconSize}; }

 private:
  int TextLeft() const { return icon_ != 0 ? 2 * kMargin + kIconSize : kMargin; }
  TRect MeasureText() {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, Font().Handle());
    TRect r{0, 0, kMaxTextWidth, 0};
    DrawTextA(dc, text_.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return r;
  }

  std::string text_;
  UINT icon_;
  int closeAnswer_ = IDOK;
};

}  // namespace

int ShowMessageBoxForm(const std::string& text, const std::string& caption, UINT flags) {
  TBoxForm box(text, caption, flags);
  TModalResult result = box.ShowModal();
  // Closed without a button (window manager, Alt+F4): the modal loop says Cancel.
  if (result == mrCancel && box.CloseAnswer() != IDCANCEL) return box.CloseAnswer();
  return result;
}

}  // namespace qf
