// Image lists and containers: the stored item data and container files read
// back byte for byte, the strip grows by AllocBy pictures, and damaged data
// ends in an error or an empty item without reading past what it holds.
#include "ui/ZKTImageList.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/rtl/FormResource.h"
#include "platform/rtl/PropertyTable.h"
#include "tests/support/Hex.h"
#include "ui/ZKTStreamUtils.h"
#include "ui/ZKTUtils.h"

namespace {

using qf::TBitmap;
using qf::TMemoryStream;

// Copies the whole stream contents, whatever its current position.
std::string Bytes(TMemoryStream& s) {
  return std::string(reinterpret_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
}

// Replaces the stream's contents and rewinds it, so the next read starts at byte 0.
void Load(TMemoryStream& s, const std::string& bytes) {
  s.Clear();
  s.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  s.SetPosition(0);
}

// Each picture i is a solid fill of 0x102030 * (i + 1), so pictures 0, 1 and 2 are 0x102030,
// 0x204060 and 0x306090. The mask is white on its left half and black on its right, and is passed
// only when masked.
std::unique_ptr<TZKTImageListItem> Filled(int width, int height, int count, bool compressed, bool masked) {
  auto item = TZKTImageListItem::CreateSize(width, height);
  item->Description = "new_3d";
  item->Compressed = compressed;
  item->SetMasked(masked);
  TBitmap picture;
  for (int i = 0; i < count; ++i) {
    picture.SetSize(width, height);
    picture.Canvas().Brush().SetColor(static_cast<qf::TColor>(0x102030 * (i + 1)));
    picture.Canvas().FillRect(qf::Rect(0, 0, width, height));
    TBitmap mask;
    mask.SetSize(width, height);
    mask.SetMonochrome(true);
    mask.Canvas().Brush().SetColor(qf::clWhite);
    mask.Canvas().FillRect(qf::Rect(0, 0, width / 2, height));
    mask.Canvas().Brush().SetColor(qf::clBlack);
    mask.Canvas().FillRect(qf::Rect(width / 2, 0, width, height));
    item->Add(&picture, masked ? &mask : nullptr);
  }
  return item;
}

// The item's own serialised form, as WriteData produces it.
std::string Internal(TZKTImageListItem& item) {
  TMemoryStream s;
  item.WriteData(s);
  return Bytes(s);
}

TEST(ZKTImageListItem, InternalDataReadsBackByteForByte) {
  struct Case {
    int width, height, count;
    bool compressed, masked;
  };
  for (const Case& c : {Case{105, 30, 3, true, false}, Case{550, 21, 11, true, false}, Case{16, 16, 0, false, false},
                        Case{16, 16, 5, false, true}, Case{20, 10, 2, true, true}}) {
    // Labels the case, for example 105 * 100 + 3 = 10503.
    SCOPED_TRACE(c.width * 100 + c.count);
    auto item = Filled(c.width, c.height, c.count, c.compressed, c.masked);
    const std::string first = Internal(*item);
    TMemoryStream s;
    Load(s, first);
    TZKTImageListItem copy;
    copy.ReadData(s);
    // The reader must consume exactly the bytes written: no more, no fewer.
    EXPECT_EQ(s.Position(), s.Size());
    EXPECT_EQ(copy.ImageCount(), c.count);
    EXPECT_EQ(copy.Description, "new_3d");
    // Writing the copy again must reproduce the first bytes exactly.
    EXPECT_EQ(Internal(copy), first);
    for (int i = 0; i < c.count; ++i)
      EXPECT_EQ(copy.GetPixel({c.width - 1, c.height - 1}, i), static_cast<qf::TColor>(0x102030 * (i + 1)));
  }
}

TEST(ZKTImageListItem, InternalDataStartsWithTheItemFields) {
  auto item = Filled(105, 30, 3, true, false);
  // The 25 bytes are: 1 flag byte, 7 for the description as a length-prefixed string, 13 for
  // height, width, AllocBy and the masked byte, and 4 for the picture count.
  const std::string hex = qf::testutil::ToHex(Internal(*item).substr(0, 1 + 7 + 13 + 4));
  // flags 03, "new_3d", height 30, width 105, AllocBy 4, not masked, three pictures.
  EXPECT_EQ(hex,
            "03066e65775f3364"
            "1e000000"
            "69000000"
            "04000000"
            "00"
            "03000000");
  auto empty = TZKTImageListItem::CreateSize(8, 8);
  empty->PixelFormat = spf8bit;
  // An 8 x 8 item with spf8bit and no description. Here no description bytes appear between the
  // flag byte and the height, and no picture data follows the zero count.
  EXPECT_EQ(qf::testutil::ToHex(Internal(*empty)),
            "40"
            "08000000"
            "08000000"
            "04000000"
            "00"
            "00000000");
}

TEST(ZKTImageListItem, StripGrowsByAllocByPictures) {
  auto item = Filled(105, 30, 3, true, false);
  TMemoryStream s;
  Load(s, Internal(*item));
  TZKTImageListItem loaded;
  loaded.ReadData(s);
  // After loading, the strip holds exactly the three 105-pixel pictures: 3 * 105 = 315.
  EXPECT_EQ(loaded.Strip().Width(), 315);
  EXPECT_EQ(loaded.Capacity(), 315);
  // A fourth picture widens the strip by AllocBy (4) pictures to 7 * 105 = 735, while Capacity
  // becomes 4 * 105 = 420.
  loaded.Add(nullptr, nullptr);
  EXPECT_EQ(loaded.Capacity(), 420);
  EXPECT_EQ(loaded.Strip().Width(), 735);

  // An AllocBy from form data below 1 still leaves room for every picture.
  auto thin = TZKTImageListItem::CreateSize(10, 4);
  // An AllocBy of -3, as damaged form data could carry, must still let three 10-pixel pictures
  // fit.
  thin->AllocBy = -3;
  for (int i = 0; i < 3; ++i) thin->Add(nullptr, nullptr);
  EXPECT_GE(thin->Strip().Width(), thin->Capacity());
  EXPECT_EQ(thin->Capacity(), 30);
}

TEST(ZKTImageListItem, TooManyImagesLeavesTheStripAsItWas) {
  auto item = TZKTImageListItem::CreateSize(10000, 2);
  item->AllocBy = 1;
  for (int i = 0; i < 3; ++i) item->Add(nullptr, nullptr);
  // The fourth Add throws and must leave both capacity and picture count as they were.
  EXPECT_THROW(item->Add(nullptr, nullptr), qf::EInvalidGraphicOperation);
  EXPECT_EQ(item->Capacity(), 30000);
  EXPECT_EQ(item->ImageCount(), 3);
}

TEST(ZKTImageListItem, SizesAreChecked) {
  EXPECT_THROW(TZKTImageListItem::CreateSize(0, 5), qf::EInvalidGraphicOperation);
  auto item = Filled(8, 8, 2, false, false);
  TBitmap wrong;
  wrong.SetSize(12, 8);
  EXPECT_THROW(item->Add(&wrong, nullptr), qf::EInvalidGraphicOperation);
  // Setting the same width keeps the pictures; a different width clears them.
  item->SetWidth(8);
  EXPECT_EQ(item->ImageCount(), 2);
  item->SetWidth(9);
  EXPECT_EQ(item->ImageCount(), 0);
}

// Replaces the int32 at `at` of the bytes.
std::string Patch(std::string bytes, std::size_t at, std::uint32_t value) {
  // The shift by 8 * i picks the i-th byte; for example, 0x80000000 gives 00 00 00 80.
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
  return bytes;
}

TEST(ZKTImageListItem, DamagedInternalDataEndsInAnErrorAndAnEmptyItem) {
  const std::string good = Internal(*Filled(105, 30, 3, true, false));
  // Offsets follow the header layout: height after the flag byte and the 7 description bytes,
  // width 4 later, AllocBy at 16, the masked byte at 20, the count at 21 and the record length at
  // 25.
  const std::size_t height = 8, width = 12, count = 21;
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"cut in the fields", good.substr(0, 15)},
      {"cut in the strip", good.substr(0, good.size() - 7)},
      {"width 0", Patch(good, width, 0)},
      {"height past the limit", Patch(good, height, 70000)},
      {"more pictures than the strip holds", Patch(good, count, 4)},
      {"picture count 2^31", Patch(good, count, 0x80000000u)},
      {"record length past the end", Patch(good, count + 4, 0x7fffffff)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TMemoryStream s;
    Load(s, c.bytes);
    TZKTImageListItem item;
    EXPECT_THROW(item.ReadData(s), qf::Exception);
    // After any failure the item is empty, and GetPixel on a missing picture answers 0xFFFFFF.
    EXPECT_EQ(item.ImageCount(), 0);
    EXPECT_EQ(item.GetPixel({0, 0}, 0), 0xFFFFFFu);
  }
}

std::string ContainerFile(TZKTImageList& list) {
  TMemoryStream s;
  // The signature is a length-prefixed short string of 9 bytes, so the picture count sits at
  // offset 9 and the first item offset at 13.
  ZKTWriteShortString(s, "ZKTIML30");
  list.SaveToStream(s, true);
  return Bytes(s);
}

void MakeList(TZKTImageList& list) {
  // release hands ownership of each item to the list.
  list.AddItem(Filled(105, 30, 3, true, false).release());
  list.AddItem(Filled(310, 30, 3, false, false).release());
  list.AddItem(Filled(12, 6, 2, true, true).release());
}

TEST(ZKTImageList, ContainerFileReadsBackByteForByte) {
  TZKTImageList list(nullptr);
  MakeList(list);
  const std::string file = ContainerFile(list);
  const std::string name = testing::TempDir() + "/images.iml";
  TMemoryStream s;
  Load(s, file);
  s.SaveToFile(name);

  std::int32_t count = 0;
  std::vector<std::int32_t> offsets;
  ASSERT_EQ(ZKTReadContainerHeader(name, count, &offsets), 0);
  ASSERT_EQ(count, 3);
  for (int i = 0; i < count; ++i) {
    TZKTImageListItem item;
    // The item is found by index through the file's own header, since no offset list is given.
    EXPECT_TRUE(ZKTLoadContainerItem(name, 0, nullptr, item, i));
    EXPECT_EQ(Internal(item), Internal(*list.Item(i)));
  }
  TZKTImageListItem none;
  // Index 3 is past the three items, so the load reports false instead of throwing.
  EXPECT_FALSE(ZKTLoadContainerItem(name, 0, &offsets, none, 3));
  EXPECT_THROW(ZKTLoadContainerItem(name, 1, nullptr, none, 0), qf::Exception);

  TZKTImageList copy(nullptr);
  // Skips the 9 signature bytes, which LoadFromStream does not read.
  s.SetPosition(9);
  copy.LoadFromStream(s, true);
  // Writing the loaded list again must give the same file bytes.
  EXPECT_EQ(ContainerFile(copy), file);
  std::remove(name.c_str());
}

TEST(ZKTImageList, DamagedContainerHeaders) {
  TZKTImageList list(nullptr);
  MakeList(list);
  const std::string good = ContainerFile(list);
  const struct {
    const char* what;
    std::string bytes;
    int type;  // -1: a read error
  } cases[] = {
      {"unknown signature", "\x08ZKTXXX30" + good.substr(9), 6},
      {"empty", "", 6},
      {"cut in the signature", good.substr(0, 5), 6},
      {"count 2^31 - 1", Patch(good, 9, 0x7fffffff), -1},
      {"negative count", Patch(good, 9, 0x80000000u), -1},
      {"offset past the end", Patch(good, 13, 0x00100000), -1},
      {"cut in the offsets", good.substr(0, 17), -1},
  };
  // Unrecognised, empty or cut signatures return 6 with no offsets. Bad counts, offsets beyond the
  // data, or a cut offset table throw EReadError.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TMemoryStream s;
    Load(s, c.bytes);
    std::int32_t count = -5;
    std::vector<std::int32_t> offsets;
    if (c.type < 0) {
      EXPECT_THROW(ZKTReadContainerHeader(s, count, &offsets), qf::EReadError);
    } else {
      EXPECT_EQ(ZKTReadContainerHeader(s, count, &offsets), c.type);
      EXPECT_TRUE(offsets.empty());
    }
  }
  TMemoryStream s;
  Load(s, Patch(good, 9, 0x7fffffff).substr(9));
  TZKTImageList copy(nullptr);
  // A failed load must leave the list with no items, not a partial set.
  EXPECT_THROW(copy.LoadFromStream(s, true), qf::EReadError);
  EXPECT_EQ(copy.Count(), 0);
}

