// The store's side of reading: the rewrite of the user file when a reading ends, Delete marks
// of kept records, the folder's lock, and the clean-up of senders' leftovers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "store/reading.h"
#include "store/store.h"
#include "store/user_lock.h"
#include "store_fixture.h"

namespace telvane::store {
namespace {

constexpr std::uint16_t kUser = 0x2F;

MessageRecord Message(const std::string& from, std::int16_t mark = 0) {
  MessageRecord record;
  record.setMarkWord(mark);
  record.setText(MessageField::To, "Ann Lee");
  record.setText(MessageField::From, from);
  record.setText(MessageField::Message, "Message from " + from);
  return record;
}

class ReadingStore : public testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(CreateUserFolder(dir(), kUser));
  }

  std::string folder() const { return UserFolderPath(dir(), kUser); }
  std::string userPath() const { return UserFilePath(dir(), kUser); }

  void GivenKept(const std::vector<MessageRecord>& kept, const std::string& password = "") {
    ASSERT_TRUE(RewriteUserFile(dir(), kUser, HeaderWithPassword(password), kept));
  }
  // A new message file; its name comes from `second` of 5 January 9:00.
  std::string GivenNew(const std::string& from, int second) {
    auto name = WriteNewMessage(dir(), kUser, Message(from), testing::LocalTime(4, 9, 0, second));
    EXPECT_TRUE(name);
    return name ? *name : std::string();
  }
  ShownMessage Shown(const std::string& name, bool erase = false) {
    auto record = ReadMessageFile(folder() + "/" + name);
    EXPECT_TRUE(record) << name;
    return {name, erase, record ? RecordDigest(*record) : 0};
  }

  // The From texts of the kept records, in order, each with its mark word.
  std::vector<std::pair<std::string, int>> Kept() {
    std::vector<std::pair<std::string, int>> kept;
    auto file = ReadUserFile(dir(), kUser);
    EXPECT_TRUE(file);
    if (file) {
      for (const MessageRecord& r : file->kept) kept.emplace_back(r.text(MessageField::From), r.markWord());
    }
    return kept;
  }
  std::multiset<std::string> NewFroms() {
    std::multiset<std::string> froms;
    auto names = ListMessageFiles(folder());
    if (!names) return froms;
    for (const std::string& name : *names) {
      auto record = ReadMessageFile(folder() + "/" + name);
      if (record) froms.insert(record->text(MessageField::From));
    }
    return froms;
  }
  // Every message the folder holds, kept or new.
  std::multiset<std::string> Everything() {
    std::multiset<std::string> all = NewFroms();
    for (const auto& [from, mark] : Kept()) all.insert(from);
    return all;
  }
};

// --- The rewrite ------------------------------------------------------------------------------

TEST_F(ReadingStore, RewriteKeepsMovesAndErases) {
  GivenKept({Message("kept 1", 0), Message("marked", kMarkErase), Message("kept 2", 7)}, "PW");
  const std::string moved = GivenNew("moved", 1);
  const std::string erased = GivenNew("erased", 2);
  const std::string unshown = GivenNew("unshown", 3);

  auto report = RewriteAfterReading(dir(), kUser, {Shown(moved), Shown(erased, true)});
  ASSERT_TRUE(report) << report.error().Describe();
  EXPECT_EQ(report->kept, 2u);
  EXPECT_EQ(report->dropped, 1u);
  EXPECT_EQ(report->moved, 1u);
  EXPECT_EQ(report->erased, 1u);
  EXPECT_TRUE(report->unreadable.empty());

  // Kept records carry the owner's id; the moved message keeps mark word 0 until next time.
  EXPECT_EQ(Kept(), (std::vector<std::pair<std::string, int>>{{"kept 1", kUser}, {"kept 2", kUser}, {"moved", 0}}));
  EXPECT_EQ(PasswordOf(*ReadUserHeader(dir(), kUser)), "PW");
  EXPECT_EQ(NewFroms(), std::multiset<std::string>{"unshown"});
  EXPECT_EQ(NamesIn(folder()), (std::vector<std::string>{unshown, "USER", "USER.LCK"}));
}

