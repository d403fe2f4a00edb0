/*
 * Tests the stream classes. TMemoryStream is a growable buffer whose position may lie anywhere.
 * The base stream provides checked ReadBuffer and WriteBuffer, plus CopyFrom. TFileStream is
 * tested over real files in a temporary folder. Read and Write report short transfers through
 * their count, while the Buffer forms raise EReadError or EWriteError. Failures to open or create
 * a file raise an exception that carries the path.
 */
#include "platform/rtl/Streams.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <limits>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "tests/support/TempFolder.h"

namespace qf {
namespace {

// Builds a string from the whole buffer; the const_cast lets Size be called through the const
// reference.
std::string Content(const TMemoryStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.Memory()),
                     static_cast<std::size_t>(const_cast<TMemoryStream&>(stream).Size()));
}

TEST(MemoryStream, ReadsWritesAndSeeks) {
  TMemoryStream stream;
  EXPECT_EQ(stream.Write("hello", 5), 5);
  EXPECT_EQ(stream.Position(), 5);
  EXPECT_EQ(stream.Size(), 5);
  // Seek returns the new position: 0+1=1, then 1+2=3, then from the end 5-4=1.
  EXPECT_EQ(stream.Seek(1, soBeginning), 1);
  EXPECT_EQ(stream.Seek(2, soCurrent), 3);
  EXPECT_EQ(stream.Seek(-4, soEnd), 1);
  char buffer[8] = {};
  // Reads stop at the end: from position 1 only 4 of the 8 requested bytes remain, and a second
  // read gets 0.
  EXPECT_EQ(stream.Read(buffer, 8), 4);
  EXPECT_EQ(std::string(buffer, 4), "ello");
  EXPECT_EQ(stream.Read(buffer, 8), 0);
  stream.SetPosition(1);
  // Writing inside the data overwrites in place without changing Size.
  stream.WriteBuffer("EL", 2);
  EXPECT_EQ(Content(stream), "hELlo");
  EXPECT_EQ(stream.ClassName(), "TMemoryStream");
}

TEST(MemoryStream, PositionsPastTheEnd) {
  TMemoryStream stream;
  stream.WriteBuffer("ab", 2);
  // Seeking past the end is allowed and does not grow the stream: 2+5=7 while Size stays 2.
  EXPECT_EQ(stream.Seek(5, soEnd), 7);
  char c;
  EXPECT_EQ(stream.Read(&c, 1), 0);
  EXPECT_EQ(stream.Size(), 2);
  // A write there fills the gap with zero bytes.
  stream.WriteBuffer("z", 1);
  EXPECT_EQ(Content(stream), std::string("ab\0\0\0\0\0z", 8));
}

TEST(MemoryStream, NegativePositionsNeitherReadNorWrite) {
  TMemoryStream stream;
  stream.WriteBuffer("abcdef", 6);
  char buffer[4] = {'-', '-', '-', '-'};
  // A negative position is kept rather than clamped. At it Read and Write both transfer nothing,
  // and the buffer keeps its dashes.
  stream.Seek(-3, soBeginning);
  EXPECT_EQ(stream.Read(buffer, 4), 0);
  EXPECT_EQ(stream.Write("xy", 2), 0);
  stream.Seek(-10, soEnd);
  EXPECT_EQ(stream.Read(buffer, 4), 0);
  EXPECT_EQ(std::string(buffer, 4), "----");
  EXPECT_EQ(Content(stream), "abcdef");
  EXPECT_THROW(stream.ReadBuffer(buffer, 1), EReadError);
}

TEST(MemoryStream, ExtremePositionsDoNotOverflow) {
  TMemoryStream stream;
  stream.WriteBuffer("abc", 3);
  // Positions near the int64 limit must not wrap. Adding far to far stays past the end, and
  // stepping back 1 still reads nothing. A two-byte write at far-1 would cross the limit, so it
  // raises.
  const std::int64_t far = std::numeric_limits<std::int64_t>::max();
  stream.Seek(far, soBeginning);
  stream.Seek(far, soCurrent);
  char c;
  EXPECT_EQ(stream.Read(&c, 1), 0);
  stream.Seek(-1, soCurrent);
  EXPECT_EQ(stream.Read(&c, 1), 0);
  stream.SetPosition(far - 1);
  EXPECT_THROW(stream.WriteBuffer("xy", 2), EWriteError);
  // The stream stays usable after those errors.
  stream.SetPosition(1);
  EXPECT_EQ(stream.Read(&c, 1), 1);
  EXPECT_EQ(c, 'b');
}

TEST(MemoryStream, SetSizeAndClear) {
  TMemoryStream stream;
  stream.WriteBuffer("abcdef", 6);
  // Shrinking pulls the position back to the new end, here from 6 to 3. Growing leaves the
  // position alone, and a negative size empties the stream.
  stream.SetSize(3);
  EXPECT_EQ(stream.Position(), 3);
  EXPECT_EQ(Content(stream), "abc");
  stream.SetSize(5);
  EXPECT_EQ(stream.Position(), 3);
  EXPECT_EQ(stream.Size(), 5);
  stream.SetSize(-1);
  EXPECT_EQ(stream.Size(), 0);
  stream.WriteBuffer("xyz", 3);
  // Clear resets both size and position.
  stream.Clear();
  EXPECT_EQ(stream.Size(), 0);
  EXPECT_EQ(stream.Position(), 0);
}

