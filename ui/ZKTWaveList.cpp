#include "ui/ZKTWaveList.h"

#include "platform/rtl/PropertyTable.h"
#include "ui/ZKTStreamUtils.h"

using namespace qf;

QF_REGISTER_CLASS(TZKTWaveListItem, TZKTContentListItem) {}
QF_REGISTER_CLASS(TZKTWaveList, TZKTCustomContainer) {
  t.Bool("DefaultCompressed", &TZKTWaveList::DefaultCompressed).Default(false);
}

void TZKTWaveListItem::ReadContent(TStream& stream, std::uint8_t flags, bool compressed) {
  Clear();
  if (flags & kZKTItemHasContent) ZKTReadWave(stream, *wave_, compressed);
}

void TZKTWaveListItem::WriteContent(TStream& stream, bool compressed) {
  if (!IsEmpty()) ZKTWriteWave(stream, *wave_, compressed);
}

void TZKTWaveListItem::Assign(const TPersistent* source) {
  TZKTContentListItem::Assign(source);
  if (auto* other = dynamic_cast<const TZKTWaveListItem*>(source)) {
    wave_->Assign(other->wave_.get());
    Change();
  }
}

void TZKTWaveList::Assign(const TPersistent* source) {
  if (const auto* list = dynamic_cast<const TZKTWaveList*>(source)) DefaultCompressed = list->DefaultCompressed;
  TZKTCustomContainer::Assign(source);
}
