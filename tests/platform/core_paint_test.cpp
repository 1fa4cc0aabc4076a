// Painting: WM_PAINT from invalid areas, the background, children over parents, the caption bar.
#include "platform/gdi/gdi.h"
#include "tests/platform/core_fixture.h"

namespace telvane::coretest {
namespace {

using Painting = CoreTest;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kActiveCaption = RGB(0, 0, 128);
constexpr COLORREF kFace = RGB(192, 192, 192);

// Paints its client area in the colour kept in its first extra slot.
bool PaintSolid(HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT& r) {
  if (message != WM_PAINT) return false;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetWindowLong(hwnd, 0)));
  RECT all;
  GetClientRect(hwnd, &all);
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  EndPaint(hwnd, &ps);
  r = 0;
  return true;
}

TEST_F(Painting, InvalidationsMergeIntoOnePaint) {
  HWND w = MakeTop();
  h.pump();
  Log().clear();
  RECT a{0, 0, 10, 10}, b{50, 50, 60, 60};
  InvalidateRect(w, &a, TRUE);
  InvalidateRect(w, &b, FALSE);
  RECT update;
  ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
  EXPECT_EQ(update.right, 60);
  h.pump();
  EXPECT_EQ(Of(w, WM_PAINT).size(), 1u);
  EXPECT_EQ(Of(w, WM_ERASEBKGND).size(), 1u);
  EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
  InvalidateRect(w, nullptr, FALSE);
  ValidateRect(w, nullptr);
  h.pump();
  EXPECT_EQ(Of(w, WM_PAINT).size(), 1u);
}

TEST_F(Painting, HiddenWindowsAreNotPainted) {
  HWND w = MakeTop(kFrameStyle);
  h.pump();
  EXPECT_TRUE(Of(w, WM_PAINT).empty());
  ShowWindow(w, SW_SHOW);
  h.pump();
  EXPECT_EQ(Of(w, WM_PAINT).size(), 1u);
}

