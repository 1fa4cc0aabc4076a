// The per-machine directory where the processes of one user meet.
//
// Its place is `$TELVANE_MACHINE`, else `$XDG_RUNTIME_DIR/telvane`, else `/tmp/telvane-<uid>`.
// It is created with mode 0700 and, whether created or found, used only when it is a real
// directory (not a symbolic link) owned by the current user with no permission for group or
// others: anyone who could write there could read the windows' properties or forge records.
// Everything inside is then reached relative to the directory's descriptor, so a later change
// of the path cannot redirect the registry.
#pragma once

#include <string>

#include "platform/machine/unique_fd.h"

namespace telvane::machine {

// The directory the environment names, per the rule above.
std::string MachineDirectoryPath();

// Creates `path` if missing and opens it after the checks above. On refusal returns an invalid
// descriptor and sets `error` to a sentence naming the path and the reason.
UniqueFd OpenMachineDirectory(const std::string& path, std::string& error);

}  // namespace telvane::machine
