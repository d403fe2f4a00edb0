// The page control: one page shown at a time, chosen by its tab or by the
// program, pages without tabs, and pages read from a form resource.
#include <gtest/gtest.h>

#include "platform/rtl/FormResource.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/platform/vcl/ControlsFixture.h"

namespace qf::controlstest {
namespace {

// A form resource with a page control of three tab sheets. ActivePage names the second sheet, and
// only the first sheet holds a control, a check box.
const char* const kPagesText = R"(object fmPages: TForm
  object pcPages: TPageControl
    Left = 130
    Top = 8
    Width = 300
    Height = 200
    ActivePage = tsContent
    TabOrder = 0
    object tsPreferences: TTabSheet
      Caption = 'Preferences'
      object chkOpen: TCheckBox
        Left = 8
        Top = 8
        Caption = 'Open After Create'
      end
    end
    object tsContent: TTabSheet
      Caption = 'Content'
    end
    object tsBackground: TTabSheet
      Caption = 'Background'
    end
  end
end
)";

class PageControlTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    form = NewForm(440, 220);
    form->SetName("fmPages");
  }
  // The form and everything it owns are freed before ControlsTest::TearDown runs.
  void TearDown() override {
    form.reset();
    ControlsTest::TearDown();
  }
  void Load(const std::string& text) {
    ReadComponentFromText(form.get(), text, "fmPages");
    pages = dynamic_cast<TPageControl*>(form->FindComponent("pcPages"));
    ASSERT_NE(pages, nullptr);
    // OnChange is hooked before the form is shown. Since gtest builds a new fixture for each test,
    // changes starts at zero every time.
    pages->OnChange = [this](TObject*) { ++changes; };
    form->Show();
    Pump();
  }
  // Joins the names of the visible pages in index order, so a single name means exactly one page
  // shows.
  std::string Shown() const {
    std::string names;
    for (int i = 0; i < pages->PageCount(); ++i)
      if (pages->Pages(i)->Visible()) names += pages->Pages(i)->Name();
    return names;
  }

  std::unique_ptr<TForm> form;
  TPageControl* pages = nullptr;
  int changes = 0;
};

TEST_F(PageControlTest, OnePageShowsAndTheTabsChooseIt) {
  Load(kPagesText);
  ASSERT_EQ(pages->PageCount(), 3);
  // Index 1 because ActivePage names tsContent, the second sheet.
  EXPECT_EQ(pages->ActivePageIndex(), 1);
  EXPECT_EQ(Shown(), "tsContent");
  const TRect display = pages->DisplayRect();
  EXPECT_EQ(pages->Pages(1)->BoundsRect(), display) << "the page fills the display area";
  EXPECT_GT(display.top, 10) << "below the tabs";

  const TRect tab = pages->TabRect(2);
  // The middle of tab 2's rectangle, in the page control's client coordinates, selects
  // tsBackground.
  session->Click(pages->Handle(), (tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
  Pump();
  EXPECT_EQ(Shown(), "tsBackground");
  EXPECT_EQ(changes, 1);
  // The same point again, while tsBackground is already active.
  session->Click(pages->Handle(), (tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
  Pump();
  EXPECT_EQ(changes, 1) << "the active tab again is no change";
  // The switch is visible at once, with no Pump in between.
  pages->SetActivePageIndex(0);
  EXPECT_EQ(Shown(), "tsPreferences");
  EXPECT_EQ(changes, 1) << "the program's choice is no change";
  auto* open = dynamic_cast<TCheckBox*>(form->FindComponent("chkOpen"));
  ASSERT_NE(open, nullptr);
  // The check box read inside tsPreferences is parented to that sheet, and it shows now that its
  // page is active.
  EXPECT_EQ(open->Parent(), pages->Pages(0));
  EXPECT_TRUE(open->Showing());

  // A page freed takes its place with it; the next one shows.
  delete pages->Pages(0);
  // Three sheets become two, and the former index 1, tsContent, moves to index 0.
  EXPECT_EQ(pages->PageCount(), 2);
  EXPECT_EQ(Shown(), "tsContent");
}

TEST_F(PageControlTest, PagesWithoutTabsLeaveNoTabRow) {
  std::string text = kPagesText;
  for (const char* page : {"tsPreferences", "tsContent", "tsBackground"}) {
    const std::string head = std::string("object ") + page + ": TTabSheet\n";
    // Adds the TabVisible line right after each sheet's header, indented like its properties.
    // Every header occurs in kPagesText, so find succeeds.
    text.insert(text.find(head) + head.size(), "      TabVisible = False\n");
  }
  Load(text);
  // With no tab row the display area's top is 4, against more than 10 when tabs show.
  EXPECT_EQ(pages->DisplayRect().top, 4);
  // A hidden tab reports an empty rectangle.
  EXPECT_EQ(pages->TabRect(0), TRect{});
  EXPECT_EQ(Shown(), "tsContent");
}

}  // namespace
}  // namespace qf::controlstest
