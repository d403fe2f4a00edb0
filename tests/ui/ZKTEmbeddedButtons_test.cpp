/*
 * Checks the button collection an edit embeds: where a host lays the buttons out, the order in
 * which a click reaches the item's OnClick and then the host's CustomButtonClick, what Assign
 * copies, and how items outlive their window. FakeHost implements IZKTButtonHost and records each
 * callback in trace. The fixture adds items through AddButton, which hooks OnClick to write into
 * the same trace, so the order of both handlers can be compared.
 */
#include "ui/ZKTEmbeddedButtons.h"

#include <gtest/gtest.h>

#include "tests/ui/ZKTControlsFixture.h"

using namespace qf;

namespace zkttest {
namespace {

// An edit-like window that embeds buttons at its right end, 16 pixels each,
// and records what the buttons tell it.
class FakeHost : public TCustomControl, public IZKTButtonHost {
 public:
  explicit FakeHost(TComponent* owner) : TCustomControl(owner), Buttons(this) {}
  // Records the host's part of a click as "host <caption> <index>".
  void CustomButtonClick(TZKTSpecialButton* button, int index) override {
    trace.push_back("host " + button->Caption() + " " + std::to_string(index));
  }
  // Called on each change to the collection. It records the count and lays the buttons from the
  // right edge inward, button i at Width - 16 * (i + 1), so with width 200 button 0 sits at 184
  // and button 1 at 168.
  void ButtonsChanged() override {
    trace.push_back("layout " + std::to_string(Buttons.Count()));
    for (int i = 0; i < Buttons.Count(); ++i)
      Buttons.Items(i)->SpeedButton()->SetBounds(Width() - 16 * (i + 1), 0, 16, Height());
  }
  TZKTSpecialButtons Buttons;
  Trace trace;
};

class ZKTEmbeddedButtonsTest : public ZKTControlsTest {
 protected:
  void SetUp() override {
    ZKTControlsTest::SetUp();
    host = new FakeHost(nullptr);  // the form frees it with its children
    host->SetParent(form.get());
    host->SetBounds(10, 10, 200, 22);
    form->Show();
    // Handles the messages from Show before a test starts clicking.
    Pump();
  }
  TZKTSpecialButton* AddButton(const std::string& caption) {
    TZKTSpecialButton* item = host->Buttons.Add();
    item->SetCaption(caption);
    // The item's own handler logs "own <caption> <index>" into the host's trace, so a test can see
    // it run before CustomButtonClick.
    item->OnClick = [this](TObject* sender, int index) {
      host->trace.push_back("own " + static_cast<TZKTSpecialButton*>(sender)->Caption() + " " + std::to_string(index));
    };
    return item;
  }
  FakeHost* host = nullptr;
};

TEST_F(ZKTEmbeddedButtonsTest, AClickRunsTheItemsHandlerThenTheHosts) {
  AddButton("a");
  AddButton("b");
  // Drops the layout entries the two Add calls recorded, leaving only what the click adds.
  host->trace.clear();
  Pump();
  // x = 176 is the middle of button 1, which spans 168 to 184, and y = 10 is inside the host's
  // 22-pixel height.
  session->Click(host->Handle(), 200 - 16 - 8, 10);  // the second button from the right
  Pump();
  EXPECT_EQ(host->trace, (Trace{"own b 1", "host b 1"}));
  host->trace.clear();
  // Calling Click on the item runs the same two handlers in the same order without a mouse.
  host->Buttons.Items(0)->Click();
  EXPECT_EQ(host->trace, (Trace{"own a 0", "host a 0"}));
}

TEST_F(ZKTEmbeddedButtonsTest, TheHostLaysOutOnlyFinishedButtons) {
  // Every layout call finds each item with its button, in its place.
  AddButton("a");
  AddButton("b");
  // By the time Add returns, the third item (index 2) is parented to the host and placed at 200 -
  // 16 * 3 = 152.
  TZKTSpecialButton* third = AddButton("c");
  EXPECT_EQ(third->SpeedButton()->Parent(), host);
  EXPECT_EQ(third->SpeedButton()->Left(), 200 - 48);
  host->trace.clear();
  // Deleting an item calls ButtonsChanged once with the count already at 2. The former item 1
  // becomes index 0 and is laid out at 184.
  delete host->Buttons.Items(0);
  EXPECT_EQ(host->trace, (Trace{"layout 2"}));
  EXPECT_EQ(host->Buttons.Items(0)->SpeedButton()->Left(), 200 - 16);
  // The deleted item's speed button left the host's children along with it.
  EXPECT_EQ(host->ControlCount(), 2);
}

TEST_F(ZKTEmbeddedButtonsTest, AssignCopiesTheButtonsLooks) {
  TZKTSpecialButton* from = AddButton("from");
  from->SetHint("tip");
  from->SetGroupIndex(3);
  from->SetAllowAllUp(true);
  from->SetEnabled(false);
  from->Layout().SetSpacing(9);
  from->FontFX().SetLightDepth(4);
  TBitmap glyph;
  glyph.SetSize(8, 8);
  from->Glyph().Assign(&glyph);
  TZKTSpecialButton* to = AddButton("to");
  // Assign carries the caption onto both the item and its speed button, along with the other
  // settings made on from above.
  to->Assign(from);
  EXPECT_EQ(to->Caption(), "from");
  EXPECT_EQ(to->SpeedButton()->Caption(), "from");
  EXPECT_EQ(to->SpeedButton()->Hint, "tip");
  EXPECT_EQ(to->GroupIndex(), 3);
  EXPECT_TRUE(to->AllowAllUp());
  EXPECT_FALSE(to->Enabled());
  EXPECT_EQ(to->Layout().Spacing(), 9);
  EXPECT_EQ(to->FontFX().LightDepth(), 4);
  EXPECT_EQ(to->Glyph().Width(), 8);
}

TEST(ZKTEmbeddedButtons, AnOwnerWindowFreedFirstTakesTheButtonsWithIt) {
  testkit::HeadlessSession session;
  Application().Initialize();
  auto* window = new TForm(nullptr);
  // With a plain TForm as owner, the collection reports no host.
  TZKTSpecialButtons buttons(window);
  TZKTSpecialButton* item = buttons.Add();
  ASSERT_NE(item->SpeedButton(), nullptr);
  EXPECT_EQ(buttons.Host(), nullptr);
  delete window;  // frees its children, the embedded button among them
  // After the window freed the speed button, the item returns null for it.
  EXPECT_EQ(item->SpeedButton(), nullptr);
  // The item's own properties can still be set without a speed button.
  item->SetCaption("still usable");
  EXPECT_TRUE(item->Enabled());
}

}  // namespace
}  // namespace zkttest
