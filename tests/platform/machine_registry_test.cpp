// The registry between real processes: this test program and machine_peer programs.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/machine/process.h"
#include "platform/machine/registry.h"
#include "tests/platform/machine_peer_process.h"

namespace telvane::machine {
namespace {

using testing::FilesIn;
using testing::PeerProcess;
using testing::ScratchDirectory;

constexpr std::uint32_t kUsersChanged = 0x401;  // WM_USER + 1
// Posted after other messages so that a peer's until command has a known last message to stop at;
// it lies inside the range CanCrossProcesses accepts.
constexpr std::uint32_t kMarker = 0x4FF;

// Writes a handle the way peers print it and file names spell it: pid 4660 with serial 2 gives
// "0000123400000002".
std::string Hex(std::uint64_t handle) {
  char text[20];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(handle));
  return text;
}

// The line a peer prints for each message it receives; the expected lines here assume wParam and
// lParam are zero.
std::string Got(std::uint64_t handle, std::uint32_t message) {
  return "got " + Hex(handle) + " " + std::to_string(message) + " 0 0";
}

// Looks for any file owned by pid. A socket name begins with the decimal pid and '-'. A record
// name begins with the pid as eight hex digits, the high half of its handle. So pid 4660 matches
// "4660-" or "00001234".
bool HasFileOf(const std::string& directory, pid_t pid) {
  std::string prefix = std::to_string(pid) + "-";
  char hex[12];
  std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(pid));
  for (const std::string& name : FilesIn(directory)) {
    if (name.rfind(prefix, 0) == 0 || name.compare(0, 8, hex) == 0) return true;
  }
  return false;
}

// Each test gets its own scratch directory and a Registry opened in it. m_registry is declared
// after m_scratch, so it is destroyed first and the directory outlives the registry that uses it.
class MachineRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    m_registry = Registry::OpenAt(dir(), error);
    // OpenAt returns null and fills error on failure; a fatal failure in SetUp skips the test
    // body, so no test uses a null registry.
    ASSERT_TRUE(m_registry) << error;
  }

  std::string dir() const { return m_scratch.machinePath(); }
  // Starts a separate peer process on the same directory. It uses EXPECT rather than ASSERT
  // because ASSERT only works in functions that return void.
  std::unique_ptr<PeerProcess> StartPeer() {
    auto peer = std::make_unique<PeerProcess>(dir());
    EXPECT_TRUE(peer->started());
    return peer;
  }
  // Builds a handle owned by this process, with the pid in the high 32 bits and the serial in the
  // low ones: pid 4660 and serial 1 give 0x0000123400000001.
  std::uint64_t OwnHandle(std::uint64_t serial) const {
    return (static_cast<std::uint64_t>(::getpid()) << 32) | serial;
  }

  ScratchDirectory m_scratch;
  std::unique_ptr<Registry> m_registry;
};

TEST_F(MachineRegistry, ListShowsAnotherProcessWindowWithClassAndProperties) {
  auto peer = StartPeer();
  // Command sends one line to the peer and returns its single reply; publish takes a serial, a
  // class name and name=value properties.
  ASSERT_EQ(peer->Command("publish 1 ZelkClass Userid=47"), "ok");
  ASSERT_EQ(peer->Command("publish 2 ZelkMonitor"), "ok");
  WindowRecord own;
  own.handle = OwnHandle(1);
  own.className = "ZelkSetup";
  ASSERT_TRUE(m_registry->Publish(own));

  // The peer's records come back in serial order, and the indexing below relies on that.
  auto records = m_registry->List();
  ASSERT_EQ(records.size(), 2u);  // the peer's two, never our own
  EXPECT_EQ(records[0].handle, peer->Handle(1));
  EXPECT_EQ(records[0].className, "ZelkClass");
  ASSERT_NE(FindProperty(records[0], "Userid"), nullptr);
  EXPECT_EQ(*FindProperty(records[0], "Userid"), "47");
  EXPECT_EQ(records[1].handle, peer->Handle(2));
  EXPECT_EQ(records[1].className, "ZelkMonitor");
  EXPECT_TRUE(records[1].properties.empty());

  // The peer sees ours, and a lookup by handle reads the same record.
  EXPECT_EQ(peer->Call("list"), (std::vector<std::string>{"record " + Hex(own.handle) + " ZelkSetup", "done"}));
  auto found = m_registry->Find(peer->Handle(1));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->className, "ZelkClass");
  // Serial 3 was never published, so Find returns nothing.
  EXPECT_FALSE(m_registry->Find(peer->Handle(3)));
}

