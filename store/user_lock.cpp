/*
 * Takes a user folder's lock by polling. The folder is opened first, which refuses a link. A
 * non-blocking FileLock on USER.LCK is then tried every 10 ms until it is taken, fails with an
 * error other than EWOULDBLOCK, or the wait runs out.
 */
#include "store/user_lock.h"

#include <cerrno>
#include <thread>

#include "store/paths.h"
#include "store/user_file.h"

namespace telvane::store {

namespace {

constexpr std::chrono::milliseconds kRetryInterval{10};

}  // namespace

std::string UserLockPath(std::string_view programDir, std::uint16_t userId) {
  return MessageFilePath(programDir, userId, kUserLockName);
}

Result<UserFolderLock> UserFolderLock::Acquire(std::string_view programDir, std::uint16_t userId,
                                               std::chrono::milliseconds wait) {
  auto folder = OpenUserFolder(programDir, userId);
  if (!folder) return folder.error();
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    auto lock = FileLock::Acquire(*folder, kUserLockName, FileLock::Wait::No);
    if (lock) return UserFolderLock(std::move(lock).value());
    if (lock.error().code != EWOULDBLOCK) return lock.error();
    // The deadline is checked only after a failed try, so a zero wait still makes one attempt and
    // then returns its EWOULDBLOCK.
    if (std::chrono::steady_clock::now() >= deadline) return lock.error();
    std::this_thread::sleep_for(kRetryInterval);
  }
}

}  // namespace telvane::store
