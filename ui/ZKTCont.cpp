/*
 * Builds a container that owns one list of each kind and turns a change in any of them into the
 * container's own Change. It also keeps one ownerless default container, made on first request,
 * whose image and bitmap lists are registered as the library defaults through ZKTSetDefaultLists.
 */
#include "ui/ZKTCont.h"

#include "platform/rtl/PropertyTable.h"
#include "ui/ZKTImageLink.h"

QF_REGISTER_CLASS(TZKTContainer, TZKTBaseController) {}

TZKTContainer::TZKTContainer(qf::TComponent* owner)
    : TZKTBaseController(owner),
      bitmapList_(std::make_unique<TZKTBitmapList>(nullptr)),
      imageList_(std::make_unique<TZKTImageList>(nullptr)),
      waveList_(std::make_unique<TZKTWaveList>(nullptr)),
      stringList_(std::make_unique<TZKTStringList>(nullptr)) {
  auto changed = [this](qf::TObject*) { Change(); };
  bitmapList_->OnChange = changed;
  imageList_->OnChange = changed;
  waveList_->OnChange = changed;
  stringList_->OnChange = changed;
}

// The handlers are cleared before the lists are destroyed, so no list calls back into the
// container during teardown.
TZKTContainer::~TZKTContainer() {
  for (TZKTBaseController* list :
       {static_cast<TZKTBaseController*>(bitmapList_.get()), static_cast<TZKTBaseController*>(imageList_.get()),
        static_cast<TZKTBaseController*>(waveList_.get()), static_cast<TZKTBaseController*>(stringList_.get())})
    list->OnChange = nullptr;
}

namespace {

std::unique_ptr<TZKTContainer>& DefaultContainer() {
  static std::unique_ptr<TZKTContainer> container;
  return container;
}

}  // namespace

// The defaults are registered once, when the container is made; the static unique_ptr frees it
// during static destruction.
TZKTContainer& ZKTDefaultContainer() {
  std::unique_ptr<TZKTContainer>& container = DefaultContainer();
  if (!container) {
    container = std::make_unique<TZKTContainer>(nullptr);
    ZKTSetDefaultLists(&container->ImageList(), &container->BitmapList());
  }
  return *container;
}
