#pragma once
// Completion of what is typed into an edit: the words come from a
// TZKTAutoCompleteList component the edit is linked to; the items that begin
// with the text show in a list that drops down under the edit.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/StringList.h"
#include "platform/vcl/StdCtrls.h"

class TZKTAutoCompleteList : public qf::TComponent {
 public:
  explicit TZKTAutoCompleteList(qf::TComponent* owner);
  ~TZKTAutoCompleteList() override;

  qf::TStrings& Items() { return *items_; }
  const qf::TStrings& Items() const { return *items_; }
  bool Active() const { return active_; }
  void SetActive(bool v) { active_ = v; }
  // Otherwise letters compare by their upper case.
  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool v) { caseSensitive_ = v; }
  // Puts the first match into the edit, its completed rest selected.
  bool InlineCompletion() const { return inlineCompletion_; }
  void SetInlineCompletion(bool v) { inlineCompletion_ = v; }
  // The most lines the list shows at once (at least 1).
  int DropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(int v);

  // The indexes of the items that begin with `typed`, in their order;
  // nothing for an empty text, which every item would match.
  std::vector<int> Matches(const std::u16string& typed) const;
  // Whether two texts are the same under the comparison in use.
  bool SameText(const std::u16string& a, const std::u16string& b) const;

 private:
  std::unique_ptr<qf::TStringList> items_;
  bool active_ = true, caseSensitive_ = false, inlineCompletion_ = false;
  int dropDownCount_ = 8;
};

// The list under the edit: a pop-up that never takes the activation or the
// focus, so typing goes on in the edit; a click on a line picks it.
class TZKTAutoCompleteDropDown : public qf::TListBox {
 public:
  using TPickEvent = std::function<void(int index)>;
  explicit TZKTAutoCompleteDropDown(qf::TWinControl& anchor);

  // Shows `lines` under the anchor, at most `rows` of them at once (never
  // more than fit on the screen above or below it), none chosen.
  void Open(const std::vector<std::string>& lines, int rows);
  void Close();
  bool IsOpen() const { return open_; }
  // Moves the choice by `step` lines, from none to the first.
  void Step(int step);

  TPickEvent OnPick;

  void WndProc(qf::TMessage& message) override;

 protected:
  void CreateParams(qf::TCreateParams& params) override;

 private:
  qf::TWinControl& anchor_;
  bool open_ = false;
};
