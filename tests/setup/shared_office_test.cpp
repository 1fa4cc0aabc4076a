// The setup program in a program directory that other accounts and other setup programs use:
// planted links and pipes, leftover folders, records it did not write, and saves that meet.
#include <sys/stat.h>

#include <optional>

#include "setup_fixture.h"
#include "tests/support/watchdog.h"

namespace telvane::setup::testing {
namespace {

namespace fs = std::filesystem;
using store::UserEntry;

class SharedOffice : public SetupTest {
 protected:
  // A folder outside the program directory with one file that must stay as it is.
  std::string Elsewhere() {
    const std::string folder = h.windowsDir() + "/elsewhere";
    fs::create_directories(folder);
    std::ofstream(folder + "/keep") << "precious";
    return folder;
  }
  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

TEST_F(SharedOffice, DeletingAUserWhoseFolderIsALinkRemovesTheLinkAlone) {
  const std::string elsewhere = Elsewhere();
  GivenUsers({{"Al Brown", 0}, {"Bo Cole", 3}});
  fs::create_symlink(elsewhere, dir() + "USER0003");
  Select(1);
  Press(IDC_DELETE);
  Press(IDC_SAVE);
  Run();
  EXPECT_EQ(StoredUsers(), (std::vector<UserEntry>{{"Al Brown", 0}}));
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir() + "USER0003")));
  EXPECT_EQ(Contents(elsewhere + "/keep"), "precious");
}

TEST_F(SharedOffice, ClearPasswordNeverWritesThroughALinkedUserFile) {
  const std::string elsewhere = Elsewhere();
  GivenUsers({{"Al Brown", 1}});
  fs::create_directory(dir() + "USER0001");
  fs::create_symlink(elsewhere + "/keep", dir() + "USER0001/USER");
  Press(IDC_MODIFY);
  ThenModal([this](HWND dialog) {
    h.clickControl(dialog, IDC_CLEARPASSWORD);
    h.clickControl(dialog, IDC_USEROK);
  });
  Answer("Unable to save file\r\n" + dir() + "USER0001/USER", 1);
  Run();
  EXPECT_EQ(Contents(elsewhere + "/keep"), "precious");
}

TEST_F(SharedOffice, AUserFolderThatIsALinkIsRefusedAtTheSave) {
  const std::string elsewhere = Elsewhere();
  GivenUsers({{"Al Brown", 1}});
  fs::create_symlink(elsewhere, dir() + "USER0001");
  AddUser("Bo Cole");
  Press(IDC_SAVE);
  Answer("Unable to save file\r\n" + dir() + "USER0001", 1);
  Run();
  EXPECT_EQ(fs::directory_iterator(elsewhere)->path().filename(), "keep");
  EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 1);
}

class PipeAsListFile : public SharedOffice, public ::testing::WithParamInterface<const char*> {};

TEST_P(PipeAsListFile, IsUnreadableAndEndsTheProgram) {
  const test::Watchdog watchdog(60);   // an open that waits on the pipe ends the test here
  ASSERT_EQ(::mkfifo((dir() + GetParam()).c_str(), 0666), 0);
  Answer("Unable to read file\r\n" + dir() + GetParam(), 1);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(hWndFrame, nullptr);   // a save could only lose the list
}

INSTANTIATE_TEST_SUITE_P(ListFiles, PipeAsListFile, ::testing::Values("ZELK.DAT", "ZMSGTYPE.DAT"));

TEST_F(SharedOffice, ANewUserNeverInheritsALeftoverFolder) {
  GivenUsers({{"Al Brown", 0}});
  ASSERT_TRUE(store::CreateUserFolder(dir(), 0));
  // USER0001 belongs to nobody in the list: left behind, with messages and a password.
  ASSERT_TRUE(store::CreateUserFolder(dir(), 1));
  ASSERT_TRUE(store::WriteUserHeader(dir(), 1, store::HeaderWithPassword("OLD")));
  ASSERT_TRUE(store::WriteNewMessage(dir(), 1, store::MessageRecord{}, std::tm{}));
  const auto leftover = FileBytes("USER0001/USER");
  Press(IDC_ADD);
  ThenModal([this](HWND dialog) {
    EXPECT_EQ(test::Harness::text(dialog, IDC_USERID), "0002");
    h.type("Bo Cole");
    h.clickControl(dialog, IDC_USEROK);
  });
  Press(IDC_SAVE);
  Run();
  EXPECT_EQ(StoredUsers(), (std::vector<UserEntry>{{"Al Brown", 0}, {"Bo Cole", 2}}));
  EXPECT_EQ(FileBytes("USER0002/USER"), std::vector<unsigned char>(8, 0));
  EXPECT_EQ(*store::CountMessageFiles(dir() + "USER0002"), 0u);
  EXPECT_EQ(FileBytes("USER0001/USER"), leftover);
  EXPECT_EQ(*store::CountMessageFiles(dir() + "USER0001"), 1u);
}

