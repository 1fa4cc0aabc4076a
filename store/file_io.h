// File access shared by the store's readers and writers.
//
// Readers take what a file holds, up to a limit, and leave the interpretation to the span
// parsers, so damaged files are handled in one place. Writers check every write (a short write
// is continued, an error reported), flush to the disk before a file is made visible, and never
// leave a half-written store file where a reader would take it for a complete one.
//
// The program directory is written by every account of the office, so anything in it may have
// been planted: a link, a pipe, a device, a folder where a file belongs. Hence:
//   - every open is non-blocking and is checked to hold a regular file (a pipe or a device is
//     refused at once instead of freezing the program);
//   - nothing is written or removed through a link: a folder is opened once, refusing a link
//     at its own name, and the files inside are reached relative to it, without following a
//     link at their names either;
//   - a file is written under a fresh temporary name of its own (created with O_EXCL), and
//     only then given its final name;
//   - new files and folders take the group of the program directory and its permissions for
//     the group and for others, whatever the writer's umask; a replaced file keeps the mode and
//     the group of the file it replaces. A setgid, group-writable office directory thus works
//     for every account of the group.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "store/bytes.h"
#include "store/result.h"

namespace telvane::store {

// The error of a file that exists but is not a regular file (a pipe, a device, a socket); a
// folder gives EISDIR.
inline constexpr int kNotARegularFile = EINVAL;

// An open file descriptor, closed when it goes out of scope. Close() reports the close's error,
// which can be the first sign of a failed delayed write.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(int fd) : fd_(fd) {}
  FileHandle(FileHandle&& other) noexcept : fd_(other.release()) {}
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle();

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release();
  // Closes the descriptor; returns 0 or the errno of a failed close.
  int Close();

 private:
  int fd_ = -1;
};

// The failure of the last system call on `path`, from errno.
FileError LastError(std::string path);

// Opens an existing regular file for reading. A link at `path` itself is refused (ELOOP), the
// folders on the way are not checked; the open never waits (a pipe is refused, not read).
Result<FileHandle> OpenForReading(const std::string& path);

// Reads the whole file, or its first `maxBytes` bytes when it is longer.
Result<std::vector<std::uint8_t>> ReadFile(const std::string& path, std::size_t maxBytes);
// The same for a file already open (`path` names it in errors).
Result<std::vector<std::uint8_t>> ReadOpenFile(int fd, const std::string& path,
                                               std::size_t maxBytes);

// Reads up to out.size() bytes at `offset`; returns how many were read (fewer at the end).
Result<std::size_t> ReadAt(int fd, const std::string& path, std::uint64_t offset, Bytes out);

Result<std::uint64_t> FileLength(int fd, const std::string& path);

// Writes all of `bytes` at `offset`, continuing after short writes.
Status WriteAt(int fd, const std::string& path, std::uint64_t offset, ConstBytes bytes);

// A folder of the store held open. Files inside are opened, created, renamed and removed
// relative to it, so a folder swapped for a link after it was opened cannot redirect them.
class Folder {
 public:
  // Whether a link at the folder's own name is followed. The program directory may be reached
  // through one (an office share mounted elsewhere); a user folder never is.
  enum class Links { Follow, Refuse };

  // Opens the folder at `path` (with or without a final separator; empty means the current
  // directory). A link refused gives ELOOP, anything but a folder ENOTDIR.
  static Result<Folder> Open(std::string path, Links links);
  // Opens the folder `name` inside this one, refusing a link there.
  Result<Folder> OpenSub(std::string_view name) const;

  // A path descriptor (O_PATH): for the *at calls and fstat only.
  int fd() const { return handle_.get(); }
  // The folder opened for reading (listing, flushing); invalid when it may not be read.
  FileHandle OpenReadable() const;
  const std::string& path() const { return path_; }
  // The path of `name` inside the folder, for reports.
  std::string PathOf(std::string_view name) const;

 private:
  Folder(FileHandle handle, std::string path, const struct stat& office)
      : handle_(std::move(handle)), path_(std::move(path)), office_(office) {}
  friend Status TakeOfficeAccess(int, const Folder&, const std::string&, bool);

  FileHandle handle_;
  std::string path_;     // without a final separator
  struct stat office_;   // the first folder opened on the way here: its group and mode make
                         // the access of new entries (see TakeOfficeAccess)
};

// Calls `visit` with every entry of `folder` ("." and ".." too) in directory order. A failure
// to read the listing is returned after the entries read before it.
Status ForEachEntry(const Folder& folder, const std::function<void(const struct dirent&)>& visit);

// The folder that holds `path` (opened refusing a link at its name, as writers need) and the
// name of the file in it.
Result<Folder> OpenFolderOf(const std::string& path, std::string& name);

// Opens the existing regular file `name` of `folder` for reading (O_RDONLY) or for writing in
// place (O_RDWR), never through a link (ELOOP) and never waiting on a pipe.
Result<FileHandle> OpenFileIn(const Folder& folder, std::string_view name, int access);