TEST(ZKTImageList, IndexesOutOfRangeAnswerNothing) {
  TZKTImageList list(nullptr);
  MakeList(list);
  qf::TRect rect{};
  // Only items 0 to 2 exist, so item 3 answers -1.
  EXPECT_EQ(list.GetImageCount(3), -1);
  EXPECT_EQ(list.GetImageCount(0), 3);
  EXPECT_EQ(list.GetSize(3, 0), 0);
  EXPECT_EQ(list.GetSize(1, 0), 310);
  // Item 0 holds pictures 0 to 2, so picture 3 is not valid.
  EXPECT_FALSE(list.IsValidIndex(0, 3));
  EXPECT_FALSE(list.GetMasked(7));
  EXPECT_FALSE(list.GetImageRect(0, -1, rect));
  EXPECT_EQ(list.GetTransparentColor(0, 3), 0xFFFFFFu);
  // Picture 1 of item 0 is the solid 0x204060, which is what GetTransparentColor answers for it.
  EXPECT_EQ(list.GetTransparentColor(0, 1), 0x204060u);

  TBitmap canvas;
  canvas.SetSize(120, 40);
  ZKTFillBitmap(canvas, qf::Rect(0, 0, 120, 40), qf::clWhite);
  list.Draw(canvas.Canvas(), 0, 0, 5, 0, 0);
  // Neither a missing item (5) nor a missing picture (9) draws anything, so (3, 3) stays white.
  list.Draw(canvas.Canvas(), 0, 0, 0, 9, 0);
  EXPECT_EQ(canvas.Canvas().Pixels(3, 3), qf::clWhite);
  list.Draw(canvas.Canvas(), 0, 0, 0, 2, 0);
  // Picture 2 of item 0 is 0x102030 * 3 = 0x306090.
  EXPECT_EQ(canvas.Canvas().Pixels(3, 3), 0x306090u);
}

