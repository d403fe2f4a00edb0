#pragma once
// A control's link to an image list: the list, which strip (ListIndex) and
// which picture in it (ImageIndex), the change link registered with the
// list, and how the reference is stored. A list of the default container is
// not stored as a reference but under "Internal" by its signature.
#include <functional>
#include <memory>
#include <string>

#include "platform/rtl/Filer.h"
#include "ui/ZKTBaseController.h"

// The default container's image and bitmap lists, found by the signature a
// form stores for them. The default container (ZKTCont) installs them when it
// is made, which the first look-up does unless lists were installed before.
inline constexpr const char* kZKTImageListSignature = "ZKTIML30";
inline constexpr const char* kZKTBitmapListSignature = "ZKTBML30";
void ZKTSetDefaultLists(TZKTBaseController* imageList, TZKTBaseController* bitmapList);
// The list of a signature, nil for any other text.
TZKTBaseController* ZKTDefaultListOf(const std::string& signature);
// The signature of a default list, empty for any other list.
std::string ZKTDefaultListSignature(const TZKTBaseController* list);

class TZKTImageLink {
 public:
  // `owner` asks the list for free-notification; `changed` runs on every
  // change of the list or of the indexes (the control's ImageListChange).
  TZKTImageLink(qf::TComponent* owner, std::function<void(int flag)> changed);
  ~TZKTImageLink();
  TZKTImageLink(const TZKTImageLink&) = delete;
  TZKTImageLink& operator=(const TZKTImageLink&) = delete;

  TZKTBaseController* ImageList() const { return list_; }
  void SetImageList(TZKTBaseController* list);
  int ImageIndex() const { return imageIndex_; }
  int ListIndex() const { return listIndex_; }
  // Index 0 ImageIndex, 1 ListIndex; a negative or unchanged value is ignored.
  void SetIndex(int index, int value);
  // After loading: tell the control when a list is linked.
  void Loaded();
  // The owner's Notification: a removed list is forgotten. True when it was ours.
  bool Removed(qf::TComponent* component);
  // The published reference is stored only for lists that are not the default container's.
  bool IsListStored() const { return ZKTDefaultListSignature(list_).empty(); }
  void DefineProperties(qf::TFiler& filer);
  // Detaches from the list and from the owner's callback (the owner is going).
  void Detach();

 private:
  qf::TComponent* owner_;
  std::function<void(int)> changed_;
  std::unique_ptr<TZKTChangeLink> link_;
  TZKTBaseController* list_ = nullptr;
  int imageIndex_ = 0, listIndex_ = 0;
};