TEST(Stream, ReadBufferRaisesOnShortData) {
  TMemoryStream stream;
  stream.WriteBuffer("abc", 3);
  stream.SetPosition(0);
  char buffer[4];
  // A short read raises "Stream read error"; an exact read or a zero-length read succeeds.
  try {
    stream.ReadBuffer(buffer, 4);
    ADD_FAILURE();
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), "Stream read error");
  }
  stream.SetPosition(0);
  stream.ReadBuffer(buffer, 3);
  stream.ReadBuffer(buffer, 0);
  EXPECT_EQ(std::string(buffer, 3), "abc");
}

// 100000 bytes make the copy span several internal chunks.
TEST(Stream, CopyFrom) {
  TMemoryStream source;
  std::string data;
  for (int i = 0; i < 100000; ++i) data += static_cast<char>('a' + i % 26);  // more than one chunk
  source.WriteBuffer(data.data(), static_cast<std::int64_t>(data.size()));

  // A count of 0 copies the whole source from its start, wherever it stands.
  TMemoryStream whole;
  // With a count of 0, position 500 is ignored.
  source.SetPosition(500);
  EXPECT_EQ(whole.CopyFrom(source, 0), 100000);
  EXPECT_EQ(Content(whole), data);

  TMemoryStream part;
  source.SetPosition(2);
  // A positive count copies from the source's current position and advances it by that count: 2
  // becomes 5.
  EXPECT_EQ(part.CopyFrom(source, 3), 3);
  EXPECT_EQ(Content(part), "cde");
  EXPECT_EQ(source.Position(), 5);

  source.SetPosition(99998);
  // Only 2 bytes remain at 99998, so asking for 5 raises.
  EXPECT_THROW(part.CopyFrom(source, 5), EReadError);

  TMemoryStream none;
  // A negative count copies nothing and returns 0.
  EXPECT_EQ(none.CopyFrom(source, -1), 0);
  EXPECT_EQ(none.Size(), 0);
}

TEST(MemoryStream, LoadsAndSaves) {
  TMemoryStream source;
  source.WriteBuffer("content", 7);
  TMemoryStream copy;
  // LoadFromStream takes the whole source and leaves the new stream at position 0.
  copy.LoadFromStream(source);
  EXPECT_EQ(Content(copy), "content");
  EXPECT_EQ(copy.Position(), 0);

  TMemoryStream target;
  target.WriteBuffer(">", 1);
  copy.SetPosition(4);
  // SaveToStream writes the whole buffer whatever copy's position is. It writes at the target's
  // position, here after ">".
  copy.SaveToStream(target);
  EXPECT_EQ(Content(target), ">content");

  testutil::TempFolder folder;
  std::string file = folder.File("saved.bin");
  copy.SaveToFile(file);
  EXPECT_EQ(testutil::ReadFile(file), "content");
  TMemoryStream loaded;
  loaded.LoadFromFile(file);
  EXPECT_EQ(Content(loaded), "content");
  EXPECT_THROW(loaded.LoadFromFile(folder.File("missing")), EFOpenError);
}

TEST(FileStream, CreatesOpensAndWrites) {
  testutil::TempFolder folder;
  std::string file = folder.File("data.bin");
  {
    // fmCreate makes or truncates the file. SetSize(4) cuts it and moves the position from 10 to
    // 4.
    TFileStream stream(file, fmCreate);
    stream.WriteBuffer("0123456789", 10);
    EXPECT_EQ(stream.Size(), 10);
    stream.SetSize(4);
    EXPECT_EQ(stream.Position(), 4);
    EXPECT_EQ(stream.FileName(), file);
  }
  {
    TFileStream stream(file, fmOpenRead | fmShareDenyWrite);
    char buffer[8];
    EXPECT_EQ(stream.Read(buffer, 8), 4);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    // A read-only stream's Write reports 0 bytes instead of raising.
    EXPECT_EQ(stream.Write("x", 1), 0);  // opened for reading only
  }
  {
    // fmOpenReadWrite keeps the content, and seeking to the end appends.
    TFileStream stream(file, fmOpenReadWrite);
    stream.Seek(0, soEnd);
    stream.WriteBuffer("45", 2);
  }
  EXPECT_EQ(testutil::ReadFile(file), "012345");
  {
    // Share modes may be added to fmCreate; it still creates and truncates.
    TFileStream stream(file, fmCreate | fmShareExclusive);
    stream.WriteBuffer("new", 3);
  }
  EXPECT_EQ(testutil::ReadFile(file), "new");
}

// A missing file, a directory, and a path under a missing folder all fail. The exception class
// follows the mode: EFCreateError for fmCreate, EFOpenError for opening.
TEST(FileStream, ErrorsNameTheFile) {
  testutil::TempFolder folder;
  std::filesystem::create_directory(folder.File("folder"));
  struct Case {
    std::string name;
    std::uint16_t mode;
    std::string message;
  } cases[] = {
      {folder.File("missing.bin"), fmOpenRead, "Cannot open file " + folder.File("missing.bin")},
      {folder.File("missing.bin"), fmOpenReadWrite, "Cannot open file " + folder.File("missing.bin")},
      {folder.File("folder"), fmOpenRead, "Cannot open file " + folder.File("folder")},
      {folder.File("no/such/dir.bin"), fmCreate, "Cannot create file " + folder.File("no/such/dir.bin")},
      {folder.File("folder"), fmCreate, "Cannot create file " + folder.File("folder")},
  };
  for (const Case& c : cases) {
    try {
      TFileStream stream(c.name, c.mode);
      ADD_FAILURE() << c.name;
    } catch (const EFileStreamError& e) {
      EXPECT_EQ(e.Message(), c.message);
      EXPECT_EQ(e.ClassName(), c.mode == fmCreate ? "EFCreateError" : "EFOpenError");
    }
  }
}

}  // namespace
}  // namespace qf
