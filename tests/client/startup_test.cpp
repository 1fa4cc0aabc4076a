// Start-up of the client: the command line, the home user, the captions, the sheet's set-up.
#include "tests/client/client_fixture.h"

namespace telvane::client::testing {
namespace {

using StartupTest = ClientTest;

// Each case is one separate start of the client with its own command line; the fields are compared
// with the globals the client holds after that start.
struct CommandLineCase {
  const char* line;
  // Only a lowercase "/m" followed by a space and a name acts as the switch; other text stays the
  // name as typed. A prefix such as "bob" is completed to the matching user, and the long line is
  // cut to its first 29 characters.
  const char* name;     // HomeUserName after start-up
  // QuitOnExit is a BOOL, so it is compared as != FALSE; of these cases only "/m Ann Lee" sets it.
  bool quitOnExit;
  // A name that matches no user leaves the caption as the bare "Telvane", even though HomeUserName
  // still holds the text.
  const char* caption;  // of the restored frame
};

TEST_F(StartupTest, CommandLineNamesTheHomeUser) {
  const CommandLineCase cases[] = {
      {"/m Ann Lee", "Ann Lee", true, "Telvane - Ann Lee"},
      {"/M Ann Lee", "/M Ann Lee", false, "Telvane"},
      {"/mAnn", "/mAnn", false, "Telvane"},
      {"/m", "/m", false, "Telvane"},
      {"bob", "Bob Adams", false, "Telvane - Bob Adams"},   // a prefix, in any case
      {"Cy Young and a name far too long to fit", "Cy Young and a name far too l", false, "Telvane"},
  };
  GivenOffice();
  for (const CommandLineCase& c : cases) {
    SCOPED_TRACE(c.line);
    // Captures c by reference, which holds because cases lives until the end of the test, past the
    // Run on the next line.
    Then([&] {
      EXPECT_EQ(HomeUserName, c.name);
      EXPECT_EQ(QuitOnExit != FALSE, c.quitOnExit);
      EXPECT_EQ(Caption(), c.caption);
      EXPECT_TRUE(IsWindowVisible(hWndFrame));
    });
    EXPECT_EQ(Run(c.line), 0);
  }
}

TEST_F(StartupTest, EmptyCommandLineTakesTheNameFromTheProfile) {
  GivenOffice();
  // "cy" is a lowercase prefix, so the profile resolves it the same way the command line does: to
  // user 3, "Cy Young", whose name also fills the operator field.
  GivenProfile("UserName", "cy");
  Then([] {
    EXPECT_EQ(HomeUser, 3);
    EXPECT_EQ(HomeUserName, "Cy Young");
    EXPECT_EQ(Caption(), "Telvane - Cy Young");
    EXPECT_EQ(Text(IDC_OPERATOR), "Cy Young");
  });
  EXPECT_EQ(Run(""), 0);
}

TEST_F(StartupTest, WithoutProfileTheDefaultNameIsLookedFor) {
  // With neither a command line name nor a profile, the home user is the one named "Zelkova
  // Office" (id 9), not the first entry in the list.
  GivenUsers({{"Ann Lee", 1}, {"Zelkova Office", 9}});
  Then([] {
    EXPECT_EQ(HomeUser, 9);
    EXPECT_EQ(Caption(), "Telvane - Zelkova Office");
  });
  EXPECT_EQ(Run(""), 0);
}

TEST_F(StartupTest, MissingUserDirectoryEndsTheProgramBeforeShowingIt) {
  GivenTypes({"Urgent"});
  // The box opens before the frame is ever shown. Its button ends the program, Run still returns
  // 0, and closedItself records that the client shut itself down.
  ThenModal([this](HWND box) {
    EXPECT_EQ(test::Harness::text(box, IDC_MSGBOX_TEXT), "Unable to open or locate file\r\nZELK.DAT.  Please run ZSETUP");
    EXPECT_FALSE(IsWindowVisible(hWndFrame));
    h.clickControl(box, IDC_MSGBOX_BUTTON1);
  });
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(closedItself);
}

TEST_F(StartupTest, EmptyUserDirectoryRunsWithoutHomeUser) {
  GivenUsers({});
  Then([] {
    EXPECT_EQ(HomeUser, kNoUser);
    EXPECT_EQ(Caption(), "Telvane");
    EXPECT_TRUE(ListTexts(IDC_TO).empty());
    EXPECT_EQ(Text(IDC_OPERATOR), "");
  });
  EXPECT_EQ(Run(), 0);
}

TEST_F(StartupTest, CaptionFollowsRestoreAndMinimize) {
  struct Case {
    UINT newMessages;
    const char* minimized;
  };
  // Minimized captions start with "ZELK" and add the count, singular for 1 and plural from 2; a
  // count of 0 adds nothing. Restoring always returns to "Telvane - Ann Lee".
  const Case cases[] = {{0, "ZELK - Ann Lee"}, {1, "ZELK - Ann Lee - 1 Message"}, {2, "ZELK - Ann Lee - 2 Messages"}};
  GivenOffice();
  for (const Case& c : cases) {
    Then([c] {
      NewMessageCount = c.newMessages;
      ShowWindow(hWndFrame, SW_MINIMIZE);
      EXPECT_TRUE(IsIconic(hWndFrame));
      EXPECT_EQ(Caption(), c.minimized);
      ShowWindow(hWndFrame, SW_RESTORE);
      EXPECT_EQ(Caption(), "Telvane - Ann Lee");
    });
  }
  EXPECT_EQ(Run(), 0);
}

TEST_F(StartupTest, WithoutHomeUserEveryCaptionIsTheProductName) {
  GivenOffice();
  Then([] {
    // "Nobody" matches no user, so even with 3 new messages the minimized caption carries neither
    // a name nor a count.
    NewMessageCount = 3;
    ShowWindow(hWndFrame, SW_MINIMIZE);
    EXPECT_EQ(Caption(), "Telvane");
    ShowWindow(hWndFrame, SW_RESTORE);
    EXPECT_EQ(Caption(), "Telvane");
  });
  EXPECT_EQ(Run("Nobody"), 0);
}

TEST_F(StartupTest, SheetStartsAsABlankFormInCompose) {
  GivenOffice();
  Then([] {
    EXPECT_EQ(SheetMode, SHEETMODE::Compose);
    EXPECT_EQ(ListTexts(IDC_TO), (std::vector<std::string>{"Ann Lee", "Bob Adams", "Cy Young"}));
    EXPECT_EQ(ListTexts(IDC_TYPE), (std::vector<std::string>{"Please Call", "Will Call Again", "Urgent"}));
    // No To entry is preselected when there are several users; the type box starts on its first
    // entry.
    EXPECT_EQ(Selection(IDC_TO), CB_ERR);   // several users: the operator chooses
    EXPECT_EQ(Selection(IDC_TYPE), 0);
    EXPECT_EQ(Text(IDC_DATE), "1/5/26");
    EXPECT_EQ(Text(IDC_TIME), "9:00am");
    EXPECT_EQ(Text(IDC_OPERATOR), "Ann Lee");
    EXPECT_EQ(FocusId(), IDC_TO);
    for (int id : {IDC_TO, IDC_FROM, IDC_OF, IDC_PHONE, IDC_TYPE, IDC_MESSAGE, IDC_OPERATOR, IDC_HELP, IDC_SEND,
                   IDC_READ, IDC_ERASE, IDC_EXIT}) {
      EXPECT_TRUE(IsWindowVisible(Item(id))) << id;
    }
    for (int id : {IDC_TOTEXT, IDC_FROMTEXT, IDC_OFTEXT, IDC_PHONETEXT, IDC_TYPETEXT, IDC_OPERATORTEXT, IDC_SAVE,
                   IDC_POSITION, IDC_POSITIONTEXT, IDC_DELETE, IDC_MESSAGESCROLL, IDC_PANEL}) {
      EXPECT_FALSE(IsWindowVisible(Item(id))) << id;
    }
    // In Compose the message field's right edge is level with the hidden scroll bar's.
    RECT message;
    RECT scroll;
    GetWindowRect(Item(IDC_MESSAGE), &message);
    GetWindowRect(Item(IDC_MESSAGESCROLL), &scroll);
    EXPECT_EQ(message.right, scroll.right);
    EXPECT_GT(MessageShift, 0);
    // The frame fits the sheet and is centred on the screen.
    RECT sheet;
    RECT client;
    RECT frame;
    GetWindowRect(hDlgSheet, &sheet);
    GetClientRect(hWndFrame, &client);
    GetWindowRect(hWndFrame, &frame);
    EXPECT_EQ(sheet.right - sheet.left, client.right);
    EXPECT_EQ(sheet.bottom - sheet.top, client.bottom);
    // The frame is centred on a 640x480 screen with integer division; for example, a client width
    // of 500 gives (640 - 500 - 1) / 2 = 69.
    EXPECT_EQ(frame.left, (640 - client.right - 1) / 2);
    EXPECT_EQ(frame.top, (480 - client.bottom - 1) / 2);
  });
  EXPECT_EQ(Run(), 0);
}

// The To box, field and list together, is 2 item heights high for no user, 4 for two, and never
// more than 9; the type box likewise for its types.
TEST_F(StartupTest, DropDownHeightsFollowTheListLengths) {
  struct Case {
    int users;
    int heights;
  };
  // The dropped height is the user count plus 2 item heights, capped at 9: 0 users give 2, 2 give
  // 4, 7 give 9, and 12 also give 9. One type likewise gives 3.
  for (const Case& c : {Case{0, 2}, Case{2, 4}, Case{7, 9}, Case{12, 9}}) {
    SCOPED_TRACE(c.users);
    std::vector<store::UserEntry> users;
    for (int i = 0; i < c.users; ++i) users.push_back({"User " + std::to_string(i), static_cast<std::uint16_t>(i)});
    GivenUsers(users);
    GivenTypes({"Urgent"});
    Then([c] {
      RECT dropped;
      SendDlgItemMessage(hDlgSheet, IDC_TO, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
      EXPECT_EQ(dropped.bottom - dropped.top, c.heights * ItemHeight);
      SendDlgItemMessage(hDlgSheet, IDC_TYPE, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
      EXPECT_EQ(dropped.bottom - dropped.top, 3 * ItemHeight);
      // Ties ItemHeight to the combo's own item height, so the heights above are real pixels.
      EXPECT_EQ(ItemHeight, static_cast<int>(SendDlgItemMessage(hDlgSheet, IDC_TO, CB_GETITEMHEIGHT, 0, 0)));
    });
    EXPECT_EQ(Run(), 0);
  }
}

TEST_F(StartupTest, MissingTypeFileLeavesTheTypeBoxEmptyWithoutAMessage) {
  GivenUsers({{"Ann Lee", 1}});
  Then([] {
    EXPECT_TRUE(ListTexts(IDC_TYPE).empty());
    EXPECT_EQ(TypeCount, 0);
    // The frame staying active shows that no error box opened for the missing type file.
    EXPECT_EQ(GetActiveWindow(), hWndFrame);   // no box is open
  });
  EXPECT_EQ(Run(), 0);
}

TEST_F(StartupTest, SettingsComeFromTheProfile) {
  GivenOffice();
  GivenProfile("NewMessageDelayTime", "90");
  GivenProfile("NotifySystemModal", "1");
  GivenProfile("SaveMessagesWithHeadings", "0");
  Then([] {
    EXPECT_EQ(NewMessageDelayTime, 90u);
    EXPECT_EQ(NotifySystemModal, 1);
    EXPECT_EQ(SaveMessagesWithHeadings, 0);
    EXPECT_EQ(TimerUser, 1);
  });
  EXPECT_EQ(Run(), 0);
}

// When timer 1 cannot start, the system's box says so and the set-up still finishes.
TEST_F(StartupTest, TimerFailureIsReportedAndTheSetUpGoesOn) {
  GivenOffice();
  // With no timers allowed, timer 1 fails. The box is dismissed, and the checks that follow show
  // the focus, the title font and the To list (3 users, so 5 heights) were still set up.
  core::LimitTimers(0);
  ThenModal([this](HWND box) {
    EXPECT_EQ(test::Harness::text(box), "Telvane");
    h.clickControl(box, IDOK);
  });
  Then([] {
    EXPECT_EQ(FocusId(), IDC_TO);
    EXPECT_NE(TitleFont, nullptr);
    RECT dropped;
    SendDlgItemMessage(hDlgSheet, IDC_TO, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_EQ(dropped.bottom - dropped.top, 5 * ItemHeight);
  });
  EXPECT_EQ(Run(), 0);
  // Runs after Run, so the changed timer limit does not carry into later tests; an EXPECT failure
  // above does not stop the test before this line.
  core::LimitTimers(-1);
}

}  // namespace
}  // namespace telvane::client::testing
