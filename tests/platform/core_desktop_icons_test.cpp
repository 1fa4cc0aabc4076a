// Minimized top-level windows as desktop icons on a screen without a window manager: where the
// icon shows, what it shows, and how a click, a double click or Enter bring the window back.
#include <cstdint>
#include <vector>

#include "tests/platform/core_fixture.h"

namespace telvane::coretest {
namespace {

constexpr COLORREF kDesktop = RGB(0, 128, 128);   // the headless screen's background
constexpr COLORREF kIconRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kActiveCaption = RGB(0, 0, 128);

// Adds a window class whose icon is solid red, so icon pixels stand apart from the desktop colour.
// Its procedure is the same LoggingProc as CoreTest's class, so Log(), Of() and CurrentReaction()
// work for these windows too.
class DesktopIcons : public CoreTest {
 protected:
  static constexpr const char* kIconClass = "IconTestWindow";

  // CoreTest::SetUp runs first: it clears the log and the reaction and registers kClass, so both
  // classes exist in each test. The icon is 32x32 pixels, each 0xFFFF0000, which in ARGB is opaque
  // red, the colour kIconRed checks for.
  void SetUp() override {
    CoreTest::SetUp();
    std::vector<std::uint32_t> red(32 * 32, 0xFFFF0000u);
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = LoggingProc;
    wc.hIcon = gdi::CreateIconFromARGB(32, 32, red.data());
    wc.lpszClassName = kIconClass;
    ASSERT_NE(RegisterClass(&wc), 0);
  }

