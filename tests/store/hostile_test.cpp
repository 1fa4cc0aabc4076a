// The program directory as another account may leave it: links and pipes planted where the
// store's files go, leftover folders, and writers that meet.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <set>

#include "store/reading.h"
#include "store/store.h"
#include "store/user_lock.h"
#include "store_fixture.h"
#include "tests/support/watchdog.h"

namespace telvane::store {
namespace {

using testing::LocalTime;
namespace fs = std::filesystem;

class HostileStore : public testing::StoreTest {
 protected:
  // A folder outside the store with one file whose bytes must never change.
  void SetUp() override {
    StoreTest::SetUp();
    fs::create_directory(elsewhere());
    WriteBytes(victim(), kPrecious);
  }
  std::string elsewhere() const { return dir() + "elsewhere"; }
  std::string victim() const { return elsewhere() + "/victim"; }
  void ExpectVictimUntouched() {
    EXPECT_EQ(ReadBytes(victim()), kPrecious);
    EXPECT_EQ(NamesIn(elsewhere()), std::vector<std::string>{"victim"});
  }
  mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
  }

  const std::vector<std::uint8_t> kPrecious{'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'};
};

// Waits for a child process; its exit code, or -1 when it did not exit normally.
int ExitCodeOf(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST_F(HostileStore, RemovingALinkedUserFolderRemovesTheLinkAlone) {
  fs::create_symlink(elsewhere(), dir() + "USER0003");
  ASSERT_TRUE(RemoveUserFolder(dir(), 3));
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir() + "USER0003")));
  ExpectVictimUntouched();

  // A link inside a real user folder goes as an entry; what it points at stays.
  ASSERT_TRUE(CreateUserFolder(dir(), 4));
  fs::create_symlink(victim(), dir() + "USER0004/00000000.MSG");
  ASSERT_TRUE(RemoveUserFolder(dir(), 4));
  EXPECT_FALSE(fs::exists(dir() + "USER0004"));
  ExpectVictimUntouched();
}

TEST_F(HostileStore, WritesNeverGoThroughAPlantedLink) {
  // Links at the old fixed temporary names of the lists.
  fs::create_symlink(victim(), dir() + "ZELKDAT.NEW");
  fs::create_symlink(victim(), dir() + "ZMSGDAT.NEW");
  ASSERT_TRUE(WriteUserDirectory(dir(), {{"Ann Lee", 1}}));
  ASSERT_TRUE(WriteMessageTypes(dir(), {"Urgent"}));
  EXPECT_EQ(ReadUserDirectory(dir())->size(), 1u);

  // A linked user file: no write in place, and not read as "no password" either.
  fs::create_directory(dir() + "USER0001");
  fs::create_symlink(victim(), dir() + "USER0001/USER");
  EXPECT_EQ(WriteUserHeader(dir(), 1, kNoPasswordHeader).error().code, ELOOP);
  EXPECT_EQ(WriteKeptMarkWord(dir(), 1, 1, kMarkErase).error().code, ELOOP);
  EXPECT_FALSE(ReadUserHeader(dir(), 1));
  ASSERT_TRUE(CreateUserFolder(dir(), 1));  // leaves whatever holds the name alone
  // The rewrite replaces the link itself.
  ASSERT_TRUE(RewriteUserFile(dir(), 1, HeaderWithPassword("PW"), {}));
  EXPECT_FALSE(fs::is_symlink(dir() + "USER0001/USER"));
  EXPECT_EQ(PasswordOf(*ReadUserHeader(dir(), 1)), "PW");

  // A linked user folder is refused for every write, listing and removal inside it.
  fs::create_symlink(elsewhere(), dir() + "USER0002");
  auto sent = WriteNewMessage(dir(), 2, MessageRecord{}, LocalTime(1, 10, 0, 0));
  ASSERT_FALSE(sent);
  EXPECT_EQ(sent.error().code, ELOOP);
  EXPECT_EQ(CreateUserFolder(dir(), 2).error().code, ELOOP);
  EXPECT_EQ(RewriteUserFile(dir(), 2, kNoPasswordHeader, {}).error().code, ELOOP);
  EXPECT_EQ(ListMessageFiles(dir() + "USER0002").error().code, ELOOP);
  EXPECT_EQ(RemoveFile(dir() + "USER0002/victim").error().code, ELOOP);
  EXPECT_EQ(WriteInPlace(dir() + "USER0002/victim", 0, kNoPasswordHeader).error().code, ELOOP);

  // The lock file too.
  fs::create_symlink(victim(), dir() + "ZELK.LCK");
  EXPECT_EQ(LockOfficeLists(dir(), FileLock::Wait::No).error().code, ELOOP);
  ExpectVictimUntouched();
}

