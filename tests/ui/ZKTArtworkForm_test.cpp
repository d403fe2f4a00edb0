// A form text that takes the program's artwork the way the wizard's forms
// do: the image list included from resources/artwork/ZKTImageList.txt and
// the pictures put in from their BMP files when the text is composed at
// build time. What the controls draw from it is checked against the files.
#include <gtest/gtest.h>

#include "platform/rtl/FormResource.h"
#include "platform/rtl/PropertyTable.h"
#include "platform/vcl/ExtCtrls.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/ZKTControlsFixture.h"
#include "ui/ZKTButtons.h"
#include "ui/ZKTImage.h"
#include "ui/ZKTImageList.h"
#include "ui/ZKTPanelFill.h"

using namespace qf;

namespace zkttest {

class TfmArtwork : public TForm {
 public:
  explicit TfmArtwork(TComponent* owner) : TForm(owner) {
    ReadComponentFromText(this, testutil::ReadFile(QF_ARTWORK_FORM), "TfmArtwork");
  }
  TZKTImageList* ZKTImageList = nullptr;
  TZKTPanelFill* pnlBanner = nullptr;
  TImage* imgIcon = nullptr;
  TZKTMMButton* btnNext = nullptr;
  TZKTAniCtrl* aniBusy = nullptr;
};

QF_REGISTER_CLASS(TfmArtwork, TForm) {
  t.Field("ZKTImageList", &TfmArtwork::ZKTImageList);
  t.Field("pnlBanner", &TfmArtwork::pnlBanner);
  t.Field("imgIcon", &TfmArtwork::imgIcon);
  t.Field("btnNext", &TfmArtwork::btnNext);
  t.Field("aniBusy", &TfmArtwork::aniBusy);
}

namespace {

std::string Artwork(const std::string& name) {
  return std::string(QF_FIXTURES_DIR) + "/../../resources/artwork/" + name;
}

std::unique_ptr<TBitmap> LoadArtwork(const std::string& name) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->LoadFromFile(Artwork(name));
  return bitmap;
}

class ArtworkFormTest : public ZKTControlsTest {
 protected:
  void SetUp() override {
    ZKTControlsTest::SetUp();
    artwork = std::make_unique<TfmArtwork>(nullptr);
    artwork->Show();
    Pump();
  }
  void TearDown() override {
    artwork.reset();
    ZKTControlsTest::TearDown();
  }
  std::unique_ptr<TfmArtwork> artwork;
};

TEST_F(ArtworkFormTest, TheImageListHoldsTheArtworkStrips) {
  TZKTImageList* list = artwork->ZKTImageList;
  ASSERT_NE(list, nullptr);
  const struct {
    const char* name;
    int width, height, count;
  } items[] = {{"new_3d", 105, 30, 3}, {"new_long", 310, 30, 3}, {"parsing", 550, 21, 11}};
  ASSERT_EQ(list->Count(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(items[i].name);
    TZKTImageListItem* item = list->Item(i);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Description, items[i].name);
    EXPECT_EQ(item->Width(), items[i].width);
    EXPECT_EQ(item->Height(), items[i].height);
    EXPECT_EQ(list->PictureCount(i), items[i].count);
    // Every picture is the same piece of the strip file the artwork program wrote.
    auto strip = LoadArtwork(std::string(items[i].name) + ".bmp");
    ASSERT_EQ(strip->Width(), items[i].width * items[i].count);
    TBitmap picture;
    for (int p = 0; p < items[i].count; ++p) {
      list->GetBitmap(i, p, picture);
      ASSERT_EQ(picture.Width(), items[i].width);
      for (int y = 0; y < items[i].height; y += 3)
        for (int x = 0; x < items[i].width; x += 5)
          ASSERT_EQ(picture.Canvas().Pixels(x, y), strip->Canvas().Pixels(p * items[i].width + x, y))
              << "picture " << p << " at " << x << "," << y;
    }
  }
}

TEST_F(ArtworkFormTest, PicturesPutInFromTheirFilesArriveWhole) {
  // The rest of the text passes through composing as it was written.
  EXPECT_EQ(artwork->Caption(), "Artwork; [composed] a\\b as written");
  auto banner = LoadArtwork("banner.bmp");
  TBitmap& fill = artwork->pnlBanner->FillObject().Bitmap();
  ASSERT_EQ(fill.Width(), banner->Width());
  ASSERT_EQ(fill.Height(), banner->Height());
  auto icon = LoadArtwork("program-icon.bmp");
  TBitmap& shown = artwork->imgIcon->Picture().Bitmap();
  ASSERT_EQ(shown.Width(), 48);
  for (int y = 0; y < 48; y += 7)
    for (int x = 0; x < 48; x += 7) EXPECT_EQ(shown.Canvas().Pixels(x, y), icon->Canvas().Pixels(x, y));
  for (int y = 0; y < banner->Height(); y += 11)
    for (int x = 0; x < banner->Width(); x += 13)
      ASSERT_EQ(fill.Canvas().Pixels(x, y), banner->Canvas().Pixels(x, y)) << x << "," << y;
}

// The button and the animation find their pictures in the list through the
// picture interface: the face's own pixels show, its key colour does not.
TEST_F(ArtworkFormTest, ButtonAndAnimationDrawTheirPicturesFromTheList) {
  auto faces = LoadArtwork("new_3d.bmp");
  const TColor key = faces->Canvas().Pixels(0, 29);
  int faceShown = 0, keyShown = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 105; ++x) {
      const COLORREF want = faces->Canvas().Pixels(x, y);
      const COLORREF got = Pixel(*artwork, 20 + x, 100 + y);
      if (want == static_cast<COLORREF>(key)) {
        keyShown += got == static_cast<COLORREF>(key);
      } else {
        faceShown += got == want;
      }
    }
  EXPECT_GT(faceShown, 105 * 30 / 2);
  EXPECT_EQ(keyShown, 0);

  auto frames = LoadArtwork("parsing.bmp");
  artwork->aniBusy->SetStartFrame(4);
  Pump();
  ASSERT_EQ(artwork->aniBusy->Frame(), 4);
  const TColor frameKey = frames->Canvas().Pixels(4 * 550, 20);
  int same = 0, compared = 0;
  for (int y = 0; y < 21; y += 2)
    for (int x = 0; x < 550; x += 3) {
      const TColor want = frames->Canvas().Pixels(4 * 550 + x, y);
      if (want == frameKey) continue;
      ++compared;
      same += Pixel(*artwork, 20 + x, 150 + y) == static_cast<COLORREF>(want);
    }
  ASSERT_GT(compared, 0);
  EXPECT_EQ(same, compared);
}

}  // namespace
}  // namespace zkttest
