#pragma once
// A headless windowing session per test, with the framework's own loop to
// pump it, and small controls that record what happens to them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Forms.h"
#include "tests/support/user/Headless.h"

namespace qf::controlstest {

using Trace = std::vector<std::string>;

// A windowless control that writes its name into a trace when it paints
// and, when given a colour, fills itself with it.
class TraceGraphic : public TGraphicControl {
 public:
  TraceGraphic(TComponent* owner, Trace& trace, const std::string& name, TColor fill = clNone)
      : TGraphicControl(owner), trace_(trace), name_(name), fill_(fill) {}
  void SetOpaque(bool opaque) {
    TControlStyle style = ControlStyle();
    if (opaque)
      style.Include(csOpaque);
    else
      style.Exclude(csOpaque);
    SetControlStyle(style);
  }

 protected:
  void Paint() override {
    trace_.push_back(name_);
    if (fill_ == clNone) return;
    Canvas().Brush().SetColor(fill_);
    Canvas().FillRect(Rect(0, 0, Width(), Height()));
  }

 private:
  Trace& trace_;
  std::string name_;
  TColor fill_;
};

// A windowed control that paints its name into a trace; focusable, and
// clicked by its accelerator.
class TraceWindow : public TCustomControl {
 public:
  TraceWindow(TComponent* owner, Trace& trace, const std::string& name) : TCustomControl(owner), trace_(trace) {
    SetName(name);
  }
  void WndProc(TMessage& message) override {
    if (message.Msg == CM_DIALOGCHAR && IsAccel(static_cast<char32_t>(message.WParam), Caption()) && CanFocus()) {
      Click();
      message.Result = 1;
      return;
    }
    if (message.Msg == WM_ERASEBKGND) trace_.push_back(Name() + " erase");
    TCustomControl::WndProc(message);
  }

 protected:
  void Paint() override { trace_.push_back(Name()); }

 private:
  Trace& trace_;
};

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session = std::make_unique<testkit::HeadlessSession>();
    Application().Initialize();
  }
  void TearDown() override { session.reset(); }
  // Handles everything waiting through the framework's loop.
  void Pump() { Application().ProcessMessages(); }
  // Presses and releases each key, with `modifier` (VK_SHIFT ...) held
  // when given, then handles what they made.
  void Keys(std::initializer_list<UINT> keys, UINT modifier = 0) {
    if (modifier != 0) session->KeyDown(modifier);
    for (UINT key : keys) session->Press(key);
    if (modifier != 0) session->KeyUp(modifier);
    Pump();
  }
  std::unique_ptr<TForm> NewForm(int width = 300, int height = 200) {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(100, 100, width, height);
    return form;
  }

  std::unique_ptr<testkit::HeadlessSession> session;
};

}  // namespace qf::controlstest
