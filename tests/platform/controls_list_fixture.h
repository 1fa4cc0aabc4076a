// A small stage for the list controls' tests: a headless screen, a visible top-level parent
// window that records what its controls tell it, and scripted mouse and keyboard input.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/api.h"
#include "platform/controls/PopupMenu.h"
#include "platform/display/headless/headless_display.h"

namespace telvane::controls::testing {

struct DrawRecord {
  DRAWITEMSTRUCT dis;
  // The text stays empty for menu items that have no item data and for draws whose itemID is -1.
  std::string text;   // the item's text fetched back from the control (LB_GETTEXT/CB_GETLBTEXT)
};

struct Recorder {
  std::vector<std::pair<WORD, WORD>> commands;   // (id, code) of WM_COMMAND
  std::vector<LPARAM> commandSenders;
  std::vector<WPARAM> sysCommands;
  std::vector<MEASUREITEMSTRUCT> measures;
  std::vector<DrawRecord> draws;
  std::vector<SHORT> wheels;   // the deltas of WM_MOUSEWHEEL that reached the parent
  // These are the answers given to WM_MEASUREITEM. The width is filled in only for menu items.
  UINT measuredHeight = 20;
  UINT measuredWidth = 104;

  void clear() {
    commands.clear();
    commandSenders.clear();
    sysCommands.clear();
    measures.clear();
    draws.clear();
    wheels.clear();
  }
  int count(WORD id, WORD code) const {
    int n = 0;
    for (auto& c : commands) n += (c.first == id && c.second == code) ? 1 : 0;
    return n;
  }
};

// SetUp points this at the test's recorder and TearDown clears it. The parent procedure
// dereferences it unchecked, so the parent must only receive messages while a test runs.
inline Recorder* g_recorder = nullptr;

inline LRESULT RecordingParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Recorder& r = *g_recorder;
  switch (message) {
    case WM_COMMAND:
      r.commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
      r.commandSenders.push_back(lParam);
      return 0;
    case WM_MOUSEWHEEL:
      // The wheel delta is the signed high word of wParam.
      r.wheels.push_back(static_cast<SHORT>(HIWORD(wParam)));
      return 0;
    case WM_SYSCOMMAND:
      r.sysCommands.push_back(wParam);
      // The command is recorded and still gets its default handling.
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_MEASUREITEM: {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      mis->itemHeight = r.measuredHeight;
      if (mis->CtlType == ODT_MENU) mis->itemWidth = r.measuredWidth;
      r.measures.push_back(*mis);
      return TRUE;
    }
    case WM_DRAWITEM: {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      DrawRecord rec{*dis, {}};
      // An itemID of -1 names no item, so no text is asked for.
      if (dis->CtlType != ODT_MENU && dis->itemID != static_cast<UINT>(-1)) {
        const UINT get = dis->CtlType == ODT_COMBOBOX ? CB_GETLBTEXT : LB_GETTEXT;
        const UINT len = dis->CtlType == ODT_COMBOBOX ? CB_GETLBTEXTLEN : LB_GETTEXTLEN;
        LRESULT n = SendMessage(dis->hwndItem, len, dis->itemID, 0);
        if (n >= 0) {
          // One extra byte holds the terminating zero that the get message writes. The resize then
          // drops it.
          rec.text.assign(static_cast<size_t>(n) + 1, '\0');
          SendMessage(dis->hwndItem, get, dis->itemID, reinterpret_cast<LPARAM>(rec.text.data()));
          rec.text.resize(static_cast<size_t>(n));
        }
      } else if (dis->CtlType == ODT_MENU && dis->itemData) {
        // For menus the item data is read as a zero-terminated string.
        rec.text = reinterpret_cast<const char*>(dis->itemData);
      }
      r.draws.push_back(rec);
      return TRUE;
    }
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

class ControlsStage : public ::testing::Test {
 protected:
  void SetUp() override {
    core::ResetForTests();
    auto screen = std::make_unique<display::HeadlessDisplay>(SIZE{640, 480});
    display_ = screen.get();
    core::InstallDisplay(std::move(screen));
    g_recorder = &recorder_;
    WNDCLASS wc;
    wc.lpfnWndProc = RecordingParentProc;
    wc.lpszClassName = "ControlsStageParent";
    RegisterClass(&wc);
    // The parent sits at 20,20, so client and screen coordinates differ, and the input helpers
    // have to convert between them.
    parent_ = CreateWindow("ControlsStageParent", "stage", WS_POPUP | WS_VISIBLE, 20, 20, 400, 300, nullptr, nullptr,
                           nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
    SetActiveWindow(parent_);
    // Pending messages from creating and activating the parent are handled before the test begins.
    Pump();
  }
  void TearDown() override {
    EXPECT_FALSE(scriptOverran_) << "a modal loop outlived its script";
    // The idle hook captures this fixture, so it is removed before the platform is reset.
    core::SetIdleHook({});
    core::ResetForTests();
    g_recorder = nullptr;
  }

  HWND Child(LPCSTR cls, DWORD style, int id, int x, int y, int w, int h) {
    return CreateWindow(cls, nullptr, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent_,
                        reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
  }

  void Pump() { core::PumpPending(); }

  // The headless display takes input in screen coordinates, so each point given relative to a
  // window's client area is converted first.
  POINT ScreenPoint(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return p;
  }
  void Press(HWND hwnd, int x, int y) { display_->mouse(display::MouseAction::Down, display::MouseButton::Left, ScreenPoint(hwnd, x, y)); }
  void Release(HWND hwnd, int x, int y) { display_->mouse(display::MouseAction::Up, display::MouseButton::Left, ScreenPoint(hwnd, x, y)); }
  void MoveTo(HWND hwnd, int x, int y) { display_->mouse(display::MouseAction::Move, display::MouseButton::None, ScreenPoint(hwnd, x, y)); }
  void Click(HWND hwnd, int x, int y) {
    Press(hwnd, x, y);
    Release(hwnd, x, y);
  }
  void KeyDown(int vk, unsigned char ch = 0) { display_->key(vk, true, ch); }
  void KeyUp(int vk) { display_->key(vk, false, 0); }
  void Key(int vk, unsigned char ch = 0) {
    KeyDown(vk, ch);
    KeyUp(vk);
  }

  // Runs `steps` one by one whenever a loop (a menu's, say) runs out of work.
  void Script(std::vector<std::function<void()>> steps) {
    script_ = std::deque<std::function<void()>>(steps.begin(), steps.end());
    // The hook returns true when it did work and false when there is nothing to do. Each idle
    // moment runs exactly one step.
    core::SetIdleHook([this] {
      if (script_.empty()) {
        // A loop still waiting after the script ran out would wait for ever: note it and let
        // a menu being tracked go.
        if (!TrackedMenuWindow() || scriptOverran_) return false;
        // The tracked menu is cancelled only once. If it is still tracked on the next idle moment,
        // the hook returns false.
        scriptOverran_ = true;
        SendMessage(TrackedMenuWindow(), WM_CANCELMODE, 0, 0);
        return true;
      }
      auto step = std::move(script_.front());
      script_.pop_front();
      step();
      return true;
    });
  }

  std::vector<DrawRecord> DrawsOf(UINT ctlType) const {
    std::vector<DrawRecord> out;
    for (const DrawRecord& d : recorder_.draws) {
      if (d.dis.CtlType == ctlType) out.push_back(d);
    }
    return out;
  }

  Recorder recorder_;
  display::HeadlessDisplay* display_ = nullptr;
  HWND parent_ = nullptr;
  std::deque<std::function<void()>> script_;
  bool scriptOverran_ = false;
};

}  // namespace telvane::controls::testing
