#pragma once
// The engines' setup dialogs: modal forms that show an engine's settings and
// write them back on OK. The dialog shown is the most derived one
// (TkqRTFEngineDlg), read from its form resource; each class of the chain
// fills and writes the settings its engine class adds.
//
// OK first checks every field and writes nothing while one is invalid: the
// dialog stays open with a message naming what to put right. Cancel leaves
// the engine as it was.
#include <string>

#include "export/kqCstDocEng.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

// A dialog that edits one engine, set while it is shown.
class TkqBaseDlg : public qf::TForm {
 public:
  explicit TkqBaseDlg(qf::TComponent* owner) : qf::TForm(owner) {}
  TkqCustomDocumentEngine* Engine = nullptr;
  // Shows the dialog modally for `engine`, which it forgets afterwards.
  qf::TModalResult Execute(TkqCustomDocumentEngine& engine);
};

class TkqDocumentDlg : public TkqBaseDlg {
 public:
  explicit TkqDocumentDlg(qf::TComponent* owner) : TkqBaseDlg(owner) {}

  // Fills every control from the engine.
  virtual void FormShow(qf::TObject* sender);
  // Checks every field; when all are valid writes them to the engine and
  // closes with mrOk.
  void btnOKClick(qf::TObject* sender);
  void btnCancelClick(qf::TObject*) { SetModalResult(qf::mrCancel); }
  // The list entry chosen shows its page and names it above.
  void lbPagesClick(qf::TObject* sender);
  // The background picture: chosen with the open-picture dialog, cleared,
  // or shown at its full size. It reaches the engine on OK.
  void btnSelectImageClick(qf::TObject* sender);
  void btnClearClick(qf::TObject* sender);
  void btnPreviewClick(qf::TObject* sender);

  // Read from the form resource.
  qf::TListBox* lbPages = nullptr;
  qf::TLabel* lblPageCaption = nullptr;
  qf::TPageControl* pcPages = nullptr;
  qf::TButton* btnOK = nullptr;
  qf::TButton* btnCancel = nullptr;
  qf::TCheckBox* cbUseImagesAsResources = nullptr;
  qf::TCheckBox* cbOpenAfterCreate = nullptr;
  qf::TCheckBox* cbProcessAfterEachPage = nullptr;
  qf::TRadioButton* rbAllPages = nullptr;
  qf::TRadioButton* rbPages = nullptr;
  qf::TEdit* edPages = nullptr;
  qf::TCheckBox* cbText = nullptr;
  qf::TCheckBox* cbShape = nullptr;
  qf::TCheckBox* cbImage = nullptr;
  qf::TComboBox* cbOutputImageFormat = nullptr;
  qf::TEdit* edJPEGQuality = nullptr;
  qf::TComboBox* cbImagePixelFormat = nullptr;
  qf::TEdit* edSourceDPI = nullptr;
  qf::TEdit* edAuthor = nullptr;
  qf::TEdit* edCreator = nullptr;
  qf::TEdit* edKeywords = nullptr;
  qf::TEdit* edSubject = nullptr;
  qf::TEdit* edTitle = nullptr;
  qf::TImage* imgBackground = nullptr;
  qf::TButton* btnSelectImage = nullptr;
  qf::TButton* btnClear = nullptr;
  qf::TButton* btnPreview = nullptr;
  qf::TComboBox* cbDisplayType = nullptr;
  qf::TShape* shBackgroundColor = nullptr;

 protected:
  // Handlers and key filters, once the resource is read.
  void Connect();
  // The message for the first invalid field, empty when all are valid.
  virtual std::string Check();
  virtual void WriteBack();
  // Shows a refusal; the dialog stays open.
  void Refuse(const std::string& message);

 private:
  void OutputImageFormatChange(qf::TObject* sender);
  void ShowBackground();
  int shownFormat_ = 0;
  qf::TPicture background_;
  bool backgroundChanged_ = false;
};
