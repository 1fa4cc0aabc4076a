#include "store/message_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <functional>

#include "store/file_io.h"
#include "store/paths.h"

namespace telvane::store {

namespace {

constexpr std::string_view kMessageExtension = ".MSG";

// Gives the complete temporary file `from` the name `to` unless `to` exists. Returns 0, or the
// errno of the failure (EEXIST when the name is taken). Uses an atomic rename that refuses to
// replace; file systems without it get a hard link and the removal of the temporary name.
int PublishWithoutReplacing(const std::string& from, const std::string& to) {
  static std::atomic<bool> renameNoReplaceWorks{true};
  if (renameNoReplaceWorks.load()) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
      return 0;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
    renameNoReplaceWorks.store(false);
  }
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

// Creates a fresh temporary file in `folder` whose name cannot be taken for a message file.
Result<FileHandle> CreateTemporary(const std::string& folder, std::string& tempPath) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::array<char, 64> name{};
    std::snprintf(name.data(), name.size(), "/.msg-%ld-%u.tmp", static_cast<long>(::getpid()),
                  counter.fetch_add(1));
    tempPath = folder + name.data();
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return FileHandle(fd);
    if (errno != EEXIST) return LastError(tempPath);
  }
  return FileError{tempPath, EEXIST};
}

bool IsOrdinaryFile(int folderFd, const dirent& entry) {
  if (entry.d_type == DT_REG) return true;
  if (entry.d_type != DT_UNKNOWN) return false;
  struct stat info {};
  return ::fstatat(folderFd, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISREG(info.st_mode);
}

// Calls `visit` with each message file name of the folder and its file serial number, in
// directory order.
Status ForEachMessageFile(const std::string& folderPath,
                          const std::function<void(std::string_view, std::uint64_t)>& visit) {
  DIR* folder = ::opendir(folderPath.c_str());
  if (folder == nullptr) return LastError(folderPath);
  Status status;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(folder);
    if (entry == nullptr) {
      if (errno != 0) status = LastError(folderPath);
      break;
    }
    if (IsMessageFileName(entry->d_name) && IsOrdinaryFile(::dirfd(folder), *entry)) {
      visit(entry->d_name, entry->d_ino);
    }
  }
  ::closedir(folder);
  return status;
}

}  // namespace

std::uint16_t MessageSeconds(const std::tm& local) {
  const long seconds = local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec;
  return static_cast<std::uint16_t>(seconds & 0xFFFF);
}

std::string MessageFileName(int dayOfYear, int half, std::uint16_t seconds) {
  std::array<char, 32> name{};
  std::snprintf(name.data(), name.size(), "%03d%c%04X.MSG", std::clamp(dayOfYear, 0, 999),
                half != 0 ? '1' : '0', static_cast<unsigned>(seconds));
  return name.data();
}

std::string MessageFileName(const std::tm& local) {
  return MessageFileName(local.tm_yday, local.tm_hour >= 19 ? 1 : 0, MessageSeconds(local));
}

bool IsMessageFileName(std::string_view name) {
  if (name.empty() || name.front() == '.' || name.size() <= kMessageExtension.size()) {
    return false;
  }
  const std::string_view extension = name.substr(name.size() - kMessageExtension.size());
  return std::equal(extension.begin(), extension.end(), kMessageExtension.begin(),
                    [](char a, char b) { return (a >= 'a' && a <= 'z' ? a - 0x20 : a) == b; });
}

Result<std::string> WriteNewMessage(std::string_view programDir, std::uint16_t userId,
                                    const MessageRecord& record, const std::tm& local) {
  const std::string folder = UserFolderPath(programDir, userId);
  const int half = local.tm_hour >= 19 ? 1 : 0;
  const std::uint16_t firstSeconds = MessageSeconds(local);
  const std::string firstPath =
      MessageFilePath(programDir, userId, MessageFileName(local.tm_yday, half, firstSeconds));
  auto failure = [&](int code) { return FileError{firstPath, code}; };

  // Write the whole record under a name no reader takes, and flush it.
  std::string tempPath;
  auto temp = CreateTemporary(folder, tempPath);
  if (!temp) return failure(temp.error().code);
  const MessageRecord::Storage stored = record.ToStored();
  Status written = WriteAt(temp->get(), tempPath, 0, stored);
  if (written && ::fsync(temp->get()) != 0) written = LastError(tempPath);
  if (const int error = temp->Close(); written && error != 0) written = FileError{tempPath, error};
  if (!written) {
    ::unlink(tempPath.c_str());
    FileError error = failure(written.error().code);
    error.writing = true;
    return error;
  }

  // Give it the first free message name.
  for (std::uint32_t step = 0; step <= 0xFFFF; ++step) {
    const std::string name =
        MessageFileName(local.tm_yday, half, static_cast<std::uint16_t>(firstSeconds + step));
    const std::string path = MessageFilePath(programDir, userId, name);
    const int error = PublishWithoutReplacing(tempPath, path);
    if (error == 0) {
      SyncFolderOf(path);
      return name;
    }
    if (error != EEXIST) {
      ::unlink(tempPath.c_str());
      return FileError{path, error};
    }
  }
  ::unlink(tempPath.c_str());
  return failure(EEXIST);
}

Result<MessageRecord> ReadMessageFile(const std::string& path) {
  auto bytes = ReadFile(path, kMessageRecordSize);
  if (!bytes) return bytes.error();
  return MessageRecord::FromStored(*bytes);
}

Result<std::vector<std::string>> ListMessageFiles(const std::string& folderPath) {
  std::vector<std::string> names;
  Status status = ForEachMessageFile(
      folderPath, [&](std::string_view name, std::uint64_t) { names.emplace_back(name); });
  if (!status) return status.error();
  return names;
}

Result<std::vector<MessageFileEntry>> ListMessageFileEntries(const std::string& folderPath) {
  std::vector<MessageFileEntry> entries;
  Status status = ForEachMessageFile(folderPath, [&](std::string_view name, std::uint64_t serial) {
    entries.push_back(MessageFileEntry{std::string(name), serial});
  });
  if (!status) return status.error();
  return entries;
}

Result<std::size_t> CountMessageFiles(const std::string& folderPath) {
  std::size_t count = 0;
  Status status = ForEachMessageFile(folderPath, [&](std::string_view, std::uint64_t) { ++count; });
  if (!status) return status.error();
  return count;
}

Status RemoveFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return LastError(path);
  return {};
}

}  // namespace telvane::store
