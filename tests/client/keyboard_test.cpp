// The sheet by keyboard: Enter and Tab between the fields, the Delete key, Alt with a letter.
#include "tests/client/client_fixture.h"

namespace telvane::client::testing {
namespace {

using KeyboardTest = ClientTest;

TEST_F(KeyboardTest, EnterMovesThroughTheFormFields) {
  GivenOffice();
  // Enter moves on from To, From, Of, Phone and the type box; the message field takes Enter
  // as a new line.
  WalkFocus({IDC_TO, IDC_FROM, IDC_OF, IDC_PHONE, IDC_TYPE, IDC_MESSAGE}, VK_RETURN);
  Key(VK_RETURN);
  Then([] {
    EXPECT_EQ(FocusId(), IDC_MESSAGE);
    EXPECT_EQ(Text(IDC_MESSAGE), "\r\n");
  });
  EXPECT_EQ(Run(), 0);
}

// The Enter that closes a box goes up in the sheet afterwards: it must not move the focus on.
TEST_F(KeyboardTest, EnterThatClosedABoxLeavesTheFocusWhereItIs) {
  GivenUsers({{"Ann Lee", 1}});
  Press(IDC_SEND);
  ThenModal([this](HWND) { QueueKey(VK_RETURN); });   // the notice closes at a key press
  Then([this] {
    EXPECT_EQ(MessagesOf(1).size(), 1u);
    EXPECT_EQ(FocusId(), IDC_TO);
  });
  // The next Enter pressed in the sheet moves on as usual.
  Key(VK_RETURN);
  Then([] { EXPECT_EQ(FocusId(), IDC_FROM); });
  EXPECT_EQ(Run(), 0);
}

TEST_F(KeyboardTest, TabFollowsTheTemplateOrderAndSkipsHiddenControls) {
  GivenOffice();
  const std::vector<int> order{IDC_TO,       IDC_FROM, IDC_OF,   IDC_PHONE, IDC_TYPE,  IDC_MESSAGE,
                               IDC_OPERATOR, IDC_HELP, IDC_SEND, IDC_READ,  IDC_ERASE, IDC_EXIT, IDC_TO};
  WalkFocus(order, VK_TAB);
  EXPECT_EQ(Run(), 0);
}

TEST_F(KeyboardTest, ShiftTabGoesBack) {
  GivenOffice();
  WalkFocus({IDC_TO, IDC_EXIT, IDC_ERASE}, VK_TAB, test::Harness::kShift);
  EXPECT_EQ(Run(), 0);
}

// In Compose the Delete key is the mark command, which does nothing there: not even in an edit.
TEST_F(KeyboardTest, DeleteKeyChangesNothingInCompose) {
  GivenOffice();
  TypeInto(IDC_FROM, "abc");
  Then([this] {
    SendDlgItemMessage(hDlgSheet, IDC_FROM, EM_SETSEL, 0, MAKELONG(0, 0));
    QueueKey(VK_DELETE);
  });
  Then([this] {
    EXPECT_EQ(Text(IDC_FROM), "abc");
    EXPECT_EQ(FocusId(), IDC_FROM);
    EXPECT_FALSE(IsWindowVisible(Item(IDC_DELETE)));
    for (WORD user : {1, 2, 3}) EXPECT_TRUE(MessagesOf(user).empty());
  });
  EXPECT_EQ(Run(), 0);
}

TEST_F(KeyboardTest, AltSSendsAndAltEErasesInCompose) {
  GivenUsers({{"Ann Lee", 1}});
  TypeInto(IDC_FROM, "Dana");
  Then([this] { QueueKey('S', test::Harness::kAlt); });
  PassNotice("Sending telephone message to\r\nAnn Lee");
  Then([this] {
    EXPECT_EQ(MessagesOf(1).size(), 1u);
    SetFocus(Item(IDC_FROM));
    h.type("Eve");
    QueueKey('E', test::Harness::kAlt);
  });
  Then([] { EXPECT_EQ(Text(IDC_FROM), ""); });
  EXPECT_EQ(Run(), 0);
}

// Alt+O (Old), Alt+N (New) and Alt+U (User) have nothing to do in Compose; Alt+R is Read.
TEST_F(KeyboardTest, ReadingKeysDoNothingInCompose) {
  GivenOffice();
  TypeInto(IDC_FROM, "Dana");
  for (char letter : {'O', 'N', 'U'}) {
    Then([this, letter] { QueueKey(letter, test::Harness::kAlt); });
    Then([letter] {
      SCOPED_TRACE(letter);
      EXPECT_EQ(SheetMode, SHEETMODE::Compose);
      EXPECT_EQ(Text(IDC_FROM), "Dana");
      EXPECT_EQ(GetActiveWindow(), hWndFrame);   // no dialog or box opened
      EXPECT_FALSE(MenuOpen());
      EXPECT_FALSE(IsIconic(hWndFrame));
    });
  }
  Key('R', test::Harness::kAlt);
  ThenModal([this](HWND dialog) {
    EXPECT_EQ(test::Harness::text(dialog), "Select A User");
    QueueKey(VK_ESCAPE);
  });
  Then([] {
    EXPECT_EQ(SheetMode, SHEETMODE::Compose);
    EXPECT_EQ(Text(IDC_FROM), "Dana");
  });
  EXPECT_EQ(Run(), 0);
}

// In the read modes Alt+S stands for Save, and does nothing while Save is disabled.
TEST_F(KeyboardTest, AltSInAReadModeIsSaveOnlyWhenSaveIsEnabled) {
  GivenUsers({{"Ann Lee", 1}});
  Then([this] {
    SheetMode = SHEETMODE::ReadNew;
    ShowWindow(Item(IDC_SAVE), SW_SHOW);
    EnableWindow(Item(IDC_SAVE), FALSE);
    QueueKey('S', test::Harness::kAlt);
  });
  Then([this] {
    EXPECT_TRUE(MessagesOf(1).empty());   // not a send
    EXPECT_FALSE(MenuOpen());
    EnableWindow(Item(IDC_SAVE), TRUE);
    QueueKey('S', test::Harness::kAlt);
  });
  Then([this] {
    EXPECT_TRUE(MenuOpen());   // the Save menu
    QueueKey(VK_ESCAPE);
  });
  Then([] { SheetMode = SHEETMODE::Compose; });
  EXPECT_EQ(Run(), 0);
}

struct ExitCase {
  const char* commandLine;
  bool ends;
};

// Exit minimizes the client, which keeps running; after "/m " it ends the program.
TEST_F(KeyboardTest, AltXExitsAsTheCommandLineSays) {
  GivenOffice();
  for (const ExitCase& c : {ExitCase{"Ann Lee", false}, ExitCase{"/m Ann Lee", true}}) {
    SCOPED_TRACE(c.commandLine);
    Then([this] { QueueKey('X', test::Harness::kAlt); });
    if (!c.ends) {
      Then([] {
        EXPECT_TRUE(IsIconic(hWndFrame));
        EXPECT_EQ(Caption(), "ZELK - Ann Lee");
        EXPECT_NE(hDlgSheet, nullptr);
        EXPECT_EQ(SheetMode, SHEETMODE::Compose);
      });
    }
    EXPECT_EQ(Run(c.commandLine), 0);
    EXPECT_EQ(closedItself, c.ends);
  }
}

TEST_F(KeyboardTest, AltHOpensTheHelpMenuAndAboutZelkShowsTheAboutBox) {
  GivenOffice();
  Then([this] { QueueKey('H', test::Harness::kAlt); });
  Then([this] {
    EXPECT_TRUE(MenuOpen());
    // The last item: About Zelk.
    QueueKey(VK_UP);
    QueueKey(VK_RETURN);
  });
  ThenModal([this](HWND about) {
    EXPECT_NE(about, hWndFrame);
    EXPECT_TRUE(IsWindowVisible(about));
    QueueKey(VK_RETURN);
  });
  Then([] { EXPECT_EQ(GetActiveWindow(), hWndFrame); });
  EXPECT_EQ(Run(), 0);
}

}  // namespace
}  // namespace telvane::client::testing