TEST_F(Painting, ChildrenPaintAfterTheirParentAndShowOverIt) {
  CurrentReaction() = PaintSolid;
  HWND top = MakeTop(kFrameStyle);
  SetWindowLong(top, 0, static_cast<LONG_PTR>(RGB(0, 128, 0)));
  HWND child = MakeChild(top, 1, {10, 10, 60, 40});
  SetWindowLong(child, 0, static_cast<LONG_PTR>(RGB(255, 0, 0)));
  ShowWindow(top, SW_SHOW);
  h.pump();
  std::vector<std::pair<HWND, UINT>> paints = Picked({WM_PAINT});
  ASSERT_EQ(paints.size(), 2u);
  EXPECT_EQ(paints[0].first, top);
  EXPECT_EQ(paints[1].first, child);
  EXPECT_EQ(h.pixel(top, 5, 5), RGB(0, 128, 0));
  EXPECT_EQ(h.pixel(child, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(h.pixel(top, 59, 39), RGB(255, 0, 0));
  EXPECT_EQ(h.pixel(top, 60, 40), RGB(0, 128, 0));
  // Repainting the parent alone brings the child back over it.
  Log().clear();
  InvalidateRect(top, nullptr, TRUE);
  h.pump();
  EXPECT_EQ(Picked({WM_PAINT}).size(), 2u);
  EXPECT_EQ(h.pixel(child, 3, 3), RGB(255, 0, 0));
  // Hiding the child uncovers the parent.
  ShowWindow(child, SW_HIDE);
  h.pump();
  EXPECT_EQ(h.pixel(top, 20, 20), RGB(0, 128, 0));
}

// A program that updates a child at once after showing its window (before the parent's own
// paint) must not see the parent paint over the child afterwards.
TEST_F(Painting, UpdatingAChildFirstPaintsTheWaitingParentBeforeIt) {
  CurrentReaction() = PaintSolid;
  HWND top = MakeTop(kFrameStyle);
  SetWindowLong(top, 0, static_cast<LONG_PTR>(RGB(0, 128, 0)));
  HWND child = MakeChild(top, 1, {10, 10, 60, 40});
  SetWindowLong(child, 0, static_cast<LONG_PTR>(RGB(255, 0, 0)));
  ShowWindow(top, SW_SHOW);
  UpdateWindow(child);
  std::vector<std::pair<HWND, UINT>> paints = Picked({WM_PAINT});
  ASSERT_EQ(paints.size(), 2u);
  EXPECT_EQ(paints[0].first, top);
  EXPECT_EQ(paints[1].first, child);
  h.pump();
  EXPECT_EQ(Picked({WM_PAINT}).size(), 2u);
  EXPECT_EQ(h.pixel(child, 3, 3), RGB(255, 0, 0));
  EXPECT_EQ(h.pixel(top, 5, 5), RGB(0, 128, 0));
}

TEST_F(Painting, BackgroundIsErasedWithTheClassBrush) {
  WNDCLASS wc;
  wc.lpfnWndProc = DefWindowProc;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = "BlackBackground";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND w = CreateWindow("BlackBackground", "", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, nullptr, nullptr, nullptr,
                        nullptr);
  h.pump();
  EXPECT_EQ(h.pixel(w, 0, 0), kBlack);
  EXPECT_EQ(h.pixel(w, 49, 49), kBlack);
}

TEST_F(Painting, CaptionBarInTheLookOfTheSystem) {
  HWND w = MakeTop(kFrameStyle | WS_VISIBLE, {40, 30, 340, 230}, "");
  h.pump();
  ASSERT_EQ(GetActiveWindow(), w);
  const int width = 300;
  // Border, bar, the line under the bar.
  EXPECT_EQ(h.pixelInWindow(w, 0, 0), kBlack);
  EXPECT_EQ(h.pixelInWindow(w, width - 1, 100), kBlack);
  EXPECT_EQ(h.pixelInWindow(w, width / 2, 10), kActiveCaption);
  EXPECT_EQ(h.pixelInWindow(w, width / 2, 19), kBlack);
  // The system-menu box at the left with its white bar, the minimize button at the right with
  // its black triangle.
  EXPECT_EQ(h.pixelInWindow(w, 2, 2), kFace);
  EXPECT_EQ(h.pixelInWindow(w, 1 + 6, 1 + 8), kWhite);
  EXPECT_EQ(h.pixelInWindow(w, 1 + 17, 10), kBlack);
  EXPECT_EQ(h.pixelInWindow(w, width - 1 - 18 + 3, 1 + 3), kFace);
  EXPECT_EQ(h.pixelInWindow(w, width - 1 - 9, 1 + 7), kBlack);
  // Inactive: the bar turns white.
  HWND other = MakeTop(kFrameStyle | WS_VISIBLE, {400, 300, 500, 400}, "");
  h.pump();
  ASSERT_EQ(GetActiveWindow(), other);
  EXPECT_EQ(h.pixelInWindow(w, width / 2, 10), kWhite);
}

TEST_F(Painting, WindowsWithoutCaptionOrBorderHaveNone) {
  HWND popup = MakeTop(WS_POPUP | WS_VISIBLE, {10, 10, 110, 60});
  h.pump();
  RECT client;
  GetClientRect(popup, &client);
  EXPECT_EQ(client.right, 100);
  EXPECT_EQ(client.bottom, 50);
  EXPECT_EQ(h.pixelInWindow(popup, 0, 0), kWhite);
}

TEST_F(Painting, TitleIsDrawnCentredInTheBar) {
  HWND w = MakeTop(kFrameStyle | WS_VISIBLE, {40, 30, 340, 230}, "Telvane");
  h.pump();
  // Some caption-text pixels in the middle of the bar, none near its ends.
  auto whiteIn = [&](int from, int to) {
    int n = 0;
    for (int x = from; x < to; ++x) {
      for (int y = 2; y < 19; ++y) n += h.pixelInWindow(w, x, y) == kWhite;
    }
    return n;
  };
  EXPECT_GT(whiteIn(110, 190), 20);
  EXPECT_EQ(whiteIn(30, 90), 0);
  EXPECT_EQ(whiteIn(210, 270), 0);
}

// A snapshot holds the window's whole rectangle, a child's own rectangle, or the whole screen.
TEST_F(Painting, SnapshotsShowTheWindowTheChildAndTheScreen) {
  HWND w = MakeTop(kFrameStyle | WS_VISIBLE, {40, 30, 340, 230}, "Telvane");
  HWND child = MakeChild(w, 1);
  h.pump();
  h.snapshot(w, "core_frame.png");
  h.snapshot(child, "core_child.png");
  h.snapshotScreen("core_screen.png");
  EXPECT_EQ(h.screenPixel(40, 30), kBlack);
  EXPECT_EQ(h.screenPixel(5, 5), RGB(0, 128, 128)) << "the desktop";
  ShowWindow(w, SW_MINIMIZE);
  EXPECT_EQ(h.screenPixel(40, 30), RGB(0, 128, 128)) << "a minimized window leaves the screen";
}

}  // namespace
}  // namespace telvane::coretest
