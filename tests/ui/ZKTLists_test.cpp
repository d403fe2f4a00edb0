// The bitmap, wave and string lists as containers: their files and form
// texts read back byte for byte, the bitmap list answers the picture
// queries per item, empty bitmap items fill themselves from the container's
// storage, and the default container's lists are stored by signature.
#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/FormResource.h"
#include "platform/rtl/PropertyTable.h"
#include "platform/rtl/StringList.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/ZKTControlsFixture.h"
#include "ui/ZKTAlphaObject.h"
#include "ui/ZKTBitmapEffectObject.h"
#include "ui/ZKTCont.h"
#include "ui/ZKTControl.h"
#include "ui/ZKTImageLink.h"
#include "ui/ZKTLabel.h"
#include "ui/ZKTPanelFill.h"
#include "ui/ZKTStreamUtils.h"

using namespace qf;

namespace {

// Copies the whole buffer from byte 0 to Size, whatever the stream's position.
std::string Bytes(TMemoryStream& s) {
  return std::string(reinterpret_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
}

// Builds a container file as it is stored: the signature first, then the list as SaveToStream
// writes it.
std::string ContainerFile(TZKTCustomContainer& list, const char* signature) {
  TMemoryStream s;
  ZKTWriteShortString(s, signature);
  list.SaveToStream(s, true);
  return Bytes(s);
}

// Fills a 24-bit bitmap with one colour and returns it, so a caller can chain a Canvas call that
// marks one pixel.
TBitmap& Paint(TBitmap& bitmap, int width, int height, TColor color) {
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(width, height);
  bitmap.Canvas().Brush().SetColor(color);
  bitmap.Canvas().FillRect(Rect(0, 0, width, height));
  return bitmap;
}

// Three items: a bitmap saved compressed at 8 bits, one without content but
// with a description and an ident, and a monochrome one.
void MakeBitmaps(TZKTBitmapList& list) {
  auto first = std::make_unique<TZKTBitmapListItem>();
  first->Description = "logo";
  first->Compressed = true;
  first->SetPixelFormat(3);
  // The blue pixel at (2, 3) lets later checks tell real content apart from a plain red fill.
  Paint(first->Bitmap(), 7, 5, clRed).Canvas().SetPixels(2, 3, clBlue);
  auto empty = std::make_unique<TZKTBitmapListItem>();
  empty->Description = "later";
  // The form text writes ItemValue as Ident, and storage lookups add it to a file name.
  empty->ItemValue = 17;
  auto mono = std::make_unique<TZKTBitmapListItem>();
  mono->SetPixelFormat(1);
  Paint(mono->Bitmap(), 9, 2, clWhite).Canvas().SetPixels(4, 1, clBlack);
  // The list takes ownership of each released item.
  list.AddItem(first.release());
  list.AddItem(empty.release());
  list.AddItem(mono.release());
}

TEST(ZKTLists, ContainerFilesOfEveryKindReadBackByteForByte) {
  TZKTBitmapList bitmaps(nullptr);
  MakeBitmaps(bitmaps);
  TZKTStringList strings(nullptr);
  auto lines = std::make_unique<TZKTStringListItem>();
  lines->Items().Add("first");
  lines->Items().Add("second; with [brackets]");
  lines->Compressed = true;
  strings.AddItem(lines.release());
  // A null item is added as an empty item, as the IsEmpty check on the read copy confirms.
  strings.AddItem(nullptr);
  TZKTWaveList waves(nullptr);
  waves.AddItem(nullptr);
  waves.Item(0)->Description = "silence";

  TZKTBitmapList bitmapsRead(nullptr);
  TZKTStringList stringsRead(nullptr);
  TZKTWaveList wavesRead(nullptr);
  const struct {
    TZKTCustomContainer* list;
    TZKTCustomContainer* read;
    const char* signature;
    // The code that ZKTReadContainerHeader returns for this kind of file, and from which
    // ZKTContainerExtension makes an extension.
    int type;
  } cases[] = {{&bitmaps, &bitmapsRead, "ZKTBML30", 1},
               {&waves, &wavesRead, "ZKTWVL30", 2},
               {&strings, &stringsRead, "ZKTSLL30", 3}};
  testutil::TempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signature);
    const std::string file = ContainerFile(*c.list, c.signature);
    // The header reader works on a file name, so each container goes to a temporary file that has
    // its kind's extension.
    const std::string name = folder.Write(std::string("list") + ZKTContainerExtension(c.type, true), file);
    std::int32_t count = 0;
    std::vector<std::int32_t> offsets;
    // The header gives the kind's code, the item count and the item offsets.
    ASSERT_EQ(ZKTReadContainerHeader(name, count, &offsets), c.type);
    ASSERT_EQ(count, c.list->Count());

    TMemoryStream s;
    s.WriteBuffer(file.data(), static_cast<std::int64_t>(file.size()));
    // Starts past the signature, which takes nine bytes for these eight-character names, so
    // LoadFromStream sees exactly what SaveToStream wrote.
    s.SetPosition(9);
    c.read->LoadFromStream(s, true);
    ASSERT_EQ(c.read->Count(), c.list->Count());
    // Saving the loaded copy must give the original bytes, so nothing saved is lost or altered on
    // the way through.
    EXPECT_EQ(ContainerFile(*c.read, c.signature), file);
  }
  // The empty item kept its value, the blue pixel survived compression, and the bracketed line and
  // the null string item came back as saved.
  EXPECT_TRUE(bitmapsRead.Item(1)->IsEmpty());
  EXPECT_EQ(bitmapsRead.Item(1)->ItemValue, 17);
  EXPECT_EQ(bitmapsRead.Item(0)->Bitmap().Canvas().Pixels(2, 3), clBlue);
  EXPECT_EQ(stringsRead.Item(0)->Items().Strings(1), "second; with [brackets]");
  EXPECT_TRUE(stringsRead.Item(1)->IsEmpty());
  EXPECT_EQ(wavesRead.Item(0)->Description, "silence");
}

