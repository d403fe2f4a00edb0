/*
 * Checks the compression stream pair against zlib itself. Data is written through
 * TCompressionStream into a memory stream, finished, and inflated with zlib's one-call uncompress;
 * TDecompressionStream is then read in chunks, sought, and given truncated or damaged input.
 * Misuse of either stream raises ECompressionError or EDecompressionError with the message
 * "Invalid ZStream operation!", while truncated input gives back only what could be inflated.
 */
#include "platform/zlib/ZLibStreams.h"
#include "tests/support/MemoryStream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

namespace {

std::string Sample(std::size_t n) {
  std::string s;
  // The text repeats every 104 characters, so every compressing level shrinks it a lot; for
  // example, i=0 picks 'a', i=1 picks index 7 'h', and i=13 picks (91+1)%8=4 'e'.
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>("abcdefgh"[(i * 7 + i / 13) % 8]);
  return s;
}

std::string Compress(const std::string& data, qf::TCompressionLevel level) {
  qf::TMemoryStream out;
  qf::TCompressionStream z(level, out);
  z.WriteBuffer(data.data(), static_cast<std::int64_t>(data.size()));
  // Finish must run before `out` is copied, because the returned string is built while `z` is
  // still alive and its destructor has not run.
  z.Finish();
  return std::string(reinterpret_cast<const char*>(out.Memory()), static_cast<std::size_t>(out.Size()));
}

// zlib's one-call inflate, as an independent check of the stream's output.
std::string Uncompress(const std::string& z, std::size_t size) {
  // `size` must be at least the inflated length; uncompress reports the length it produced, and
  // the string is cut to it, so 16 bytes of room for empty input gives "".
  std::string out(size, '\0');
  uLongf length = size;
  EXPECT_EQ(Z_OK, uncompress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(z.data()),
                             z.size()));
  out.resize(length);
  return out;
}

using qf::testutil::StreamOf;

std::string ReadAll(qf::TStream& s, std::int64_t chunk = 1000) {
  std::string out;
  std::string buffer(static_cast<std::size_t>(chunk), '\0');
  for (;;) {
    std::int64_t got = s.Read(buffer.data(), chunk);
    out.append(buffer, 0, static_cast<std::size_t>(got));
    // Only a read shorter than `chunk` ends the loop, so data whose length is a multiple of
    // `chunk` takes one more read that returns 0 bytes.
    if (got < chunk) return out;
  }
}

TEST(ZLibStreams, LevelsMapToZLibLevels) {
  EXPECT_EQ(qf::ZLibLevel(qf::TCompressionLevel::clNone), 0);
  EXPECT_EQ(qf::ZLibLevel(qf::TCompressionLevel::clFastest), 1);
  // -1 is zlib's Z_DEFAULT_COMPRESSION, not a level from 0 to 9.
  EXPECT_EQ(qf::ZLibLevel(qf::TCompressionLevel::clDefault), -1);
  EXPECT_EQ(qf::ZLibLevel(qf::TCompressionLevel::clMax), 9);
}

TEST(ZLibStreams, EveryLevelGivesDataZLibInflates) {
  // Larger than the 64 KB buffer, so the output is flushed several times.
  std::string data = Sample(300000);
  for (auto level : {qf::TCompressionLevel::clNone, qf::TCompressionLevel::clFastest, qf::TCompressionLevel::clDefault,
                     qf::TCompressionLevel::clMax}) {
    SCOPED_TRACE(static_cast<int>(level));
    std::string z = Compress(data, level);
    EXPECT_EQ(Uncompress(z, data.size()), data);
    if (level == qf::TCompressionLevel::clNone) {
      EXPECT_GT(z.size(), data.size());  // stored blocks
    } else {
      // With 300000 bytes of Sample, each compressing level must come in under 75000 bytes.
      EXPECT_LT(z.size(), data.size() / 4);
    }
  }
}

TEST(ZLibStreams, DestructorFinishesAndEmptyInputIsAValidStream) {
  qf::TMemoryStream out;
  { qf::TCompressionStream z(qf::TCompressionLevel::clDefault, out); }
  std::string bytes(reinterpret_cast<const char*>(out.Memory()), static_cast<std::size_t>(out.Size()));
  EXPECT_EQ(Uncompress(bytes, 16), "");
}

TEST(ZLibStreams, CompressionStreamIsWriteOnly) {
  qf::TMemoryStream out;
  qf::TCompressionStream z(qf::TCompressionLevel::clDefault, out);
  z.WriteBuffer("abc", 3);
  // Position counts the uncompressed bytes written: 3 after "abc".
  EXPECT_EQ(z.Position(), 3);
  char c;
  EXPECT_THROW(
      {
        try {
          z.Read(&c, 1);
        } catch (const qf::ECompressionError& e) {
          EXPECT_EQ(e.Message(), "Invalid ZStream operation!");
          // Rethrowing after the message check lets EXPECT_THROW see the exception type.
          throw;
        }
      },
      qf::ECompressionError);
  EXPECT_THROW(z.Seek(0, qf::soBeginning), qf::ECompressionError);
  z.Finish();
  // Once Finish has run, writing is refused as well.
  EXPECT_THROW(z.Write("x", 1), qf::ECompressionError);
}

