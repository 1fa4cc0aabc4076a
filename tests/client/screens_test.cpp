// Every window of the client on every kind of screen, from 640 x 350 to a HiDPI screen at twice
// the scale: each lies on the screen and no control is cut by its parent; a snapshot of the whole
// screen with each (zelk_<window>_<screen>.png).
#include <filesystem>

#include "tests/client/reading_fixture.h"

namespace telvane::client::testing {
namespace {

std::string ScreenShotName(const std::string& window, const test::ScreenCase& screen) {
  return "zelk_" + window + "_" + screen.name + ".png";
}

class ClientScreens : public ReadingTest, public ::testing::WithParamInterface<test::ScreenCase> {
 protected:
  // The file name dialog lists the current folder: the program directory, the same at every run.
  ClientScreens() : ReadingTest(test::OptionsFor(GetParam())), saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(h.programDir());
  }
  ~ClientScreens() override { std::filesystem::current_path(saved_); }
  std::filesystem::path saved_;

  // Checks the window, and the snapshot of the screen with it.
  void Look(HWND top, const std::string& name) {
    SCOPED_TRACE(name);
    EXPECT_EQ(test::Harness::misfits(top), "");
    h.snapshotScreen(ScreenShotName(name, GetParam()));
  }
};

TEST_P(ClientScreens, EveryWindowFitsTheScreen) {
  GivenOffice();
  std::filesystem::copy_file(std::string(TELVANE_SOURCE_DIR) + "/help/ZELK.HLP", dir() + "ZELK.HLP");
  // Bob's folder is gone, so that sending to him fails with the path of the message file.
  std::filesystem::remove_all(store::UserFolderPath(dir(), 2));

  Then([this] { Look(hWndFrame, "sheet"); });
  Then([this] { h.command(hDlgSheet, IDM_ABOUT); });
  ThenModal([this](HWND about) {
    Look(about, "about");
    QueueKey(VK_RETURN);
  });
  Then([this] { h.command(hDlgSheet, IDM_INDEX); });
  Then([this] {
    HWND help = FindWindow(help::kHelpWindowClass, nullptr);
    ASSERT_NE(help, nullptr);
    Look(help, "help");
    SendMessage(help, WM_CLOSE, 0, 0);
  });
  Then([this] { h.command(hDlgSheet, IDM_OPTIONS); });
  ThenModal([this](HWND options) {
    Look(options, "options");
    QueueKey(VK_ESCAPE);
  });
  // Reading, after the sign-in dialog. The messages come after the first check for new ones,
  // so that no notice shows before.
  Then([this] { GivenNew(1, {"Dana Price", "Carl Ortiz"}); });
  Press(IDC_READ);
  ThenModal([this](HWND signIn) {
    Look(signIn, "sign_in");
    h.clickControl(signIn, IDC_USER_OK);
  });
  Then([this] { Look(hWndFrame, "reading"); });
  Then([this] { h.command(hDlgSheet, IDM_TOFILE); });
  ThenModal([this](HWND fileDialog) {
    h.fixTemporaryName(fileDialog, 304);   // the path, in the harness's temporary folder
    Look(fileDialog, "file_dialog");
    QueueKey(VK_ESCAPE);
  });
  Press(IDC_READ);   // Edit: back to a blank form
  Choose(IDC_TO, 1);
  Press(IDC_SEND);
  PassNotice("Sending telephone message to\r\nBob Adams");
  ThenModal([this](HWND box) {
    EXPECT_EQ(test::Harness::text(box, IDC_MSGBOX_TEXT).rfind("Unable to create message file\r\n", 0), 0u);
    h.fixTemporaryName(box, IDC_MSGBOX_TEXT);   // the path, in the harness's temporary folder
    Look(box, "message_box");
    QueueKey(VK_RETURN);
  });
  // Exit leaves the client as an icon at the bottom of the screen.
  Key('X', test::Harness::kAlt);
  Then([this] {
    ASSERT_TRUE(IsIconic(hWndFrame));
    const RECT icon = h.display().rect(reinterpret_cast<std::uintptr_t>(hWndFrame));
    EXPECT_EQ(icon.bottom, GetSystemMetrics(SM_CYSCREEN));
    h.snapshotScreen(ScreenShotName("icon", GetParam()));
  });
  EXPECT_EQ(Run(), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, ClientScreens, ::testing::ValuesIn(test::kEveryScreen),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace telvane::client::testing
