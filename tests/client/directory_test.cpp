// The user and type lists: reloads on the setup program's notices, and the rule that one user is
// served by one client on a machine, with peers in other processes standing for other clients
// and for the monitor program.
#include <cinttypes>
#include <cstdio>

#include "tests/client/client_fixture.h"
#include "tests/platform/machine_peer_process.h"

namespace telvane::client::testing {
namespace {

using machine::testing::PeerProcess;
using DirectoryTest = ClientTest;

std::string HandleText(HWND hwnd) {
  char text[32];
  std::snprintf(text, sizeof text, "%016" PRIx64, static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(hwnd)));
  return text;
}

TEST_F(DirectoryTest, UserNoticeReloadsTheToBox) {
  GivenUsers({{"Ann Lee", 1}, {"Bob Adams", 2}});
  Then([this] {
    EXPECT_EQ(ListTexts(IDC_TO), (std::vector<std::string>{"Ann Lee", "Bob Adams"}));
    GivenUsers({{"Ann Lee", 1}, {"Bob Adams", 2}, {"Cy Young", 3}, {"Di Ross", 4}});
    PostMessage(hWndFrame, WM_USER + 1, 0, 0);
  });
  Then([] {
    EXPECT_EQ(ListTexts(IDC_TO), (std::vector<std::string>{"Ann Lee", "Bob Adams", "Cy Young", "Di Ross"}));
    EXPECT_EQ(UserTable.get(3), 4);
    RECT dropped;
    SendDlgItemMessage(hDlgSheet, IDC_TO, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_EQ(dropped.bottom - dropped.top, 6 * ItemHeight);
    EXPECT_EQ(HomeUser, 1);
  });
  EXPECT_EQ(Run(), 0);
}

// The To box keeps its width however often it is resized for a reload.
TEST_F(DirectoryTest, ManyReloadsKeepTheToBoxInPlace) {
  GivenOffice();
  RECT before{};
  Then([&before] { GetWindowRect(Item(IDC_TO), &before); });
  for (int i = 0; i < 20; ++i) Then([] { SendMessage(hWndFrame, WM_USER + 1, 0, 0); });
  Then([&before] {
    RECT after;
    GetWindowRect(Item(IDC_TO), &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.top, before.top);
  });
  EXPECT_EQ(Run(), 0);
}

TEST_F(DirectoryTest, RemovedHomeUserIsLostAtTheNextNotice) {
  GivenOffice();
  Then([this] {
    EXPECT_EQ(Caption(), "Telvane - Ann Lee");
    GivenUsers({{"Bob Adams", 2}});
    SendMessage(hWndFrame, WM_USER + 1, 0, 0);
    EXPECT_EQ(HomeUser, kNoUser);
    EXPECT_EQ(TimerUser, kNoUser);
    EXPECT_EQ(Caption(), "Telvane");
    EXPECT_EQ(ListTexts(IDC_TO), std::vector<std::string>{"Bob Adams"});
  });
  EXPECT_EQ(Run(), 0);
}

// A client started for the profile's name before that user existed takes the user once added.
TEST_F(DirectoryTest, ProfileUserAddedLaterIsTakenAtTheNextNotice) {
  GivenUsers({{"Bob Adams", 2}});
  GivenProfile("UserName", "Ann Lee");
  Then([this] {
    EXPECT_EQ(HomeUser, kNoUser);
    GivenUsers({{"Ann Lee", 7}, {"Bob Adams", 2}});
    SendMessage(hWndFrame, WM_USER + 1, 0, 0);
    EXPECT_EQ(HomeUser, 7);
    EXPECT_EQ(HomeNameSource, 7);
    EXPECT_EQ(Caption(), "Telvane - Ann Lee");
  });
  EXPECT_EQ(Run(""), 0);
}

TEST_F(DirectoryTest, MissingUserDirectoryAtAReloadKeepsTheListAndLosesTheHomeUser) {
  GivenOffice();
  Then([this] {
    std::filesystem::remove(dir() + "ZELK.DAT");
    PostMessage(hWndFrame, WM_USER + 1, 0, 0);
  });
  Answer("Unable to open or locate file\r\nZELK.DAT.  Please run ZSETUP", 1);
  Then([] {
    EXPECT_EQ(HomeUser, kNoUser);
    EXPECT_EQ(HomeNameSource, -1);
    EXPECT_EQ(ListTexts(IDC_TO).size(), 3u);
    EXPECT_NE(hDlgSheet, nullptr);
  });
  EXPECT_EQ(Run(), 0);
}

// Without a table of ids no name in the To box could be sent to: the box is emptied with it.
TEST_F(DirectoryTest, FailedAllocationAtAReloadEmptiesTheToBox) {
  GivenOffice();
  Then([] {
    system::FailNextGlobalAllocs(1);
    PostMessage(hWndFrame, WM_USER + 1, 0, 0);
  });
  ThenModal([this](HWND box) {
    EXPECT_EQ(test::Harness::text(box, IDC_MSGBOX_TEXT), "Could not allocate user table");
    h.advance(kMessageBoxTimeoutMs);
  });
  Then([] {
    EXPECT_TRUE(ListTexts(IDC_TO).empty());
    EXPECT_FALSE(UserTable.exists());
    EXPECT_EQ(HomeUser, kNoUser);
  });
  Press(IDC_SEND);   // nothing to send to: the empty list opens
  Then([this] {
    EXPECT_TRUE(SendDlgItemMessage(hDlgSheet, IDC_TO, CB_GETDROPPEDSTATE, 0, 0));
    QueueKey(VK_ESCAPE);
  });
  EXPECT_EQ(Run(), 0);
}

TEST_F(DirectoryTest, TypeNoticeReloadsTheTypeBox) {
  GivenOffice();
  Then([this] {
    SendDlgItemMessage(hDlgSheet, IDC_TYPE, CB_SETCURSEL, 2, 0);
    GivenTypes({"Came To See You", "Urgent"});
    PostMessage(hWndFrame, WM_USER + 2, 0, 0);
  });
  Then([] {
    EXPECT_EQ(ListTexts(IDC_TYPE), (std::vector<std::string>{"Came To See You", "Urgent"}));
    EXPECT_EQ(Selection(IDC_TYPE), 0);
    EXPECT_EQ(TypeCount, 2);
  });
  EXPECT_EQ(Run(), 0);
}

// While messages of another user are shown, a reload keeps naming that user as the one shown.
TEST_F(DirectoryTest, ReloadDuringAReadModeLeavesTheShownUser) {
  GivenOffice();
  Then([] {
    SheetMode = SHEETMODE::ReadNew;
    ShownUser = 3;
    ShownUserName = "Cy Young";
    SendMessage(hWndFrame, WM_USER + 1, 0, 0);
    EXPECT_EQ(HomeUser, 1);
    EXPECT_EQ(ShownUser, 3);
    EXPECT_EQ(ShownUserName, "Cy Young");
    SheetMode = SHEETMODE::Compose;
  });
  EXPECT_EQ(Run(), 0);
}

// --- Other processes --------------------------------------------------------------------------

TEST_F(DirectoryTest, UserServedByAnotherClientIsRefusedAtStartUp) {
  PeerProcess other(h.machineDir());
  ASSERT_TRUE(other.started());
  ASSERT_EQ(other.Command("publish 1 ZelkClass Userid=1"), "ok");
  GivenOffice();
  ThenModal([this](HWND box) {
    EXPECT_EQ(test::Harness::text(box, IDC_MSGBOX_TEXT), "Ann Lee is already an active ZELK user");
    EXPECT_FALSE(IsWindowVisible(hWndFrame));
    h.clickControl(box, IDC_MSGBOX_BUTTON1);
  });
  EXPECT_EQ(Run("ann"), 0);
  EXPECT_TRUE(closedItself);
}

// Another user's client, a client that serves nobody (no property) and a class that only
// resembles the client's do not stop a client for user 0.
TEST_F(DirectoryTest, OtherUsersAndClientsWithoutUserDoNotCount) {
  PeerProcess others(h.machineDir());
  ASSERT_TRUE(others.started());
  ASSERT_EQ(others.Command("publish 1 ZelkClass Userid=2"), "ok");
  ASSERT_EQ(others.Command("publish 2 ZelkClass"), "ok");
  ASSERT_EQ(others.Command("publish 3 ZelkClas Userid=0"), "ok");
  GivenUsers({{"Ann Lee", 0}, {"Bob Adams", 2}});
  Then([&others] {
    EXPECT_EQ(HomeUser, 0);
    EXPECT_TRUE(IsWindowVisible(hWndFrame));
    // The peer sees this frame with its class and its user.
    bool seen = false;
    for (const std::string& line : others.Call("list")) {
      seen = seen || (line.find(" ZelkClass ") != std::string::npos && line.find("Userid=0") != std::string::npos);
    }
    EXPECT_TRUE(seen);
  });
  EXPECT_EQ(Run(), 0);
}

// A class whose name begins with the client's counts as the client's.
TEST_F(DirectoryTest, ClassesThatBeginWithTheClientsNameCount) {
  PeerProcess other(h.machineDir());
  ASSERT_TRUE(other.started());
  ASSERT_EQ(other.Command("publish 1 ZelkClassic Userid=2"), "ok");
  GivenUsers({{"Ann Lee", 0}, {"Bob Adams", 2}});
  Answer("Bob Adams is already an active ZELK user", 1);
  EXPECT_EQ(Run("Bob"), 0);
}

// At a reload that finds the home user served elsewhere, this client lets the user go, so that
// no two clients ever serve one user.
TEST_F(DirectoryTest, ReloadFindingTheUserServedElsewhereLetsTheUserGo) {
  GivenUsers({{"Ann Lee", 1}, {"Bob Adams", 2}});
  PeerProcess other(h.machineDir());
  ASSERT_TRUE(other.started());
  Then([&other] {
    EXPECT_EQ(HomeUser, 1);
    ASSERT_EQ(other.Command("publish 1 ZelkClass Userid=1"), "ok");
    PostMessage(hWndFrame, WM_USER + 1, 0, 0);
  });
  Answer("Ann Lee is already an active ZELK user", 1);
  Then([&other] {
    EXPECT_EQ(HomeUser, kNoUser);
    EXPECT_EQ(Caption(), "Telvane");
    EXPECT_EQ(GetProp(hWndFrame, kUserIdProperty), nullptr);
    EXPECT_NE(hDlgSheet, nullptr);
    for (const std::string& line : other.Call("list")) EXPECT_EQ(line.find("Userid=1"), std::string::npos) << line;
  });
  EXPECT_EQ(Run(), 0);
}

TEST_F(DirectoryTest, NoticePostedFromAnotherProcessReloadsTheList) {
  GivenUsers({{"Ann Lee", 1}});
  PeerProcess setup(h.machineDir());
  ASSERT_TRUE(setup.started());
  Then([this, &setup] {
    GivenUsers({{"Ann Lee", 1}, {"Bob Adams", 2}});
    EXPECT_EQ(setup.Command("post " + HandleText(hWndFrame) + " 1025 0 0"), "ok");
  });
  Then([] { EXPECT_EQ(ListTexts(IDC_TO), (std::vector<std::string>{"Ann Lee", "Bob Adams"})); });
  EXPECT_EQ(Run(), 0);
}

TEST_F(DirectoryTest, MonitorHearsOfEverySend) {
  GivenUsers({{"Ann Lee", 1}});
  PeerProcess monitor(h.machineDir());
  ASSERT_TRUE(monitor.started());
  ASSERT_EQ(monitor.Command("publish 1 ZelkMonitor"), "ok");
  Press(IDC_SEND);
  PassNotice("Sending telephone message to\r\nAnn Lee");
  Then([&monitor] {
    const std::vector<std::string> got = monitor.Call("count 1");
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front(), "got " + HandleText(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(monitor.Handle(1)))) +
                               " 275 0 0");
  });
  EXPECT_EQ(Run(), 0);
}

}  // namespace
}  // namespace telvane::client::testing