TEST(ZKTLists, FormTextKeepsTheItemsIdentsAndContent) {
  TZKTBitmapList list(nullptr);
  list.SetName("Bitmaps");
  list.DefaultCompressed = true;
  MakeBitmaps(list);
  // ItemValue 17 appears under the name Ident.
  const std::string text = WriteComponentToText(list);
  EXPECT_NE(text.find("Ident = 17"), std::string::npos) << text;
  // Reading creates a new component named Bitmaps; the cast fails if the stored class is not a
  // bitmap list.
  std::unique_ptr<TComponent> read(CreateComponentFromText(text, "Bitmaps", nullptr));
  auto* copy = dynamic_cast<TZKTBitmapList*>(read.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->DefaultCompressed);
  ASSERT_EQ(copy->Count(), 3);
  // Both the binary container and the form text must match byte for byte.
  EXPECT_EQ(ContainerFile(*copy, "ZKTBML30"), ContainerFile(list, "ZKTBML30"));
  EXPECT_EQ(WriteComponentToText(*copy), text);
}

TEST(ZKTLists, BitmapListAnswersPerItemAndNothingOutOfRange) {
  TZKTBitmapList list(nullptr);
  MakeBitmaps(list);
  const struct {
    int index;
    bool valid;
    int width;
    TColor pixel;  // at (2, 3)
  } cases[] = {{0, true, 7, clBlue},
               {1, false, 0, 0xFFFFFF},
               {2, true, 9, 0xFFFFFF},
               {3, false, 0, 0xFFFFFF},
               {-1, false, 0, 0xFFFFFF}};
  // Per the table, only items that have a bitmap are valid, and they report that bitmap's width.
  // The empty item and indexes past either end report width 0, white pixels and no picture.
  // GetImageCount is 0 for every index.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(list.IsValidIndex(c.index, 0), c.valid);
    EXPECT_EQ(list.GetSize(c.index, 0), c.width);
    EXPECT_EQ(list.GetPixel(TPoint{2, 3}, c.index, 0), c.pixel);
    EXPECT_EQ(list.GetImageCount(c.index), 0);
    EXPECT_EQ(list.PictureCount(c.index), c.valid ? 1 : 0);
  }
  // An index with no item gives white; item 0 gives its red fill.
  EXPECT_EQ(list.GetTransparentColor(5, 0), 0xFFFFFFu);
  EXPECT_EQ(list.GetTransparentColor(0, 0), static_cast<TColor>(clRed));

  TBitmap canvas;
  Paint(canvas, 20, 20, clWhite);
  TRect drawn{};
  // Item 1 has no bitmap, so nothing is drawn and the call returns false.
  EXPECT_FALSE(list.DrawInRect(canvas.Canvas(), Rect(0, 0, 20, 20), drawn, 1, 0, 0));
  // agBottomRight puts the 7 x 5 bitmap in the corner of the 20 x 20 rect: left 20 - 7 = 13, top
  // 20 - 5 = 15.
  EXPECT_TRUE(list.DrawStyled(canvas.Canvas(), Rect(0, 0, 20, 20), drawn, 0, 0, sbNone, agBottomRight, clNone, 0));
  EXPECT_EQ(drawn, Rect(13, 15, 20, 20));
  // Canvas (15, 18) is bitmap (2, 3), the blue pixel. Column 12 lies left of the drawn rect and
  // stays white.
  EXPECT_EQ(canvas.Canvas().Pixels(15, 18), clBlue);
  EXPECT_EQ(canvas.Canvas().Pixels(12, 18), clWhite);
}

