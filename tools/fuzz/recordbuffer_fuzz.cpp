// Record buffers read from arbitrary bytes: a damaged stream either loads or
// raises the stream's read error, and never reads or allocates past the data.
#include <cstddef>
#include <cstdint>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "ui/ZKTDynLIFOBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qf::TMemoryStream stream;
  stream.WriteBuffer(data, static_cast<std::int64_t>(size));
  stream.SetPosition(0);
  TZKTDynLIFOBuffer buffer;
  buffer.SetLimit(static_cast<int>(size % 7) - 3);
  try {
    buffer.LoadFromStream(stream);
  } catch (const qf::EReadError&) {
    if (!buffer.IsEmpty()) __builtin_trap();  // a damaged stream must not leave half a load
    return 0;
  }
  qf::TMemoryStream out;
  buffer.OnItemSize = [](qf::TObject*, void*) { return 0; };
  buffer.SaveToStream(out);
  return 0;
}
