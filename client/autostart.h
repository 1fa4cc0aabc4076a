// Starting the client when the user logs in: "zelk --autostart on [NAME]" writes the desktop
// entry $XDG_CONFIG_HOME/autostart/zelk.desktop (~/.config/autostart without it), which every
// desktop that follows the XDG autostart rules runs at log-in; "zelk --autostart off" removes it.
//
// The entry starts the very program file that wrote it (by its absolute path), with the user
// name when one was given; without one the client takes the name from the desk's settings.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace telvane::client {

// The text of the autostart entry for `program` (an absolute path) and `userName` (UTF-8, may be
// empty). nullopt when either cannot be written into an entry: not UTF-8, or holding a control
// character.
std::optional<std::string> AutostartEntry(std::string_view program, std::string_view userName);

// Where the entry goes; empty when neither XDG_CONFIG_HOME (absolute) nor a home folder is known.
std::string AutostartPath();

// Writes `entry` to `path` in one step (a reader sees the old entry or the new one), making the
// folders on the way for this user alone. Empty on success, else why not.
std::string WriteAutostartEntry(const std::string& path, const std::string& entry);

// The command line "zelk --autostart on|off [NAME]" (`args` are the words after --autostart):
// does it, says on standard output what it did (on standard error why not) and returns the exit
// code: 0 done, 1 failed, 2 misused.
int AutostartCommand(int argc, char** args);

}  // namespace telvane::client
