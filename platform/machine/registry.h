// The per-machine registry: the top-level windows of all our processes, and posting between them.
//
// On one machine every process of ours opens the registry once. It owns a datagram socket in
// the machine directory (see machine_dir.h) and keeps there one record per top-level window it
// publishes (see window_record.h). Other processes list those records to enumerate and find
// windows and read their class and properties, and post messages to a window by sending a
// datagram (see datagram.h) to its owner's socket. The owner's loop polls fd(), calls
// Receive(), and queues what comes back: every datagram has been checked for its form, its
// sender's user, its message and its target, which must be a window published here.
//
// Files are named by their owner's pid and start time, so a record or socket left by a process
// that died (or whose pid now belongs to another process) is recognised, skipped and removed by
// the next List(). The registry deals in plain 64-bit handles, (pid << 32) | serial, and knows
// nothing else of windows; it is single-threaded, like the loop that uses it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/machine/datagram.h"
#include "platform/machine/unique_fd.h"
#include "platform/machine/window_record.h"

namespace telvane::machine {

class Registry {
 public:
  // Opens the registry in the directory the environment names (MachineDirectoryPath()), or
  // when that one is refused in the user's own (MachineDirectoryFallback()). On failure
  // returns nullptr and sets `error` to a sentence for the user, a line for each place tried.
  static std::unique_ptr<Registry> Open(std::string& error);
  static std::unique_ptr<Registry> OpenAt(const std::string& directory, std::string& error);

  // Removes this process's socket and records (not in a forked child: they are the parent's).
  ~Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // The socket to poll for reading; readable when Receive() has something to look at.
  int fd() const { return m_socket.get(); }
  const std::string& directory() const { return m_path; }
  pid_t pid() const { return m_pid; }
  std::uint64_t startTime() const { return m_startTime; }

  // Writes (or atomically replaces) the record of a window of this process. False when the
  // handle is not this process's, a field is over its limit, or the file cannot be written;
  // the previous record, if any, then stays as it was.
  bool Publish(const WindowRecord& record);
  // Removes the record of a window of this process, when there is one.
  void Remove(std::uint64_t handle);

  // The records of the windows of other running processes, ordered by handle. Records and
  // sockets of processes that no longer run are removed on the way; damaged records are skipped.
  std::vector<WindowRecord> List();
  // The record of one window of another running process, or nothing.
  std::optional<WindowRecord> Find(std::uint64_t handle);

  // Sends `message` to the process owning message.handle without waiting. False when the
  // message may not cross processes (see CanCrossProcesses), the owner does not run or has no
  // socket, or its queue is full.
  bool Post(const PostedMessage& message);

  // Reads what is waiting on the socket, without blocking, and returns the messages that pass
  // every check, in arrival order. Everything else is dropped silently (and counted).
  std::vector<PostedMessage> Receive();
  // How many datagrams Receive() has dropped so far.
  std::uint64_t dropped() const { return m_dropped; }

 private:
  struct Parts;
  // Only OpenAt() makes a registry.
  struct Key {
    explicit Key() = default;
  };

 public:
  Registry(Key, Parts parts);

 private:

  // "/proc/self/fd/<dir>/<name>": a path through the checked directory descriptor.
  std::string PathInDirectory(const std::string& name) const;
  bool WriteFileAtomically(const std::string& name, const std::string& text);
  std::optional<WindowRecord> ReadRecord(const std::string& name, std::uint64_t handle,
                                         std::uint64_t startTime) const;
  std::optional<PostedMessage> ReceiveOne(bool& more);

  UniqueFd m_directory;
  UniqueFd m_socket;
  std::string m_path;
  pid_t m_pid = 0;
  std::uint64_t m_startTime = 0;
  std::set<std::uint64_t> m_published;
  std::uint64_t m_dropped = 0;
};

// The socket file name of the process (pid, startTime): "<pid>-<start>.sock".
std::string SocketFileName(pid_t pid, std::uint64_t startTime);

}  // namespace telvane::machine
