/*
 * Helpers for the machine tests: a temporary directory made with mkdtemp and removed with
 * everything in it, a sorted file listing, and a child process driven over two pipes. PeerProcess
 * spawns the TELVANE_MACHINE_PEER program with the machine directory as its argument and counts it
 * started only after it answers "ready <pid>". Call then writes one command line and gathers
 * answer lines until IsFinal accepts one. The destructor closes the peer's input before waiting
 * for it and closes the output pipe only after the process is reaped.
 */
#include "tests/platform/machine_peer_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

extern char** environ;

namespace telvane::machine::testing {

namespace {

// Each poll waits at most this long, in milliseconds, for more output from the peer.
constexpr int kAnswerWaitMs = 10000;

// A line starting with "unknown" also ends an answer; rfind with position 0 tests only for that
// prefix. "no answer" is final as well, so Call stops when ReadLine gives up.
bool IsFinal(const std::string& line) {
  return line == "ok" || line == "fail" || line == "done" || line == "timeout" ||
         line == "no answer" || line.rfind("unknown", 0) == 0;
}

}  // namespace

// mkdtemp fills in the XXXXXX in place. When it fails, m_path stays empty and the destructor
// removes nothing.
ScratchDirectory::ScratchDirectory() {
  char name[] = "/tmp/telvane-machine-test-XXXXXX";
  if (::mkdtemp(name)) m_path = name;
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
}

std::vector<std::string> FilesIn(const std::string& directory) {
  std::vector<std::string> names;
  std::error_code ignored;
  // An unreadable or missing directory gives an empty list instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator(directory, ignored)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

PeerProcess::PeerProcess(const std::string& machineDirectory) {
  ::signal(SIGPIPE, SIG_IGN);  // a peer that died must fail a test, not end the test program
  int in[2];
  int out[2];
  // With O_CLOEXEC set, the child inherits none of the four pipe ends except the two that dup2
  // copies onto stdin and stdout, because the duplicated descriptors lose that flag.
  if (::pipe2(in, O_CLOEXEC) != 0) return;
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  std::string program = TELVANE_MACHINE_PEER;
  char* argv[] = {program.data(), const_cast<char*>(machineDirectory.c_str()), nullptr};
  // When spawning fails, m_pid is -1 but the pipes are still kept, so started() is false and the
  // destructor still closes them.
  if (::posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, environ) != 0) m_pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  m_toPeer = in[1];
  m_fromPeer = out[0];
  // The ready line must match this pid exactly. Any other line, or "no answer", leaves m_ready
  // false.
  if (m_pid > 0) m_ready = ReadLine() == "ready " + std::to_string(m_pid);
}

// Closing the peer's input first sends it end-of-file so that it can exit; otherwise the wait in
// Reap could block for good.
PeerProcess::~PeerProcess() {
  if (m_toPeer >= 0) ::close(m_toPeer);
  Reap();
  if (m_fromPeer >= 0) ::close(m_fromPeer);
}

// Returns one line without its newline and keeps any extra bytes in m_pending for the next call. A
// timeout, an error or end-of-file all give "no answer".
std::string PeerProcess::ReadLine() {
  for (;;) {
    size_t newline = m_pending.find('\n');
    if (newline != std::string::npos) {
      std::string line = m_pending.substr(0, newline);
      m_pending.erase(0, newline + 1);
      return line;
    }
    pollfd p{m_fromPeer, POLLIN, 0};
    if (::poll(&p, 1, kAnswerWaitMs) <= 0) return "no answer";
    char buffer[4096];
    ssize_t n = ::read(m_fromPeer, buffer, sizeof buffer);
    if (n <= 0) return "no answer";
    m_pending.append(buffer, static_cast<size_t>(n));
  }
}

std::vector<std::string> PeerProcess::Call(const std::string& command) {
  std::string line = command + "\n";
  // A write that fails or is short makes a one-line "no answer" answer.
  if (::write(m_toPeer, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return {"no answer"};
  std::vector<std::string> answer;
  do {
    answer.push_back(ReadLine());
  } while (!IsFinal(answer.back()));
  return answer;
}

// Call always returns at least one line, so back() is always valid here.
std::string PeerProcess::Command(const std::string& command) { return Call(command).back(); }

void PeerProcess::Kill() {
  if (m_pid > 0 && !m_reaped) ::kill(m_pid, SIGKILL);
}

// Returns 0 when there is no process or it has already been reaped. m_reaped stops a second
// waitpid, and it also stops Kill from signalling a pid that may since have been reused.
int PeerProcess::Reap() {
  int status = 0;
  if (m_pid > 0 && !m_reaped && ::waitpid(m_pid, &status, 0) == m_pid) m_reaped = true;
  return status;
}

}  // namespace telvane::machine::testing