// Overwrites `bytes` at `offset` of an existing file (never creating it, never through a link
// at the file's name or at its folder's name), then flushes it.
Status WriteInPlace(const std::string& path, std::uint64_t offset, ConstBytes bytes);

// --- Temporary files ------------------------------------------------------------------------
// A file being written carries, until it is complete, a name of its own in the folder of the
// file it becomes: ".<stem>-<pid>-<unique>.tmp", where the stem says what it becomes
// ("ZELKDAT.NEW", "ZMSGDAT.NEW", "USER.NEW", "msg" for a new message), <pid> is the writer's
// process id and <unique> a random number, both in hex. The name is created with O_EXCL, so
// two writers (on one machine or on two) never share one; the leading dot keeps it out of every
// listing of messages. Nobody but its writer ever opens it. One left behind belongs to a writer
// that was stopped mid-way: it holds nothing that was reported as written, and may be removed
// once it is old enough that no writer can still be at work on it (RemoveStaleTemporaries in
// store/reading.h).

// A fresh temporary name for `stem` (not yet created).
std::string TemporaryName(std::string_view stem);

// Whether `name` has the form of a temporary name of any stem.
bool IsTemporaryName(std::string_view name);

// Creates a new temporary file for `stem` in `folder`, open for writing, with the office's
// access for new files (TakeOfficeAccess); sets `name` to its name.
Result<FileHandle> CreateTemporary(const Folder& folder, std::string_view stem, std::string& name);

// Writes `contents` to the new file `fd`, flushes and closes it. On failure the error is marked
// `writing` and the file is left for the caller to remove.
Status WriteNewFile(FileHandle& file, const std::string& path, ConstBytes contents);

// Gives the complete temporary file `from` the name `to` in `folder`, unless `to` exists.
// Returns 0, or the errno of the failure (EEXIST when the name is taken). Uses an atomic rename
// that refuses to replace; file systems without one (many network shares) get a hard link and
// the removal of the temporary name, which ends the same: `to` is the whole file or absent.
int PublishWithoutReplacing(const Folder& folder, const std::string& from, const std::string& to);

// Replaces `finalName` of `folder` by a file holding `contents`, through a temporary file of
// `stem` in the same folder: it is written completely, flushed and closed, takes the mode and
// group of the file it replaces (or the office's access when there is none), and is then
// renamed over the final name in one step, so readers see either the old file or the new one,
// never a missing or partial file. A link at the final name is replaced, never followed. On
// failure the old file is untouched, the temporary file is removed, and the failing path is
// reported.
Status ReplaceFileIn(const Folder& folder, std::string_view finalName, std::string_view stem,
                     ConstBytes contents);

// The same for a path: the folder of `finalPath` is opened refusing a link at its name, and
// the stem is the file name of `tempPath`.
Status ReplaceFile(const std::string& finalPath, const std::string& tempPath,
                   ConstBytes contents);

// --- Access of new entries --------------------------------------------------------------------

// Gives the new file `fd`, made in `folder`, the access of the office: the group of the
// folder opened first on the way to `folder` (the program directory, for every store file made
// through OpenUserFolder or a list writer), owner read and write, and that folder's read and
// write permissions for the group and for others; a new folder gets the group, rwx for the
// owner, all that folder's permission bits for group and others, and its setgid bit. Setting
// the group is best effort: an account outside the office's group keeps its own.
Status TakeOfficeAccess(int fd, const Folder& folder, const std::string& path, bool isFolder);

// --- Locks ------------------------------------------------------------------------------------

// An exclusive lock on a lock file, held while the object lives. It is an fcntl lock on the
// open file (not on the process), so it ends when the holder closes it, ends or dies, it
// excludes another holder in the same process as well, and file servers that support locks
// carry it between machines. The lock file is made when missing (with the office's access, so
// every account of the office can lock it) and is never removed.
class FileLock {
 public:
  enum class Wait { No, Yes };

  // Takes the lock on `name` in `folder`. With Wait::No a lock held elsewhere fails at once
  // with EWOULDBLOCK; with Wait::Yes it waits until the lock is free.
  static Result<FileLock> Acquire(const Folder& folder, std::string_view name, Wait wait);

  bool held() const { return file_.valid(); }
  void Release() { file_.Close(); }

 private:
  explicit FileLock(FileHandle file) : file_(std::move(file)) {}
  FileHandle file_;
};

// Flushes the directory entry changes of the folder that holds `path` (best effort: some file
// systems cannot flush a directory, and the change itself has already happened).
void SyncFolderOf(const std::string& path);
void SyncFolder(const Folder& folder);

// Every write of the store goes through this function (pwrite by default). Tests install a
// replacement to inject short writes and failures; returns the previous function.
using WriteFunction = ssize_t (*)(int fd, const void* data, std::size_t size, off_t offset);
WriteFunction SetWriteFunctionForTesting(WriteFunction function);

}  // namespace telvane::store