TEST(ZKTImageList, ItemsBelongToTheirContainer) {
  TZKTImageList list(nullptr);
  MakeList(list);
  int changes = 0;
  list.OnChange = [&](qf::TObject*) { ++changes; };
  // Deleting an item removes it from its container. The 12-pixel item moves from index 2 to index
  // 1.
  delete list.Item(1);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetSize(1, 0), 12);
  // A change made to an item is reported once through the list's OnChange.
  list.Item(0)->SetWidth(50);
  EXPECT_EQ(changes, 1);

  TZKTImageList copy(nullptr);
  copy.Assign(&list);
  EXPECT_EQ(ContainerFile(copy), ContainerFile(list));
  EXPECT_NE(qf::FindClassInfo("TZKTImageListItem"), nullptr);
}

TEST(ZKTImageList, FormResourceKeepsTheItemsAndTheirData) {
  TZKTImageList list(nullptr);
  list.SetName("Images");
  MakeList(list);
  const std::string text = qf::WriteComponentToText(list);
  // Item pictures travel as binary data under an Internal property.
  EXPECT_NE(text.find("Internal = {"), std::string::npos);
  std::unique_ptr<qf::TComponent> read(qf::CreateComponentFromText(text, "Images", nullptr));
  auto* copy = dynamic_cast<TZKTImageList*>(read.get());
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->Count(), 3);
  // The items come back inside the list, not as child components.
  EXPECT_EQ(copy->ComponentCount(), 0);
  EXPECT_EQ(ContainerFile(*copy), ContainerFile(list));
  EXPECT_EQ(qf::WriteComponentToText(*copy), text);
}

