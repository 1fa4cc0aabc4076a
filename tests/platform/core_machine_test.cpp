// Windows of other processes through the machine registry: enumeration, finding by class,
// properties, and posting both ways. The other process is the machine_peer test program.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/controls/SystemMessageBox.h"
#include "tests/platform/core_fixture.h"
#include "tests/platform/machine_peer_process.h"

namespace telvane::coretest {
namespace {

using telvane::machine::testing::PeerProcess;

// Formats a handle as exactly 16 zero-padded lowercase hex digits, the form the peer uses in its
// "record" and "got" answers and reads in "post" commands. For example, handle 0x2a becomes
// "000000000000002a". The 20-byte buffer holds the 16 digits and the terminator.
std::string Hex(HWND hwnd) {
  char text[20];
  std::snprintf(text, sizeof text, "%016llx",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(hwnd)));
  return text;
}

// Turns the number the peer reports for a published window back into a handle of our own type.
HWND AsHandle(std::uint64_t value) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(value)); }

// EnumWindows callback: appends each handle to the vector passed through the LPARAM and returns
// TRUE so enumeration goes on to the end.
BOOL Collect(HWND hwnd, LPARAM l) {
  reinterpret_cast<std::vector<HWND>*>(l)->push_back(hwnd);
  return TRUE;
}

// The "fast" style runs the block in a forked child. The test passes only if that child exits with
// code 1 and its stderr matches the message box text below.
TEST(NoMachine, AProgramThatCannotJoinTheMachineSaysWhyAndEnds) {
  GTEST_FLAG_SET(death_test_style, "fast");
  Harness h;   // made here, so that its folders go when the test ends
  EXPECT_EXIT(
      {
        // A link planted where the machine directory should be.
        const std::string planted = h.machineDir() + "-link";
        if (::symlink(h.machineDir().c_str(), planted.c_str()) != 0) std::exit(2);
        ::setenv("TELVANE_MACHINE", planted.c_str(), 1);
        h.thenModal([&h](HWND box) {
          // The box text goes to stderr so that the EXPECT_EXIT pattern can match it, and Enter
          // then answers the box.
          std::fprintf(stderr, "box: %s\n", controls::MessageBoxText(box).c_str());
          h.key(VK_RETURN);
        });
        CreateWindow("STATIC", "frame", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                     nullptr);
        std::exit(3);   // never reached: the program ends when the box is answered
      },
      ::testing::ExitedWithCode(1),
      "box: The machine directory .*-link cannot be used: it is not a directory\\.\n\n"
      "The program cannot run without it\\.");
}

// Each test gets a running peer that shares the harness's machine directory. The ASSERT ends a
// test at once if the peer did not start.
class OtherProcesses : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    peer = std::make_unique<PeerProcess>(h.machineDir());
    ASSERT_TRUE(peer->started());
  }
  void TearDown() override {
    // The peer is released before the base teardown, in reverse order of SetUp.
    peer.reset();
    CoreTest::TearDown();
  }
  std::unique_ptr<PeerProcess> peer;
};

TEST_F(OtherProcesses, TheirWindowsAreEnumeratedFoundAndReadable) {
  HWND own = MakeTop();
  // Each publish command answers "ok". The second one also gives the window a property Userid with
  // value 47.
  ASSERT_EQ(peer->Command("publish 1 ZelkMonitor"), "ok");
  ASSERT_EQ(peer->Command("publish 2 ZelkClass Userid=47"), "ok");
  HWND monitor = AsHandle(peer->Handle(1));
  HWND client = AsHandle(peer->Handle(2));

  std::vector<HWND> seen;
  EnumWindows(Collect, reinterpret_cast<LPARAM>(&seen));
  // Our own window comes first, then the peer's windows in the order they were published.
  EXPECT_EQ(seen, (std::vector<HWND>{own, monitor, client}));
  // Class lookup ignores case, so "zelkmonitor" finds the class published as ZelkMonitor.
  EXPECT_EQ(FindWindow("zelkmonitor", nullptr), monitor);
  EXPECT_EQ(GetProp(client, "USERID"), reinterpret_cast<HANDLE>(47));
  EXPECT_EQ(GetProp(monitor, "Userid"), nullptr);
  char name[32];
  // The 9 is the length of "ZelkClass" without its terminator.
  EXPECT_EQ(GetClassName(client, name, sizeof name), 9);
  EXPECT_STREQ(name, "ZelkClass");
  EXPECT_FALSE(IsWindow(client)) << "a window of another process is not ours to use";
  // A window owned by another process is not called here, so the send answers 0.
  EXPECT_EQ(SendMessage(client, WM_USER, 0, 0), 0);
}

TEST_F(OtherProcesses, OurWindowsArePublishedWithClassAndProperties) {
  HWND own = MakeTop();
  SetProp(own, "Userid", reinterpret_cast<HANDLE>(-1));
  std::vector<std::string> lines = peer->Call("list");
  // With one window of ours, "list" answers one record line and then a final "done".
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "record " + Hex(own) + " " + kClass + " Userid=-1");
  DestroyWindow(own);
  // Once our window is gone, only the closing "done" is left.
  EXPECT_EQ(peer->Call("list"), (std::vector<std::string>{"done"}));
}

TEST_F(OtherProcesses, PostingReachesTheOtherProcessAndComesBack) {
  HWND own = MakeTop();
  ASSERT_EQ(peer->Command("publish 1 ZelkMonitor"), "ok");
  HWND monitor = AsHandle(peer->Handle(1));
  EXPECT_TRUE(PostMessage(monitor, WM_TIMER, 0, 0));
  // The peer echoes the handle, the message number (275, which is WM_TIMER) and both parameters.
  // The first and last values show the post crossed processes intact.
  EXPECT_EQ(peer->Call("count 1"),
            (std::vector<std::string>{"got " + Hex(monitor) + " 275 0 0", "done"}));

  // 1025 is WM_USER + 1, which the test reads back from our own log.
  ASSERT_EQ(peer->Command("post " + Hex(own) + " 1025 0 0"), "ok");
  // A message from the peer reaches our log only once our loop dispatches it.
  h.pump();
  std::vector<Logged> got = Of(own, WM_USER + 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].wParam, 0u);
}

}  // namespace
}  // namespace telvane::coretest
