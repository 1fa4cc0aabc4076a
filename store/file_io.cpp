/*
 * Wraps the POSIX calls the store needs: FileHandle owns descriptors, reads and positioned writes
 * retry on EINTR, and Folder holds a path descriptor so later *at calls resolve inside the folder
 * it opened. Temporary files are named from the pid and a random number. ReplaceFileIn writes one,
 * flushes it and renames it over the old name. TakeOfficeAccess gives new entries the office
 * folder's group and mode, and FileLock takes an exclusive lock on a lock file. Failures come back
 * as FileError values carrying the path and errno, and WriteAt goes through a swappable function
 * so tests can make writes fail.
 */
#include "store/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>

namespace telvane::store {

namespace {

// The pwrite-shaped function every WriteAt uses. It is atomic so a swap by
// SetWriteFunctionForTesting is seen whole by concurrent writers.
std::atomic<WriteFunction> gWrite{&::pwrite};

// Flags of every open of a store file: never wait on a pipe, never take a terminal, never
// follow a link at the file's own name.
constexpr int kOpenFlags = O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;

// A folder is held by a path descriptor: it serves every *at call inside it and needs no read
// permission, so a user folder that others may write into but not list still takes messages.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

constexpr std::string_view kTemporarySuffix = ".tmp";

// For example, "/a/b" gives "/a", "/b" gives "/", and a bare "b" gives ".".
std::string FolderOf(const std::string& path) {
  const auto cut = path.rfind('/');
  if (cut == std::string::npos) return ".";
  if (cut == 0) return "/";
  return path.substr(0, cut);
}

// `file` when it holds a regular file; the error for what it holds otherwise.
Result<FileHandle> RegularOnly(FileHandle file, const std::string& path) {
  // The check uses fstat on the descriptor, not the name, so it tests the file actually opened
  // even if the name changed meanwhile.
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return LastError(path);
  if (S_ISDIR(info.st_mode)) return FileError{path, EISDIR};
  if (!S_ISREG(info.st_mode)) return FileError{path, kNotARegularFile};
  return file;
}

// A random 64-bit number for temporary names; uniqueness is finally ensured by O_EXCL.
std::uint64_t RandomNumber() {
  // This is the fallback when getrandom fails or would block: the time shifted by 20 bits, xored
  // with a counter, so two calls in the same second still differ.
  static std::atomic<std::uint64_t> counter{0};
  std::uint64_t value = 0;
  if (::getrandom(&value, sizeof value, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof value)) {
    return value;
  }
  return (static_cast<std::uint64_t>(std::time(nullptr)) << 20) ^ counter.fetch_add(1);
}

// Matches the lowercase hex that TemporaryName writes with %lx and %llx.
bool IsLowerHex(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

int Unlink(const Folder& folder, const std::string& name) {
  return ::unlinkat(folder.fd(), name.c_str(), 0);
}

}  // namespace

// Without the self-check, Close would shut the descriptor that release then hands back.
FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.release();
  }
  return *this;
}

FileHandle::~FileHandle() { Close(); }

int FileHandle::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

// Returns 0 or an errno. A second call returns 0, since release has already set fd_ to -1.
int FileHandle::Close() {
  if (fd_ < 0) return 0;
  const int result = ::close(release());
  // After EINTR the descriptor is already released on Linux; only real errors count.
  return (result == 0 || errno == EINTR) ? 0 : errno;
}

FileError LastError(std::string path) { return FileError{std::move(path), errno}; }

Result<FileHandle> OpenForReading(const std::string& path) {
  FileHandle file(::open(path.c_str(), O_RDONLY | kOpenFlags));
  if (!file.valid()) return LastError(path);
  return RegularOnly(std::move(file), path);
}

