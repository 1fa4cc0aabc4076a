#include "tools/zcheck/office_repair.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "store/file_io.h"
#include "store/paths.h"
#include "store/user_file.h"
#include "store/user_lock.h"
#include "tools/zcheck/check_text.h"

namespace telvane::check {

namespace {

constexpr int kDamagedNameAttempts = 100;

RepairOutcome Done() { return {Outcome::Repaired, {}}; }

RepairOutcome Failed(const store::FileError& error) {
  return {Outcome::Failed, ShownPath(error.path) + ": " + ErrorText(error.code)};
}

RepairOutcome FailedErrno(const std::string& path) { return Failed(store::LastError(path)); }

class Repairer {
 public:
  Repairer(const CheckReport& report, std::time_t now, std::chrono::milliseconds lockWait)
      : report_(report), now_(now), lockWait_(lockWait) {}

  RepairOutcome Repair(const Finding& finding);

 private:
  // The folder a finding lies in: the program directory, or a user folder inside it.
  store::Result<store::Folder> FolderOf(const Finding& finding) const;
  RepairOutcome RemoveTemporary(const Finding& finding);
  RepairOutcome MendUserFile(const Finding& finding);
  RepairOutcome SetAccess(const Finding& finding);

  // The lock of a user folder, waited for at most the repair's wait.
  store::Result<store::UserFolderLock> LockUserFolder(std::uint16_t id) const;

