// TColorDialog: the colour chooser behind a replaceable hook.
#include <utility>

#include "platform/rtl/PropertyTable.h"
#include "platform/vcl/Dialogs.h"

namespace qf {

namespace {

TColorDialogHook& ColorHook() {
  static TColorDialogHook hook;
  return hook;
}

}  // namespace

TColorDialogHook SetColorDialogHook(TColorDialogHook hook) { return std::exchange(ColorHook(), std::move(hook)); }

TColorDialog::TColorDialog(TComponent* owner) : TComponent(owner) {}
TColorDialog::~TColorDialog() = default;

bool TColorDialog::Execute() {
  if (!ColorHook()) return false;
  TColor chosen = ColorToRGB(Color);
  if (!ColorHook()(chosen)) return false;
  // Whatever the chooser hands back, only the RGB bytes count.
  Color = chosen & 0x00FFFFFF;
  return true;
}

QF_REGISTER_CLASS(TColorDialog, TComponent) { t.Color("Color", &TColorDialog::Color).Default(clBlack); }

QF_UNIT_LINKED(kDialogsUnit);

}  // namespace qf
