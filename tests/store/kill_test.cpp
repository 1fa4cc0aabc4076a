// Writers killed at every point of their work. A child process does one write of the store
// while this test traces its system calls (ptrace): in round n the child is stopped at the entry
// of its n-th system call and killed there with SIGKILL, before the call runs. Rounds go on
// until the child gets through its write, so the writer has died between every two of its
// system calls. After each round every store file must be whole, old or new, and no message
// may be lost; anything else the writer left must be one of its temporary files.
//
// The run that gets through is checked for the order that makes a write last through a power
// failure too (which killing a process cannot show): the data is flushed after the last write
// and before the file gets its name, and the folder is flushed after that.
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "store/reading.h"
#include "store/store.h"
#include "store_fixture.h"

namespace telvane::store {
namespace {

using testing::LocalTime;
namespace fs = std::filesystem;

// Makes renameat2 fail with EINVAL in this process, as on a file system (many network shares)
// that cannot rename without replacing: the writers must then publish by link and unlink.
bool RefuseRenameNoReplace() {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_renameat2, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EINVAL & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// What a child exits with when it cannot be traced as asked.
constexpr int kNoSeccomp = 97;
constexpr int kNoPtrace = 98;

struct Round {
  bool finished = false;   // the child got through (and was not killed)
  int exitCode = -1;
  const char* untraceable = nullptr;   // why the child could not be traced, when it could not
  std::vector<long> calls;   // the system calls entered, in order
};

// Runs `work` in a traced child, killed at the entry of its system call number `killAt` (from
// 1); a child that makes fewer calls finishes. Fails the test when tracing is not possible.
Round RunKilledAt(std::size_t killAt, const std::function<int()>& work, bool withoutRenameNoReplace) {
  Round round;
  const pid_t child = ::fork();
  if (child == 0) {
    if (withoutRenameNoReplace && !RefuseRenameNoReplace()) ::_exit(kNoSeccomp);
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(kNoPtrace);
    ::raise(SIGSTOP);   // the tracer starts counting here
    ::_exit(work());
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) {
    if (WIFEXITED(status) && WEXITSTATUS(status) == kNoPtrace) {
      round.untraceable = "this system refuses to let a process trace its child (ptrace)";
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == kNoSeccomp) {
      round.untraceable = "this system refuses a seccomp filter";
    } else {
      ADD_FAILURE() << "the traced child did not start (" << status << ")";
    }
    return round;
  }
  ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  int signal = 0;
  for (;;) {
    if (::ptrace(PTRACE_SYSCALL, child, nullptr, signal) != 0) {
      ADD_FAILURE() << "ptrace: " << std::strerror(errno);
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
      return round;
    }
    signal = 0;
    if (::waitpid(child, &status, 0) != child) break;
    if (WIFEXITED(status)) {
      round.finished = true;
      round.exitCode = WEXITSTATUS(status);
      return round;
    }
    if (WIFSIGNALED(status)) break;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      signal = WSTOPSIG(status);   // a signal of the child's own: pass it on
      continue;
    }
    __ptrace_syscall_info info{};
    if (::ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info) <= 0) {
      ADD_FAILURE() << "PTRACE_GET_SYSCALL_INFO: " << std::strerror(errno);
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
      return round;
    }
    if (info.op != PTRACE_SYSCALL_INFO_ENTRY) continue;
    round.calls.push_back(static_cast<long>(info.entry.nr));
    if (round.calls.size() == killAt) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return round;
    }
  }
  return round;
}

