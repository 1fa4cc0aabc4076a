#include "store/user_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "store/file_io.h"
#include "store/paths.h"
#include "store/scramble.h"

namespace telvane::store {

UserHeader HeaderFromStored(ConstBytes fileStart) {
  // Bytes a short file lacks read as plain zeros, so a damaged header ends its password there.
  UserHeader header = kNoPasswordHeader;
  Scramble(header);
  std::copy_n(fileStart.begin(), std::min(fileStart.size(), header.size()), header.begin());
  return header;
}

std::string PasswordOf(const UserHeader& header) {
  UserHeader plain = header;
  Scramble(plain);
  return GetText(plain, 0, kMaxPasswordLength);
}

UserHeader HeaderWithPassword(std::string_view password) {
  UserHeader header{};
  PutText(header, 0, kMaxPasswordLength + 1, password);
  Scramble(header);
  return header;
}

std::size_t KeptRecordCount(std::uint64_t fileLength) {
  if (fileLength <= kUserHeaderSize) return 0;
  return static_cast<std::size_t>(
      std::min<std::uint64_t>((fileLength - kUserHeaderSize) / kMessageRecordSize,
                              kMaxKeptRecords));
}

std::uint64_t KeptRecordOffset(std::size_t number) {
  return kUserHeaderSize + (static_cast<std::uint64_t>(number) - 1) * kMessageRecordSize;
}

UserFile ParseUserFile(ConstBytes bytes) {
  UserFile file;
  file.header = HeaderFromStored(bytes);
  const std::size_t count = KeptRecordCount(bytes.size());
  file.kept.reserve(count);
  for (std::size_t number = 1; number <= count; ++number) {
    file.kept.push_back(MessageRecord::FromStored(
        bytes.subspan(static_cast<std::size_t>(KeptRecordOffset(number)), kMessageRecordSize)));
  }
  return file;
}

std::vector<std::uint8_t> SerializeUserFile(const UserHeader& header,
                                            const std::vector<MessageRecord>& kept) {
  std::vector<std::uint8_t> bytes(header.begin(), header.end());
  bytes.reserve(kUserHeaderSize + kept.size() * kMessageRecordSize);
  for (const MessageRecord& record : kept) {
    const MessageRecord::Storage stored = record.ToStored();
    bytes.insert(bytes.end(), stored.begin(), stored.end());
  }
  return bytes;
}

Result<UserHeader> ReadUserHeader(std::string_view programDir, std::uint16_t userId) {
  const std::string path = UserFilePath(programDir, userId);
  auto file = OpenForReading(path);
  if (!file) {
    if (file.error().code == ENOENT) return kNoPasswordHeader;
    return file.error();
  }
  UserHeader stored{};
  auto got = ReadAt(file->get(), path, 0, stored);
  if (!got) return got.error();
  return HeaderFromStored(ConstBytes(stored).first(*got));
}

Status WriteUserHeader(std::string_view programDir, std::uint16_t userId,
                       const UserHeader& header) {
  return WriteInPlace(UserFilePath(programDir, userId), 0, header);
}

Result<std::size_t> CountKeptRecords(std::string_view programDir, std::uint16_t userId) {
  const std::string path = UserFilePath(programDir, userId);
  auto file = OpenForReading(path);
  if (!file) {
    if (file.error().code == ENOENT) return std::size_t{0};
    return file.error();
  }
  auto length = FileLength(file->get(), path);
  if (!length) return length.error();
  return KeptRecordCount(*length);
}

Result<MessageRecord> ReadKeptRecord(std::string_view programDir, std::uint16_t userId,
                                     std::size_t number) {
  const std::string path = UserFilePath(programDir, userId);
  auto file = OpenForReading(path);
  if (!file) return file.error();
  auto length = FileLength(file->get(), path);
  if (!length) return length.error();
  if (number < 1 || number > KeptRecordCount(*length)) return FileError{path, ERANGE};
  MessageRecord::Storage stored{};
  auto got = ReadAt(file->get(), path, KeptRecordOffset(number), stored);
  if (!got) return got.error();
  return MessageRecord::FromStored(ConstBytes(stored).first(*got));
}

Status WriteKeptMarkWord(std::string_view programDir, std::uint16_t userId, std::size_t number,
                         std::int16_t markWord) {
  const std::string path = UserFilePath(programDir, userId);
  FileHandle file(::open(path.c_str(), O_RDWR | O_CLOEXEC));
  if (!file.valid()) return LastError(path);
  auto length = FileLength(file.get(), path);
  if (!length) return length.error();
  if (number < 1 || number > KeptRecordCount(*length)) return FileError{path, ERANGE};
  // The mark word is the first two bytes of the record, scrambled with their positions' masks.
  std::array<std::uint8_t, 2> stored{};
  PutI16(stored, 0, markWord);
  Scramble(stored);
  if (auto written = WriteAt(file.get(), path, KeptRecordOffset(number), stored); !written) {
    return written;
  }
  if (::fsync(file.get()) != 0) return LastError(path);
  if (const int error = file.Close(); error != 0) return FileError{path, error};
  return {};
}

Result<UserFile> ReadUserFile(std::string_view programDir, std::uint16_t userId) {
  const std::string path = UserFilePath(programDir, userId);
  auto bytes = ReadFile(path, kUserHeaderSize + kMaxKeptRecords * kMessageRecordSize);
  if (!bytes) {
    if (bytes.error().code == ENOENT) return UserFile{};
    return bytes.error();
  }
  return ParseUserFile(*bytes);
}

Status RewriteUserFile(std::string_view programDir, std::uint16_t userId,
                       const UserHeader& header, const std::vector<MessageRecord>& kept) {
  return ReplaceFile(UserFilePath(programDir, userId), UserFileTempPath(programDir, userId),
                     SerializeUserFile(header, kept));
}

Status CreateUserFolder(std::string_view programDir, std::uint16_t userId) {
  const std::string folder = UserFolderPath(programDir, userId);
  if (::mkdir(folder.c_str(), 0777) == 0) {
    SyncFolderOf(folder);
  } else if (errno != EEXIST) {
    return LastError(folder);
  }

  const std::string path = UserFilePath(programDir, userId);
  FileHandle file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (!file.valid()) {
    if (errno == EEXIST) return {};  // an existing user file is never touched
    return LastError(path);
  }
  Status written = WriteAt(file.get(), path, 0, kNoPasswordHeader);
  if (written && ::fsync(file.get()) != 0) written = LastError(path);
  if (const int error = file.Close(); written && error != 0) written = FileError{path, error};
  if (!written) {
    ::unlink(path.c_str());
    return written;
  }
  SyncFolderOf(path);
  return {};
}

Status RemoveUserFolder(std::string_view programDir, std::uint16_t userId) {
  const std::string folder = UserFolderPath(programDir, userId);
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) {
    if (errno == ENOENT) return {};
    return LastError(folder);
  }
  Status status;
  const int folderFd = ::dirfd(listing);
  for (;;) {
    const dirent* entry = ::readdir(listing);
    if (entry == nullptr) break;
    struct stat info {};
    if (::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(info.st_mode)) continue;  // ".", "..", and subfolders stay
    if (::unlinkat(folderFd, entry->d_name, 0) != 0 && status) {
      status = LastError(folder + kSeparator + entry->d_name);
    }
  }
  ::closedir(listing);
  if (::rmdir(folder.c_str()) != 0 && status) status = LastError(folder);
  return status;
}

}  // namespace telvane::store
