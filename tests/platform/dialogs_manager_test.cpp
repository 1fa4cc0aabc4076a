// The dialog manager: tab order, groups, Enter, Escape, mnemonics and the default push button,
// on stand-in controls (dialogs_fixture.h).
#include "dialogs_fixture.h"

using namespace dialogs_test;

namespace {

// The tests look these up as "demo", "DEMO", "NoDefault" and "keys", so names match regardless of
// case. In DEMO, WS_GROUP splits the controls into the groups 10; 11-13; 20-23; and 1, 2, 30, 40.
// The tab stops that count are 11, 20, 1, 2, 30 and 40, because 12 is hidden and 13 is disabled.
constexpr const char* kDemo = R"(
DEMO DIALOG 10, 10, 200, 120
STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Demo"
BEGIN
  CONTROL "&Name",  10, "TestLabel",  0,                                          5,  5, 40, 8
  CONTROL "",       11, "TestEdit",   WS_TABSTOP | WS_GROUP,                     50,  5, 80, 10
  CONTROL "Hidden", 12, "TestEdit",   WS_TABSTOP | NOT WS_VISIBLE,               50, 20, 80, 10
  CONTROL "Off",    13, "TestEdit",   WS_TABSTOP | WS_DISABLED,                  50, 35, 80, 10
  CONTROL "&Yes",   20, "TestButton", BS_RADIOBUTTON | WS_TABSTOP | WS_GROUP,     5, 50, 30, 10
  CONTROL "&No",    21, "TestButton", BS_RADIOBUTTON,                            40, 50, 30, 10
  CONTROL "Maybe",  22, "TestButton", BS_RADIOBUTTON | WS_DISABLED,              75, 50, 30, 10
  CONTROL "Later",  23, "TestButton", BS_RADIOBUTTON,                           110, 50, 30, 10
  CONTROL "OK",      1, "TestButton", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP,   5, 70, 40, 14
  CONTROL "Cancel",  2, "TestButton", BS_PUSHBUTTON | WS_TABSTOP,                50, 70, 40, 14
  CONTROL "&Help",  30, "TestButton", BS_PUSHBUTTON | WS_TABSTOP,                95, 70, 40, 14
  CONTROL "",       40, "TestEdit",   ES_MULTILINE | WS_TABSTOP,                  5, 90, 130, 20
END

NODEFAULT DIALOG 0, 0, 100, 50
STYLE WS_POPUP
BEGIN
  CONTROL "", 11, "TestEdit",   WS_TABSTOP, 5, 5, 80, 10
  CONTROL "Go", 5, "TestButton", BS_PUSHBUTTON | WS_TABSTOP, 5, 20, 40, 14
END

KEYS ACCELERATORS
BEGIN
  VK_DELETE, 123, VIRTKEY
  "h", 700, ALT
  "H", 700, ALT
END
)";

// Each test starts with the modeless DEMO dialog shown, active and pumped, and with an empty
// command list, so it sees only the commands its own keys cause.
class DialogManager : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    module_ = Module(kDemo);
    // The 77 must reach WM_INITDIALOG as its lParam.
    dialog_ = CreateDialogParam(module_, "demo", nullptr, RecordingProc, 77);
    ASSERT_NE(dialog_, nullptr);
    ShowWindow(dialog_, SW_SHOW);
    SetActiveWindow(dialog_);
    Pump(dialog_);
    Recorded().commands.clear();
  }
  HWND Item(int id) { return GetDlgItem(dialog_, id); }
  void Key(int vk, unsigned char ch = 0) { Press(vk, ch, dialog_); }
  std::vector<int> CommandIds() {
    std::vector<int> ids;
    for (const Command& c : Recorded().commands) ids.push_back(c.id);
    return ids;
  }
  bool IsDefault(int id) { return (GetWindowLong(Item(id), GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON; }

  HINSTANCE module_ = nullptr;
  HWND dialog_ = nullptr;
};

}  // namespace

// Setup answered TRUE, so edit 11, the first tab stop, was both proposed and focused; the second
// dialog answers FALSE, is still proposed 11, but does not take the focus.
TEST_F(DialogManager, InitDialogNamesTheFirstTabStopAndFocusesItOnTrue) {
  EXPECT_EQ(Recorded().initFocus, Item(11));
  EXPECT_EQ(Recorded().initParam, 77);
  EXPECT_EQ(GetFocus(), Item(11));
  EXPECT_GE(SelectionRequests(Item(11)), 1);   // an edit field gets its text selected

  Recorded() = Record{};
  Recorded().initAnswer = FALSE;
  HWND second = CreateDialogParam(module_, "DEMO", nullptr, RecordingProc, 0);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Recorded().initFocus, GetDlgItem(second, 11));
  EXPECT_NE(GetFocus(), GetDlgItem(second, 11));
}

