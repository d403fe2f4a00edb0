/*
 * Tests the toolkit's helper classes, each on its own fresh objects: a big-endian memory stream
 * with bounded reads and padding, read-only and random-access filters layered over a source
 * stream, an ID-to-pointer list that does not own its pointers, a list of UTF-16 strings, and the
 * fixed screen constants. No test shares state with another.
 */
#include "pdf/kqClasses.h"

#include <gtest/gtest.h>

#include <cstring>

#include "pdf/kqConsts.h"

namespace {

TEST(ExtMemStream, BigEndianReadsAndWrites) {
  TkqExtMemStream s;
  s.WriteWord(0x1234);
  s.WriteLong(0xA1B2C3D4);
  s.WriteByte(0x7F);
  s.WriteWordArray({1, 0xFFFF});
  s.WriteLongArray({0x01020304});
  // The expected 15 bytes are 2 for the word, 4 for the long, 1 for the byte, 2 each for the two
  // array words (1 as 00 01) and 4 for the array long.
  const std::uint8_t expected[] = {0x12, 0x34, 0xA1, 0xB2, 0xC3, 0xD4, 0x7F, 0x00,
                                   0x01, 0xFF, 0xFF, 0x01, 0x02, 0x03, 0x04};
  ASSERT_EQ(s.Size(), static_cast<std::int64_t>(sizeof expected));
  EXPECT_EQ(0, std::memcmp(s.Memory(), expected, sizeof expected));

  s.SetPosition(0);
  EXPECT_EQ(s.ReadWord(), 0x1234);
  EXPECT_EQ(s.ReadLong(), 0xA1B2C3D4u);
  EXPECT_EQ(s.ReadByte(), 0x7F);
  // ReadShort gives back the two-byte values that WriteWordArray wrote, and the next check expects
  // 0xFFFF, not -1.
  EXPECT_EQ(s.ReadShort(), 1);
  EXPECT_EQ(s.ReadShort(), 0xFFFF);
  EXPECT_EQ(s.ReadLong(), 0x01020304u);
  // Past the end every read gives zero bytes.
  EXPECT_EQ(s.ReadByte(), 0);
  EXPECT_EQ(s.ReadLong(), 0u);
}

TEST(ExtMemStream, ReadStringAndSkipStayInsideTheData) {
  TkqExtMemStream s;
  s.WriteString("abcdef");
  s.SetPosition(4);
  EXPECT_EQ(s.ReadString(9), "ef");  // only the bytes that are there
  // Skip clamps the position to 0..Size, so -100 from 4 stops at 0 and +100 from 0 stops at 6.
  s.Skip(-100);
  EXPECT_EQ(s.Position(), 0);
  s.Skip(100);
  EXPECT_EQ(s.Position(), 6);
}

TEST(ExtMemStream, PadToLongBoundary) {
  struct Case {
    int size;
    int pad;
  } cases[] = {{0, 0}, {8, 0}, {9, 3}, {10, 2}, {11, 1}};
  for (const Case& c : cases) {
    TkqExtMemStream s;
    s.WriteString(std::string(static_cast<std::size_t>(c.size), 'x'));
    s.SetPosition(0);  // the padding goes to the end wherever the position is
    s.PadToLongBoundary();
    EXPECT_EQ(s.PadCount, c.pad) << c.size;
    EXPECT_EQ(s.Size(), c.size + c.pad) << c.size;
    for (int i = c.size; i < c.size + c.pad; ++i) EXPECT_EQ(s.Memory()[i], 0);
  }
}

TEST(ReadOnlyFilter, RefusesNullSourceAndWrites) {
  try {
    // A null source must throw from the constructor, and FAIL catches the case where it does not.
    TkqReadOnlyFilter filter(nullptr);
    FAIL();
  } catch (const EInvalidStream& e) {
    EXPECT_STREQ(e.what(), "Invalid Stream! Cannot create with null stream");
  }
  qf::TMemoryStream source;
  source.WriteBuffer("abc", 3);
  TkqReadOnlyFilter filter(&source);
  // SourceSize reports the source's size, 3 bytes here.
  EXPECT_EQ(filter.SourceSize, 3);
  try {
    filter.Write("x", 1);
    FAIL();
  } catch (const EReadError& e) {
    EXPECT_STREQ(e.what(), "A write-only filter cannot read");
  }
  // -1 answers -1 and leaves the position alone.
  source.SetPosition(2);
  EXPECT_EQ(filter.Seek(-1, qf::soCurrent), -1);
  EXPECT_EQ(source.Position(), 2);
}

TEST(RandomAccessFilter, CharacterAccess) {
  qf::TMemoryStream source;
  source.WriteBuffer("xyz", 3);
  source.SetPosition(0);
  TkqRandomAccessFilter f(&source);

  EXPECT_EQ(f.PeekChar(), 'x');
  EXPECT_FALSE(f.EndOfStream);
  EXPECT_EQ(f.ReadChar(), 'x');
  // PeekString returns only the two bytes left, and the next check shows it leaves the source at
  // position 1.
  EXPECT_EQ(f.PeekString(5), "yz");
  EXPECT_EQ(source.Position(), 1);
  f.Skip(1);
  // The last byte: peeking it sets EndOfStream and consumes nothing.
  EXPECT_EQ(f.PeekChar(), 'z');
  EXPECT_TRUE(f.EndOfStream);
  EXPECT_EQ(f.ReadChar(), 'z');
  // Past the end ReadChar and PeekChar give '\0', and the source stays at 3.
  EXPECT_EQ(f.ReadChar(), '\0');
  EXPECT_EQ(f.PeekChar(), '\0');
  EXPECT_EQ(source.Position(), 3);
  // StepBack moves back one byte, so ReadString(9) returns only the last byte.
  f.StepBack();
  EXPECT_EQ(f.ReadString(9), "z");
}

TEST(ObjectList, KeepsPairsInOrderWithoutOwningThem) {
  int a = 1, b = 2, c = 3;
  TkqObjectList<int> list;
  EXPECT_EQ(list.Add(7, &a), 0);
  EXPECT_EQ(list.Add(7, &b), 1);  // duplicate IDs are both kept
  // Inserting at 0 moves the two pairs with ID 7 to indices 1 and 2.
  list.Insert(0, 9, &c);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.IndexOf(7), 1);  // the first pair with that ID
  EXPECT_EQ(list.GetObject(1), &a);
  EXPECT_EQ(list.IndexOf(8), -1);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  // Clear releases the storage as well as the pairs.
  EXPECT_EQ(list.Capacity(), 0);
}

