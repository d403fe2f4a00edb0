/*
 * A modal prompt the main form creates once and shows for each password try. Activating it stops
 * the main form's progress animation, resets PassCloseAllowed, and empties and focuses the edit.
 * OK and Cancel store the choice in the main form's PasswordAccepted and allow the close.
 * FormClose refuses any other close and restarts the animation. The main form then reads the entry
 * through TakePassword.
 */
#include "app/qfdPassword.h"

#include "app/qfdDialogKeys.h"
#include "app/qfdMain.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/FormResource.h"
#include "platform/rtl/PropertyTable.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/StdCtrls.h"
#include "ui/ZKTButtons.h"
#include "ui/ZKTImage.h"
#include "ui/ZKTPanelFill.h"

using namespace qf;

TfmPass::TfmPass(TfmMain* owner) : TForm(owner), main_(*owner) {
  if (!InitInheritedComponent(this)) throw EResNotFound("Resource TFMPASS not found");
}

void TfmPass::FormActivate(TObject*) {
  main_.ZKTProgressAni->SetAnimate(false);
  PassCloseAllowed = false;
  edPass->Clear();
  FocusControl(edPass);
}

// ClickDialogButtonForKey maps key presses onto OK and Cancel, so a keyboard answer takes the same
// path as a click.
void TfmPass::FormKeyPress(TObject*, char& Key) { ClickDialogButtonForKey(Key, *btnOkPass, *btnCancelPass); }

void TfmPass::btnOkPassClick(TObject*) {
  main_.PasswordAccepted = true;
  PassCloseAllowed = true;
  Close();
}

void TfmPass::btnCancelPassClick(TObject*) {
  main_.PasswordAccepted = false;
  PassCloseAllowed = true;
  Close();
}

void TfmPass::FormClose(TObject*, TCloseAction& Action) {
  // No border icons: Alt+F4 must not close it either.
  if (!PassCloseAllowed) {
    Action = caNone;
    return;
  }
  // The animation restarts only on an allowed close, matching the stop in FormActivate.
  main_.ZKTProgressAni->SetAnimate(true);
  Action = caHide;
}

std::string TfmPass::TakePassword() {
  // The text is read before the edit is cleared. It arrives as UTF-8 and is converted to code page
  // 1252 bytes below.
  const std::string typed = edPass->Text();
  edPass->Clear();
  // A character the code page lacks cannot be part of the password: it
  // becomes a byte nobody types, and the attempt fails like a wrong one.
  return qf::WideCharToMultiByte(1252, qf::Utf8ToWide(typed), '\x01');
}

QF_REGISTER_CLASS(TfmPass, TForm) {
  using C = TfmPass;
  t.Method("FormActivate", &C::FormActivate);
  t.Method("FormKeyPress", &C::FormKeyPress);
  t.Method("btnOkPassClick", &C::btnOkPassClick);
  t.Method("btnCancelPassClick", &C::btnCancelPassClick);
  t.Method("FormClose", &C::FormClose);
  t.Field("ZKTPanelFill1", &C::ZKTPanelFill1);
  t.Field("img_done_warning", &C::img_done_warning);
  t.Field("Label2", &C::Label2);
  t.Field("lblPassInfo", &C::lblPassInfo);
  t.Field("Label1", &C::Label1);
  t.Field("edPass", &C::edPass);
  t.Field("btnOkPass", &C::btnOkPass);
  t.Field("btnCancelPass", &C::btnCancelPass);
}
