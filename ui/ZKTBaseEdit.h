#pragma once
// The library's single-line edit, drawn by the library itself on its bevel
// panel: text, selection and caret, keys with Shift selection, the mouse
// (selecting, also past the text, and moving the selection), undo and redo,
// the clipboard and a context menu built each time it is shown.
//
// The text lives in a TZKTEditText (UTF-16, so positions count characters of
// any script); GetText and SetText speak UTF-8 like the rest of the program.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/ZKTCaret.h"
#include "ui/ZKTCustomPanel.h"
#include "ui/ZKTEditText.h"

namespace qf {
class TPopupMenu;
}
class TZKT3DCaption;

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

using TZKTTextChangeEvent = std::function<void(qf::TObject* sender, int pos)>;

// The captions of the edit's context menu.
inline constexpr const char* kZKTEditMenuUndo = "&Undo";
inline constexpr const char* kZKTEditMenuCut = "&Cut";
inline constexpr const char* kZKTEditMenuCopy = "&Copy";
inline constexpr const char* kZKTEditMenuPaste = "&Paste";
inline constexpr const char* kZKTEditMenuDelete = "&Delete";
inline constexpr const char* kZKTEditMenuSelectAll = "Select all";

class TZKTBaseEdit : public TZKTCustomBevelPanel {
 public:
  explicit TZKTBaseEdit(qf::TComponent* owner);
  ~TZKTBaseEdit() override;

  // The text as UTF-8, after the TextRead hook.
  std::string GetText();
  // Stores the text (cut to MaxLength), cursor at 1, undo history forgotten.
  void SetText(const std::string& text);
  const std::u16string& WideText() const { return edit_.Text(); }
  void SetWideText(const std::u16string& text);
  TZKTEditText& Model() { return edit_; }

  TZKTCaret& Caret() { return *caret_; }
  qf::TColor HighlightBack() const { return highlightBack_; }
  void SetHighlightBack(qf::TColor v);
  qf::TColor HighlightText() const { return highlightText_; }
  void SetHighlightText(qf::TColor v);
  TEditCharCase CharCase() const { return charCase_; }
  void SetCharCase(TEditCharCase v) { charCase_ = v; }

  // Flags sharing one indexed setter. Index 5 would be OEMConvert, which
  // this platform has no use for: it has no OEM code page to convert typed
  // text to and back, so forms may name the property and it is ignored.
  enum BoolIndex { biHideSelection, biReadOnly, biModified, biAutoSelect = 4, biFocusOnMouseAbove = 6 };
  bool GetBool(int index) const;
  void SetBool(int index, bool value);
  bool HideSelection() const { return GetBool(biHideSelection); }
  void SetHideSelection(bool v) { SetBool(biHideSelection, v); }
  bool ReadOnly() const { return GetBool(biReadOnly); }
  void SetReadOnly(bool v) { SetBool(biReadOnly, v); }
  bool Modified() const { return GetBool(biModified); }
  void SetModified(bool v) { SetBool(biModified, v); }
  bool AutoSelect() const { return GetBool(biAutoSelect); }
  void SetAutoSelect(bool v) { SetBool(biAutoSelect, v); }
  bool FocusOnMouseAbove() const { return GetBool(biFocusOnMouseAbove); }
  void SetFocusOnMouseAbove(bool v) { SetBool(biFocusOnMouseAbove, v); }

  // Positions sharing one indexed setter (1-based characters).
  enum IntIndex { iiMaxLength, iiSelStart, iiSelLength, iiCursorPos = 5 };
  int GetInt(int index) const;
  void SetInt(int index, int value);
  int MaxLength() const { return GetInt(iiMaxLength); }
  void SetMaxLength(int v) { SetInt(iiMaxLength, v); }
  int SelStart() const { return GetInt(iiSelStart); }
  void SetSelStart(int v) { SetInt(iiSelStart, v); }
  int SelLength() const { return GetInt(iiSelLength); }
  void SetSelLength(int v) { SetInt(iiSelLength, v); }
  int CursorPos() const { return GetInt(iiCursorPos); }
  void SetCursorPos(int v) { SetInt(iiCursorPos, v); }
  std::string SelText() const;

