// Saving the lists: files replaced whole, notices to the programs on the machine, failures.
#include <cerrno>
#include <map>
#include <optional>

#include "setup_fixture.h"

namespace telvane::setup::testing {
namespace {

// Windows of this process that stand for running clients and monitors: each counts the
// messages it receives.
class Receivers {
 public:
  // The same recorder serves all five classes. The shared map is cleared here because, being
  // static, it outlives each test.
  Receivers() {
    for (const char* name : {"ZelkClass", "ZelkMonitor", "ZelkMonitorXYZ", "ZelkClassX", "Other"}) {
      WNDCLASS wc{};
      wc.lpfnWndProc = Record;
      wc.lpszClassName = name;
      RegisterClass(&wc);
    }
    received().clear();
  }
  HWND Create(const char* className) {
    return CreateWindow(className, className, WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  }
  // The notices (WM_USER+1, WM_USER+2) that `hwnd` received, in order.
  static std::vector<UINT> Of(HWND hwnd) { return received()[hwnd]; }

 private:
  // One map, local to this function, is shared by every window's Record and keyed by window
  // handle.
  static std::map<HWND, std::vector<UINT>>& received() {
    static std::map<HWND, std::vector<UINT>> messages;
    return messages;
  }
  // Only the two change notices are counted, and each must carry zero parameters; every message
  // still goes to DefWindowProc so the windows behave normally.
  static LRESULT Record(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USERSCHANGED || message == WM_TYPESCHANGED) {
      EXPECT_EQ(wParam, 0u);
      EXPECT_EQ(lParam, 0);
      received()[hwnd].push_back(message);
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
};

using Saving = SetupTest;
using Notices = std::vector<UINT>;

TEST_F(Saving, EachSavePostsItsNoticeToTheClassesConcerned) {
  Receivers receivers;
  HWND client1 = receivers.Create("ZelkClass");
  HWND client2 = receivers.Create("ZelkClass");
  HWND monitor = receivers.Create("ZelkMonitor");
  HWND longMonitor = receivers.Create("ZelkMonitorXYZ");   // compared by its first 11 characters
  HWND notClient = receivers.Create("ZelkClassX");
  HWND other = receivers.Create("Other");
  // Nothing has been modified, yet this save still notifies, so a save posts its notice whether or
  // not the list changed.
  Press(IDC_SAVE);
  Press(IDC_SWITCH);
  Press(IDC_SAVE);
  Press(IDC_SAVE);   // every save notifies again
  Run();
  for (HWND client : {client1, client2}) {
    EXPECT_EQ(Receivers::Of(client), (Notices{WM_USER + 1, WM_USER + 2, WM_USER + 2}));
  }
  EXPECT_EQ(Receivers::Of(monitor), Notices{WM_USER + 1});
  EXPECT_EQ(Receivers::Of(longMonitor), Notices{WM_USER + 1});
  // ZelkClassX gets nothing, so a client's class name has to match in full; only monitor classes
  // are compared by prefix.
  EXPECT_TRUE(Receivers::Of(notClient).empty());
  EXPECT_TRUE(Receivers::Of(other).empty());
}

TEST_F(Saving, EmptiedListIsSavedAsAnEmptyFileAndNotified) {
  Receivers receivers;
  HWND client = receivers.Create("ZelkClass");
  GivenUsers({{"Al Brown", 0}});
  GivenTypes({"Called"});
  // User 0's folder exists before the run, so the final check shows that saving after the delete
  // removes the folder.
  ASSERT_TRUE(store::CreateUserFolder(dir(), 0));
  Press(IDC_DELETE);
  Press(IDC_SAVE);
  Press(IDC_SWITCH);
  Press(IDC_DELETE);
  Press(IDC_SAVE);
  Then([] {
    EXPECT_FALSE(UsersModified);
    EXPECT_FALSE(TypesModified);
  });
  Run();
  EXPECT_TRUE(Exists("ZELK.DAT"));
  EXPECT_TRUE(FileBytes("ZELK.DAT").empty());
  EXPECT_TRUE(FileBytes("ZMSGTYPE.DAT").empty());
  EXPECT_FALSE(Exists("USER0000"));
  EXPECT_EQ(Receivers::Of(client), (Notices{WM_USER + 1, WM_USER + 2}));
}

TEST_F(Saving, FilesAtTheOldTemporaryNamesAreNeitherUsedNorFollowed) {
  // A link planted at a fixed temporary name must not make a save write where it points.
  const std::string victim = h.windowsDir() + "/victim";
  std::ofstream(victim) << "precious";
  std::filesystem::create_symlink(victim, dir() + "ZELKDAT.NEW");
  std::filesystem::create_symlink(victim, dir() + "ZMSGDAT.NEW");
  AddUser("Al Brown");
  Press(IDC_SAVE);
  Press(IDC_SWITCH);
  AddType("Called");
  Press(IDC_SAVE);
  Run();
  EXPECT_EQ(StoredUsers(), (std::vector<store::UserEntry>{{"Al Brown", 0}}));
  EXPECT_EQ(StoredTypes(), std::vector<std::string>{"Called"});
  EXPECT_EQ(FileBytes("ZELK.DAT").size(), 32u);
  std::ifstream in(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");
  // Both links are still there afterwards, so the save neither wrote through them nor replaced
  // them.
  EXPECT_TRUE(std::filesystem::is_symlink(dir() + "ZELKDAT.NEW"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir() + "ZMSGDAT.NEW"));
}

// Each store write goes through this in place of the real write. It fails as a full disk would,
// setting errno to ENOSPC and returning -1.
ssize_t FailingWrite(int, const void*, std::size_t, off_t) {
  errno = ENOSPC;
  return -1;
}

// Every store write fails while it lives.
class FullDisk {
 public:
  // The function it replaces is kept so the destructor can put it back; nested instances restore
  // in reverse order.
  FullDisk() : previous_(store::SetWriteFunctionForTesting(FailingWrite)) {}
  ~FullDisk() { store::SetWriteFunctionForTesting(previous_); }

 private:
  store::WriteFunction previous_;
};

TEST_F(Saving, FailedWriteKeepsTheOldFileAndTheFlagAndPostsNothing) {
  Receivers receivers;
  HWND client = receivers.Create("ZelkClass");
  GivenUsers({{"Al Brown", 0}});
  ASSERT_TRUE(store::CreateUserFolder(dir(), 0));
  AddUser("Bo Cole");
  // Held in an optional so the failing writes start inside a step, after the program has loaded
  // its files, and end in a later step.
  std::optional<FullDisk> full;
  Then([this, &full] {
    full.emplace();
    // The click is made in the same step as emplace, because a separate Press would run only at
    // the next wait.
    h.clickControl(hDlgMain, IDC_SAVE);
  });
  // Two failures are reported in turn: first the new user's USER file inside folder 0001, then
  // ZELK.DAT.
  Answer("Unable to save file\r\n" + dir() + "USER0001/USER", 1);
  Answer("Unable to save file\r\n" + dir() + "ZELK.DAT", 1);
  // The disk works again before Exit, so the save offered on leaving succeeds.
  Then([&full] { full.reset(); });
  Then([this] {
    EXPECT_TRUE(UsersModified);
    EXPECT_EQ(StoredUsers(), (std::vector<store::UserEntry>{{"Al Brown", 0}}));
    EXPECT_EQ(std::filesystem::directory_iterator(dir() + "USER0001"),
              std::filesystem::directory_iterator());   // no temporary left behind
  });
  Press(IDC_EXIT);   // still modified: asks again, and this time the disk takes it
  Answer("Users have been modified.  Do you want to save the data?", 1);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(StoredUsers(), (std::vector<store::UserEntry>{{"Al Brown", 0}, {"Bo Cole", 1}}));
  // The client gets a single users notice, from the save at exit; the failed save posted nothing.
  EXPECT_EQ(Receivers::Of(client), Notices{WM_USER + 1});   // only the save that succeeded
}

TEST_F(Saving, FolderThatCannotBeCreatedIsReportedAndTheListStillWritten) {
  GivenUsers({{"Al Brown", 0}});
  // A plain file occupies the path where user 0's folder belongs, so the folder cannot be created.
  std::ofstream(dir() + "USER0000") << "a file where the folder should be";
  AddUser("Bo Cole");
  Press(IDC_SAVE);
  Answer("Unable to save file\r\n" + dir() + "USER0000", 1);
  Then([] { EXPECT_TRUE(UsersModified); });
  // Cancel leaves without asking. Bo Cole is still found stored, because ZELK.DAT was written
  // despite the folder error.
  Press(IDC_CANCEL);
  Run();
  EXPECT_EQ(StoredUsers(), (std::vector<store::UserEntry>{{"Al Brown", 0}, {"Bo Cole", 1}}));
}

TEST_F(Saving, NoMemoryForTheUserTableEndsWithoutOfferingToSave) {
  GivenUsers({{"Al Brown", 0}});
  // The next global allocation, the user table's block, fails. The count is reset to 0 after the
  // run so later allocations in the test succeed.
  system::FailNextGlobalAllocs(1);
  Answer("Not enough memory available for user table", 1);
  EXPECT_EQ(Run(), 0);
  system::FailNextGlobalAllocs(0);
  EXPECT_EQ(hWndFrame, nullptr);
  EXPECT_EQ(h.pendingSteps(), 0u);
  EXPECT_EQ(StoredUsers(), (std::vector<store::UserEntry>{{"Al Brown", 0}}));
}

TEST_F(Saving, NoMemoryForTheTypeTableEndsWithoutOfferingToSave) {
  GivenTypes({"Called"});   // no users: the type table is the first block asked for
  system::FailNextGlobalAllocs(1);
  Answer("Not enough memory available for message types", 1);
  EXPECT_EQ(Run(), 0);
  system::FailNextGlobalAllocs(0);
  EXPECT_EQ(hWndFrame, nullptr);
  EXPECT_EQ(h.pendingSteps(), 0u);
  EXPECT_EQ(StoredTypes(), std::vector<std::string>{"Called"});
}

TEST_F(Saving, UnreadableUserFileEndsTheProgram) {
  // The directory must survive the failed start: reading it fails, and nothing is written over it.
  std::filesystem::create_directory(dir() + "ZELK.DAT");   // exists, but cannot be read as a file
  Answer("Unable to read file\r\n" + dir() + "ZELK.DAT", 1);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(hWndFrame, nullptr);
  EXPECT_TRUE(std::filesystem::is_directory(dir() + "ZELK.DAT"));
}

}  // namespace
}  // namespace telvane::setup::testing
