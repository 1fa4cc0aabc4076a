// The lock of a user's folder: USER%04X/USER.LCK.
//
// The user file is changed by whoever reads that user's messages: its owner's client, and a
// colleague's client on another machine after the User command. Everything that changes the
// user file (the rewrite when reading ends, the Delete mark of a kept message, a new password)
// holds this lock while it reads and writes, so two readers never interleave their changes.
//
// The lock is a FileLock (store/file_io.h): an fcntl lock over the whole lock file, which file
// servers share between machines (NFS and SMB both carry it). The lock file itself holds
// nothing and stays in the folder; its name never matches "*.MSG". Waiting is bounded: a holder that does not let go
// within the wait makes Acquire fail (EWOULDBLOCK) instead of freezing the program.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/file_io.h"
#include "store/result.h"

namespace telvane::store {

inline constexpr std::string_view kUserLockName = "USER.LCK";

// programDir + "USER%04X/USER.LCK".
std::string UserLockPath(std::string_view programDir, std::uint16_t userId);

class UserFolderLock {
 public:
  static constexpr std::chrono::milliseconds kDefaultWait{10'000};

  // Takes the lock of the user's folder, creating the lock file when it is missing. Fails with
  // the lock file's path when the file cannot be opened (or is not a regular file) or when the
  // lock is still held by another after `wait`.
  // A user folder that is a link is refused (ELOOP, naming the folder).
  static Result<UserFolderLock> Acquire(std::string_view programDir, std::uint16_t userId,
                                        std::chrono::milliseconds wait = kDefaultWait);

  UserFolderLock(UserFolderLock&&) = default;
  UserFolderLock& operator=(UserFolderLock&&) = default;
  ~UserFolderLock() = default;   // closing the file lets the lock go

 private:
  explicit UserFolderLock(FileLock lock) : lock_(std::move(lock)) {}
  FileLock lock_;
};

}  // namespace telvane::store
