// Repairs that meet other writers, and the command's answers when it cannot do its work.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "store/office_lists.h"
#include "store/user_lock.h"
#include "tests/check/check_fixture.h"
#include "tools/zcheck/office_check.h"
#include "tools/zcheck/office_repair.h"

namespace telvane::check::testing {
namespace {

namespace fs = std::filesystem;

using RepairTest = CheckTest;

TEST_F(RepairTest, RefusesWhileASetupProgramHoldsTheOfficeLock) {
  WriteBytes(Path("ZELKDAT.NEW"), {1});
  MakeOld("ZELKDAT.NEW", kThreeDays);
  auto lock = store::LockOfficeLists(dir(), store::FileLock::Wait::No);
  ASSERT_TRUE(lock);

  EXPECT_EQ(Run({"--repair"}), 2);
  EXPECT_NE(output_.err.find("a setup program is saving the office's lists"), std::string::npos)
      << output_.err;
  EXPECT_TRUE(fs::exists(Path("ZELKDAT.NEW")));
  // The report of what was found is still printed.
  EXPECT_EQ(FindingLines().size(), 1u);

  lock->Release();
  EXPECT_EQ(Run({"--repair"}), 0) << output_.out;
  EXPECT_FALSE(fs::exists(Path("ZELKDAT.NEW")));
}

// A reader holds the user folder's lock (in another process, as a client on another desk would):
// the user file is left as it is for the next run, and nothing is cut from it.
TEST_F(RepairTest, LeavesAUserFileWhoseReaderHoldsItsLock) {
  Append("USER0001/USER", 100, 0xCD);
  const std::vector<std::uint8_t> before = ReadBytes(Path("USER0001/USER"));
  int locked[2];
  int release[2];
  ASSERT_EQ(::pipe(locked), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t reader = ::fork();
  ASSERT_GE(reader, 0);
  if (reader == 0) {
    ::close(release[1]);  // so that the parent's close ends the wait below
    auto lock = store::UserFolderLock::Acquire(dir(), 1);
    const char byte = lock ? 1 : 0;
    [[maybe_unused]] ssize_t n = ::write(locked[1], &byte, 1);
    char wait = 0;
    n = ::read(release[0], &wait, 1);
    ::_exit(0);
  }
  ::close(release[0]);
  char byte = 0;
  ASSERT_EQ(::read(locked[0], &byte, 1), 1);
  ASSERT_EQ(byte, 1) << "the reader could not take the lock";

  auto report = CheckOffice(dir(), now_);
  ASSERT_TRUE(report);
  ASSERT_EQ(report->findings.size(), 1u);
  const std::vector<RepairOutcome> outcomes =
      RepairOffice(*report, now_, std::chrono::milliseconds(0));
  EXPECT_EQ(outcomes.at(0).outcome, Outcome::Busy);
  EXPECT_EQ(ReadBytes(Path("USER0001/USER")), before);
  EXPECT_FALSE(fs::exists(Path("USER0001/USER.damaged")));

  ::close(release[1]);
  ::close(locked[0]);
  ::close(locked[1]);
  int status = 0;
  ::waitpid(reader, &status, 0);
  EXPECT_EQ(RepairOffice(*report, now_).at(0).outcome, Outcome::Repaired);
}

TEST_F(RepairTest, KeepsAnEarlierDamagedFileAndTakesTheNextName) {
  WriteBytes(Path("USER0002/USER.damaged"), {'o', 'l', 'd'});
  Append("USER0002/USER", 20, 0xEE);
  EXPECT_EQ(Run({"--repair"}), 0) << output_.out;
  EXPECT_EQ(ReadBytes(Path("USER0002/USER.damaged")), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  EXPECT_EQ(ReadBytes(Path("USER0002/USER.2.damaged")), std::vector<std::uint8_t>(20, 0xEE));
  EXPECT_EQ(ReadBytes(Path("USER0002/USER")).size(), 8u + 512);
}

// Only the owner of a file or root can give it another group.
TEST_F(RepairTest, GivesAFileTheOfficeGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file a group of another account";
  struct stat office {};
  ASSERT_EQ(::stat(dir().c_str(), &office), 0);
  ASSERT_EQ(::chmod(dir().c_str(), 02770), 0);
  for (const auto& entry : fs::recursive_directory_iterator(dir())) {
    ASSERT_EQ(::chmod(entry.path().c_str(), entry.is_directory() ? 02770 : 0660), 0);
  }
  const gid_t other = office.st_gid + 1;
  ASSERT_EQ(::chown(Path("USER0001/00000001.MSG").c_str(), static_cast<uid_t>(-1), other), 0);

  EXPECT_EQ(Run({}), 1);
  ASSERT_EQ(FindingLines().size(), 1u);
  EXPECT_NE(FindingLines()[0].find("{dir}USER0001/00000001.MSG: mode 0660 has the group " +
                                   std::to_string(other)),
            std::string::npos)
      << FindingLines()[0];
  EXPECT_EQ(Run({"--repair"}), 0) << output_.out;
  struct stat info {};
  ASSERT_EQ(::stat(Path("USER0001/00000001.MSG").c_str(), &info), 0);
  EXPECT_EQ(info.st_gid, office.st_gid);
  EXPECT_EQ(info.st_mode & 07777, 0660u);
}

// A link or a pipe planted where a repair works is never followed: the link's target keeps its
// mode, and a pipe that took a stale temporary file's name stays.
TEST_F(RepairTest, NeverFollowsALinkPutInPlaceAfterTheCheck) {
  ASSERT_EQ(::chmod(Path("USER0001/USER").c_str(), 0400), 0);
  WriteBytes(Path("USER0002/USER.NEW"), {1});
  MakeOld("USER0002/USER.NEW", kThreeDays);
  const std::string outside = Path("outside");
  WriteBytes(outside, {1});
  ASSERT_EQ(::chmod(outside.c_str(), 0400), 0);

  auto report = CheckOffice(dir(), now_);
  ASSERT_TRUE(report);
  ASSERT_EQ(report->findings.size(), 2u);
  // Between the check and the repair both entries are swapped for others.
  fs::remove(Path("USER0001/USER"));
  ASSERT_EQ(::symlink(outside.c_str(), Path("USER0001/USER").c_str()), 0);
  fs::remove(Path("USER0002/USER.NEW"));
  ASSERT_EQ(::mkfifo(Path("USER0002/USER.NEW").c_str(), 0600), 0);

  for (const RepairOutcome& outcome : RepairOffice(*report, now_)) {
    EXPECT_EQ(outcome.outcome, Outcome::Busy) << outcome.reason;
  }
  struct stat info {};
  ASSERT_EQ(::stat(outside.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0400u);
  EXPECT_TRUE(fs::exists(fs::symlink_status(Path("USER0002/USER.NEW"))));
}

TEST_F(RepairTest, CannotReadTheStore) {
  // No user directory file: not an office, or one whose list is gone.
  fs::remove(Path("ZELK.DAT"));
  EXPECT_EQ(Run({}), 2);
  EXPECT_NE(output_.err.find("it holds no user directory file ZELK.DAT"), std::string::npos)
      << output_.err;
  EXPECT_TRUE(output_.out.empty());

  // A link in its place is not read through.
  ASSERT_EQ(::symlink("ZMSGTYPE.DAT", Path("ZELK.DAT").c_str()), 0);
  EXPECT_EQ(Run({"--json"}), 2);
  EXPECT_NE(output_.out.find("\"error\": "), std::string::npos) << output_.out;
  EXPECT_NE(output_.out.find("a symbolic link, which the programs refuse"), std::string::npos)
      << output_.out;
  EXPECT_NE(output_.out.find("\"exit\": 2}"), std::string::npos) << output_.out;

  CommandOutput output;
  EXPECT_EQ(RunZcheck({dir() + "no-such-folder"}, "", now_, output), 2);
  EXPECT_NE(output.err.find("No such file or directory"), std::string::npos) << output.err;
}

TEST_F(RepairTest, UsageAndTheDefaultDirectory) {
  CommandOutput output;
  EXPECT_EQ(RunZcheck({"--fix"}, dir(), now_, output), 2);
  EXPECT_NE(output.err.find("usage: zcheck [--repair] [--json] [DIR]"), std::string::npos);
  EXPECT_EQ(RunZcheck({"a", "b"}, dir(), now_, output), 2);
  output = {};
  EXPECT_EQ(RunZcheck({"--help"}, dir(), now_, output), 0);
  EXPECT_NE(output.out.find("usage: zcheck"), std::string::npos);

  // No DIR: the directory the program runs from.
  output = {};
  EXPECT_EQ(RunZcheck({}, dir(), now_, output), 0);
  EXPECT_EQ(output.out, "zcheck: 5 users, 7 messages (4 new, 3 kept), 0 findings\n");
}

TEST_F(RepairTest, JsonReport) {
  Append("USER0001/USER", 300, 0);
  EXPECT_EQ(Run({"--json"}), 1);
  const std::string& json = output_.out;
  EXPECT_NE(json.find("{\"directory\": \"" + dir() + "\", \"users\": 5, \"messages\": {\"new\": "
                      "4, \"kept\": 3}, \"busyTemporaries\": 0, \"findings\": [\n"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("{\"path\": \"" + dir() + "USER0001/USER\", \"kind\": \"user-file-length\", "
                      "\"problem\": \"1332 bytes are not the 8-byte header and whole 512-byte "
                      "records: the programs ignore the last 300 bytes\", \"repair\": \"move the "
                      "last 300 bytes into USER.damaged beside it\", \"advice\": null}"),
            std::string::npos)
      << json;
  EXPECT_TRUE(json.ends_with("\n], \"exit\": 1}\n")) << json;

  EXPECT_EQ(Run({"--json", "--repair"}), 0);
  EXPECT_NE(output_.out.find("\"outcome\": \"repaired\", \"reason\": null}"), std::string::npos)
      << output_.out;
  EXPECT_TRUE(output_.out.ends_with("\n], \"repaired\": 1, \"exit\": 0}\n")) << output_.out;
}

TEST(UserFolderName, OnlyUpperCaseHexOfFourDigits) {
  std::uint16_t id = 0;
  EXPECT_TRUE(UserIdOfFolderName("USER002F", id));
  EXPECT_EQ(id, 47);
  EXPECT_TRUE(UserIdOfFolderName("USERFFFF", id));
  EXPECT_EQ(id, 0xFFFF);
  for (const char* name : {"USER002f", "USER2F", "USER0002F", "user002F", "USERXYZW", "USER"}) {
    EXPECT_FALSE(UserIdOfFolderName(name, id)) << name;
  }
}

}  // namespace
}  // namespace telvane::check::testing