TEST_F(MachineRegistry, RepublishingReplacesTheRecordAndRemovingHidesIt) {
  auto peer = StartPeer();
  ASSERT_EQ(peer->Command("publish 1 ZelkClass Userid=-1"), "ok");
  // Publishing the same serial again replaces the record: one record remains, and it holds the
  // later value.
  ASSERT_EQ(peer->Command("publish 1 ZelkClass Userid=3"), "ok");
  auto records = m_registry->List();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].properties.at("Userid"), "3");

  // A republish with no properties drops the old ones rather than merging with them.
  ASSERT_EQ(peer->Command("publish 1 ZelkClass"), "ok");
  EXPECT_TRUE(m_registry->List().at(0).properties.empty());
  ASSERT_EQ(peer->Command("remove 1"), "ok");
  EXPECT_TRUE(m_registry->List().empty());
  // Neither publishing nor removing leaves a temporary file behind.
  for (const std::string& name : FilesIn(dir())) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

TEST_F(MachineRegistry, RefusesToPublishAnotherProcessWindow) {
  WindowRecord record;
  // A pid one above ours puts the handle in another process, and serial 0 names no window; Publish
  // refuses both.
  record.handle = (static_cast<std::uint64_t>(::getpid() + 1) << 32) | 1;
  record.className = "ZelkClass";
  EXPECT_FALSE(m_registry->Publish(record));
  record.handle = OwnHandle(0);
  EXPECT_FALSE(m_registry->Publish(record));
}

// Posting to a class means filtering List by class name and posting to each handle. The peer whose
// only window has another class must receive nothing but the marker.
TEST_F(MachineRegistry, PostToEveryWindowOfAClassReachesEachOnce) {
  auto first = StartPeer();
  auto second = StartPeer();
  auto other = StartPeer();
  ASSERT_EQ(first->Command("publish 1 ZelkClass Userid=1"), "ok");
  ASSERT_EQ(second->Command("publish 1 ZelkClass Userid=2"), "ok");
  ASSERT_EQ(second->Command("publish 2 ZelkMonitor"), "ok");
  ASSERT_EQ(other->Command("publish 1 ZelkSetup"), "ok");

  int posted = 0;
  for (const WindowRecord& record : m_registry->List()) {
    if (record.className != "ZelkClass") continue;
    EXPECT_TRUE(m_registry->Post({record.handle, kUsersChanged, 0, 0}));
    ++posted;
  }
  EXPECT_EQ(posted, 2);
  // A marker after the notices: datagrams between two sockets keep their order, so anything
  // posted twice would arrive before it.
  for (auto* peer : {first.get(), second.get(), other.get()}) {
    ASSERT_TRUE(m_registry->Post({peer->Handle(1), kMarker, 0, 0}));
  }
  // The first peer must receive exactly one notice and then the marker.
  EXPECT_EQ(first->Call("until " + std::to_string(kMarker)),
            (std::vector<std::string>{Got(first->Handle(1), kUsersChanged), Got(first->Handle(1), kMarker), "done"}));
  EXPECT_EQ(second->Call("until " + std::to_string(kMarker)),
            (std::vector<std::string>{Got(second->Handle(1), kUsersChanged), Got(second->Handle(1), kMarker), "done"}));
  EXPECT_EQ(other->Call("until " + std::to_string(kMarker)),
            (std::vector<std::string>{Got(other->Handle(1), kMarker), "done"}));
}

