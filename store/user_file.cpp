/*
 * Reads and writes a user's file, a scrambled password header followed by scrambled kept message
 * records, and makes and removes the user's folder that holds it. Header, count and whole-file
 * reads treat a missing file or folder as no file, while ReadKeptRecord and the writers report it.
 * Single-record and header writes open the file read-write, change only their bytes in place and
 * flush before closing. A whole new file is built in memory and handed to ReplaceFileIn under the
 * temporary name; a new folder gets a no-password file published without replacing one already
 * there.
 */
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
  // At most the header's length is copied, so longer input leaves its records out and shorter
  // input overwrites only the front.
  std::copy_n(fileStart.begin(), std::min(fileStart.size(), header.size()), header.begin());
  return header;
}

std::string PasswordOf(const UserHeader& header) {
  UserHeader plain = header;
  // Only the copy is unscrambled; the header itself stays in stored form.
  Scramble(plain);
  return GetText(plain, 0, kMaxPasswordLength);
}

UserHeader HeaderWithPassword(std::string_view password) {
  UserHeader header{};
  // The field is one byte longer than what PasswordOf reads back; the zero bytes after the text
  // are scrambled along with it.
  PutText(header, 0, kMaxPasswordLength + 1, password);
  Scramble(header);
  return header;
}

std::size_t KeptRecordCount(std::uint64_t fileLength) {
  // Partial records at the end are not counted: a length of kUserHeaderSize plus two and a half
  // records gives 2, capped at kMaxKeptRecords.
  if (fileLength <= kUserHeaderSize) return 0;
  return static_cast<std::size_t>(
      std::min<std::uint64_t>((fileLength - kUserHeaderSize) / kMessageRecordSize,
                              kMaxKeptRecords));
}

std::uint64_t KeptRecordOffset(std::size_t number) {
  // Numbered from 1: record 1 starts at kUserHeaderSize, record 3 two records later.
  return kUserHeaderSize + (static_cast<std::uint64_t>(number) - 1) * kMessageRecordSize;
}

UserFile ParseUserFile(ConstBytes bytes) {
  UserFile file;
  file.header = HeaderFromStored(bytes);
  // Counting from the byte length keeps every subspan below inside `bytes`.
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
  // The header is copied as given, already in stored form; each record follows in the form
  // ToStored gives.
  std::vector<std::uint8_t> bytes(header.begin(), header.end());
  bytes.reserve(kUserHeaderSize + kept.size() * kMessageRecordSize);
  for (const MessageRecord& record : kept) {
    const MessageRecord::Storage stored = record.ToStored();
    bytes.insert(bytes.end(), stored.begin(), stored.end());
  }
  return bytes;
}

namespace {

// The user file, opened with `access`; an error of ENOENT when it or its folder is missing.
Result<FileHandle> OpenUserFile(std::string_view programDir, std::uint16_t userId, int access) {
  auto folder = OpenUserFolder(programDir, userId);
  if (!folder) return folder.error();
  return OpenFileIn(*folder, kUserFileName, access);
}

}  // namespace

Result<Folder> OpenUserFolder(std::string_view programDir, std::uint16_t userId) {
  auto program = Folder::Open(std::string(programDir), Folder::Links::Follow);
  if (!program) return program.error();
  return program->OpenSub(UserFolderName(userId));
}

bool UserFolderNameTaken(std::string_view programDir, std::uint16_t userId) {
  struct stat info {};
  // lstat does not follow links, so a link of the folder's name, even a dangling one, counts as
  // taken; so does any error but ENOENT.
  return ::lstat(UserFolderPath(programDir, userId).c_str(), &info) == 0 || errno != ENOENT;
}

Result<UserHeader> ReadUserHeader(std::string_view programDir, std::uint16_t userId) {
  const std::string path = UserFilePath(programDir, userId);
  auto file = OpenUserFile(programDir, userId, O_RDONLY);
  if (!file) {
    // A missing file or folder means a user without a password, not an error.
    if (file.error().code == ENOENT) return kNoPasswordHeader;
    return file.error();
  }
  UserHeader stored{};
  auto got = ReadAt(file->get(), path, 0, stored);
  if (!got) return got.error();
  // Only the bytes ReadAt got are passed on, so a short file's header is completed by
  // HeaderFromStored.
  return HeaderFromStored(ConstBytes(stored).first(*got));
}

Status WriteUserHeader(std::string_view programDir, std::uint16_t userId,
                       const UserHeader& header) {
  const std::string path = UserFilePath(programDir, userId);
  auto file = OpenUserFile(programDir, userId, O_RDWR);
  if (!file) return file.error();
  if (auto written = WriteAt(file->get(), path, 0, header); !written) return written;
  // The write is flushed and the close checked, so success is returned only once both went
  // through.
  if (::fsync(file->get()) != 0) return LastError(path);
  if (const int error = file->Close(); error != 0) return FileError{path, error};
  return {};
}

Result<std::size_t> CountKeptRecords(std::string_view programDir, std::uint16_t userId) {
  const std::string path = UserFilePath(programDir, userId);
  auto file = OpenUserFile(programDir, userId, O_RDONLY);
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
  auto file = OpenUserFile(programDir, userId, O_RDONLY);
  if (!file) return file.error();
  auto length = FileLength(file->get(), path);
  if (!length) return length.error();
  // Checked against the current length: 0, or a number past the last whole record, is ERANGE.
  if (number < 1 || number > KeptRecordCount(*length)) return FileError{path, ERANGE};
  MessageRecord::Storage stored{};
  auto got = ReadAt(file->get(), path, KeptRecordOffset(number), stored);
  if (!got) return got.error();
  return MessageRecord::FromStored(ConstBytes(stored).first(*got));
}

