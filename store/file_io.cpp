#include "store/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

namespace telvane::store {

namespace {

std::atomic<WriteFunction> gWrite{&::pwrite};

std::string FolderOf(const std::string& path) {
  const auto cut = path.rfind('/');
  if (cut == std::string::npos) return ".";
  if (cut == 0) return "/";
  return path.substr(0, cut);
}

}  // namespace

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

int FileHandle::Close() {
  if (fd_ < 0) return 0;
  const int result = ::close(release());
  // After EINTR the descriptor is already released on Linux; only real errors count.
  return (result == 0 || errno == EINTR) ? 0 : errno;
}

FileError LastError(std::string path) { return FileError{std::move(path), errno}; }

Result<FileHandle> OpenForReading(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return LastError(path);
  return FileHandle(fd);
}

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
  auto length = FileLength(file->get(), path);
  if (!length) return length.error();
  // The length only sizes the first read; the file may grow or shrink meanwhile.
  std::vector<std::uint8_t> bytes(
      static_cast<std::size_t>(std::min<std::uint64_t>(*length, maxBytes)));
  std::size_t total = 0;
  for (;;) {
    auto got = ReadAt(file->get(), path, total, Bytes(bytes).subspan(total));
    if (!got) return got.error();
    total += *got;
    if (total < bytes.size() || total >= maxBytes) break;
    bytes.resize(std::min(maxBytes, bytes.size() + 4096));  // it grew: look for more
  }
  bytes.resize(total);
  return bytes;
}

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
    if (put == 0) return FileError{path, ENOSPC};  // no progress: treat as a full disk
    done += static_cast<std::size_t>(put);
  }
  return {};
}

Status WriteInPlace(const std::string& path, std::uint64_t offset, ConstBytes bytes) {
  FileHandle file(::open(path.c_str(), O_RDWR | O_CLOEXEC));
  if (!file.valid()) return LastError(path);
  if (auto written = WriteAt(file.get(), path, offset, bytes); !written) return written;
  if (::fsync(file.get()) != 0) return LastError(path);
  if (const int error = file.Close(); error != 0) return FileError{path, error};
  return {};
}

Status ReplaceFile(const std::string& finalPath, const std::string& tempPath,
                   ConstBytes contents) {
  FileHandle temp(::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!temp.valid()) return LastError(tempPath);

  auto fail = [&](FileError error) -> Status {
    temp.Close();
    ::unlink(tempPath.c_str());
    return error;
  };
  if (auto written = WriteAt(temp.get(), tempPath, 0, contents); !written) {
    return fail(written.error());
  }
  if (::fsync(temp.get()) != 0) return fail(LastError(tempPath));
  if (const int error = temp.Close(); error != 0) return fail(FileError{tempPath, error});
  if (::rename(tempPath.c_str(), finalPath.c_str()) != 0) return fail(LastError(finalPath));
  SyncFolderOf(finalPath);
  return {};
}

void SyncFolderOf(const std::string& path) {
  FileHandle folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.valid()) ::fsync(folder.get());
}

WriteFunction SetWriteFunctionForTesting(WriteFunction function) {
  return gWrite.exchange(function ? function : &::pwrite);
}

}  // namespace telvane::store
