// Image-list item data and container files (of pictures, bitmaps, waves and
// string lists) as forms and files hand them over:
// damaged input ends in an error (or an empty list), never in a read outside
// the data; whatever reads back writes the same bytes a second time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "ui/ZKTBitmapList.h"
#include "ui/ZKTImageList.h"
#include "ui/ZKTStringList.h"
#include "ui/ZKTWaveList.h"

namespace {

std::vector<std::uint8_t> Written(TZKTImageListItem& item) {
  qf::TMemoryStream out;
  item.WriteData(out);
  return std::vector<std::uint8_t>(out.Memory(), out.Memory() + out.Size());
}

void ItemData(qf::TMemoryStream& stream) {
  TZKTImageListItem item;
  try {
    item.ReadData(stream);
  } catch (const qf::Exception&) {
    if (item.ImageCount() != 0) std::abort();
    return;
  }
  const std::vector<std::uint8_t> first = Written(item);
  qf::TMemoryStream again;
  again.WriteBuffer(first.data(), static_cast<std::int64_t>(first.size()));
  again.SetPosition(0);
  TZKTImageListItem copy;
  copy.ReadData(again);
  if (Written(copy) != first) std::abort();
}

template <class List>
void Container(qf::TMemoryStream& stream, bool withOffsets) {
  List list(nullptr);
  try {
    list.LoadFromStream(stream, withOffsets);
  } catch (const qf::Exception&) {
    if (list.Count() != 0) std::abort();
  }
}

void Header(qf::TMemoryStream& stream) {
  std::int32_t count = 0;
  std::vector<std::int32_t> offsets;
  try {
    ZKTReadContainerHeader(stream, count, &offsets);
  } catch (const qf::Exception&) {
    return;
  }
  for (std::int32_t offset : offsets)
    if (offset < 0 || offset >= stream.Size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  qf::TMemoryStream stream;
  stream.WriteBuffer(data + 1, static_cast<std::int64_t>(size - 1));
  stream.SetPosition(0);
  switch (data[0] % 7) {
    case 0: ItemData(stream); break;
    case 1: Container<TZKTImageList>(stream, true); break;
    case 2: Container<TZKTImageList>(stream, false); break;
    case 3: Container<TZKTBitmapList>(stream, true); break;
    case 4: Container<TZKTWaveList>(stream, true); break;
    case 5: Container<TZKTStringList>(stream, true); break;
    default: Header(stream); break;
  }
  return 0;
}
