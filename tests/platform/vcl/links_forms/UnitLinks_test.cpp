// The form and menu units register their classes for the reader wherever
// their headers are included. Nothing else in this test program uses a form,
// a control or a menu, so a form text that names them reads only through
// those links (the menu's alone is shown in links_menus, a test program
// where no form brings the menus in).
#include <gtest/gtest.h>

#include <memory>

#include "platform/rtl/FormResource.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

namespace qf {
namespace {

TEST(UnitLinks, AFormTextNamingOnlyFormAndMenuClassesReads) {
  const char* const text = R"(object Form1: TForm
  Caption = 'Linked'
  object PopupMenu1: TPopupMenu
    AutoPopup = False
  end
end
)";
  std::unique_ptr<TComponent> form(CreateComponentFromText(text, "UnitLinks", nullptr));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->ClassName(), "TForm");
  TComponent* menu = form->FindComponent("PopupMenu1");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->ClassName(), "TPopupMenu");
}

}  // namespace
}  // namespace qf
