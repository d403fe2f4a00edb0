/*
 * Sets up the open-picture dialog with the picture filter, written as description and pattern
 * pairs split by "|". Its options hide the read-only box, require that the file and path exist,
 * and allow resizing. Filter and Title are registered so they can be streamed.
 */
#include "platform/vcl/ExtDlgs.h"

#include "platform/rtl/PropertyTable.h"

namespace qf {

const char* const kPictureFileFilter =
    "All (*.bmp;*.jpg;*.jpeg;*.emf)|*.bmp;*.jpg;*.jpeg;*.emf|Bitmaps (*.bmp)|*.bmp|"
    "JPEG Image File (*.jpg;*.jpeg)|*.jpg;*.jpeg|Enhanced Metafiles (*.emf)|*.emf";

TOpenPictureDialog::TOpenPictureDialog(TComponent* owner) : TComponent(owner) {
  Filter = kPictureFileFilter;
  Options = {ofHideReadOnly, ofFileMustExist, ofPathMustExist, ofEnableSizing};
}

TOpenPictureDialog::~TOpenPictureDialog() = default;

QF_REGISTER_CLASS(TOpenPictureDialog, TComponent) {
  t.String(
      "Filter", [](const TOpenPictureDialog& d) { return d.Filter; },
      [](TOpenPictureDialog& d, const std::string& v) { d.Filter = v; });
  t.String(
      "Title", [](const TOpenPictureDialog& d) { return d.Title; },
      [](TOpenPictureDialog& d, const std::string& v) { d.Title = v; });
}

}  // namespace qf
