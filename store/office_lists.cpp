/*
 * Reads a list file's state, replaces a list file, and takes the office lock, each inside the
 * program directory. For the replace and the lock, that directory is opened first, following
 * links.
 */
#include "store/office_lists.h"

#include <cerrno>
#include <string>

#include "store/paths.h"

namespace telvane::store {

Result<ListFileState> ReadListFileState(std::string_view programDir, std::string_view fileName) {
  auto bytes = ReadFile(ListFilePath(programDir, fileName), kMaxListFileBytes);
  if (!bytes) {
    // ENOENT becomes the empty state, so a save can compare "missing" with the state it loaded
    // instead of failing.
    if (bytes.error().code == ENOENT) return ListFileState{};
    return bytes.error();
  }
  return ListFileState{true, std::move(*bytes)};
}

Status ReplaceListFile(std::string_view programDir, std::string_view finalName,
                       std::string_view stem, ConstBytes contents) {
  auto program = Folder::Open(std::string(programDir), Folder::Links::Follow);
  if (!program) return program.error();
  return ReplaceFileIn(*program, finalName, stem, contents);
}

Result<FileLock> LockOfficeLists(std::string_view programDir, FileLock::Wait wait) {
  auto program = Folder::Open(std::string(programDir), Folder::Links::Follow);
  if (!program) return program.error();
  return FileLock::Acquire(*program, kOfficeLockFile, wait);
}

}  // namespace telvane::store
