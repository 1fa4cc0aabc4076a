// Damaged files and injected faults: readers stay calm, writers keep the old data and report.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>

#include "store/store.h"
#include "store_fixture.h"

namespace telvane::store {
namespace {

using testing::LocalTime;

class DamagedStore : public testing::StoreTest {};

// The 31 bytes fall short of one 32-byte user record, so no users are read. The 63 bytes of types
// hold one whole record and a partial one that is dropped; the one text read is 32 bytes of 0xFF.
TEST_F(DamagedStore, ShortAndOddListFilesGiveWholeRecordsOnly) {
  WriteBytes(dir() + "ZELK.DAT", std::vector<std::uint8_t>(31, 'a'));
  EXPECT_TRUE(ReadUserDirectory(dir())->empty());
  WriteBytes(dir() + "ZMSGTYPE.DAT", std::vector<std::uint8_t>(63, 0xFF));
  auto types = ReadMessageTypes(dir());
  ASSERT_EQ(types->size(), 1u);
  EXPECT_EQ(types->at(0), std::string(32, '\xFF'));
}

// A folder at the list file's path fails the read with EISDIR rather than giving an empty list.
TEST_F(DamagedStore, ListFileThatIsAFolderIsAnError) {
  std::filesystem::create_directory(dir() + "ZELK.DAT");
  auto users = ReadUserDirectory(dir());
  ASSERT_FALSE(users);
  EXPECT_EQ(users.error().code, EISDIR);
}

// An empty user file reads as no password and no kept records.
TEST_F(DamagedStore, ShortUserFileReadsAsFarAsItGoes) {
  std::filesystem::create_directory(dir() + "USER0001");
  WriteBytes(dir() + "USER0001/USER", {});
  EXPECT_EQ(PasswordOf(*ReadUserHeader(dir(), 1)), "");
  EXPECT_EQ(*CountKeptRecords(dir(), 1), 0u);

  // Three stored bytes of a password, the rest of the header missing.
  WriteBytes(dir() + "USER0001/USER", {'P', 'W' ^ 1, 'D' ^ 2});
  // The stored bytes are read back as "PWD" even with the header cut short. Kept record 1 lies
  // past the end, so asking for it fails with ERANGE, while the whole-file read just finds none.
  EXPECT_EQ(PasswordOf(*ReadUserHeader(dir(), 1)), "PWD");
  EXPECT_EQ(ReadKeptRecord(dir(), 1, 1).error().code, ERANGE);
  EXPECT_TRUE(ReadUserFile(dir(), 1)->kept.empty());
}

// A folder in place of USER makes the header read fail and name that path, instead of passing for
// an empty header. The counting and whole-file reads do not both succeed.
TEST_F(DamagedStore, UnreadableUserFileIsNotTakenForNoPassword) {
  std::filesystem::create_directories(dir() + "USER0001/USER");  // a folder where the file is
  auto header = ReadUserHeader(dir(), 1);
  ASSERT_FALSE(header);
  EXPECT_EQ(header.error().path, dir() + "USER0001/USER");
  EXPECT_FALSE(CountKeptRecords(dir(), 1).ok() && ReadUserFile(dir(), 1).ok());
}

TEST_F(DamagedStore, ShortAndLongMessageFiles) {
  std::filesystem::create_directory(dir() + "USER0001");
  MessageRecord record;
  record.setText(MessageField::To, "Ann");
  record.setText(MessageField::Operator, "Op");
  const auto stored = record.ToStored();

  WriteBytes(dir() + "USER0001/A.MSG", std::vector<std::uint8_t>(stored.begin(),
                                                                 stored.begin() + 100));
  // The first 100 bytes hold the To field but not the Operator field, which reads as empty.
  auto shortRecord = ReadMessageFile(dir() + "USER0001/A.MSG");
  ASSERT_TRUE(shortRecord);
  EXPECT_EQ(shortRecord->text(MessageField::To), "Ann");
  EXPECT_EQ(shortRecord->text(MessageField::Operator), "");

  std::vector<std::uint8_t> longer(stored.begin(), stored.end());
  longer.resize(2000, 0x55);
  WriteBytes(dir() + "USER0001/B.MSG", longer);
  // Bytes past the record's end in a 2000-byte file are ignored, and the record reads back equal.
  EXPECT_EQ(*ReadMessageFile(dir() + "USER0001/B.MSG"), record);
}

// Write functions installed through the store's seam.
std::atomic<long> gBytesAllowed{0};

// Writes at most 7 bytes per call, so every write path must loop on short writes.
ssize_t WriteSevenAtATime(int fd, const void* data, std::size_t size, off_t offset) {
  return ::pwrite(fd, data, std::min<std::size_t>(size, 7), offset);
}

// Lets gBytesAllowed bytes through in all, then fails with ENOSPC like a disk filling up.
ssize_t WriteUntilDiskFull(int fd, const void* data, std::size_t size, off_t offset) {
  const long allowed = gBytesAllowed.load();
  if (allowed <= 0) {
    errno = ENOSPC;
    return -1;
  }
  const auto now = std::min<std::size_t>(size, static_cast<std::size_t>(allowed));
  const ssize_t put = ::pwrite(fd, data, now, offset);
  // Only bytes actually written use up the allowance.
  if (put > 0) gBytesAllowed -= put;
  return put;
}

class FaultyStore : public testing::StoreTest {
 protected:
  // Puts the real write function back so that later tests write normally.
  void TearDown() override {
    SetWriteFunctionForTesting(nullptr);
    StoreTest::TearDown();
  }
  void DiskFullAfter(long bytes) {
    gBytesAllowed = bytes;
    SetWriteFunctionForTesting(&WriteUntilDiskFull);
  }
};

// The list file, the new user file and a message file all come out whole, even with every write
// cut to 7 bytes.
TEST_F(FaultyStore, ShortWritesAreContinued) {
  SetWriteFunctionForTesting(&WriteSevenAtATime);
  const std::vector<UserEntry> users{{"Ann Lee", 1}, {"Bob Adams", 2}};
  ASSERT_TRUE(WriteUserDirectory(dir(), users));
  EXPECT_EQ(*ReadUserDirectory(dir()), users);

  ASSERT_TRUE(CreateUserFolder(dir(), 1));
  EXPECT_EQ(ReadBytes(dir() + "USER0001/USER"), std::vector<std::uint8_t>(8, 0));
  MessageRecord record;
  record.setText(MessageField::Message, std::string(293, 'q'));
  auto name = WriteNewMessage(dir(), 1, record, LocalTime(0, 1, 2, 3));
  ASSERT_TRUE(name);
  EXPECT_EQ(*ReadMessageFile(dir() + "USER0001/" + *name), record);
}

TEST_F(FaultyStore, FailedReplacementKeepsOldFileAndRemovesTemporary) {
  const std::vector<UserEntry> before{{"Ann Lee", 1}};
  ASSERT_TRUE(WriteUserDirectory(dir(), before));
  // With 32-byte records, 40 bytes cover the first record and 8 bytes of the second.
  DiskFullAfter(40);  // the second record does not fit
  auto status = WriteUserDirectory(dir(), {{"Ann Lee", 1}, {"Bob Adams", 2}, {"Cy Lee", 3}});
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error().code, ENOSPC);
  // The error names the temporary file, with writing set. The old ZELK.DAT is unchanged, and the
  // temporary is gone afterwards.
  EXPECT_TRUE(status.error().path.starts_with(dir() + ".ZELKDAT.NEW-")) << status.error().path;
  EXPECT_TRUE(status.error().writing);
  EXPECT_EQ(*ReadUserDirectory(dir()), before);
  EXPECT_EQ(NamesIn(dir()), (std::vector<std::string>{"ZELK.DAT"}));
}

TEST_F(FaultyStore, FailedUserFileRewriteKeepsKeptMessages) {
  ASSERT_TRUE(CreateUserFolder(dir(), 2));
  std::vector<MessageRecord> kept(2);
  kept[0].setText(MessageField::From, "kept one");
  kept[1].setText(MessageField::From, "kept two");
  ASSERT_TRUE(RewriteUserFile(dir(), 2, kNoPasswordHeader, kept));
  const auto before = ReadBytes(dir() + "USER0002/USER");

  // The rewrite with a third kept record runs out of space. The old user file keeps its bytes, and
  // no temporary stays in the folder.
  DiskFullAfter(600);
  kept.emplace_back();
  EXPECT_FALSE(RewriteUserFile(dir(), 2, kNoPasswordHeader, kept));
  EXPECT_EQ(ReadBytes(dir() + "USER0002/USER"), before);
  EXPECT_EQ(NamesIn(dir() + "USER0002"), (std::vector<std::string>{"USER"}));
}

TEST_F(FaultyStore, FailedMessageWriteLeavesNoFile) {
  ASSERT_TRUE(CreateUserFolder(dir(), 3));
  DiskFullAfter(300);
  auto name = WriteNewMessage(dir(), 3, MessageRecord{}, LocalTime(1, 10, 0, 0));
  ASSERT_FALSE(name);
  EXPECT_EQ(name.error().code, ENOSPC);
  // The error names the final message path, and the partly written file is removed.
  EXPECT_EQ(name.error().path, dir() + "USER0003/00108CA0.MSG");
  EXPECT_TRUE(name.error().writing);
  EXPECT_EQ(NamesIn(dir() + "USER0003"), (std::vector<std::string>{"USER"}));

  // A folder that is not there fails at creation, not while writing.
  auto missing = WriteNewMessage(dir(), 4, MessageRecord{}, LocalTime(1, 10, 0, 0));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().code, ENOENT);
  EXPECT_FALSE(missing.error().writing);
}

