// The client in a program directory that other accounts and other offices share: pipes in
// place of its files, a user folder that is a link, and a second office on the same machine.
#include <sys/stat.h>

#include <cstdint>
#include <fstream>

#include "platform/controls/SystemMessageBox.h"
#include "tests/client/client_fixture.h"
#include "tests/platform/machine_peer_process.h"
#include "tests/support/watchdog.h"

namespace telvane::client::testing {
namespace {

namespace fs = std::filesystem;
using machine::testing::PeerProcess;
using SharedOffice = ClientTest;

// The "Office" property of a client frame whose program directory is `path`, as the registry
// carries it.
std::string OfficeOf(const std::string& path) {
  return std::to_string(static_cast<std::intptr_t>(store::ProgramDirectoryIdentity(path)));
}

TEST_F(SharedOffice, OnlyClientsOfTheSameOfficeCount) {
  // Another office's client serves its own user 1; this office's client, whichever path
  // reaches the program directory, serves Ann Lee.
  const std::string secondOffice = h.windowsDir();
  const std::string sameOfficeByLink = h.windowsDir() + "/office";
  fs::create_symlink(h.programDir(), sameOfficeByLink);
  PeerProcess other(h.machineDir());
  ASSERT_TRUE(other.started());
  ASSERT_EQ(other.Command("publish 1 ZelkClass Userid=1 Office=" + OfficeOf(secondOffice)), "ok");
  GivenOffice();
  Then([] {
    EXPECT_EQ(HomeUser, 1);
    EXPECT_TRUE(IsWindowVisible(hWndFrame));
  });
  EXPECT_EQ(Run("ann"), 0);

  ASSERT_EQ(other.Command("publish 2 ZelkClass Userid=1 Office=" + OfficeOf(sameOfficeByLink)), "ok");
  Answer("Ann Lee is already an active ZELK user", 1);
  EXPECT_EQ(Run("ann"), 0);
  EXPECT_TRUE(closedItself);
}

TEST_F(SharedOffice, APipeForTheUserDirectoryIsAnUnreadableFile) {
  const test::Watchdog watchdog(60);   // an open that waits on the pipe ends the test here
  ASSERT_EQ(::mkfifo((dir() + "ZELK.DAT").c_str(), 0666), 0);
  Answer("Unable to open or locate file\r\nZELK.DAT.  Please run ZSETUP", 1);
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(closedItself);
}

TEST_F(SharedOffice, PipesForTheTypesAndTheProfileReadAsMissingFiles) {
  const test::Watchdog watchdog(60);
  GivenUsers({{"Ann Lee", 1}, {"Zelkova Office", 9}});
  ASSERT_EQ(::mkfifo((dir() + "ZMSGTYPE.DAT").c_str(), 0666), 0);
  fs::create_directories(h.windowsDir());
  ASSERT_EQ(::mkfifo((h.windowsDir() + "/ZELK.INI").c_str(), 0666), 0);
  Then([] {
    EXPECT_EQ(HomeUser, 9);   // the default name, as without a profile
    EXPECT_EQ(TypeCount, 0);
    EXPECT_EQ(GetActiveWindow(), hWndFrame);   // no box is open
  });
  EXPECT_EQ(Run(""), 0);
}

TEST_F(SharedOffice, APipeForTheHelpFileIsReported) {
  const test::Watchdog watchdog(60);
  GivenOffice();
  ASSERT_EQ(::mkfifo((dir() + "ZELK.HLP").c_str(), 0666), 0);
  std::string said;
  Then([] { PostMessage(hDlgSheet, WM_COMMAND, IDC_HELP, 0); });
  Then([this] {
    ASSERT_TRUE(MenuOpen());
    QueueKey(VK_DOWN);
    QueueKey(VK_RETURN);
  });
  ThenModal([this, &said](HWND box) {
    said = controls::MessageBoxText(box);
    QueueKey(VK_RETURN);
  });
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(said, "The help file " + dir() + "ZELK.HLP is not a file.");
}

TEST_F(SharedOffice, NoMessageGoesIntoAUserFolderThatIsALink) {
  GivenOffice();
  const std::string elsewhere = h.windowsDir() + "/elsewhere";
  fs::create_directories(elsewhere);
  fs::remove_all(store::UserFolderPath(dir(), 3));
  fs::create_symlink(elsewhere, store::UserFolderPath(dir(), 3));
  Choose(IDC_TO, 2);
  TypeInto(IDC_FROM, "Dana");
  Press(IDC_SEND);
  PassNotice("Sending telephone message to\r\nCy Young");
  Answer("Unable to create message file\r\n" + dir() + "USER0003/00407E93.MSG", 1);
  Then([] { EXPECT_EQ(Text(IDC_FROM), "Dana"); });
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(fs::is_empty(elsewhere));
}

}  // namespace
}  // namespace telvane::client::testing
