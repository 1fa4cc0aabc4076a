// Classes, creation, showing and minimizing, focus, capture, enabling, geometry, window longs.
#include <unistd.h>

#include "tests/platform/core_fixture.h"

namespace telvane::coretest {
namespace {

using Windows = CoreTest;

TEST_F(Windows, ClassNamesMatchWithoutRegardToCase) {
  WNDCLASS wc;
  wc.lpfnWndProc = LoggingProc;
  wc.lpszClassName = "coretestwindow";
  // kClass is already registered under the same letters in other case, so this registration is
  // refused, and the class info below still reports the existing class with its 16 extra bytes.
  EXPECT_EQ(RegisterClass(&wc), 0) << "a second class of the same name";
  WNDCLASS info;
  ASSERT_TRUE(GetClassInfo(nullptr, "CORETESTWINDOW", &info));
  EXPECT_EQ(info.lpfnWndProc, LoggingProc);
  EXPECT_EQ(info.cbWndExtra, 16);
  HWND w = CreateWindow("coreTestWindow", "x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  char name[64];
  // The result is 14, the length of the stored name without its terminator, and the copied name is
  // spelled as first registered (kClass), not as passed to CreateWindow.
  EXPECT_EQ(GetClassName(w, name, sizeof name), 14);
  EXPECT_STREQ(name, kClass);
  EXPECT_EQ(CreateWindow("NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  // Unregistering is refused while any window of the class exists; once w is destroyed the same
  // call succeeds.
  EXPECT_FALSE(UnregisterClass(kClass, nullptr)) << "still used by a window";
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterClass(kClass, nullptr));
}

// A handle's upper 32 bits hold the process id and its lower 32 bits a counter, so a window made
// later has a larger low half than one made earlier.
TEST_F(Windows, HandlesCarryTheProcessAndCountUp) {
  HWND a = MakeTop();
  HWND b = MakeChild(a, 5);
  auto va = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(a));
  auto vb = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(b));
  EXPECT_EQ(va >> 32, static_cast<std::uint64_t>(getpid()));
  EXPECT_GT(vb & 0xFFFFFFFF, va & 0xFFFFFFFF);
  DestroyWindow(a);
  HWND c = MakeTop();
  // The counter keeps rising after a destroy, so c gets a fresh value even though a's number is
  // free again.
  EXPECT_NE(c, a) << "handles are never reused";
}

TEST_F(Windows, CreationSendsNcCreateCreateSizeMoveWithTheCreateStruct) {
  int param = 5;
  std::vector<std::string> seen;
  // The reaction reads the CREATESTRUCT that lParam points to during WM_NCCREATE and WM_CREATE and
  // appends "name,cx,param" to seen.
  CurrentReaction() = [&](HWND, UINT m, WPARAM, LPARAM l, LRESULT&) {
    if (m == WM_NCCREATE || m == WM_CREATE) {
      auto* cs = reinterpret_cast<CREATESTRUCT*>(l);
      // The top-level window is made without create params, so it records 0; the child passes
      // &param, so it records 5.
      int param = cs->lpCreateParams ? *static_cast<int*>(cs->lpCreateParams) : 0;
      seen.push_back(std::string(cs->lpszName) + "," + std::to_string(cs->cx) + "," + std::to_string(param));
    }
    return false;
  };
  HWND top = MakeTop(kFrameStyle, {40, 30, 340, 230}, "Title");
  ASSERT_TRUE(top);
  HWND child = CreateWindow(kClass, "Kid", WS_CHILD, 1, 2, 30, 40, top, reinterpret_cast<HMENU>(401), nullptr, &param);
  EXPECT_EQ(GetDlgCtrlID(child), 401);
  EXPECT_EQ(GetWindowLong(child, GWL_ID), 401);
  EXPECT_EQ(GetParent(child), top);
  EXPECT_TRUE(IsChild(top, child));
  // Four creation messages for each of the two windows, top and child, gives 8.
  EXPECT_EQ(Picked({WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}).size(), 8u);
  std::vector<Logged> sizes = Of(child, WM_SIZE);
  ASSERT_EQ(sizes.size(), 1u);
  // WM_SIZE packs the client width into the low word and the height into the high word; the child
  // has no border, so these equal the 30 by 40 passed to CreateWindow.
  EXPECT_EQ(LOWORD(sizes[0].lParam), 30);
  EXPECT_EQ(HIWORD(sizes[0].lParam), 40);
  // The last entry comes from the child's WM_CREATE: name "Kid", cx 30, param 5.
  EXPECT_EQ(seen.back(), "Kid,30,5");
}

TEST_F(Windows, MinimizeAndRestoreSendSizeTypes) {
  HWND w = MakeTop();
  // Pumping and then clearing the log first leaves only the WM_SIZE messages caused by minimizing
  // and restoring.
  h.pump();
  Log().clear();
  ShowWindow(w, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(w));
  // A minimized window still counts as visible to the API, while the display stops showing it.
  EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_FALSE(h.display().isShown(reinterpret_cast<std::uintptr_t>(w)));
  ShowWindow(w, SW_RESTORE);
  EXPECT_FALSE(IsIconic(w));
  EXPECT_TRUE(h.display().isShown(reinterpret_cast<std::uintptr_t>(w)));
  std::vector<Logged> sizes = Of(w, WM_SIZE);
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_EQ(sizes[0].wParam, SIZE_MINIMIZED);
  EXPECT_EQ(sizes[1].wParam, SIZE_RESTORED);
  RECT client;
  GetClientRect(w, &client);
  // The restore message carries the restored client width, which is what GetClientRect reports.
  EXPECT_EQ(LOWORD(sizes[1].lParam), client.right);
}

TEST_F(Windows, SystemCommandsMinimizeRestoreAndClose) {
  HWND w = MakeTop();
  SendMessage(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(w));
  SendMessage(w, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsIconic(w));
  // SC_CLOSE goes through WM_CLOSE, whose default handling destroys the window, so it no longer
  // exists when SendMessage returns.
  SendMessage(w, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(Picked({WM_CLOSE, WM_DESTROY}), (std::vector<std::pair<HWND, UINT>>{{w, WM_CLOSE}, {w, WM_DESTROY}}));
}

TEST_F(Windows, ClickOnTheMinimizeButtonMinimizes) {
  HWND w = MakeTop();
  h.pump();
  RECT r;
  GetWindowRect(w, &r);
  // The button is the last 18 pixels of the caption bar, inside the 1-pixel border.
  h.clickScreen({r.right - 1 - 9, r.top + 1 + 9});
  EXPECT_TRUE(IsIconic(w));
  ASSERT_FALSE(Of(w, WM_SIZE).empty());
  EXPECT_EQ(Of(w, WM_SIZE).back().wParam, SIZE_MINIMIZED);
  // Restored by other means, a quick second click on the button (a double click) minimizes too.
  ShowWindow(w, SW_RESTORE);
  // r was read before minimizing; restoring brings back the same rectangle, so the same point
  // still hits the button.
  h.clickScreen({r.right - 1 - 9, r.top + 1 + 9});
  EXPECT_TRUE(IsIconic(w));
}

TEST_F(Windows, ShowAndHideChangeVisibilityOfTheFamily) {
  // kFrameStyle without WS_VISIBLE leaves the top window hidden at first.
  HWND top = MakeTop(kFrameStyle);
  HWND child = MakeChild(top, 1);
  EXPECT_FALSE(IsWindowVisible(top));
  EXPECT_FALSE(IsWindowVisible(child)) << "a visible child of a hidden parent does not show";
  // ShowWindow returns the earlier visibility: FALSE here because top was hidden, TRUE below
  // because the child was showing.
  EXPECT_FALSE(ShowWindow(top, SW_SHOWNORMAL));
  EXPECT_TRUE(IsWindowVisible(child));
  // Showing a top-level window also activates it.
  EXPECT_EQ(GetActiveWindow(), top);
  EXPECT_TRUE(ShowWindow(child, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(child));
}

TEST_F(Windows, FocusMovesWithKillAndSetFocus) {
  HWND top = MakeTop();
  HWND a = MakeChild(top, 1);
  // b sits below a so the two children do not overlap.
  HWND b = MakeChild(top, 2, {10, 50, 110, 80});
  SetFocus(a);
  Log().clear();
  // SetFocus returns the window that held the focus before.
  EXPECT_EQ(SetFocus(b), a);
  EXPECT_EQ(GetFocus(), b);
  ASSERT_EQ(Picked({WM_KILLFOCUS, WM_SETFOCUS}),
            (std::vector<std::pair<HWND, UINT>>{{a, WM_KILLFOCUS}, {b, WM_SETFOCUS}}));
  // WM_KILLFOCUS carries the window taking the focus, and WM_SETFOCUS carries the window losing
  // it.
  EXPECT_EQ(Of(a, WM_KILLFOCUS)[0].wParam, reinterpret_cast<WPARAM>(b));
  EXPECT_EQ(Of(b, WM_SETFOCUS)[0].wParam, reinterpret_cast<WPARAM>(a));
  DestroyWindow(b);
  // Destroying the focused child leaves no focus at all; it does not move to the parent.
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(Windows, ActivationGoesToTheOwnerWhenAPopupCloses) {
  HWND owner = MakeTop();
  HWND popup = CreateWindow(kClass, "Popup", WS_POPUP | WS_BORDER | WS_VISIBLE, 60, 60, 100, 80, owner, nullptr,
                            nullptr, nullptr);
  EXPECT_EQ(GetActiveWindow(), popup);
  // For a popup created with an owner, GetParent reports that owner.
  EXPECT_EQ(GetParent(popup), owner);
  EXPECT_EQ(GetWindow(popup, GW_OWNER), owner);
  Log().clear();
  DestroyWindow(popup);
  EXPECT_EQ(GetActiveWindow(), owner);
  // Destroying the active popup activates the owner with exactly one WM_ACTIVATE, and the owner
  // also gets the focus.
  std::vector<Logged> activations = Of(owner, WM_ACTIVATE);
  ASSERT_EQ(activations.size(), 1u);
  EXPECT_EQ(activations[0].wParam, WA_ACTIVE);
  EXPECT_EQ(GetFocus(), owner);
}

TEST_F(Windows, ClicksGoToTheChildUnderThePointInClientCoordinates) {
  HWND top = MakeTop();
  HWND child = MakeChild(top, 1, {10, 10, 110, 40});
  h.pump();
  Log().clear();
  // The point is in the child's client coordinates; the child has no border, so the same numbers
  // reach WM_LBUTTONDOWN.
  h.click(child, {5, 7});
  std::vector<Logged> downs = Of(child, WM_LBUTTONDOWN);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(LOWORD(downs[0].lParam), 5);
  EXPECT_EQ(HIWORD(downs[0].lParam), 7);
  EXPECT_EQ(Of(child, WM_LBUTTONUP).size(), 1u);
  h.doubleClick(child, {5, 7});
  EXPECT_EQ(Of(child, WM_LBUTTONDBLCLK).size(), 1u);
}

TEST_F(Windows, CaptureTakesTheMouseWhereverItIs) {
  HWND top = MakeTop();
  HWND a = MakeChild(top, 1, {10, 10, 110, 40});
  HWND b = MakeChild(top, 2, {10, 60, 110, 90});
  h.pump();
  // SetCapture returns the earlier capture window, which is none here.
  EXPECT_EQ(SetCapture(a), nullptr);
  EXPECT_EQ(GetCapture(), a);
  Log().clear();
  h.click(b, {1, 1});
  EXPECT_TRUE(Of(b, WM_LBUTTONDOWN).empty());
  std::vector<Logged> downs = Of(a, WM_LBUTTONDOWN);
  ASSERT_EQ(downs.size(), 1u);
  // The click is at (1, 1) in b, whose top is 60, while a's top is 10, so in a's coordinates y is
  // 1 + 60 - 10 = 51.
  EXPECT_EQ(HIWORD(downs[0].lParam), 51) << "coordinates are the capturing window's";
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  h.click(b, {1, 1});
  EXPECT_EQ(Of(b, WM_LBUTTONDOWN).size(), 1u);
}

TEST_F(Windows, DisabledWindowsGetNoInput) {
  HWND top = MakeTop();
  HWND child = MakeChild(top, 1);
  SetFocus(child);
  h.pump();
  Log().clear();
  // EnableWindow returns whether the window was disabled before: FALSE here, TRUE when top is
  // re-enabled at the end.
  EXPECT_FALSE(EnableWindow(child, FALSE));
  EXPECT_FALSE(IsWindowEnabled(child));
  EXPECT_EQ(Of(child, WM_ENABLE).size(), 1u);
  EXPECT_EQ(GetFocus(), nullptr) << "a disabled window loses the focus";
  h.click(child, {2, 2});
  EXPECT_TRUE(Of(child, WM_LBUTTONDOWN).empty());
  // The mouse message passes through the disabled child to its parent.
  EXPECT_EQ(Of(top, WM_LBUTTONDOWN).size(), 1u) << "the click belongs to the parent";
  EnableWindow(top, FALSE);
  Log().clear();
  h.click(top, {150, 150});
  // With top disabled, neither the click nor the key reaches it, as a plain or a system key.
  h.key('A');
  EXPECT_TRUE(Of(top, WM_LBUTTONDOWN).empty());
  EXPECT_TRUE(Of(top, WM_KEYDOWN).empty());
  EXPECT_TRUE(Of(top, WM_SYSKEYDOWN).empty());
  EXPECT_TRUE(EnableWindow(top, TRUE));
}

TEST_F(Windows, SystemModalWindowTakesAllInput) {
  HWND other = MakeTop(kFrameStyle | WS_VISIBLE, {0, 0, 200, 200}, "Other");
  HWND box = MakeTop(WS_POPUP | WS_BORDER | WS_VISIBLE, {300, 300, 400, 400}, "Box");
  h.pump();
  // SetSysModalWindow returns the earlier system-modal window (none), and the display then grabs
  // input for box.
  EXPECT_EQ(SetSysModalWindow(box), nullptr);
  EXPECT_EQ(GetSysModalWindow(), box);
  EXPECT_EQ(h.display().grab(), reinterpret_cast<std::uintptr_t>(box));
  Log().clear();
  h.click(other, {50, 50});
  EXPECT_TRUE(Of(other, WM_LBUTTONDOWN).empty());
  // A click on another window is swallowed and does not move activation away from box.
  EXPECT_EQ(GetActiveWindow(), box);
  DestroyWindow(box);
  EXPECT_EQ(GetSysModalWindow(), nullptr);
  // Destroying the system-modal window clears both the modal window and the display grab, so
  // clicks reach other again.
  EXPECT_EQ(h.display().grab(), 0u);
  h.click(other, {50, 50});
  EXPECT_EQ(Of(other, WM_LBUTTONDOWN).size(), 1u);
}

// One frame style combination for the parameterized test below; name becomes the instance's
// test-name suffix.
struct FrameCase {
  const char* name;
  DWORD style;
  DWORD exStyle;
  RECT expected;   // AdjustWindowRectEx of {0, 0, 100, 50}
};

class FrameMetrics : public CoreTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameMetrics, AdjustWindowRectAnswersForTheNonClientArea) {
  const FrameCase& f = GetParam();
  RECT r{0, 0, 100, 50};
  // In the Border case {0, 0, 100, 50} grows by one pixel on each side to {-1, -1, 101, 51}.
  AdjustWindowRectEx(&r, f.style, FALSE, f.exStyle);
  EXPECT_EQ(r.left, f.expected.left);
  EXPECT_EQ(r.top, f.expected.top);
  EXPECT_EQ(r.right, f.expected.right);
  EXPECT_EQ(r.bottom, f.expected.bottom);
  // A window made from the adjusted rectangle has the client area asked for.
  HWND w = CreateWindowEx(f.exStyle, kClass, "", f.style | WS_POPUP, r.left + 100, r.top + 100, r.right - r.left,
                          r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
  RECT client;
  GetClientRect(w, &client);
  EXPECT_EQ(client.right, 100);
  EXPECT_EQ(client.bottom, 50);
  POINT p{0, 0};
  ClientToScreen(w, &p);
  EXPECT_EQ(p.x, 100);
  EXPECT_EQ(p.y, 100);
}

// Each case's numbers follow from the frame parts: a caption adds 19 pixels above the 1-pixel
// border, a dialog frame is 4 pixels, and a vertical scroll bar widens the right side by 17 (101
// to 118).
INSTANTIATE_TEST_SUITE_P(
    Core, FrameMetrics,
    ::testing::Values(FrameCase{"Plain", 0, 0, {0, 0, 100, 50}},
                      FrameCase{"Border", WS_BORDER, 0, {-1, -1, 101, 51}},
                      FrameCase{"Caption", WS_CAPTION, 0, {-1, -20, 101, 51}},
                      FrameCase{"ModalFrame", WS_CAPTION, WS_EX_DLGMODALFRAME, {-4, -23, 104, 54}},
                      FrameCase{"DialogFrame", WS_DLGFRAME, 0, {-4, -4, 104, 54}},
                      FrameCase{"VerticalScrollBar", WS_BORDER | WS_VSCROLL, 0, {-1, -1, 118, 51}}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

TEST_F(Windows, SystemMetricsComeFromTheScreenAndTheLook) {
  // These are the values for the default 640 by 480 screen.
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 20);
  EXPECT_EQ(GetSystemMetrics(SM_CXBORDER), 1);
  EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
}

// A plain test builds its own harness, so the screen size comes from its options rather than the
// default.
TEST(CoreScreen, SizeComesFromTheHarnessOptions) {
  telvane::test::Harness::Options options;
  options.screen = {640, 350};
  telvane::test::Harness h(options);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 350);
}

TEST_F(Windows, MappingPointsBetweenNestedWindows) {
  HWND top = MakeTop(kFrameStyle | WS_VISIBLE, {40, 30, 340, 230});
  HWND child = MakeChild(top, 1, {10, 20, 110, 80}, WS_CHILD | WS_VISIBLE | WS_BORDER);
  POINT p{0, 0};
  ClientToScreen(child, &p);
  // Top's left 40, its 1-pixel border, the child's x of 10 and the child's own border give 52;
  // vertically 30 + 20 for border and caption + 20 + 1 gives 71.
  EXPECT_EQ(p.x, 40 + 1 + 10 + 1);
  EXPECT_EQ(p.y, 30 + 20 + 20 + 1);
  ScreenToClient(top, &p);
  // Back in top's client coordinates the point is the child's position plus its border: 10 + 1 and
  // 20 + 1.
  EXPECT_EQ(p.x, 11);
  EXPECT_EQ(p.y, 21);
  POINT q{0, 0};
  MapWindowPoints(child, top, &q, 1);
  EXPECT_EQ(q.x, 11);
  EXPECT_EQ(WindowFromPoint({40 + 1 + 10 + 5, 30 + 20 + 20 + 5}), child);
  EXPECT_EQ(ChildWindowFromPoint(top, {15, 25}), child);
  // A point that is inside top but on no child gives top itself.
  EXPECT_EQ(ChildWindowFromPoint(top, {200, 150}), top);
}

TEST_F(Windows, MoveWindowSendsMoveAndSize) {
  HWND top = MakeTop();
  HWND child = MakeChild(top, 1);
  Log().clear();
  MoveWindow(child, 5, 6, 70, 30, TRUE);
  RECT r;
  GetWindowRect(child, &r);
  POINT origin{0, 0};
  ClientToScreen(top, &origin);
  // MoveWindow takes coordinates in the parent's client area, so the left edge sits 5 pixels right
  // of top's client origin.
  EXPECT_EQ(r.left - origin.x, 5);
  EXPECT_EQ(r.bottom - r.top, 30);
  ASSERT_EQ(Of(child, WM_SIZE).size(), 1u);
  EXPECT_EQ(LOWORD(Of(child, WM_SIZE)[0].lParam), 70);
  // The move produces exactly one WM_SIZE, with the new width 70, and one WM_MOVE.
  EXPECT_EQ(Of(child, WM_MOVE).size(), 1u);
}

TEST_F(Windows, WindowLongsAndExtraBytes) {
  HWND w = MakeTop();
  // SetWindowLong returns the earlier value, which is 0 for fresh extra bytes.
  EXPECT_EQ(SetWindowLong(w, 0, 1234), 0);
  EXPECT_EQ(SetWindowLong(w, 8, -5), 0);
  EXPECT_EQ(GetWindowLong(w, 0), 1234);
  EXPECT_EQ(GetWindowLong(w, 8), -5);
  // The class has 16 extra bytes, so offset 16 is out of range: reading gives 0, and writing
  // stores nothing and returns 0.
  EXPECT_EQ(GetWindowLong(w, 16), 0) << "past the extra bytes";
  EXPECT_EQ(SetWindowLong(w, 16, 1), 0);
  LONG_PTR pointer = reinterpret_cast<LONG_PTR>(&w);
  SetWindowLong(w, 4, pointer);
  EXPECT_EQ(GetWindowLong(w, 4), pointer) << "a slot holds a whole pointer";
  SetWindowLong(w, GWL_USERDATA, 77);
  EXPECT_EQ(GetWindowLong(w, GWL_USERDATA), 77);
  EXPECT_TRUE(GetWindowLong(w, GWL_STYLE) & WS_CAPTION);
  SetWindowWord(w, 12, 0xBEEF);
  EXPECT_EQ(GetWindowWord(w, 12), 0xBEEF);
}

TEST_F(Windows, WindowTextThroughMessages) {
  HWND w = MakeTop();
  SetWindowText(w, "Telvane - Ann Lee");
  EXPECT_EQ(GetWindowTextLength(w), 17);
  char small[8];
  // With an 8-byte buffer, 7 characters and the terminator are copied, and the count without the
  // terminator is returned.
  EXPECT_EQ(GetWindowText(w, small, sizeof small), 7);
  EXPECT_STREQ(small, "Telvane");
  // Setting the text also updates the title on the display and what Harness::text reads.
  EXPECT_EQ(h.display().title(reinterpret_cast<std::uintptr_t>(w)), "Telvane - Ann Lee");
  EXPECT_EQ(telvane::test::Harness::text(w), "Telvane - Ann Lee");
}

TEST_F(Windows, ZOrderAndFamilyWalks) {
  HWND top = MakeTop();
  HWND a = MakeChild(top, 1);
  HWND b = MakeChild(top, 2);
  HWND c = MakeChild(top, 3);
  EXPECT_EQ(GetWindow(top, GW_CHILD), a) << "children keep their creation order";
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(c, GW_HWNDPREV), b);
  EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), nullptr);
  // GW_HWNDLAST gives the last sibling whichever sibling it starts from.
  EXPECT_EQ(GetWindow(b, GW_HWNDLAST), c);
  std::vector<HWND> seen;
  // The vector's address travels through LPARAM; returning TRUE keeps the walk going over every
  // child.
  EnumChildWindows(
      top,
      [](HWND hwnd, LPARAM l) {
        reinterpret_cast<std::vector<HWND>*>(l)->push_back(hwnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&seen));
  EXPECT_EQ(seen, (std::vector<HWND>{a, b, c}));
}

}  // namespace
}  // namespace telvane::coretest