TEST(ZLibStreams, DecompressionReadsFromTheSourcePositionAcrossBufferRefills) {
  std::string data = Sample(200000);
  std::string z = "PREFIX" + Compress(data, qf::TCompressionLevel::clMax);
  qf::TMemoryStream source = StreamOf(z);
  // Decompression starts at the source's current position, so the six prefix bytes are skipped
  // here rather than by the stream.
  source.SetPosition(6);
  qf::TDecompressionStream d(source);
  // Reads of 777 bytes do not line up with any buffer size, so refills fall in the middle of
  // reads.
  EXPECT_EQ(ReadAll(d, 777), data);
  // Finished is true only after the whole zlib stream, checksum included, has been read.
  EXPECT_TRUE(d.Finished());
}

TEST(ZLibStreams, DecompressionSeeksForwardOrBackToTheStart) {
  std::string data = Sample(100000);
  qf::TMemoryStream source = StreamOf(Compress(data, qf::TCompressionLevel::clDefault));
  qf::TDecompressionStream d(source);
  char buffer[10];
  EXPECT_EQ(d.Seek(5000, qf::soBeginning), 5000);
  d.ReadBuffer(buffer, 10);
  EXPECT_EQ(std::string(buffer, 10), data.substr(5000, 10));
  // 5010 after the ten-byte read, plus 90, gives 5100.
  EXPECT_EQ(d.Seek(90, qf::soCurrent), 5100);
  d.ReadBuffer(buffer, 10);
  EXPECT_EQ(std::string(buffer, 10), data.substr(5100, 10));
  EXPECT_EQ(d.Seek(0, qf::soCurrent), 5110);

  // Back to 0 starts inflating again.
  EXPECT_EQ(d.Seek(0, qf::soBeginning), 0);
  EXPECT_EQ(ReadAll(d), data);
  // Seeking past the end stops at the end.
  d.Seek(0, qf::soBeginning);
  // Going 200000 forward from 0 stops at the 100000 bytes the data holds.
  EXPECT_EQ(d.Seek(200000, qf::soCurrent), 100000);

  struct Bad {
    std::int64_t offset;
    qf::TSeekOrigin origin;
  };
  // The position is 100000 here, so -1 from current and 10 from the start both move backward to
  // somewhere other than 0, and any seek from the end is refused.
  for (Bad bad : {Bad{-1, qf::soCurrent}, Bad{10, qf::soBeginning}, Bad{0, qf::soEnd}}) {
    try {
      d.Seek(bad.offset, bad.origin);
      ADD_FAILURE() << "seek " << bad.offset << " from " << bad.origin << " accepted";
    } catch (const qf::EDecompressionError& e) {
      EXPECT_EQ(e.Message(), "Invalid ZStream operation!");
    }
  }
  EXPECT_THROW(d.Write("x", 1), qf::EDecompressionError);
}

TEST(ZLibStreams, TruncatedDataGivesWhatWasInflatedDamagedDataRaises) {
  std::string data = Sample(50000);
  std::string z = Compress(data, qf::TCompressionLevel::clDefault);

  // Without its checksum the data is all there.
  qf::TMemoryStream noChecksum = StreamOf(z.substr(0, z.size() - 4));
  qf::TDecompressionStream a(noChecksum);
  EXPECT_EQ(ReadAll(a), data);
  // Every byte of data came out, but the stream's end was never reached, so Finished stays false.
  EXPECT_FALSE(a.Finished());

  // Cut in the middle: a prefix of the data, the same however small the
  // reads (zlib holds back some of what it inflated when the reader's room
  // is full; it is given out once the source has ended).
  qf::TMemoryStream half = StreamOf(z.substr(0, z.size() / 2));
  qf::TDecompressionStream b(half);
  std::string prefix = ReadAll(b);
  EXPECT_GT(prefix.size(), 0u);
  EXPECT_LT(prefix.size(), data.size());
  EXPECT_EQ(prefix, data.substr(0, prefix.size()));
  for (std::int64_t piece : {1, 3, 64}) {
    // Earlier readers moved `half` forward, so it is rewound before each new reader.
    half.SetPosition(0);
    qf::TDecompressionStream small(half);
    EXPECT_EQ(ReadAll(small, piece), prefix) << piece;
  }

  std::string damaged = z;
  damaged[1] = 0;  // the header check fails
  qf::TMemoryStream bad = StreamOf(damaged);
  qf::TDecompressionStream c(bad);
  // The damaged header makes ReadAll raise, so no data is returned.
  EXPECT_THROW(ReadAll(c), qf::EDecompressionError);
}

}  // namespace
