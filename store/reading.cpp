#include "store/reading.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "store/file_io.h"
#include "store/message_file.h"
#include "store/paths.h"
#include "store/scramble.h"
#include "store/user_lock.h"

namespace telvane::store {

namespace {

// Records copied per read and write of the rewrite.
constexpr std::size_t kChunkRecords = 256;

std::atomic<RewriteStepFunction> gStep{nullptr};

int InjectedError(RewriteStep step, const std::string& path) {
  const RewriteStepFunction hook = gStep.load();
  return hook ? hook(step, path) : 0;
}

Status Flush(int fd, const std::string& path) {
  if (const int error = InjectedError(RewriteStep::Flush, path); error != 0) {
    return FileError{path, error, true};
  }
  if (::fsync(fd) != 0) {
    FileError error = LastError(path);
    error.writing = true;
    return error;
  }
  return {};
}

// Gives `from` the name `to` in `folder` (`fromPath` names it in errors).
Status Rename(const Folder& folder, const std::string& from, const std::string& fromPath,
              const std::string& to) {
  if (const int error = InjectedError(RewriteStep::Rename, fromPath); error != 0) {
    return FileError{fromPath, error, true};
  }
  if (::renameat(folder.fd(), from.c_str(), folder.fd(), to.c_str()) != 0) {
    FileError error = LastError(fromPath);
    error.writing = true;
    return error;
  }
  return {};
}

Status Remove(const std::string& path) {
  if (const int error = InjectedError(RewriteStep::Remove, path); error != 0) {
    return FileError{path, error};
  }
  return RemoveFile(path);
}

FileError WritingError(FileError error) {
  error.writing = true;
  return error;
}

// USER.NEW created anew under the folder's lock: a leftover of an interrupted rewrite is
// removed first, and the new file is created exclusively without following a link. It takes
// the permission bits and group of the user file it is to replace (the office's access when
// there is none), so that a shared folder stays usable by every account that reads it.
Result<FileHandle> CreateTemporary(const Folder& folder) {
  const std::string name(kUserFileTempName);
  const std::string path = folder.PathOf(name);
  if (::unlinkat(folder.fd(), name.c_str(), 0) != 0 && errno != ENOENT) {
    return WritingError(LastError(path));
  }
  FileHandle temp(::openat(folder.fd(), name.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!temp.valid()) return WritingError(LastError(path));
  struct stat user {};
  const std::string userName(kUserFileName);
  if (::fstatat(folder.fd(), userName.c_str(), &user, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISREG(user.st_mode)) {
    (void)::fchown(temp.get(), static_cast<uid_t>(-1), user.st_gid);   // best effort
    ::fchmod(temp.get(), user.st_mode & 0777);
  } else if (Status access = TakeOfficeAccess(temp.get(), folder, path, false); !access) {
    return WritingError(access.error());
  }
  return temp;
}

// USER.NEW while it is written: removed again unless it was renamed into place.
class TemporaryUserFile {
 public:
  TemporaryUserFile(FileHandle file, const Folder& folder)
      : file_(std::move(file)), folder_(folder), path_(folder.PathOf(kUserFileTempName)) {}
  ~TemporaryUserFile() {
    if (!placed_) {
      file_.Close();
      ::unlinkat(folder_.fd(), std::string(kUserFileTempName).c_str(), 0);
    }
  }
  TemporaryUserFile(const TemporaryUserFile&) = delete;
  TemporaryUserFile& operator=(const TemporaryUserFile&) = delete;

  Status Append(ConstBytes bytes) {
    if (auto written = WriteAt(file_.get(), path_, length_, bytes); !written) {
      return WritingError(written.error());
    }
    length_ += bytes.size();
    return {};
  }

  // Flushes and closes the file and gives it the name USER.
  Status Place() {
    if (auto flushed = Flush(file_.get(), path_); !flushed) return flushed;
    if (const int error = file_.Close(); error != 0) return FileError{path_, error, true};
    if (auto renamed = Rename(folder_, std::string(kUserFileTempName), path_,
                              std::string(kUserFileName));
        !renamed) {
      return renamed;
    }
    placed_ = true;
    SyncFolder(folder_);
    return {};
  }

 private:
  FileHandle file_;
  const Folder& folder_;
  std::string path_;
  std::uint64_t length_ = 0;
  bool placed_ = false;
};

// Copies the header and the kept records of the open user file into `temp`: records marked for
// erasure are left out, the others get `userId` as their mark word.
Status CopyKeptRecords(int user, const std::string& userPath, std::uint16_t userId,
                       TemporaryUserFile& temp, RewriteReport& report) {
  UserHeader stored{};
  auto got = ReadAt(user, userPath, 0, stored);
  if (!got) return got.error();
  if (auto written = temp.Append(HeaderFromStored(ConstBytes(stored).first(*got))); !written) {
    return written;
  }

  auto length = FileLength(user, userPath);
  if (!length) return length.error();
  // Every whole record, also past the 65,535 that reading shows: none may be lost.
  const std::size_t count = *length > kUserHeaderSize
                                ? static_cast<std::size_t>((*length - kUserHeaderSize) / kMessageRecordSize)
                                : 0;
  std::vector<std::uint8_t> chunk(kChunkRecords * kMessageRecordSize);
  std::vector<std::uint8_t> out;
  out.reserve(chunk.size());
  for (std::size_t first = 1; first <= count; first += kChunkRecords) {
    const std::size_t records = std::min(kChunkRecords, count - first + 1);
    auto read = ReadAt(user, userPath, KeptRecordOffset(first),
                       Bytes(chunk).first(records * kMessageRecordSize));
    if (!read) return read.error();
    out.clear();
    for (std::size_t i = 0; i < *read / kMessageRecordSize; ++i) {
      MessageRecord record = MessageRecord::FromStored(
          ConstBytes(chunk).subspan(i * kMessageRecordSize, kMessageRecordSize));
      if (record.markWord() == kMarkErase) {
        ++report.dropped;
        continue;
      }
      record.setMarkWord(static_cast<std::int16_t>(userId));
      const MessageRecord::Storage scrambled = record.ToStored();
      out.insert(out.end(), scrambled.begin(), scrambled.end());
      ++report.kept;
    }
    if (auto written = temp.Append(out); !written) return written;
    if (*read < records * kMessageRecordSize) break;   // cannot shrink under the lock; if it did
  }
  return {};
}

}  // namespace

std::uint64_t RecordDigest(const MessageRecord& record) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const std::uint8_t byte : record.bytes()) {
    hash ^= byte;
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

bool SameMessage(const MessageRecord& a, const MessageRecord& b) {
  const ConstBytes x = a.bytes();
  const ConstBytes y = b.bytes();
  return std::equal(x.begin() + 2, x.end(), y.begin() + 2);
}

Result<MessageRecord> ReadKeptRecordAsStored(std::string_view programDir, std::uint16_t userId,
                                             std::size_t number) {
  const std::string path = UserFilePath(programDir, userId);
  auto file = OpenForReading(path);
  if (!file) return file.error();
  if (number < 1) return FileError{path, ERANGE};
  MessageRecord::Storage stored{};
  auto got = ReadAt(file->get(), path, KeptRecordOffset(number), stored);
  if (!got) return got.error();
  if (*got == 0) return FileError{path, ERANGE};
  return MessageRecord::FromStored(ConstBytes(stored).first(*got));
}

Result<std::size_t> MarkKeptRecord(std::string_view programDir, std::uint16_t userId,
                                   std::size_t number, const MessageRecord& shown,
                                   std::int16_t markWord) {
  auto lock = UserFolderLock::Acquire(programDir, userId);
  if (!lock) return lock.error();
  // Most often the record is where it was shown; otherwise another reader's rewrite moved it.
  std::size_t found = 0;
  auto there = ReadKeptRecordAsStored(programDir, userId, number);
  if (there && SameMessage(*there, shown)) {
    found = number;
  } else {
    auto file = ReadUserFile(programDir, userId);
    if (!file) return file.error();
    const auto match = std::find_if(file->kept.begin(), file->kept.end(),
                                    [&](const MessageRecord& kept) { return SameMessage(kept, shown); });
    if (match == file->kept.end()) return std::size_t{0};
    found = static_cast<std::size_t>(match - file->kept.begin()) + 1;
  }
  if (auto written = WriteKeptMarkWord(programDir, userId, found, markWord); !written) {
    return written.error();
  }
  return found;
}

Status SetUserHeader(std::string_view programDir, std::uint16_t userId, const UserHeader& header) {
  auto lock = UserFolderLock::Acquire(programDir, userId);
  if (!lock) return lock.error();
  return WriteUserHeader(programDir, userId, header);
}

Result<RewriteReport> RewriteAfterReading(std::string_view programDir, std::uint16_t userId,
                                          const std::vector<ShownMessage>& shown) {
  auto lock = UserFolderLock::Acquire(programDir, userId);
  if (!lock) return WritingError(lock.error());
  // Everything below happens inside the folder as it was opened: never through a link.
  auto folder = OpenUserFolder(programDir, userId);
  if (!folder) return WritingError(folder.error());
  const std::string userPath = UserFilePath(programDir, userId);

  // The old user file: missing is fine (the zero header and no records), unreadable is not.
  auto user = OpenFileIn(*folder, kUserFileName, O_RDONLY);
  if (!user && user.error().code != ENOENT) return user.error();

  auto created = CreateTemporary(*folder);
  if (!created) return created.error();
  TemporaryUserFile temp(std::move(*created), *folder);

  RewriteReport report;
  if (user) {
    if (auto copied = CopyKeptRecords(user->get(), userPath, userId, temp, report); !copied) {
      return copied.error();
    }
    user->Close();
  } else if (auto written = temp.Append(kNoPasswordHeader); !written) {
    return written.error();
  }

  // The shown new messages, as long as their files still hold what was shown.
  std::vector<std::string> taken;
  for (const ShownMessage& message : shown) {
    const std::string path = MessageFilePath(programDir, userId, message.name);
    auto record = ReadMessageFile(path);
    if (!record) {
      if (record.error().code != ENOENT) report.unreadable.push_back(record.error());
      continue;
    }
    if (RecordDigest(*record) != message.digest) continue;   // a new message under that name
    if (message.erase) {
      ++report.erased;
    } else {
      if (auto written = temp.Append(record->ToStored()); !written) return written.error();
      ++report.moved;
    }
    taken.push_back(path);
  }

  if (auto placed = temp.Place(); !placed) return placed.error();
  // The messages are in the user file now (or were erased): their files go. One that cannot be
  // deleted stays a new message and is shown again.
  for (const std::string& path : taken) {
    const Status removed = Remove(path);
    static_cast<void>(removed);
  }
  return report;
}

std::size_t RemoveStaleTemporaries(const std::string& folderPath, std::time_t now,
                                   std::time_t maxAge) {
  auto folder = Folder::Open(folderPath, Folder::Links::Refuse);
  if (!folder) return 0;
  std::size_t removed = 0;
  (void)ForEachEntry(*folder, [&](const dirent& entry) {
    if (!IsTemporaryName(entry.d_name)) return;
    struct stat info {};
    if (::fstatat(folder->fd(), entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) return;
    if (!S_ISREG(info.st_mode) || now - info.st_mtime <= maxAge) return;
    if (::unlinkat(folder->fd(), entry.d_name, 0) == 0) ++removed;
  });
  return removed;
}

RewriteStepFunction SetRewriteStepFunctionForTesting(RewriteStepFunction function) {
  return gStep.exchange(function);
}

}  // namespace telvane::store
