// Many senders writing to one user in the same second.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "store/store.h"
#include "store_fixture.h"

namespace telvane::store {
namespace {

using ConcurrentSenders = testing::StoreTest;

// Fifty forked children each write one message to user 0x2F with the same time. Every one must get
// a file of its own with its own contents.
TEST_F(ConcurrentSenders, FiftyProcessesInOneSecondAllDeliver) {
  constexpr int kSenders = 50;
  ASSERT_TRUE(CreateUserFolder(dir(), 0x2F));
  const std::tm sameSecond = testing::LocalTime(45, 10, 0, 0);

  // The parent closes both ends of this pipe after forking all the children. Each child's blocked
  // read then sees end of file at once, so the writes overlap.
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  std::vector<pid_t> children;
  for (int n = 0; n < kSenders; ++n) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // Each child closes its copy of the write end first. While any write end stays open, the read
    // would never see end of file.
    if (pid == 0) {
      ::close(gate[1]);
      char ignored;
      (void)!::read(gate[0], &ignored, 1);  // wait until every sender is ready
      MessageRecord record;
      record.setText(MessageField::From, "sender " + std::to_string(n));
      record.setText(MessageField::Message, std::string(293, static_cast<char>('A' + n % 26)));
      // The child's exit status reports whether its write succeeded; _exit skips the parent's
      // cleanup inherited by the fork.
      auto name = WriteNewMessage(dir(), 0x2F, record, sameSecond);
      ::_exit(name ? 0 : 1);
    }
    children.push_back(pid);
  }
  ::close(gate[0]);
  ::close(gate[1]);  // opens the gate for all at once
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  const std::string folder = UserFolderPath(dir(), 0x2F);
  auto names = ListMessageFiles(folder);
  ASSERT_TRUE(names);
  ASSERT_EQ(names->size(), static_cast<std::size_t>(kSenders));
  std::set<std::string> senders;
  for (const std::string& name : *names) {
    // Every file must be exactly one record long; a partial or merged write would change the size.
    ASSERT_EQ(ReadBytes(folder + "/" + name).size(), kMessageRecordSize) << name;
    auto record = ReadMessageFile(folder + "/" + name);
    ASSERT_TRUE(record);
    const std::string from = record->text(MessageField::From);
    // "sender " is 7 characters, so substr(7) is the child's number. The body is then checked
    // against the letter that number chose.
    const int n = std::stoi(from.substr(7));
    EXPECT_EQ(record->text(MessageField::Message),
              std::string(293, static_cast<char>('A' + n % 26)));
    senders.insert(from);
  }
  // Fifty distinct senders among fifty files means no message replaced another.
  EXPECT_EQ(senders.size(), static_cast<std::size_t>(kSenders));
  // Nothing but the user file and the messages: no temporary names left behind.
  EXPECT_EQ(NamesIn(folder).size(), static_cast<std::size_t>(kSenders) + 1);
}

}  // namespace
}  // namespace telvane::store
