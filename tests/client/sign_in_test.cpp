// The sign-in dialog: who may read, with which password, and changing a password.
#include <cstring>

#include "platform/controls/SystemMessageBox.h"
#include "tests/client/reading_fixture.h"
#include "tests/platform/machine_peer_process.h"

namespace telvane::client::testing {
namespace {

using machine::testing::PeerProcess;

class SignInTest : public ReadingTest {
 protected:
  // The stored password of a user's file.
  std::string StoredPassword(WORD user) const {
    auto header = store::ReadUserHeader(dir(), user);
    return header ? store::PasswordOf(*header) : "<unreadable>";
  }

  // Steps inside the open dialog.
  void Type(int id, const std::string& text) {
    ThenModal([this, id, text](HWND dialog) {
      SetDlgItemText(dialog, id, "");
      SetFocus(GetDlgItem(dialog, id));
      h.type(text);
    });
  }
  void Click(int id) {
    ThenModal([this, id](HWND dialog) { h.clickControl(dialog, id); });
  }
  // The dialog is still open with the focus on control `id`.
  void ExpectOpenWithFocusOn(int id) {
    ThenModal([id](HWND dialog) {
      EXPECT_EQ(test::Harness::text(dialog), "Select A User");
      EXPECT_EQ(FocusId(), id);
    });
  }
  void Cancel() { ThenModal([this](HWND dialog) { h.clickControl(dialog, IDC_USER_CANCEL); }); }
  void ExpectReading(WORD user) {
    Then([user] {
      EXPECT_NE(SheetMode, SHEETMODE::Compose);
      EXPECT_EQ(ShownUser, user);
    });
  }
};

// No user file, or the zero header: nobody has a password, whatever is typed.
TEST_F(SignInTest, UserWithoutPasswordIsAcceptedWhateverIsTyped) {
  GivenOffice();
  GivenKept(2, {});
  Press(IDC_READ);
  SignIn("anything");
  PassNotice("You have no new phone messages, Ann");
  ExpectReading(1);
  Key('U', test::Harness::kAlt);
  SignIn("else", "Bob Adams");
  PassNotice("You have no new phone messages, Bob");
  ExpectReading(2);
  Then([] { EXPECT_EQ(Caption(), "Telvane - Bob Adams"); });
  EXPECT_EQ(Run(), 0);
}

// A password set in lower case is stored in capitals, cut to 7 characters; any text whose first
// 7 characters match it in any case is then accepted.
TEST_F(SignInTest, PasswordIsStoredInCapitalsAndGivenInAnyCase) {
  GivenOffice();
  GivenKept(1, {});
  Press(IDC_READ);
  // By the keyboard: Tab from the list to the password, OK, Cancel and New, which Space presses.
  WalkFocus({IDC_USER_LIST, IDC_USER_PASSWORD, IDC_USER_OK, IDC_USER_CANCEL, IDC_USER_NEW}, VK_TAB);
  Key(VK_SPACE);
  ExpectOpenWithFocusOn(IDC_USER_NEWPASSWORD);
  ThenModal([this](HWND dialog) {
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_USER_NEW)));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, IDC_USER_NEWLABEL)));
    h.type("opensesam");
    QueueKey(VK_RETURN);   // Enter presses OK again, not the hidden New
  });
  PassNotice("You have no new phone messages, Ann");
  Then([this] { EXPECT_EQ(StoredPassword(1), "OPENSES"); });
  Press(IDC_READ);   // Edit
  EXPECT_EQ(Run(), 0);

  // At the next start nobody is signed in; the password is asked for.
  Press(IDC_READ);
  SignIn("oPeNsEsame!");
  PassNotice("You have no new phone messages, Ann");
  ExpectReading(1);
  EXPECT_EQ(Run(), 0);
}

