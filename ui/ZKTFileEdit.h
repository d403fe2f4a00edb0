#pragma once
// Edits that hold a file name: the name may be shown shortened (only its
// name part, or with leading folders given up to fit) while Filename keeps
// returning it whole; the open and save edits run the file dialogs from
// their browse button.
#include <string>

#include "platform/vcl/Dialogs.h"
#include "ui/ZKTCustomEdit.h"

class TZKTCustomFileEdit : public TZKTCustomBrowseEdit {
 public:
  explicit TZKTCustomFileEdit(qf::TComponent* owner);

  // The whole name, also while the text shows it shortened.
  std::string Filename() const;
  void SetFilename(const std::string& name);
  bool FilenameOnly() const { return filenameOnly_; }
  void SetFilenameOnly(bool v);
  bool MinimizeName() const { return minimizeName_; }
  void SetMinimizeName(bool v);
  // Whether the text shows a shortened form of the name.
  bool ShowsShortened() const { return filenameOnly_ || minimizeName_; }

 protected:
  void Change() override;
  void TextChanged() override;
  void FocusGained() override;
  void FocusLost() override;
  void Resize() override;
  // Keeps the text as the whole name and shows its display form.
  void UpdateDisplayName();

 private:
  void ShowFullName();

  std::u16string fullName_;
  bool filenameOnly_ = false, minimizeName_ = false;
  bool displaying_ = false;
};

// What the open and save edits have in common: the dialog's settings.
class TZKTDialogFileEdit : public TZKTCustomFileEdit {
 public:
  explicit TZKTDialogFileEdit(qf::TComponent* owner) : TZKTCustomFileEdit(owner) {}

  qf::TOpenOptions Options{qf::ofHideReadOnly};
  std::string Title, InitialDir, Filter;
  // As given, with or without its dot; the dialog adds it either way.
  std::string DefaultExt;

  void Browse() override;

 protected:
  virtual bool IsSave() const = 0;
};

class TZKTFileOpenEdit : public TZKTDialogFileEdit {
 public:
  explicit TZKTFileOpenEdit(qf::TComponent* owner) : TZKTDialogFileEdit(owner) {}

 protected:
  bool IsSave() const override { return false; }
};

class TZKTFileSaveEdit : public TZKTDialogFileEdit {
 public:
  explicit TZKTFileSaveEdit(qf::TComponent* owner) : TZKTDialogFileEdit(owner) {}

 protected:
  bool IsSave() const override { return true; }
  void KeyDown(qf::WORD& key, qf::TShiftState shift) override;
};
