#pragma once
// Standard controls the forms use beside the skinned library: the label,
// the single-line edit, the drop-down list, push buttons, check boxes and
// radio buttons, the group box and the list box.
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/StringList.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/UnitLink.h"

namespace qf {

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// A windowless caption: drawn on its parent, see-through when Transparent,
// sized to its text when AutoSize (only in height when WordWrap, which
// breaks the text at the label's width).
class TLabel : public TGraphicControl {
 public:
  explicit TLabel(TComponent* owner);

  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);

  void WndProc(TMessage& message) override;
  void Loaded() override;

 protected:
  void Paint() override;

 private:
  UINT TextFormat() const;
  void AdjustBounds();

  bool autoSize_ = true;
  bool wordWrap_ = false;
  TAlignment alignment_ = taLeftJustify;
  bool transparent_ = false;
};

// The room an edit leaves between its frame and its text, at either end;
// the library's self-drawn edits keep the same.
inline constexpr int kEditTextMargin = 2;

// A single-line edit drawn by itself: typing, Backspace and Delete, the
// arrows, Home and End (with Shift to select), the mouse to place the caret
// and drag a selection, and the clipboard (Ctrl+C/X/V, Ctrl+Insert,
// Shift+Insert, Shift+Delete). The text is UTF-8, so characters of any
// script are kept as typed. With a PasswordChar every character shows as
// that mark and the text never reaches the clipboard: copy and cut do
// nothing. OnChange runs after every change of the text, also one made by
// SetText.
class TCustomEdit : public TWinControl {
 public:
  explicit TCustomEdit(TComponent* owner);
  ~TCustomEdit() override;

  char PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(char value);
  // Focused by the keyboard, the edit selects all of its text.
  bool AutoSelect = true;

  // The selection in characters from the start (UTF-16 units).
  int SelStart() const;
  void SetSelStart(int value);
  int SelLength() const;
  void SetSelLength(int value);
  std::string SelText() const;
  void SelectAll();
  void ClearSelection();
  void Clear() { SetText(""); }
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  // Where the caret stands, in characters from the start.
  int CaretPosition() const { return caret_; }

  TNotifyEvent OnChange;

  void WndProc(TMessage& message) override;
  void DefaultHandler(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void PaintWindow(HDC dc) override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  virtual void Change();
  // Whether typing, pasting and deleting may change the text.
  virtual bool EditorEnabled() const { return true; }
  // The part of the client area the text is shown in.
  virtual TRect EditRect() const { return ClientRect(); }
  // Replaces the selection by `text` and moves the caret behind it.
  void ReplaceSelection(const std::u16string& text);
  // A memo: lines broken at CR LF, Enter, Up and Down for moving among them.
  bool multiLine_ = false;

 private:
  std::u16string Shown(std::u16string_view text) const;
  std::vector<std::pair<int, int>> LineSpans() const;
  static int LineOf(const std::vector<std::pair<int, int>>& lines, int position);
  TPoint CaretPoint(int position);
  int TextX(int position);
  int PositionAt(int x, int y);
  int LineStep(int lines);
  void MoveCaret(int position, bool extend);
  void ScrollToCaret();
  void UpdateCaret();
  void HandleChar(char16_t ch);
  void TextChanged();
  void DeleteAt(bool forward);
  int StepLeft(int position) const;
  int StepRight(int position) const;

  std::u16string text_;
  int caret_ = 0, anchor_ = 0;
  int scroll_ = 0;   // pixels of text scrolled out at the left
  int topLine_ = 0;  // the first line shown (a memo's)
  char passwordChar_ = 0;
  bool focusedByMouse_ = false;
};

class TEdit : public TCustomEdit {
 public:
  explicit TEdit(TComponent* owner);
  ~TEdit() override;
};

// A multi-line edit: Enter starts a new line (CR LF), Up and Down move
// among the lines, Home and End go to the ends of the line (with Ctrl, of
// the text). Lines holds the text line by line. Lines are not wrapped and
// no scroll bars are drawn: the text scrolls to keep the caret in view.
class TMemo : public TCustomEdit {
 public:
  explicit TMemo(TComponent* owner);
  ~TMemo() override;
  TStrings& Lines() { return *lines_; }
  void WndProc(TMessage& message) override;

 private:
  std::unique_ptr<TStringList> lines_;
  bool syncing_ = false;
};

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

class TComboListWindow;

// A drop-down list: the chosen item in a field with a button; a click or
// F4 (Alt+Down) opens the list in a pop-up window below it, where the mouse
// or Up/Down with Enter choose and Escape or a click elsewhere closes it.
// Closed, Up/Down, Home and End change the choice at once. Only the
// drop-down list style is drawn; the other styles behave as it does.
// OnChange runs when the user changes the choice, not when the program does.
class TComboBox : public TWinControl {
 public:
  explicit TComboBox(TComponent* owner);
  ~TComboBox() override;

