// Snapshots of the setup program's windows on the headless screen, and the few pixels that prove
// its colours.
#include "setup_fixture.h"

namespace telvane::setup::testing {
namespace {

using Snapshots = SetupTest;

// The queued steps run in order once Run starts the loop. The users view is snapshotted first,
// then the modify dialog for list index 1, then the types view.
TEST_F(Snapshots, MainDialogInBothModesAndTheUserDialog) {
  GivenUsers({{"Bob Adams", 1}, {"Ann Lee", 0}, {"Cy Lee", 2}, {"Mary Ann Smith", 3}});
  GivenTypes({"Please call", "Returned your call", "Will call again", "Urgent"});
  Then([this] { h.snapshot(hWndFrame, "setup_users.png"); });
  Select(1);
  Press(IDC_MODIFY);
  ThenModal([this](HWND dialog) {
    h.snapshotScreen("setup_edituser_screen.png");
    h.snapshot(dialog, "setup_edituser.png");
    // Escape closes the dialog without a change, so the switch that follows acts on the main
    // dialog.
    QueueKey(VK_ESCAPE);
  });
  Press(IDC_SWITCH);
  Then([this] { h.snapshot(hWndFrame, "setup_types.png"); });
  EXPECT_EQ(Run(), 0);
}

class SetupColours : public SetupTest {
 protected:
  // These options give a 640 by 350 headless screen, the height the test below is named for.
  SetupColours() : SetupTest(test::Harness::Options{{640, 350}, {}}) {}
};

TEST_F(SetupColours, DialogsStayLightGreyOnA350LineScreenWhileItemsUseTheScheme) {
  GivenUsers({{"Al Brown", 0}});
  Then([this] {
    EXPECT_EQ(h.pixel(hDlgMain, 4, 4), RGB(192, 192, 192));   // dialog background, outside the panel
    HWND list = GetDlgItem(hDlgMain, IDC_LIST);
    RECT item;
    SendMessage(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
    // The sample point is 6 pixels in from the right edge of the first item, halfway between its
    // top and bottom.
    EXPECT_EQ(h.pixel(list, item.right - 6, (item.top + item.bottom) / 2), RGB(128, 128, 128));
    h.snapshot(hWndFrame, "setup_users_350.png");
  });
  EXPECT_EQ(Run(), 0);
}

}  // namespace
}  // namespace telvane::setup::testing