TEST_F(HostileStore, ReadingNeverWorksThroughALinkedUserFolder) {
  fs::create_symlink(elsewhere(), dir() + "USER0002");
  EXPECT_EQ(UserFolderLock::Acquire(dir(), 2, std::chrono::milliseconds(0)).error().code, ELOOP);
  EXPECT_EQ(RewriteAfterReading(dir(), 2, {}).error().code, ELOOP);
  EXPECT_EQ(SetUserHeader(dir(), 2, kNoPasswordHeader).error().code, ELOOP);
  ExpectVictimUntouched();

  // Old temporaries are removed from a real user folder only.
  const std::time_t now = std::time(nullptr);
  const timespec dayAndMore[2] = {{now - 2 * 86400, 0}, {now - 2 * 86400, 0}};
  for (const std::string& folder : {elsewhere(), dir() + "USER0003"}) {
    fs::create_directories(folder);
    for (const char* name : {".msg-1f-2a.tmp", ".USER.NEW-1f-2b.tmp"}) {
      WriteBytes(folder + "/" + name, {1});
      ASSERT_EQ(::utimensat(AT_FDCWD, (folder + "/" + name).c_str(), dayAndMore, 0), 0);
    }
  }
  EXPECT_EQ(RemoveStaleTemporaries(dir() + "USER0002", now, 86400), 0u);
  EXPECT_EQ(NamesIn(elsewhere()).size(), 3u);
  EXPECT_EQ(RemoveStaleTemporaries(dir() + "USER0003", now, 86400), 2u);
  EXPECT_TRUE(NamesIn(dir() + "USER0003").empty());
}

TEST_F(HostileStore, PipesAreUnreadableAtOnce) {
  const test::Watchdog watchdog(30);  // an open that waits on a pipe ends the test here
  for (const char* name : {"ZELK.DAT", "ZMSGTYPE.DAT", "ZELK.LCK"}) {
    ASSERT_EQ(::mkfifo((dir() + name).c_str(), 0666), 0);
  }
  fs::create_directory(dir() + "USER0001");
  ASSERT_EQ(::mkfifo((dir() + "USER0001/USER").c_str(), 0666), 0);
  ASSERT_EQ(::mkfifo((dir() + "USER0001/00108CA0.MSG").c_str(), 0666), 0);

  EXPECT_EQ(ReadUserDirectory(dir()).error().code, kNotARegularFile);
  EXPECT_EQ(ReadMessageTypes(dir()).error().code, kNotARegularFile);
  EXPECT_EQ(ReadListFileState(dir(), kUserDirectoryFile).error().code, kNotARegularFile);
  EXPECT_EQ(LockOfficeLists(dir(), FileLock::Wait::No).error().code, kNotARegularFile);
  EXPECT_EQ(ReadUserHeader(dir(), 1).error().code, kNotARegularFile);
  EXPECT_EQ(ReadUserFile(dir(), 1).error().code, kNotARegularFile);
  EXPECT_EQ(CountKeptRecords(dir(), 1).error().code, kNotARegularFile);
  EXPECT_EQ(ReadKeptRecord(dir(), 1, 1).error().code, kNotARegularFile);
  EXPECT_EQ(WriteUserHeader(dir(), 1, kNoPasswordHeader).error().code, kNotARegularFile);
  EXPECT_EQ(WriteKeptMarkWord(dir(), 1, 1, 0).error().code, kNotARegularFile);
  EXPECT_EQ(ReadMessageFile(dir() + "USER0001/00108CA0.MSG").error().code, kNotARegularFile);
  EXPECT_TRUE(ListMessageFiles(dir() + "USER0001")->empty());
  ASSERT_TRUE(CreateUserFolder(dir(), 1));
  EXPECT_TRUE(fs::is_fifo(dir() + "USER0001/USER"));
}