TEST_F(SharedOffice, RecordsReadAreWrittenBackAsRead) {
  // A name that fills its 28 bytes and a reserved word other than 0.
  std::vector<unsigned char> record(32, 0);
  std::fill_n(record.begin(), 28, 'N');
  record[28] = 0x02;
  record[29] = 0x01;
  record[30] = 0x05;
  std::ofstream(dir() + "ZELK.DAT", std::ios::binary)
      .write(reinterpret_cast<const char*>(record.data()), 32);
  Press(IDC_SAVE);   // a save without any change
  Then([&] { EXPECT_EQ(FileBytes("ZELK.DAT"), record); });
  AddUser("Bo Cole");   // sorts first: "Cole" < "NNN..."
  Press(IDC_SAVE);
  Run();
  const auto stored = FileBytes("ZELK.DAT");
  ASSERT_EQ(stored.size(), 64u);
  EXPECT_EQ(std::vector<unsigned char>(stored.begin() + 32, stored.end()), record);
  EXPECT_EQ(store::GetU16(stored, 28), 0);   // the new user's reserved word
}

TEST_F(SharedOffice, ASaveOverUsersSavedElsewhereIsRefusedAndOffersToLoadThem) {
  GivenUsers({{"Al Brown", 0}});
  AddUser("Bo Cole");   // id 1 here...
  Then([this] {
    // ...and id 1 for the user another setup program adds and saves meanwhile.
    ASSERT_TRUE(store::WriteUserDirectory(dir(), {{"Al Brown", 0}, {"Cy Dahl", 1}}));
    ASSERT_TRUE(store::CreateUserFolder(dir(), 1));
  });
  const std::string question =
      "The users were saved by another program.\r\nLoad them again and lose your changes?";
  Press(IDC_SAVE);
  Answer(question, 2);   // No: nothing is saved, nothing changes here
  Then([this] {
    EXPECT_TRUE(UsersModified);
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Al Brown", "Bo Cole"}));
    EXPECT_EQ(StoredUsers(), (std::vector<UserEntry>{{"Al Brown", 0}, {"Cy Dahl", 1}}));
  });
  Press(IDC_SAVE);
  Answer(question, 1);   // Yes: the list saved elsewhere replaces the changes
  Then([this] {
    EXPECT_FALSE(UsersModified);
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Al Brown", "Cy Dahl"}));
  });
  AddUser("Bo Cole");
  Press(IDC_SAVE);
  Run();
  EXPECT_EQ(StoredUsers(),
            (std::vector<UserEntry>{{"Al Brown", 0}, {"Bo Cole", 2}, {"Cy Dahl", 1}}));
}

TEST_F(SharedOffice, ASaveOverTypesSavedElsewhereIsRefusedToo) {
  GivenTypes({"Called"});
  Press(IDC_SWITCH);
  AddType("Urgent");
  Then([this] { ASSERT_TRUE(store::WriteMessageTypes(dir(), {"Called", "Returned"})); });
  Press(IDC_SAVE);
  Answer("The message types were saved by another program.\r\nLoad them again and lose your "
         "changes?", 1);
  Then([this] {
    EXPECT_FALSE(TypesModified);
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Called", "Returned"}));
  });
  Run();
  EXPECT_EQ(StoredTypes(), (std::vector<std::string>{"Called", "Returned"}));
}

TEST_F(SharedOffice, ASaveWhileAnotherProgramSavesIsRefused) {
  std::optional<store::FileLock> other;
  AddUser("Al Brown");
  Then([this, &other] {
    auto lock = store::LockOfficeLists(dir(), store::FileLock::Wait::No);
    ASSERT_TRUE(lock);
    other.emplace(std::move(lock).value());
    h.clickControl(hDlgMain, IDC_SAVE);
  });
  Answer("Another program is saving the lists.\r\nPlease save again.", 1);
  Then([this, &other] {
    EXPECT_TRUE(UsersModified);
    EXPECT_FALSE(Exists("ZELK.DAT"));
    other.reset();
  });
  Press(IDC_SAVE);
  Run();
  EXPECT_EQ(StoredUsers(), (std::vector<UserEntry>{{"Al Brown", 0}}));
}

}  // namespace
}  // namespace telvane::setup::testing