  TStrings& Items() { return *items_; }
  const TStrings& Items() const { return *items_; }
  void SetItems(const TStrings& items);
  int ItemIndex() const { return itemIndex_; }
  // Out of range (-1 too): nothing chosen and the field empty.
  void SetItemIndex(int value);
  // Choosing by text picks the first item with that text (-1 when none).
  void SetComboText(const std::string& text);
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle value) { style_ = value; }
  int DropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(int value);
  bool DroppedDown() const { return list_ != nullptr; }
  void SetDroppedDown(bool value);
  int ItemHeight() const;

  TNotifyEvent OnChange, OnDropDown, OnCloseUp;

  void WndProc(TMessage& message) override;
  void Loaded() override;

  friend class TComboListWindow;

 protected:
  void CreateParams(TCreateParams& params) override;
  void PaintWindow(HDC dc) override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  TRect ButtonRect() const;
  // The user chose `index`: it becomes the item index and OnChange runs.
  void Choose(int index);
  void CloseUp(bool accept);
  void ItemsChanged();

  std::unique_ptr<TStringList> items_;
  std::unique_ptr<TComboListWindow> list_, closedList_;
  int itemIndex_ = -1;
  int dropDownCount_ = 8;
  TComboBoxStyle style_ = csDropDown;
  bool buttonDown_ = false;
};

// A push button: a click, Space, its accelerator, Enter while it has the
// focus, Enter anywhere else on the form when it is the Default button (and
// no other button has the focus), or Escape when it is the Cancel button
// clicks it. A click sets the form's ModalResult to the button's, when it
// has one, before OnClick runs.
class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* owner);
  ~TButton() override;

  bool Default() const { return default_; }
  void SetDefault(bool value);
  bool Cancel = false;
  TModalResult ModalResult = mrNone;

  void Click() override;
  void WndProc(TMessage& message) override;

 protected:
  void PaintWindow(HDC dc) override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyUp(WORD& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  void SetPressed(bool value);

  bool default_ = false;
  bool pressed_ = false;
};

// What check boxes and radio buttons share: a glyph left of the caption, a
// click or Space that acts (Toggle), and the caption's accelerator.
class TButtonControl : public TWinControl {
 public:
  explicit TButtonControl(TComponent* owner);
  bool Checked() const { return checked_; }
  virtual void SetChecked(bool value) = 0;
  void WndProc(TMessage& message) override;

 protected:
  // What a click, Space or the accelerator does.
  virtual void Toggle() = 0;
  // The glyph's DrawFrameControl state (DFCS_BUTTONCHECK ...).
  virtual UINT GlyphState() const = 0;
  void PaintWindow(HDC dc) override;
  void KeyUp(WORD& key, TShiftState shift) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

  bool checked_ = false;
  bool pressed_ = false;
};

// A check box. OnClick runs whenever Checked changes, also when the program
// changes it (not while loading), as the form handlers expect.
class TCheckBox : public TButtonControl {
 public:
  explicit TCheckBox(TComponent* owner);
  ~TCheckBox() override;
  void SetChecked(bool value) override;

 protected:
  void Toggle() override { SetChecked(!checked_); }
  UINT GlyphState() const override;
};

// A radio button: checking it unchecks the radio buttons beside it (same
// parent) and runs OnClick; only the checked one is a tab stop. Moving to
// it with the arrow keys checks it.
class TRadioButton : public TButtonControl {
 public:
  explicit TRadioButton(TComponent* owner);
  ~TRadioButton() override;
  void SetChecked(bool value) override;
  void WndProc(TMessage& message) override;

 protected:
  void Toggle() override { SetChecked(true); }
  UINT GlyphState() const override;
};

// A frame with a caption that holds other controls.
class TCustomGroupBox : public TCustomControl {
 public:
  explicit TCustomGroupBox(TComponent* owner);
  void WndProc(TMessage& message) override;

 protected:
  void AdjustClientRect(TRect& rect) override;
  void Paint() override;
};

class TGroupBox : public TCustomGroupBox {
 public:
  explicit TGroupBox(TComponent* owner);
  ~TGroupBox() override;
};

// A list of lines, one of them chosen. The arrows, Home, End, Page Up and
// Page Down, the mouse and the wheel choose and scroll; OnClick runs when
// the user changes the choice. No scroll bar is drawn.
class TListBox : public TWinControl {
 public:
  explicit TListBox(TComponent* owner);
  ~TListBox() override;

  TStrings& Items() { return *items_; }
  const TStrings& Items() const { return *items_; }
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int value);
  int TopIndex() const { return topIndex_; }
  void SetTopIndex(int value);
  int ItemHeight() const;
  int ItemAtPos(TPoint p, bool existing) const;

  void WndProc(TMessage& message) override;
  void Loaded() override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void PaintWindow(HDC dc) override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;

 private:
  int VisibleRows() const;
  void ChooseByUser(int index);
  void ItemsChanged();

  std::unique_ptr<TStringList> items_;
  int itemIndex_ = -1;
  int topIndex_ = 0;
};

QF_LINK_UNIT(kStdCtrlsUnit);

}  // namespace qf
