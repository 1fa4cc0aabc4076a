// Identity and liveness of processes on this machine.
//
// A pid alone does not name a process for long: the kernel hands it out again once the process
// is gone. The registry therefore names every process by its pid together with its start time
// (clock ticks after boot, as /proc/<pid>/stat reports it), which no later process can share.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>

namespace telvane::machine {

// The start time of a running process, or nothing when no such process runs (including a
// zombie that has not been reaped: it runs no more code and reads no more messages).
// `unknown` is set when the question could not be answered (e.g. /proc unreadable for a reason
// other than the process being gone); callers must then not treat the process as dead.
std::optional<std::uint64_t> ProcessStartTime(pid_t pid, bool* unknown = nullptr);

enum class Liveness { Alive, Dead, Unknown };

// Whether the process `pid` that started at `startTime` still runs.
Liveness CheckProcess(pid_t pid, std::uint64_t startTime);

}  // namespace telvane::machine
