/*
 * Keeps one inotify instance with a watch on the program directory and one on each listed user's
 * folder, maps watch descriptors and user ids both ways, and records which watched folders are on
 * local file systems. Sync brings the folder watches in line with a sorted user list. Unwatched
 * names the users the monitor must list at its interval. Read drains the pending events without
 * blocking and sorts them into office changes, lost events and folders with new message files. In
 * byUser_, -1 marks a user whose folder has no watch yet; Sync retries those.
 */
#include "tools/zmonitor/folder_watch.h"

#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "store/message_file.h"
#include "store/paths.h"
#include "store/user_directory.h"
#include "tools/zmonitor/forward_table.h"

namespace telvane::forward {

namespace {

// IN_ONLYDIR makes inotify_add_watch fail on anything but a directory. Folders report only
// arriving files, while the office also reports deletions and moves out, so that user folders
// going away are seen.
constexpr std::uint32_t kFolderEvents = IN_MOVED_TO | IN_CLOSE_WRITE | IN_CREATE | IN_ONLYDIR;
constexpr std::uint32_t kOfficeEvents =
    IN_MOVED_TO | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_ONLYDIR;

// File systems whose changes on other machines never reach this machine's inotify.
constexpr std::array<unsigned long, 14> kNetworkFileSystems = {
    0x6969,        // NFS
    0x517B,        // SMB
    0xFF534D42,    // CIFS
    0xFE534D42,    // SMB2
    0x65735546,    // FUSE (sshfs and others)
    0x01021997,    // 9P
    0x00C36400,    // Ceph
    0x5346414F,    // AFS
    0x6B414653,    // kAFS
    0x73757245,    // Coda
    0x564C,        // NCP
    0x7461636F,    // OCFS2
    0x01161970,    // GFS2
    0x0BD00BD0,    // Lustre
};

// Any 8-character name starting with "USER" counts as a user folder; the other four characters are
// not checked.
bool IsOfficeName(std::string_view name) {
  if (name == store::kUserDirectoryFile || name == kForwardTableName) return true;
  return name.size() == 8 && name.starts_with("USER");
}

}  // namespace

// A statfs failure counts as not local, so such a folder falls back to interval listing.
bool OnLocalFileSystem(const std::string& path) {
  struct statfs info {};
  if (::statfs(path.c_str(), &info) != 0) return false;
  const auto type = static_cast<unsigned long>(info.f_type);
  return std::find(kNetworkFileSystems.begin(), kNetworkFileSystems.end(), type) ==
         kNetworkFileSystems.end();
}

FolderWatch::FolderWatch(std::string programDir, bool useInotify)
    : programDir_(std::move(programDir)) {
  if (!useInotify) return;
  // IN_NONBLOCK lets Read drain until read fails. If init fails, inotify_ is invalid and every
  // user counts as unwatched.
  inotify_ = store::FileHandle(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  if (!inotify_.valid()) return;
  // An empty program directory means the current directory.
  const std::string office = programDir_.empty() ? "." : programDir_;
  // On failure officeWatch_ stays -1, so OfficeWatched reports false.
  officeWatch_ = ::inotify_add_watch(inotify_.get(), office.c_str(), kOfficeEvents);
  officeLocal_ = OnLocalFileSystem(office);
}

void FolderWatch::Sync(const std::vector<std::uint16_t>& users) {
  // Folders of users who left the directory are no longer watched.
  for (auto it = byUser_.begin(); it != byUser_.end();) {
    // `users` must be sorted ascending for binary_search.
    if (std::binary_search(users.begin(), users.end(), it->first)) {
      ++it;
      continue;
    }
    // Entries holding -1 have no watch to remove.
    if (it->second >= 0) {
      ::inotify_rm_watch(inotify_.get(), it->second);
      byWatch_.erase(it->second);
    }
    local_.erase(it->first);
    it = byUser_.erase(it);
  }
  // Without inotify every user still gets a -1 entry, so Unwatched lists them all.
  if (!inotify_.valid()) {
    for (std::uint16_t user : users) byUser_.try_emplace(user, -1);
    return;
  }
  for (std::uint16_t user : users) {
    auto [it, added] = byUser_.try_emplace(user, -1);
    // An existing watch is kept; a new or -1 entry is tried now.
    if (!added && it->second >= 0) continue;
    // A folder that is missing now is tried again at the next Sync (the setup program makes it).
    const std::string folder = store::UserFolderPath(programDir_, user);
    const int watch = ::inotify_add_watch(inotify_.get(), folder.c_str(), kFolderEvents);
    // A folder that cannot be watched keeps its -1 entry.
    if (watch < 0) continue;
    it->second = watch;
    byWatch_[watch] = user;
    if (OnLocalFileSystem(folder)) local_.insert(user);
  }
}

std::vector<std::uint16_t> FolderWatch::Unwatched() const {
  std::vector<std::uint16_t> users;
  for (const auto& [user, watch] : byUser_) {
    // A watched folder on a network file system is still listed, because inotify misses other
    // machines' changes there.
    if (watch < 0 || !local_.contains(user)) users.push_back(user);
  }
  return users;
}

FolderWatch::Changes FolderWatch::Read() {
  Changes changes;
  if (!inotify_.valid()) return changes;
  // The alignas lets the cast below read inotify_event headers at aligned offsets.
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(inotify_.get(), buffer, sizeof buffer);
    // With IN_NONBLOCK, read returns -1 once the queue is empty, which ends the loop after
    // everything pending was taken.
    if (got <= 0) break;
    for (ssize_t offset = 0; offset < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
      // Each record is the fixed header followed by `len` bytes of NUL-padded name, so the next
      // record starts past both.
      offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      const std::string_view name = event->len > 0 ? std::string_view(event->name) : std::string_view();
      // Overflow is checked first; its record carries no watch of a known folder.
      if (event->mask & IN_Q_OVERFLOW) {
        changes.everything = true;
      } else if (event->wd == officeWatch_) {
        if (IsOfficeName(name)) changes.office = true;
      } else if (event->mask & IN_IGNORED) {
        // The folder went (its user was deleted): watch it again when it comes back.
        if (auto it = byWatch_.find(event->wd); it != byWatch_.end()) {
          // A watch removed by Sync has already left byWatch_, so its IN_IGNORED only sets the
          // office flag.
          byUser_[it->second] = -1;
          local_.erase(it->second);
          byWatch_.erase(it);
        }
        changes.office = true;
      } else if (auto it = byWatch_.find(event->wd);
                 it != byWatch_.end() && store::IsMessageFileName(name)) {
        // Only names that pass store::IsMessageFileName mark a folder; other files in it are
        // ignored.
        changes.folders.insert(it->second);
      }
    }
  }
  return changes;
}

}  // namespace telvane::forward
