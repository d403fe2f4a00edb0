/*
 * A modal dialog the main form shows when writing the converted document fails, asking for another
 * target name. Activation resets SaveCloseAllowed and shows the main form's CopyAttempts count. OK
 * with a name that is not blank forces the ".doc" extension, sets the main form's RetryAllowed and
 * closes. Cancel clears RetryAllowed and closes. FormClose hides the dialog only after one of
 * those buttons allowed it.
 */
#include "app/qfdSave.h"

#include "app/qfdDialogKeys.h"
#include "app/qfdMain.h"
#include "platform/rtl/FormResource.h"
#include "platform/rtl/PropertyTable.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "ui/ZKTButtons.h"
#include "ui/ZKTFileEdit.h"
#include "ui/ZKTPanelFill.h"

using namespace qf;

namespace {

// Blank: nothing but characters below code 33.
bool IsBlankName(const std::string& name) {
  // An empty name counts as blank, as do names made only of spaces, tabs or control characters.
  // The unsigned cast keeps bytes of 128 and above, such as UTF-8 letters, from counting as blank.
  for (char c : name)
    if (static_cast<unsigned char>(c) >= 33) return false;
  return true;
}

}  // namespace

TfmSave::TfmSave(TfmMain* owner) : TForm(owner), main_(*owner) {
  if (!InitInheritedComponent(this)) throw EResNotFound("Resource TFMSAVE not found");
}

void TfmSave::FormActivate(TObject*) {
  SaveCloseAllowed = false;
  lblPassInfo->SetCaption(CopyAttemptText(main_.CopyAttempts));
  FocusControl(edSaveNewWord);
}

void TfmSave::FormKeyPress(TObject*, char& Key) { ClickDialogButtonForKey(Key, *btnSaveOK, *btnSaveCancel); }

// The button only forwards to the edit's custom button 0.
void TfmSave::btnSaveNewWordClick(TObject*) { edSaveNewWord->ClickCustomButton(0); }

// WithDocExtension leaves a name that already ends in ".doc" unchanged, so applying it to a chosen
// name a second time gives the same name.
void TfmSave::edSaveNewWordChange(TObject*) { SetTargetName(WithDocExtension(TargetName())); }

void TfmSave::btnSaveOKClick(TObject*) {
  if (IsBlankName(TargetName())) {
    // A blank name leaves the dialog open and RetryAllowed untouched.
    SaveCloseAllowed = false;
    return;
  }
  // The ".doc" rule runs here rather than on every keystroke, where it
  // would move the caret and turn an emptied edit into ".doc".
  SetTargetName(WithDocExtension(TargetName()));
  main_.RetryAllowed = true;
  SaveCloseAllowed = true;
  Close();
}

void TfmSave::btnSaveCancelClick(TObject*) {
  main_.RetryAllowed = false;
  SaveCloseAllowed = true;
  Close();
}

void TfmSave::FormClose(TObject*, TCloseAction& Action) { Action = SaveCloseAllowed ? caHide : caNone; }

std::string TfmSave::TargetName() const { return edSaveNewWord->Filename(); }

void TfmSave::SetTargetName(const std::string& name) { edSaveNewWord->SetFilename(name); }

QF_REGISTER_CLASS(TfmSave, TForm) {
  using C = TfmSave;
  t.Method("FormActivate", &C::FormActivate);
  t.Method("FormKeyPress", &C::FormKeyPress);
  t.Method("btnSaveNewWordClick", &C::btnSaveNewWordClick);
  t.Method("edSaveNewWordChange", &C::edSaveNewWordChange);
  t.Method("btnSaveOKClick", &C::btnSaveOKClick);
  t.Method("btnSaveCancelClick", &C::btnSaveCancelClick);
  t.Method("FormClose", &C::FormClose);
  t.Field("ZKTPanelFill1", &C::ZKTPanelFill1);
  t.Field("img_done_warning", &C::img_done_warning);
  t.Field("Label4", &C::Label4);
  t.Field("lblPassInfo", &C::lblPassInfo);
  t.Field("edSaveNewWord", &C::edSaveNewWord);
  t.Field("btnSaveNewWord", &C::btnSaveNewWord);
  t.Field("btnSaveOK", &C::btnSaveOK);
  t.Field("btnSaveCancel", &C::btnSaveCancel);
}