TEST_F(DialogManager, TabOrderSkipsHiddenDisabledAndNonTabStopsAndWraps) {
  std::vector<int> forward;
  HWND at = nullptr;
  // Starting from nullptr gives the first tab stop; label 10 and radios 21-23 lack WS_TABSTOP, and
  // after 40 the walk wraps to 11, so the seventh step is a repeat.
  for (int i = 0; i < 7; ++i) forward.push_back(Id(at = GetNextDlgTabItem(dialog_, at, FALSE)));
  EXPECT_EQ(forward, (std::vector<int>{11, 20, 1, 2, 30, 40, 11}));

  std::vector<int> backward;
  at = Item(11);
  for (int i = 0; i < 3; ++i) backward.push_back(Id(at = GetNextDlgTabItem(dialog_, at, TRUE)));
  EXPECT_EQ(backward, (std::vector<int>{40, 30, 2}));
}

TEST_F(DialogManager, GroupsRunFromOneWsGroupToTheNext) {
  // The radio group runs from 20 up to but not including OK, the next WS_GROUP; 21 and 23 are
  // reached even though they lack WS_TABSTOP.
  EXPECT_EQ(Id(GetNextDlgGroupItem(dialog_, Item(20), FALSE)), 21);
  EXPECT_EQ(Id(GetNextDlgGroupItem(dialog_, Item(21), FALSE)), 23);   // 22 is disabled
  EXPECT_EQ(Id(GetNextDlgGroupItem(dialog_, Item(23), FALSE)), 20);   // wraps within the group
  EXPECT_EQ(Id(GetNextDlgGroupItem(dialog_, Item(20), TRUE)), 23);
  // The first control starts a group even without WS_GROUP: label 10 is alone in it.
  EXPECT_EQ(Id(GetNextDlgGroupItem(dialog_, Item(10), FALSE)), 10);
}

TEST_F(DialogManager, TabAndShiftTabMoveTheFocus) {
  Key(VK_TAB, '\t');
  EXPECT_EQ(GetFocus(), Item(20));
  Key(VK_TAB, '\t');
  EXPECT_EQ(GetFocus(), Item(1));
  Hold(VK_SHIFT);
  Key(VK_TAB, '\t');
  Key(VK_TAB, '\t');
  Key(VK_TAB, '\t');
  Release(VK_SHIFT);
  EXPECT_EQ(GetFocus(), Item(40));   // 1 → 20 → 11 → wraps to the last tab stop
  // Tabbing onto radio 20 or button 1 clicks nothing, unlike the arrow keys.
  EXPECT_TRUE(CommandIds().empty());
}

TEST_F(DialogManager, ArrowsMoveWithinTheGroupAndSelectRadioButtons) {
  // WM_NEXTDLGCTL with lParam TRUE focuses the control given in wParam without a command, which is
  // why 20 is absent from the list below.
  SendMessage(dialog_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(20)), TRUE);
  ASSERT_EQ(GetFocus(), Item(20));
  // Down and Right both step forward in the group; Up steps back.
  Key(VK_DOWN);
  EXPECT_EQ(GetFocus(), Item(21));
  Key(VK_RIGHT);
  EXPECT_EQ(GetFocus(), Item(23));
  Key(VK_UP);
  EXPECT_EQ(GetFocus(), Item(21));
  EXPECT_EQ(CommandIds(), (std::vector<int>{21, 23, 21}));   // each radio button reached is clicked
}

TEST_F(DialogManager, EnterGivesTheDefaultButtonAndEscapeCancel) {
  // Single-line edit 11 has the focus and does not want Enter, so default button 1 is clicked,
  // with its own handle as lParam.
  Key(VK_RETURN, '\r');
  Key(VK_ESCAPE, 0x1B);
  ASSERT_EQ(Recorded().commands.size(), 2u);
  EXPECT_EQ(Recorded().commands[0].id, IDOK);
  EXPECT_EQ(Recorded().commands[0].code, BN_CLICKED);
  EXPECT_EQ(Recorded().commands[0].lParam, reinterpret_cast<LPARAM>(Item(IDOK)));
  EXPECT_EQ(Recorded().commands[1].id, IDCANCEL);
}

TEST_F(DialogManager, DefaultButtonFollowsTheFocusAmongPushButtons) {
  // Focusing push button 30 takes the default style away from 1.
  SendMessage(dialog_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(30)), TRUE);
  EXPECT_TRUE(IsDefault(30));
  EXPECT_FALSE(IsDefault(1));
  Key(VK_RETURN, '\r');
  Key(VK_TAB, '\t');   // to the multi-line edit, which keeps Enter for itself
  // Moving the focus off the push buttons gives the default back to 1, yet the second Enter stays
  // in the edit.
  EXPECT_TRUE(IsDefault(1));
  EXPECT_FALSE(IsDefault(30));
  Key(VK_RETURN, '\r');
  EXPECT_EQ(CommandIds(), (std::vector<int>{30}));
}