TEST_F(ReadingStore, RewriteWithoutUserFileStartsFromTheZeroHeader) {
  std::filesystem::remove(userPath());
  const std::string name = GivenNew("first", 1);
  ASSERT_TRUE(RewriteAfterReading(dir(), kUser, {Shown(name)}));
  const auto bytes = ReadBytes(userPath());
  ASSERT_EQ(bytes.size(), kUserHeaderSize + kMessageRecordSize);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 8), std::vector<std::uint8_t>(8, 0));
  EXPECT_EQ(Kept(), (std::vector<std::pair<std::string, int>>{{"first", 0}}));
}

// Records appended by another reader after this reading began, and a trailing partial record,
// which is not a kept message: whole records are all copied.
TEST_F(ReadingStore, RewriteCopiesEveryRecordTheFileHoldsWhenItRuns) {
  GivenKept({Message("a"), Message("b"), Message("c")});
  auto bytes = ReadBytes(userPath());
  bytes.resize(bytes.size() + 100, 0x41);
  WriteBytes(userPath(), bytes);
  ASSERT_TRUE(RewriteAfterReading(dir(), kUser, {}));
  EXPECT_EQ(Kept().size(), 3u);
  EXPECT_EQ(ReadBytes(userPath()).size(), kUserHeaderSize + 3 * kMessageRecordSize);
}

// Another reader took a shown message (gone), a sender reused its name (another message by
// now), and one cannot be read: none is taken or deleted, and the others are.
TEST_F(ReadingStore, RewriteTakesOnlyTheMessagesThatWereShown) {
  GivenKept({});
  const std::string gone = GivenNew("gone", 1);
  const std::string reused = GivenNew("original", 2);
  const std::string good = GivenNew("good", 3);
  const std::vector<ShownMessage> shown{Shown(gone), Shown(reused, true), Shown(good), {"BROKEN.MSG", false, 0}};
  std::filesystem::remove(folder() + "/" + gone);
  std::filesystem::remove(folder() + "/" + reused);
  ASSERT_TRUE(WriteNewMessage(dir(), kUser, Message("newcomer"), testing::LocalTime(4, 9, 0, 2)));
  std::filesystem::create_directory(folder() + "/BROKEN.MSG");

  auto report = RewriteAfterReading(dir(), kUser, shown);
  ASSERT_TRUE(report);
  ASSERT_EQ(report->unreadable.size(), 1u);
  EXPECT_EQ(report->unreadable[0].path, folder() + "/BROKEN.MSG");
  EXPECT_EQ(report->moved, 1u);
  EXPECT_EQ(report->erased, 0u);
  EXPECT_EQ(Kept(), (std::vector<std::pair<std::string, int>>{{"good", 0}}));
  EXPECT_EQ(NewFroms(), std::multiset<std::string>{"newcomer"});
  EXPECT_TRUE(std::filesystem::is_directory(folder() + "/BROKEN.MSG"));
}

// Reading shows at most 65,535 kept messages; a rewrite keeps every one the file holds.
TEST_F(ReadingStore, RewriteKeepsRecordsPastWhatReadingShows) {
  GivenKept(std::vector<MessageRecord>(kMaxKeptRecords, Message("many")));
  const std::string name = GivenNew("one more", 1);
  ASSERT_TRUE(RewriteAfterReading(dir(), kUser, {Shown(name)}));
  ASSERT_TRUE(RewriteAfterReading(dir(), kUser, {}));
  const std::uint64_t size = std::filesystem::file_size(userPath());
  EXPECT_EQ(size, kUserHeaderSize + (kMaxKeptRecords + 1) * kMessageRecordSize);
  std::ifstream in(userPath(), std::ios::binary);
  in.seekg(static_cast<std::streamoff>(size - kMessageRecordSize));
  MessageRecord::Storage last{};
  in.read(reinterpret_cast<char*>(last.data()), last.size());
  EXPECT_EQ(MessageRecord::FromStored(last).text(MessageField::From), "one more");
}

