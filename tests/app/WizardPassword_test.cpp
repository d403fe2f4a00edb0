// Encrypted files through the wizard: the empty password first without a
// prompt, then up to three prompts; RC4 files of 40 and 128 bits made by
// qpdf (tools/make_crypt_fixtures.py).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/qfdPassword.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/wizard/WizardHarness.h"
#include "ui/ZKTButtons.h"
#include "ui/ZKTImage.h"
#include "ui/ZKTPanelFill.h"

namespace wizardtest {
namespace {

// Each fixture name is appended to this folder path, so every case and test below opens its PDF
// from the same crypt fixture directory.
const std::string kCrypt = std::string(QF_FIXTURES_DIR) + "/crypt/";

// What the user types into each prompt; "" with cancel set presses Cancel.
struct Answer {
  std::string password;
  // With cancel set, the hook still writes the password into the edit field, then clicks Cancel
  // instead of OK.
  bool cancel = false;
};

// One encrypted file and its script: answers are used one per prompt in order, opens says whether
// the done page must show, and lines lists the prompt captions expected in the order they appear.
struct PasswordCase {
  const char* fixture;
  std::vector<Answer> answers;
  bool opens;
  std::vector<std::string> lines;  // the attempt line of each prompt
};

class WizardPasswords : public WizardTest, public ::testing::WithParamInterface<PasswordCase> {};

TEST_P(WizardPasswords, PromptUpToThreeTimes) {
  const PasswordCase& c = GetParam();
  // The answers are copied into a shared vector that the hook captures by value, so each prompt
  // can remove the answer it used without changing the test parameter.
  auto queue = std::make_shared<std::vector<Answer>>(c.answers);
  std::vector<std::string> lines;
  bool animatedWhileAsked = false;
  session->Backend().SetIdleHook([&, queue] {
    TfmPass* prompt = form->PasswordForm();
    // Returning false leaves the idle loop alone: no prompt, a prompt not shown modally, one
    // already allowed to close, or no answers left to give.
    if (prompt == nullptr || !prompt->Modal() || prompt->PassCloseAllowed || queue->empty()) return false;
    lines.push_back(prompt->lblPassInfo->Caption());
    animatedWhileAsked |= form->ZKTProgressAni->Animate();
    // Copied before the erase, which would otherwise invalidate a reference to the front element.
    const Answer answer = queue->front();
    queue->erase(queue->begin());
    prompt->edPass->SetText(answer.password);
    (answer.cancel ? prompt->btnCancelPass : prompt->btnOkPass)->Click();
    return true;
  });
  ChoosePdf(kCrypt + c.fixture);
  ChooseOutput(folder->File("out.doc"));
  StartConversion(1);

  // The empty-password files open without any prompt, so their list is empty; three answers give
  // the first, second and third captions in turn.
  EXPECT_EQ(lines, c.lines);
  EXPECT_FALSE(animatedWhileAsked) << "the busy animation stops while the prompt is open";
  EXPECT_EQ(form->pnlDone->Visible(), c.opens);
  if (c.opens) {
    EXPECT_EQ(form->lblDoneCapt->Caption(), "CONGRATULATIONS!");
    EXPECT_NE(DocumentText(folder->File("out.doc")).find("Hello, encrypted world"), std::string::npos);
  } else {
    // A file that never opens reports exactly one box and returns to step 1.
    ASSERT_EQ(boxes->Asked().size(), 1u);
    EXPECT_EQ(boxes->Asked()[0].Text, "Impossible to read selected PDF file.");
    EXPECT_TRUE(form->pnlInit->Visible());
  }
  // The prompt object may not exist after the run, so the check runs only when it does.
  if (form->PasswordForm() != nullptr) {
    EXPECT_EQ(form->PasswordForm()->edPass->Text(), "") << "no password kept";
  }
}

const std::string kFirst = "Attempt 1 out of 3.";
// Both later captions contain two spaces after the full stop, and the comparison is exact.
const std::string kSecond = "Wrong password.  Attempt 2 out of 3.";
const std::string kThird = "Wrong password.  Attempt 3 out of 3.";

// The last two cases stop early with Cancel, so they record only as many captions as prompts were
// answered: one, then two.
INSTANTIATE_TEST_SUITE_P(
    Rc4, WizardPasswords,
    ::testing::Values(PasswordCase{"rc4_40_empty.pdf", {}, true, {}}, PasswordCase{"rc4_128_empty.pdf", {}, true, {}},
                      PasswordCase{"rc4_40_user.pdf", {{"user40"}}, true, {kFirst}},
                      PasswordCase{
                          "rc4_128_user.pdf", {{"nope"}, {"still no"}, {"userpw"}}, true, {kFirst, kSecond, kThird}},
                      PasswordCase{"rc4_40_user.pdf", {{"a"}, {"b"}, {"c"}}, false, {kFirst, kSecond, kThird}},
                      PasswordCase{"rc4_128_user.pdf", {{"x"}, {"y"}, {"z"}}, false, {kFirst, kSecond, kThird}},
                      PasswordCase{"rc4_128_user.pdf", {{"", true}}, false, {kFirst}},
                      PasswordCase{"rc4_40_user.pdf", {{"us\xC3\xA9r40"}, {"", true}}, false, {kFirst, kSecond}}));

// Each run cancels at its first prompt, and the second Start still shows the first-attempt
// caption, so the count restarts at every Start.
TEST_F(WizardTest, ANewStartOffersThreePromptsAgain) {
  std::vector<std::string> lines;
  session->Backend().SetIdleHook([&] {
    TfmPass* prompt = form->PasswordForm();
    if (prompt == nullptr || !prompt->Modal() || prompt->PassCloseAllowed) return false;
    lines.push_back(prompt->lblPassInfo->Caption());
    prompt->btnCancelPass->Click();
    return true;
  });
  for (int run = 0; run < 2; ++run) {
    ChoosePdf(kCrypt + "rc4_40_user.pdf");
    ChooseOutput(folder->File("out.doc"));
    StartConversion(1);
  }
  EXPECT_EQ(lines, std::vector<std::string>({kFirst, kFirst}));
}

}  // namespace
}  // namespace wizardtest

