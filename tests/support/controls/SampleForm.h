#pragma once
// A small form read from its form resource: a banner aligned to the top with
// a windowless box on it, a body filling the rest, and a form method bound
// to OnCreate by name. Used to compare the headless and the real display.
#include "platform/vcl/Forms.h"

namespace qf::sample {

// A windowless control that fills itself with its colour.
class TSampleBox : public TGraphicControl {
 public:
  explicit TSampleBox(TComponent* owner) : TGraphicControl(owner) {}

 protected:
  void Paint() override;
};

class TSamplePanel : public TCustomControl {
 public:
  explicit TSamplePanel(TComponent* owner) : TCustomControl(owner) {}
};

class TfmSample : public TForm {
 public:
  explicit TfmSample(TComponent* owner);
  void FormCreate(TObject* sender);

  TSamplePanel* pnlBanner = nullptr;
  TSamplePanel* pnlBody = nullptr;
  TSampleBox* boxMark = nullptr;
  int creates = 0;
};

extern const char* const kSampleFormText;

}  // namespace qf::sample
