/*
 * Links a component to an image-list controller and streams which of two process-wide default
 * lists it uses. The link registers a change link with the list and asks the list for free
 * notification of the owner. Each list change, list assignment and index change is forwarded as
 * changed_(0). The default lists live in function-local statics. The default container is made at
 * most once, on the first lookup, and only if neither list was installed before.
 */
#include "ui/ZKTImageLink.h"

#include "ui/ZKTCont.h"

using qf::TComponent;

namespace {

TZKTBaseController*& DefaultImageList() {
  static TZKTBaseController* list = nullptr;
  return list;
}

TZKTBaseController*& DefaultBitmapList() {
  static TZKTBaseController* list = nullptr;
  return list;
}

// The default container installs its lists when it is made; it is made the
// first time a signature is looked up, unless lists were installed before.
void MakeDefaultsOnce() {
  static bool asked = false;
  if (asked) return;
  // The flag is set before the container is made, so the check runs once even if the container is
  // never created.
  asked = true;
  if (DefaultImageList() == nullptr && DefaultBitmapList() == nullptr) ZKTDefaultContainer();
}

}  // namespace

void ZKTSetDefaultLists(TZKTBaseController* imageList, TZKTBaseController* bitmapList) {
  DefaultImageList() = imageList;
  DefaultBitmapList() = bitmapList;
}

TZKTBaseController* ZKTDefaultListOf(const std::string& signature) {
  MakeDefaultsOnce();
  if (signature == kZKTImageListSignature) return DefaultImageList();
  if (signature == kZKTBitmapListSignature) return DefaultBitmapList();
  return nullptr;
}

std::string ZKTDefaultListSignature(const TZKTBaseController* list) {
  // A null list gives an empty signature without making the defaults.
  if (list == nullptr) return {};
  MakeDefaultsOnce();
  if (list == DefaultImageList()) return kZKTImageListSignature;
  if (list == DefaultBitmapList()) return kZKTBitmapListSignature;
  return {};
}

TZKTImageLink::TZKTImageLink(TComponent* owner, std::function<void(int)> changed)
    : owner_(owner), changed_(std::move(changed)), link_(std::make_unique<TZKTChangeLink>()) {
  link_->OnChange = [this](qf::TObject*) {
    if (changed_) changed_(0);
  };
}

TZKTImageLink::~TZKTImageLink() { Detach(); }

void TZKTImageLink::Detach() {
  if (list_ != nullptr) {
    list_->UnRegisterChanges(link_.get());
    if (owner_ != nullptr) list_->RemoveFreeNotification(owner_);
  }
  list_ = nullptr;
  // Clearing both callbacks makes any later change notification do nothing.
  link_->OnChange = nullptr;
  changed_ = nullptr;
}

void TZKTImageLink::SetImageList(TZKTBaseController* list) {
  if (list_ != nullptr) list_->UnRegisterChanges(link_.get());
  list_ = list;
  if (list_ != nullptr) {
    list_->RegisterChanges(link_.get());
    if (owner_ != nullptr) list_->FreeNotification(owner_);
  }
  // Notifies on every call, even when the list is null or unchanged.
  if (changed_) changed_(0);
}

void TZKTImageLink::SetIndex(int index, int value) {
  int& field = index == 0 ? imageIndex_ : listIndex_;
  // Index 0 is the image index and any other is the list index. Negative and unchanged values are
  // ignored.
  if (value < 0 || value == field) return;
  field = value;
  if (list_ != nullptr && changed_) changed_(0);
}

void TZKTImageLink::Loaded() {
  // Without a list there is no picture to take.
  if (list_ != nullptr && changed_) changed_(0);
}

bool TZKTImageLink::Removed(TComponent* component) {
  // Only the linked list is handled; any other component returns false.
  if (component == nullptr || component != static_cast<qf::TComponent*>(list_)) return false;
  // The list is being destroyed and has already dropped its links.
  list_ = nullptr;
  return true;
}

void TZKTImageLink::DefineProperties(qf::TFiler& filer) {
  // Only the default lists are streamed, by their signature. Any other list writes nothing, and
  // reading an unknown signature links no list.
  const std::string signature = ZKTDefaultListSignature(list_);
  filer.DefineProperty(
      "Internal", [this](qf::TReader& reader) { SetImageList(ZKTDefaultListOf(reader.ReadString())); },
      [signature](qf::TWriter& writer) { writer.WriteString(signature); }, !signature.empty());
}