TEST(ObjectList, ErrorsNameTheBadValue) {
  TkqObjectList<int> list;
  int x = 0;
  try {
    list.Add(-1, &x);
    FAIL();
  } catch (const EInvalidID& e) {
    EXPECT_STREQ(e.what(), "Invalid unique ID (-1)");
  }
  list.Add(1, &x);
  // The values -1, 1 (equal to Count) and 5 all fall outside 0..Count-1.
  for (int index : {-1, 1, 5}) {
    try {
      list.GetObject(index);
      FAIL();
    } catch (const qf::Exception& e) {
      EXPECT_EQ(e.Message(), "List index out of bounds (" + std::to_string(index) + ")");
    }
  }
  // Insert checks its index too rather than writing outside the array.
  EXPECT_THROW(list.Insert(3, 2, &x), qf::Exception);
  EXPECT_THROW(list.Insert(-1, 2, &x), qf::Exception);
  EXPECT_EQ(list.Count(), 1);
}

TEST(ObjectList, GrowsByTheToolkitRule) {
  TkqObjectList<int> list;
  std::vector<int> capacities;
  for (int i = 0; i < 120; ++i) {
    int before = list.Capacity();
    list.Add(i, nullptr);
    // The capacity is recorded only when it changes: 60 still grows by 16 to 76, then 76 grows by
    // 76/4 = 19 to 95, 95 by 23 to 118, and 118 by 29 to 147.
    if (list.Capacity() != before) capacities.push_back(list.Capacity());
  }
  // +4 while the capacity is 8 or less, +16 while it is 64 or less, then a quarter more.
  EXPECT_EQ(capacities, (std::vector<int>{4, 8, 12, 28, 44, 60, 76, 95, 118, 147}));
}

TEST(WideStrings, OutOfRangeIsIgnored) {
  TWideStrings list;
  list.Add(u"a");
  list.Add(u"c");
  list.Insert(1, u"b");
  list.Put(3, u"d");        // Count appends
  list.Put(5, u"ignored");  // beyond Count: nothing
  list.Insert(9, u"ignored");
  list.Delete(-1);
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Get(0), u"a");
  EXPECT_EQ(list.Get(1), u"b");
  EXPECT_EQ(list.Get(3), u"d");
  // Get on an index past the end returns an empty string instead of throwing.
  EXPECT_EQ(list.Get(4), u"");
  list.Delete(0);
  EXPECT_EQ(list.Get(0), u"b");
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(ScreenValues, FixedAtNinetySixDpi) {
  EXPECT_EQ(kqScreenResolution, 96);
  // A point is 1/72 inch, so at 96 dpi one point is 96/72, about 1.33 pixels.
  EXPECT_DOUBLE_EQ(kqPixelsPerPoint, 96.0 / 72.0);
}

}  // namespace
