// The per-machine directory where the processes of one user meet.
//
// Its place is `$TELVANE_MACHINE`, else `$XDG_RUNTIME_DIR/telvane`, else `/tmp/telvane-<uid>`.
// Another account can make the last one unusable (by making it first, or planting a link
// there); then the processes meet in a directory of the user's own home instead,
// `$HOME/.telvane-<host name>` (named for the host, since a home may be shared by machines).
// Every process of the user makes the same choice, so they still meet.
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

// The directory of the user's home to use when the one above is refused; empty when there is
// none (no home is known) or when $TELVANE_MACHINE names the place: a place named on purpose
// is used or refused, never replaced.
std::string MachineDirectoryFallback();

// Creates `path` if missing and opens it after the checks above. On refusal returns an invalid
// descriptor and sets `error` to a sentence naming the path and the reason.
UniqueFd OpenMachineDirectory(const std::string& path, std::string& error);

}  // namespace telvane::machine
