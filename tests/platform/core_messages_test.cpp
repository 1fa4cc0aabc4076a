// Sending, posting, the loop, modal loops, translation of keys, destruction and subclassing.
#include "tests/platform/core_fixture.h"

namespace telvane::coretest {
namespace {

using Messages = CoreTest;

// A sent message is handled before SendMessage returns. Posted messages wait for the pump and are
// dispatched in the order they were posted.
TEST_F(Messages, SendRunsAtOncePostWaitsForTheLoopInOrder) {
  HWND w = MakeTop();
  h.pump();
  // Clearing after a pump drops the creation messages, so the log holds only what this test
  // causes.
  Log().clear();
  PostMessage(w, WM_USER + 1, 1, 0);
  PostMessage(w, WM_USER + 2, 2, 0);
  EXPECT_EQ(SendMessage(w, WM_USER + 3, 3, 0), 0);
  // Before the pump, only the sent WM_USER + 3 has reached the procedure.
  ASSERT_EQ(Picked({WM_USER + 1, WM_USER + 2, WM_USER + 3}),
            (std::vector<std::pair<HWND, UINT>>{{w, WM_USER + 3}}));
  h.pump();
  EXPECT_EQ(Picked({WM_USER + 1, WM_USER + 2, WM_USER + 3}),
            (std::vector<std::pair<HWND, UINT>>{{w, WM_USER + 3}, {w, WM_USER + 1}, {w, WM_USER + 2}}));
}

TEST_F(Messages, SendReturnsTheProcedureAnswerAndZeroForNoWindow) {
  HWND w = MakeTop();
  // A reaction that returns true answers the message with r; returning false leaves the message to
  // the default handling. Here 21 * 2 gives the 42 expected below.
  CurrentReaction() = [](HWND, UINT m, WPARAM wp, LPARAM, LRESULT& r) {
    if (m != WM_USER) return false;
    r = static_cast<LRESULT>(wp * 2);
    return true;
  };
  EXPECT_EQ(SendMessage(w, WM_USER, 21, 0), 42);
  EXPECT_EQ(SendMessage(nullptr, WM_USER, 21, 0), 0);
  // 0x123 is no window of ours, so the post is refused.
  EXPECT_FALSE(PostMessage(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x123)), WM_USER, 0, 0));
}

TEST_F(Messages, GetMessageEndsWithQuitAndItsCode) {
  HWND w = MakeTop();
  PostMessage(w, WM_USER, 0, 0);
  PostQuitMessage(7);
  MSG msg;
  int dispatched = 0;
  // GetMessage returns zero only for WM_QUIT, which it still copies into msg. The quit code 7
  // arrives in wParam.
  while (GetMessage(&msg, nullptr, 0, 0)) {
    DispatchMessage(&msg);
    ++dispatched;
  }
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 7u);
  // At least the posted WM_USER is dispatched; messages queued while the window was created may
  // add to the count.
  EXPECT_GE(dispatched, 1);
  EXPECT_EQ(Of(w, WM_USER).size(), 1u);
}

TEST_F(Messages, PeekWithoutRemovingLeavesTheMessage) {
  HWND w = MakeTop();
  h.pump();
  PostMessage(w, WM_USER + 5, 9, 0);
  MSG msg;
  // The range WM_USER..WM_USER + 10 includes WM_USER + 5. PM_NOREMOVE leaves the message queued,
  // so the next peek with PM_REMOVE finds the same one.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_USER, WM_USER + 10, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_USER + 5);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_USER, WM_USER + 10, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 9u);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_USER, WM_USER + 10, PM_REMOVE));
}

// One keystroke and the messages TranslateMessage must produce for it.
struct KeyCase {
  const char* name;
  int vk;
  unsigned mods;
  UINT down;       // the key message
  UINT character;  // the character message TranslateMessage makes, 0 for none
  // The expected wParam of the character message; it is unused when character is 0.
  WPARAM ch;
};