  const CheckReport& report_;
  std::time_t now_;
  std::chrono::milliseconds lockWait_;
};

store::Result<store::UserFolderLock> Repairer::LockUserFolder(std::uint16_t id) const {
  return store::UserFolderLock::Acquire(report_.programDir, id, lockWait_);
}

// The outcome of a user folder lock that could not be had.
RepairOutcome NotLocked(const store::FileError& error) {
  if (error.code == EWOULDBLOCK) return {Outcome::Busy, "its user's messages are being read"};
  return Failed(error);
}

store::Result<store::Folder> Repairer::FolderOf(const Finding& finding) const {
  auto program = store::Folder::Open(report_.programDir, store::Folder::Links::Follow);
  if (!program || finding.folder.empty()) return program;
  return program->OpenSub(finding.folder);
}

RepairOutcome Repairer::Repair(const Finding& finding) {
  switch (finding.repair) {
    case check::Repair::None:
      return {};
    case check::Repair::RemoveTemporary:
      return RemoveTemporary(finding);
    case check::Repair::CreateFolder:
    case check::Repair::CreateUserFile:
      // Makes only what is missing; an existing user file is never touched.
      if (store::Status made = store::CreateUserFolder(report_.programDir, finding.userId); !made) {
        return Failed(made.error());
      }
      return Done();
    case check::Repair::CutPartialRecord:
    case check::Repair::CompleteHeader:
      return MendUserFile(finding);
    case check::Repair::SetAccess:
      return SetAccess(finding);
  }
  return {};
}

RepairOutcome Repairer::RemoveTemporary(const Finding& finding) {
  auto folder = FolderOf(finding);
  if (!folder) return Failed(folder.error());
  // The fixed USER.NEW is written under the folder's lock: hold it, so that no rewrite that
  // starts now loses its file.
  std::optional<store::UserFolderLock> lock;
  std::uint16_t id = 0;
  if (finding.name == store::kUserFileTempName && UserIdOfFolderName(finding.folder, id)) {
    auto taken = LockUserFolder(id);
    if (!taken) return NotLocked(taken.error());
    lock.emplace(std::move(*taken));
  }
  struct stat info {};
  if (::fstatat(folder->fd(), finding.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return Done();  // its writer or a reader removed it meanwhile
    return FailedErrno(folder->PathOf(finding.name));
  }
  if (!S_ISREG(info.st_mode) || now_ - info.st_mtime <= kStaleTemporaryAge) {
    return {Outcome::Busy, "it changed since the check"};
  }
  if (::unlinkat(folder->fd(), finding.name.c_str(), 0) != 0) {
    return FailedErrno(folder->PathOf(finding.name));
  }
  store::SyncFolder(*folder);
  return Done();
}

// Writes `bytes` into a new file beside the user file under a free .damaged name, completely and
// flushed, before anything is cut from the user file.
store::Status SaveDamaged(const store::Folder& folder, store::ConstBytes bytes) {
  std::string tempName;
  auto temp = store::CreateTemporary(folder, DamagedFileName(1), tempName);
  if (!temp) return temp.error();
  const std::string tempPath = folder.PathOf(tempName);
  store::Status written = store::WriteNewFile(*temp, tempPath, bytes);
  int error = EEXIST;
  std::string name;
  for (int attempt = 1; written && error == EEXIST && attempt <= kDamagedNameAttempts; ++attempt) {
    name = DamagedFileName(attempt);
    error = store::PublishWithoutReplacing(folder, tempName, name);
  }
  if (!written || error != 0) {
    ::unlinkat(folder.fd(), tempName.c_str(), 0);
    if (!written) return written;
    return store::FileError{folder.PathOf(name), error};
  }
  store::SyncFolder(folder);
  return {};
}

RepairOutcome Repairer::MendUserFile(const Finding& finding) {
  auto lock = LockUserFolder(finding.userId);
  if (!lock) return NotLocked(lock.error());
  auto folder = FolderOf(finding);
  if (!folder) return Failed(folder.error());
  auto file = store::OpenFileIn(*folder, store::kUserFileName, O_RDWR);
  if (!file) return Failed(file.error());
  const std::string path = folder->PathOf(store::kUserFileName);
  auto length = store::FileLength(file->get(), path);
  if (!length) return Failed(length.error());

  if (*length < store::kUserHeaderSize) {
    // The header as every reader takes it: what the file holds, and plain zeros for the rest.
    std::vector<std::uint8_t> start(static_cast<std::size_t>(*length));
    if (auto got = store::ReadAt(file->get(), path, 0, start); !got) return Failed(got.error());
    const store::UserHeader header = store::HeaderFromStored(start);
    if (auto put = store::WriteAt(file->get(), path, 0, header); !put) return Failed(put.error());
  } else {
    const std::uint64_t partial =
        (*length - store::kUserHeaderSize) % store::kMessageRecordSize;
    if (partial == 0) return Done();  // rewritten whole since the check
    std::vector<std::uint8_t> tail(static_cast<std::size_t>(partial));
    auto got = store::ReadAt(file->get(), path, *length - partial, tail);
    if (!got) return Failed(got.error());
    if (*got != tail.size()) return {Outcome::Busy, "it changed since the check"};
    if (store::Status saved = SaveDamaged(*folder, tail); !saved) return Failed(saved.error());
    if (::ftruncate(file->get(), static_cast<off_t>(*length - partial)) != 0) {
      return FailedErrno(path);
    }
  }
  if (::fsync(file->get()) != 0) return FailedErrno(path);
  if (const int error = file->Close(); error != 0) return Failed({path, error});
  return Done();
}

RepairOutcome Repairer::SetAccess(const Finding& finding) {
  auto folder = FolderOf(finding);
  if (!folder) return Failed(folder.error());
  const std::string path = folder->PathOf(finding.name);
  // A handle on the entry itself, never on what a link there points at: its mode and group are
  // changed through it.
  store::FileHandle entry(
      ::openat(folder->fd(), finding.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (!entry.valid()) return FailedErrno(path);
  struct stat info {};
  if (::fstat(entry.get(), &info) != 0) return FailedErrno(path);
  if (finding.isFolder ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode)) {
    return {Outcome::Busy, "it changed since the check"};
  }
  if (finding.setGroup && info.st_gid != finding.group &&
      ::fchownat(entry.get(), "", static_cast<uid_t>(-1), finding.group, AT_EMPTY_PATH) != 0) {
    return FailedErrno(path);
  }
  // A change of group may clear the setgid bit, so the mode is set after it. Through the
  // handle's own name in /proc, which names the entry opened above.
  const std::string self = "/proc/self/fd/" + std::to_string(entry.get());
  const mode_t mode = (info.st_mode & 07777) | finding.mode;
  if (::chmod(self.c_str(), mode) != 0) return FailedErrno(path);
  return Done();
}

}  // namespace

std::string DamagedFileName(int attempt) {
  std::string name(store::kUserFileName);
  if (attempt > 1) name += "." + std::to_string(attempt);
  return name + ".damaged";
}

std::vector<RepairOutcome> RepairOffice(const CheckReport& report, std::time_t now,
                                        std::chrono::milliseconds userLockWait) {
  Repairer repairer(report, now, userLockWait);
  std::vector<RepairOutcome> outcomes;
  outcomes.reserve(report.findings.size());
  for (const Finding& finding : report.findings) outcomes.push_back(repairer.Repair(finding));
  return outcomes;
}

}  // namespace telvane::check