// With no bytes allowed, in-place writes to the header and a kept mark word report ENOSPC.
// CreateUserFolder also fails and leaves no empty USER file.
TEST_F(FaultyStore, FailedInPlaceWritesAreReported) {
  ASSERT_TRUE(CreateUserFolder(dir(), 4));
  ASSERT_TRUE(RewriteUserFile(dir(), 4, kNoPasswordHeader, {MessageRecord{}}));
  DiskFullAfter(0);
  EXPECT_EQ(WriteUserHeader(dir(), 4, HeaderWithPassword("NEW")).error().code, ENOSPC);
  EXPECT_EQ(WriteKeptMarkWord(dir(), 4, 1, kMarkErase).error().code, ENOSPC);
  EXPECT_FALSE(CreateUserFolder(dir(), 5));
  EXPECT_FALSE(std::filesystem::exists(dir() + "USER0005/USER"));  // no empty user file
}

// A real file-size limit makes the kernel refuse the write (EFBIG), as a full disk would.
class FileSizeLimit {
 public:
  // SIGXFSZ is ignored, so a write past the limit fails with EFBIG instead of killing the test
  // process. Then only the soft limit is lowered.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Restores the saved limit and the previous SIGXFSZ handler.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit saved_{};
  void (*oldHandler_)(int) = SIG_DFL;
};

