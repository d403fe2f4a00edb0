/*
 * Tests the dynamic LIFO buffer and the caret. Buffer records are malloc'd 4-byte int32 blocks;
 * Contents walks them oldest first through First, IsEnd, Next and GetItem. The buffer cases check
 * what the limit and overflow settings keep, pop order, release through OnItemFree, and the stream
 * format: a 4-byte header length of 23, a text ending in a zero byte, then a size and data for
 * each record. Damaged streams must leave the buffer as it was. The caret cases check size per
 * style, restoring the system blink time on Hide, and Assign.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/user/Windows.h"
#include "ui/ZKTCaret.h"
#include "ui/ZKTDynLIFOBuffer.h"

using namespace qf;

namespace {

// Records come from malloc so that a test or the OnItemFree handler can give them back with free.
void* NewRecord(std::int32_t value) {
  void* p = std::malloc(sizeof value);
  std::memcpy(p, &value, sizeof value);
  return p;
}

std::int32_t ValueOf(void* item) {
  std::int32_t v;
  std::memcpy(&v, item, sizeof v);
  return v;
}

// The records oldest first.
std::vector<std::int32_t> Contents(const TZKTBuffer& buffer) {
  // Holds the record values in walk order, oldest first.
  std::vector<std::int32_t> values;
  TZKTBufferPosition position;
  for (buffer.First(position); !buffer.IsEnd(position); buffer.Next(position))
    values.push_back(ValueOf(buffer.GetItem(position)));
  return values;
}

void SizedRecords(TZKTBuffer& buffer) {
  // SaveToStream learns each record's byte length from OnItemSize; every record here is 4 bytes.
  buffer.OnItemSize = [](TObject*, void*) { return 4; };
}

// Writes v little-endian, low byte first, as the stream format stores its 32-bit fields.
void PutInt32(std::string& s, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(u >> (8 * i)));
}

// The header length 23 covers the 22 characters of the text plus its closing zero byte.
std::string Header() {
  std::string s;
  PutInt32(s, 23);
  s.append("@ZKTBufferStream-V0.1@");
  s.push_back('\0');
  return s;
}

// Writes the bytes into a memory stream and rewinds it to 0 before loading, since loading reads
// from the current position.
void Load(TZKTBuffer& buffer, const std::string& bytes) {
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  stream.SetPosition(0);
  buffer.LoadFromStream(stream);
}

}  // namespace

TEST(ZKTDynLIFOBuffer, LimitsAndOverflowDecideWhatAPushKeeps) {
  struct Case {
    const char* name;
    int limit;
    bool overflow;
    int pushes;
    std::vector<std::int32_t> kept;  // oldest first
  };
  // A limit of 0 keeps nothing; any limit below -1 behaves as no limit. When full, overflow drops
  // the oldest record, and without overflow Add returns false.
  const Case cases[] = {
      {"full with overflow drops the oldest", 3, true, 4, {2, 3, 4}},
      {"full without overflow refuses", 3, false, 4, {1, 2, 3}},
      {"a limit of one keeps the newest", 1, true, 3, {3}},
      {"a limit of zero stores nothing", 0, true, 2, {}},
      {"a limit below -1 means none", -7, false, 5, {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TZKTDynLIFOBuffer buffer;
    buffer.SetLimit(c.limit);
    buffer.SetOverflow(c.overflow);
    for (int i = 1; i <= c.pushes; ++i) {
      // Values run 1..pushes, so the kept vector shows which pushes survived.
      void* record = NewRecord(i);
      // A refused record stays with the caller.
      if (!buffer.Add(record)) std::free(record);
    }
    EXPECT_EQ(Contents(buffer), c.kept);
    EXPECT_EQ(buffer.Count(), static_cast<int>(c.kept.size()));
  }
}

TEST(ZKTDynLIFOBuffer, PopsNewestFirstAndNothingWhenEmpty) {
  TZKTDynLIFOBuffer buffer;
  // Removing from an empty buffer returns nullptr and leaves the count at 0.
  EXPECT_EQ(buffer.Remove(), nullptr);
  EXPECT_EQ(buffer.Count(), 0);
  buffer.Add(NewRecord(1));
  buffer.Add(NewRecord(2));
  // Remove hands back the newest record and its ownership; the caller frees it.
  void* top = buffer.Remove();
  EXPECT_EQ(ValueOf(top), 2);
  std::free(top);
  EXPECT_EQ(Contents(buffer), std::vector<std::int32_t>{1});
  void* last = buffer.Remove();
  std::free(last);
  EXPECT_TRUE(buffer.IsEmpty());
  EXPECT_EQ(buffer.Remove(), nullptr);
  EXPECT_EQ(buffer.Count(), 0);
}

TEST(ZKTDynLIFOBuffer, DroppedAndClearedRecordsGoThroughTheFreeEvent) {
  std::vector<std::int32_t> freed;
  TZKTDynLIFOBuffer buffer;
  buffer.OnItemFree = [&](TObject*, void* item) {
    freed.push_back(ValueOf(item));
    std::free(item);
  };
  // With a limit of 2, the third Add drops record 1 through OnItemFree.
  buffer.SetLimit(2);
  for (int i = 1; i <= 3; ++i) buffer.Add(NewRecord(i));
  EXPECT_EQ(freed, std::vector<std::int32_t>{1});
  // Clear frees the rest newest first, 3 then 2.
  buffer.Clear();
  EXPECT_EQ(freed, (std::vector<std::int32_t>{1, 3, 2}));
  EXPECT_EQ(buffer.Count(), 0);
}

TEST(ZKTDynLIFOBuffer, SavedRecordsLoadInTheirOrder) {
  TZKTDynLIFOBuffer source;
  SizedRecords(source);
  for (int i = 1; i <= 3; ++i) source.Add(NewRecord(i * 10));
  TMemoryStream stream;
  source.SaveToStream(stream);
  // 4 + 23 bytes of header, then for each of the 3 records a 4-byte size and 4 bytes of data.
  EXPECT_EQ(stream.Size(), 4 + 23 + 3 * 8);

  TZKTDynLIFOBuffer target;
  target.Add(NewRecord(99));
  stream.SetPosition(0);
  // Loading replaces the 99 already held rather than appending to it.
  target.LoadFromStream(stream);
  EXPECT_EQ(Contents(target), (std::vector<std::int32_t>{10, 20, 30}));
}

TEST(ZKTDynLIFOBuffer, DamagedStreamsLeaveTheBufferAsItWas) {
  struct Case {
    const char* name;
    std::string bytes;
    bool raises;
  };
  std::string wrongText = Header();
  // Byte 5 lies inside the header text, since bytes 0..3 hold the length.
  wrongText[5] = 'X';
  std::string shortHeader;
  PutInt32(shortHeader, 22);
  shortHeader.append("@ZKTBufferStream-V0.1@");
  std::string pastTheEnd = Header();
  PutInt32(pastTheEnd, 1000);
  pastTheEnd.append("abcd");
  std::string negative = Header();
  PutInt32(negative, -4);
  std::string hugeSize = Header();
  PutInt32(hugeSize, 0x7FFFFFFF);
  std::string cutSizeField = Header();
  PutInt32(cutSizeField, 4);
  cutSizeField.append("abcd");
  // Only 2 of the 4 bytes of the next size field follow a complete record.
  cutSizeField.append("\x02\x00", 2);
  std::string noZero = Header();
  // Index 4 + 22 is the header's closing zero byte.
  noZero[4 + 22] = '!';

  // Header faults load nothing and raise nothing; faults in the records raise EReadError. Either
  // way the buffer keeps its single 7.
  const Case cases[] = {
      {"another header text", wrongText, false},
      {"a header length other than 23", shortHeader, false},
      {"a header without its zero byte", noZero, false},
      {"nothing at all", std::string(), false},
      {"a record longer than the stream", pastTheEnd, true},
      {"a negative record size", negative, true},
      {"a huge record size", hugeSize, true},
      {"a size field cut short after a good record", cutSizeField, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TZKTDynLIFOBuffer buffer;
    buffer.Add(NewRecord(7));
    if (c.raises) {
      EXPECT_THROW(Load(buffer, c.bytes), EReadError);
    } else {
      EXPECT_NO_THROW(Load(buffer, c.bytes));
    }
    EXPECT_EQ(Contents(buffer), std::vector<std::int32_t>{7});
  }
}

TEST(ZKTCaret, SizeFollowsTheStyle) {
  struct Case {
    TZKTCaretStyles style;
    int cx, cy;
  };
  // The default caret is 1 wide and as tall as the line; block styles use width x height; under
  // and over are width x 1.
  const Case cases[] = {
      {csDefault, 1, 17}, {csBlock, 5, 9}, {csUnderBlock, 5, 9}, {csUnder, 5, 1}, {csOver, 5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    TZKTCaret caret;
    caret.SetStyle(c.style);
    caret.SetWidth(5);
    caret.SetHeight(9);
    caret.SetLineHeight(17);
    const SIZE size = caret.CaretSize();
    EXPECT_EQ(size.cx, c.cx);
    EXPECT_EQ(size.cy, c.cy);
  }
}

TEST(ZKTCaret, HidingRestoresTheBlinkTimeOfItsCreation) {
  const UINT before = GetCaretBlinkTime();
  // Sets a known system blink time before the caret is made, so the test can tell which value Hide
  // restores.
  SetCaretBlinkTime(480);
  {
    TZKTCaret caret;
    EXPECT_EQ(caret.BlinkRate(), 480);
    caret.SetBlinkRate(530);
    SetCaretBlinkTime(300);  // another window changed it meanwhile
    // Hide restores 480, the time read when the caret was made, and neither its own 530 nor the
    // 300 set later.
    caret.Hide();
    EXPECT_EQ(GetCaretBlinkTime(), 480u);
  }
  // Puts the system setting back as it was before the test.
  SetCaretBlinkTime(before);
}

TEST(ZKTCaret, AssignCopiesRateSizeAndStyle) {
  TZKTCaret source, target;
  source.SetBlinkRate(530);
  source.SetWidth(4);
  source.SetHeight(12);
  source.SetStyle(csBlock);
  source.SetImageIndex(3);
  int changes = 0;
  target.OnChange = [&](TObject*) { ++changes; };
  target.Assign(&source);
  EXPECT_EQ(target.BlinkRate(), 530);
  EXPECT_EQ(target.Width(), 4);
  EXPECT_EQ(target.Height(), 12);
  EXPECT_EQ(target.Style(), csBlock);
  // The image index is not copied: the target keeps 0 while the source has 3.
  EXPECT_EQ(target.ImageIndex(), 0);
  EXPECT_EQ(changes, 1);
}
