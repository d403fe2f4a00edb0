/*
 * Checks single list items: the flag byte a bitmap item reports for its content and pixel format,
 * content written and read back with and without compression, and that reading with zero flags
 * empties every kind of item.
 */
#include <gtest/gtest.h>

#include "platform/rtl/Streams.h"
#include "ui/ZKTBitmapList.h"
#include "ui/ZKTStringList.h"
#include "ui/ZKTWaveList.h"

using namespace qf;

namespace {

TEST(ZKTListItems, FlagsMarkContentAndTheSavedPixelFormat) {
  TZKTBitmapListItem item;
  EXPECT_EQ(item.GetFlags(), 0);
  item.Bitmap().SetSize(4, 3);
  struct Case {
    int format;
    std::uint8_t flags;
  } cases[] = {{0, 8}, {1, 8 | 16}, {2, 8 | 32}, {3, 8 | 64}, {4, 8 | 128}};
  // Content sets 8, and format n adds 8 shifted left by n: format 0 gives just 8, and format 3
  // gives 8 | 64.
  for (const Case& c : cases) {
    item.SetPixelFormat(c.format);
    EXPECT_EQ(item.GetFlags(), c.flags) << c.format;
  }
}

TEST(ZKTListItems, ABitmapReadsBackWithItsFormatAndAnItemWithoutContentReadsBackEmpty) {
  for (bool compressed : {false, true}) {
    TZKTBitmapListItem item;
    item.Bitmap().SetPixelFormat(pf24bit);
    item.Bitmap().SetSize(5, 2);
    item.Bitmap().Canvas().SetPixels(1, 1, clRed);
    item.SetPixelFormat(0);
    TMemoryStream stream;
    item.WriteContent(stream, compressed);
    stream.SetPosition(0);
    TZKTBitmapListItem read;
    // The writer's flags tell ReadContent which format to expect and whether any content follows.
    read.ReadContent(stream, item.GetFlags(), compressed);
    EXPECT_EQ(read.Bitmap().Width(), 5);
    EXPECT_EQ(read.Bitmap().Canvas().Pixels(1, 1), clRed);

    // Content left over from before is dropped when the flags say there is none.
    TMemoryStream empty;
    read.ReadContent(empty, 0, compressed);
    EXPECT_TRUE(read.IsEmpty());
  }
  TZKTStringListItem strings;
  strings.Items().Add("one");
  TMemoryStream none;
  strings.ReadContent(none, 0, false);
  EXPECT_TRUE(strings.IsEmpty());
  TZKTWaveListItem wave;
  wave.ReadContent(none, 0, false);
  EXPECT_TRUE(wave.IsEmpty());
}

TEST(ZKTListItems, StringsRoundTripAndAssignTakesAnyStrings) {
  TZKTStringListItem item;
  TStringList source;
  source.Add("first");
  source.Add("second");
  // Assign accepts a plain TStringList, and having lines sets content flag 8.
  item.Assign(&source);
  EXPECT_EQ(item.GetFlags(), 8);
  TMemoryStream stream;
  item.WriteContent(stream, true);
  stream.SetPosition(0);
  TZKTStringListItem read;
  read.ReadContent(stream, item.GetFlags(), true);
  ASSERT_EQ(read.Items().Count(), 2);
  EXPECT_EQ(read.Items().Strings(1), "second");
}

}  // namespace
