#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "controls_list_fixture.h"

namespace telvane::controls::testing {
namespace {

constexpr int kComboId = 100;

WNDPROC g_comboClassProc = nullptr;
std::vector<std::pair<UINT, WPARAM>> g_keys;

// Where a program puts its own procedure in front of the box (the message sheet moves the focus
// on the release of Enter).
LRESULT ComboSubclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN || message == WM_KEYUP) g_keys.emplace_back(message, wParam);
  return CallWindowProc(g_comboClassProc, hwnd, message, wParam, lParam);
}

class ComboInDialogTest : public ControlsStage {
 protected:
  // Dispatches what is waiting the way a modeless dialog's program loop does.
  void PumpThroughDialog() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (!IsDialogMessage(parent_, &msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
  }
};

TEST_F(ComboInDialogTest, EnterOfAClosedBoxIsTheDialogsButItsReleaseReachesTheBox) {
  HWND combo = Child("COMBOBOX", CBS_DROPDOWNLIST | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP, kComboId, 10, 10, 150, 80);
  SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Ann"));
  SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Bob"));
  g_keys.clear();
  g_comboClassProc = reinterpret_cast<WNDPROC>(SetWindowLong(combo, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&ComboSubclass)));
  SetFocus(combo);
  recorder_.clear();

  Key(VK_RETURN);
  PumpThroughDialog();
  EXPECT_EQ(recorder_.count(IDOK, 0), 1);   // the dialog made its default command of the press
  EXPECT_EQ(g_keys, (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYUP, VK_RETURN}}));

  // Open, the box takes Enter itself: it closes the list, and the dialog hears nothing.
  Key(VK_F4);
  Key(VK_DOWN);
  PumpThroughDialog();
  ASSERT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
  g_keys.clear();
  recorder_.clear();
  Key(VK_RETURN);
  PumpThroughDialog();
  EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(recorder_.count(IDOK, 0), 0);
  EXPECT_EQ(g_keys, (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, VK_RETURN}, {WM_KEYUP, VK_RETURN}}));
}

TEST_F(ComboInDialogTest, TabLeavesAnOpenBoxAndClosesItsList) {
  HWND combo = Child("COMBOBOX", CBS_DROPDOWNLIST | CBS_HASSTRINGS | WS_TABSTOP, kComboId, 10, 10, 150, 80);
  HWND other = Child("LISTBOX", LBS_HASSTRINGS | WS_TABSTOP, 101, 10, 60, 150, 80);
  SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Ann"));
  SetFocus(combo);
  Key(VK_F4);
  PumpThroughDialog();
  ASSERT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
  Key(VK_TAB);
  PumpThroughDialog();
  EXPECT_EQ(GetFocus(), other);
  EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
}  // namespace telvane::controls::testing
