// Reading and writing the store's files in a temporary program directory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "store/store.h"
#include "store_fixture.h"

namespace telvane::store {
namespace {

using StoreFiles = testing::StoreTest;
using testing::LocalTime;

// The directory is everything up to and including the last '/', so a bare name gives the empty
// string. The running program's own directory ends in '/' so that file names can be appended
// directly.
TEST(ProgramDirectory, CutAfterLastSeparator) {
  EXPECT_EQ(ProgramDirectoryFromModulePath("/srv/phone/zelk"), "/srv/phone/");
  EXPECT_EQ(ProgramDirectoryFromModulePath("/zelk"), "/");
  EXPECT_EQ(ProgramDirectoryFromModulePath("zelk"), "");
  const std::string own = ProgramDirectory();
  ASSERT_FALSE(own.empty());
  EXPECT_EQ(own.back(), '/');
  EXPECT_TRUE(std::filesystem::is_directory(own));
}

TEST(StorePaths, BuiltOnTheProgramDirectory) {
  // A folder name is USER followed by the id as four zero-padded upper-case hex digits: 47 is
  // 0x2F, which gives USER002F.
  EXPECT_EQ(UserFolderName(47), "USER002F");
  EXPECT_EQ(UserFolderName(0xABCD), "USERABCD");
  EXPECT_EQ(UserFolderPath("/p/", 10), "/p/USER000A");
  EXPECT_EQ(UserFilePath("/p/", 10), "/p/USER000A/USER");
  EXPECT_EQ(UserFileTempPath("/p/", 10), "/p/USER000A/USER.NEW");
  EXPECT_EQ(MessageFilePath("/p/", 10, "00108CA0.MSG"), "/p/USER000A/00108CA0.MSG");
  // Paths are plain concatenation onto the directory argument, which carries its own trailing '/'.
  EXPECT_EQ(ListFilePath("/p/", kUserDirectoryFile), "/p/ZELK.DAT");
  EXPECT_EQ(ListFilePath("/p/", kMessageTypeTemp), "/p/ZMSGDAT.NEW");
}

// Writing twice checks that the second list replaces the first whole rather than adding to it, and
// that the order given is kept, with Ann Lee (id 0) still second.
TEST_F(StoreFiles, UserDirectoryRoundTripReplacesOldFile) {
  ASSERT_TRUE(WriteUserDirectory(dir(), {{"Old User", 9}}));
  const std::vector<UserEntry> users{{"Bob Adams", 1}, {"Ann Lee", 0}, {"Cy Lee", 2}};
  ASSERT_TRUE(WriteUserDirectory(dir(), users));
  auto read = ReadUserDirectory(dir());
  ASSERT_TRUE(read) << read.error().Describe();
  EXPECT_EQ(*read, users);
  EXPECT_EQ(NamesIn(dir()), (std::vector<std::string>{"ZELK.DAT"}));  // no temporary left
}

// A missing file is an ENOENT error that names the full path, while a zero-length file is a valid
// empty list.
TEST_F(StoreFiles, MissingUserDirectoryIsReportedEmptyIsNot) {
  auto missing = ReadUserDirectory(dir());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().code, ENOENT);
  EXPECT_EQ(missing.error().path, dir() + "ZELK.DAT");
  WriteBytes(dir() + "ZELK.DAT", {});
  auto empty = ReadUserDirectory(dir());
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
}

TEST_F(StoreFiles, MessageTypesRoundTripThroughTemporary) {
  // A file at the old fixed temporary name is someone else's: neither used nor touched.
  WriteBytes(dir() + "ZMSGDAT.NEW", std::vector<std::uint8_t>(1000, 'J'));
  const std::vector<std::string> types{"Please Call", "Will Call Again", "Urgent"};
  ASSERT_TRUE(WriteMessageTypes(dir(), types));
  // Three types at 32 bytes each give 96 bytes.
  EXPECT_EQ(ReadBytes(dir() + "ZMSGTYPE.DAT").size(), 96u);
  EXPECT_EQ(*ReadMessageTypes(dir()), types);
  // The writer uses a temporary name of its own, so the 1000 bytes at the old name come through
  // unchanged.
  EXPECT_EQ(ReadBytes(dir() + "ZMSGDAT.NEW"), std::vector<std::uint8_t>(1000, 'J'));
  EXPECT_EQ(NamesIn(dir()), (std::vector<std::string>{"ZMSGDAT.NEW", "ZMSGTYPE.DAT"}));
}

// The first call creates the folder and an 8-byte zero user file. A second call on an existing
// folder leaves that file alone, so the password written between the calls survives.
TEST_F(StoreFiles, CreateUserFolderMakesZeroHeaderOnceAndNeverTouchesIt) {
  ASSERT_TRUE(CreateUserFolder(dir(), 47));
  EXPECT_EQ(ReadBytes(dir() + "USER002F/USER"), std::vector<std::uint8_t>(8, 0));
  ASSERT_TRUE(WriteUserHeader(dir(), 47, HeaderWithPassword("SECRET")));
  ASSERT_TRUE(CreateUserFolder(dir(), 47));
  EXPECT_EQ(PasswordOf(*ReadUserHeader(dir(), 47)), "SECRET");
}

// WriteUserHeader overwrites only the header at the start of an existing file, so the record after
// it stays readable as kept record 1.
TEST_F(StoreFiles, PasswordHeaderIsWrittenInPlace) {
  ASSERT_TRUE(CreateUserFolder(dir(), 3));
  MessageRecord kept;
  kept.setText(MessageField::From, "Keep me");
  ASSERT_TRUE(RewriteUserFile(dir(), 3, kNoPasswordHeader, {kept}));

  EXPECT_EQ(PasswordOf(*ReadUserHeader(dir(), 3)), "");
  ASSERT_TRUE(WriteUserHeader(dir(), 3, HeaderWithPassword("ABC")));
  EXPECT_EQ(PasswordOf(*ReadUserHeader(dir(), 3)), "ABC");
  ASSERT_TRUE(WriteUserHeader(dir(), 3, kNoPasswordHeader));  // cleared by the setup program
  EXPECT_EQ(PasswordOf(*ReadUserHeader(dir(), 3)), "");
  EXPECT_EQ(ReadKeptRecord(dir(), 3, 1)->text(MessageField::From), "Keep me");
}

// A missing user file reads as a header with no password and zero kept records, so callers need no
// special case for a user who never kept anything.
TEST_F(StoreFiles, MissingUserFileMeansNoPasswordAndNoKeptMessages) {
  auto header = ReadUserHeader(dir(), 5);
  ASSERT_TRUE(header);
  EXPECT_EQ(PasswordOf(*header), "");
  EXPECT_EQ(*CountKeptRecords(dir(), 5), 0u);
  EXPECT_TRUE(ReadUserFile(dir(), 5)->kept.empty());
  // Writing a header never creates the file.
  EXPECT_FALSE(WriteUserHeader(dir(), 5, HeaderWithPassword("X")));
  // Not even the user folder is created.
  EXPECT_FALSE(std::filesystem::exists(dir() + "USER0005"));
}

TEST_F(StoreFiles, KeptRecordsCountReadAndMark) {
  ASSERT_TRUE(CreateUserFolder(dir(), 1));
  std::vector<MessageRecord> kept(2);
  kept[0].setText(MessageField::Message, "first");
  kept[1].setText(MessageField::Message, "second");
  kept[1].setMarkWord(1);
  ASSERT_TRUE(RewriteUserFile(dir(), 1, HeaderWithPassword("PW"), kept));
  auto bytes = ReadBytes(dir() + "USER0001/USER");
  // 100 stray bytes at the end form a partial record, which counts and reads ignore: 8 + 2*512 +
  // 100 still gives two records.
  bytes.resize(bytes.size() + 100);
  WriteBytes(dir() + "USER0001/USER", bytes);

  EXPECT_EQ(*CountKeptRecords(dir(), 1), 2u);
  EXPECT_EQ(ReadKeptRecord(dir(), 1, 2)->text(MessageField::Message), "second");
  // Record numbers start at 1. Only record 2's mark word changes; its text, record 1 and the file
  // length stay as they were.
  ASSERT_TRUE(WriteKeptMarkWord(dir(), 1, 2, kMarkErase));
  auto marked = ReadKeptRecord(dir(), 1, 2);
  EXPECT_EQ(marked->markWord(), kMarkErase);
  EXPECT_EQ(marked->text(MessageField::Message), "second");
  EXPECT_EQ(ReadKeptRecord(dir(), 1, 1)->markWord(), 0);
  EXPECT_EQ(ReadBytes(dir() + "USER0001/USER").size(), 8u + 2 * 512 + 100);

  // Record 0 and any number past the last whole record are ERANGE, and a failed mark write does
  // not grow the file.
  EXPECT_EQ(ReadKeptRecord(dir(), 1, 3).error().code, ERANGE);
  EXPECT_EQ(ReadKeptRecord(dir(), 1, 0).error().code, ERANGE);
  EXPECT_FALSE(WriteKeptMarkWord(dir(), 1, 3, kMarkErase));
  EXPECT_EQ(ReadBytes(dir() + "USER0001/USER").size(), 8u + 2 * 512 + 100);
}

TEST_F(StoreFiles, RewriteUserFileKeepsHeaderAndOrder) {
  ASSERT_TRUE(CreateUserFolder(dir(), 2));
  WriteBytes(dir() + "USER0002/USER.NEW", std::vector<std::uint8_t>(5000, 1));  // not ours
  std::vector<MessageRecord> kept(3);
  for (int i = 0; i < 3; ++i) kept[i].setText(MessageField::To, std::string(1, char('a' + i)));
  const UserHeader header = HeaderWithPassword("K");
  // The rewrite goes through its own temporary, so the planted 5000-byte USER.NEW stays beside the
  // new USER file.
  ASSERT_TRUE(RewriteUserFile(dir(), 2, header, kept));
  auto file = ReadUserFile(dir(), 2);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->header, header);
  EXPECT_EQ(file->kept, kept);
  EXPECT_EQ(NamesIn(dir() + "USER0002"), (std::vector<std::string>{"USER", "USER.NEW"}));
}

