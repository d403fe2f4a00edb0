#pragma once
// The screen as the system sees it. Resolution is fixed at 96 pixels per inch
// on every machine, headless or not, so that every conversion gives the same
// result everywhere. It also knows the application's forms, which of them is
// active, and the cursor shown over all of them.
#include <vector>

namespace qf {

class TCustomForm;
class TWinControl;

class TScreen {
 public:
  int PixelsPerInch = 96;

  int Width() const;
  int Height() const;
  // crDefault lets each control show its own cursor; any other shows that
  // one everywhere (crHourGlass while busy).
  int Cursor() const { return cursor_; }
  void SetCursor(int cursor);

  int FormCount() const { return static_cast<int>(forms_.size()); }
  TCustomForm* Forms(int index) const;
  TCustomForm* ActiveForm() const { return activeForm_; }
  TWinControl* ActiveControl() const;

  // Kept by the forms themselves.
  void AddForm(TCustomForm* form);
  void RemoveForm(TCustomForm* form);
  void SetActiveForm(TCustomForm* form) { activeForm_ = form; }

 private:
  int cursor_ = 0;
  std::vector<TCustomForm*> forms_;
  TCustomForm* activeForm_ = nullptr;
};

TScreen& Screen();

}  // namespace qf