TEST_F(FaultyStore, KernelRefusedWritesLeaveOldFilesAndNoPartialMessage) {
  ASSERT_TRUE(CreateUserFolder(dir(), 6));
  ASSERT_TRUE(WriteMessageTypes(dir(), {"Please Call"}));
  {
    // Under a 200-byte file limit, both the message write and the ten-entry types file fail with
    // EFBIG.
    FileSizeLimit limit(200);
    auto name = WriteNewMessage(dir(), 6, MessageRecord{}, LocalTime(0, 0, 0, 0));
    ASSERT_FALSE(name);
    EXPECT_EQ(name.error().code, EFBIG);
    auto status = WriteMessageTypes(dir(), std::vector<std::string>(10, "Urgent"));
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().code, EFBIG);
  }
  EXPECT_EQ(*ReadMessageTypes(dir()), std::vector<std::string>{"Please Call"});
  EXPECT_EQ(NamesIn(dir() + "USER0006"), (std::vector<std::string>{"USER"}));
  // No temporary or partial file is left in either folder, and the types file keeps its old
  // content.
  EXPECT_EQ(NamesIn(dir()), (std::vector<std::string>{"USER0006", "ZMSGTYPE.DAT"}));
}

// A non-empty folder at ZELK.DAT makes the final rename fail. The error names ZELK.DAT, and the
// temporary is removed.
TEST_F(FaultyStore, RenameOntoAFolderFailsAndRemovesTemporary) {
  std::filesystem::create_directories(dir() + "ZELK.DAT/inside");
  auto status = WriteUserDirectory(dir(), {{"Ann Lee", 1}});
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error().path, dir() + "ZELK.DAT");
  EXPECT_EQ(NamesIn(dir()), (std::vector<std::string>{"ZELK.DAT"}));  // no temporary left
}

// Creates 65536 files, one for every name MessageFileName gives for 45, 1 and any 16-bit value.
// With all taken, the write at LocalTime(45, 20, 0, 0) fails with EEXIST and adds nothing.
TEST_F(FaultyStore, EveryNameOfTheHalfDayTakenFailsCleanly) {
  ASSERT_TRUE(CreateUserFolder(dir(), 7));
  const std::string folder = UserFolderPath(dir(), 7);
  // The 32-bit counter lets the loop reach 0xFFFF and still end.
  for (std::uint32_t seconds = 0; seconds <= 0xFFFF; ++seconds) {
    const std::string path =
        folder + "/" + MessageFileName(45, 1, static_cast<std::uint16_t>(seconds));
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0) << path;
    ::close(fd);
  }
  auto name = WriteNewMessage(dir(), 7, MessageRecord{}, LocalTime(45, 20, 0, 0));
  ASSERT_FALSE(name);
  EXPECT_EQ(name.error().code, EEXIST);
  EXPECT_EQ(*CountMessageFiles(folder), 0x10000u);
  // The morning half of the same day is still free.
  EXPECT_EQ(*WriteNewMessage(dir(), 7, MessageRecord{}, LocalTime(45, 8, 0, 0)), "04507080.MSG");
  // A pre-made empty file stays empty, so the failed write overwrote none of the taken names.
  EXPECT_TRUE(ReadBytes(folder + "/04510000.MSG").empty());  // the taken names are untouched
}

}  // namespace
}  // namespace telvane::store