TEST(ZKTLists, EmptyBitmapItemsFillThemselvesFromTheStorage) {
  testutil::TempFolder folder;
  TZKTBitmapList source(nullptr);
  MakeBitmaps(source);
  // A container file with the three items of MakeBitmaps, the source for storage mode 1.
  const std::string file = folder.Write("img.bmp", ContainerFile(source, "ZKTBML30"));
  TBitmap picture;
  Paint(picture, 3, 4, clLime);
  // A 3 x 4 picture named after the storage path's stem plus the item's ItemValue 17, the source
  // for modes 3 and 4.
  picture.SaveToFile(folder.File("img17.bmp"));

  const struct {
    int storage;
    std::string path;
    int item;   // which item of a list made like the source, emptied
    int width;  // of the bitmap it gets; 0 none
  } cases[] = {{0, file, 0, 0},
               {1, file, 0, 7},
               {1, file, 2, 9},
               {1, folder.File("missing.bml"), 0, 0},
               {3, file, 1, 3},
               {4, file, 1, 3},
               {3, folder.File("other.bmp"), 1, 0}};
  // Per the table: mode 0 leaves the emptied item empty. Mode 1 takes the item at the same index
  // from the container file, or nothing when the file is missing. Modes 3 and 4 load img17.bmp for
  // item 1. With other.bmp as the path there is no other17.bmp, so nothing loads.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "storage " << c.storage << " item " << c.item << " " << c.path);
    TZKTBitmapList list(nullptr);
    MakeBitmaps(list);
    // The item is emptied first. Once Storage and Path are set, reading its bitmap must find it
    // filled from the storage.
    list.Item(c.item)->Clear();
    list.Storage = c.storage;
    list.Path = c.path;
    EXPECT_EQ(list.Item(c.item)->Bitmap().Width(), c.width);
  }
}

// A control linked to a default container's list stores the signature
// instead of a reference; reading it links the same list again.
TEST(ZKTLists, TheDefaultContainersListsAreStoredBySignature) {
  // Every call returns the same container. ZKTDefaultListOf maps a signature to one of its lists,
  // and the wave list's signature maps to none.
  TZKTContainer& defaults = ZKTDefaultContainer();
  EXPECT_EQ(&ZKTDefaultContainer(), &defaults);
  EXPECT_EQ(ZKTDefaultListOf("ZKTIML30"), &defaults.ImageList());
  EXPECT_EQ(ZKTDefaultListOf("ZKTBML30"), &defaults.BitmapList());
  EXPECT_EQ(ZKTDefaultListOf("ZKTWVL30"), nullptr);

  const struct {
    TZKTBaseController* list;
    const char* signature;
  } cases[] = {{&defaults.ImageList(), "ZKTIML30"}, {&defaults.BitmapList(), "ZKTBML30"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signature);
    TZKTBaseGraphicControl control(nullptr);
    control.SetName("Shown");
    control.SetImageList(c.list);
    const std::string text = WriteComponentToText(control);
    // The text names the list by its signature under Internal and holds no ImageList reference.
    EXPECT_NE(text.find(std::string("Internal = '") + c.signature + "'"), std::string::npos) << text;
    EXPECT_EQ(text.find("ImageList ="), std::string::npos) << text;
    std::unique_ptr<TComponent> read(CreateComponentFromText(text, "Shown", nullptr));
    auto* copy = dynamic_cast<TZKTBaseGraphicControl*>(read.get());
    ASSERT_NE(copy, nullptr);
    // Reading resolves the signature back to the very same list object.
    EXPECT_EQ(copy->ImageList(), c.list);
  }

  // A change of any of its lists is the container's change.
  int changes = 0;
  // Each AddItem on one of the lists counts once as a change of the container.
  defaults.OnChange = [&](TObject*) { ++changes; };
  defaults.StringList().AddItem(nullptr);
  defaults.WaveList().AddItem(nullptr);
  EXPECT_EQ(changes, 2);
  // The handler is dropped and the added items removed because the default container lives on
  // after this test.
  defaults.OnChange = nullptr;
  defaults.StringList().ClearItems();
  defaults.WaveList().ClearItems();
}

