// The main dialog: start, switching lists, routing of commands and keys, leaving.
#include "setup_fixture.h"

namespace telvane::setup::testing {
namespace {

using MainDialog = SetupTest;

// Two users are written to the store before the run, and the step runs when the program first
// waits for input, so every check here sees the state right after start-up.
TEST_F(MainDialog, StartsWithTheUsersFirstSelectedAndFrameAroundTheDialog) {
  GivenUsers({{"Al Brown", 0}, {"Bo Cole", 1}});
  Then([] {
    EXPECT_EQ(test::Harness::text(hWndFrame), "Telvane - Setup");
    EXPECT_EQ(test::Harness::text(hDlgMain, IDC_TITLE), "Telvane User Names");
    EXPECT_EQ(test::Harness::text(hDlgMain, IDC_SWITCH), "Message Types");
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Al Brown", "Bo Cole"}));
    EXPECT_EQ(Selection(), 0);
    EXPECT_EQ(GetFocus(), List());
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(hDlgMain, IDC_PANEL)));
    // The dialog fills the frame's client area exactly, and the frame is centred.
    RECT dialog, client, frame;
    GetWindowRect(hDlgMain, &dialog);
    GetClientRect(hWndFrame, &client);
    GetWindowRect(hWndFrame, &frame);
    // The dialog's outer size must equal the frame's client size, with width and height checked
    // separately.
    EXPECT_EQ(client.right, dialog.right - dialog.left);
    EXPECT_EQ(client.bottom, dialog.bottom - dialog.top);
    POINT origin{0, 0};
    ClientToScreen(hWndFrame, &origin);
    EXPECT_EQ(origin.x, dialog.left);
    EXPECT_EQ(origin.y, dialog.top);
    // The frame is centred on a 640-wide screen with integer division: for a dialog 400 wide, (640
    // - 400 - 1) / 2 = 119, which leaves 121 pixels on the right.
    EXPECT_EQ(frame.left, (640 - (dialog.right - dialog.left) - 1) / 2);
  });
  EXPECT_EQ(Run(), 0);
}

// There are no data files, so both lists start empty, and adding the first user is what enables
// Delete and Modify.
TEST_F(MainDialog, WithoutFilesStartsEmptyWithDeleteAndModifyDisabled) {
  Then([] {
    EXPECT_TRUE(ListTexts().empty());
    EXPECT_FALSE(Enabled(IDC_DELETE));
    EXPECT_FALSE(Enabled(IDC_MODIFY));
  });
  AddUser("Al Brown");
  Then([] {
    EXPECT_TRUE(Enabled(IDC_DELETE));
    EXPECT_TRUE(Enabled(IDC_MODIFY));
  });
  Run();
}

TEST_F(MainDialog, SwitchingShowsTheOtherListAndItsButtons) {
  GivenUsers({{"Al Brown", 0}, {"Bo Cole", 1}});
  // Entry 1 is clicked before the switch so that the return to the user list can show whether that
  // selection survives.
  Select(1);
  Press(IDC_SWITCH);
  Then([] {
    EXPECT_EQ(ListMode, LISTMODE::Types);
    EXPECT_EQ(test::Harness::text(hDlgMain, IDC_TITLE), "Telvane Message Types");
    EXPECT_EQ(test::Harness::text(hDlgMain, IDC_SWITCH), "User Names");
    EXPECT_TRUE(ListTexts().empty());
    EXPECT_FALSE(Enabled(IDC_DELETE));
    EXPECT_FALSE(Enabled(IDC_MODIFY));
  });
  AddType("Called");
  Then([] {
    EXPECT_TRUE(Enabled(IDC_DELETE));
    EXPECT_TRUE(Enabled(IDC_MODIFY));
  });
  Press(IDC_SWITCH);
  Then([] {
    EXPECT_EQ(test::Harness::text(hDlgMain, IDC_TITLE), "Telvane User Names");
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Al Brown", "Bo Cole"}));
    // The earlier click on entry 1 is not kept: the list comes back with its first entry selected.
    EXPECT_EQ(Selection(), 0);
    EXPECT_TRUE(Enabled(IDC_DELETE));
  });
  Run();
}

TEST_F(MainDialog, DoubleClickOpensTheEntryForModificationAndSingleClickSelects) {
  GivenUsers({{"Al Brown", 0}, {"Bo Cole", 1}});
  Select(1);
  Then([] { EXPECT_EQ(Selection(), 1); });   // no dialog: a step would be missing otherwise
  // The double click lands on entry 0 while entry 1 is selected, so the dialog must open on the
  // clicked entry and not on the current selection.
  Then([this] { h.doubleClick(List(), ItemPoint(0)); });
  ThenModal([](HWND dialog) {
    EXPECT_EQ(test::Harness::text(dialog, IDC_USERTITLE), "Update a user");
    EXPECT_EQ(test::Harness::text(dialog, IDC_USERNAME), "Al Brown");
    EndDialog(dialog, IDC_USERCANCEL);
  });
  Then([] {
    // Cancelling the dialog leaves the users unmodified and puts focus back on the list, and
    // EditCommand records the list as where the edit came from.
    EXPECT_EQ(EditCommand, IDC_LIST);
    EXPECT_FALSE(UsersModified);
    EXPECT_EQ(GetFocus(), List());
  });
  Run();
}

TEST_F(MainDialog, EnterDoesNothing) {
  GivenUsers({{"Al Brown", 0}});
  Then([this] {
    SetFocus(List());
    QueueKey(VK_RETURN);
  });
  Then([] {
    EXPECT_TRUE(IsWindow(hDlgMain));
    EXPECT_EQ(GetActiveWindow(), hWndFrame);   // no dialog opened
    EXPECT_FALSE(UsersModified);
  });
  EXPECT_EQ(Run(), 0);
}