TEST_F(SignInTest, MissingAndWrongPasswordsKeepTheDialogOpen) {
  GivenOffice();
  GivenKept(1, {}, "SECRET");
  Press(IDC_READ);
  Click(IDC_USER_OK);
  Answer("A password is required to read messages", 1);
  ExpectOpenWithFocusOn(IDC_USER_PASSWORD);
  Type(IDC_USER_PASSWORD, "secrets");
  Click(IDC_USER_OK);
  Answer("Password is incorrect", 1);
  ExpectOpenWithFocusOn(IDC_USER_PASSWORD);
  // The same answers for New, in their own words.
  Type(IDC_USER_PASSWORD, "");
  Click(IDC_USER_NEW);
  Answer("The old password is required to change the password", 1);
  ExpectOpenWithFocusOn(IDC_USER_PASSWORD);
  Type(IDC_USER_PASSWORD, "wrong");
  Click(IDC_USER_NEW);
  Answer("Old password is incorrect", 1);
  ExpectOpenWithFocusOn(IDC_USER_PASSWORD);
  ThenModal([](HWND dialog) { EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, IDC_USER_NEW))); });
  Cancel();
  Then([this] {
    EXPECT_EQ(SheetMode, SHEETMODE::Compose);
    EXPECT_EQ(StoredPassword(1), "SECRET");
    EXPECT_EQ(Caption(), "Telvane - Ann Lee");
  });
  EXPECT_EQ(Run(), 0);
}

// New with the old password, then an empty new one: the password is gone.
TEST_F(SignInTest, EmptyNewPasswordRemovesIt) {
  GivenOffice();
  GivenKept(1, {}, "SECRET");
  Press(IDC_READ);
  Type(IDC_USER_PASSWORD, "Secret");
  Click(IDC_USER_NEW);
  Click(IDC_USER_OK);
  PassNotice("You have no new phone messages, Ann");
  Then([this] {
    EXPECT_EQ(StoredPassword(1), "");
    EXPECT_EQ(store::ReadFile(store::UserFilePath(dir(), 1), 100)->size(), store::kUserHeaderSize);
  });
  EXPECT_EQ(Run(), 0);
}

// A new password that cannot be written is not lost without a word: the user file is named and
// the dialog stays open.
TEST_F(SignInTest, NewPasswordThatCannotBeWrittenIsReported) {
  GivenOffice();   // folders without user files
  Press(IDC_READ);
  Click(IDC_USER_NEW);
  Type(IDC_USER_NEWPASSWORD, "abc");
  Click(IDC_USER_OK);
  Answer("Unable to write the new password to file\r\n" + store::UserFilePath(dir(), 1), 1);
  ExpectOpenWithFocusOn(IDC_USER_NEWPASSWORD);
  Cancel();
  Then([this] {
    EXPECT_EQ(SheetMode, SHEETMODE::Compose);
    EXPECT_FALSE(std::filesystem::exists(store::UserFilePath(dir(), 1)));
  });
  EXPECT_EQ(Run(), 0);
}

// A user file that is there but cannot be read lets nobody in.
TEST_F(SignInTest, UnreadableUserFileLetsNobodyIn) {
  GivenOffice();
  std::filesystem::create_directory(store::UserFilePath(dir(), 1));
  Press(IDC_READ);
  Click(IDC_USER_OK);
  Answer("Unable to open message file\r\n" + store::UserFilePath(dir(), 1), 1);
  ExpectOpenWithFocusOn(IDC_USER_PASSWORD);
  Cancel();
  EXPECT_EQ(Run(), 0);
}

// The home user of another client on this machine is refused; a password changed in the same
// OK stays changed. The focus goes to New, or to OK once New is hidden.
TEST_F(SignInTest, AnotherClientsUserIsRefused) {
  PeerProcess other(h.machineDir());
  ASSERT_TRUE(other.started());
  ASSERT_EQ(other.Command("publish 1 ZelkClass Userid=2"), "ok");
  GivenOffice();
  GivenKept(2, {}, "BOB");
  Press(IDC_READ);
  ThenModal([](HWND dialog) {
    SendDlgItemMessage(dialog, IDC_USER_LIST, CB_SETCURSEL, 1, 0);
  });
  Type(IDC_USER_PASSWORD, "bob");
  Click(IDC_USER_OK);
  Answer("Bob Adams is already an active ZELK user", 1);
  ExpectOpenWithFocusOn(IDC_USER_NEW);
  Click(IDC_USER_NEW);
  Type(IDC_USER_NEWPASSWORD, "robert");
  Click(IDC_USER_OK);
  Answer("Bob Adams is already an active ZELK user", 1);
  ExpectOpenWithFocusOn(IDC_USER_OK);
  Cancel();
  Then([this] {
    EXPECT_EQ(StoredPassword(2), "ROBERT");
    EXPECT_EQ(SheetMode, SHEETMODE::Compose);
    EXPECT_EQ(ShownUser, 1);
  });
  EXPECT_EQ(Run(), 0);
}