TEST_F(DialogManager, EnterWithoutADefaultButtonGivesIdOk) {
  HWND box = CreateDialog(module_, "NoDefault", nullptr, RecordingProc);
  ASSERT_NE(box, nullptr);
  ShowWindow(box, SW_SHOW);
  SetActiveWindow(box);
  SendMessage(box, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(box, 11)), TRUE);
  Recorded().commands.clear();
  // NoDefault has no default push button, so Enter sends IDOK with lParam 0, since no button sent
  // it, and button 5 is not clicked.
  Press(VK_RETURN, '\r', box);
  ASSERT_EQ(Recorded().commands.size(), 1u);
  EXPECT_EQ(Recorded().commands[0].id, IDOK);
  EXPECT_EQ(Recorded().commands[0].lParam, 0);
}

TEST_F(DialogManager, AltMnemonicsPressButtonsAndLabelsMoveToTheirField) {
  // Each mnemonic search begins after the focused control, so starting on OK fixes which match is
  // found.
  SendMessage(dialog_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(1)), TRUE);
  Hold(VK_MENU);
  Key('H', 'h');   // "&Help": focused and pressed
  EXPECT_EQ(GetFocus(), Item(30));
  Key('N', 'n');   // onwards from Help, wrapping: the label "&Name" gives its field the focus
  EXPECT_EQ(GetFocus(), Item(11));
  Key('N', 'N');   // onwards from the field: "&No", in either case
  Release(VK_MENU);
  EXPECT_EQ(GetFocus(), Item(21));
  // The label passed the focus to 11 without a command, and 'h' and 'n' found "&Help" and "&Name",
  // so matching ignores case.
  EXPECT_EQ(CommandIds(), (std::vector<int>{30, 21}));
}

TEST_F(DialogManager, AcceleratorsComeBeforeTheDialogManager) {
  HACCEL keys = LoadAccelerators(module_, "keys");
  ASSERT_NE(keys, nullptr);
  EXPECT_EQ(LoadAccelerators(module_, "nothing"), nullptr);
  // Passing the table and a target makes Pump translate accelerators before the dialog manager
  // sees the key.
  auto press = [&](int vk, unsigned char ch) { Press(vk, ch, dialog_, keys, dialog_); };

  // Only plain Delete matches; Shift+Delete and Ctrl+Delete produce no command.
  press(VK_DELETE, 0);
  Hold(VK_SHIFT);
  press(VK_DELETE, 0);
  Release(VK_SHIFT);
  Hold(VK_CONTROL);
  press(VK_DELETE, 0);
  Release(VK_CONTROL);
  Hold(VK_MENU);
  press('H', 'h');   // Alt+h: the accelerator, not the "&Help" mnemonic
  Hold(VK_SHIFT);
  press('H', 'H');   // Alt+H
  Release(VK_SHIFT);
  Release(VK_MENU);
  EXPECT_EQ(CommandIds(), (std::vector<int>{123, 700, 700}));
  // Accelerator commands carry lParam 0, unlike a button's BN_CLICKED.
  for (const Command& c : Recorded().commands) EXPECT_EQ(c.lParam, 0);
  EXPECT_EQ(GetFocus(), Item(11));   // the mnemonic did not run
}

TEST_F(DialogManager, MultiLineEditKeepsEnter) {
  // Multi-line edit 40 asks for Enter, so Enter produces no command, while Escape, which the edit
  // does not want, still gives IDCANCEL.
  SendMessage(dialog_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(40)), TRUE);
  Key(VK_RETURN, '\r');
  EXPECT_TRUE(CommandIds().empty());
  Key(VK_ESCAPE, 0x1B);
  EXPECT_EQ(CommandIds(), (std::vector<int>{IDCANCEL}));
}

TEST_F(DialogManager, MessagesOfOtherWindowsAreLeftToTheCaller) {
  // IsDialogMessage is called directly, without the queue: a message for no window is refused, and
  // one addressed to child 11 is handled at once, moving the focus on Tab.
  MSG msg{};
  msg.hwnd = nullptr;
  msg.message = WM_KEYDOWN;
  msg.wParam = VK_TAB;
  EXPECT_FALSE(IsDialogMessage(dialog_, &msg));
  msg.hwnd = Item(11);
  EXPECT_TRUE(IsDialogMessage(dialog_, &msg));
  EXPECT_EQ(GetFocus(), Item(20));
}
