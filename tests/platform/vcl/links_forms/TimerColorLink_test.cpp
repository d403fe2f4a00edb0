// The timer and the colour dialog register their classes for the reader
// wherever their headers are included. Nothing else in this test program
// makes a timer or a colour dialog, so components named only in text read
// through those links.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/rtl/FormResource.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Timer.h"

namespace qf {
namespace {

TEST(TimerColorLink, ComponentsNamedOnlyInTextRead) {
  struct Case {
    const char* text;
    const char* className;
  };
  const Case cases[] = {
      {"object Timer1: TTimer\n  Enabled = False\n  Interval = 250\nend\n", "TTimer"},
      {"object ColorDialog1: TColorDialog\n  Color = clRed\nend\n", "TColorDialog"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className);
    std::unique_ptr<TComponent> component(CreateComponentFromText(c.text, "TimerColorLink", nullptr));
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->ClassName(), std::string(c.className));
  }
}

}  // namespace
}  // namespace qf