// pread may return short counts, so the loop repeats until the buffer is full or end of file. For
// example, a 10-byte buffer at offset 95 of a 100-byte file returns 5.
Result<std::size_t> ReadAt(int fd, const std::string& path, std::uint64_t offset, Bytes out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t got = ::pread(fd, out.data() + done, out.size() - done,
                                static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return LastError(path);
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

Result<std::uint64_t> FileLength(int fd, const std::string& path) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return LastError(path);
  return static_cast<std::uint64_t>(info.st_size);
}

Result<std::vector<std::uint8_t>> ReadFile(const std::string& path, std::size_t maxBytes) {
  auto file = OpenForReading(path);
  if (!file) return file.error();
  return ReadOpenFile(file->get(), path, maxBytes);
}

// A file longer than maxBytes comes back cut to maxBytes. A 100-byte file with maxBytes 1000 is
// read into 100 bytes, grown to 1000, and the second read finds the end, so the result is resized
// back to 100.
Result<std::vector<std::uint8_t>> ReadOpenFile(int fd, const std::string& path,
                                               std::size_t maxBytes) {
  auto length = FileLength(fd, path);
  if (!length) return length.error();
  // The length only sizes the first read; the file may grow or shrink meanwhile.
  std::vector<std::uint8_t> bytes(
      static_cast<std::size_t>(std::min<std::uint64_t>(*length, maxBytes)));
  std::size_t total = 0;
  for (;;) {
    auto got = ReadAt(fd, path, total, Bytes(bytes).subspan(total));
    if (!got) return got.error();
    total += *got;
    if (total < bytes.size() || total >= maxBytes) break;
    bytes.resize(std::min(maxBytes, bytes.size() + 4096));  // it grew: look for more
  }
  bytes.resize(total);
  return bytes;
}

// Returns an empty Status on success. Any failure carries the path and the errno of the failing
// write.
Status WriteAt(int fd, const std::string& path, std::uint64_t offset, ConstBytes bytes) {
  const WriteFunction write = gWrite.load();
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done,
                              static_cast<off_t>(offset + done));
    if (put < 0) {
      if (errno == EINTR) continue;
      return LastError(path);
    }
    // Without this, a write that keeps returning 0 would loop forever.
    if (put == 0) return FileError{path, ENOSPC};  // no progress: treat as a full disk
    done += static_cast<std::size_t>(put);
  }
  return {};
}

// --- Folders ----------------------------------------------------------------------------------

Result<Folder> Folder::Open(std::string path, Links links) {
  // An empty path means the current folder. Trailing slashes are dropped so the stored path and
  // the link check use the name itself, and "/" stays whole.
  if (path.empty()) path.push_back('.');
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const int noFollow = links == Links::Refuse ? O_NOFOLLOW : 0;
  FileHandle handle(::open(path.c_str(), kFolderFlags | noFollow));
  if (!handle.valid()) {
    FileError error = LastError(path);
    struct stat info {};
    // With O_NOFOLLOW, a link fails here as ENOTDIR. It is reported as ELOOP when lstat confirms a
    // link, which tells it apart from a plain file.
    if (error.code == ENOTDIR && noFollow && ::lstat(path.c_str(), &info) == 0 &&
        S_ISLNK(info.st_mode)) {
      error.code = ELOOP;
    }
    return error;
  }
  struct stat office {};
  if (::fstat(handle.get(), &office) != 0) return LastError(path);
  return Folder(std::move(handle), std::move(path), office);
}

