// Every window of the setup program on every kind of screen, from 640 x 350 to a HiDPI screen at
// twice the scale: each lies on the screen and no control is cut by its parent; a snapshot of the
// whole screen with each (zsetup_<window>_<screen>.png).
#include "kit/kit.h"
#include "setup_fixture.h"

namespace telvane::setup::testing {
namespace {

std::string ScreenShotName(const std::string& window, const test::ScreenCase& screen) {
  return "zsetup_" + window + "_" + screen.name + ".png";
}

class SetupScreens : public SetupTest, public ::testing::WithParamInterface<test::ScreenCase> {
 protected:
  SetupScreens() : SetupTest(test::OptionsFor(GetParam())) {}

  void Look(HWND top, const std::string& name) {
    SCOPED_TRACE(name);
    EXPECT_EQ(test::Harness::misfits(top), "");
    h.snapshotScreen(ScreenShotName(name, GetParam()));
  }
};

TEST_P(SetupScreens, EveryWindowFitsTheScreen) {
  GivenUsers({{"Bob Adams", 1}, {"Ann Lee", 0}, {"Mary Ann Smith", 3}});
  GivenTypes({"Please call", "Returned your call", "Urgent"});
  Then([this] { Look(hWndFrame, "main"); });
  Select(1);
  Press(IDC_MODIFY);
  ThenModal([this](HWND dialog) {
    Look(dialog, "edituser");
    QueueKey(VK_ESCAPE);
  });
  Then([this] { SendMessage(hWndFrame, WM_SYSCOMMAND, IDM_ABOUT, 0); });
  ThenModal([this](HWND about) {
    Look(about, "about");
    QueueKey(VK_RETURN);
  });
  Press(IDC_SWITCH);
  Press(IDC_ADD);
  ThenModal([this](HWND dialog) {
    Look(dialog, "edittype");
    h.type("Came to see you");
    h.clickControl(dialog, IDC_TYPEOK);
  });
  Press(IDC_EXIT);
  ThenModal([this](HWND box) {
    Look(box, "message_box");
    h.clickControl(box, IDC_MSGBOX_BUTTON2);
  });
  Run();
}

INSTANTIATE_TEST_SUITE_P(Screens, SetupScreens, ::testing::ValuesIn(test::kEveryScreen),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace telvane::setup::testing
