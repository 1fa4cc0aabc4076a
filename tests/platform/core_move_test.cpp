// Moving a top-level window by the user: a drag of its caption bar, the arrow keys after the
// system menu's Move, and a window manager that does the moving itself.
#include <cstdint>

#include "tests/platform/core_fixture.h"

namespace telvane::coretest {
namespace {

class WindowMoves : public CoreTest {
 protected:
  RECT Rect(HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    return r;
  }
  RECT Native(HWND w) { return h.display().rect(reinterpret_cast<std::uintptr_t>(w)); }
  // The point of the caption bar between the system-menu box and the minimize button.
  POINT Caption(HWND w) {
    const RECT r = Rect(w);
    return {(r.left + r.right) / 2, r.top + 8};
  }
};

TEST_F(WindowMoves, DraggingTheCaptionMovesTheWindowWithThePointer) {
  HWND w = MakeTop();
  h.pump();
  const RECT before = Rect(w);
  const POINT from = Caption(w);
  h.display().drag(from, {from.x + 100, from.y + 60});
  h.pump();
  const RECT after = Rect(w);
  EXPECT_EQ(after.left, before.left + 100);
  EXPECT_EQ(after.top, before.top + 60);
  EXPECT_EQ(after.right - after.left, before.right - before.left) << "the size stays";
  EXPECT_EQ(Native(w).left, after.left) << "the screen's window moved too";
  EXPECT_EQ(Native(w).top, after.top);
  EXPECT_FALSE(Of(w, WM_MOVE).empty());
  EXPECT_EQ(GetCapture(), nullptr) << "the move ends with the button";
  EXPECT_EQ(GetActiveWindow(), w);
}

TEST_F(WindowMoves, TheCaptionBarStaysWithinReach) {
  HWND w = MakeTop();
  h.pump();
  const POINT from = Caption(w);
  h.display().drag(from, {from.x, from.y - 200});
  h.pump();
  EXPECT_EQ(Rect(w).top, 0) << "not above the screen";
  h.display().drag(Caption(w), {639, 479});
  h.pump();
  const RECT r = Rect(w);
  EXPECT_LE(r.top, 480 - GetSystemMetrics(SM_CYCAPTION)) << "the caption stays on the screen";
  EXPECT_LE(r.left, 640 - 3 * GetSystemMetrics(SM_CYCAPTION));
}

TEST_F(WindowMoves, ArrowKeysMoveTheWindowAndEnterOrEscapeEnd) {
  HWND w = MakeTop();
  h.pump();
  for (int endKey : {VK_RETURN, VK_ESCAPE}) {
    SCOPED_TRACE(endKey == VK_RETURN ? "Enter" : "Escape");
    const RECT start = Rect(w);
    h.then([&] {
      EXPECT_EQ(GetCapture(), w) << "the move holds the pointer";
      h.display().pressKey(VK_RIGHT);
      h.display().pressKey(VK_RIGHT);
      h.display().pressKey(VK_DOWN);
    });
    h.then([&] {
      EXPECT_EQ(Rect(w).left, start.left + 16) << "8 pixels a key, at once";
      EXPECT_EQ(Rect(w).top, start.top + 8);
      h.display().pressKey(endKey);
    });
    PostMessage(w, WM_SYSCOMMAND, SC_MOVE, 0);
    h.pump();
    EXPECT_EQ(h.pendingSteps(), 0u);
    const POINT expected = endKey == VK_RETURN ? POINT{start.left + 16, start.top + 8} : POINT{start.left, start.top};
    EXPECT_EQ(Rect(w).left, expected.x);
    EXPECT_EQ(Rect(w).top, expected.y);
    EXPECT_EQ(GetCapture(), nullptr);
  }
}

// Alt+Space opens the system menu, "M" chooses Move, and the arrows move the window.
TEST_F(WindowMoves, MoveOfTheSystemMenuWorksByKeyboard) {
  HWND w = MakeTop();
  h.pump();
  SetFocus(w);
  const RECT before = Rect(w);
  h.then([&] { h.display().pressKey('M'); });   // in the menu
  h.then([&] {
    h.display().pressKey(VK_LEFT);
    h.display().pressKey(VK_UP);
    h.display().pressKey(VK_RETURN);
  });
  h.key(VK_SPACE, Harness::kAlt);
  EXPECT_EQ(h.pendingSteps(), 0u);
  EXPECT_EQ(Rect(w).left, before.left - 8);
  EXPECT_EQ(Rect(w).top, before.top - 8);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WindowMoves, MoveIsOfferedForAnOpenWindowOnly) {
  HWND w = MakeTop();
  h.pump();
  HMENU menu = GetSystemMenu(w, FALSE);
  h.then([&] {
    EXPECT_EQ(GetMenuState(menu, SC_MOVE, MF_BYCOMMAND) & MF_GRAYED, 0u) << "Move is not grey";
    h.display().pressKey(VK_ESCAPE);
  });
  SendMessage(w, WM_SYSCHAR, ' ', 1u << 29);
  h.pump();
  ShowWindow(w, SW_MINIMIZE);
  SetActiveWindow(w);   // the icon, as a click selects it
  h.pump();
  h.then([&] {
    EXPECT_NE(GetMenuState(menu, SC_MOVE, MF_BYCOMMAND) & MF_GRAYED, 0u) << "an icon keeps its slot";
    h.display().pressKey(VK_ESCAPE);
  });
  SendMessage(w, WM_SYSCHAR, ' ', 1u << 29);
  h.pump();
  EXPECT_EQ(h.pendingSteps(), 0u);
}

// Under a window manager the manager moves the window: the core hands the drag or the keyboard
// move over, and follows where the manager puts the window.
TEST_F(WindowMoves, AWindowManagerDoesTheMovingItself) {
  h.display().setManagesMoves(true);
  HWND w = MakeTop();
  h.pump();
  const RECT before = Rect(w);
  const POINT from = Caption(w);
  h.display().drag(from, {from.x + 100, from.y + 60});
  h.pump();
  const auto id = reinterpret_cast<std::uintptr_t>(w);
  ASSERT_EQ(h.display().moveRequests().size(), 1u);
  EXPECT_EQ(h.display().moveRequests()[0].id, id);
  EXPECT_EQ(h.display().moveRequests()[0].at.x, from.x);
  EXPECT_EQ(h.display().moveRequests()[0].at.y, from.y);
  EXPECT_FALSE(h.display().moveRequests()[0].keyboard);
  EXPECT_EQ(Rect(w).left, before.left) << "the core left the moving to the manager";
  EXPECT_EQ(GetKeyState(VK_LBUTTON) & 0x8000, 0) << "the button's release went to the manager";

  PostMessage(w, WM_SYSCOMMAND, SC_MOVE, 0);
  h.pump();
  ASSERT_EQ(h.display().moveRequests().size(), 2u);
  EXPECT_TRUE(h.display().moveRequests()[1].keyboard);

  Log().clear();
  h.display().managerMoved(id, {200, 120});
  h.pump();
  EXPECT_EQ(Rect(w).left, 200);
  EXPECT_EQ(Rect(w).top, 120);
  EXPECT_EQ(Rect(w).right - Rect(w).left, before.right - before.left);
  EXPECT_FALSE(Of(w, WM_MOVE).empty());
  // Clicks land where the manager put the window.
  EXPECT_EQ(WindowFromPoint({210, 160}), w);
}

}  // namespace
}  // namespace telvane::coretest
