// Saving the office's lists (ZELK.DAT, ZMSGTYPE.DAT) when more than one setup program, or a
// setup program and the office check tool, may be at work on them.
//
// A save holds the office lock, an exclusive lock on ZELK.LCK in the program directory, from
// before it looks at the list on disk until the new list is in place (and, for the users,
// while it makes and removes the users' folders). Under the lock it compares the list file
// with the state it loaded, or last saved: when someone else saved in between, the save is
// refused and the saver loads the list again, so nobody drops the users or types another one
// added. Readers (the clients) take no lock: they see the old file or the new one.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "store/file_io.h"
#include "store/result.h"

namespace telvane::store {

// Both list files hold at most 0xFFFF records of 32 bytes.
inline constexpr std::size_t kMaxListFileBytes = 0xFFFF * 32;

// A list file as it stood when read: its bytes, or none at all.
struct ListFileState {
  bool exists = false;
  std::vector<std::uint8_t> bytes;

  bool operator==(const ListFileState&) const = default;
};

// Reads programDir + fileName. A missing file is the state "does not exist", not an error; a
// file that cannot be read (or is not a regular file) is an error.
Result<ListFileState> ReadListFileState(std::string_view programDir, std::string_view fileName);

// Replaces the list file programDir + finalName through a temporary file of `stem` (see
// ReplaceFileIn). The program directory may be reached through a link.
Status ReplaceListFile(std::string_view programDir, std::string_view finalName,
                       std::string_view stem, ConstBytes contents);

// Takes the office lock (programDir + ZELK.LCK). With FileLock::Wait::No a lock held elsewhere
// fails at once with EWOULDBLOCK.
Result<FileLock> LockOfficeLists(std::string_view programDir, FileLock::Wait wait);

}  // namespace telvane::store
