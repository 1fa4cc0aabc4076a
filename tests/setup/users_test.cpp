// User administration: order, ids, names, deletion, folders and passwords.
#include "setup/user_table.h"
#include "setup_fixture.h"

namespace telvane::setup::testing {
namespace {

using store::UserEntry;
using Users = SetupTest;

// SurnameKey takes the text after the last blank. A trailing blank gives an empty key, a name
// without blanks is its own key, and a leading blank leaves the word after it.
TEST(SurnameKey, TextAfterTheLastBlank) {
  const struct {
    const char* name;
    const char* key;
  } cases[] = {
      {"Mary Ann Smith", "Smith"}, {"Cher", "Cher"}, {"Ann Lee ", ""}, {"", ""}, {" Lee", "Lee"},
  };
  for (const auto& c : cases) EXPECT_EQ(SurnameKey(c.name), c.key) << c.name;
}

// Ids are given in order of adding (0, 1, 2), while the list is sorted by surname. Adams goes
// before Lee, and the two Lees stay in the order they were added.
TEST_F(Users, AddedInSurnameOrderWithTheSmallestFreeIds) {
  AddUser("Ann Lee");
  AddUser("Bob Adams");
  AddUser("Cy Lee");
  Then([] { EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Bob Adams", "Ann Lee", "Cy Lee"})); });
  Press(IDC_SAVE);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(StoredUsers(), (std::vector<UserEntry>{{"Bob Adams", 1}, {"Ann Lee", 0}, {"Cy Lee", 2}}));
  // Each saved user gets a folder named USER plus four hex digits of its id, holding a USER file
  // of 8 zero bytes.
  for (const char* folder : {"USER0000", "USER0001", "USER0002"}) {
    EXPECT_EQ(FileBytes(std::string(folder) + "/USER"), std::vector<unsigned char>(8, 0)) << folder;
  }
}

// Each case: the stored list, a name added in the dialog, the list afterwards.
struct OrderCase {
  // The names handed to GivenUsers in this order, taking ids 0, 1, 2 by position.
  std::vector<std::string> stored;
  std::string added;
  std::vector<std::string> expected;
};

class UserOrder : public SetupTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(UserOrder, NewUserGoesBeforeTheFirstGreaterKey) {
  std::vector<UserEntry> stored;
  // Ids are positions in the stored list, so a new user's id can never clash with one of them.
  for (const std::string& name : GetParam().stored) stored.push_back({name, static_cast<WORD>(stored.size())});
  GivenUsers(stored);
  AddUser(GetParam().added);
  std::vector<std::string> seen;
  // The texts are copied while the loop runs and compared after Run returns.
  Then([&] { seen = ListTexts(); });
  Run();
  EXPECT_EQ(seen, GetParam().expected);
}

// In the first case "Smith" equals Carl Smith's key, so Ann Smith goes after him and before
// "Wood". In the last case "Cole" is less than "Young", so Bob Cole goes first even though "Brown"
// after him is smaller still.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserOrder,
    ::testing::Values(
        // equal keys: the newcomer goes after
        OrderCase{{"Bob Jones", "Carl Smith", "Dan Wood"}, "Ann Smith",
                  {"Bob Jones", "Carl Smith", "Ann Smith", "Dan Wood"}},
        // the key is the last word
        OrderCase{{"Al Brown", "Zed Young"}, "Mary Ann Smith", {"Al Brown", "Mary Ann Smith", "Zed Young"}},
        // a one-word name is its own key
        OrderCase{{"Al Brown", "Zed Young"}, "Cher", {"Al Brown", "Cher", "Zed Young"}},
        // a trailing blank makes the key empty: first of all
        OrderCase{{"Al Brown", "Zed Young"}, "Ann Lee ", {"Ann Lee ", "Al Brown", "Zed Young"}},
        // a stored list out of order keeps its order; the new name goes before the first greater key
        OrderCase{{"Zed Young", "Al Brown"}, "Bob Cole", {"Bob Cole", "Zed Young", "Al Brown"}}));

// Ten users take ids 0 to 9, so the new one gets 10. The dialog shows it as "000a", while the
// folder the save makes is USER000A.
TEST_F(Users, IdShownInLowerCaseHexAndFolderInUpperCase) {
  std::vector<UserEntry> stored;
  for (WORD id = 0; id < 10; ++id) stored.push_back({"User " + std::string(1, static_cast<char>('A' + id)), id});
  GivenUsers(stored);
  Press(IDC_ADD);
  ThenModal([this](HWND dialog) {
    EXPECT_EQ(test::Harness::text(dialog, IDC_USERID), "000a");
    EXPECT_EQ(test::Harness::text(dialog, IDC_USERTITLE), "Add a new user");
    h.type("Kay Zee");
    h.clickControl(dialog, IDC_USEROK);
  });
  Press(IDC_SAVE);
  Run();
  EXPECT_EQ(FileBytes("USER000A/USER"), std::vector<unsigned char>(8, 0));
}

struct IdCase {
  std::vector<WORD> stored;
  // An index into the list as shown, which follows the stored order given here.
  int deleted;   // list index deleted before adding, or -1
  const char* shown;
};

class NewUserIds : public SetupTest, public ::testing::WithParamInterface<IdCase> {};

// After deleting index 1 of ids 0, 1, 2, id 1 is free again. With 0 and 2 the gap at 1 is taken,
// and with 5 and 3 the smallest unused id is 0. An empty list gives 0.
TEST_P(NewUserIds, SmallestIdNotInUse) {
  std::vector<UserEntry> stored;
  for (WORD id : GetParam().stored) stored.push_back({"User " + std::to_string(id), id});
  GivenUsers(stored);
  if (GetParam().deleted >= 0) {
    Select(GetParam().deleted);
    Press(IDC_DELETE);
  }
  Press(IDC_ADD);
  ThenModal([this](HWND dialog) {
    EXPECT_EQ(test::Harness::text(dialog, IDC_USERID), GetParam().shown);
    // Cancel closes the dialog unchanged; the test only checks the proposed id.
    h.clickControl(dialog, IDC_USERCANCEL);
  });
  Run();
}

INSTANTIATE_TEST_SUITE_P(Cases, NewUserIds,
                         ::testing::Values(IdCase{{0, 1, 2}, 1, "0001"}, IdCase{{0, 2}, -1, "0001"},
                                           IdCase{{0, 1}, -1, "0002"}, IdCase{{}, -1, "0000"},
                                           IdCase{{5, 3}, -1, "0000"}));

// Leading blanks are dropped from user names, unlike type texts. The 31-character name keeps its
// first 26 characters, ending in "Lon".
TEST_F(Users, LeadingBlanksDroppedAndNameCutAt26) {
  AddUser("   Ann Lee");
  AddUser("Bartholomew Maximilian Longname");   // 31 characters
  Press(IDC_SAVE);
  Run();
  EXPECT_EQ(StoredUsers(), (std::vector<UserEntry>{{"Ann Lee", 0}, {"Bartholomew Maximilian Lon", 1}}));
}

// A name of blanks alone is refused: after Ok the dialog is still there and active. Escape then
// closes it with nothing added and the users unmodified.
TEST_F(Users, BlankNameKeepsTheDialogOpen) {
  Press(IDC_ADD);
  ThenModal([this](HWND dialog) {
    h.type("    ");
    h.clickControl(dialog, IDC_USEROK);
    EXPECT_TRUE(IsWindow(dialog));
    EXPECT_EQ(GetActiveWindow(), dialog);
    QueueKey(VK_ESCAPE);
  });
  Then([] {
    EXPECT_TRUE(ListTexts().empty());
    EXPECT_FALSE(UsersModified);
  });
  Run();
}

// The rename keeps id 4 and moves the entry to where its new key "Zorn" belongs, here the end. It
// stays selected there at index 2.
TEST_F(Users, RenameKeepsTheIdAndMovesToTheSortedPlace) {
  GivenUsers({{"Al Brown", 4}, {"Bo Cole", 7}, {"Cy Dunn", 9}});
  Select(0);
  Press(IDC_MODIFY);
  ThenModal([this](HWND dialog) {
    EXPECT_EQ(test::Harness::text(dialog, IDC_USERTITLE), "Update a user");
    EXPECT_EQ(test::Harness::text(dialog, IDC_USERNAME), "Al Brown");
    EXPECT_EQ(test::Harness::text(dialog, IDC_USERID), "0004");
    SendDlgItemMessage(dialog, IDC_USERNAME, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Al Zorn"));
    h.clickControl(dialog, IDC_USEROK);
  });
  Then([] {
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Bo Cole", "Cy Dunn", "Al Zorn"}));
    EXPECT_EQ(Selection(), 2);
  });
  Press(IDC_SAVE);
  Run();
  EXPECT_EQ(StoredUsers(), (std::vector<UserEntry>{{"Bo Cole", 7}, {"Cy Dunn", 9}, {"Al Zorn", 4}}));
}

// Every GlobalAlloc fails across the Ok, and the rename still completes. "Bo Able" keeps id 7, and
// its key "Able" now sorts before "Brown".
TEST_F(Users, RenameNeedsNoMemoryAndNeverLosesTheUser) {
  GivenUsers({{"Al Brown", 4}, {"Bo Cole", 7}});
  Select(1);
  Press(IDC_MODIFY);
  ThenModal([this](HWND dialog) {
    SendDlgItemMessage(dialog, IDC_USERNAME, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Bo Able"));
    system::FailNextGlobalAllocs(100);
    h.clickControl(dialog, IDC_USEROK);
    system::FailNextGlobalAllocs(0);
  });
  Then([] { EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Bo Able", "Al Brown"})); });
  Press(IDC_SAVE);
  Run();
  EXPECT_EQ(StoredUsers(), (std::vector<UserEntry>{{"Bo Able", 7}, {"Al Brown", 4}}));
}

// Ok with nothing changed still marks the users modified. Answering 2, No, on exit saves nothing,
// so USER0000 is never created.
TEST_F(Users, ModifyWithoutChangeStillCountsAsModified) {
  GivenUsers({{"Al Brown", 0}});
  Press(IDC_MODIFY);
  ThenModal([this](HWND dialog) { h.clickControl(dialog, IDC_USEROK); });
  Press(IDC_EXIT);
  Answer("Users have been modified.  Do you want to save the data?", 2);
  EXPECT_EQ(Run(), 0);
  EXPECT_FALSE(Exists("USER0000"));   // No: nothing saved
}

// Clearing the password rewrites USER0003/USER as soon as Ok is pressed, before any save. The file
// is 8 zero bytes here and still after the main dialog is cancelled.
TEST_F(Users, ClearPasswordWritesTheHeaderAtOnce) {
  GivenUsers({{"Al Brown", 3}});
  ASSERT_TRUE(store::CreateUserFolder(dir(), 3));
  ASSERT_TRUE(store::WriteUserHeader(dir(), 3, store::HeaderWithPassword("SECRET")));
  Press(IDC_MODIFY);
  ThenModal([this](HWND dialog) {
    h.clickControl(dialog, IDC_CLEARPASSWORD);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_CLEARPASSWORD), 1u);
    h.clickControl(dialog, IDC_USEROK);
  });
  Then([this] { EXPECT_EQ(FileBytes("USER0003/USER"), std::vector<unsigned char>(8, 0)); });
  Press(IDC_CANCEL);   // never saved: the password is cleared all the same
  Run();
  EXPECT_EQ(FileBytes("USER0003/USER"), std::vector<unsigned char>(8, 0));
}

// The added user takes the free id 1, whose folder already has a header. Ticking clear password
// while adding leaves that header's password as "KEEP".
TEST_F(Users, ClearPasswordIgnoredWhenAdding) {
  GivenUsers({{"Al Brown", 0}});
  ASSERT_TRUE(store::CreateUserFolder(dir(), 1));
  ASSERT_TRUE(store::WriteUserHeader(dir(), 1, store::HeaderWithPassword("KEEP")));
  Press(IDC_ADD);
  ThenModal([this](HWND dialog) {
    h.type("Bo Cole");
    h.clickControl(dialog, IDC_CLEARPASSWORD);
    h.clickControl(dialog, IDC_USEROK);
  });
  Run();
  auto header = store::ReadUserHeader(dir(), 1);
  ASSERT_TRUE(header.ok());
  EXPECT_EQ(store::PasswordOf(*header), "KEEP");
}

// Delete only takes the entry out of the list. The folder and its message file stay until the
// save, which removes the folder together with its contents.
TEST_F(Users, DeleteThenSaveRemovesTheFolderWithItsFiles) {
  GivenUsers({{"Al Brown", 0}, {"Bo Cole", 1}});
  ASSERT_TRUE(store::CreateUserFolder(dir(), 1));
  std::ofstream(dir() + "USER0001/00108CA0.MSG") << "message";
  Select(1);
  Press(IDC_DELETE);
  Then([this] {
    EXPECT_TRUE(Exists("USER0001"));   // only the save removes it
    EXPECT_EQ(ListTexts(), std::vector<std::string>{"Al Brown"});
    EXPECT_EQ(Selection(), 0);
  });
  Press(IDC_SAVE);
  Run();
  EXPECT_FALSE(Exists("USER0001"));
  EXPECT_EQ(StoredUsers(), (std::vector<UserEntry>{{"Al Brown", 0}}));
}

// Id 1, freed by the deletion, goes to Di Eve. After the save USER0001 holds a fresh header of 8
// zero bytes and none of the old message files.
TEST_F(Users, DeletedIdTakenAgainGetsAFreshFolder) {
  GivenUsers({{"Al Brown", 0}, {"Bo Cole", 1}, {"Cy Dunn", 2}});
  ASSERT_TRUE(store::CreateUserFolder(dir(), 1));
  ASSERT_TRUE(store::WriteUserHeader(dir(), 1, store::HeaderWithPassword("OLD")));
  std::ofstream(dir() + "USER0001/00108CA0.MSG") << "message";
  Select(1);
  Press(IDC_DELETE);
  AddUser("Di Eve");
  Press(IDC_SAVE);
  Run();
  EXPECT_EQ(StoredUsers(), (std::vector<UserEntry>{{"Al Brown", 0}, {"Cy Dunn", 2}, {"Di Eve", 1}}));
  EXPECT_EQ(FileBytes("USER0001/USER"), std::vector<unsigned char>(8, 0));
  EXPECT_FALSE(Exists("USER0001/00108CA0.MSG"));
}

// Deleting the last entry selects the new last one at index 0. Deleting the only one disables
// Delete and Modify, and adding a user enables them again.
TEST_F(Users, DeletingTheLastEntrySelectsTheNewLastAndTheOnlyOneDisablesButtons) {
  GivenUsers({{"Al Brown", 0}, {"Bo Cole", 1}});
  Select(1);
  Press(IDC_DELETE);
  Then([] {
    EXPECT_EQ(Selection(), 0);
    EXPECT_TRUE(Enabled(IDC_DELETE));
  });
  Press(IDC_DELETE);
  Then([] {
    EXPECT_EQ(Selection(), LB_ERR);
    EXPECT_FALSE(Enabled(IDC_DELETE));
    EXPECT_FALSE(Enabled(IDC_MODIFY));
  });
  AddUser("Cy Dunn");
  Then([] {
    EXPECT_TRUE(Enabled(IDC_DELETE));
    EXPECT_TRUE(Enabled(IDC_MODIFY));
  });
  Run();
}

// Two 32-byte records: the first name is padded with blanks to 28 bytes, the second with zeros.
// The list strips the blanks and keeps file order, even though "Adams" would sort first.
TEST_F(Users, NamesReadWithoutTrailingBlanksInFileOrder) {
  std::vector<unsigned char> bytes(64, 0);
  const std::string smith = "Smith" + std::string(23, ' ');
  std::copy(smith.begin(), smith.end(), bytes.begin());
  bytes[30] = 5;
  const std::string adams = "Al Adams";
  std::copy(adams.begin(), adams.end(), bytes.begin() + 32);
  bytes[62] = 6;
  std::ofstream(dir() + "ZELK.DAT", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 64);
  Then([] { EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Smith", "Al Adams"})); });
  Run();
}

// The single failed allocation refuses the add with a message. The list, and the file the later
// save writes, keep only Al Brown.
TEST_F(Users, NoMemoryForANewUserChangesNothing) {
  GivenUsers({{"Al Brown", 0}});
  Press(IDC_ADD);
  ThenModal([this](HWND dialog) {
    h.type("Bo Cole");
    system::FailNextGlobalAllocs(1);
    h.clickControl(dialog, IDC_USEROK);
  });
  Answer("Not Enough memory to add a new user", 1);
  Then([] {
    system::FailNextGlobalAllocs(0);
    EXPECT_EQ(ListTexts(), std::vector<std::string>{"Al Brown"});
  });
  Press(IDC_SAVE);
  Run();
  EXPECT_EQ(StoredUsers(), (std::vector<UserEntry>{{"Al Brown", 0}}));
}

// Deleting needs an allocation to note the deletion; when it fails, the user stays in the list.
TEST_F(Users, NoMemoryToNoteADeletionKeepsTheUser) {
  GivenUsers({{"Al Brown", 0}});
  Then([this] {
    // The click is made inside this step so that the failure count set just before applies to the
    // delete.
    system::FailNextGlobalAllocs(1);
    h.clickControl(hDlgMain, IDC_DELETE);
  });
  Answer("Not Enough memory to delete a user", 1);
  Then([] {
    system::FailNextGlobalAllocs(0);
    EXPECT_EQ(ListTexts(), std::vector<std::string>{"Al Brown"});
  });
  Run();
}

}  // namespace
}  // namespace telvane::setup::testing