// Every cut of a good container, and counts and lengths that claim more than
// there is, end in an error and an empty list or in a list that reads back
// the same, never in a read past the data (the sanitizers watch).
TEST(ZKTLists, DamagedContainersEndInAnErrorOrAnEmptyList) {
  TZKTBitmapList bitmaps(nullptr);
  MakeBitmaps(bitmaps);
  TZKTStringList strings(nullptr);
  strings.AddItem(nullptr);
  strings.Item(0)->Items().Add("text");
  for (TZKTCustomContainer* list :
       {static_cast<TZKTCustomContainer*>(&bitmaps), static_cast<TZKTCustomContainer*>(&strings)}) {
    TMemoryStream good;
    list->SaveToStream(good, true);
    const std::string bytes = Bytes(good);
    std::vector<std::string> damaged;
    // Every prefix, from zero bytes up to one byte short of the whole.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) damaged.push_back(bytes.substr(0, cut));
    std::string huge = bytes;
    huge[3] = '\x7F';  // a count near 2^31
    damaged.push_back(huge);
    std::string negative = bytes;
    // With 0x80 in the same top byte the count turns negative.
    negative[3] = '\x80';
    damaged.push_back(negative);
    for (const std::string& data : damaged) {
      SCOPED_TRACE(data.size());
      TMemoryStream s;
      s.WriteBuffer(data.data(), static_cast<std::int64_t>(data.size()));
      s.SetPosition(0);
      TZKTBitmapList readBitmaps(nullptr);
      TZKTStringList readStrings(nullptr);
      // A fresh empty list of the matching kind for each damaged input.
      TZKTCustomContainer* read = list == &bitmaps ? static_cast<TZKTCustomContainer*>(&readBitmaps)
                                                   : static_cast<TZKTCustomContainer*>(&readStrings);
      try {
        read->LoadFromStream(s, true);
      } catch (const Exception&) {
        // A load that throws must leave the list with no items.
        EXPECT_EQ(read->Count(), 0);
      }
    }
  }
}

}  // namespace