TEST(TemporaryNames, AreUniqueAndRecognisedByTheirForm) {
  const std::string first = TemporaryName("ZELKDAT.NEW");
  const std::string second = TemporaryName("ZELKDAT.NEW");
  EXPECT_NE(first, second);
  EXPECT_TRUE(first.starts_with(".ZELKDAT.NEW-" + (std::ostringstream() << std::hex << ::getpid()).str() + "-"))
      << first;
  for (const std::string& name : {first, TemporaryName("msg"), std::string(".USER.NEW-3039-0.tmp")}) {
    EXPECT_TRUE(IsTemporaryName(name)) << name;
    EXPECT_FALSE(IsMessageFileName(name)) << name;
  }
  for (const char* name : {"ZELK.DAT", "ZELKDAT.NEW", "USER", "00108CA0.MSG", ".tmp", ".x.tmp",
                           ".x-1.tmp", ".x-1-.tmp", ".-1-2.tmp", ".x-1-2G.tmp", "x-1-2.tmp",
                           ".x-1-2.tmp.MSG"}) {
    EXPECT_FALSE(IsTemporaryName(name)) << name;
  }
}

TEST_F(HostileStore, OfficeLockIsHeldByOneAtATime) {
  auto first = LockOfficeLists(dir(), FileLock::Wait::No);
  ASSERT_TRUE(first) << first.error().Describe();
  EXPECT_EQ(LockOfficeLists(dir(), FileLock::Wait::No).error().code, EWOULDBLOCK);
  const pid_t other = ::fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    auto lock = LockOfficeLists(dir(), FileLock::Wait::No);
    ::_exit(lock ? 0 : lock.error().code == EWOULDBLOCK ? 1 : 2);
  }
  EXPECT_EQ(ExitCodeOf(other), 1);
  first->Release();
  EXPECT_TRUE(LockOfficeLists(dir(), FileLock::Wait::No));
  EXPECT_TRUE(fs::is_regular_file(dir() + "ZELK.LCK"));  // stays for the next one
}

// Sets the process's umask while it lives.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : saved_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(saved_); }

 private:
  mode_t saved_;
};

TEST_F(HostileStore, NewEntriesTakeTheFoldersAccessAndReplacedFilesKeepTheirs) {
  const ScopedUmask mask(077);  // the writer's own umask has no say in a shared office
  ASSERT_EQ(::chmod(dir().c_str(), 02775), 0);
  ASSERT_TRUE(WriteUserDirectory(dir(), {{"Ann Lee", 1}}));
  ASSERT_TRUE(CreateUserFolder(dir(), 1));
  auto sent = WriteNewMessage(dir(), 1, MessageRecord{}, LocalTime(1, 10, 0, 0));
  ASSERT_TRUE(sent);
  ASSERT_TRUE(LockOfficeLists(dir(), FileLock::Wait::No));
  EXPECT_EQ(ModeOf(dir() + "ZELK.DAT"), 0664u);
  EXPECT_EQ(ModeOf(dir() + "ZELK.LCK"), 0664u);
  EXPECT_EQ(ModeOf(dir() + "USER0001"), 02775u);
  EXPECT_EQ(ModeOf(dir() + "USER0001/USER"), 0664u);
  EXPECT_EQ(ModeOf(dir() + "USER0001/" + *sent), 0664u);

  // A replaced file keeps the mode it had.
  ASSERT_EQ(::chmod((dir() + "ZELK.DAT").c_str(), 0640), 0);
  ASSERT_EQ(::chmod((dir() + "USER0001/USER").c_str(), 0660), 0);
  ASSERT_TRUE(WriteUserDirectory(dir(), {{"Ann Lee", 1}, {"Bob Adams", 2}}));
  ASSERT_TRUE(RewriteUserFile(dir(), 1, kNoPasswordHeader, {}));
  EXPECT_EQ(ModeOf(dir() + "ZELK.DAT"), 0640u);
  EXPECT_EQ(ModeOf(dir() + "USER0001/USER"), 0660u);

  // A private program directory gives private files.
  ASSERT_EQ(::chmod(dir().c_str(), 0700), 0);
  ASSERT_TRUE(WriteMessageTypes(dir(), {"Urgent"}));
  ASSERT_TRUE(CreateUserFolder(dir(), 2));
  EXPECT_EQ(ModeOf(dir() + "ZMSGTYPE.DAT"), 0600u);
  EXPECT_EQ(ModeOf(dir() + "USER0002"), 0700u);
}

