// What the receiving side accepts: only well-formed datagrams from our own user, for a window
// published here, carrying a message that may cross processes.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/machine/registry.h"
#include "tests/platform/machine_peer_process.h"

namespace telvane::machine {
namespace {

using testing::ScratchDirectory;

constexpr uid_t kNobody = 65534;

// Every test starts with a registry in its own scratch directory, one window published as
// Handle(1), and a datagram socket connected to that registry's own socket file.
class MachineReceive : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    m_registry = Registry::OpenAt(m_scratch.machinePath(), error);
    ASSERT_TRUE(m_registry) << error;
    WindowRecord record;
    record.handle = Handle(1);
    record.className = "ZelkClass";
    ASSERT_TRUE(m_registry->Publish(record));

    m_sender = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(m_sender, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string path = m_scratch.machinePath() + "/" + SocketFileName(::getpid(), m_registry->startTime());
    // The address is zeroed, and the path must be shorter than sun_path, so the copied path keeps
    // a terminating NUL.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size());
    ASSERT_EQ(::connect(m_sender, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  }
  void TearDown() override { ::close(m_sender); }

  // The pid goes in the upper 32 bits and the serial in the lower; pid 4321 with serial 1 gives
  // (4321 << 32) | 1.
  static std::uint64_t Handle(std::uint64_t serial) {
    return (static_cast<std::uint64_t>(::getpid()) << 32) | serial;
  }
  void Send(const void* bytes, size_t size) { ASSERT_EQ(::send(m_sender, bytes, size, 0), static_cast<ssize_t>(size)); }
  void Send(const PostedMessage& message) {
    auto bytes = EncodeDatagram(message);
    Send(bytes.data(), bytes.size());
  }

  ScratchDirectory m_scratch;
  std::unique_ptr<Registry> m_registry;
  int m_sender = -1;
};

// Nine bad datagrams are sent before the good one, so dropped() must be exactly 9 and only the
// good message is received. The second Receive shows nothing is held back.
TEST_F(MachineReceive, DropsAnythingButAWellFormedMessageForOurWindow) {
  const PostedMessage good{Handle(1), 0x401, 0, 0};
  auto bytes = EncodeDatagram(good);
  std::vector<std::uint8_t> longer(bytes.begin(), bytes.end());
  longer.push_back(0);
  Send(bytes.data(), bytes.size() - 1);                  // short
  Send(longer.data(), longer.size());                    // long
  std::vector<std::uint8_t> huge(4096, 0);
  std::memcpy(huge.data(), bytes.data(), bytes.size());
  Send(huge.data(), huge.size());                        // far too long, starts well
  auto badMagic = bytes;
  badMagic[0] = 'X';
  Send(badMagic.data(), badMagic.size());
  Send(nullptr, 0);                                      // empty
  Send({Handle(2), 0x401, 0, 0});                        // a window never published
  // Adding 1 << 32 changes only the pid half, giving a window of a different process.
  Send({Handle(1) + (std::uint64_t{1} << 32), 0x401, 0, 0});  // another process's window
  Send({Handle(1), 0x113, 0, 0x401000});                 // WM_TIMER with a callback address
  Send({Handle(1), 0x0010, 0, 0});                       // WM_CLOSE: not for other processes
  Send(good);

  auto messages = m_registry->Receive();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].handle, good.handle);
  EXPECT_EQ(messages[0].message, good.message);
  EXPECT_EQ(m_registry->dropped(), 9u);
  EXPECT_TRUE(m_registry->Receive().empty());
}

// After Remove, a message for the same handle is dropped and counted.
TEST_F(MachineReceive, ForgetsARemovedWindow) {
  m_registry->Remove(Handle(1));
  Send({Handle(1), 0x401, 0, 0});
  EXPECT_TRUE(m_registry->Receive().empty());
  EXPECT_EQ(m_registry->dropped(), 1u);
}

TEST_F(MachineReceive, DropsMessagesFromAnotherUser) {
  // The socket was connected as ourselves; the child then becomes another user and sends. The
  // kernel reports the sender's user at the time of sending.
  auto bytes = EncodeDatagram({Handle(1), 0x401, 0, 0});
  // setgid must come before setuid, because once the id is no longer root the gid can no longer be
  // changed. The child leaves through _exit so it never runs the test program's own teardown.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
    ::_exit(::send(m_sender, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()) ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  EXPECT_TRUE(m_registry->Receive().empty());
  EXPECT_EQ(m_registry->dropped(), 1u);
  // The same bytes sent as ourselves are accepted, so the earlier drop was caused by the sender's
  // user alone.
  Send(bytes.data(), bytes.size());
  EXPECT_EQ(m_registry->Receive().size(), 1u);
}

TEST_F(MachineReceive, ClosesDescriptorsPushedAlongWithAMessage) {
  auto bytes = EncodeDatagram({Handle(1), 0x401, 0, 0});
  // The descriptors are counted before the pipe is made. After Receive the count must match, which
  // means every descriptor received through SCM_RIGHTS, two per datagram over three datagrams, was
  // closed.
  size_t before = std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
  int passed[2];
  ASSERT_EQ(::pipe(passed), 0);
  for (int i = 0; i < 3; ++i) {
    iovec io{bytes.data(), bytes.size()};
    // alignas(cmsghdr) gives the buffer the alignment that CMSG_FIRSTHDR and CMSG_DATA need.
    alignas(cmsghdr) unsigned char control[CMSG_SPACE(sizeof passed)];
    msghdr header{};
    header.msg_iov = &io;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&header);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof passed);
    std::memcpy(CMSG_DATA(c), passed, sizeof passed);
    ASSERT_EQ(::sendmsg(m_sender, &header, 0), static_cast<ssize_t>(bytes.size()));
  }
  ::close(passed[0]);
  ::close(passed[1]);
  EXPECT_EQ(m_registry->Receive().size(), 3u);
  size_t after = std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace telvane::machine
