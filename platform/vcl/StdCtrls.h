#pragma once
// Standard controls the forms use beside the skinned library: the label,
// the single-line edit and the drop-down list.
#include <memory>
#include <string>

#include "platform/rtl/StringList.h"
#include "platform/vcl/Controls.h"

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

 private:
  std::u16string Shown(std::u16string_view text) const;
  int TextX(int position);
  int PositionAt(int x);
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
  int scroll_ = 0;  // pixels of text scrolled out at the left
  char passwordChar_ = 0;
  bool focusedByMouse_ = false;
  char32_t pendingChar_ = 0;  // a character beyond ASCII on its way through OnKeyPress
};

class TEdit : public TCustomEdit {
 public:
  explicit TEdit(TComponent* owner);
  ~TEdit() override;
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

}  // namespace qf