bool IsOneOf(long call, std::initializer_list<long> calls) {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// Every call that gives a file its name comes after a flush with no write between them, and
// a flush (of the folder) follows the last one.
::testing::AssertionResult FlushedBeforeAndAfterNaming(const std::vector<long>& calls) {
  const auto isWrite = [](long c) { return IsOneOf(c, {SYS_write, SYS_pwrite64, SYS_writev, SYS_pwritev}); };
  const auto isFlush = [](long c) { return IsOneOf(c, {SYS_fsync, SYS_fdatasync}); };
  const auto isNaming = [](long c) { return IsOneOf(c, {SYS_rename, SYS_renameat, SYS_renameat2, SYS_link, SYS_linkat}); };
  bool flushedSinceWrite = false;
  bool wroteAny = false;
  std::size_t lastNaming = calls.size();
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (isWrite(calls[i])) {
      wroteAny = true;
      flushedSinceWrite = false;
    } else if (isFlush(calls[i])) {
      flushedSinceWrite = true;
    } else if (isNaming(calls[i])) {
      if (wroteAny && !flushedSinceWrite) {
        return ::testing::AssertionFailure() << "system call " << i + 1 << " (" << calls[i]
                                             << ") names a file whose data was not flushed";
      }
      lastNaming = i;
    }
  }
  if (lastNaming == calls.size()) return ::testing::AssertionFailure() << "no file was named";
  for (std::size_t i = lastNaming + 1; i < calls.size(); ++i) {
    if (isFlush(calls[i])) return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "the folder was not flushed after the last naming";
}

std::vector<std::uint8_t> BytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names in `folder` other than the writer's leftover temporary files.
std::vector<std::string> NamesBesideTemporaries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (!IsTemporaryName(name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// One kind of write: the store before it, the write itself, and what may be found after a
// round (`finished` tells whether the writer got through).
struct Write {
  const char* name;
  std::function<void(const std::string& dir)> prepare;
  std::function<int(const std::string& dir)> work;
  std::function<::testing::AssertionResult(const std::string& dir, bool finished)> check;
  bool withoutRenameNoReplace = false;
};

void PrintTo(const Write& write, std::ostream* out) { *out << write.name; }

const std::vector<UserEntry> kOldUsers{{"Ann Lee", 1}, {"Bob Adams", 2}};
const std::vector<UserEntry> kNewUsers{{"Ann Lee", 1}, {"Bob Adams", 2}, {"Cy Lee", 3}, {"Di Roe", 4}};

MessageRecord Message(const char* from) {
  MessageRecord record;
  record.setText(MessageField::From, from);
  record.setText(MessageField::Message, std::string(293, from[0]));
  return record;
}

std::vector<std::uint8_t> Stored(const MessageRecord& record) {
  const auto stored = record.ToStored();
  return {stored.begin(), stored.end()};
}

// A new message sent in the same second as the one already there: it must take another name.
Write NewMessage(bool withoutRenameNoReplace) {
  const std::tm at = LocalTime(1, 10, 0, 0);
  return Write{
      withoutRenameNoReplace ? "NewMessageByLinkAndUnlink" : "NewMessage",
      [at](const std::string& dir) {
        ASSERT_TRUE(CreateUserFolder(dir, 1));
        ASSERT_EQ(*WriteNewMessage(dir, 1, Message("kept"), at), "00108CA0.MSG");
      },
      [at](const std::string& dir) { return WriteNewMessage(dir, 1, Message("new"), at) ? 0 : 1; },
      [](const std::string& dir, bool finished) -> ::testing::AssertionResult {
        const std::string folder = dir + "USER0001/";
        const auto names = NamesBesideTemporaries(folder);
        const std::vector<std::string> before{"00108CA0.MSG", "USER"};
        const std::vector<std::string> after{"00108CA0.MSG", "00108CA1.MSG", "USER"};
        if (names != after && (finished || names != before)) {
          return ::testing::AssertionFailure() << names.size() << " names in the folder";
        }
        if (BytesOf(folder + "00108CA0.MSG") != Stored(Message("kept"))) {
          return ::testing::AssertionFailure() << "the message already there changed";
        }
        if (names == after && BytesOf(folder + "00108CA1.MSG") != Stored(Message("new"))) {
          return ::testing::AssertionFailure() << "the new message is not whole";
        }
        return ::testing::AssertionSuccess();
      },
      withoutRenameNoReplace};
}

// Leaving read mode: the user file is rewritten with the shown new message appended, and only
// then is the message file removed. At every point the message is in the user file, in its
// message file, or in both (then it shows once more as new), never in neither.
Write ReadingRewrite() {
  return Write{
      "RewriteAfterReading",
      [](const std::string& dir) {
        ASSERT_TRUE(CreateUserFolder(dir, 1));
        ASSERT_TRUE(RewriteUserFile(dir, 1, HeaderWithPassword("PW"), {Message("a"), Message("b")}));
        ASSERT_TRUE(WriteNewMessage(dir, 1, Message("new"), LocalTime(1, 10, 0, 0)));
      },
      [](const std::string& dir) {
        const ShownMessage shown{"00108CA0.MSG", false, RecordDigest(Message("new"))};
        return RewriteAfterReading(dir, 1, {shown}) ? 0 : 1;
      },
      [](const std::string& dir, bool finished) -> ::testing::AssertionResult {
        const std::string folder = dir + "USER0001/";
        auto kept = [](const char* from) {
          MessageRecord record = Message(from);
          record.setMarkWord(1);   // the folder's owner, written by the rewrite
          return record;
        };
        const auto header = HeaderWithPassword("PW");
        const auto bytes = BytesOf(folder + "USER");
        const bool rewritten = bytes == SerializeUserFile(header, {kept("a"), kept("b"), Message("new")});
        const bool old = bytes == SerializeUserFile(header, {Message("a"), Message("b")});
        if (!rewritten && (finished || !old)) {
          return ::testing::AssertionFailure() << "USER holds " << bytes.size() << " bytes of neither file";
        }
        const bool messageFile = fs::exists(folder + "00108CA0.MSG");
        if (messageFile && BytesOf(folder + "00108CA0.MSG") != Stored(Message("new"))) {
          return ::testing::AssertionFailure() << "the message file changed";
        }
        if (!rewritten && !messageFile) return ::testing::AssertionFailure() << "the message is lost";
        if (finished && messageFile) return ::testing::AssertionFailure() << "the message file stayed";
        for (const std::string& name : NamesBesideTemporaries(folder)) {
          if (name != "USER" && name != "USER.LCK" && name != "USER.NEW" && name != "00108CA0.MSG") {
            return ::testing::AssertionFailure() << "an unexpected file " << name;
          }
        }
        return ::testing::AssertionSuccess();
      }};
}

std::vector<Write> Writes() {
  return {
      ReadingRewrite(),
      Write{"ReplaceList",
            [](const std::string& dir) { ASSERT_TRUE(WriteUserDirectory(dir, kOldUsers)); },
            [](const std::string& dir) { return WriteUserDirectory(dir, kNewUsers) ? 0 : 1; },
            [](const std::string& dir, bool finished) -> ::testing::AssertionResult {
              if (NamesBesideTemporaries(dir) != std::vector<std::string>{"ZELK.DAT"}) {
                return ::testing::AssertionFailure() << "ZELK.DAT is missing or not alone";
              }
              const auto bytes = BytesOf(dir + "ZELK.DAT");
              if (bytes == SerializeUserDirectory(kNewUsers)) return ::testing::AssertionSuccess();
              if (!finished && bytes == SerializeUserDirectory(kOldUsers)) return ::testing::AssertionSuccess();
              return ::testing::AssertionFailure() << "ZELK.DAT holds " << bytes.size() << " bytes of neither list";
            }},
      Write{"RewriteUserFile",
            [](const std::string& dir) {
              ASSERT_TRUE(CreateUserFolder(dir, 1));
              ASSERT_TRUE(RewriteUserFile(dir, 1, HeaderWithPassword("PW"), {Message("a"), Message("b")}));
            },
            [](const std::string& dir) {
              return RewriteUserFile(dir, 1, HeaderWithPassword("PW"),
                                     {Message("a"), Message("b"), Message("c")}) ? 0 : 1;
            },
            [](const std::string& dir, bool finished) -> ::testing::AssertionResult {
              if (NamesBesideTemporaries(dir + "USER0001") != std::vector<std::string>{"USER"}) {
                return ::testing::AssertionFailure() << "USER is missing or not alone";
              }
              const auto bytes = BytesOf(dir + "USER0001/USER");
              const auto header = HeaderWithPassword("PW");
              if (bytes == SerializeUserFile(header, {Message("a"), Message("b"), Message("c")})) {
                return ::testing::AssertionSuccess();
              }
              if (!finished && bytes == SerializeUserFile(header, {Message("a"), Message("b")})) {
                return ::testing::AssertionSuccess();
              }
              return ::testing::AssertionFailure() << "USER holds " << bytes.size() << " bytes of neither file";
            }},
      Write{"CreateUserFile",
            [](const std::string&) {},
            [](const std::string& dir) { return CreateUserFolder(dir, 1) ? 0 : 1; },
            [](const std::string& dir, bool finished) -> ::testing::AssertionResult {
              const std::string folder = dir + "USER0001";
              if (!fs::exists(folder)) {
                return finished ? ::testing::AssertionFailure() << "no folder" : ::testing::AssertionSuccess();
              }
              const auto names = NamesBesideTemporaries(folder);
              if (names.empty() && !finished) return ::testing::AssertionSuccess();
              if (names != std::vector<std::string>{"USER"}) {
                return ::testing::AssertionFailure() << names.size() << " names in the folder";
              }
              if (BytesOf(folder + "/USER") != std::vector<std::uint8_t>(8, 0)) {
                return ::testing::AssertionFailure() << "USER is not the 8-byte empty header";
              }
              return ::testing::AssertionSuccess();
            }},
      NewMessage(false),
      NewMessage(true),
  };
}

class KilledWriters : public testing::StoreTest, public ::testing::WithParamInterface<Write> {};

TEST_P(KilledWriters, LeaveEveryFileWholeAndLoseNoMessage) {
  const Write& write = GetParam();
  constexpr std::size_t kMaxRounds = 400;
  std::size_t rounds = 0;
  Round last;
  for (std::size_t killAt = 1; killAt <= kMaxRounds; ++killAt) {
    const std::string dir = this->dir() + "round-" + std::to_string(killAt) + "/";
    fs::create_directory(dir);
    write.prepare(dir);
    if (HasFatalFailure()) return;
    last = RunKilledAt(killAt, [&] { return write.work(dir); }, write.withoutRenameNoReplace);
    if (last.untraceable) GTEST_SKIP() << "cannot kill a writer at its system calls: " << last.untraceable;
    if (HasFailure()) return;
    ++rounds;
    ASSERT_TRUE(write.check(dir, last.finished)) << "killed at system call " << killAt;
    fs::remove_all(dir);
    if (last.finished) break;
  }
  ASSERT_TRUE(last.finished) << "the writer never got through in " << kMaxRounds << " rounds";
  EXPECT_EQ(last.exitCode, 0);
  EXPECT_GT(rounds, 5u);
  RecordProperty("rounds", static_cast<int>(rounds));
  EXPECT_TRUE(FlushedBeforeAndAfterNaming(last.calls));
  const bool linked = std::count(last.calls.begin(), last.calls.end(), SYS_linkat) > 0;
  EXPECT_EQ(linked, write.withoutRenameNoReplace) << "how the new file got its name";
}

INSTANTIATE_TEST_SUITE_P(Store, KilledWriters, ::testing::ValuesIn(Writes()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace telvane::store