Result<Folder> Folder::OpenSub(std::string_view name) const {
  const std::string sub = PathOf(name);
  const std::string own(name);
  // Subfolders always refuse a link at their own name, whatever Links the top folder was opened
  // with.
  FileHandle handle(::openat(fd(), own.c_str(), kFolderFlags | O_NOFOLLOW));
  if (!handle.valid()) {
    FileError error = LastError(sub);
    struct stat info {};
    if (error.code == ENOTDIR && ::fstatat(fd(), own.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(info.st_mode)) {
      error.code = ELOOP;
    }
    return error;
  }
  // The subfolder carries the top folder's stat, so TakeOfficeAccess applies the office's group
  // and mode at any depth.
  return Folder(std::move(handle), sub, office_);
}

FileHandle Folder::OpenReadable() const {
  // A path descriptor can be neither listed nor fsynced, so a real descriptor is opened through
  // ".". This needs read permission on the folder.
  return FileHandle(::openat(fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

std::string Folder::PathOf(std::string_view name) const {
  std::string path = path_;
  if (path.back() != '/') path += '/';
  path += name;
  return path;
}

Status ForEachEntry(const Folder& folder, const std::function<void(const dirent&)>& visit) {
  FileHandle readable = folder.OpenReadable();
  if (!readable.valid()) return LastError(folder.path());
  // On success, fdopendir owns the descriptor, so it is released to avoid a double close. On
  // failure, the FileHandle still closes it.
  DIR* listing = ::fdopendir(readable.get());
  if (listing == nullptr) return LastError(folder.path());
  readable.release();  // the listing closes it
  Status status;
  for (;;) {
    // readdir returns null both at the end and on error; only a cleared errno tells the two apart.
    errno = 0;
    const dirent* entry = ::readdir(listing);
    if (entry == nullptr) {
      if (errno != 0) status = LastError(folder.path());
      break;
    }
    visit(*entry);
  }
  ::closedir(listing);
  return status;
}

// `name` receives the last path component. The folder is opened with a link at its own name
// refused.
Result<Folder> OpenFolderOf(const std::string& path, std::string& name) {
  const auto cut = path.rfind('/');
  name = cut == std::string::npos ? path : path.substr(cut + 1);
  return Folder::Open(FolderOf(path), Folder::Links::Refuse);
}

Result<FileHandle> OpenFileIn(const Folder& folder, std::string_view name, int access) {
  const std::string own(name);
  const std::string path = folder.PathOf(name);
  FileHandle file(::openat(folder.fd(), own.c_str(), access | kOpenFlags));
  if (!file.valid()) return LastError(path);
  return RegularOnly(std::move(file), path);
}

// Overwrites bytes at `offset` without truncating. The fsync and close results are checked because
// either can be the first sign that the write failed.
Status WriteInPlace(const std::string& path, std::uint64_t offset, ConstBytes bytes) {
  std::string name;
  auto folder = OpenFolderOf(path, name);
  if (!folder) return folder.error();
  auto file = OpenFileIn(*folder, name, O_RDWR);
  if (!file) return file.error();
  if (auto written = WriteAt(file->get(), path, offset, bytes); !written) return written;
  if (::fsync(file->get()) != 0) return LastError(path);
  if (const int error = file->Close(); error != 0) return FileError{path, error};
  return {};
}

// --- Temporary files --------------------------------------------------------------------------

std::string TemporaryName(std::string_view stem) {
  // For example, stem "users", pid 0x1a2b and random 0xff give ".users-1a2b-ff.tmp".
  std::array<char, 48> unique{};
  std::snprintf(unique.data(), unique.size(), "-%lx-%llx", static_cast<unsigned long>(::getpid()),
                static_cast<unsigned long long>(RandomNumber()));
  std::string name = ".";
  name += stem;
  name += unique.data();
  name += kTemporarySuffix;
  return name;
}

bool IsTemporaryName(std::string_view name) {
  // Parsing works from the right, so the stem may itself contain dashes. For ".users-1a2b-ff.tmp",
  // "ff" and "1a2b" are checked as hex and "users" is left as the stem.
  if (name.size() < 2 || name.front() != '.' || !name.ends_with(kTemporarySuffix)) return false;
  std::string_view rest = name.substr(1, name.size() - 1 - kTemporarySuffix.size());
  for (int part = 0; part < 2; ++part) {  // the unique number, then the pid
    const auto dash = rest.rfind('-');
    if (dash == std::string_view::npos || !IsLowerHex(rest.substr(dash + 1))) return false;
    rest = rest.substr(0, dash);
  }
  return !rest.empty();  // the stem
}

Result<FileHandle> CreateTemporary(const Folder& folder, std::string_view stem,
                                   std::string& name) {
  // O_EXCL turns a name collision into EEXIST, and the loop tries a fresh name up to 100 times.
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = TemporaryName(stem);
    FileHandle file(::openat(folder.fd(), name.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | kOpenFlags, 0600));
    if (!file.valid()) {
      if (errno == EEXIST) continue;
      return LastError(folder.PathOf(name));
    }
    // The file gets the office's group and mode before any content. If that fails it is removed,
    // so no stray temporary stays behind.
    if (Status access = TakeOfficeAccess(file.get(), folder, folder.PathOf(name), false);
        !access) {
      file.Close();
      Unlink(folder, name);
      return access.error();
    }
    return file;
  }
  return FileError{folder.PathOf(name), EEXIST};
}

// The first failure is kept, but the close still runs so the descriptor is freed either way.
// `writing` marks a failure that happened while putting the contents down.
Status WriteNewFile(FileHandle& file, const std::string& path, ConstBytes contents) {
  Status written = WriteAt(file.get(), path, 0, contents);
  if (written && ::fsync(file.get()) != 0) written = LastError(path);
  if (const int error = file.Close(); written && error != 0) written = FileError{path, error};
  if (written) return written;
  FileError error = written.error();
  error.writing = true;
  return error;
}

// Returns 0 or an errno. Where RENAME_NOREPLACE is unsupported, the static flag switches every
// later call to link-then-unlink, which also fails with EEXIST when `to` exists.
int PublishWithoutReplacing(const Folder& folder, const std::string& from, const std::string& to) {
  static std::atomic<bool> renameNoReplaceWorks{true};
  if (renameNoReplaceWorks.load()) {
    if (::renameat2(folder.fd(), from.c_str(), folder.fd(), to.c_str(), RENAME_NOREPLACE) == 0) {
      return 0;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
    renameNoReplaceWorks.store(false);
  }
  if (::linkat(folder.fd(), from.c_str(), folder.fd(), to.c_str(), 0) != 0) return errno;
  Unlink(folder, from);
  return 0;
}

Status ReplaceFileIn(const Folder& folder, std::string_view finalName, std::string_view stem,
                     ConstBytes contents) {
  const std::string final(finalName);
  std::string tempName;
  auto temp = CreateTemporary(folder, stem, tempName);
  if (!temp) return temp.error();
  const std::string tempPath = folder.PathOf(tempName);
  // Each failure closes and unlinks the temporary, so the old file stays as it was and no
  // temporary is left.
  auto fail = [&](FileError error) -> Status {
    temp->Close();
    Unlink(folder, tempName);
    return error;
  };

  // The replaced file's mode and group stay; a link or a missing file gives the folder's.
  struct stat old {};
  // A regular file's mode and group are copied. Otherwise the temporary keeps the office access it
  // got from CreateTemporary.
  if (::fstatat(folder.fd(), final.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISREG(old.st_mode)) {
    (void)::fchown(temp->get(), -1, old.st_gid);   // best effort, as for a new file
    if (::fchmod(temp->get(), old.st_mode & 0777) != 0) return fail(LastError(tempPath));
  }
  if (Status written = WriteNewFile(*temp, tempPath, contents); !written) {
    return fail(written.error());
  }
  // The rename swaps the name atomically, so a reader opens either the old contents or the new,
  // never a partial file.
  if (::renameat(folder.fd(), tempName.c_str(), folder.fd(), final.c_str()) != 0) {
    return fail(LastError(folder.PathOf(final)));
  }
  // Makes the rename itself durable. A failure of this fsync is not reported.
  SyncFolder(folder);
  return {};
}

Status ReplaceFile(const std::string& finalPath, const std::string& tempPath,
                   ConstBytes contents) {
  std::string finalName;
  auto folder = OpenFolderOf(finalPath, finalName);
  if (!folder) return folder.error();
  // Only the last component of tempPath is used as the stem. The temporary always goes in the
  // final file's folder.
  const auto cut = tempPath.rfind('/');
  const std::string stem = cut == std::string::npos ? tempPath : tempPath.substr(cut + 1);
  return ReplaceFileIn(*folder, finalName, stem, contents);
}

// --- Access of new entries --------------------------------------------------------------------

Status TakeOfficeAccess(int fd, const Folder& folder, const std::string& path, bool isFolder) {
  const struct stat& parent = folder.office_;
  struct stat own {};
  if (::fstat(fd, &own) != 0) return LastError(path);
  // An account outside the office's group cannot give it away; it then keeps its own group.
  if (own.st_gid != parent.st_gid) (void)::fchown(fd, -1, parent.st_gid);
  // For example, a parent of 02770 gives folders 02770 and files 0660, and a parent of 0755 gives
  // folders 0755 and files 0644.
  const mode_t mode = isFolder ? (0700 | (parent.st_mode & (077 | S_ISGID)))
                               : (0600 | (parent.st_mode & 066));
  if (::fchmod(fd, mode) != 0) return LastError(path);
  return {};
}

// --- Locks ------------------------------------------------------------------------------------

Result<FileLock> FileLock::Acquire(const Folder& folder, std::string_view name, Wait wait) {
  const std::string own(name);
  const std::string path = folder.PathOf(name);
  FileHandle file;
  // If another process creates the file between the two opens, O_EXCL fails with EEXIST and the
  // loop opens the existing file.
  while (!file.valid()) {
    file = FileHandle(::openat(folder.fd(), own.c_str(), O_RDWR | kOpenFlags));
    if (file.valid()) break;
    if (errno != ENOENT) return LastError(path);
    // Made by the first one to lock it, with the access every account of the office needs.
    file = FileHandle(::openat(folder.fd(), own.c_str(), O_RDWR | O_CREAT | O_EXCL | kOpenFlags,
                               0600));
    if (file.valid()) {
      if (Status access = TakeOfficeAccess(file.get(), folder, path, false); !access) {
        return access.error();
      }
    } else if (errno != EEXIST) {
      return LastError(path);
    }
  }
  auto checked = RegularOnly(std::move(file), path);
  if (!checked) return checked.error();

  // A zero start and length locks the whole file.
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  // Open-file-description locks also conflict between two opens in one process. The kernel's
  // EINVAL drops to classic locks.
  bool perFile = true;  // open-file-description locks; classic process locks where missing
  for (;;) {
    const int command = perFile ? (wait == Wait::Yes ? F_OFD_SETLKW : F_OFD_SETLK)
                                : (wait == Wait::Yes ? F_SETLKW : F_SETLK);
    if (::fcntl(checked->get(), command, &lock) == 0) return FileLock(std::move(*checked));
    if (errno == EINTR) continue;
    if (errno == EINVAL && perFile) {
      perFile = false;
      continue;
    }
    // A busy lock is reported as EWOULDBLOCK, which BeginSave shows as another program saving.
    if (errno == EAGAIN || errno == EACCES) return FileError{path, EWOULDBLOCK};
    return LastError(path);
  }
}

void SyncFolderOf(const std::string& path) {
  // Unlike Folder, this opens the folder by path and follows links. A failure is silently ignored.
  FileHandle folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.valid()) ::fsync(folder.get());
}

void SyncFolder(const Folder& folder) {
  const FileHandle readable = folder.OpenReadable();
  if (readable.valid()) ::fsync(readable.get());
}

WriteFunction SetWriteFunctionForTesting(WriteFunction function) {
  // A null function restores pwrite. The previous function is returned so a test can put it back.
  return gWrite.exchange(function ? function : &::pwrite);
}

}  // namespace telvane::store
