/*
 * Implements the registry over one nonblocking datagram socket and the record files in the checked
 * machine directory. OpenAt opens the directory, learns this process's start time and binds the
 * socket under a name made of pid and start time; Publish and Remove keep records whose handles
 * m_published tracks; List and Find read other processes' records; Post and Receive move datagrams
 * between owners' sockets. Files are reached only through the directory descriptor, by the *at
 * calls or by /proc/self/fd paths for socket addresses.
 */
#include "platform/machine/registry.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <utility>

#include "platform/machine/machine_dir.h"
#include "platform/machine/owner_name.h"
#include "platform/machine/process.h"

namespace telvane::machine {

namespace {

// Datagrams taken in one Receive(); the rest wait for the next turn of the loop, so a flood
// cannot starve the other work of the loop.
constexpr int kMaxDatagramsPerReceive = 256;
// Room for descriptors a peer might push at us: they are closed at once.
constexpr size_t kMaxPassedFds = 16;

sockaddr_un SocketAddress(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A path longer than sun_path minus one byte is cut there; the zeroed address keeps the last
  // byte as terminator.
  std::memcpy(address.sun_path, path.c_str(), std::min(path.size(), sizeof address.sun_path - 1));
  return address;
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

void CloseReceivedFds(cmsghdr* header) {
  // Each int past the header is a descriptor now open in this process.
  size_t bytes = header->cmsg_len - CMSG_LEN(0);
  const unsigned char* data = CMSG_DATA(header);
  for (size_t i = 0; i + sizeof(int) <= bytes; i += sizeof(int)) {
    int fd;
    std::memcpy(&fd, data + i, sizeof fd);
    ::close(fd);
  }
}

// Binds `socket` to `address`, the file `name` of `directory`. A file left there by an earlier
// registry of this process that was not closed is replaced; a registry still open keeps it.
bool BindOnce(int socket, const sockaddr_un& address, int directory, const std::string& name) {
  const auto* raw = reinterpret_cast<const sockaddr*>(&address);
  if (::bind(socket, raw, sizeof address) == 0) return true;
  if (errno != EADDRINUSE) return false;
  UniqueFd probe(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!probe.valid()) return false;
  // A successful connect means a socket still listens on that file, so it is not taken over; a
  // refused connect marks the file as stale, and it is unlinked and bound again.
  if (::connect(probe.get(), raw, sizeof address) == 0) {
    errno = EADDRINUSE;
    return false;
  }
  ::unlinkat(directory, name.c_str(), 0);
  return ::bind(socket, raw, sizeof address) == 0;
}

}  // namespace

struct Registry::Parts {
  UniqueFd directory;
  UniqueFd socket;
  std::string path;
  pid_t pid = 0;
  std::uint64_t startTime = 0;
};

std::string SocketFileName(pid_t pid, std::uint64_t startTime) {
  return std::to_string(pid) + "-" + std::to_string(startTime) + ".sock";
}

std::unique_ptr<Registry> Registry::Open(std::string& error) {
  auto registry = OpenAt(MachineDirectoryPath(), error);
  if (registry) return registry;
  const std::string fallback = MachineDirectoryFallback();
  if (fallback.empty()) return nullptr;
  std::string fallbackError;
  registry = OpenAt(fallback, fallbackError);
  if (!registry) error += "\n" + fallbackError;
  return registry;
}

std::unique_ptr<Registry> Registry::OpenAt(const std::string& directory, std::string& error) {
  Parts parts;
  parts.path = directory;
  parts.directory = OpenMachineDirectory(directory, error);
  if (!parts.directory.valid()) return nullptr;
  parts.pid = ::getpid();
  // The start time is part of every name this process owns, so without it nothing can be named.
  auto start = ProcessStartTime(parts.pid);
  if (!start) {
    error = "The machine registry cannot tell this process's start time (is /proc mounted?).";
    return nullptr;
  }
  parts.startTime = *start;

  parts.socket.reset(::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  int on = 1;
  // SO_PASSCRED makes the kernel attach each sender's credentials to datagrams received here,
  // which ReceiveOne checks.
  if (!parts.socket.valid() ||
      ::setsockopt(parts.socket.get(), SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0) {
    error = std::string("The machine registry cannot create its socket (") + std::strerror(errno) + ").";
    return nullptr;
  }
  std::string name = SocketFileName(parts.pid, parts.startTime);
  // Binding through /proc/self/fd/<dir> puts the socket in the directory opened and checked above,
  // whatever the path names by now.
  sockaddr_un address = SocketAddress("/proc/self/fd/" + std::to_string(parts.directory.get()) + "/" + name);
  if (!BindOnce(parts.socket.get(), address, parts.directory.get(), name)) {
    error = errno == EADDRINUSE
                ? "The machine registry in " + directory + " is already open in this process."
                : "The machine registry cannot create its socket in " + directory + " (" +
                      std::strerror(errno) + ").";
    return nullptr;
  }
  return std::make_unique<Registry>(Key(), std::move(parts));
}

Registry::Registry(Key, Parts parts)
    : m_directory(std::move(parts.directory)),
      m_socket(std::move(parts.socket)),
      m_path(std::move(parts.path)),
      m_pid(parts.pid),
      m_startTime(parts.startTime) {}

Registry::~Registry() {
  // m_pid is the opener's pid, so in a forked child getpid() differs and nothing is unlinked.
  if (::getpid() != m_pid) return;
  for (std::uint64_t handle : m_published) {
    ::unlinkat(m_directory.get(), RecordFileName(handle, m_startTime).c_str(), 0);
  }
  ::unlinkat(m_directory.get(), SocketFileName(m_pid, m_startTime).c_str(), 0);
}

std::string Registry::PathInDirectory(const std::string& name) const {
  return "/proc/self/fd/" + std::to_string(m_directory.get()) + "/" + name;
}

// ---------------------------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------------------------

bool Registry::Publish(const WindowRecord& record) {
  if (record.pid() != m_pid || !RecordFitsLimits(record)) return false;
  WindowRecord own = record;
  // The start time is always this registry's, so content and file name agree and ReadRecord's
  // check passes for readers.
  own.startTime = m_startTime;
  if (!WriteFileAtomically(RecordFileName(own.handle, m_startTime), FormatRecord(own))) return false;
  // m_published lists the files Remove and the destructor unlink, and the only targets ReceiveOne
  // accepts.
  m_published.insert(own.handle);
  return true;
}

void Registry::Remove(std::uint64_t handle) {
  if (m_published.erase(handle) == 0) return;
  ::unlinkat(m_directory.get(), RecordFileName(handle, m_startTime).c_str(), 0);
}

// Readers see the old record or the new one, never a part: the text goes to a temporary file
// that then replaces the record. No fsync: the records describe running processes and mean
// nothing after a restart of the machine.
bool Registry::WriteFileAtomically(const std::string& name, const std::string& text) {
  std::string temporary = name + std::string(kTemporarySuffix);
  int dir = m_directory.get();
  // O_NOFOLLOW refuses a link placed at the temporary name; O_TRUNC drops text left by an earlier
  // failed write.
  UniqueFd file(::openat(dir, temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
  bool written = file.valid() && WriteAll(file.get(), text);
  // close() is checked because a write error can surface only there; release() keeps UniqueFd from
  // closing the descriptor again.
  bool closed = file.valid() && ::close(file.release()) == 0;
  // renameat replaces the record in one step; on any failure the temporary is removed and the old
  // record stays.
  if (written && closed && ::renameat(dir, temporary.c_str(), dir, name.c_str()) == 0) return true;
  ::unlinkat(dir, temporary.c_str(), 0);
  return false;
}

std::optional<WindowRecord> Registry::ReadRecord(const std::string& name, std::uint64_t handle,
                                                 std::uint64_t startTime) const {
  // O_NONBLOCK keeps a FIFO planted under the name from blocking the open; fstat then refuses
  // anything but a regular file of this user.
  UniqueFd file(::openat(m_directory.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file.valid()) return std::nullopt;
  struct stat st {};
  if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
      st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > kMaxRecordBytes)
    return std::nullopt;
  // One byte beyond the stat size is requested, so a file that grew after fstat reads longer than
  // st_size rather than stopping exactly at it.
  std::string text(static_cast<size_t>(st.st_size) + 1, '\0');
  size_t got = 0;
  while (got < text.size()) {
    ssize_t n = ::read(file.get(), text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  text.resize(got);
  auto record = ParseRecord(text);
  // The handle and start time inside must match those in the file name, so a record moved under
  // another name is ignored.
  if (!record || record->handle != handle || record->startTime != startTime) return std::nullopt;
  return record;
}

std::vector<WindowRecord> Registry::List() {
  std::vector<OwnedFile> files = ListOwnedFiles(m_directory.get());
  std::map<std::pair<pid_t, std::uint64_t>, Liveness> owners;
  std::vector<WindowRecord> records;
  for (const OwnedFile& file : files) {
    if (file.pid == m_pid && file.startTime == m_startTime) continue;
    // try_emplace adds each owner once, so a process with five files costs one CheckProcess per
    // List.
    auto [it, added] = owners.try_emplace({file.pid, file.startTime}, Liveness::Unknown);
    if (added) it->second = CheckProcess(file.pid, file.startTime);
    // Only Dead removes; Unknown keeps the files and still reads the records.
    if (it->second == Liveness::Dead) {
      ::unlinkat(m_directory.get(), file.name.c_str(), 0);
      continue;
    }
    if (file.kind != OwnedFile::Kind::Record) continue;
    if (auto record = ReadRecord(file.name, file.handle, file.startTime)) {
      records.push_back(std::move(*record));
    }
  }
  std::sort(records.begin(), records.end(),
            [](const WindowRecord& a, const WindowRecord& b) { return a.handle < b.handle; });
  return records;
}

std::optional<WindowRecord> Registry::Find(std::uint64_t handle) {
  // The owner's current start time names the file, so a pid now held by another process leads to a
  // name none of the old records has.
  auto pid = static_cast<pid_t>(handle >> 32);
  if (pid <= 0 || pid == m_pid) return std::nullopt;
  auto start = ProcessStartTime(pid);
  if (!start) return std::nullopt;
  return ReadRecord(RecordFileName(handle, *start), handle, *start);
}

// ---------------------------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------------------------

bool Registry::Post(const PostedMessage& message) {
  if (!CanCrossProcesses(message)) return false;
  auto pid = static_cast<pid_t>(message.handle >> 32);
  // The low 32 bits must not be zero, so the handle (12345 << 32) alone is refused.
  if (pid <= 0 || (message.handle & 0xFFFFFFFF) == 0) return false;
  auto start = pid == m_pid ? std::optional(m_startTime) : ProcessStartTime(pid);
  if (!start) return false;
  sockaddr_un address = SocketAddress(PathInDirectory(SocketFileName(pid, *start)));
  auto bytes = EncodeDatagram(message);
  for (;;) {
    // MSG_DONTWAIT makes a full receiver queue fail at once instead of blocking the loop.
    ssize_t sent = ::sendto(m_socket.get(), bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                            reinterpret_cast<const sockaddr*>(&address), sizeof address);
    if (sent < 0 && errno == EINTR) continue;
    return sent == static_cast<ssize_t>(bytes.size());
  }
}

std::vector<PostedMessage> Registry::Receive() {
  std::vector<PostedMessage> messages;
  bool more = true;
  // Dropped datagrams count toward the 256 as well; an empty socket ends the loop earlier.
  for (int i = 0; i < kMaxDatagramsPerReceive && more; ++i) {
    if (auto message = ReceiveOne(more)) messages.push_back(*message);
  }
  return messages;
}

// Takes one datagram off the socket and checks it. `more` turns false when nothing is waiting.
std::optional<PostedMessage> Registry::ReceiveOne(bool& more) {
  // One byte beyond a datagram, with MSG_TRUNC making recvmsg return the real length, lets an
  // oversized datagram show as a size above 40.
  std::uint8_t buffer[kDatagramBytes + 1];
  alignas(cmsghdr) unsigned char control[CMSG_SPACE(sizeof(ucred)) + CMSG_SPACE(sizeof(int) * kMaxPassedFds)];
  iovec io{buffer, sizeof buffer};
  msghdr header{};
  header.msg_iov = &io;
  header.msg_iovlen = 1;
  header.msg_control = control;
  header.msg_controllen = sizeof control;
  ssize_t size = ::recvmsg(m_socket.get(), &header, MSG_DONTWAIT | MSG_TRUNC | MSG_CMSG_CLOEXEC);
  if (size < 0) {
    // EAGAIN means the socket is empty and ends Receive's loop; after EINTR the loop tries again.
    more = errno == EINTR;
    return std::nullopt;
  }

  // Who sent it: the kernel's word, not the datagram's.
  bool fromUs = false;
  for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c)) {
    if (c->cmsg_level != SOL_SOCKET) continue;
    if (c->cmsg_type == SCM_RIGHTS) CloseReceivedFds(c);
    if (c->cmsg_type == SCM_CREDENTIALS && c->cmsg_len >= CMSG_LEN(sizeof(ucred))) {
      ucred sender{};
      std::memcpy(&sender, CMSG_DATA(c), sizeof sender);
      // Without a credentials message fromUs stays false and the datagram is dropped.
      fromUs = sender.uid == ::geteuid();
    }
  }
  // Exactly 40 bytes and no truncation of data or control: a 41-byte datagram reports 41 through
  // MSG_TRUNC and fails here.
  bool whole = size == static_cast<ssize_t>(kDatagramBytes) && (header.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) == 0;
  auto message = fromUs && whole ? DecodeDatagram(std::span(buffer, kDatagramBytes)) : std::nullopt;
  // The target must be a window this registry published: a handle of another process, or one
  // already removed, is dropped and counted.
  if (!message || !CanCrossProcesses(*message) || !m_published.contains(message->handle)) {
    ++m_dropped;
    return std::nullopt;
  }
  return message;
}

}  // namespace telvane::machine
