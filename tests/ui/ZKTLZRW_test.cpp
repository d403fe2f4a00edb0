// The compressed-block codec and the block stream: blocks worked out by hand
// from the format, damaged input, and a cross-check against the independent
// implementation in tools/lzrw.py.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/rtl/Streams.h"
#include "tests/support/Hex.h"
#include "tests/support/Oracles.h"
#include "tests/support/Shell.h"
#include "tests/support/TempFolder.h"
#include "ui/ZKTProcs.h"
#include "ui/ZKTStreamUtils.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using qf::testutil::FromHex;
using qf::testutil::ToHex;

Bytes FromText(const std::string& s) { return Bytes(s.begin(), s.end()); }

std::string CompressHex(const std::string& input) {
  const Bytes in = FromText(input);
  // The output buffer is the input size plus ZKTLZRWOverrun; a smaller one is refused (see the
  // too-large test). The returned length counts only the block bytes.
  Bytes out(in.size() + ZKTLZRWOverrun);
  const std::uint16_t length = ZKTLZRWCompress(in, out);
  return ToHex(out, length);
}

// 65534 is the largest input the compressor accepts, so the default capacity holds any block's
// output; the buffer is then cut to the length returned.
Bytes Expand(const Bytes& block, std::size_t capacity = 65534) {
  Bytes out(capacity);
  out.resize(ZKTLZRWDecompress(block, out));
  return out;
}

// n runs of 16 bytes of different letters.
std::string Runs(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += std::string(16, static_cast<char>('a' + i));
  return s;
}

std::string RunItemsHex(int first, int last) {
  std::string hex;
  // Each expected run item is 000000 followed by the run's letter, one item per 16-byte run.
  for (int i = first; i < last; ++i) hex += "000000" + ToHex(std::string(1, static_cast<char>('a' + i)));
  return hex;
}

struct BlockCase {
  const char* name;
  std::string input;
  std::string blockHex;
};

