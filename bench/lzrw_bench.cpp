// The control library's block codec on image-list-like data (bitmap rows with
// flat areas and noisy edges), compressing and expanding chunk by chunk as the
// block stream does, next to zlib at level 1 on the same data. The bytes per
// second reported are those of the uncompressed data; the counter "ratio" is
// the compressed size over the original.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "ui/ZKTProcs.h"
#include "ui/ZKTStreamUtils.h"

namespace {

// About 4 MB of 24-bit pixel rows: flat runs of one colour, gradients and
// some noise, as button faces and glyph strips hold.
const std::vector<std::uint8_t>& PictureData() {
  static const std::vector<std::uint8_t> data = [] {
    std::vector<std::uint8_t> d;
    std::mt19937 random(42);
    while (d.size() < 4 * 1024 * 1024) {
      const unsigned kind = random() % 3;
      const std::size_t length = 3 * (8 + random() % 200);
      for (std::size_t i = 0; i < length; ++i) {
        std::uint8_t b = 0xC0;
        if (kind == 1) b = static_cast<std::uint8_t>(i / 3);
        if (kind == 2) b = static_cast<std::uint8_t>(random() % 6 == 0 ? random() : 0x80 + i % 3);
        d.push_back(b);
      }
    }
    return d;
  }();
  return data;
}

using Blocks = std::vector<std::vector<std::uint8_t>>;

Blocks CompressAll(const std::vector<std::uint8_t>& data) {
  Blocks blocks;
  std::vector<std::uint8_t> block(ZKTBlockChunkSize + ZKTLZRWOverrun);
  for (std::size_t at = 0; at < data.size(); at += ZKTBlockChunkSize) {
    const std::size_t n = std::min<std::size_t>(ZKTBlockChunkSize, data.size() - at);
    const std::uint16_t length = ZKTLZRWCompress(std::span(data.data() + at, n), block);
    blocks.emplace_back(block.begin(), block.begin() + length);
  }
  return blocks;
}

double Ratio(const Blocks& blocks, std::size_t original) {
  std::size_t total = 0;
  for (const auto& b : blocks) total += b.size() + 4;
  return static_cast<double>(total) / static_cast<double>(original);
}

void BM_LZRWCompress(benchmark::State& state) {
  const auto& data = PictureData();
  Blocks blocks;
  for (auto _ : state) {
    blocks = CompressAll(data);
    benchmark::DoNotOptimize(blocks.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
  state.counters["ratio"] = Ratio(blocks, data.size());
}
BENCHMARK(BM_LZRWCompress)->Unit(benchmark::kMillisecond);

void BM_LZRWDecompress(benchmark::State& state) {
  const auto& data = PictureData();
  const Blocks blocks = CompressAll(data);
  std::vector<std::uint8_t> out(ZKTBlockChunkSize);
  for (auto _ : state) {
    for (const auto& b : blocks) benchmark::DoNotOptimize(ZKTLZRWDecompress(b, out));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_LZRWDecompress)->Unit(benchmark::kMillisecond);

// zlib level 1 over the same chunks, so both pay the same per-chunk start.
Blocks ZlibAll(const std::vector<std::uint8_t>& data) {
  Blocks blocks;
  std::vector<std::uint8_t> block(compressBound(ZKTBlockChunkSize));
  for (std::size_t at = 0; at < data.size(); at += ZKTBlockChunkSize) {
    const std::size_t n = std::min<std::size_t>(ZKTBlockChunkSize, data.size() - at);
    uLongf length = block.size();
    compress2(block.data(), &length, data.data() + at, n, 1);
    blocks.emplace_back(block.begin(), block.begin() + static_cast<long>(length));
  }
  return blocks;
}

void BM_ZlibLevel1Compress(benchmark::State& state) {
  const auto& data = PictureData();
  Blocks blocks;
  for (auto _ : state) {
    blocks = ZlibAll(data);
    benchmark::DoNotOptimize(blocks.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
  state.counters["ratio"] = Ratio(blocks, data.size());
}
BENCHMARK(BM_ZlibLevel1Compress)->Unit(benchmark::kMillisecond);

void BM_ZlibLevel1Decompress(benchmark::State& state) {
  const auto& data = PictureData();
  const Blocks blocks = ZlibAll(data);
  std::vector<std::uint8_t> out(ZKTBlockChunkSize);
  for (auto _ : state) {
    for (const auto& b : blocks) {
      uLongf length = out.size();
      uncompress(out.data(), &length, b.data(), b.size());
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_ZlibLevel1Decompress)->Unit(benchmark::kMillisecond);

}  // namespace
