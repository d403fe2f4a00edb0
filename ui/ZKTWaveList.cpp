/*
 * Streams wave-list items and copies the list's settings. An item writes its header flags, then
 * its wave only when it holds one. Reading first clears the item and reads a wave only when the
 * header's kZKTItemHasContent bit is set. Compressed is passed on to the wave's read and write
 * routines.
 */
#include "ui/ZKTWaveList.h"

#include "platform/rtl/PropertyTable.h"
#include "ui/ZKTStreamUtils.h"

using namespace qf;

// Ident is published from ItemValue with default 0; DefaultCompressed defaults to false.
QF_REGISTER_CLASS(TZKTWaveListItem, TZKTListItem) { t.Int("Ident", &TZKTWaveListItem::ItemValue).Default(0); }
QF_REGISTER_CLASS(TZKTWaveList, TZKTCustomContainer) {
  t.Bool("DefaultCompressed", &TZKTWaveList::DefaultCompressed).Default(false);
}

void TZKTWaveListItem::ReadData(TStream& stream) {
  const std::uint8_t flags = ReadHeader(stream);
  ReadContent(stream, flags, Compressed);
}

void TZKTWaveListItem::WriteData(TStream& stream) {
  WriteHeader(stream, GetFlags());
  WriteContent(stream, Compressed);
}

void TZKTWaveListItem::ReadContent(TStream& stream, std::uint8_t flags, bool compressed) {
  // Clear leaves a fresh, empty wave, so an item whose header has no content flag ends empty.
  Clear();
  if (flags & kZKTItemHasContent) ZKTReadWave(stream, *wave_, compressed);
}

void TZKTWaveListItem::WriteContent(TStream& stream, bool compressed) {
  if (!IsEmpty()) ZKTWriteWave(stream, *wave_, compressed);
}

void TZKTWaveListItem::Assign(const TPersistent* source) {
  TZKTListItem::Assign(source);
  if (auto* other = dynamic_cast<const TZKTWaveListItem*>(source)) {
    // The wave is copied only between two wave items, after the base class has copied its own
    // state.
    wave_->Assign(other->wave_.get());
    Change();
  }
}

void TZKTWaveListItem::DefineProperties(TFiler& filer) {
  TZKTListItem::DefineProperties(filer);
  filer.DefineBinaryProperty(
      "Internal", [this](TStream& s) { ReadData(s); }, [this](TStream& s) { WriteData(s); }, true);
}

void TZKTWaveList::Assign(const TPersistent* source) {
  // DefaultCompressed is copied before the base Assign runs.
  if (const auto* list = dynamic_cast<const TZKTWaveList*>(source)) DefaultCompressed = list->DefaultCompressed;
  TZKTCustomContainer::Assign(source);
}
