/*
 * Names, writes, lists, reads and removes the message files of a user folder. A writer builds the
 * name from the local time, writes the scrambled record under a temporary dot-name, then publishes
 * it under the first free name found by stepping the seconds part. Listing, listing with serial
 * numbers and counting all go through ForEachMessageFile, which opens the folder refusing a link
 * at its name.
 */
#include "store/message_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <functional>

#include "store/file_io.h"
#include "store/paths.h"
#include "store/user_file.h"

namespace telvane::store {

namespace {

constexpr std::string_view kMessageExtension = ".MSG";
// The stem of a new message's temporary name (see file_io.h): ".msg-<pid>-<unique>.tmp".
constexpr std::string_view kMessageTemporaryStem = "msg";

// A file system that fills d_type answers at once; for DT_UNKNOWN, fstatat is asked without
// following a link, so a link to a regular file is never taken as a message.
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
  auto folder = Folder::Open(folderPath, Folder::Links::Refuse);
  if (!folder) return folder.error();
  return ForEachEntry(*folder, [&](const dirent& entry) {
    if (IsMessageFileName(entry.d_name) && IsOrdinaryFile(folder->fd(), entry)) {
      visit(entry.d_name, entry.d_ino);
    }
  });
}

}  // namespace

// The hour is not checked: 19:00:00 gives 68400, which the mask turns into 2864 (0x0B30).
std::uint16_t MessageSeconds(const std::tm& local) {
  const long seconds = local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec;
  return static_cast<std::uint16_t>(seconds & 0xFFFF);
}

std::string MessageFileName(int dayOfYear, int half, std::uint16_t seconds) {
  std::array<char, 32> name{};
  // The clamp keeps the day to three digits, so the name stays twelve characters; day 0 at
  // 19:00:00 gives half '1' and "00010B30.MSG".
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
  // Only lower-case ASCII letters are raised by 0x20 before the comparison with ".MSG", so "a.msg"
  // and "a.Msg" both match.
  return std::equal(extension.begin(), extension.end(), kMessageExtension.begin(),
                    [](char a, char b) { return (a >= 'a' && a <= 'z' ? a - 0x20 : a) == b; });
}

Result<std::string> WriteNewMessage(std::string_view programDir, std::uint16_t userId,
                                    const MessageRecord& record, const std::tm& local) {
  const int half = local.tm_hour >= 19 ? 1 : 0;
  const std::uint16_t firstSeconds = MessageSeconds(local);
  const std::string firstPath =
      MessageFilePath(programDir, userId, MessageFileName(local.tm_yday, half, firstSeconds));
  // Every failure before a name is published reports the first candidate path, never the temporary
  // one.
  auto failure = [&](int code) { return FileError{firstPath, code}; };

  // Write the whole record under a name no reader takes, and flush it.
  auto folder = OpenUserFolder(programDir, userId);
  if (!folder) return failure(folder.error().code);
  std::string tempName;
  auto temp = CreateTemporary(*folder, kMessageTemporaryStem, tempName);
  if (!temp) return failure(temp.error().code);
  const MessageRecord::Storage stored = record.ToStored();
  if (Status written = WriteNewFile(*temp, folder->PathOf(tempName), stored); !written) {
    ::unlinkat(folder->fd(), tempName.c_str(), 0);
    // The temporary file is removed before returning, and only this error is marked writing, since
    // the file was created but not completely written.
    FileError error = failure(written.error().code);
    error.writing = true;
    return error;
  }

  // Give it the first free message name.
  for (std::uint32_t step = 0; step <= 0xFFFF; ++step) {
    // The 16-bit sum wraps, so the 65536 steps try every seconds value once, starting at the
    // sending time: after 0xFFFF comes 0x0000.
    const std::string name =
        MessageFileName(local.tm_yday, half, static_cast<std::uint16_t>(firstSeconds + step));
    const int error = PublishWithoutReplacing(*folder, tempName, name);
    if (error == 0) {
      SyncFolder(*folder);
      return name;
    }
    // Any error but a taken name ends the search at once and is reported with that candidate's
    // path.
    if (error != EEXIST) {
      ::unlinkat(folder->fd(), tempName.c_str(), 0);
      return FileError{folder->PathOf(name), error};
    }
  }
  ::unlinkat(folder->fd(), tempName.c_str(), 0);
  // Reached only when all 65536 names of this day and half exist.
  return failure(EEXIST);
}

Result<MessageRecord> ReadMessageFile(const std::string& path) {
  // At most one record's bytes are read; a shorter file goes on to FromStored as it is.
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
  std::string name;
  auto folder = OpenFolderOf(path, name);
  if (!folder) return folder.error();
  // With no flags, unlinkat removes the entry itself, so a link at the name is removed, not its
  // target.
  if (::unlinkat(folder->fd(), name.c_str(), 0) != 0) return LastError(path);
  return {};
}

}  // namespace telvane::store