TEST_F(ReadingStore, ShortMessageFileIsTakenAsFarAsItGoes) {
  GivenKept({});
  const auto stored = Message("short").ToStored();
  WriteBytes(folder() + "/SHORT.MSG", std::vector<std::uint8_t>(stored.begin(), stored.begin() + 100));
  ASSERT_TRUE(RewriteAfterReading(dir(), kUser, {Shown("SHORT.MSG")}));
  auto file = ReadUserFile(dir(), kUser);
  ASSERT_EQ(file->kept.size(), 1u);
  EXPECT_EQ(file->kept[0].text(MessageField::From), "short");
  EXPECT_EQ(file->kept[0].text(MessageField::Message), "");   // beyond the 100 bytes: zero
  EXPECT_FALSE(std::filesystem::exists(folder() + "/SHORT.MSG"));
}

TEST_F(ReadingStore, UnreadableUserFileStopsTheRewriteWithNothingChanged) {
  std::filesystem::remove(userPath());
  std::filesystem::create_directory(userPath());
  const std::string name = GivenNew("new", 1);
  auto report = RewriteAfterReading(dir(), kUser, {Shown(name)});
  ASSERT_FALSE(report);
  EXPECT_FALSE(report.error().writing);
  EXPECT_EQ(report.error().path, userPath());
  EXPECT_EQ(NewFroms(), std::multiset<std::string>{"new"});
  EXPECT_FALSE(std::filesystem::exists(UserFileTempPath(dir(), kUser)));
}

