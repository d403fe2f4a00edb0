// kqSetControlsEnabled over a small tree of controls.
#include <gtest/gtest.h>

#include "pdf/kqUtils.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace {

using namespace qf;

// form
// ├── group (holds controls)
// │   ├── edit
// │   └── check
// ├── empty group (holds nothing)
// ├── combo
// ├── label
// └── pages
//     └── sheet
//         └── inner edit
TEST(kqSetControlsEnabled, ReachesEveryControlBelowButNotTheHolders) {
  TForm form(nullptr);
  auto* group = new TGroupBox(&form);
  auto* edit = new TEdit(&form);
  auto* check = new TCheckBox(&form);
  auto* empty = new TGroupBox(&form);
  auto* combo = new TComboBox(&form);
  auto* label = new TLabel(&form);
  auto* pages = new TPageControl(&form);
  auto* sheet = new TTabSheet(&form);
  auto* inner = new TEdit(&form);
  group->SetParent(&form);
  edit->SetParent(group);
  check->SetParent(group);
  empty->SetParent(&form);
  combo->SetParent(&form);
  label->SetParent(&form);
  pages->SetParent(&form);
  // The sheet joins the page control through SetPageControl, not SetParent.
  sheet->SetPageControl(pages);
  inner->SetParent(sheet);

  struct Expect {
    const char* name;
    TControl* control;
    bool changes;     // follows the call
    bool windowLike;  // takes the window / inactive-border colour
  };
  // Controls that hold others keep Enabled set, as do the form, the page control and the sheet.
  // Leaves follow the flag, and so does the empty group box.
  const Expect expectations[] = {
      {"form", &form, false, false},     {"group", group, false, false},      {"edit", edit, true, true},
      {"check", check, true, false},     {"empty group", empty, true, false}, {"combo", combo, true, true},
      {"label", label, true, false},     {"pages", pages, false, false},      {"sheet", sheet, false, false},
      {"inner edit", inner, true, true},
  };
  // Disabling, enabling, then disabling again shows the change works both ways and that each
  // result comes from the latest call.
  for (bool enabled : {false, true, false}) {
    SCOPED_TRACE(enabled ? "enabling" : "disabling");
    kqSetControlsEnabled(&form, enabled);
    for (const Expect& e : expectations) {
      SCOPED_TRACE(e.name);
      // Controls that do not follow the call must stay enabled in every round.
      EXPECT_EQ(e.control->Enabled(), e.changes ? enabled : true);
      if (e.windowLike) {
        // Only edits and combo boxes get clWindow when enabled and clInactiveBorder when disabled.
        EXPECT_EQ(e.control->Color(), enabled ? clWindow : clInactiveBorder);
      }
    }
  }
  EXPECT_NE(check->Color(), clInactiveBorder) << "only edits and combo boxes change colour";
  // A null root must be accepted without throwing.
  kqSetControlsEnabled(nullptr, false);  // nothing to do
}

}  // namespace
