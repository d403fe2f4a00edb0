// The menu unit registers its classes for the reader wherever its header is
// included. This test program uses no control, form or menu otherwise, so a
// menu read from text by class name exists only through that link.
#include <gtest/gtest.h>

#include <memory>

#include "platform/rtl/FormResource.h"
#include "platform/vcl/Menus.h"

namespace qf {
namespace {

TEST(MenusLink, AMenuNamedOnlyInTextReads) {
  const char* const text = "object PopupMenu1: TPopupMenu\n  AutoPopup = False\nend\n";
  std::unique_ptr<TComponent> menu(CreateComponentFromText(text, "MenusLink", nullptr));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->ClassName(), "TPopupMenu");
}

}  // namespace
}  // namespace qf