// The file name is derived from the given time as eight hex digits plus .MSG. The 512 bytes are
// scrambled by position, so the To field's first byte, at offset 2, is stored as 'A' ^ 2, and a
// 293-character message fits whole.
TEST_F(StoreFiles, NewMessageIsScrambledRecordUnderTimeName) {
  ASSERT_TRUE(CreateUserFolder(dir(), 0x2F));
  MessageRecord record;
  record.setText(MessageField::To, "Ann Lee");
  record.setText(MessageField::Message, std::string(293, 'z'));
  auto name = WriteNewMessage(dir(), 0x2F, record, LocalTime(1, 10, 0, 0));
  ASSERT_TRUE(name) << name.error().Describe();
  EXPECT_EQ(*name, "00108CA0.MSG");
  const auto stored = ReadBytes(dir() + "USER002F/00108CA0.MSG");
  ASSERT_EQ(stored.size(), 512u);
  EXPECT_EQ(stored[2], 'A' ^ 2);
  EXPECT_EQ(*ReadMessageFile(dir() + "USER002F/00108CA0.MSG"), record);
}

// When the name for a time is taken, the low four hex digits are stepped, wrapping from FFFF to
// 0000, until a free name is found. An existing message is never overwritten.
TEST_F(StoreFiles, NewMessageNeverReplacesAnExistingOne) {
  ASSERT_TRUE(CreateUserFolder(dir(), 1));
  const std::tm at = LocalTime(45, 18, 12, 15);  // the last name before the count wraps
  MessageRecord first, second, third;
  first.setText(MessageField::From, "one");
  second.setText(MessageField::From, "two");
  third.setText(MessageField::From, "three");
  EXPECT_EQ(*WriteNewMessage(dir(), 1, first, at), "0450FFFF.MSG");
  EXPECT_EQ(*WriteNewMessage(dir(), 1, second, at), "04500000.MSG");  // stepped, wrapped
  EXPECT_EQ(*WriteNewMessage(dir(), 1, third, at), "04500001.MSG");
  EXPECT_EQ(ReadMessageFile(dir() + "USER0001/0450FFFF.MSG")->text(MessageField::From), "one");
  EXPECT_EQ(ReadMessageFile(dir() + "USER0001/04500000.MSG")->text(MessageField::From), "two");
  EXPECT_EQ(NamesIn(dir() + "USER0001"),
            (std::vector<std::string>{"04500000.MSG", "04500001.MSG", "0450FFFF.MSG", "USER"}));
}

