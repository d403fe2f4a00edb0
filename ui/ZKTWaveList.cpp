#include "ui/ZKTWaveList.h"

#include "ui/ZKTStreamUtils.h"

using namespace qf;

void TZKTWaveListItem::ReadContent(TStream& stream, std::uint8_t flags, bool compressed) {
  Clear();
  if (flags & kZKTItemHasContent) ZKTReadWave(stream, *wave_, compressed);
}

void TZKTWaveListItem::WriteContent(TStream& stream, bool compressed) {
  if (!IsEmpty()) ZKTWriteWave(stream, *wave_, compressed);
}
