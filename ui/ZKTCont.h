#pragma once
// A bundle of one list of each kind (bitmaps, pictures, waves, strings), and
// the library's default container: one ownerless bundle whose image list and
// bitmap list a form names by their signatures ("ZKTIML30", "ZKTBML30")
// instead of by a component reference.
#include <memory>

#include "ui/ZKTBaseController.h"
#include "ui/ZKTBitmapList.h"
#include "ui/ZKTImageList.h"
#include "ui/ZKTStringList.h"
#include "ui/ZKTWaveList.h"

class TZKTContainer : public TZKTBaseController {
 public:
  explicit TZKTContainer(qf::TComponent* owner);
  ~TZKTContainer() override;

  TZKTBitmapList& BitmapList() { return *bitmapList_; }
  TZKTImageList& ImageList() { return *imageList_; }
  TZKTWaveList& WaveList() { return *waveList_; }
  TZKTStringList& StringList() { return *stringList_; }

 private:
  // The lists are the container's own, not components of a form: a change
  // of any of them is the container's change.
  std::unique_ptr<TZKTBitmapList> bitmapList_;
  std::unique_ptr<TZKTImageList> imageList_;
  std::unique_ptr<TZKTWaveList> waveList_;
  std::unique_ptr<TZKTStringList> stringList_;
};

// The default container, made when first asked for (or when a form first
// names one of its lists) and freed when the program ends.
TZKTContainer& ZKTDefaultContainer();