// DrawStyled places one 10 x 6 picture in a 30 x 20 rectangle at (5, 5) of a
// white canvas. The picture is red with a blue bottom-left pixel; drawn
// transparently by that blue (unmasked) or through the mask strip (left half
// transparent), those pixels keep the white.
TEST(ZKTImageList, DrawStyledPlacesThePictureByStyleAndAlignment) {
  constexpr qf::TColor kRed = 0x0000FF, kBlue = 0xFF0000;
  // Builds one 10 x 6 red picture with a blue bottom-left pixel. The masked variant gets a mask
  // that is white on its left five columns.
  auto make = [&](bool masked) {
    auto item = TZKTImageListItem::CreateSize(10, 6);
    item->SetMasked(masked);
    TBitmap picture, mask;
    picture.SetSize(10, 6);
    ZKTFillBitmap(picture, qf::Rect(0, 0, 10, 6), kRed);
    picture.Canvas().SetPixels(0, 5, kBlue);
    mask.SetSize(10, 6);
    mask.SetMonochrome(true);
    ZKTFillBitmap(mask, qf::Rect(0, 0, 10, 6), qf::clBlack);
    mask.Canvas().Brush().SetColor(qf::clWhite);
    mask.Canvas().FillRect(qf::Rect(0, 0, 5, 6));
    item->Add(&picture, masked ? &mask : nullptr);
    return item;
  };
  TZKTImageList list(nullptr);
  list.AddItem(make(false).release());
  list.AddItem(make(true).release());

  // A 30 x 20 area. For example, centring gives left 5 + (30 - 10) / 2 = 15 and top 5 + (20 - 6) /
  // 2 = 12.
  const qf::TRect area = qf::Rect(5, 5, 35, 25);
  const struct {
    int listIndex;
    TZKTBitmapStyle style;
    TZKTAlignment alignment;
    unsigned flags;
    qf::TRect drawn;
    bool keyShows;  // the bottom-left pixel of the placed picture is the picture's blue
  } cases[] = {
      {0, sbNone, agTopLeft, 0, qf::Rect(5, 5, 15, 11), true},
      {0, sbNone, agBottomRight, 0, qf::Rect(25, 19, 35, 25), true},
      {0, sbAutosize, agCenter, 0, qf::Rect(15, 12, 25, 18), true},
      {0, sbCenter, agBottomRight, 0, qf::Rect(15, 12, 25, 18), true},
      {0, sbStretch, agTopLeft, 0, area, true},
      {0, sbNone, agTopLeft, kZKTBitmapTransparentColor, qf::Rect(5, 5, 15, 11), false},
      {1, sbNone, agTopRight, 0, qf::Rect(25, 5, 35, 11), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "list " << c.listIndex << " style " << c.style << " alignment " << c.alignment);
    TBitmap canvas;
    canvas.SetSize(40, 30);
    ZKTFillBitmap(canvas, qf::Rect(0, 0, 40, 30), qf::clWhite);
    qf::TRect drawn{};
    ASSERT_TRUE(list.DrawStyled(canvas.Canvas(), area, drawn, c.listIndex, 0, c.style, c.alignment, kBlue, c.flags));
    EXPECT_EQ(drawn, c.drawn);
    auto at = [&](int x, int y) { return canvas.Canvas().Pixels(x, y); };
    EXPECT_EQ(at(c.drawn.right - 1, c.drawn.top), kRed);
    EXPECT_EQ(at(c.drawn.left, c.drawn.bottom - 1), c.keyShows ? kBlue : qf::clWhite);
    // The pixels just outside the drawn rectangle stay white, so nothing is drawn beyond it.
    EXPECT_EQ(at(c.drawn.left - 1, c.drawn.top), qf::clWhite);
    EXPECT_EQ(at(c.drawn.right, c.drawn.bottom), qf::clWhite);
  }

  // A picture larger than the rectangle shows only inside it; a bad index draws nothing.
  TBitmap canvas;
  canvas.SetSize(40, 30);
  ZKTFillBitmap(canvas, qf::Rect(0, 0, 40, 30), qf::clWhite);
  qf::TRect drawn{};
  EXPECT_TRUE(list.DrawStyled(canvas.Canvas(), qf::Rect(10, 10, 14, 13), drawn, 0, 0, sbNone, agCenter, kBlue, 0));
  // The top is 10 + (-3 div 2). Since div truncates toward zero, that is 10 - 1 = 9; flooring
  // would give 8 instead.
  EXPECT_EQ(drawn, qf::Rect(7, 9, 17, 15));  // (4 - 10) div 2, (3 - 6) div 2
  EXPECT_EQ(canvas.Canvas().Pixels(10, 10), kRed);
  EXPECT_EQ(canvas.Canvas().Pixels(9, 10), qf::clWhite);
  // Column 14 is the rectangle's exclusive right edge, so the picture is cut there.
  EXPECT_EQ(canvas.Canvas().Pixels(14, 12), qf::clWhite);
  // Only list items 0 and 1 exist, and item 0 holds a single picture, so both calls fail. Pixel
  // (20, 20), inside the stretch area, stays white.
  EXPECT_FALSE(list.DrawStyled(canvas.Canvas(), area, drawn, 2, 0, sbStretch, agTopLeft, kBlue, 0));
  EXPECT_FALSE(list.DrawStyled(canvas.Canvas(), area, drawn, 0, 1, sbStretch, agTopLeft, kBlue, 0));
  EXPECT_EQ(canvas.Canvas().Pixels(20, 20), qf::clWhite);
}

}  // namespace
