// The wizard-like banner form read from its resource and painted headless.
#include <gtest/gtest.h>

#include "tests/support/zkt/BannerForm.h"
#include "tests/ui/ZKTControlsFixture.h"

using namespace qf;

namespace zkttest {
namespace {

// Each test gets the banner form with no owner, already shown and pumped, so its layout and its
// first painting are done before any bounds or pixels are read.
class BannerFormTest : public ZKTControlsTest {
 protected:
  void SetUp() override {
    ZKTControlsTest::SetUp();
    banner = std::make_unique<TfmBanner>(nullptr);
    banner->Show();
    Pump();
  }
  void TearDown() override {
    // The banner is freed before the base fixture's own teardown runs.
    banner.reset();
    ZKTControlsTest::TearDown();
  }
  std::unique_ptr<TfmBanner> banner;
};

// A pixel counts as bluish when its blue is above 150, its red is below 240 and its blue beats its
// red. For example, RGB(60, 90, 200) passes, while white fails on its red of 255, which lets the
// picture check below tell the banner apart from the picture's white inside.
bool Bluish(COLORREF c) { return GetBValue(c) > 150 && GetRValue(c) < 240 && GetBValue(c) > GetRValue(c); }

TEST_F(BannerFormTest, LoadsAlignsAndPaintsEveryPart) {
  ASSERT_NE(banner->pnlBanner, nullptr);
  ASSERT_NE(banner->pnlLine, nullptr);
  // The banner takes the top 81 rows and the button bar the bottom 44 (256 to 300). The page fills
  // the 175 rows between them.
  EXPECT_EQ(banner->pnlBanner->BoundsRect(), Rect(0, 0, 420, 81));
  EXPECT_EQ(banner->pnlButtons->BoundsRect(), Rect(0, 256, 420, 300));
  EXPECT_EQ(banner->pnlPage->BoundsRect(), Rect(0, 81, 420, 256));
  EXPECT_EQ(banner->pnlLine->BoundsRect(), Rect(0, 0, 420, 5));
  EXPECT_EQ(banner->lblTitle->Parent(), banner->pnlBanner);
  EXPECT_GT(banner->lblTitle->Width(), 100) << "sized to its caption";

  const std::string png = ::testing::TempDir() + "/banner-form.png";
  ASSERT_TRUE(session->SavePng(banner->Handle(), png));

  // The stretched picture: blue on the left, lighter on the right.
  EXPECT_TRUE(Bluish(Pixel(*banner->pnlBanner, 4, 70)));
  // The red of the picture grows from left to right, so a pixel at x 300 has more red than one at
  // x 4.
  EXPECT_GT(GetRValue(Pixel(*banner->pnlBanner, 300, 70)), GetRValue(Pixel(*banner->pnlBanner, 4, 70)));
  // The pictures: white inside, the banner where their ground is transparent.
  EXPECT_EQ(Pixel(*banner->pnlBanner, 336, 40), static_cast<COLORREF>(clWhite));
  EXPECT_TRUE(Bluish(Pixel(*banner->pnlBanner, 321, 25))) << std::hex << Pixel(*banner->pnlBanner, 321, 25);
  // The page and the bar take the fill brush's white; the line is grey inside its edge.
  EXPECT_EQ(Pixel(*banner->pnlPage, 400, 150), static_cast<COLORREF>(clWhite));
  EXPECT_EQ(Pixel(*banner->pnlButtons, 200, 30), static_cast<COLORREF>(clWhite));
  EXPECT_EQ(Pixel(*banner->pnlLine, 200, 2), static_cast<COLORREF>(ColorToRGB(clMedGray)));
}

TEST_F(BannerFormTest, TheCaptionsInkLandsInsideTheirLabels) {
  auto inked = [&](TWinControl& panel, TControl& label, COLORREF ink) {
    int count = 0;
    for (int y = label.Top(); y < label.Top() + label.Height(); ++y)
      for (int x = label.Left(); x < label.Left() + label.Width(); ++x)
        if (Pixel(panel, x, y) == ink) ++count;
    return count;
  };
  // Each label must hold more than 40 pixels of its caption's ink inside its own rectangle: white
  // on the banner, and black (COLORREF 0) on the page.
  EXPECT_GT(inked(*banner->pnlBanner, *banner->lblTitle, static_cast<COLORREF>(clWhite)), 40);
  EXPECT_GT(inked(*banner->pnlPage, *banner->lblStep, 0), 40);
  EXPECT_GT(inked(*banner->pnlPage, *banner->lblHint, 0), 40);
}

TEST_F(BannerFormTest, TheCacheIsFilledOnceRebuiltOnResizeAndServedToTransparentChildren) {
  TZKTPanelFill& page = *banner->pnlPage;
  const auto bannerFills = banner->pnlBanner->CacheFills();
  const auto pageFills = page.CacheFills();
  EXPECT_EQ(bannerFills, 1u);
  EXPECT_EQ(pageFills, 1u);
  // This count is greater than zero only if the logo's transparent ground was copied from the
  // banner's cache.
  EXPECT_GT(banner->imgLogo->backgroundCopies, 0) << "the picture's ground came from the cache";

  banner->pnlBanner->Repaint();
  page.Repaint();
  Pump();
  EXPECT_EQ(banner->pnlBanner->CacheFills(), bannerFills) << "a repaint at the same size keeps the cache";
  EXPECT_EQ(page.CacheFills(), pageFills);

  // A client height of 340 moves the button bar down by 40, and the page grows from 81..256 to
  // 81..296. That is 215 rows, which the rebuilt cache must match.
  banner->SetClientHeight(340);
  Pump();
  EXPECT_EQ(page.BoundsRect(), Rect(0, 81, 420, 296));
  EXPECT_EQ(page.CacheFills(), pageFills + 1) << "resized: rebuilt once";
  EXPECT_EQ(page.Cache()->Height(), 215);
  EXPECT_EQ(banner->pnlBanner->CacheFills(), bannerFills) << "the banner kept its size";
  EXPECT_EQ(page.Cache()->PixelFormat(), pf24bit);
}

}  // namespace
}  // namespace zkttest
