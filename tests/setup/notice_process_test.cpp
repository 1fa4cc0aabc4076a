// The change notices reach other processes on the machine: peers that publish windows of the
// client's and the monitor's classes in the machine registry stand for running copies of them.
#include <cinttypes>
#include <cstdio>
#include <map>

#include "setup_fixture.h"
#include "tests/platform/machine_peer_process.h"

namespace telvane::setup::testing {
namespace {

using machine::testing::PeerProcess;

// Posted last to every peer, so that everything the setup program posted has arrived before it.
constexpr UINT kEndOfTest = WM_USER + 100;

// The messages each window of the peer received before kEndOfTest, by handle.
std::map<std::uint64_t, std::vector<UINT>> Received(PeerProcess& peer) {
  std::map<std::uint64_t, std::vector<UINT>> received;
  for (const std::string& line : peer.Call("until " + std::to_string(kEndOfTest))) {
    std::uint64_t handle = 0;
    unsigned message = 0;
    unsigned long long wParam = 0;
    long long lParam = 0;
    if (std::sscanf(line.c_str(), "got %" SCNx64 " %u %llu %lld", &handle, &message, &wParam, &lParam) != 4) continue;
    EXPECT_EQ(wParam, 0u);
    EXPECT_EQ(lParam, 0);
    if (message != kEndOfTest) received[handle].push_back(message);
  }
  return received;
}

void PostEndOfTest(const PeerProcess& peer, std::uint64_t serial) {
  PostMessage(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(peer.Handle(serial))), kEndOfTest, 0, 0);
}

using NoticeProcesses = SetupTest;
using Notices = std::vector<UINT>;

TEST_F(NoticeProcesses, EveryClientWindowAndTheMonitorGetOneNoticePerSave) {
  PeerProcess clients(h.machineDir());
  PeerProcess otherClient(h.machineDir());
  PeerProcess monitor(h.machineDir());
  ASSERT_TRUE(clients.started() && otherClient.started() && monitor.started());
  ASSERT_EQ(clients.Command("publish 1 ZelkClass Userid=0"), "ok");
  ASSERT_EQ(clients.Command("publish 2 ZelkClass Userid=1"), "ok");
  ASSERT_EQ(otherClient.Command("publish 1 ZelkClass Userid=2"), "ok");
  ASSERT_EQ(monitor.Command("publish 1 ZelkMonitor"), "ok");

  AddUser("Al Brown");
  Press(IDC_SAVE);
  Press(IDC_SWITCH);
  AddType("Called");
  Press(IDC_SAVE);
  Then([&] {
    PostEndOfTest(clients, 2);
    PostEndOfTest(otherClient, 1);
    PostEndOfTest(monitor, 1);
  });
  Run();

  const auto atClients = Received(clients);
  EXPECT_EQ(atClients.at(clients.Handle(1)), (Notices{WM_USER + 1, WM_USER + 2}));
  EXPECT_EQ(atClients.at(clients.Handle(2)), (Notices{WM_USER + 1, WM_USER + 2}));
  EXPECT_EQ(Received(otherClient).at(otherClient.Handle(1)), (Notices{WM_USER + 1, WM_USER + 2}));
  const auto atMonitor = Received(monitor);
  EXPECT_EQ(atMonitor.at(monitor.Handle(1)), Notices{WM_USER + 1});
}

TEST_F(NoticeProcesses, FailedSaveTellsNobody) {
  PeerProcess client(h.machineDir());
  ASSERT_TRUE(client.started());
  ASSERT_EQ(client.Command("publish 1 ZelkClass"), "ok");
  Press(IDC_SWITCH);
  Then([this] {
    // A folder in the file's place once the program runs: the save cannot go on.
    std::filesystem::create_directories(dir() + "ZMSGTYPE.DAT/keep");
  });
  Press(IDC_SAVE);
  Answer("Unable to read file\r\n" + dir() + "ZMSGTYPE.DAT", 1);
  Then([&] { PostEndOfTest(client, 1); });
  Run();
  EXPECT_TRUE(Received(client).empty());
}

}  // namespace
}  // namespace telvane::setup::testing