Status WriteKeptMarkWord(std::string_view programDir, std::uint16_t userId, std::size_t number,
                         std::int16_t markWord) {
  const std::string path = UserFilePath(programDir, userId);
  auto file = OpenUserFile(programDir, userId, O_RDWR);
  if (!file) return file.error();
  auto length = FileLength(file->get(), path);
  if (!length) return length.error();
  if (number < 1 || number > KeptRecordCount(*length)) return FileError{path, ERANGE};
  // The mark word is the first two bytes of the record, scrambled with their positions' masks.
  std::array<std::uint8_t, 2> stored{};
  PutI16(stored, 0, markWord);
  Scramble(stored);
  // Only the two mark bytes at the record's start are rewritten; the rest stays.
  if (auto written = WriteAt(file->get(), path, KeptRecordOffset(number), stored); !written) {
    return written;
  }
  if (::fsync(file->get()) != 0) return LastError(path);
  if (const int error = file->Close(); error != 0) return FileError{path, error};
  return {};
}

Result<UserFile> ReadUserFile(std::string_view programDir, std::uint16_t userId) {
  const std::string path = UserFilePath(programDir, userId);
  auto file = OpenUserFile(programDir, userId, O_RDONLY);
  if (!file) {
    // A missing file reads as an empty UserFile.
    if (file.error().code == ENOENT) return UserFile{};
    return file.error();
  }
  // The limit is the most bytes whose records KeptRecordCount would count.
  auto bytes =
      ReadOpenFile(file->get(), path, kUserHeaderSize + kMaxKeptRecords * kMessageRecordSize);
  if (!bytes) return bytes.error();
  return ParseUserFile(*bytes);
}

Status RewriteUserFile(std::string_view programDir, std::uint16_t userId,
                       const UserHeader& header, const std::vector<MessageRecord>& kept) {
  auto folder = OpenUserFolder(programDir, userId);
  if (!folder) return folder.error();
  // The whole file is built in memory before anything is written.
  return ReplaceFileIn(*folder, kUserFileName, kUserFileTempName, SerializeUserFile(header, kept));
}

Status CreateUserFolder(std::string_view programDir, std::uint16_t userId) {
  auto program = Folder::Open(std::string(programDir), Folder::Links::Follow);
  if (!program) return program.error();
  const std::string name = UserFolderName(userId);
  const bool created = ::mkdirat(program->fd(), name.c_str(), 0700) == 0;
  // An existing folder is reused; only one made by this call gets office access and a flush of the
  // program folder.
  if (!created && errno != EEXIST) return LastError(program->PathOf(name));
  auto folder = program->OpenSub(name);
  if (!folder) return folder.error();
  if (created) {
    const FileHandle made = folder->OpenReadable();   // the folder made just now is ours
    if (!made.valid()) return LastError(folder->path());
    if (Status access = TakeOfficeAccess(made.get(), *program, folder->path(), true); !access) {
      return access;
    }
    SyncFolder(*program);
  }

  const std::string userFile(kUserFileName);
  struct stat info {};
  // Any existing entry of the user file's name, a link included, leaves things as they are.
  if (::fstatat(folder->fd(), userFile.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return {};
  // Failures are reported with the user file's path: that is the file that could not be made.
  const std::string path = folder->PathOf(userFile);
  std::string tempName;
  // The header goes to a temporary first and is published only when fully written, so the user
  // file's name never shows a partial one.
  auto temp = CreateTemporary(*folder, kUserFileTempName, tempName);
  if (!temp) return FileError{path, temp.error().code};
  const Status written = WriteNewFile(*temp, path, kNoPasswordHeader);
  const int error = written ? PublishWithoutReplacing(*folder, tempName, userFile) : 0;
  // The temporary is removed whenever the write or the publishing failed.
  if (!written || error != 0) ::unlinkat(folder->fd(), tempName.c_str(), 0);
  if (!written) return written;
  // A user file made meanwhile by someone else is as good as this one.
  if (error != 0 && error != EEXIST) return FileError{path, error};
  SyncFolder(*folder);
  return {};
}

Status RemoveUserFolder(std::string_view programDir, std::uint16_t userId) {
  auto program = Folder::Open(std::string(programDir), Folder::Links::Follow);
  if (!program) return program.error();
  const std::string name = UserFolderName(userId);
  struct stat info {};
  // Not following links, so a link of the folder's name is itself removed below.
  if (::fstatat(program->fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return {};
    return LastError(program->PathOf(name));
  }
  if (!S_ISDIR(info.st_mode)) {  // a link goes, not what it points at
    if (::unlinkat(program->fd(), name.c_str(), 0) != 0) return LastError(program->PathOf(name));
    SyncFolder(*program);
    return {};
  }

  auto folder = program->OpenSub(name);
  if (!folder) return folder.error();
  Status status;
  Status listed = ForEachEntry(*folder, [&](const dirent& entry) {
    struct stat found {};
    if (::fstatat(folder->fd(), entry.d_name, &found, AT_SYMLINK_NOFOLLOW) != 0) return;
    if (S_ISDIR(found.st_mode)) return;  // ".", "..", and subfolders stay
    // Only non-folder entries are removed; the first failure is kept and later ones do not replace
    // it.
    if (::unlinkat(folder->fd(), entry.d_name, 0) != 0 && status) {
      status = LastError(folder->PathOf(entry.d_name));
    }
  });
  if (!listed && status) status = listed;
  // Fails while anything remains, such as subfolders; that error counts only when nothing failed
  // before, and the program folder is flushed either way.
  if (::unlinkat(program->fd(), name.c_str(), AT_REMOVEDIR) != 0 && status) {
    status = LastError(folder->path());
  }
  SyncFolder(*program);
  return status;
}

}  // namespace telvane::store
