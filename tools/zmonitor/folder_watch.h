// Watching the office's folders for new message files with inotify.
//
// inotify reports the changes made through this machine's kernel: every change when a folder is
// on a local file system, only this machine's own when it is on a network file system (NFS,
// SMB, FUSE mounts and the like). A folder there, or one that cannot be watched, counts as
// unwatched, and the monitor lists it at its interval instead. The program directory is watched
// for a new user directory or forwarding table, and for user folders that come and go.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "store/file_io.h"

namespace telvane::forward {

// Whether inotify sees every change of the folder at `path` (a local file system).
bool OnLocalFileSystem(const std::string& path);

class FolderWatch {
 public:
  // With `useInotify` false nothing is watched: every folder counts as unwatched.
  FolderWatch(std::string programDir, bool useInotify);

  // The descriptor to poll (-1 when nothing is watched).
  int fd() const { return inotify_.get(); }

  // Watches the program directory and the folders of these users, and no others.
  void Sync(const std::vector<std::uint16_t>& users);

  // The users whose folders inotify does not fully watch.
  std::vector<std::uint16_t> Unwatched() const;
  bool OfficeWatched() const { return officeWatch_ >= 0 && officeLocal_; }

  struct Changes {
    bool office = false;                 // the user directory, the table or a user folder changed
    bool everything = false;             // events were lost: list every folder
    std::set<std::uint16_t> folders;     // folders with new or renamed message files
    bool any() const { return office || everything || !folders.empty(); }
  };
  // Reads what arrived, without blocking.
  Changes Read();

 private:
  std::string programDir_;
  store::FileHandle inotify_;
  int officeWatch_ = -1;
  bool officeLocal_ = false;
  std::map<int, std::uint16_t> byWatch_;      // watch descriptor -> user id
  std::map<std::uint16_t, int> byUser_;       // user id -> watch descriptor (-1: not watched)
  std::set<std::uint16_t> local_;             // users whose watched folder is local
};

}  // namespace telvane::forward
