// A parent window on the headless screen that records what its controls tell it (WM_COMMAND,
// WM_HSCROLL, WM_VSCROLL) and answers WM_CTLCOLOR as a test asks; shared by the control tests.
#pragma once

#include <cstdlib>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/api.h"
#include "platform/core/clock.h"
#include "platform/core/window.h"
#include "platform/display/headless/headless_display.h"
#include "platform/gdi/gdi.h"

namespace telvane::controls::testing {

struct Note {
  UINT msg = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// A machine directory made for the test program and removed, with what is left in it, at exit.
class PrivateMachineDir {
 public:
  PrivateMachineDir() {
    char dir[] = "/tmp/telvane-controls-XXXXXX";
    if (mkdtemp(dir)) {
      path_ = dir;
      setenv("TELVANE_MACHINE", dir, 1);
    }
  }
  ~PrivateMachineDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  PrivateMachineDir(const PrivateMachineDir&) = delete;
  PrivateMachineDir& operator=(const PrivateMachineDir&) = delete;

 private:
  std::string path_;
};

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UsePrivateMachine();
    core::ResetForTests();
    core::SetClock(&clock_);
    auto display = std::make_unique<display::HeadlessDisplay>(SIZE{640, 480});
    display_ = display.get();
    core::InstallDisplay(std::move(display));
    notes().clear();
    ctlBrush() = nullptr;
    onNote() = nullptr;
    WNDCLASS wc;
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = "ControlsTestParent";
    RegisterClass(&wc);
    parent_ = CreateWindow("ControlsTestParent", "Parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300,
                           nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
  }

  void TearDown() override {
    core::ResetForTests();
    core::SetClock(nullptr);
  }

  // Tests run side by side: each test program keeps its windows in a machine directory of its
  // own, so that FindWindow never meets another test's message box. The directory goes away
  // when the program ends.
  static void UsePrivateMachine() {
    static const PrivateMachineDir dir;
    (void)dir;
  }

  HWND Create(LPCSTR cls, LPCSTR text, DWORD style, RECT r, int id) {
    return CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                        r.bottom - r.top, parent_, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)),
                        nullptr, nullptr);
  }

  // The notifications of one kind of message, in order.
  static std::vector<Note> NotesOf(UINT msg) {
    std::vector<Note> out;
    for (const Note& n : notes()) {
      if (n.msg == msg) out.push_back(n);
    }
    return out;
  }
  static std::vector<WORD> CommandCodes(int id) {
    std::vector<WORD> out;
    for (const Note& n : NotesOf(WM_COMMAND)) {
      if (LOWORD(n.wParam) == id) out.push_back(HIWORD(n.wParam));
    }
    return out;
  }

  static HWND ChildById(HWND parent, int id) {
    for (HWND w = GetWindow(parent, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
      if (GetDlgCtrlID(w) == id) return w;
    }
    return nullptr;
  }

  static std::string TextOf(HWND hwnd) {
    char buffer[1024] = {};
    GetWindowText(hwnd, buffer, sizeof buffer);
    return buffer;
  }

  COLORREF PixelOf(HWND hwnd, int x, int y) {
    core::PumpPending();
    HDC hdc = GetDC(hwnd);
    const COLORREF c = GetPixel(hdc, x, y);
    ReleaseDC(hwnd, hdc);
    return c;
  }

  static std::vector<Note>& notes() {
    static std::vector<Note> list;
    return list;
  }
  static HBRUSH& ctlBrush() {
    static HBRUSH brush = nullptr;
    return brush;
  }
  static std::function<void(const Note&)>& onNote() {
    static std::function<void(const Note&)> hook;
    return hook;
  }

  static LRESULT ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
      case WM_COMMAND:
      case WM_HSCROLL:
      case WM_VSCROLL: {
        const Note n{msg, wParam, lParam};
        notes().push_back(n);
        if (onNote()) onNote()(n);
        return 0;
      }
      case WM_CTLCOLOR:
        if (ctlBrush()) {
          SetBkColor(reinterpret_cast<HDC>(wParam), RGB(192, 192, 192));
          return reinterpret_cast<LRESULT>(ctlBrush());
        }
        return 0;
      default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
  }

  core::VirtualClock clock_;
  display::HeadlessDisplay* display_ = nullptr;
  HWND parent_ = nullptr;
};

inline LPARAM At(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

}  // namespace telvane::controls::testing