  // The default rectangle gives a 300x200 window at 40,30. The pump lets creation and painting
  // finish before a test reads the screen.
  HWND MakeIconWindow(const char* title, RECT r = {40, 30, 340, 230}) {
    HWND w = CreateWindow(kIconClass, title, kFrameStyle | WS_VISIBLE, r.left, r.top, r.right - r.left,
                          r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
    h.pump();
    return w;
  }
  // The headless display keeps rectangles keyed by the handle's value. For a minimized window on a
  // screen without a window manager, this is its icon slot.
  RECT Native(HWND w) { return h.display().rect(reinterpret_cast<std::uintptr_t>(w)); }
  // The icon's top is 3 pixels below the slot's top, and half of the 32-pixel icon adds 16. For a
  // slot from x 0 to 64, the centre is at x 32.
  static POINT IconCentre(RECT slot) { return {(slot.left + slot.right) / 2, slot.top + 3 + 16}; }
  // The row through the middle of the label's first line.
  static int LabelRow(RECT slot) { return slot.top + 3 + 32 + 3 + 8; }
  // Starts 38 rows down (3 margin + 32 icon + 3 gap), where the label begins, and counts pixels
  // whose channels are all below 96, so antialiased text counts as well as black.
  int DarkPixelsInLabel(RECT slot) {
    int dark = 0;
    for (int y = slot.top + 38; y < slot.bottom; ++y) {
      for (int x = slot.left; x < slot.right; ++x) {
        COLORREF c = h.screenPixel(x, y);
        if (GetRValue(c) < 96 && GetGValue(c) < 96 && GetBValue(c) < 96) ++dark;
      }
    }
    return dark;
  }
};

TEST_F(DesktopIcons, MinimizedWindowShowsItsIconAndTitleInTheFirstSlotAtTheBottom) {
  HWND w = MakeIconWindow("ZELK - Ann Lee - 2 Messages");
  RECT before;
  GetWindowRect(w, &before);
  ShowWindow(w, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(w));
  RECT slot = Native(w);
  EXPECT_EQ(slot.left, 0);
  EXPECT_EQ(slot.bottom, 480) << "along the bottom of the screen";
  EXPECT_EQ(slot.right - slot.left, 64);
  // The minimized window's old area now shows the desktop.
  EXPECT_EQ(h.screenPixel(before.left + 10, before.top + 10), kDesktop) << "the window itself is gone";
  POINT icon = IconCentre(slot);
  EXPECT_EQ(h.screenPixel(icon.x, icon.y), kIconRed) << "the class icon, centred";
  // The 32-pixel icon is centred, so x - 16 is its leftmost column and x - 17 lies just outside
  // it.
  EXPECT_EQ(h.screenPixel(icon.x - 16, icon.y), kIconRed);
  EXPECT_EQ(h.screenPixel(icon.x - 17, icon.y), kDesktop) << "the desktop shows around the icon";
  // Two pixels in from the slot's left edge, the label's white ground shows only when the title is
  // wide enough to fill the slot.
  EXPECT_EQ(h.screenPixel(slot.left + 2, LabelRow(slot)), kWhite) << "a long title fills the label's width";
  EXPECT_GT(DarkPixelsInLabel(slot), 40) << "the title's text";
  RECT after;
  GetWindowRect(w, &after);
  EXPECT_EQ(after.left, before.left) << "the window keeps the place it comes back to";
  EXPECT_EQ(after.bottom, before.bottom);
}

// Trace: a takes 0 and b takes 64. Restoring a frees 0 but b stays at 64. c then fills 0.
// Destroying b frees 64, so a lands at 64 rather than 128.
TEST_F(DesktopIcons, EachIconTakesTheLeftmostFreeSlot) {
  HWND a = MakeIconWindow("A");
  HWND b = MakeIconWindow("B");
  HWND c = MakeIconWindow("C");
  ShowWindow(a, SW_MINIMIZE);
  ShowWindow(b, SW_MINIMIZE);
  EXPECT_EQ(Native(a).left, 0);
  EXPECT_EQ(Native(b).left, 64);
  ShowWindow(a, SW_RESTORE);
  EXPECT_EQ(Native(b).left, 64) << "icons do not shift when one leaves";
  ShowWindow(c, SW_MINIMIZE);
  EXPECT_EQ(Native(c).left, 0);
  DestroyWindow(b);
  ShowWindow(a, SW_MINIMIZE);
  EXPECT_EQ(Native(a).left, 64) << "a destroyed window frees its slot";
}

TEST_F(DesktopIcons, DoubleClickOnTheIconRestoresTheWindowWhereItWas) {
  HWND w = MakeIconWindow("Telvane - Ann Lee");
  // The reaction returns false, so DefWindowProc still handles every message after the title
  // changes.
  CurrentReaction() = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM, LRESULT&) {
    // A program that shows its state in the minimized title, as the message client does.
    if (message == WM_SIZE) SetWindowText(hwnd, wParam == SIZE_MINIMIZED ? "ZELK - 2 Messages" : "Telvane - Ann Lee");
    return false;
  };
  ShowWindow(w, SW_MINIMIZE);
  EXPECT_EQ(h.text(w), "ZELK - 2 Messages");
  RECT slot = Native(w);
  // Clearing the log here lets Of() see only what the double click caused.
  Log().clear();
  h.display().doubleClick(IconCentre(slot));
  h.pump();
  EXPECT_FALSE(IsIconic(w));
  ASSERT_FALSE(Of(w, WM_SYSCOMMAND).empty());
  // The low four bits of a WM_SYSCOMMAND code belong to the system, so they are masked before
  // comparing.
  EXPECT_EQ(Of(w, WM_SYSCOMMAND).back().wParam & 0xFFF0, SC_RESTORE);
  ASSERT_FALSE(Of(w, WM_SIZE).empty());
  EXPECT_EQ(Of(w, WM_SIZE).back().wParam, SIZE_RESTORED);
  EXPECT_EQ(h.text(w), "Telvane - Ann Lee");
  // These are the left, top and right of MakeIconWindow's default rectangle, unchanged by the
  // round trip.
  EXPECT_EQ(Native(w).left, 40);
  EXPECT_EQ(Native(w).top, 30);
  EXPECT_EQ(Native(w).right, 340);
  EXPECT_EQ(GetActiveWindow(), w);
  EXPECT_TRUE(h.display().isShown(reinterpret_cast<std::uintptr_t>(w)));
  EXPECT_EQ(h.screenPixel(40, 30), RGB(0, 0, 0)) << "the window's border is back";
  POINT icon = IconCentre(slot);
  EXPECT_EQ(h.screenPixel(icon.x, icon.y), kDesktop) << "the icon is gone";
}

TEST_F(DesktopIcons, ClickSelectsTheIconAndEnterRestores) {
  // other is created first and elsewhere, so minimizing w activates other. That is the state a
  // click on the icon must change.
  HWND other = MakeIconWindow("Other", {350, 30, 600, 200});
  HWND w = MakeIconWindow("Frame");
  ShowWindow(w, SW_MINIMIZE);
  EXPECT_EQ(GetActiveWindow(), other);
  RECT slot = Native(w);
  POINT icon = IconCentre(slot);
  int labelX = icon.x;   // the label of a short title is centred under the icon
  // Twelve pixels left of the centre still falls inside a short title's label.
  COLORREF before = h.screenPixel(labelX - 12, LabelRow(slot));
  h.clickScreen(icon);
  EXPECT_TRUE(IsIconic(w)) << "one click only selects";
  EXPECT_EQ(GetActiveWindow(), w);
  EXPECT_NE(h.screenPixel(labelX - 12, LabelRow(slot)), before);
  EXPECT_EQ(h.screenPixel(labelX - 12, LabelRow(slot)), kActiveCaption) << "the selected icon's label";
  // The key goes to the active window, which the click made w.
  h.key(VK_RETURN);
  EXPECT_FALSE(IsIconic(w));
  ASSERT_FALSE(Of(w, WM_SIZE).empty());
  EXPECT_EQ(Of(w, WM_SIZE).back().wParam, SIZE_RESTORED);
  EXPECT_EQ(GetActiveWindow(), w);
}

TEST_F(DesktopIcons, TitleChangesWhileMinimizedShowOnTheLabel) {
  HWND w = MakeIconWindow("A");
  ShowWindow(w, SW_MINIMIZE);
  RECT slot = Native(w);
  // The title "A" is narrow, so slot.left + 2 lies outside its label. The longer title below
  // widens the label to reach it.
  EXPECT_EQ(h.screenPixel(slot.left + 2, LabelRow(slot)), kDesktop) << "a short title has a narrow label";
  SetWindowText(w, "ZELK - Ann Lee - 3 Messages");
  EXPECT_EQ(h.screenPixel(slot.left + 2, LabelRow(slot)), kWhite);
  // A title too long for the label is cut: the label stays inside the slot, on the screen.
  SetWindowText(w, "ZELK - Ann Lee - 3 Messages - and a great many more words than fit");
  // The slot's last row at this column stays desktop-coloured, so the cut label ends above the
  // slot's bottom edge.
  EXPECT_EQ(h.screenPixel(slot.left + 2, slot.bottom - 1), kDesktop);
}

TEST_F(DesktopIcons, MovingAMinimizedWindowLeavesTheIconAndMovesWhereItComesBack) {
  HWND w = MakeIconWindow("Frame");
  ShowWindow(w, SW_MINIMIZE);
  RECT slot = Native(w);
  // Moving while minimized changes only the restored place; the icon keeps its slot.
  SetWindowPos(w, nullptr, 100, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(Native(w).left, slot.left);
  EXPECT_EQ(Native(w).top, slot.top);
  POINT icon = IconCentre(slot);
  EXPECT_EQ(h.screenPixel(icon.x, icon.y), kIconRed);
  ShowWindow(w, SW_RESTORE);
  EXPECT_EQ(Native(w).left, 100);
  EXPECT_EQ(Native(w).top, 120);
}

TEST_F(DesktopIcons, AWindowWithoutAClassIconShowsTheApplicationIcon) {
  // MakeTop uses CoreTest's class, whose WNDCLASS sets no hIcon, so only some fallback icon can
  // make the centre differ from the desktop.
  HWND w = MakeTop(kFrameStyle | WS_VISIBLE, {40, 30, 340, 230}, "Plain");
  h.pump();
  ShowWindow(w, SW_MINIMIZE);
  POINT icon = IconCentre(Native(w));
  EXPECT_NE(h.screenPixel(icon.x, icon.y), kDesktop);
}

TEST_F(DesktopIcons, AWindowManagerShowsMinimizedWindowsItself) {
  // With a window manager claiming icons, the window keeps its native rectangle when minimized and
  // no slot is drawn.
  h.display().setManagesIcons(true);
  HWND w = MakeIconWindow("Frame");
  RECT before = Native(w);
  ShowWindow(w, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(w));
  EXPECT_EQ(Native(w).left, before.left);
  EXPECT_EQ(Native(w).top, before.top);
  // 32,450 lies inside the first slot along the bottom of the 480-pixel-high screen.
  EXPECT_EQ(h.screenPixel(32, 450), kDesktop) << "no icon of ours";
  EXPECT_EQ(h.screenPixel(before.left + 10, before.top + 10), kDesktop);
  ShowWindow(w, SW_RESTORE);
  EXPECT_EQ(h.screenPixel(before.left, before.top), RGB(0, 0, 0));
}

}  // namespace
}  // namespace telvane::coretest
