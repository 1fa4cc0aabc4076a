// A fixture for the window-system core's tests: a harness, a window class whose procedure logs
// every message and lets each test react to chosen ones, and small helpers to make windows.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <vector>

#include "platform/api.h"
#include "tests/support/harness.h"

namespace telvane::coretest {

using telvane::test::Harness;

struct Logged {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Answers a message instead of DefWindowProc when it returns true.
using Reaction = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)>;

inline std::vector<Logged>& Log() {
  static std::vector<Logged> log;
  return log;
}

inline Reaction& CurrentReaction() {
  static Reaction reaction;
  return reaction;
}

inline LRESULT LoggingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Log().push_back({hwnd, message, wParam, lParam});
  LRESULT result = 0;
  if (CurrentReaction() && CurrentReaction()(hwnd, message, wParam, lParam, result)) return result;
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class CoreTest : public ::testing::Test {
 protected:
  static constexpr const char* kClass = "CoreTestWindow";
  static constexpr DWORD kFrameStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

  void SetUp() override {
    Log().clear();
    CurrentReaction() = nullptr;
    WNDCLASS wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = LoggingProc;
    wc.cbWndExtra = 16;
    wc.lpszClassName = kClass;
    ASSERT_NE(RegisterClass(&wc), 0);
  }
  void TearDown() override { CurrentReaction() = nullptr; }

  HWND MakeTop(DWORD style = kFrameStyle | WS_VISIBLE, RECT r = {40, 30, 340, 230}, const char* title = "Top") {
    return CreateWindow(kClass, title, style, r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                        nullptr, nullptr);
  }
  HWND MakeChild(HWND parent, int id, RECT r = {10, 10, 110, 40}, DWORD style = WS_CHILD | WS_VISIBLE) {
    return CreateWindow(kClass, "", style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                        reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
  }

  // The messages of the log that are in `wanted`, in order, with their windows.
  static std::vector<std::pair<HWND, UINT>> Picked(std::initializer_list<UINT> wanted) {
    std::vector<std::pair<HWND, UINT>> out;
    for (const Logged& l : Log()) {
      if (std::find(wanted.begin(), wanted.end(), l.message) != wanted.end()) out.emplace_back(l.hwnd, l.message);
    }
    return out;
  }
  static std::vector<Logged> Of(HWND hwnd, UINT message) {
    std::vector<Logged> out;
    for (const Logged& l : Log()) {
      if (l.hwnd == hwnd && l.message == message) out.push_back(l);
    }
    return out;
  }

  telvane::test::Harness h;
};

}  // namespace telvane::coretest
