#include "store/user_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "store/paths.h"

namespace telvane::store {

namespace {

constexpr std::chrono::milliseconds kRetryInterval{10};

// Opens the lock file for writing (a write lock needs it), creating it when it is missing. The
// open never follows a link and never waits on something that is not a regular file.
Result<FileHandle> OpenLockFile(const std::string& path, const std::string& folder) {
  const int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  FileHandle file(::open(path.c_str(), flags));
  if (!file.valid() && errno == ENOENT) {
    file = FileHandle(::open(path.c_str(), flags | O_CREAT | O_EXCL, 0600));
    if (file.valid()) {
      ::fchmod(file.get(), CreationModeFor(folder));
    } else if (errno == EEXIST) {
      file = FileHandle(::open(path.c_str(), flags));   // another took the name first
    }
  }
  if (!file.valid()) return LastError(path);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return LastError(path);
  if (!S_ISREG(info.st_mode)) return FileError{path, EINVAL};
  return file;
}

}  // namespace

std::string UserLockPath(std::string_view programDir, std::uint16_t userId) {
  return MessageFilePath(programDir, userId, kUserLockName);
}

unsigned CreationModeFor(const std::string& folderPath) {
  struct stat folder {};
  if (::stat(folderPath.c_str(), &folder) != 0) return 0644;
  const unsigned granted = folder.st_mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH);
  return S_IRUSR | S_IWUSR | granted;
}

Result<UserFolderLock> UserFolderLock::Acquire(std::string_view programDir, std::uint16_t userId,
                                               std::chrono::milliseconds wait) {
  const std::string path = UserLockPath(programDir, userId);
  auto file = OpenLockFile(path, UserFolderPath(programDir, userId));
  if (!file) return file.error();

  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(file->get(), F_SETLK, &whole) == 0) return UserFolderLock(std::move(*file));
    if (errno == EINTR) continue;
    if (errno != EACCES && errno != EAGAIN) return LastError(path);
    if (std::chrono::steady_clock::now() >= deadline) return FileError{path, EWOULDBLOCK};
    std::this_thread::sleep_for(kRetryInterval);
  }
}

}  // namespace telvane::store
