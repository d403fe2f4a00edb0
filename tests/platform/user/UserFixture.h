#pragma once
// A headless session with one window class whose procedure a test can hook,
// and helpers to make a form with children.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "tests/support/user/Headless.h"

namespace qf::usertest {

// Called for every message of the class; return true when handled (result in *result).
using Hook = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>;

inline Hook& CurrentHook() {
  static Hook hook;
  return hook;
}

inline LRESULT TestProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (CurrentHook()) {
    LRESULT result = 0;
    if (CurrentHook()(hwnd, msg, wParam, lParam, &result)) return result;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class UserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session = std::make_unique<testkit::HeadlessSession>();
    WNDCLASSA wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = TestProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "Test";
    ASSERT_TRUE(RegisterClassA(&wc));
  }
  void TearDown() override {
    CurrentHook() = nullptr;
    session.reset();
  }

  HWND Form(int width = 300, int height = 200, DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN) {
    HWND hwnd = CreateWindowExA(0, "Test", "Form", style, 100, 100, width, height, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(hwnd);
    return hwnd;
  }
  HWND Child(HWND parent, int x, int y, int w, int h, DWORD style = WS_CLIPSIBLINGS, DWORD exStyle = 0,
             const char* name = "Child") {
    HWND hwnd = CreateWindowExA(exStyle, "Test", name, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent, nullptr,
                                nullptr, nullptr);
    EXPECT_TRUE(hwnd);
    return hwnd;
  }
  void Show(HWND hwnd) {
    ShowWindow(hwnd, SW_SHOW);
    session->PumpUntilIdle();
  }

  std::unique_ptr<testkit::HeadlessSession> session;
};

}  // namespace qf::usertest
