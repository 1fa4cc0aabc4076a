// The forwarding service's log: one line per event on standard error.
//
// Run by systemd, standard error is a stream into the journal (systemd says so in
// JOURNAL_STREAM); each line then starts with its priority as "<N>", which the journal takes as
// the line's level, and carries no time of its own. Elsewhere a line starts with the program's
// name and the local date and time.
#pragma once

#include <functional>
#include <string>

namespace telvane::forward {

// syslog priorities, as the journal reads them.
enum class LogLevel { Error = 3, Warning = 4, Notice = 5, Info = 6 };

void Log(LogLevel level, const std::string& text);

// Replaces where lines go (tests read them); an empty function restores standard error.
void SetLogSinkForTesting(std::function<void(LogLevel, const std::string&)> sink);

}  // namespace telvane::forward