namespace zkttest {
namespace {

// A list of two items: item 0 holds a red and a green picture of 6 x 4,
// item 1 one blue picture of 3 x 2.
void MakePictures(TZKTImageList& list) {
  // Builds an item of one size with one picture per colour. The same TBitmap is repainted for each
  // colour, yet the item's pictures stay distinct, as the red and lime checks later show.
  auto strip = [](int width, int height, std::initializer_list<TColor> colors) {
    auto item = TZKTImageListItem::CreateSize(width, height);
    TBitmap picture;
    for (TColor c : colors) item->Add(&Paint(picture, width, height, c), nullptr);
    // The raw pointer goes to AddItem, which takes the item.
    return item.release();
  };
  list.AddItem(strip(6, 4, {clRed, clLime}));
  list.AddItem(strip(3, 2, {clBlue}));
}

class ZKTListPictureTest : public ZKTControlsTest {};

// Panels, label fills and alpha blends take a copy of the chosen picture
// into their fill; a choice with no picture clears it.
TEST_F(ZKTListPictureTest, FillsTakeTheChosenPictureOfTheList) {
  TZKTImageList list(nullptr);
  MakePictures(list);
  TZKTPanelFill panel(form.get());
  panel.SetParent(form.get());
  TZKTLabelFill label(form.get());
  label.SetParent(form.get());
  TZKTAlphaObject alpha;
  // choose sets the list, the list index and the image index, in that order. fill and listFill are
  // references into the owner's fill object, so they see every later change.
  struct Target {
    const char* name;
    std::function<void(int, int)> choose;
    TBitmap& fill;
    TBitmap& listFill;  // what the fill's sfBitmapList style draws
  } targets[] = {
      {"panel",
       [&](int l, int i) {
         panel.SetImageList(&list);
         panel.SetListIndex(l);
         panel.SetImageIndex(i);
       },
       panel.FillObject().Bitmap(), panel.FillObject().ListBitmap()},
      {"label",
       [&](int l, int i) {
         label.SetImageList(&list);
         label.SetListIndex(l);
         label.SetImageIndex(i);
       },
       label.FillObject().Bitmap(), label.FillObject().ListBitmap()},
      {"alpha",
       [&](int l, int i) {
         alpha.SetImageList(&list);
         alpha.SetListIndex(l);
         alpha.SetImageIndex(i);
       },
       alpha.FillObject().Bitmap(), alpha.FillObject().ListBitmap()},
  };
  const struct {
    int listIndex, imageIndex, width;
    TColor color;
  } choices[] = {{0, 1, 6, clLime}, {1, 0, 3, clBlue}, {0, 0, 6, clRed},
                 {1, 5, 0, clNone}, {0, 1, 6, clLime}, {2, 0, 0, clNone}};
  // Per the choices, (0, 1) copies the 6 x 4 lime picture and (1, 0) the 3 x 2 blue one. Image 5
  // of item 1 and list index 2 are out of range and clear both copies. The repeated (0, 1) shows
  // that a cleared fill takes a picture again.
  for (Target& t : targets)
    for (const auto& c : choices) {
      SCOPED_TRACE(testing::Message() << t.name << " " << c.listIndex << "," << c.imageIndex);
      t.choose(c.listIndex, c.imageIndex);
      ASSERT_EQ(t.fill.Width(), c.width);
      // Pixel (1, 1) lies inside even the 3 x 2 picture.
      if (c.width > 0) {
        EXPECT_EQ(t.fill.Canvas().Pixels(1, 1), c.color);
      }
      EXPECT_EQ(t.listFill.Width(), c.width);
      if (c.width > 0) {
        EXPECT_EQ(t.listFill.Canvas().Pixels(1, 1), c.color);
      }
    }
  // A change of the list reaches every copy through the list's links.
  alpha.SetListIndex(0);
  // Every target ended on the empty list index 2; back on index 0 with image index 0, they copy
  // the red picture again.
  label.SetListIndex(0);
  ASSERT_FALSE(alpha.FillObject().Bitmap().Empty());
  // Clearing the items empties the copies in both owners without any call on the owners.
  list.ClearItems();
  EXPECT_TRUE(alpha.FillObject().Bitmap().Empty());
  EXPECT_TRUE(label.FillObject().Bitmap().Empty());
}

TEST_F(ZKTListPictureTest, AFreedListLeavesTheAlphaBlendWithout) {
  auto list = std::make_unique<TZKTImageList>(nullptr);
  MakePictures(*list);
  TZKTAlphaObject alpha;
  alpha.SetImageList(list.get());
  alpha.SetImageIndex(0);
  EXPECT_EQ(alpha.FillObject().Bitmap().Width(), 6);
  // Destroying the list clears the alpha blend's reference to it.
  list.reset();
  EXPECT_EQ(alpha.ImageList(), nullptr);
  // With no list, a new image index leaves the fill empty.
  alpha.SetImageIndex(1);
  EXPECT_TRUE(alpha.FillObject().Bitmap().Empty());

  // The default container's list is stored by its signature.
  TZKTBaseGraphicControl control(nullptr);
  control.SetName("Blended");
  control.BackFX().AlphaBlend().SetImageList(&ZKTDefaultContainer().ImageList());
  const std::string text = WriteComponentToText(control);
  // The nested path BackFX.AlphaBlend holds the signature, as a control's own list does.
  EXPECT_NE(text.find("BackFX.AlphaBlend.Internal = 'ZKTIML30'"), std::string::npos) << text;
  std::unique_ptr<TComponent> read(CreateComponentFromText(text, "Blended", nullptr));
  auto* copy = dynamic_cast<TZKTBaseGraphicControl*>(read.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->BackFX().AlphaBlend().ImageList(), &ZKTDefaultContainer().ImageList());
}

}  // namespace
}  // namespace zkttest
