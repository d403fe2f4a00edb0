#pragma once
// The message box a user sees: a small modal form with an icon, the text
// wrapped to a readable width and one button per answer. The application
// shows it when no answerer is installed and a display is there.
#include <string>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

namespace qf {

// A push button of the box; clicking it ends the box with its answer.
class TMessageBoxButton : public TCustomControl {
 public:
  TMessageBoxButton(TComponent* owner, const std::string& caption, int answer);
  int Answer() const { return answer_; }

 protected:
  void Paint() override;

 private:
  int answer_;
};

class TMessageBoxForm : public TForm {
 public:
  TMessageBoxForm(TComponent* owner, const std::string& text, const std::string& caption, UINT flags);

  // Shows the box modally and returns IDOK, IDYES or IDNO. Closing it
  // through the window manager or Escape answers the safe way: IDNO for a
  // Yes/No box, IDOK for an OK box.
  int Execute();
  // The answer the box ends with now, from its modal result.
  int Answer() const;

  const std::vector<TMessageBoxButton*>& Buttons() const { return buttons_; }
  // Where the icon and the text are drawn, in client coordinates.
  TRect IconRect() const { return iconRect_; }
  TRect TextRect() const { return textRect_; }
  UINT Flags() const { return flags_; }

  void PaintWindow(HDC dc) override;

 private:
  void Layout(const std::string& text);
  void DrawIcon(HDC dc);

  UINT flags_;
  std::string text_;
  TRect iconRect_{0, 0, 0, 0};
  TRect textRect_{0, 0, 0, 0};
  std::vector<TMessageBoxButton*> buttons_;
};

// Shows the box and returns its answer.
int ShowMessageBoxForm(const std::string& text, const std::string& caption, UINT flags);

}  // namespace qf