// Alt+Shift+U has to work like Alt+U, so the accelerators must match the letter whatever the Shift
// state.
TEST_F(MainDialog, AcceleratorsReachTheDialogInEitherCase) {
  GivenUsers({{"Al Brown", 0}});
  Key('T', test::Harness::kAlt);
  Then([] { EXPECT_EQ(ListMode, LISTMODE::Types); });
  Key('U', test::Harness::kAlt | test::Harness::kShift);
  Then([] { EXPECT_EQ(ListMode, LISTMODE::Users); });
  Key('M', test::Harness::kAlt);
  ThenModal([this](HWND dialog) {
    EXPECT_EQ(test::Harness::text(dialog, IDC_USERNAME), "Al Brown");
    QueueKey(VK_ESCAPE);
  });
  // Nothing has been modified, so Alt+X leaves without any question, and no step may remain queued
  // after it.
  Key('X', test::Harness::kAlt);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(hDlgMain, nullptr);
  EXPECT_EQ(h.pendingSteps(), 0u);
}

// Types are on screen when Exit is pressed, yet the users question must still come first.
TEST_F(MainDialog, ExitAsksAboutUsersFirstThenTypesWhicheverListIsShown) {
  GivenUsers({{"Al Brown", 0}});
  GivenTypes({"Called"});
  AddUser("Bo Cole");
  Press(IDC_SWITCH);
  AddType("Urgent");
  Press(IDC_EXIT);
  // Button 1 saves the users, so Bo Cole is stored with id 1.
  Answer("Users have been modified.  Do you want to save the data?", 1);
  // Button 2 declines, so the stored types keep only "Called" and "Urgent" is lost.
  Answer("Message types have been modified.  Do you want to save the data?", 2);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(StoredUsers(), (std::vector<store::UserEntry>{{"Al Brown", 0}, {"Bo Cole", 1}}));
  EXPECT_EQ(StoredTypes(), std::vector<std::string>{"Called"});
  // Saving the new user also creates a folder named after its id, 1, with its USER file inside.
  EXPECT_TRUE(Exists("USER0001/USER"));
}

TEST_F(MainDialog, ClosingTheFrameAsksLikeExit) {
  GivenTypes({"Called"});
  Press(IDC_SWITCH);
  // The switch selects the first type, so Delete removes "Called" and leaves the list empty.
  Press(IDC_DELETE);
  Then([] { PostMessage(hWndFrame, WM_CLOSE, 0, 0); });
  Answer("Message types have been modified.  Do you want to save the data?", 1);
  EXPECT_EQ(Run(), 0);
  // Saving the emptied list writes an empty file rather than removing it.
  EXPECT_EQ(FileBytes("ZMSGTYPE.DAT").size(), 0u);
}

TEST_F(MainDialog, EscapeAnswerToTheQuestionSkipsTheSave) {
  GivenUsers({{"Al Brown", 0}});
  Press(IDC_DELETE);
  Press(IDC_EXIT);
  // Escape on the save question must act as neither Yes nor No: the deletion is dropped and Al
  // Brown stays stored.
  ThenModal([this](HWND) { QueueKey(VK_ESCAPE); });
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(StoredUsers(), (std::vector<store::UserEntry>{{"Al Brown", 0}}));
}

// Cancel, and Escape in the main dialog, leave at once: no question, nothing saved.
class LeavingAtOnce : public SetupTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LeavingAtOnce, WithoutQuestions) {
  GivenUsers({{"Al Brown", 0}});
  AddUser("Bo Cole");
  // A true parameter presses Cancel; false sends Escape with focus on the list. Both must close
  // the dialog and the frame and leave Bo Cole unsaved.
  if (GetParam()) {
    Press(IDC_CANCEL);
  } else {
    Then([this] {
      SetFocus(List());
      QueueKey(VK_ESCAPE);
    });
  }
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(hDlgMain, nullptr);
  EXPECT_EQ(hWndFrame, nullptr);
  EXPECT_EQ(StoredUsers(), (std::vector<store::UserEntry>{{"Al Brown", 0}}));
  EXPECT_EQ(h.pendingSteps(), 0u);
}

INSTANTIATE_TEST_SUITE_P(CancelOrEscape, LeavingAtOnce, ::testing::Bool());

TEST_F(MainDialog, AboutBoxFromTheSystemMenuNamesTheSetupProgram) {
  GivenUsers({{"Al Brown", 0}});
  Then([] {
    HMENU menu = GetSystemMenu(hWndFrame, FALSE);
    const int count = GetMenuItemCount(menu);
    char text[40] = "";
    GetMenuString(menu, IDM_ABOUT, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "About ZELK Setup...");
    EXPECT_EQ(GetMenuItemID(menu, count - 1), static_cast<UINT>(IDM_ABOUT));
    // Focus is moved to Add before the About box opens, so the final check shows that closing the
    // box puts focus on the list instead of back on Add.
    SetFocus(GetDlgItem(hDlgMain, IDC_ADD));
    PostMessage(hWndFrame, WM_SYSCOMMAND, IDM_ABOUT, 0);
  });
  ThenModal([this](HWND about) {
    EXPECT_EQ(test::Harness::text(about, 1), "ZELK Setup");
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(about, 9)));
    QueueKey(VK_RETURN);
  });
  Then([] { EXPECT_EQ(GetFocus(), List()); });
  Run();
}

}  // namespace
}  // namespace telvane::setup::testing