TEST_F(HostileStore, AnyEntryAtAUserFolderNameTakesIt) {
  EXPECT_FALSE(UserFolderNameTaken(dir(), 1));
  fs::create_directory(dir() + "USER0001");
  WriteBytes(dir() + "USER0002", {});
  fs::create_symlink(dir() + "missing", dir() + "USER0003");  // even a dangling link
  for (std::uint16_t id : {1, 2, 3}) EXPECT_TRUE(UserFolderNameTaken(dir(), id)) << id;
  EXPECT_FALSE(UserFolderNameTaken(dir(), 4));
}

TEST_F(HostileStore, RacingReplacementsNeverMixTwoVersions) {
  // Two writers replace the user list as fast as they can, each with a list of its own; a
  // reader must only ever find one of them whole.
  const std::vector<std::vector<UserEntry>> versions{
      {{"Ann Lee", 1}, {"Bob Adams", 2}, {"Cy Lee", 3}},
      {{"Dee Roe", 4}, {"Ed Poe", 5}, {"Flo Low", 6}, {"Gus Moe", 7}, {"Hal Coe", 8}}};
  ASSERT_TRUE(WriteUserDirectory(dir(), versions[0]));
  std::vector<pid_t> writers;
  for (const auto& version : versions) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int round = 0; round < 300; ++round) {
        if (!WriteUserDirectory(dir(), version)) ::_exit(1);
      }
      ::_exit(0);
    }
    writers.push_back(pid);
  }
  int reads = 0;
  std::vector<int> results(writers.size(), -1);
  for (bool running = true; running;) {
    auto users = ReadUserDirectory(dir());
    ASSERT_TRUE(users) << users.error().Describe();
    ASSERT_TRUE(*users == versions[0] || *users == versions[1]) << "a mixed list";
    ++reads;
    running = false;
    for (std::size_t n = 0; n < writers.size(); ++n) {
      int status = 0;
      if (results[n] == -1 && ::waitpid(writers[n], &status, WNOHANG) == writers[n]) {
        results[n] = WIFEXITED(status) ? WEXITSTATUS(status) : 99;
      }
      running = running || results[n] == -1;
    }
  }
  EXPECT_GT(reads, 0);
  EXPECT_EQ(results, std::vector<int>(writers.size(), 0)) << "every save reported success";
  std::vector<std::string> names = NamesIn(dir());
  std::erase(names, "elsewhere");
  EXPECT_EQ(names, std::vector<std::string>{"ZELK.DAT"});  // no temporary left behind
}

TEST_F(HostileStore, SaversUnderTheLockDropNobodysUser) {
  // Each saver adds one user as the setup program saves: under the office lock, and only over
  // the list it loaded; one that finds the list changed loads it again and tries once more.
  constexpr int kSavers = 12;
  ASSERT_TRUE(WriteUserDirectory(dir(), {}));
  std::vector<pid_t> savers;
  for (int n = 0; n < kSavers; ++n) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (;;) {
        auto loaded = ReadListFileState(dir(), kUserDirectoryFile);
        if (!loaded) ::_exit(1);
        std::vector<UserEntry> users = ParseUserDirectory(loaded->bytes);
        users.push_back({"Saver " + std::to_string(n), static_cast<std::uint16_t>(n)});
        auto lock = LockOfficeLists(dir(), FileLock::Wait::Yes);
        if (!lock) ::_exit(2);
        auto onDisk = ReadListFileState(dir(), kUserDirectoryFile);
        if (!onDisk) ::_exit(3);
        if (*onDisk != *loaded) continue;  // saved elsewhere meanwhile: load it again
        ::_exit(WriteUserDirectory(dir(), users) ? 0 : 4);
      }
    }
    savers.push_back(pid);
  }
  for (pid_t pid : savers) EXPECT_EQ(ExitCodeOf(pid), 0);
  auto users = ReadUserDirectory(dir());
  ASSERT_TRUE(users);
  std::set<std::uint16_t> ids;
  for (const UserEntry& user : *users) ids.insert(user.id);
  EXPECT_EQ(ids.size(), static_cast<std::size_t>(kSavers));
  EXPECT_EQ(users->size(), static_cast<std::size_t>(kSavers));
}

}  // namespace
}  // namespace telvane::store
