// Test support for the machine registry: a scratch directory, and another process (the
// machine_peer program) driven through its stdin/stdout one command at a time.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace telvane::machine::testing {

// A fresh directory under /tmp, removed with everything in it at the end.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  const std::string& path() const { return m_path; }
  // A machine directory path inside it (not yet created).
  std::string machinePath() const { return m_path + "/machine"; }

 private:
  std::string m_path;
};

// The names of the files in `directory`, sorted.
std::vector<std::string> FilesIn(const std::string& directory);

class PeerProcess {
 public:
  // Starts machine_peer on `machineDirectory` and waits until its registry is open.
  explicit PeerProcess(const std::string& machineDirectory);
  // Ends the peer (closing its input makes it leave cleanly) and reaps it.
  ~PeerProcess();
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  bool started() const { return m_pid > 0 && m_ready; }
  pid_t pid() const { return m_pid; }
  std::uint64_t Handle(std::uint64_t serial) const {
    return (static_cast<std::uint64_t>(m_pid) << 32) | serial;
  }

  // Sends one command line and returns the answer's lines, the final one ("ok", "fail", "done",
  // "timeout") included; "no answer" when the peer says nothing within ten seconds.
  std::vector<std::string> Call(const std::string& command);
  // The last line of Call().
  std::string Command(const std::string& command);

  // SIGKILL, leaving the process a zombie until Reap().
  void Kill();
  // Waits for the process to end; its exit status.
  int Reap();

 private:
  std::string ReadLine();

  pid_t m_pid = -1;
  bool m_ready = false;
  bool m_reaped = false;
  int m_toPeer = -1;
  int m_fromPeer = -1;
  std::string m_pending;
};

}  // namespace telvane::machine::testing
