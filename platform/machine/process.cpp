/*
 * Reads /proc/<pid>/stat for a process's state and start time, and combines it with a signal-0
 * probe to decide whether a recorded pid and start time still run. ProcessStartTime separates "not
 * running" from "cannot tell" through `unknown`, and CheckProcess maps both onto Liveness.
 */
#include "platform/machine/process.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <string_view>

#include "platform/machine/unique_fd.h"

namespace telvane::machine {

namespace {

// /proc/<pid>/stat is one line: "pid (comm) state ppid ...". The command name may hold spaces
// and parentheses, so the fields after it are found from the last ')'. The state is field 3,
// the start time field 22.
constexpr int kStartTimeField = 22;
constexpr int kFirstFieldAfterName = 3;

struct StatFields {
  char state = '?';
  std::uint64_t startTime = 0;
};

std::optional<StatFields> ParseStat(std::string_view text) {
  size_t close = text.rfind(')');
  if (close == std::string_view::npos) return std::nullopt;
  std::string_view rest = text.substr(close + 1);
  StatFields fields;
  // The first token after ')' becomes field 3: for "1 (a b) S 0 ..." the state read is S.
  int field = kFirstFieldAfterName - 1;
  size_t pos = 0;
  while (pos < rest.size()) {
    while (pos < rest.size() && rest[pos] == ' ') ++pos;
    size_t end = rest.find(' ', pos);
    if (end == std::string_view::npos) end = rest.size();
    if (end == pos) break;
    std::string_view token = rest.substr(pos, end - pos);
    ++field;
    if (field == kFirstFieldAfterName) fields.state = token[0];
    if (field == kStartTimeField) {
      auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), fields.startTime);
      if (ec != std::errc() || ptr != token.data() + token.size()) return std::nullopt;
      return fields;
    }
    pos = end;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::uint64_t> ProcessStartTime(pid_t pid, bool* unknown) {
  if (unknown) *unknown = false;
  auto fail = [&](bool isUnknown) -> std::optional<std::uint64_t> {
    if (unknown) *unknown = isUnknown;
    return std::nullopt;
  };
  if (pid <= 0) return fail(false);
  char path[48];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  UniqueFd fd(::open(path, O_RDONLY | O_CLOEXEC));
  // ENOENT or ESRCH mean the process is gone; any other error, such as EACCES, leaves the answer
  // unknown.
  if (!fd.valid()) return fail(errno != ENOENT && errno != ESRCH);
  char buffer[1024];
  ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
  if (got < 0) return fail(errno != ESRCH);
  auto fields = ParseStat(std::string_view(buffer, static_cast<size_t>(got)));
  // A line that does not parse, including one cut by the single 1024-byte read before field 22,
  // counts as unknown, not dead.
  if (!fields) return fail(true);
  if (fields->state == 'Z' || fields->state == 'X') return fail(false);
  return fields->startTime;
}

Liveness CheckProcess(pid_t pid, std::uint64_t startTime) {
  if (pid <= 0) return Liveness::Dead;
  // ESRCH settles it at once; EPERM means a process with that pid exists under another user, so
  // the start time decides.
  if (::kill(pid, 0) != 0 && errno == ESRCH) return Liveness::Dead;
  bool unknown = false;
  auto actual = ProcessStartTime(pid, &unknown);
  if (unknown) return Liveness::Unknown;
  // A running process with a different start time holds a reused pid, so the recorded one is dead.
  return actual && *actual == startTime ? Liveness::Alive : Liveness::Dead;
}

}  // namespace telvane::machine
