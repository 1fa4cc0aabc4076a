// The files of the machine directory and the process each belongs to.
//
//   NAME                          WHAT
//   <handle:16 hex>-<start>.win   a window's record (the handle holds the owner's pid)
//   <...>.win.tmp                 a record being written
//   <pid>-<start>.sock            a process's socket
//
// <start> is the owner's start time in decimal. Any other name is not ours and is left alone.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace telvane::machine {

inline constexpr std::string_view kTemporarySuffix = ".tmp";

struct OwnedFile {
  enum class Kind { Record, Temporary, Socket };
  std::string name;
  Kind kind = Kind::Record;
  pid_t pid = 0;
  std::uint64_t startTime = 0;
  std::uint64_t handle = 0;  // records and temporaries only
};

// What the file called `name` is and whose, or nothing when it is not one of ours.
std::optional<OwnedFile> ParseOwnedName(std::string_view name);

// Every file of ours in the directory open as `directory`, in no particular order.
std::vector<OwnedFile> ListOwnedFiles(int directory);

}  // namespace telvane::machine
