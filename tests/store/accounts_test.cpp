// Accounts of one office share a program directory through their group: a message sent by one
// account is delivered, read and erased by another (whose folder the others may write into but
// not list), and the administrator (a third account) saves the lists and clears a password,
// whatever umask each of them works with.
//
// The accounts are uids and gids of their own, which is all the kernel knows of an account; a
// process becomes one with setgroups, setgid and setuid, so the test needs root.
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "store/store.h"
#include "store_fixture.h"

namespace telvane::store {
namespace {

using testing::LocalTime;

constexpr gid_t kOfficeGroup = 61000;
constexpr uid_t kAdministrator = 61001;
constexpr uid_t kAnn = 61002;
constexpr uid_t kBob = 61003;

// Runs `step` in a child process acting as account `uid` (its own primary group, and the
// office's as a supplementary one) with umask 077; the step's result, or 99 when the child
// could not become the account.
int AsAccount(uid_t uid, const std::function<int()>& step) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const gid_t groups[] = {kOfficeGroup};
    if (::setgroups(1, groups) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0) ::_exit(99);
    ::umask(077);
    ::_exit(step());
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

struct Access {
  mode_t mode;
  gid_t group;
};

Access AccessOf(const std::string& path) {
  struct stat info {};
  ::lstat(path.c_str(), &info);
  return {info.st_mode & 07777, info.st_gid};
}

class TwoAccounts : public testing::StoreTest, public ::testing::WithParamInterface<mode_t> {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) {
      GTEST_SKIP() << "acting as several accounts needs root; the shared office's permissions "
                      "are tested only in a run as root";
    }
    StoreTest::SetUp();
    // The test's own folder lets the accounts through; the program directory is the office's.
    ASSERT_EQ(::chmod(dir().c_str(), 0711), 0);
    office_ = dir() + "office/";
    ASSERT_EQ(::mkdir(office_.c_str(), 0700), 0);
    ASSERT_EQ(::chown(office_.c_str(), 0, kOfficeGroup), 0);
    ASSERT_EQ(::chmod(office_.c_str(), GetParam()), 0);
  }

  std::string office_;
};

TEST_P(TwoAccounts, SendReadAndEraseEachOthersMessages) {
  MessageRecord sent;
  sent.setText(MessageField::From, "Ann, for Bob");

  // The administrator sets the office up.
  ASSERT_EQ(AsAccount(kAdministrator, [&] {
              if (!WriteUserDirectory(office_, {{"Ann Lee", 1}, {"Bob Adams", 2}})) return 1;
              if (!WriteMessageTypes(office_, {"Please Call"})) return 2;
              if (!CreateUserFolder(office_, 1) || !CreateUserFolder(office_, 2)) return 3;
              return 0;
            }),
            0);
  // Bob's folder is made his own, and others may write into it but not list it.
  const std::string bobsFolder = UserFolderPath(office_, 2);
  ASSERT_EQ(::chown(bobsFolder.c_str(), kBob, kOfficeGroup), 0);
  ASSERT_EQ(::chmod(bobsFolder.c_str(), 0730 | (GetParam() & S_ISGID)), 0);
  // Ann reads the lists and sends Bob a message.
  ASSERT_EQ(AsAccount(kAnn, [&] {
              if (!ReadUserDirectory(office_) || !ReadMessageTypes(office_)) return 1;
              return WriteNewMessage(office_, 2, sent, LocalTime(1, 10, 0, 0)) ? 0 : 2;
            }),
            0);
  // Bob reads it, keeps it in his user file, and erases the message file.
  ASSERT_EQ(AsAccount(kBob, [&] {
              const std::string folder = UserFolderPath(office_, 2);
              auto names = ListMessageFiles(folder);
              if (!names || names->size() != 1) return 1;
              auto record = ReadMessageFile(folder + "/" + names->front());
              if (!record || !(*record == sent)) return 2;
              auto header = ReadUserHeader(office_, 2);
              if (!header || !RewriteUserFile(office_, 2, *header, {*record})) return 3;
              return RemoveFile(folder + "/" + names->front()) ? 0 : 4;
            }),
            0);
  // The administrator clears Bob's password in the file Bob rewrote, and saves the list again.
  ASSERT_EQ(AsAccount(kAdministrator, [&] {
              if (!WriteUserHeader(office_, 2, kNoPasswordHeader)) return 1;
              return WriteUserDirectory(office_, {{"Ann Lee", 1}, {"Bob Adams", 2}, {"Cy Lee", 3}})
                         ? 0
                         : 2;
            }),
            0);
  // Ann sees the new list.
  ASSERT_EQ(AsAccount(kAnn, [&] {
              auto users = ReadUserDirectory(office_);
              return users && users->size() == 3 ? 0 : 1;
            }),
            0);

  auto bob = ReadUserFile(office_, 2);
  ASSERT_TRUE(bob);
  ASSERT_EQ(bob->kept.size(), 1u);
  EXPECT_EQ(bob->kept[0], sent);
  EXPECT_EQ(*CountMessageFiles(UserFolderPath(office_, 2)), 0u);
  const mode_t setgid = GetParam() & S_ISGID;
  for (const char* file : {"ZELK.DAT", "ZMSGTYPE.DAT", "USER0002/USER"}) {
    const Access access = AccessOf(office_ + file);
    EXPECT_EQ(access.mode, 0664u) << file;
    EXPECT_EQ(access.group, kOfficeGroup) << file;
  }
  const Access folder = AccessOf(office_ + "USER0001");
  EXPECT_EQ(folder.mode, 0775u | setgid);
  EXPECT_EQ(folder.group, kOfficeGroup);
}

// With the setgid bit the system gives new entries the directory's group; without it the
// programs give it themselves.
INSTANTIATE_TEST_SUITE_P(OfficeDirectory, TwoAccounts, ::testing::Values(02775, 0775),
                         [](const auto& info) {
                           return std::string(info.param & S_ISGID ? "Setgid" : "GroupWritable");
                         });

}  // namespace
}  // namespace telvane::store