TEST_F(MachineRegistry, PeersPostToThisProcess) {
  WindowRecord own;
  own.handle = OwnHandle(5);
  own.className = "ZelkMonitor";
  ASSERT_TRUE(m_registry->Publish(own));
  auto peer = StartPeer();
  ASSERT_EQ(peer->Command("post " + Hex(own.handle) + " 275 0 0"), "ok");  // WM_TIMER
  ASSERT_EQ(peer->Command("post " + Hex(own.handle) + " 1026 7 -9"), "ok");

  std::vector<PostedMessage> received;
  // Receive returns whatever has queued, which may be one message or both, so the loop polls the
  // registry's fd until two have arrived, waiting up to ten seconds each round.
  while (received.size() < 2) {
    pollfd p{m_registry->fd(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 10000), 1);
    for (const PostedMessage& m : m_registry->Receive()) received.push_back(m);
  }
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].handle, own.handle);
  EXPECT_EQ(received[0].message, 0x113u);
  EXPECT_EQ(received[1].message, 1026u);
  EXPECT_EQ(received[1].wParam, 7u);
  // The negative lParam and the unsigned wParam come back as sent, and nothing is counted as
  // dropped.
  EXPECT_EQ(received[1].lParam, -9);
  EXPECT_EQ(m_registry->dropped(), 0u);
}

// A killed peer leaves its files behind. List must notice that the owner is dead, skip its records
// and delete its record and socket files.
TEST_F(MachineRegistry, KilledProcessIsSkippedAndItsFilesRemoved) {
  auto survivor = StartPeer();
  auto victim = StartPeer();
  ASSERT_EQ(survivor->Command("publish 1 ZelkClass Userid=1"), "ok");
  ASSERT_EQ(victim->Command("publish 1 ZelkClass Userid=2"), "ok");
  ASSERT_EQ(victim->Command("publish 2 ZelkMonitor"), "ok");
  ASSERT_TRUE(HasFileOf(dir(), victim->pid()));

  victim->Kill();
  // Not reaped: a zombie still has its pid and start time, but it runs no more.
  siginfo_t info{};
  // WEXITED with WNOWAIT waits for the victim to exit without reaping it. Its pid therefore still
  // exists while List runs, so liveness cannot rest on the pid alone.
  ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(victim->pid()), &info, WEXITED | WNOWAIT), 0);

  auto records = m_registry->List();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].handle, survivor->Handle(1));
  EXPECT_FALSE(HasFileOf(dir(), victim->pid())) << "record or socket left behind";
  // Post and Find also refuse the dead owner's handles.
  EXPECT_FALSE(m_registry->Post({victim->Handle(1), kUsersChanged, 0, 0}));
  EXPECT_FALSE(m_registry->Find(victim->Handle(1)));
  // After reaping, List gives the same answer.
  victim->Reap();
  EXPECT_EQ(m_registry->List().size(), 1u);
}

