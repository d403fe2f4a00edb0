#pragma once
// A headless windowing session per test for the library's controls, and a
// form to put them on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Forms.h"
#include "tests/support/user/Headless.h"

namespace zkttest {

using Trace = std::vector<std::string>;

class ZKTControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session = std::make_unique<qf::testkit::HeadlessSession>();
    qf::Application().Initialize();
    form = std::make_unique<qf::TForm>(nullptr);
    form->SetBounds(100, 100, 300, 200);
  }
  void TearDown() override {
    form.reset();
    session.reset();
  }
  void Pump() { qf::Application().ProcessMessages(); }
  qf::COLORREF Pixel(qf::TWinControl& window, int x, int y) { return session->Pixel(window.Handle(), x, y); }

  std::unique_ptr<qf::testkit::HeadlessSession> session;
  std::unique_ptr<qf::TForm> form;
};

}  // namespace zkttest
