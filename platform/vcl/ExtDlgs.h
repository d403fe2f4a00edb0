#pragma once
// The open-picture dialog: the open dialog with the picture files the
// program can load (bitmaps, JPEG images, enhanced metafiles) as its filter.
#include "platform/rtl/Component.h"
#include "platform/vcl/Dialogs.h"

namespace qf {

class TOpenPictureDialog : public TComponent, public TOpenDialog {
 public:
  explicit TOpenPictureDialog(TComponent* owner);
  ~TOpenPictureDialog() override;
};

// The filter of the picture files TPicture reads.
extern const char* const kPictureFileFilter;

}  // namespace qf
