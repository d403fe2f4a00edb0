// Record buffers read from arbitrary bytes: a damaged stream either loads or
// raises the stream's read error, and never reads or allocates past the data.
// A buffer that refused a stream holds what it held before; one that took it
// walks and empties consistently.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "ui/ZKTDynLIFOBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qf::TMemoryStream stream;
  stream.WriteBuffer(data, static_cast<std::int64_t>(size));
  stream.SetPosition(0);
  TZKTDynLIFOBuffer buffer;
  buffer.SetLimit(static_cast<int>(size % 7) - 3);
  // One record of its own beforehand, where the limit lets it in.
  void* before = std::malloc(1);
  if (!buffer.Add(before)) {
    std::free(before);
    before = nullptr;
  }
  try {
    buffer.LoadFromStream(stream);
  } catch (const qf::EReadError&) {
    // A damaged stream must not leave half a load.
    const bool unchanged = before ? buffer.Count() == 1 && buffer.Remove() == before : buffer.IsEmpty();
    if (!unchanged) __builtin_trap();
    std::free(before);
    return 0;
  }
  if (buffer.Limit() >= 0 && buffer.Count() > buffer.Limit()) __builtin_trap();
  int walked = 0;
  TZKTBufferPosition position = nullptr;
  for (buffer.First(position); !buffer.IsEnd(position); buffer.Next(position)) {
    if (buffer.GetItem(position) == nullptr) __builtin_trap();
    ++walked;
  }
  if (walked != buffer.Count()) __builtin_trap();
  qf::TMemoryStream out;
  buffer.OnItemSize = [](qf::TObject*, void*) { return 0; };
  buffer.SaveToStream(out);
  while (void* item = buffer.Remove()) std::free(item);
  if (buffer.Count() != 0 || !buffer.IsEmpty()) __builtin_trap();
  return 0;
}