// Files under this pid with an earlier start time belong to a dead process and are deleted. A file
// under the live start time whose text disagrees is skipped but left in place.
TEST_F(MachineRegistry, RecordsOfAnEarlierProcessWithTheSamePidAreNotItsSuccessors) {
  auto peer = StartPeer();
  ASSERT_EQ(peer->Command("publish 1 ZelkClass Userid=1"), "ok");
  auto start = ProcessStartTime(peer->pid());
  ASSERT_TRUE(start);
  std::string real = RecordFileName(peer->Handle(1), *start);
  std::string realText;
  {
    std::ifstream in(dir() + "/" + real);
    realText.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Files a dead process with this pid left: another start time in name and text.
  WindowRecord ghost;
  ghost.handle = peer->Handle(9);
  // One less than the real start time, so both the name and the text point at a process that no
  // longer runs.
  ghost.startTime = *start - 1;
  ghost.className = "ZelkClass";
  ghost.properties["Userid"] = "2";
  std::ofstream(dir() + "/" + RecordFileName(ghost.handle, ghost.startTime)) << FormatRecord(ghost);
  std::string ghostSocket = SocketFileName(peer->pid(), *start - 1);
  std::ofstream(dir() + "/" + ghostSocket) << "";
  // A file under the live name whose text claims another start time: damaged, skipped, kept.
  WindowRecord forged = ghost;
  forged.handle = peer->Handle(8);
  std::string forgedName = RecordFileName(forged.handle, *start);
  std::ofstream(dir() + "/" + forgedName) << FormatRecord(forged);

  auto records = m_registry->List();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].handle, peer->Handle(1));
  auto files = FilesIn(dir());
  EXPECT_EQ(std::count(files.begin(), files.end(), RecordFileName(ghost.handle, ghost.startTime)), 0);
  EXPECT_EQ(std::count(files.begin(), files.end(), ghostSocket), 0);
  // The forged file stays because its name still points to a live owner; only its text is wrong.
  EXPECT_EQ(std::count(files.begin(), files.end(), forgedName), 1);
  EXPECT_EQ(std::count(files.begin(), files.end(), real), 1);
  // CheckProcess tells processes apart by pid and start time, so the same pid with another start
  // time counts as dead.
  EXPECT_EQ(CheckProcess(peer->pid(), *start), Liveness::Alive);
  EXPECT_EQ(CheckProcess(peer->pid(), *start - 1), Liveness::Dead);
}

// Files under a live owner's name that List must skip without failing: an empty one, one cut off
// after the handle line, one larger than kMaxRecordBytes, serial 5's file whose text names serial
// 1, a directory, a FIFO and a symlink. Since List returns at all, the FIFO cannot stall it.
TEST_F(MachineRegistry, DamagedRecordsAreIgnored) {
  auto peer = StartPeer();
  ASSERT_EQ(peer->Command("publish 1 ZelkClass Userid=1"), "ok");
  auto start = ProcessStartTime(peer->pid());
  ASSERT_TRUE(start);
  auto put = [&](std::uint64_t serial, const std::string& text) {
    std::ofstream(dir() + "/" + RecordFileName(peer->Handle(serial), *start)) << text;
  };
  put(2, "");
  put(3, "telvane-window 1\nhandle " + Hex(peer->Handle(3)) + "\n");
  put(4, std::string(kMaxRecordBytes + 1, 'x'));
  WindowRecord wrongHandle;
  wrongHandle.handle = peer->Handle(1);
  wrongHandle.startTime = *start;
  wrongHandle.className = "ZelkClass";
  put(5, FormatRecord(wrongHandle));
  ::mkdir((dir() + "/" + RecordFileName(peer->Handle(6), *start)).c_str(), 0700);
  ::mkfifo((dir() + "/" + RecordFileName(peer->Handle(7), *start)).c_str(), 0600);
  ::symlink(RecordFileName(peer->Handle(1), *start).c_str(),
            (dir() + "/" + RecordFileName(peer->Handle(10), *start)).c_str());

  auto records = m_registry->List();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].handle, peer->Handle(1));
  EXPECT_FALSE(m_registry->Find(peer->Handle(5)));
  // The link leads to serial 1's file, whose text names serial 1, so a lookup of serial 10 finds
  // nothing.
  EXPECT_FALSE(m_registry->Find(peer->Handle(10)));
}