  bool EditingAllowed = true;
  bool EnterMovesToNextControl = false;
  int ScrollOffset() const { return scroll_; }

  // Every change of the text goes through here.
  void ReplaceSelection(const std::u16string& s);
  void Undo();
  bool CanUndo() const { return edit_.CanUndo(); }
  void ClearUndo() { edit_.ClearUndo(); }
  virtual void CopyToClipboard();
  virtual void CutToClipboard();
  virtual void PasteFromClipboard();
  void DeleteSelection() { ReplaceSelection(std::u16string()); }
  void SelectAll();
  virtual void SelectWord();

  // The context menu as it would show now (built afresh).
  qf::TPopupMenu& BuildContextMenu();

  // Where the text is drawn, and the x of a cursor position / the cursor
  // position a client x falls on.
  qf::TRect TextRect() const { return textRect_; }
  int CursorX(int position);
  int PositionAt(int x);

  qf::TNotifyEvent OnChange, OnCursorPosChanged, OnModified, OnAfterEnter, OnAfterExit;
  TZKTTextChangeEvent OnTextChangedAt;

  void WndProc(qf::TMessage& message) override;
  void Loaded() override;

 protected:
  void Paint() override;
  void KeyDown(qf::WORD& key, qf::TShiftState shift) override;
  void KeyUp(qf::WORD& key, qf::TShiftState shift) override;
  void KeyPress(char& key) override;
  void MouseDown(qf::TMouseButton button, qf::TShiftState shift, int x, int y) override;
  void MouseMove(qf::TShiftState shift, int x, int y) override;
  void MouseUp(qf::TMouseButton button, qf::TShiftState shift, int x, int y) override;
  void DblClick() override;
  void Resize() override;
  void MouseEnter() override;

  // ---- hooks ----
  virtual void UpdateTextRect();
  virtual void Change();
  virtual void TextChanged();
  virtual void TextRead(std::u16string&) {}
  virtual int GetTextHeight(const std::u16string& s);
  virtual void CursorPosChanged();
  virtual void DoTextChangedAt(int pos);
  virtual void PaintEditBackground(qf::TCanvas& canvas, const qf::TRect& rect);
  virtual bool CanModify() { return !ReadOnly(); }
  virtual bool CanCutOrPaste() { return true; }
  // What the edit shows for its text (a password edit shows stars).
  virtual std::u16string DisplayText() { return edit_.Text(); }
  virtual const TZKT3DCaption* TextFX() { return nullptr; }
  // Width kept free at the right of the text area (embedded buttons).
  virtual int ReservedRight() { return 0; }
  // Where the text starts for a text `width` pixels wide.
  virtual int TextOrigin(int width);
  // Draws what lies on the edit besides its text (embedded buttons).
  virtual void PaintExtras(qf::TCanvas&) {}
  virtual void FocusGained();
  virtual void FocusLost();
  // Inserts one typed character (after CharCase).
  void TypeCharacter(char32_t ch);

  qf::TBitmap& Buffer();

 private:
  // Offsets of every character of the displayed text from the origin
  // (size length + 1), measured with the face font.
  std::vector<int> CharOffsets(const std::u16string& text);
  void PaintText(qf::TCanvas& canvas);
  void UpdateCaret();
  void ScrollToCursor();
  void Redraw();
  void AfterChange(int pos);
  void SetKeyState(qf::TShiftState shift);
  void MoveSelectionTo(int position);
  void ShowContextMenu(int x, int y);

  TZKTEditText edit_;
  std::unique_ptr<TZKTCaret> caret_;
  std::unique_ptr<qf::TBitmap> buffer_;
  std::unique_ptr<qf::TPopupMenu> menu_;
  qf::TColor highlightBack_ = qf::clHighlight, highlightText_ = qf::clHighlightText;
  TEditCharCase charCase_ = ecNormal;
  bool hideSelection_ = true, autoSelect_ = false, focusOnMouseAbove_ = false;
  bool selecting_ = false, dragging_ = false, mouseFocus_ = false, focused_ = false;
  int scroll_ = 0;
  qf::TRect textRect_{};
};
