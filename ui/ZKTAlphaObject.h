#pragma once
// The blend of a control's picture with a fill: how strongly the picture
// shows through, and the fill it is blended with. The blend is active when
// the fill has a style.
#include <memory>

#include "platform/rtl/Filer.h"
#include "ui/ZKTBaseController.h"
#include "ui/ZKTFillObject.h"

class TZKTAlphaObject : public TZKTObject {
 public:
  static constexpr double kDefaultStrength = 0.6;

  TZKTAlphaObject();
  ~TZKTAlphaObject() override;
  TZKTAlphaObject(const TZKTAlphaObject&) = delete;
  TZKTAlphaObject& operator=(const TZKTAlphaObject&) = delete;

  // The share of the picture in the result, 0 ... 1: values outside are
  // brought to the nearer end, NaN gives the default.
  double Strength() const { return strength_; }
  void SetStrength(double v);
  // Written to a form only when it is not the default.
  bool StrengthStored() const { return strength_ != kDefaultStrength; }
  // The picture at (ListIndex, ImageIndex) of the linked image list becomes
  // the fill's bitmap; without a list the fill's bitmap is cleared.
  // The list is followed through a change link, which the list clears when it
  // goes: a freed list is never used.
  TZKTBaseController* ImageList() const { return link_->Sender(); }
  void SetImageList(TZKTBaseController* list);
  // A list of the default container is stored under "Internal" by its signature.
  bool IsImageListStored() const;
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int v);
  int ListIndex() const { return listIndex_; }
  void SetListIndex(int v);
  TZKTFillObject& FillObject() { return *fillObject_; }
  const TZKTFillObject& FillObject() const { return *fillObject_; }
  bool Active() const { return fillObject_->Style() != sfNone; }

  void Assign(const qf::TPersistent* source) override;
  void DefineProperties(qf::TFiler& filer) override;

 private:
  void TakePicture();

  double strength_ = kDefaultStrength;
  int imageIndex_ = -1, listIndex_ = 0;
  std::unique_ptr<TZKTFillObject> fillObject_;
  std::unique_ptr<TZKTChangeLink> link_;
};
