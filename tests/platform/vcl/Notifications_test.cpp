/*
 * Checks the framework's notifications with a Listener control that logs the change messages it
 * receives, removal notices for other components, and its own destruction. One test changes
 * properties one at a time and compares each step's log. It shows that setting an unchanged value
 * is silent and that parent colour and font pass down until the child sets its own. Another test
 * checks the order in which owned controls are destroyed and who hears of it. The third test
 * checks that a worker thread's Synchronize call is run by the message loop.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/rtl/Thread.h"
#include "tests/platform/vcl/ControlsFixture.h"

namespace qf::controlstest {
namespace {

// Records the framework's notifications a control receives.
class Listener : public TControl {
 public:
  Listener(TComponent* owner, Trace& trace, const std::string& name) : TControl(owner), trace_(trace) { SetName(name); }
  ~Listener() override { trace_.push_back("destroy " + Name()); }
  void WndProc(TMessage& message) override {
    // Each message found in this table adds one "<name> <text>" entry; other messages pass on with
    // no entry.
    static const std::pair<UINT, const char*> names[] = {
        {CM_COLORCHANGED, "color"},     {CM_PARENTCOLORCHANGED, "parent color"},
        {CM_FONTCHANGED, "font"},       {CM_PARENTFONTCHANGED, "parent font"},
        {CM_TEXTCHANGED, "text"},       {CM_ENABLEDCHANGED, "enabled"},
        {CM_VISIBLECHANGED, "visible"}, {CM_PARENTCHANGED, "parent"}};
    for (const auto& [msg, text] : names)
      if (message.Msg == msg) trace_.push_back(Name() + " " + text);
    // Forwarding after recording keeps the base handling, so the property changes still take
    // effect.
    TControl::WndProc(message);
  }

 protected:
  void Notification(TComponent* component, TOperation operation) override {
    // The listener's own removal is skipped, so only the ends of other components are recorded.
    if (operation == opRemove && component != this) trace_.push_back(Name() + " hears " + component->Name() + " go");
    TControl::Notification(component, operation);
  }

 private:
  Trace& trace_;
};

TEST(Notifications, PropertyChangesAreAnnouncedOnceAndParentValuesFlowDown) {
  Trace trace;
  TWinControl parent(nullptr);
  parent.SetColor(clTeal);
  auto* child = new Listener(nullptr, trace, "child");
  child->SetParent(&parent);
  EXPECT_EQ(child->Color(), clTeal) << "a child takes its parent's colour";
  trace.clear();
  struct Step {
    std::function<void()> change;
    Trace expected;
  };
  // The steps run in order on shared state. The second SetText is silent because the text is
  // unchanged. Setting the child's own colour turns ParentColor off, so the next parent colour
  // change brings only the parent-colour notice. Setting the font style does the same for the
  // font.
  const Step steps[] = {
      {[&] { child->SetText("Open"); }, {"child text"}},
      {[&] { child->SetText("Open"); }, {}},
      {[&] { child->SetEnabled(false); }, {"child enabled"}},
      {[&] { child->Hide(); }, {"child visible"}},
      {[&] { parent.SetColor(clNavy); }, {"child parent color", "child color"}},
      {[&] { child->SetColor(clRed); }, {"child color"}},
      {[&] { parent.SetColor(clTeal); }, {"child parent color"}},  // its own colour now
      {[&] { parent.Font().SetHeight(-20); }, {"child parent font", "child font"}},
      {[&] { child->Font().SetStyle({fsBold}); }, {"child font"}},
  };
  for (const Step& step : steps) {
    trace.clear();
    step.change();
    // The first expected entry, or "nothing", names the failing step.
    EXPECT_EQ(trace, step.expected) << (step.expected.empty() ? "nothing" : step.expected[0]);
  }
  EXPECT_EQ(child->Color(), clRed);
  EXPECT_FALSE(child->ParentColor());
  EXPECT_EQ(child->Font().Height(), -20);
  EXPECT_FALSE(child->ParentFont());
}

TEST(Notifications, OwnedControlsGoLastFirstAndTheOthersHearOfIt) {
  Trace trace;
  {
    TForm form(nullptr);
    std::vector<Listener*> made;
    for (const char* name : {"first", "second", "third"}) {
      made.push_back(new Listener(&form, trace, name));
      made.back()->SetParent(&form);
    }
    // Only a component that others asked to hear of announces its end.
    made[2]->FreeNotification(made[0]);
    // Clearing after setup leaves only what the form's destruction at the closing brace causes.
    trace.clear();
  }
  // Destruction runs from the last owned control to the first. The end of third reaches both first
  // and second, while second and first produce only their destroy entries.
  Trace expected{"first hears third go", "second hears third go", "destroy third", "destroy second", "destroy first"};
  EXPECT_EQ(trace, expected);
}

TEST_F(ControlsTest, SynchronizedCallsAreServedByTheMessageLoop) {
  auto form = NewForm();
  form->Show();
  Pump();
  class Worker : public TThread {
   public:
    explicit Worker(TForm* form) : form_(form) {}
    // Ending and waiting here means the thread has stopped before the worker object goes.
    ~Worker() override { TerminateAndWait(); }
    void Execute() override {
      // The caption change is handed to the message loop instead of being made on the worker's
      // thread. The test's HandleMessage loop is what runs it.
      Synchronize([this] { form_->SetCaption("from the worker"); });
    }

   private:
    TForm* form_;
  } worker(form.get());
  worker.Resume();
  // The loop sleeps in its wait until the worker's call wakes it.
  session->Backend().SetStallLimitMs(60 * 1000, 5 * 1000);
  while (form->Caption() != "from the worker") Application().HandleMessage();
  // WaitFor is expected to give 0 once Execute has returned.
  EXPECT_EQ(worker.WaitFor(), 0);
  EXPECT_EQ(WindowText(form->Handle()), "from the worker");
}

}  // namespace
}  // namespace qf::controlstest
