// Pictures of the setup program's windows on the headless screen (written under the build
// folder's snapshots/), and the few pixels that prove its colours.
#include "setup_fixture.h"

namespace telvane::setup::testing {
namespace {

std::string SnapshotPath(const std::string& name) {
  const std::string folder = std::string(TELVANE_BINARY_DIR) + "/snapshots";
  std::filesystem::create_directories(folder);
  return folder + "/" + name;
}

using Snapshots = SetupTest;

TEST_F(Snapshots, MainDialogInBothModesAndTheUserDialog) {
  GivenUsers({{"Bob Adams", 1}, {"Ann Lee", 0}, {"Cy Lee", 2}, {"Mary Ann Smith", 3}});
  GivenTypes({"Please call", "Returned your call", "Will call again", "Urgent"});
  Then([this] { EXPECT_TRUE(h.snapshot(hWndFrame, SnapshotPath("setup_users.png"))); });
  Select(1);
  Press(IDC_MODIFY);
  ThenModal([this](HWND dialog) {
    EXPECT_TRUE(h.snapshotScreen(SnapshotPath("setup_edituser_screen.png")));
    EXPECT_TRUE(h.snapshot(dialog, SnapshotPath("setup_edituser.png")));
    QueueKey(VK_ESCAPE);
  });
  Press(IDC_SWITCH);
  Then([this] { EXPECT_TRUE(h.snapshot(hWndFrame, SnapshotPath("setup_types.png"))); });
  Run();
}

TEST(SetupColours, DialogsStayLightGreyOnA350LineScreenWhileItemsUseTheScheme) {
  test::Harness::Options options;
  options.screen = {640, 350};
  test::Harness h(options);
  UseProgramDirectory(h.programDir());
  ASSERT_TRUE(store::WriteUserDirectory(h.programDir() + "/", {{"Al Brown", 0}}));
  h.then([&] {
    EXPECT_EQ(h.pixel(hDlgMain, 4, 4), RGB(192, 192, 192));   // dialog background, outside the panel
    HWND list = GetDlgItem(hDlgMain, IDC_LIST);
    RECT item;
    SendMessage(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(h.pixel(list, item.right - 6, (item.top + item.bottom) / 2), RGB(128, 128, 128));
    EXPECT_TRUE(h.snapshot(hWndFrame, SnapshotPath("setup_users_350.png")));
  });
  h.runProgram([] {
    char commandLine[] = "";
    return ZSetupMain(resources::ZSetupModule(), nullptr, commandLine, SW_SHOWNORMAL);
  });
  UseProgramDirectory({});
}

}  // namespace
}  // namespace telvane::setup::testing