class KeyTranslation : public CoreTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTranslation, MakesTheClassicMessages) {
  const KeyCase& k = GetParam();
  HWND w = MakeTop();
  SetFocus(w);
  h.pump();
  Log().clear();
  h.key(k.vk, k.mods);
  std::vector<Logged> downs;
  for (const Logged& l : Of(w, k.down)) {
    // Only downs of the tested key count; the modifier keys log downs of their own.
    if (l.wParam == static_cast<WPARAM>(k.vk)) downs.push_back(l);
  }
  EXPECT_EQ(downs.size(), 1u);
  // For example, Control+C must give exactly one WM_CHAR with wParam 3, and Alt+H one WM_SYSCHAR
  // with 'h'.
  if (k.character) {
    std::vector<Logged> chars = Of(w, k.character);
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0].wParam, k.ch);
  } else {
    // Keys such as Delete and the arrows must give no character message of either kind.
    EXPECT_TRUE(Of(w, WM_CHAR).empty());
    EXPECT_TRUE(Of(w, WM_SYSCHAR).empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Core, KeyTranslation,
    ::testing::Values(KeyCase{"Letter", 'A', 0, WM_KEYDOWN, WM_CHAR, 'a'},
                      KeyCase{"ShiftLetter", 'A', Harness::kShift, WM_KEYDOWN, WM_CHAR, 'A'},
                      KeyCase{"ControlLetter", 'C', Harness::kControl, WM_KEYDOWN, WM_CHAR, 3},
                      KeyCase{"AltLetter", 'H', Harness::kAlt, WM_SYSKEYDOWN, WM_SYSCHAR, 'h'},
                      KeyCase{"Enter", VK_RETURN, 0, WM_KEYDOWN, WM_CHAR, '\r'},
                      KeyCase{"Delete", VK_DELETE, 0, WM_KEYDOWN, 0, 0},
                      KeyCase{"Arrow", VK_DOWN, 0, WM_KEYDOWN, 0, 0}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(Messages, TypedTextArrivesAsCharactersInOrder) {
  HWND w = MakeTop();
  SetFocus(w);
  h.pump();
  Log().clear();
  h.type("Ann L\xE9");
  std::string got;
  // Each WM_CHAR carries one byte of the typed text, including the last byte above 0x7F, so
  // joining them rebuilds the string.
  for (const Logged& l : Of(w, WM_CHAR)) got += static_cast<char>(l.wParam);
  EXPECT_EQ(got, "Ann L\xE9");
}

TEST_F(Messages, KeyStateFollowsTheMessageBeingHandled) {
  HWND w = MakeTop();
  SetFocus(w);
  h.pump();
  std::vector<bool> shiftSeen;
  CurrentReaction() = [&](HWND, UINT m, WPARAM wp, LPARAM, LRESULT&) {
    // The high bit 0x8000 of GetKeyState tells whether Shift counted as down for the message being
    // handled.
    if (m == WM_KEYDOWN && wp == VK_TAB) shiftSeen.push_back((GetKeyState(VK_SHIFT) & 0x8000) != 0);
    return false;
  };
  // All events are queued before any is handled: Shift must still count as down for the Tab.
  h.display().pressKey(VK_TAB, Harness::kShift);
  // The second Tab is pressed without Shift, so it must see Shift up, giving {true, false}.
  h.display().pressKey(VK_TAB);
  h.pump();
  EXPECT_EQ(shiftSeen, (std::vector<bool>{true, false}));
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
}

TEST_F(Messages, NestedModalLoopKeepsDispatchingTimerTicks) {
  HWND frame = MakeTop();
  HWND dialog = MakeTop(WS_POPUP | WS_BORDER | WS_VISIBLE, {100, 100, 200, 160}, "Modal");
  // The period is 1000 ms, and each of the two queued steps below advances the clock by exactly
  // one period, which gives two ticks.
  ASSERT_NE(SetTimer(frame, 1, 1000, nullptr), 0u);
  h.pump();
  Log().clear();
  bool done = false;
  h.then([&] { h.advance(1000); });
  h.then([&] { h.advance(1000); });
  h.then([&] { PostMessage(dialog, WM_USER, 0, 0); });
  CurrentReaction() = [&](HWND hwnd, UINT m, WPARAM, LPARAM, LRESULT&) {
    if (hwnd == dialog && m == WM_USER) done = true;
    return false;
  };
  // The queued steps run while the modal loop waits. The third step's post sets done, and the loop
  // then returns true. The frame's ticks must still be dispatched while the dialog's loop runs.
  EXPECT_TRUE(telvane::core::RunModalLoop([&] { return done; }));
  EXPECT_EQ(Of(frame, WM_TIMER).size(), 2u);
  EXPECT_EQ(h.pendingSteps(), 0u);
}

TEST_F(Messages, QuitInsideAModalLoopEndsItAndReachesTheOuterLoop) {
  HWND w = MakeTop();
  h.then([] { PostQuitMessage(3); });
  // A WM_QUIT ends the modal loop with false even though the predicate never holds.
  EXPECT_FALSE(telvane::core::RunModalLoop([] { return false; }));
  MSG msg;
  // The quit message is left in the queue with its code, so the outer loop still sees it.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_TRUE(IsWindow(w));
}

TEST_F(Messages, PreTranslateConsumesMessagesBeforeDispatch) {
  HWND w = MakeTop();
  h.pump();
  Log().clear();
  PostMessage(w, WM_USER, 0, 0);
  PostMessage(w, WM_USER + 1, 0, 0);
  int seen = 0;
  telvane::core::RunModalLoop([&] { return seen == 2; },
                              [&](MSG& m) {
                                if (m.message < WM_USER) return false;
                                ++seen;
                                return m.message == WM_USER;
                              });
  EXPECT_TRUE(Of(w, WM_USER).empty());
  EXPECT_EQ(Of(w, WM_USER + 1).size(), 1u);
}

TEST_F(Messages, DestroyGoesParentFirstAndNcDestroyLast) {
  HWND top = MakeTop();
  HWND child = MakeChild(top, 1);
  HWND grandchild = MakeChild(child, 2);
  HWND owned = MakeTop(WS_POPUP | WS_BORDER, {0, 0, 50, 50}, "Owned");
  // GWL_HWNDPARENT makes top the owner of this top-level popup, so destroying top also destroys
  // it.
  SetWindowLong(owned, GWL_HWNDPARENT, reinterpret_cast<LONG_PTR>(top));
  Log().clear();
  EXPECT_TRUE(DestroyWindow(top));
  // The owned window is destroyed fully first. Then WM_DESTROY goes from parent to grandchild, and
  // WM_NCDESTROY comes back from grandchild to parent.
  EXPECT_EQ(Picked({WM_DESTROY, WM_NCDESTROY}),
            (std::vector<std::pair<HWND, UINT>>{{owned, WM_DESTROY},
                                                 {owned, WM_NCDESTROY},
                                                 {top, WM_DESTROY},
                                                 {child, WM_DESTROY},
                                                 {grandchild, WM_DESTROY},
                                                 {grandchild, WM_NCDESTROY},
                                                 {child, WM_NCDESTROY},
                                                 {top, WM_NCDESTROY}}));
  for (HWND w : {top, child, grandchild, owned}) EXPECT_FALSE(IsWindow(w));
}

TEST_F(Messages, AWindowMayDestroyItselfWhileHandlingAMessage) {
  HWND top = MakeTop();
  HWND child = MakeChild(top, 1);
  SetFocus(child);
  int afterDestroy = -1;
  // Inside the handler the window is already dead. The send to it never reaches the procedure, and
  // the queued WM_USER + 2 is discarded with it.
  CurrentReaction() = [&](HWND hwnd, UINT m, WPARAM, LPARAM, LRESULT& r) {
    if (m != WM_USER) return false;
    DestroyWindow(hwnd);
    // The handle is dead at once; asking about it is safe.
    afterDestroy = IsWindow(hwnd);
    SendMessage(hwnd, WM_USER + 1, 0, 0);
    r = 5;
    return true;
  };
  PostMessage(top, WM_USER, 0, 0);
  PostMessage(top, WM_USER + 2, 0, 0);   // dropped with the window
  h.pump();
  EXPECT_EQ(afterDestroy, FALSE);
  EXPECT_FALSE(IsWindow(top));
  EXPECT_FALSE(IsWindow(child));
  // The focused child was destroyed along with its parent, so no window keeps the focus.
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_TRUE(Of(top, WM_USER + 1).empty());
  EXPECT_TRUE(Of(top, WM_USER + 2).empty());
}

TEST_F(Messages, CreateFailsWhenCreateAnswersMinusOne) {
  // An answer of -1 to WM_CREATE makes CreateWindow fail and return null.
  CurrentReaction() = [](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
    if (m != WM_CREATE) return false;
    r = -1;
    return true;
  };
  HWND w = MakeTop();
  EXPECT_EQ(w, nullptr);
  ASSERT_FALSE(Log().empty());
  // The handle that received the first logged message was torn down, and it still got
  // WM_NCDESTROY.
  EXPECT_FALSE(IsWindow(Log().front().hwnd));
  EXPECT_FALSE(Of(Log().front().hwnd, WM_NCDESTROY).empty());
}

// A subclass procedure in front of the class procedure, as programs put one before an edit field.
WNDPROC g_previous = nullptr;
std::vector<std::string> g_chain;
// Handles WM_USER with wParam 0 itself and answers 99. Every other message goes on through
// CallWindowProc to the procedure it replaced.
LRESULT Subclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER) {
    g_chain.push_back("subclass");
    if (wParam == 0) return 99;   // swallowed
  }
  return CallWindowProc(g_previous, hwnd, message, wParam, lParam);
}

TEST_F(Messages, SubclassingChainsThroughCallWindowProc) {
  HWND w = MakeTop();
  g_chain.clear();
  CurrentReaction() = [](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
    if (m != WM_USER) return false;
    g_chain.push_back("class");
    r = 7;
    return true;
  };
  // Setting GWL_WNDPROC returns the procedure it replaces, here the fixture's LoggingProc. That
  // procedure is kept so Subclass can forward to it.
  g_previous = reinterpret_cast<WNDPROC>(SetWindowLong(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(Subclass)));
  EXPECT_EQ(g_previous, LoggingProc);
  EXPECT_EQ(GetWindowLong(w, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(Subclass));
  EXPECT_EQ(SendMessage(w, WM_USER, 1, 0), 7);
  EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 99);
  // The wParam 1 send passes through both procedures and answers 7. The wParam 0 send stops in the
  // subclass and answers 99.
  EXPECT_EQ(g_chain, (std::vector<std::string>{"subclass", "class", "subclass"}));
  // Posted messages take the same road.
  g_chain.clear();
  PostMessage(w, WM_USER, 1, 0);
  h.pump();
  EXPECT_EQ(g_chain, (std::vector<std::string>{"subclass", "class"}));
}

TEST_F(Messages, IdleLoopDoesNotWakeWhileTheVirtualClockReachesTheTimer) {
  HWND w = MakeTop();
  ASSERT_NE(SetTimer(w, 1, 60'000, nullptr), 0u);
  h.pump();
  unsigned long before = telvane::core::LoopWakeups();
  int idleCalls = 0;
  // The hook runs when the queue is empty and moves the virtual clock a full 60 000 ms period, so
  // the timer is due when the loop looks again.
  telvane::core::SetIdleHook([&] {
    ++idleCalls;
    h.clock().advance(60'000);
    return true;
  });
  MSG msg;
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_EQ(idleCalls, 1);
  // Reaching the timer through the idle hook must not count as a loop wakeup.
  EXPECT_EQ(telvane::core::LoopWakeups(), before);
}

}  // namespace
}  // namespace telvane::coretest
