// Timers on the virtual clock, the timer limit, properties, enumeration and the bell.
#include "tests/platform/core_fixture.h"

namespace telvane::coretest {
namespace {

using Timers = CoreTest;

// Collects, in log order, the timer ids (the wParam of each WM_TIMER) logged for w.
std::vector<WPARAM> TicksOf(HWND w) {
  std::vector<WPARAM> ids;
  for (const Logged& l : Log()) {
    if (l.hwnd == w && l.message == WM_TIMER) ids.push_back(l.wParam);
  }
  return ids;
}

TEST_F(Timers, FireOnlyWhenDue) {
  HWND w = MakeTop();
  EXPECT_EQ(SetTimer(w, 1, 3000, nullptr), 1u);
  // With a 3000 ms period, 2999 ms gives no tick and the next 1 ms gives the first. The second
  // tick then comes at 6000 ms.
  h.advance(2999);
  EXPECT_TRUE(TicksOf(w).empty());
  h.advance(1);
  EXPECT_EQ(TicksOf(w), (std::vector<WPARAM>{1}));
  h.advance(2999);
  EXPECT_EQ(TicksOf(w).size(), 1u);
  h.advance(1);
  EXPECT_EQ(TicksOf(w).size(), 2u);
}

TEST_F(Timers, MissedPeriodsCollapseIntoOneTick) {
  HWND w = MakeTop();
  SetTimer(w, 1, 1000, nullptr);
  h.pump();
  // The program is busy (nothing is pumped) while ten periods pass.
  h.clock().advance(10'000);
  h.pump();
  // Ten missed periods give a single tick. The next one is due 1000 ms after it, at 11 000.
  EXPECT_EQ(TicksOf(w).size(), 1u);
  h.advance(999);
  EXPECT_EQ(TicksOf(w).size(), 1u) << "the next period counts from the tick";
  h.advance(1);
  EXPECT_EQ(TicksOf(w).size(), 2u);
}

TEST_F(Timers, AdvanceFiresEachTimerAtItsOwnTimesInOrder) {
  HWND w = MakeTop();
  SetTimer(w, 1, 300, nullptr);
  SetTimer(w, 2, 500, nullptr);
  h.advance(1000);
  // 300 600 900 for timer 1, 500 1000 for timer 2.
  EXPECT_EQ(TicksOf(w), (std::vector<WPARAM>{1, 2, 1, 1, 2}));
}

TEST_F(Timers, KillTimerStopsItAndResettingRestartsThePeriod) {
  HWND w = MakeTop();
  SetTimer(w, 1, 1000, nullptr);
  h.advance(600);
  // Reset at 600 ms, the timer next fires at 1600: 600 + 600 gives no tick and 400 more gives one.
  SetTimer(w, 1, 1000, nullptr);   // the same id again: the period starts over
  h.advance(600);
  EXPECT_TRUE(TicksOf(w).empty());
  h.advance(400);
  EXPECT_EQ(TicksOf(w).size(), 1u);
  EXPECT_TRUE(KillTimer(w, 1));
  // A second kill of the same id fails because the timer is already gone.
  EXPECT_FALSE(KillTimer(w, 1));
  h.advance(5000);
  EXPECT_EQ(TicksOf(w).size(), 1u);
}

TEST_F(Timers, DueTickIsDroppedWhenTheTimerIsKilledBeforeItIsHandled) {
  HWND w = MakeTop();
  SetTimer(w, 1, 1000, nullptr);
  h.clock().advance(1000);
  // The tick is due but not yet handled when the timer is killed, so it is never delivered.
  KillTimer(w, 1);
  h.pump();
  EXPECT_TRUE(TicksOf(w).empty());
}

TEST_F(Timers, DestroyingTheWindowEndsItsTimers) {
  HWND w = MakeTop();
  SetTimer(w, 1, 1000, nullptr);
  DestroyWindow(w);
  // No timer is left anywhere once the window's timers have ended.
  EXPECT_FALSE(telvane::core::NextTimerDue().has_value());
}

TEST_F(Timers, LimitSeamRefusesNewTimersOnly) {
  HWND w = MakeTop();
  // With a limit of 1, only one timer may exist. A limit of 0 refuses every new timer, and -1
  // accepts id 3 again.
  telvane::core::LimitTimers(1);
  EXPECT_EQ(SetTimer(w, 1, 1000, nullptr), 1u);
  EXPECT_EQ(SetTimer(w, 2, 1000, nullptr), 0u) << "Too many timers";
  EXPECT_EQ(SetTimer(w, 1, 500, nullptr), 1u) << "changing a running timer is not a new one";
  KillTimer(w, 1);
  EXPECT_EQ(SetTimer(w, 2, 1000, nullptr), 2u);
  telvane::core::LimitTimers(0);
  EXPECT_EQ(SetTimer(w, 3, 1000, nullptr), 0u);
  telvane::core::LimitTimers(-1);
  EXPECT_EQ(SetTimer(w, 3, 1000, nullptr), 3u);
  // 77 is no window of ours, so SetTimer refuses it and returns 0.
  EXPECT_EQ(SetTimer(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(77)), 1, 10, nullptr), 0u);
}

int g_procTicks = 0;
// Counts the ticks delivered to the timer procedure.
void CountTick(HWND, UINT message, UINT, DWORD) {
  if (message == WM_TIMER) ++g_procTicks;
}

TEST_F(Timers, TimerProcedureIsCalledInsteadOfTheWindow) {
  g_procTicks = 0;
  // With no window, SetTimer chooses the id itself. A nonzero result means the timer exists.
  UINT id = SetTimer(nullptr, 0, 100, CountTick);
  ASSERT_NE(id, 0u);
  // A 100 ms period over 250 ms fires at 100 and 200, giving 2 ticks.
  h.advance(250);
  EXPECT_EQ(g_procTicks, 2);
  EXPECT_TRUE(KillTimer(nullptr, id));
}

TEST_F(Timers, TickCountFollowsTheClock) {
  DWORD before = GetTickCount();
  h.advance(1234);
  // The tick count moves by exactly the amount the virtual clock moves.
  EXPECT_EQ(GetTickCount() - before, 1234u);
}

using Properties = CoreTest;

TEST_F(Properties, SetGetRemoveWithoutRegardToCase) {
  HWND w = MakeTop();
  EXPECT_EQ(GetProp(w, "Userid"), nullptr);
  EXPECT_TRUE(SetProp(w, "Userid", reinterpret_cast<HANDLE>(47)));
  EXPECT_EQ(GetProp(w, "USERID"), reinterpret_cast<HANDLE>(47));
  // Names ignore case, so "userid" replaces the value set under "Userid".
  EXPECT_TRUE(SetProp(w, "userid", reinterpret_cast<HANDLE>(-1)));
  EXPECT_EQ(GetProp(w, "Userid"), reinterpret_cast<HANDLE>(-1));
  // RemoveProp returns the value it removed, here -1.
  EXPECT_EQ(RemoveProp(w, "Userid"), reinterpret_cast<HANDLE>(-1));
  EXPECT_EQ(GetProp(w, "Userid"), nullptr);
  EXPECT_FALSE(SetProp(nullptr, "Userid", nullptr));
  // A property needs both a window and a non-empty name.
  EXPECT_FALSE(SetProp(w, "", nullptr));
}

using Enumeration = CoreTest;

// EnumWindows callback that collects every handle into the vector passed through the LPARAM.
BOOL Collect(HWND hwnd, LPARAM l) {
  reinterpret_cast<std::vector<HWND>*>(l)->push_back(hwnd);
  return TRUE;
}

// Stores the first handle and returns FALSE, which stops the enumeration. EnumWindows then returns
// FALSE too.
BOOL StopAtFirst(HWND hwnd, LPARAM l) {
  *reinterpret_cast<HWND*>(l) = hwnd;
  return FALSE;
}

TEST_F(Enumeration, EnumWindowsListsTopLevelWindowsOnly) {
  HWND a = MakeTop(kFrameStyle, {0, 0, 100, 100}, "A");
  HWND b = MakeTop(kFrameStyle, {0, 0, 100, 100}, "B");
  MakeChild(a, 1);
  std::vector<HWND> seen;
  EXPECT_TRUE(EnumWindows(Collect, reinterpret_cast<LPARAM>(&seen)));
  // The child is not listed. B, made last, is on top, so it comes before A.
  EXPECT_EQ(seen, (std::vector<HWND>{b, a})) << "top of the z-order first";
  HWND first = nullptr;
  EXPECT_FALSE(EnumWindows(StopAtFirst, reinterpret_cast<LPARAM>(&first)));
  EXPECT_EQ(first, b);
}

TEST_F(Enumeration, FindWindowByClassAndTitle) {
  HWND a = MakeTop(kFrameStyle, {0, 0, 100, 100}, "Telvane");
  HWND b = MakeTop(kFrameStyle, {0, 0, 100, 100}, "Other");
  // The class name matches without regard to case.
  EXPECT_EQ(FindWindow("coretestwindow", "Telvane"), a);
  EXPECT_EQ(FindWindow(nullptr, "Other"), b);
  // With only a class given, the window highest in the z-order is found, here b.
  EXPECT_EQ(FindWindow(kClass, nullptr), b);
  // No peer runs in this suite, so no window of that class exists.
  EXPECT_EQ(FindWindow("ZelkMonitor", nullptr), nullptr);
  EXPECT_EQ(FindWindow(kClass, "telvane"), nullptr) << "titles match exactly";
}

TEST_F(Enumeration, MessageBeepIsRecordedByTheHeadlessScreen) {
  MessageBeep(0);
  MessageBeep(MB_ICONEXCLAMATION);
  // Each beep type is recorded in the order it was called.
  EXPECT_EQ(h.beeps(), (std::vector<UINT>{0, MB_ICONEXCLAMATION}));
}

}  // namespace
}  // namespace telvane::coretest
