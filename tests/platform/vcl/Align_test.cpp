#include <gtest/gtest.h>

#include "platform/vcl/Controls.h"

namespace qf {
namespace {

struct AlignCase {
  const char* what;
  TAlign align;
  int left, top, width, height;  // as placed before aligning
  TRect expected;
};

// A 200 x 100 parent with a 5-pixel border; the children are aligned in the
// order top, bottom, left, right, client, each side by its place.
TEST(Align, ChildrenTakeTheirSideInOrderAndClientTheRest) {
  const AlignCase cases[] = {
      {"lower top", alTop, 0, 50, 10, 20, {5, 25, 195, 45}}, {"upper top", alTop, 0, 0, 10, 20, {5, 5, 195, 25}},
      {"bottom", alBottom, 0, 0, 10, 10, {5, 85, 195, 95}},  {"left", alLeft, 0, 0, 30, 10, {5, 45, 35, 85}},
      {"right", alRight, 0, 0, 40, 10, {155, 45, 195, 85}},  {"client", alClient, 0, 0, 1, 1, {35, 45, 155, 85}},
      {"none", alNone, 7, 8, 9, 10, {7, 8, 16, 18}},
  };
  TWinControl parent(nullptr);
  parent.SetBounds(0, 0, 200, 100);
  parent.SetBorderWidth(5);
  std::vector<TControl*> children;
  parent.DisableAlign();
  for (const AlignCase& c : cases) {
    auto* child = new TControl(nullptr);
    child->SetBounds(c.left, c.top, c.width, c.height);
    child->SetAlign(c.align);
    child->SetParent(&parent);
    children.push_back(child);
  }
  parent.EnableAlign();
  for (std::size_t i = 0; i < children.size(); ++i) {
    TRect r = children[i]->BoundsRect();
    EXPECT_EQ(r, cases[i].expected) << cases[i].what;
  }
  // Growing the parent moves the bottom and widens the client.
  parent.SetBounds(0, 0, 300, 120);
  EXPECT_EQ(children[2]->BoundsRect(), Rect(5, 105, 295, 115));
  EXPECT_EQ(children[5]->BoundsRect(), Rect(35, 45, 255, 105));
  // A hidden child gives its side back.
  children[0]->Hide();
  EXPECT_EQ(children[1]->BoundsRect(), Rect(5, 5, 295, 25));
  EXPECT_EQ(children[5]->BoundsRect(), Rect(35, 25, 255, 105));
}

TEST(Align, NothingMovesWhileLoadingUntilLoaded) {
  TWinControl parent(nullptr);
  parent.SetBounds(0, 0, 100, 50);
  parent.SetComponentStateItem(csLoading, true);
  auto* child = new TControl(nullptr);
  child->SetParent(&parent);
  child->SetBounds(3, 3, 10, 10);
  child->SetAlign(alClient);
  EXPECT_EQ(child->BoundsRect(), Rect(3, 3, 13, 13));
  parent.SetComponentStateItem(csLoading, false);
  parent.Loaded();
  EXPECT_EQ(child->BoundsRect(), Rect(0, 0, 100, 50));
}

}  // namespace
}  // namespace qf