// The error names the message file it meant to create, not the missing folder.
TEST_F(StoreFiles, NewMessageToMissingFolderFailsWithItsPath) {
  auto name = WriteNewMessage(dir(), 7, MessageRecord{}, LocalTime(1, 10, 0, 0));
  ASSERT_FALSE(name);
  EXPECT_EQ(name.error().code, ENOENT);
  EXPECT_EQ(name.error().path, dir() + "USER0007/00108CA0.MSG");
}

// Listing accepts names ending in .MSG in either case. It skips temporaries, other names, the
// dot-led .x.MSG, a directory named SUB.MSG and a symlink named LINK.MSG, so only two of the eight
// entries count.
TEST_F(StoreFiles, ListAndCountTakeOrdinaryMsgFilesOnly) {
  ASSERT_TRUE(CreateUserFolder(dir(), 4));
  const std::string folder = UserFolderPath(dir(), 4);
  for (const char* name : {"00000001.MSG", "lower.msg", "USER.NEW", ".msg-1-1.tmp", ".x.MSG"}) {
    WriteBytes(folder + "/" + name, std::vector<std::uint8_t>(512, 0));
  }
  std::filesystem::create_directory(folder + "/SUB.MSG");
  std::filesystem::create_symlink(dir() + "ZELK.DAT", folder + "/LINK.MSG");

  auto names = ListMessageFiles(folder);
  ASSERT_TRUE(names);
  std::sort(names->begin(), names->end());
  EXPECT_EQ(*names, (std::vector<std::string>{"00000001.MSG", "lower.msg"}));
  EXPECT_EQ(*CountMessageFiles(folder), 2u);
  // A missing folder is an ENOENT error rather than a count of 0.
  EXPECT_EQ(CountMessageFiles(dir() + "USER0009").error().code, ENOENT);

  ASSERT_TRUE(RemoveFile(folder + "/lower.msg"));
  EXPECT_EQ(*CountMessageFiles(folder), 1u);
  // Removing a file that is already gone reports failure.
  EXPECT_FALSE(RemoveFile(folder + "/lower.msg"));
}

// Every file inside is deleted, including hidden leftovers, and removing a folder that is already
// gone still succeeds.
TEST_F(StoreFiles, RemoveUserFolderDeletesFilesAndFolder) {
  ASSERT_TRUE(CreateUserFolder(dir(), 8));
  ASSERT_TRUE(WriteNewMessage(dir(), 8, MessageRecord{}, LocalTime(0, 0, 0, 0)));
  WriteBytes(dir() + "USER0008/.leftover", {1});
  ASSERT_TRUE(RemoveUserFolder(dir(), 8));
  EXPECT_FALSE(std::filesystem::exists(dir() + "USER0008"));
  EXPECT_TRUE(RemoveUserFolder(dir(), 8));  // already gone

  ASSERT_TRUE(CreateUserFolder(dir(), 9));
  std::filesystem::create_directory(dir() + "USER0009/sub");
  EXPECT_FALSE(RemoveUserFolder(dir(), 9));  // a subfolder keeps the folder
  // The USER file has already been deleted, so a failed removal can leave the folder partly
  // emptied.
  EXPECT_EQ(NamesIn(dir() + "USER0009"), (std::vector<std::string>{"sub"}));
}

}  // namespace
}  // namespace telvane::store