TEST_F(MachineRegistry, LeavingRemovesTheProcessFiles) {
  auto peer = StartPeer();
  ASSERT_EQ(peer->Command("publish 1 ZelkClass"), "ok");
  ASSERT_EQ(peer->Command("publish 2 ZelkMonitor"), "ok");
  ASSERT_TRUE(HasFileOf(dir(), peer->pid()));
  pid_t pid = peer->pid();
  // Afterwards none of the peer's records or its socket remain.
  peer.reset();  // closes its input: it leaves normally
  EXPECT_FALSE(HasFileOf(dir(), pid));

  WindowRecord own;
  own.handle = OwnHandle(1);
  own.className = "ZelkClass";
  ASSERT_TRUE(m_registry->Publish(own));
  // Destroying the registry removes every file it made, leaving the directory empty.
  m_registry.reset();
  EXPECT_TRUE(FilesIn(dir()).empty());
}

TEST_F(MachineRegistry, OpensOnceAtATimeInAProcess) {
  std::string error;
  // A second open in the same process fails and says why, while the first registry keeps
  // publishing and receiving.
  EXPECT_FALSE(Registry::OpenAt(dir(), error));
  EXPECT_NE(error.find("already open"), std::string::npos) << error;

  WindowRecord own;
  own.handle = OwnHandle(1);
  own.className = "ZelkClass";
  ASSERT_TRUE(m_registry->Publish(own));  // the first one still works
  auto peer = StartPeer();
  ASSERT_EQ(peer->Command("post " + Hex(own.handle) + " 1025 0 0"), "ok");
  pollfd p{m_registry->fd(), POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 10000), 1);
  EXPECT_EQ(m_registry->Receive().size(), 1u);

  // Once closed, it opens again, even over a file its socket's name was left to.
  std::uint64_t start = m_registry->startTime();
  // Reopening must succeed even though a plain file now sits at the socket name for this pid and
  // start time.
  m_registry.reset();
  std::ofstream(dir() + "/" + SocketFileName(::getpid(), start)) << "";
  m_registry = Registry::OpenAt(dir(), error);
  EXPECT_TRUE(m_registry) << error;
}

// Post must fail at once rather than block when the peer's queue is full. The bound of 100000 only
// keeps the loop finite if Post never fails.
TEST_F(MachineRegistry, PostFailsAtOnceWhenTheQueueIsFull) {
  auto peer = StartPeer();
  ASSERT_EQ(peer->Command("publish 1 ZelkClass"), "ok");
  int accepted = 0;
  while (accepted < 100000 && m_registry->Post({peer->Handle(1), kUsersChanged, 0, 0})) ++accepted;
  ASSERT_LT(accepted, 100000) << "posting never reported a full queue";
  ASSERT_GT(accepted, 0);
  // Every post reported as sent arrives, and nothing more.
  auto drained = peer->Call("count " + std::to_string(accepted));
  ASSERT_EQ(drained.back(), "done");
  EXPECT_EQ(static_cast<int>(drained.size()), accepted + 1);
  // A marker posted after draining must arrive alone, showing that no extra copies of the notices
  // were queued.
  ASSERT_TRUE(m_registry->Post({peer->Handle(1), kMarker, 0, 0}));
  EXPECT_EQ(peer->Call("until " + std::to_string(kMarker)),
            (std::vector<std::string>{Got(peer->Handle(1), kMarker), "done"}));
}

TEST_F(MachineRegistry, PostToNobodyFails) {
  // Handle 0 has no owner, and the next handle's pid, 0x7FFFFFF0, is expected to belong to no
  // process.
  EXPECT_FALSE(m_registry->Post({0, kUsersChanged, 0, 0}));
  std::uint64_t unused = (std::uint64_t{0x7FFFFFF0} << 32) | 1;
  EXPECT_FALSE(m_registry->Post({unused, kUsersChanged, 0, 0}));
  auto peer = StartPeer();
  ASSERT_EQ(peer->Command("publish 1 ZelkClass"), "ok");
  EXPECT_FALSE(m_registry->Post({peer->Handle(1), 0x111, 0, 0})) << "WM_COMMAND carries addresses";
}

}  // namespace
}  // namespace telvane::machine