namespace wizardtest {
namespace {

// The prompt has no border icons: a close from the window manager is
// refused; Enter acts as OK and Escape as Cancel.
TEST_F(WizardTest, ThePromptClosesOnlyByItsButtonsAndKeys) {
  struct Case {
    char key;
    bool opens;
  };
  // A carriage return plays Enter and should open the file; an escape character plays Escape and
  // should leave the done page hidden.
  for (const Case& c : {Case{'\r', true}, Case{'\x1b', false}}) {
    int looks = 0;
    session->Backend().SetIdleHook([&] {
      TfmPass* prompt = form->PasswordForm();
      if (prompt == nullptr || !prompt->Modal() || prompt->PassCloseAllowed) return false;
      // The first time the prompt is seen, a plain Close is attempted; it is refused, so the
      // prompt is still open on the next idle call and looks reaches 2.
      if (++looks == 1) {
        prompt->Close();
        return true;
      }
      prompt->edPass->SetText("user40");
      char key = c.key;
      prompt->FormKeyPress(prompt, key);
      return true;
    });
    ChoosePdf(kCrypt + "rc4_40_user.pdf");
    // A new name each time: the save dialog would ask before replacing.
    ChooseOutput(folder->File(c.opens ? "enter.doc" : "escape.doc"));
    StartConversion(1);
    EXPECT_EQ(looks, 2) << "the close was refused and the prompt asked again";
    EXPECT_EQ(form->pnlDone->Visible(), c.opens);
    // The hook is cleared inside the loop so the next case starts with a fresh count.
    session->Backend().SetIdleHook(nullptr);
    form->btnNewConv->Click();
  }
}

}  // namespace
}  // namespace wizardtest