// Each case compresses the input to the expected block and also expands that block back to the
// input, so a change in either direction fails it.
TEST(ZKTLZRW, BlocksWorkedOutByHand) {
  const BlockCase cases[] = {
      {"empty input is a stored block of the flag alone", "", "80"},
      {"short input that cannot gain is stored", "a", "8061"},
      {"twenty equal bytes are one run item", std::string(20, 'a'), "40800000000461"},
      {"fifteen equal bytes are too few for a run", std::string(15, 'a'), "40400061001b"},
      {"equal bytes after a literal are a copy of distance one", "x" + std::string(10, 'y'),
       "402000787900"
       "16"},
      {"a run stops at 4095 and the rest is a run of its own", std::string(5000, 'a'),
       "40c000000fef610003"
       "7961"},
      {"sixteen items fill one control word", Runs(16), "40ffff" + RunItemsHex(0, 16)},
      {"a seventeenth item gets the next control word", Runs(17),
       "40ffff" + RunItemsHex(0, 16) + "8000" + RunItemsHex(16, 17)},
      {"a repeat too short to gain leaves the block stored", "abcabc",
       "8061626361626"
       "3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CompressHex(c.input), c.blockHex);
    const std::string block = FromHex(c.blockHex);
    EXPECT_EQ(Expand(FromText(block)), FromText(c.input));
  }
}

TEST(ZKTLZRW, DataThatDoesNotCompressIsStored) {
  std::mt19937 random(7);
  // Sizes run from tiny up to 65534, the largest accepted input, and include 32781, the chunk size
  // used by the cross cases.
  for (std::size_t n : {3u, 100u, 4096u, 32781u, 65534u}) {
    Bytes in(n);
    for (auto& b : in) b = static_cast<std::uint8_t>(random());
    Bytes out(n + ZKTLZRWOverrun);
    // Random bytes do not shrink, so each block is stored: the flag byte 0x80 and then the data, n
    // + 1 bytes in all.
    ASSERT_EQ(ZKTLZRWCompress(in, out), n + 1) << n;
    EXPECT_EQ(out[0], 0x80);
    EXPECT_EQ(Expand(Bytes(out.begin(), out.begin() + static_cast<long>(n + 1))), in);
  }
}

TEST(ZKTLZRW, InputOrOutputTooLargeForOneBlockIsRefused) {
  // 65535 is one more than the largest accepted input.
  Bytes in(65535, 'a');
  Bytes out(in.size() + ZKTLZRWOverrun);
  EXPECT_THROW(ZKTLZRWCompress(in, out), qf::EInvalidPointer);
  Bytes small(10);
  // An output buffer with no room for ZKTLZRWOverrun is refused as well.
  Bytes shortOut(small.size());
  EXPECT_THROW(ZKTLZRWCompress(small, shortOut), qf::EInvalidPointer);
}

struct DamagedCase {
  const char* name;
  std::string blockHex;
  std::size_t capacity;
};

// Every damaged block is expected to raise EInvalidPointer with the same message, whichever check
// catches it. The capacities are small where the damage is an item too large for the output.
TEST(ZKTLZRW, DamagedBlocksRaiseTheCodecError) {
  const DamagedCase cases[] = {
      {"empty block", "", 100},
      {"unknown flag", "41000061", 100},
      {"copy before the start of the output",
       "40800000"
       "13",
       100},
      {"copy item cut by the block end", "40800001", 100},
      {"run item cut by the block end", "408000000004", 100},
      {"run larger than the output buffer", "40800000000461", 19},
      {"copy larger than the output buffer",
       "40400061"
       "0010",
       3},
      {"literal past the output buffer", "4000006162", 1},
      {"stored block larger than the output buffer", "80616263", 2},
      {"next control word cut by the block end", "400000" + ToHex(std::string(16, 'a')) + "80", 100},
      {"control word that ends the block", "400000" + ToHex(std::string(16, 'a')) + "0000", 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes block = FromText(FromHex(c.blockHex));
    Bytes out(c.capacity);
    try {
      ZKTLZRWDecompress(block, out);
      // Reached only if decompressing returned normally.
      ADD_FAILURE() << "no error";
    } catch (const qf::EInvalidPointer& e) {
      EXPECT_EQ(e.Message(), "LZRW Error!");
    }
  }
}

// A compressed flag with no control word, part of one, or a control word followed by no items is
// taken as an empty block. A second control word cut by the block end is an error above.
TEST(ZKTLZRW, ShortCompressedBlockExpandsToNothing) {
  for (const char* hex : {"40", "4000", "40ffff"}) EXPECT_TRUE(Expand(FromText(FromHex(hex))).empty()) << hex;
}

// ---- block streams

std::string CompressedStream(const Bytes& data) {
  // Compresses the whole source from its start and returns the destination bytes; the destination
  // position must end at its size.
  qf::TMemoryStream source;
  source.WriteBuffer(data.data(), static_cast<std::int64_t>(data.size()));
  source.SetPosition(0);
  qf::TMemoryStream dest;
  ZKTCompressStream(source, dest, source.Size());
  EXPECT_EQ(dest.Position(), dest.Size());
  return std::string(reinterpret_cast<const char*>(dest.Memory()), static_cast<std::size_t>(dest.Size()));
}

Bytes ExpandedStream(const std::string& stream) {
  qf::TMemoryStream source;
  source.WriteBuffer(stream.data(), static_cast<std::int64_t>(stream.size()));
  source.SetPosition(0);
  qf::TMemoryStream dest;
  ZKTDecompressStream(source, dest);
  return Bytes(dest.Memory(), dest.Memory() + dest.Size());
}

// An empty source is expected to give only the four-byte total, holding zero.
TEST(ZKTBlockStream, EmptySourceIsTotalZero) { EXPECT_EQ(ToHex(CompressedStream({})), "00000000"); }

TEST(ZKTBlockStream, WritesAtTheDestinationPositionAndPatchesTotal) {
  qf::TMemoryStream source;
  source.WriteBuffer("xyz", 3);
  source.SetPosition(0);
  qf::TMemoryStream dest;
  // Bytes already in the destination are kept, and the stream is written after them.
  dest.WriteBuffer("HEAD", 4);
  ZKTCompressStream(source, dest, 3);
  const std::string bytes(reinterpret_cast<const char*>(dest.Memory()), static_cast<std::size_t>(dest.Size()));
  // After HEAD come the total, a block size and a stored block of xyz. The total of 8 comes first
  // but counts the four-byte size and the four-byte block that follow it.
  EXPECT_EQ(ToHex(bytes), ToHex("HEAD") +
                              "08000000"
                              "04000000"
                              "80" +
                              ToHex("xyz"));
}

struct StreamDamage {
  const char* name;
  std::string hex;
};

// Inconsistent headers and damaged blocks are expected to raise EInvalidPointer, while input that
// simply ends early raises EReadError, as the last two checks show.
TEST(ZKTBlockStream, DamagedStreamsRaiseAnErrorAndNeverOverrun) {
  const StreamDamage cases[] = {
      {"negative total", "ffffffff"},
      {"block size zero",
       "04000000"
       "00000000"},
      {"negative block size",
       "08000000"
       "ffffffff"
       "80"},
      {"block size beyond the reading buffer",
       "10900000"
       "0f800000"
       "80"},
      {"block size beyond the total",
       "05000000"
       "02000000"
       "8061"},
      {"total too small for a block size",
       "02000000"
       "01000000"
       "80"},
      {"damaged block inside",
       "07000000"
       "03000000"
       "41"
       "0000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(ExpandedStream(FromHex(c.hex)), qf::EInvalidPointer);
  }
  EXPECT_THROW(ExpandedStream(FromHex("09000000"
                                      "05000000"
                                      "8061")),
               qf::EReadError)
      << "block cut short";
  EXPECT_THROW(ExpandedStream(FromHex("0400")), qf::EReadError) << "total cut short";
}

// ---- the independent implementation

std::string ToolPath() { return std::string(QF_FIXTURES_DIR) + "/../../tools/lzrw.py"; }

// Runs tools/lzrw.py on `input` and returns its output file's bytes.
std::string RunTool(const qf::testutil::TempFolder& folder, const std::string& action, const std::string& input) {
  const std::string in = folder.Write("in.bin", input);
  const std::string out = folder.File("out.bin");
  const int status = qf::testutil::Run("python3 " + qf::testutil::Quote(ToolPath()) + " " + action + " " +
                                       qf::testutil::Quote(in) + " " + qf::testutil::Quote(out));
  // A failed tool run throws, so the test reports the failure instead of comparing an absent
  // output.
  if (status != 0) throw std::runtime_error("lzrw.py " + action + " failed");
  return qf::testutil::ReadFile(out);
}

// Values are taken modulo alphabet, so small alphabets repeat often enough to compress, while 256
// gives data that does not.
Bytes RandomBytes(std::size_t n, unsigned seed, int alphabet) {
  std::mt19937 random(seed);
  Bytes data(n);
  for (auto& b : data) b = static_cast<std::uint8_t>(random() % static_cast<unsigned>(alphabet));
  return data;
}

// Runs of random length and byte, with short literal stretches between.
Bytes RunHeavyBytes(std::size_t n, unsigned seed) {
  std::mt19937 random(seed);
  Bytes data;
  while (data.size() < n) {
    // One length in three is up to 5999, longer than the 4095 a single run holds in the
    // hand-worked cases; the rest are under 20. Each run is followed by one random literal byte.
    const std::size_t length = random() % 3 == 0 ? random() % 6000 : random() % 20;
    data.insert(data.end(), length, static_cast<std::uint8_t>(random() % 4));
    data.push_back(static_cast<std::uint8_t>(random()));
  }
  // The last run can overshoot n, so the data is cut back to exactly n bytes.
  data.resize(n);
  return data;
}

struct CrossCase {
  const char* name;
  Bytes data;
};

// Sizes sit around 32781 bytes, the chunk named in the case names, and around twice that.
std::vector<CrossCase> CrossCases() {
  return {
      {"random bytes", RandomBytes(70000, 1, 256)},
      {"text-like bytes of a small alphabet", RandomBytes(50000, 2, 12)},
      {"run-heavy bytes", RunHeavyBytes(120000, 3)},
      {"one chunk less one", RandomBytes(32780, 4, 5)},
      {"exactly one chunk", RunHeavyBytes(32781, 5)},
      {"one chunk and one byte", RandomBytes(32782, 6, 3)},
      {"two chunks exactly", RandomBytes(65562, 7, 40)},
      {"beyond 32768 inside a chunk: candidates never match", RandomBytes(32781 * 2 - 1, 8, 2)},
  };
}

// Each case makes three checks: the tool reads our stream, we read the tool's stream, and the two
// encoders give identical bytes.
TEST(ZKTBlockStream, AgreesWithTheIndependentImplementation) {
  QF_REQUIRE_COMMANDS("python3");
  qf::testutil::TempFolder folder("qf-lzrw");
  for (const auto& c : CrossCases()) {
    SCOPED_TRACE(c.name);
    const std::string ours = CompressedStream(c.data);
    const std::string original(c.data.begin(), c.data.end());
    EXPECT_EQ(RunTool(folder, "stream-decompress", ours), original) << "the tool cannot read our stream";
    const std::string theirs = RunTool(folder, "stream-compress", original);
    EXPECT_EQ(ExpandedStream(theirs), c.data) << "we cannot read the tool's stream";
    EXPECT_TRUE(theirs == ours) << "the two encoders disagree";
  }
}

TEST(ZKTLZRW, SingleBlocksAroundThe32768LimitAgreeWithTheIndependentImplementation) {
  QF_REQUIRE_COMMANDS("python3");
  qf::testutil::TempFolder folder("qf-lzrw");
  for (std::size_t n : {32767u, 32768u, 32769u, 40000u, 65534u}) {
    SCOPED_TRACE(n);
    // Seeding with n gives each size its own data, and three byte values keep it compressible.
    const Bytes data = RandomBytes(n, static_cast<unsigned>(n), 3);
    Bytes block(n + ZKTLZRWOverrun);
    block.resize(ZKTLZRWCompress(data, block));
    const std::string blockText(block.begin(), block.end());
    EXPECT_EQ(RunTool(folder, "decompress", blockText), std::string(data.begin(), data.end()));
    // Both directions are checked for a single block, with sizes around 32768.
    EXPECT_EQ(RunTool(folder, "compress", std::string(data.begin(), data.end())), blockText);
  }
}

}  // namespace
