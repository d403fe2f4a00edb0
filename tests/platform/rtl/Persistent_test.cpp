/*
 * Exercises two-way assignment between TPersistent descendants. A destination's Assign copies from
 * sources it recognises and otherwise defers to the base class. The base then lets the source's
 * AssignTo give its state. When neither side knows the other, the base raises EConvertError naming
 * both classes.
 */
#include "platform/rtl/Persistent.h"

#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"

namespace qf {
namespace {

class TPoint : public TPersistent {
 public:
  int X = 0, Y = 0;
  // Takes a TPoint source directly; anything else goes to the base Assign, which is how TPolar's
  // AssignTo is reached.
  void Assign(const TPersistent* source) override {
    if (const auto* point = dynamic_cast<const TPoint*>(source)) {
      X = point->X;
      Y = point->Y;
      return;
    }
    TPersistent::Assign(source);
  }
};

// Knows how to give its state to a TPoint, which does not know it.
class TPolar : public TPersistent {
 public:
  int Radius = 0;

 protected:
  // Maps the radius onto X with Y set to zero; any other destination falls to the base AssignTo,
  // which raises.
  void AssignTo(TPersistent* dest) const override {
    if (auto* point = dynamic_cast<TPoint*>(dest)) {
      point->X = Radius;
      point->Y = 0;
      return;
    }
    TPersistent::AssignTo(dest);
  }
};

class TColour : public TPersistent {};

TEST(Persistent, AssignTakesOrGivesState) {
  TPoint a, b;
  a.X = 3;
  a.Y = 4;
  b.Assign(&a);
  EXPECT_EQ(b.X, 3);
  EXPECT_EQ(b.Y, 4);

  TPolar polar;
  polar.Radius = 7;
  b.Assign(&polar);
  EXPECT_EQ(b.X, 7);
  EXPECT_EQ(b.Y, 0);
}

// The message names the source class first and the destination second; a null source is written
// "nil".
TEST(Persistent, AssignErrorNamesBothClasses) {
  TPoint point;
  TColour colour;
  TPolar polar;
  struct Case {
    TPersistent* dest;
    const TPersistent* source;
    const char* message;
  } cases[] = {
      {&point, &colour, "Cannot assign a TColour to a TPoint"},
      {&colour, &point, "Cannot assign a TPoint to a TColour"},
      {&colour, &polar, "Cannot assign a TPolar to a TColour"},
      {&point, nullptr, "Cannot assign a nil to a TPoint"},
  };
  for (const Case& c : cases) {
    try {
      c.dest->Assign(c.source);
      ADD_FAILURE() << c.message;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
  EXPECT_EQ(point.ClassName(), "TPoint");
}

}  // namespace
}  // namespace qf
