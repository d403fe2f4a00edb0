#pragma once
// The spin edit: a number in an edit with up and down buttons at its right.
#include "platform/vcl/StdCtrls.h"

namespace qf {

// The buttons and the Up and Down keys step Value by Increment; held down,
// a button repeats. Value stays within MinValue..MaxValue unless both are
// equal (no limits). With EditorEnabled False nothing can be typed, pasted
// or deleted: only the buttons and keys change the number. Text that is not
// a number counts as MinValue.
class TSpinEdit : public TCustomEdit {
 public:
  explicit TSpinEdit(TComponent* owner);
  ~TSpinEdit() override;

  int MinValue() const { return minValue_; }
  void SetMinValue(int value) { minValue_ = value; }
  int MaxValue() const { return maxValue_; }
  void SetMaxValue(int value) { maxValue_ = value; }
  int Increment() const { return increment_; }
  void SetIncrement(int value) { increment_ = value; }
  bool EditorEnabled() const override { return editorEnabled_; }
  void SetEditorEnabled(bool value) { editorEnabled_ = value; }
  int Value() const;
  void SetValue(int value);

  void WndProc(TMessage& message) override;
  void Loaded() override;

 protected:
  TRect EditRect() const override;
  void PaintWindow(HDC dc) override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void DoExit() override;

 private:
  enum class Part { None, Up, Down };
  Part PartAt(int x, int y) const;
  TRect PartRect(Part part) const;
  int Clamped(int value) const;
  void Step(Part part);
  void StopRepeat();

  int minValue_ = 0, maxValue_ = 0, increment_ = 1;
  bool editorEnabled_ = true;
  Part pressed_ = Part::None;
};

}  // namespace qf
