// File access shared by the store's readers and writers.
//
// Readers take what a file holds, up to a limit, and leave the interpretation to the span
// parsers, so damaged files are handled in one place. Writers check every write (a short write
// is continued, an error reported), flush to the disk before a file is made visible, and never
// leave a half-written store file where a reader would take it for a complete one.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "store/bytes.h"
#include "store/result.h"

namespace telvane::store {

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

// Opens an existing file for reading.
Result<FileHandle> OpenForReading(const std::string& path);

// Reads the whole file, or its first `maxBytes` bytes when it is longer.
Result<std::vector<std::uint8_t>> ReadFile(const std::string& path, std::size_t maxBytes);

// Reads up to out.size() bytes at `offset`; returns how many were read (fewer at the end).
Result<std::size_t> ReadAt(int fd, const std::string& path, std::uint64_t offset, Bytes out);

Result<std::uint64_t> FileLength(int fd, const std::string& path);

// Writes all of `bytes` at `offset`, continuing after short writes.
Status WriteAt(int fd, const std::string& path, std::uint64_t offset, ConstBytes bytes);

// Overwrites `bytes` at `offset` of an existing file (never creating it), then flushes it.
Status WriteInPlace(const std::string& path, std::uint64_t offset, ConstBytes bytes);

// Replaces `finalPath` by a file holding `contents`, through `tempPath` in the same folder:
// the temporary file is created anew, written completely, flushed and closed, and then renamed
// over the final name in one step, so readers see either the old file or the new one, never a
// missing or partial file. On failure the old file is untouched, the temporary file is removed,
// and the failing path is reported.
Status ReplaceFile(const std::string& finalPath, const std::string& tempPath,
                   ConstBytes contents);

// Flushes the directory entry changes of the folder that holds `path` (best effort: some file
// systems cannot flush a directory, and the change itself has already happened).
void SyncFolderOf(const std::string& path);

// Every write of the store goes through this function (pwrite by default). Tests install a
// replacement to inject short writes and failures; returns the previous function.
using WriteFunction = ssize_t (*)(int fd, const void* data, std::size_t size, off_t offset);
WriteFunction SetWriteFunctionForTesting(WriteFunction function);

}  // namespace telvane::store
