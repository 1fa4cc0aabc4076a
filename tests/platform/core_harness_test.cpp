// The program test harness itself: steps answering nested loops, running a program entry,
// the directories and the environment it sets up.
#include <gtest/gtest-spi.h>

#include <cstdlib>
#include <filesystem>

#include "tests/platform/core_fixture.h"

namespace telvane::coretest {
namespace {

using HarnessUse = CoreTest;

TEST_F(HarnessUse, StepsAnswerNestedModalLoopsInOrder) {
  HWND frame = MakeTop();
  std::vector<int> order;
  int depthSeen = 0;
  bool outerDone = false, innerDone = false;
  // A click on the frame opens a modal loop that opens a second one: the steps answer both.
  CurrentReaction() = [&](HWND hwnd, UINT m, WPARAM, LPARAM, LRESULT&) {
    if (hwnd != frame || m != WM_LBUTTONDOWN) return false;
    telvane::core::RunModalLoop([&] { return outerDone; });
    order.push_back(3);
    return false;
  };
  h.then([&] {
    order.push_back(1);
    telvane::core::RunModalLoop([&] { return innerDone; });
  });
  h.then([&] {
    depthSeen = telvane::core::ModalLoopDepth();
    order.push_back(2);
    innerDone = true;
  });
  h.then([&] { outerDone = true; });
  h.click(frame, {20, 20});
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(depthSeen, 2);
  EXPECT_EQ(h.pendingSteps(), 0u);
}

TEST_F(HarnessUse, AModalLoopWithoutAnswerFailsAndIsEnded) {
  HWND frame = MakeTop();
  bool returned = false;
  EXPECT_NONFATAL_FAILURE(
      {
        returned = !telvane::core::RunModalLoop([] { return false; });
        h.pump();
      },
      "script has no step left");
  EXPECT_TRUE(returned);
  EXPECT_TRUE(h.quitPosted());
  EXPECT_TRUE(IsWindow(frame));
}

TEST_F(HarnessUse, AdvanceInsideAStepLetsTheWaitingLoopHandleEachTick) {
  HWND frame = MakeTop();
  SetTimer(frame, 2, 3000, nullptr);
  bool closed = false;
  CurrentReaction() = [&](HWND, UINT m, WPARAM id, LPARAM, LRESULT&) {
    if (m == WM_TIMER && id == 2) closed = true;
    return false;
  };
  h.then([&] { h.advance(10'000); });
  EXPECT_TRUE(telvane::core::RunModalLoop([&] { return closed; }));
  EXPECT_EQ(Of(frame, WM_TIMER).size(), 1u) << "the loop ended at the first tick";
  EXPECT_EQ(h.pendingSteps(), 1u) << "the rest of the span is still queued";
}

int ProgramEntry(HWND* frameOut) {
  HWND frame = CreateWindow("CoreTestWindow", "Program", WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 10, 10, 200, 100,
                            nullptr, nullptr, nullptr, nullptr);
  *frameOut = frame;
  SetFocus(frame);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return static_cast<int>(msg.wParam);
}

TEST_F(HarnessUse, RunsAProgramEntryDrivenBySteps) {
  HWND frame = nullptr;
  CurrentReaction() = [](HWND hwnd, UINT m, WPARAM, LPARAM, LRESULT&) {
    if (m == WM_DESTROY && GetParent(hwnd) == nullptr) PostQuitMessage(4);
    return false;
  };
  h.then([&] { h.type("hi"); });
  h.then([&] { h.key(VK_F4, Harness::kAlt); });
  EXPECT_EQ(h.runProgram([&] { return ProgramEntry(&frame); }), 4);
  EXPECT_FALSE(IsWindow(frame));
  std::string typed;
  for (const Logged& l : Of(frame, WM_CHAR)) typed += static_cast<char>(l.wParam);
  EXPECT_EQ(typed, "hi");
}

TEST_F(HarnessUse, AProgramEndsWhenTheScriptRunsOut) {
  HWND frame = nullptr;
  EXPECT_EQ(h.runProgram([&] { return ProgramEntry(&frame); }), 0);
  EXPECT_TRUE(IsWindow(frame)) << "the quit message ends the loop, not the windows";
}

TEST_F(HarnessUse, DirectoriesAndEnvironment) {
  EXPECT_TRUE(std::filesystem::is_directory(h.programDir()));
  EXPECT_STREQ(std::getenv("TELVANE_WINDIR"), h.windowsDir().c_str());
  EXPECT_STREQ(std::getenv("TELVANE_MACHINE"), h.machineDir().c_str());
  EXPECT_EQ(std::filesystem::status(h.machineDir()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
}

TEST(HarnessClock, StartsAtTheGivenLocalTime) {
  telvane::test::Harness::Options options;
  options.localTime.tm_year = 2026 - 1900;
  options.localTime.tm_mon = 2;
  options.localTime.tm_mday = 4;
  options.localTime.tm_hour = 18;
  options.localTime.tm_min = 12;
  options.localTime.tm_sec = 16;
  telvane::test::Harness h(options);
  h.advance(1500);
  std::tm now = telvane::core::GetClock().localTime();
  EXPECT_EQ(now.tm_hour, 18);
  EXPECT_EQ(now.tm_min, 12);
  EXPECT_EQ(now.tm_sec, 17);
}

}  // namespace
}  // namespace telvane::coretest
