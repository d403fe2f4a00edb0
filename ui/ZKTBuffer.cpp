#include "ui/ZKTBuffer.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/PropertyTable.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/Streams.h"

QF_REGISTER_CLASS(TZKTBuffer, TZKTObject) {}

using namespace qf;

namespace {

constexpr std::int32_t kHeaderLength = 23;  // the header text and its zero byte

std::int32_t ReadInt32(TStream& stream) {
  unsigned char bytes[4];
  stream.ReadBuffer(bytes, 4);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                                   static_cast<std::uint32_t>(bytes[2]) << 16 |
                                   static_cast<std::uint32_t>(bytes[3]) << 24);
}

void WriteInt32(TStream& stream, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  const unsigned char bytes[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                  static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
  stream.WriteBuffer(bytes, 4);
}

struct FreeBlock {
  void operator()(void* p) const { std::free(p); }
};
using Block = std::unique_ptr<void, FreeBlock>;

}  // namespace

void TZKTBuffer::FreeItem(void* item) {
  if (!item) return;
  if (OnItemFree) {
    OnItemFree(this, item);
  } else {
    std::free(item);
  }
}

int TZKTBuffer::ItemSize(void* item) { return OnItemSize ? OnItemSize(this, item) : 0; }

void TZKTBuffer::LoadFromStream(TStream& stream) {
  // The header is checked before anything is cleared: a stream of another
  // kind leaves the buffer as it was.
  const std::int64_t start = stream.Position();
  if (stream.Size() - start < 4) return;
  if (ReadInt32(stream) != kHeaderLength || stream.Size() - stream.Position() < kHeaderLength) return;
  char header[kHeaderLength];
  stream.ReadBuffer(header, kHeaderLength);
  if (header[kHeaderLength - 1] != '\0' || std::strcmp(header, kStreamHeader) != 0) return;

  // Every record is read into a list of its own first, so that a damaged
  // stream raises without having cleared the buffer or leaked a block.
  std::vector<Block> records;
  while (stream.Position() < stream.Size()) {
    const std::int64_t left = stream.Size() - stream.Position();
    if (left < 4) throw EReadError(SReadError);
    const std::int32_t size = ReadInt32(stream);
    if (size < 0 || size > left - 4) throw EReadError(SReadError);
    Block block(std::malloc(size > 0 ? static_cast<std::size_t>(size) : 1));
    if (!block) throw EReadError(SReadError);
    stream.ReadBuffer(block.get(), size);
    records.push_back(std::move(block));
  }
  Clear();
  for (Block& block : records) {
    void* item = block.release();
    if (!Add(item)) std::free(item);
  }
  Change();
}

void TZKTBuffer::SaveToStream(TStream& stream) {
  WriteInt32(stream, kHeaderLength);
  stream.WriteBuffer(kStreamHeader, kHeaderLength);  // the text and its zero byte
  TZKTBufferPosition position;
  for (First(position); !IsEnd(position); Next(position)) {
    void* item = GetItem(position);
    const int size = ItemSize(item);
    WriteInt32(stream, size);
    if (size > 0) stream.WriteBuffer(item, size);
  }
}
