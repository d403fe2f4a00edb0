/*
 * Fills the about box from its form resource, throwing EResNotFound when it has none; a click on
 * ZKTPanelFill1 or Escape closes it, and the table lets the resource bind these handlers and
 * fields by name.
 */
#include "app/qfdAbout.h"

#include "platform/rtl/FormResource.h"
#include "platform/rtl/PropertyTable.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "ui/ZKTLabel.h"
#include "ui/ZKTPanelFill.h"

using namespace qf;

TfmAbout::TfmAbout(TComponent* owner) : TForm(owner) {
  if (!InitInheritedComponent(this)) throw EResNotFound("Resource TFMABOUT not found");
}

void TfmAbout::ZKTPanelFill1Click(TObject*) { Close(); }

void TfmAbout::FormKeyPress(TObject*, char& Key) {
  if (Key != '\x1b') return;
  // Zeroed so that Escape reaches no other control.
  Key = 0;
  Close();
}

QF_REGISTER_CLASS(TfmAbout, TForm) {
  t.Method("ZKTPanelFill1Click", &TfmAbout::ZKTPanelFill1Click);
  t.Method("FormKeyPress", &TfmAbout::FormKeyPress);
  t.Field("ZKTPanelFill1", &TfmAbout::ZKTPanelFill1);
  t.Field("ProgramIcon", &TfmAbout::ProgramIcon);
  t.Field("Label1", &TfmAbout::Label1);
  t.Field("Label2", &TfmAbout::Label2);
  t.Field("ZKTSimpleLabel1", &TfmAbout::ZKTSimpleLabel1);
}
