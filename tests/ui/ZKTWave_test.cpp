// Wave data: the header check, lengths taken from form data, and the data
// kept when new data is refused.
#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/RtlConsts.h"
#include "tests/support/TempFolder.h"
#include "ui/ZKTStreamUtils.h"
#include "ui/ZKTWave.h"

namespace {

// The four bytes of v, lowest first, as RIFF stores its numbers.
std::string U32(std::uint32_t v) {
  return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                     static_cast<char>(v >> 24)};
}
std::string U16(std::uint16_t v) { return std::string{static_cast<char>(v), static_cast<char>(v >> 8)}; }

// A 48-byte PCM wave: a RIFF size of 40 (48 minus the 8 bytes of tag and size), a 16-byte fmt
// chunk (format 1, the channel count, 22050 samples per second, 88200 bytes per second, block
// align 4, 16 bits) and a 4-byte data chunk. Any of the three tags can be replaced to make a bad
// header.
std::string WaveFile(const char* riff = "RIFF", const char* wave = "WAVE", const char* fmt = "fmt ",
                     std::uint16_t channels = 2) {
  return std::string(riff, 4) + U32(40) + std::string(wave, 4) + std::string(fmt, 4) + U32(16) + U16(1) +
         U16(channels) + U32(22050) + U32(88200) + U16(4) + U16(16) + "data" + U32(4) + "abcd";
}

// Replaces the stream's contents with the bytes and rewinds.
void Put(qf::TMemoryStream& s, const std::string& bytes) {
  s.Clear();
  s.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  s.SetPosition(0);
}

TEST(ZKTWave, HeaderCheck) {
  struct {
    const char* name;
    std::string bytes;
    bool valid;
  } cases[] = {
      {"a wave file", WaveFile(), true},
      {"first tag wrong", WaveFile("RIFX"), false},
      {"second tag wrong", WaveFile("RIFF", "AVI "), false},
      {"third tag wrong", WaveFile("RIFF", "WAVE", "fmt_"), false},
  };
  for (const auto& c : cases) {
    qf::TMemoryStream s;
    Put(s, c.bytes);
    // Starts away from 0: the check must leave the stream at 0, whether the header is valid or
    // not.
    s.SetPosition(9);
    TZKTWaveInfo info;
    EXPECT_EQ(ZKTGetWaveInfo(&s, info), c.valid) << c.name;
    EXPECT_EQ(s.Position(), 0) << c.name;
  }
  qf::TMemoryStream s;
  // Five channels still make a valid header; Channels then reports wcUnknown.
  Put(s, WaveFile("RIFF", "WAVE", "fmt ", 5));
  TZKTWaveInfo info;
  ASSERT_TRUE(ZKTGetWaveInfo(&s, info));
  EXPECT_TRUE(info.PCM);
  EXPECT_EQ(info.Channels, wcUnknown);
  EXPECT_EQ(info.SamplesPerSec, 22050u);
  // RiffSize is the header's own number, 40, not the 48-byte stream size.
  EXPECT_EQ(info.RiffSize, 40u);
  EXPECT_FALSE(ZKTGetWaveInfo(nullptr, info));
  qf::TMemoryStream empty;
  EXPECT_FALSE(ZKTGetWaveInfo(&empty, info));
  // 30 bytes end inside the fmt chunk, which runs to byte 36, so the check throws rather than
  // returning false.
  Put(s, WaveFile().substr(0, 30));
  EXPECT_THROW(ZKTGetWaveInfo(&s, info), EErrorCheckingWave);
}

TEST(ZKTWave, RefusedDataKeepsTheOldData) {
  TZKTWave wave;
  qf::TMemoryStream s;
  Put(s, WaveFile());
  int changes = 0;
  wave.OnChange = [&](qf::TObject*) { ++changes; };
  wave.LoadFromStream(s);
  EXPECT_EQ(wave.Size(), static_cast<std::int64_t>(WaveFile().size()));
  EXPECT_EQ(changes, 1);
  // A bad third tag throws EInvalidWave and a 4-byte stream throws EErrorCheckingWave; neither
  // replaces the data nor fires OnChange, as the checks below show.
  Put(s, WaveFile("RIFF", "WAVE", "junk"));
  EXPECT_THROW(wave.LoadFromStream(s), EInvalidWave);
  Put(s, "RIFF");
  EXPECT_THROW(wave.LoadFromStream(s), EErrorCheckingWave);
  EXPECT_EQ(wave.Size(), static_cast<std::int64_t>(WaveFile().size()));
  EXPECT_EQ(changes, 1);
  qf::TMemoryStream none;
  // An empty stream raises nothing and clears the wave.
  wave.LoadFromStream(none);
  EXPECT_TRUE(wave.Empty());
}

TEST(ZKTWave, FormDataLengthsAreChecked) {
  struct {
    const char* name;
    std::int32_t length;
    std::size_t bytesAfter;
  } cases[] = {
      {"negative length", -1, 100},
      {"length beyond the stream", 1 << 30, 100},
      {"length one past the bytes left", 101, 100},
  };
  for (const auto& c : cases) {
    qf::TMemoryStream s;
    // ReadData reads this 32-bit length, then that many bytes. A negative length, one far past the
    // stream and one just a byte past the 100 bytes left all throw EReadError.
    ZKTWriteInteger(s, c.length);
    const std::string tail(c.bytesAfter, 'x');
    s.WriteBuffer(tail.data(), static_cast<std::int64_t>(tail.size()));
    s.SetPosition(0);
    TZKTWave wave;
    EXPECT_THROW(wave.ReadData(s), qf::EReadError) << c.name;
  }
}

TEST(ZKTWave, WriteReadAssignAndFiles) {
  TZKTWave wave;
  qf::TMemoryStream s;
  wave.WriteData(s);
  // With no data, WriteData writes only the 4-byte length.
  EXPECT_EQ(s.Size(), 4) << "no data writes the length alone";
  qf::TMemoryStream source;
  Put(source, WaveFile());
  wave.LoadFromStream(source);
  s.Clear();
  wave.WriteData(s);
  s.SetPosition(0);
  TZKTWave back;
  back.ReadData(s);
  ASSERT_EQ(back.Size(), wave.Size());
  TZKTWave copy;
  copy.Assign(&back);
  EXPECT_EQ(copy.Size(), wave.Size());
  // Assign copies into a buffer of its own, not one shared with the source.
  EXPECT_NE(copy.Data(), back.Data());
  // Assigning null empties the wave.
  copy.Assign(nullptr);
  EXPECT_TRUE(copy.Empty());

  qf::testutil::TempFolder folder("qf-wave");
  wave.SaveToFile(folder.File("a.wav"));
  TZKTWave loaded(folder.File("a.wav"));
  // The saved file holds exactly the loaded bytes, and the constructor taking a file name loads it
  // back.
  EXPECT_EQ(qf::testutil::ReadFile(folder.File("a.wav")), WaveFile());
  EXPECT_EQ(loaded.Size(), wave.Size());
}

}  // namespace
