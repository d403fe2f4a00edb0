// The control library's compressed blocks and block streams: damaged input
// must end in the codec's error (or the stream's read error), never in a read
// or write outside the buffers; and any input must survive a round trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "ui/ZKTProcs.h"
#include "ui/ZKTStreamUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::size_t blockSize = size < ZKTLZRWMaxInput + 1 ? size : ZKTLZRWMaxInput + 1;
  // A small output buffer for some inputs, so the output bound is met too.
  std::vector<std::uint8_t> out(size > 0 && data[0] & 1 ? 64 : ZKTBlockChunkSize);
  try {
    ZKTLZRWDecompress(std::span(data, blockSize), out);
  } catch (const qf::EInvalidPointer&) {
  }

  qf::TMemoryStream stream;
  stream.WriteBuffer(data, static_cast<std::int64_t>(size));
  stream.SetPosition(0);
  qf::TMemoryStream expanded;
  try {
    ZKTDecompressStream(stream, expanded);
  } catch (const qf::EInvalidPointer&) {
  } catch (const qf::EReadError&) {
  }

  const std::size_t n = size < ZKTLZRWMaxInput ? size : ZKTLZRWMaxInput;
  std::vector<std::uint8_t> block(n + ZKTLZRWOverrun);
  const std::uint16_t length = ZKTLZRWCompress(std::span(data, n), block);
  std::vector<std::uint8_t> back(n);
  const std::uint16_t backLength = ZKTLZRWDecompress(std::span(block.data(), length), back);
  if (backLength != n || (n != 0 && std::memcmp(back.data(), data, n) != 0)) std::abort();
  return 0;
}