// A leftover USER.NEW of an interrupted rewrite, even a link to elsewhere, is replaced by a
// fresh file; the link's target is never written.
TEST_F(ReadingStore, LeftoverTemporaryFileIsNeverWrittenThrough) {
  GivenKept({Message("a")});
  WriteBytes(dir() + "target", {1, 2, 3});
  std::filesystem::create_symlink(dir() + "target", UserFileTempPath(dir(), kUser));
  ASSERT_TRUE(RewriteAfterReading(dir(), kUser, {}));
  EXPECT_EQ(ReadBytes(dir() + "target"), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(Kept().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(UserFileTempPath(dir(), kUser)));
}

TEST_F(ReadingStore, ReplacedUserFileKeepsItsPermissionBits) {
  GivenKept({Message("a")});
  ASSERT_EQ(::chmod(userPath().c_str(), 0660), 0);
  ASSERT_TRUE(RewriteAfterReading(dir(), kUser, {}));
  struct stat info {};
  ASSERT_EQ(::stat(userPath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0660u);
}

// --- Faults and crashes at every step of the rewrite -----------------------------------------

// The injected fault: the step (write, flush, rename or removal, counted together from 1) at
// which the rewrite fails with EIO, or at which its process dies.
int gFaultAt = 0;
int gStepsSeen = 0;
bool gCrash = false;

bool FaultNow() {
  if (++gStepsSeen != gFaultAt) return false;
  if (gCrash) ::_exit(0);
  return true;
}
ssize_t FaultyWrite(int fd, const void* data, std::size_t size, off_t offset) {
  if (FaultNow()) {
    errno = EIO;
    return -1;
  }
  return ::pwrite(fd, data, size, offset);
}
int FaultyStep(RewriteStep, const std::string&) { return FaultNow() ? EIO : 0; }

class RewriteFaults : public ReadingStore {
 protected:
  void SetUp() override {
    ReadingStore::SetUp();
    savedWrite_ = SetWriteFunctionForTesting(&FaultyWrite);
    savedStep_ = SetRewriteStepFunctionForTesting(&FaultyStep);
  }
  void TearDown() override {
    SetWriteFunctionForTesting(savedWrite_);
    SetRewriteStepFunctionForTesting(savedStep_);
    ReadingStore::TearDown();
  }

  // 600 kept records (three chunks of copying), one marked; two new messages moved, one erased.
  std::vector<ShownMessage> GivenReading() {
    std::vector<MessageRecord> kept;
    for (int i = 0; i < 600; ++i) kept.push_back(Message("kept " + std::to_string(i), i == 5 ? kMarkErase : 0));
    gFaultAt = 0;
    GivenKept(kept);
    return {Shown(GivenNew("moved 1", 1)), Shown(GivenNew("erased", 2), true), Shown(GivenNew("moved 2", 3))};
  }
  std::multiset<std::string> Before() {
    std::multiset<std::string> all;
    for (int i = 0; i < 600; ++i) all.insert("kept " + std::to_string(i));
    all.insert({"moved 1", "erased", "moved 2"});
    return all;
  }
  // What a finished rewrite leaves.
  std::multiset<std::string> After() {
    std::multiset<std::string> all = Before();
    all.erase("kept 5");
    all.erase("erased");
    return all;
  }
  void Reset() {
    std::filesystem::remove_all(folder());
    ASSERT_TRUE(CreateUserFolder(dir(), kUser));
  }
  // The steps of a rewrite that nothing interrupts.
  int CountSteps() {
    gCrash = false;
    const auto shown = GivenReading();
    gStepsSeen = 0;
    EXPECT_TRUE(RewriteAfterReading(dir(), kUser, shown));
    return gStepsSeen;
  }

  WriteFunction savedWrite_ = nullptr;
  RewriteStepFunction savedStep_ = nullptr;
};

TEST_F(RewriteFaults, FailureAtAnyStepLosesNothing) {
  const int steps = CountSteps();
  ASSERT_GE(steps, 8);   // header, three chunks, two messages, flush, rename, two removals

  for (int at = 1; at <= steps; ++at) {
    SCOPED_TRACE("failing step " + std::to_string(at));
    Reset();
    const auto shown = GivenReading();
    const std::vector<std::uint8_t> before = ReadBytes(userPath());
    gStepsSeen = 0;
    gFaultAt = at;
    auto report = RewriteAfterReading(dir(), kUser, shown);
    gFaultAt = 0;
    if (report) {
      // Only a removal failed: its message is still there as a file, and is new again.
      const std::multiset<std::string> all = Everything();
      for (const std::string& from : After()) {
        EXPECT_GE(all.count(from), 1u) << from;
      }
      EXPECT_EQ(all.count("kept 5"), 0u);
      EXPECT_EQ(Kept().size(), 601u);
    } else {
      EXPECT_TRUE(report.error().writing);
      EXPECT_EQ(ReadBytes(userPath()), before);
      EXPECT_EQ(Everything(), Before());
    }
    EXPECT_FALSE(std::filesystem::exists(UserFileTempPath(dir(), kUser)));
  }
}

TEST_F(RewriteFaults, CrashAtAnyStepLosesNothing) {
  const int steps = CountSteps();

  for (int at = 1; at <= steps + 1; ++at) {
    SCOPED_TRACE("crash at step " + std::to_string(at));
    Reset();
    const auto shown = GivenReading();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      gStepsSeen = 0;
      gFaultAt = at;
      gCrash = true;
      const bool done = RewriteAfterReading(dir(), kUser, shown).ok();
      ::_exit(done ? 3 : 4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Every message is still there (a moved one at worst twice: kept, and still as a file).
    const std::multiset<std::string> all = Everything();
    for (const std::string& from : After()) {
      EXPECT_GE(all.count(from), 1u) << from;
    }
    // The user file is whole: the old one or the new one.
    const std::size_t records = Kept().size();
    EXPECT_TRUE(records == 600 || records == 601) << records;
    EXPECT_EQ(ReadBytes(userPath()).size(), kUserHeaderSize + records * kMessageRecordSize);
    if (at > steps) {
      EXPECT_EQ(WEXITSTATUS(status), 3);
    }
  }
}

// --- Delete marks of kept records --------------------------------------------------------------

TEST_F(ReadingStore, MarkGoesToTheRecordThatHoldsTheShownMessage) {
  GivenKept({Message("a"), Message("b"), Message("c")});
  const MessageRecord shown = *ReadKeptRecordAsStored(dir(), kUser, 2);

  // Still in its place.
  EXPECT_EQ(*MarkKeptRecord(dir(), kUser, 2, shown, kMarkErase), 2u);
  EXPECT_EQ(Kept()[1], (std::pair<std::string, int>{"b", kMarkErase}));

  // Another reader's rewrite dropped "a": "b" is now record 1.
  GivenKept({Message("b", kMarkErase), Message("c"), Message("d")});
  EXPECT_EQ(*MarkKeptRecord(dir(), kUser, 2, shown, kUser), 1u);
  EXPECT_EQ(Kept(), (std::vector<std::pair<std::string, int>>{{"b", kUser}, {"c", 0}, {"d", 0}}));

  // Gone altogether: nothing is written.
  GivenKept({Message("c"), Message("d")});
  const auto before = ReadBytes(userPath());
  EXPECT_EQ(*MarkKeptRecord(dir(), kUser, 2, shown, kMarkErase), 0u);
  EXPECT_EQ(ReadBytes(userPath()), before);
}

TEST_F(ReadingStore, KeptRecordIsReadAsFarAsTheFileGoes) {
  GivenKept({Message("whole"), Message("cut")});
  auto bytes = ReadBytes(userPath());
  bytes.resize(kUserHeaderSize + kMessageRecordSize + 80);
  WriteBytes(userPath(), bytes);
  auto cut = ReadKeptRecordAsStored(dir(), kUser, 2);
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->text(MessageField::From), "cut");
  EXPECT_EQ(cut->text(MessageField::Message), "");
  EXPECT_EQ(ReadKeptRecordAsStored(dir(), kUser, 3).error().code, ERANGE);
  std::filesystem::remove(userPath());
  EXPECT_EQ(ReadKeptRecordAsStored(dir(), kUser, 1).error().code, ENOENT);
}

// --- The lock ---------------------------------------------------------------------------------

TEST_F(ReadingStore, LockIsExclusiveAcrossProcesses) {
  int ready[2];
  int release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    auto lock = UserFolderLock::Acquire(dir(), kUser);
    char byte = lock ? 'y' : 'n';
    (void)!::write(ready[1], &byte, 1);
    (void)!::read(release[0], &byte, 1);
    ::_exit(0);
  }
  char got = 0;
  ASSERT_EQ(::read(ready[0], &got, 1), 1);
  ASSERT_EQ(got, 'y');

  auto busy = UserFolderLock::Acquire(dir(), kUser, std::chrono::milliseconds(50));
  ASSERT_FALSE(busy);
  EXPECT_EQ(busy.error().code, EWOULDBLOCK);
  EXPECT_EQ(busy.error().path, UserLockPath(dir(), kUser));
  // The rewrite waits for it, and fails rather than freezing when it does not come.
  const std::string name = GivenNew("new", 1);
  (void)!::write(release[1], "x", 1);
  EXPECT_TRUE(RewriteAfterReading(dir(), kUser, {Shown(name)}));
  int status = 0;
  ::waitpid(holder, &status, 0);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
}

TEST_F(ReadingStore, LockFileThatIsNoRegularFileIsRefused) {
  ASSERT_EQ(::mkfifo(UserLockPath(dir(), kUser).c_str(), 0600), 0);
  auto fifo = UserFolderLock::Acquire(dir(), kUser, std::chrono::milliseconds(0));
  ASSERT_FALSE(fifo);
  std::filesystem::remove(UserLockPath(dir(), kUser));
  std::filesystem::create_symlink(dir() + "elsewhere", UserLockPath(dir(), kUser));
  EXPECT_FALSE(UserFolderLock::Acquire(dir(), kUser, std::chrono::milliseconds(0)));
  EXPECT_FALSE(std::filesystem::exists(dir() + "elsewhere"));
}

// --- Leftovers of senders -----------------------------------------------------------------------

TEST_F(ReadingStore, StaleTemporariesOfSendersAreRemoved) {
  const std::time_t now = std::time(nullptr);
  auto aged = [&](const std::string& name, std::time_t age) {
    WriteBytes(folder() + "/" + name, {1});
    const timespec times[2] = {{now - age, 0}, {now - age, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (folder() + "/" + name).c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
  };
  aged(".msg-12-0.tmp", 2 * 86400);
  aged(".msg-13-1.tmp", 3600);         // a sender may still be writing it
  aged("old.tmp", 2 * 86400);          // not a sender's name
  aged("00000001.MSG", 2 * 86400);
  std::filesystem::create_directory(folder() + "/.msg-dir.tmp");
  std::filesystem::create_symlink(folder() + "/00000001.MSG", folder() + "/.msg-link.tmp");

  EXPECT_EQ(RemoveStaleTemporaries(folder(), now, 86400), 1u);
  EXPECT_EQ(NamesIn(folder()), (std::vector<std::string>{".msg-13-1.tmp", ".msg-dir.tmp", ".msg-link.tmp",
                                                         "00000001.MSG", "USER", "old.tmp"}));
}

// --- Two readers at once ------------------------------------------------------------------------

// Two processes read the same user's messages over and over while a third sends: each reading
// shows some new messages, erases some, marks and unmarks kept ones, and ends with the rewrite.
// Every message sent is in the end kept, still new, or was erased by one of the readers.
TEST_F(ReadingStore, TwoReadersAtOnceLoseNothing) {
  constexpr int kSent = 120;
  constexpr int kReadings = 40;
  const std::string erasedLog = dir() + "erased";
  WriteBytes(erasedLog, {});

  auto reader = [&](int seed) {
    unsigned state = static_cast<unsigned>(seed);
    auto next = [&state] { state = state * 1103515245u + 12345u; return (state >> 16) & 0x7FFF; };
    for (int reading = 0; reading < kReadings; ++reading) {
      auto names = ListMessageFiles(folder());
      std::vector<ShownMessage> shown;
      std::vector<std::string> erased;
      for (const std::string& name : names ? *names : std::vector<std::string>{}) {
        if (next() % 3 == 0) continue;   // not shown
        auto record = ReadMessageFile(folder() + "/" + name);
        if (!record) continue;
        const bool erase = next() % 4 == 0;
        shown.push_back({name, erase, RecordDigest(*record)});
        if (erase) erased.push_back(record->text(MessageField::From));
      }
      auto count = CountKeptRecords(dir(), kUser);
      for (std::size_t n = 1; count && n <= *count; ++n) {
        if (next() % 5 != 0) continue;
        auto record = ReadKeptRecordAsStored(dir(), kUser, n);
        if (!record) continue;
        const bool mark = next() % 2 == 0;
        auto marked = MarkKeptRecord(dir(), kUser, n, *record, mark ? kMarkErase : kUser);
        if (mark && marked && *marked != 0) erased.push_back(record->text(MessageField::From));
      }
      auto report = RewriteAfterReading(dir(), kUser, shown);
      if (!report) ::_exit(2);
      // A line for each message this reader chose to erase.
      std::string log;
      for (const std::string& e : erased) log += e + "\n";
      FILE* out = std::fopen(erasedLog.c_str(), "a");
      std::fputs(log.c_str(), out);
      std::fclose(out);
    }
    ::_exit(0);
  };

  std::vector<pid_t> children;
  for (int seed : {1, 2}) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) reader(seed);
    children.push_back(pid);
  }
  const pid_t sender = ::fork();
  ASSERT_GE(sender, 0);
  if (sender == 0) {
    for (int i = 0; i < kSent; ++i) {
      if (!WriteNewMessage(dir(), kUser, Message("sent " + std::to_string(i)), testing::LocalTime(4, 9, 0, i))) ::_exit(1);
    }
    ::_exit(0);
  }
  children.push_back(sender);
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  // What is there, and what the readers chose to erase.
  const std::multiset<std::string> all = Everything();
  std::set<std::string> erased;
  std::string line;
  for (std::uint8_t c : ReadBytes(erasedLog)) {
    if (c != '\n') {
      line += static_cast<char>(c);
      continue;
    }
    erased.insert(line);
    line.clear();
  }
  for (int i = 0; i < kSent; ++i) {
    const std::string from = "sent " + std::to_string(i);
    EXPECT_TRUE(all.count(from) >= 1 || erased.count(from) == 1) << from << " is lost";
    EXPECT_LE(all.count(from), 1u) << from << " is there twice";
  }
  EXPECT_FALSE(std::filesystem::exists(UserFileTempPath(dir(), kUser)));
}

}  // namespace
}  // namespace telvane::store
