// The forwarding's state file and the office's lock.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "tests/store/store_fixture.h"
#include "tools/zmonitor/forward_state.h"

namespace telvane::forward {
namespace {

class ForwardStateFile : public store::testing::StoreTest {
 protected:
  std::string path() const { return dir() + "ZFORWARD.DAT"; }
  std::string Text() {
    std::ifstream in(path());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void WriteText(const std::string& text) { std::ofstream(path(), std::ios::trunc) << text; }
};

TEST_F(ForwardStateFile, WhatIsRecordedIsReadBackByTheNextMonitor) {
  ForwardState state(path());
  ASSERT_TRUE(state.Refresh());   // no file yet: nothing forwarded
  EXPECT_EQ(state.size(), 0u);
  const MessageId plain{2, "00108CA0.MSG"};
  const MessageId odd{0xABCD, "a b%\n\xE9.MSG"};
  ASSERT_TRUE(state.RecordDone(plain, 0x1a2b, 0x9f86d081884c7d65));
  ASSERT_TRUE(state.RecordAddress(odd, 7, 8, "a@example.com"));
  ASSERT_TRUE(state.RecordAddress(odd, 7, 8, "b@example.com"));
  EXPECT_EQ(Text(),
            "ZFORWARD 1\n"
            "sent USER0002/00108CA0.MSG 1a2b 9f86d081884c7d65\n"
            "to USERABCD/a%20b%25%0a%e9.MSG 7 8 a@example.com\n"
            "to USERABCD/a%20b%25%0a%e9.MSG 7 8 b@example.com\n");

  ForwardState again(path());
  ASSERT_TRUE(again.Refresh());
  ASSERT_NE(again.Find(plain), nullptr);
  EXPECT_TRUE(again.Find(plain)->done);
  EXPECT_EQ(again.Find(plain)->serial, 0x1a2bu);
  EXPECT_EQ(again.Find(plain)->fingerprint, 0x9f86d081884c7d65u);
  ASSERT_NE(again.Find(odd), nullptr);
  EXPECT_FALSE(again.Find(odd)->done);
  EXPECT_EQ(again.Find(odd)->addresses, (std::vector<std::string>{"a@example.com", "b@example.com"}));
  EXPECT_EQ(again.Find(MessageId{3, "00108CA0.MSG"}), nullptr);

  // The first monitor sees what the second one appended.
  ASSERT_TRUE(again.RecordDone(odd, 7, 8));
  ASSERT_TRUE(state.Refresh());
  EXPECT_TRUE(state.Find(odd)->done);
  // A new message under an old name (another fingerprint) starts afresh.
  ASSERT_TRUE(state.RecordAddress(plain, 9, 10, "c@example.com"));
  ASSERT_TRUE(again.Refresh());
  EXPECT_FALSE(again.Find(plain)->done);
  EXPECT_EQ(again.Find(plain)->fingerprint, 10u);
}

TEST_F(ForwardStateFile, CutAndDamagedLinesAreSkipped) {
  WriteText("ZFORWARD 1\n"
            "sent USER0002/A.MSG 1 2\n"
            "sent USER0002/B.MSG 1\n"          // a word missing
            "sent USERXYZW/C.MSG 1 2\n"        // no user id
            "sent USER0002/D.MSG 1 zz\n"       // no number
            "gone USER0002/E.MSG 1 2\n"        // unknown kind
            "sent USER0002/F%4.MSG 1 2\n"      // a broken escape
            "sent USER0002/G.MSG 1 2");        // cut short by a crash
  ForwardState state(path());
  ASSERT_TRUE(state.Refresh());
  EXPECT_EQ(state.size(), 1u);
  EXPECT_EQ(state.damagedLines(), 5u);
  EXPECT_EQ(state.Find(MessageId{2, "G.MSG"}), nullptr);
  // The next line starts on a line of its own.
  ASSERT_TRUE(state.RecordDone(MessageId{2, "H.MSG"}, 3, 4));
  EXPECT_TRUE(Text().ends_with("sent USER0002/G.MSG 1 2\nsent USER0002/H.MSG 3 4\n")) << Text();
}

TEST_F(ForwardStateFile, AFileOfAnotherKindIsNotTakenOrChanged) {
  WriteText("[Server]\nURL=smtp://mail\n");
  ForwardState state(path());
  const store::Status read = state.Refresh();
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().code, EBADMSG);
  EXPECT_EQ(Text(), "[Server]\nURL=smtp://mail\n");
}

TEST_F(ForwardStateFile, MessagesThatLeftTheirFoldersAreForgottenAndTheFileShrinks) {
  // The file of a busy office, as a monitor left it.
  std::string text = "ZFORWARD 1\n";
  for (int i = 0; i < 1500; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "sent USER0002/%d.MSG %x %x\n", 1000 + i, i, i);
    text += line;
  }
  text += "to USER0003/X.MSG 1 2 a@example.com\n";
  WriteText(text);
  ForwardState state(path());
  ASSERT_TRUE(state.Refresh());
  EXPECT_EQ(state.size(), 1501u);
  ASSERT_TRUE(state.CompactIfWorthIt());   // every line is live: nothing to gain
  EXPECT_EQ(Text(), text);
  std::vector<std::string> present{"1000.MSG", "2499.MSG"};
  state.Prune(2, present);
  EXPECT_EQ(state.size(), 3u);   // folder 3 was not listed: kept
  ASSERT_TRUE(state.CompactIfWorthIt());
  EXPECT_EQ(Text(),
            "ZFORWARD 1\n"
            "sent USER0002/1000.MSG 0 0\n"
            "sent USER0002/2499.MSG 5db 5db\n"
            "to USER0003/X.MSG 1 2 a@example.com\n");
  ForwardState again(path());
  ASSERT_TRUE(again.Refresh());
  EXPECT_EQ(again.size(), 3u);
  EXPECT_EQ(NamesIn(dir()), std::vector<std::string>{"ZFORWARD.DAT"});
}

TEST_F(ForwardStateFile, TheLockKeepsOutAnotherProcessUntilReleased) {
  OfficeLock lock(dir() + "ZFORWARD.LCK");
  std::string error;
  ASSERT_TRUE(lock.Open(error)) << error;
  // The outcome another process gets, as its exit code.
  auto other = [&] {
    const pid_t child = ::fork();
    if (child == 0) {
      OfficeLock theirs(dir() + "ZFORWARD.LCK");
      std::string e;
      if (!theirs.Open(e)) ::_exit(9);
      ::_exit(static_cast<int>(theirs.TryLock(e)));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return static_cast<OfficeLock::Outcome>(WEXITSTATUS(status));
  };
  ASSERT_EQ(lock.TryLock(error), OfficeLock::Outcome::Taken);
  EXPECT_EQ(other(), OfficeLock::Outcome::Busy);
  lock.Unlock();
  EXPECT_EQ(other(), OfficeLock::Outcome::Taken);
}

}  // namespace
}  // namespace telvane::forward
