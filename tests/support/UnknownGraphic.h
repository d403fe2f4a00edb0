#pragma once
// A picture class nothing in the system knows: for the tests of what the
// code does with a graphic it cannot read.
#include "platform/vcl/Graphics.h"

namespace qf::testutil {

class UnknownGraphic : public TGraphic {
 public:
  explicit UnknownGraphic(int side) : side_(side) {}
  int Width() const override { return side_; }
  int Height() const override { return side_; }
  void SetWidth(int) override {}
  void SetHeight(int) override {}
  bool Empty() const override { return false; }
  void LoadFromStream(TStream&) override {}
  void SaveToStream(TStream&) override {}
  void Draw(TCanvas&, const TRect&) override {}

 private:
  int side_;
};

}  // namespace qf::testutil