// Without a selection OK says so in the program's box, New in the system's own.
TEST_F(SignInTest, NoUserSelected) {
  GivenOffice();   // the client below serves nobody: no name to preselect
  Press(IDC_READ);
  ThenModal([](HWND dialog) { EXPECT_EQ(SendDlgItemMessage(dialog, IDC_USER_LIST, CB_GETCURSEL, 0, 0), CB_ERR); });
  Click(IDC_USER_OK);
  Answer("No User Selected", 1);
  Click(IDC_USER_NEW);
  ThenModal([this](HWND box) {
    EXPECT_EQ(test::Harness::text(box), "User Error");
    EXPECT_EQ(controls::MessageBoxText(box), "No User Selected");
    QueueKey(VK_RETURN);
  });
  ExpectOpenWithFocusOn(IDC_USER_NEW);
  Cancel();
  EXPECT_EQ(Run("Nobody"), 0);
}

// The list opens on the shown user and is as high as its users need, up to five of them.
TEST_F(SignInTest, ListHoldsTheUsersAndShowsTheShownOne) {
  struct Case {
    int users;
    int items;   // item heights of the selection field and the list
  };
  for (const Case c : {Case{3, 5}, Case{5, 7}, Case{8, 7}}) {
    SCOPED_TRACE(c.users);
    std::vector<store::UserEntry> users;
    for (int i = 0; i < c.users; ++i) {
      users.push_back({"User " + std::string(1, static_cast<char>('A' + i)), static_cast<std::uint16_t>(i + 1)});
    }
    GivenUsers(users);
    Press(IDC_READ);
    ThenModal([c](HWND dialog) {
      HWND list = GetDlgItem(dialog, IDC_USER_LIST);
      RECT r;
      SendMessage(list, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r));
      EXPECT_EQ(r.bottom - r.top, c.items * kit::OwnerDrawItemHeight(dialog));
      EXPECT_EQ(r.right - r.left, 220 + 1);
      EXPECT_EQ(SendMessage(list, CB_GETCOUNT, 0, 0), c.users);
      EXPECT_EQ(SendMessage(list, CB_GETCURSEL, 0, 0), 1);
      // Over the middle of the sheet.
      RECT sheet;
      RECT box;
      GetWindowRect(hDlgSheet, &sheet);
      GetWindowRect(dialog, &box);
      EXPECT_EQ(box.left, sheet.left + ((sheet.right - sheet.left) - (box.right - box.left)) / 2);
      EXPECT_EQ(box.top, sheet.top + ((sheet.bottom - sheet.top) - (box.bottom - box.top)) / 2);
    });
    Cancel();
    EXPECT_EQ(Run("User B"), 0);
  }
}

// Signed in once, Read reads at once until the client runs for nobody.
TEST_F(SignInTest, SigningInOnceIsEnough) {
  GivenOffice();
  StartReading();
  PassNotice("You have no new phone messages, Ann");
  Press(IDC_READ);   // Edit
  Press(IDC_READ);   // Read again: no dialog
  PassNotice("You have no new phone messages, Ann");
  ExpectReading(1);
  EXPECT_EQ(Run(), 0);
}

// A client without a home user has nobody to read for once a reading ends: Read asks again.
TEST_F(SignInTest, WithoutHomeUserReadAlwaysAsks) {
  GivenOffice();
  Press(IDC_READ);
  SignIn("", "Bob Adams");
  PassNotice("You have no new phone messages, Bob");
  Press(IDC_READ);   // Edit
  Then([] {
    EXPECT_EQ(ShownUser, kNoUser);
    EXPECT_EQ(Caption(), "Telvane");
  });
  Press(IDC_READ);
  ExpectOpenWithFocusOn(IDC_USER_LIST);
  Cancel();
  EXPECT_EQ(Run("Nobody"), 0);
}

}  // namespace
}  // namespace telvane::client::testing
