// What the forwarding has done, kept beside the store in the program directory so that a restart
// sends nothing twice, and the lock that lets only one monitor forward for an office at a time.
//
// ZFORWARD.DAT is a text file that only grows while the monitor works, one line per event, and
// is written anew (through ZFORWARD.NEW, renamed over it) when most of its lines describe
// messages that have left their folders:
//
//   ZFORWARD 1                                         the first line: what the file is
//   sent USER0002/00108CA0.MSG 1a2b 9f86d081884c7d65   every address of the message is done
//   to USER0002/00108CA0.MSG 1a2b 9f86d081884c7d65 bob@example.com
//                                                      one address of it is done
//
// A message is named by its folder and file name, the file's serial number (inode) when it was
// forwarded, and a fingerprint of its 512 stored bytes, both in hexadecimal; a later line about
// the same name replaces what an earlier one said. File names are written with every byte
// outside '!'..'~', and '%', as %XX. "Done" means sent, or refused by the server for good.
// A line cut short by a crash (no line feed) and damaged lines are skipped.
//
// ZFORWARD.LCK is only ever locked (fcntl, which network file systems carry between machines),
// never written: the monitor that holds the lock reads and writes ZFORWARD.DAT and sends.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "store/bytes.h"
#include "store/file_io.h"
#include "store/result.h"

namespace telvane::forward {

inline constexpr std::string_view kStateFileName = "ZFORWARD.DAT";
inline constexpr std::string_view kStateTempName = "ZFORWARD.NEW";
inline constexpr std::string_view kLockFileName = "ZFORWARD.LCK";

struct MessageId {
  std::uint16_t user = 0;
  std::string name;   // the message file's name in the folder USER%04X

  auto operator<=>(const MessageId&) const = default;
  bool operator==(const MessageId&) const = default;
};

// "USER0002/00108CA0.MSG", with the name's unusual bytes as %XX: fit for a line of the state
// file and for the log.
std::string DescribeId(const MessageId& id);

struct Forwarded {
  std::uint64_t serial = 0;
  std::uint64_t fingerprint = 0;
  bool done = false;
  std::vector<std::string> addresses;   // the addresses done while not every one is
};

// FNV-1a over the stored bytes of a message file.
std::uint64_t Fingerprint(store::ConstBytes stored);

class ForwardState {
 public:
  explicit ForwardState(std::string path);

  // Reads the file again when it changed since this object last read or wrote it (another
  // monitor's pass). A missing file is an empty state. Fails, keeping what it had, when the file
  // cannot be read or is not a state file.
  store::Status Refresh();

  const Forwarded* Find(const MessageId& id) const;
  std::size_t size() const { return entries_.size(); }

  // Records that every address of a message is done, or one of them. The record is appended
  // and flushed to the disk before this returns; it is kept in memory even when that fails.
  store::Status RecordDone(const MessageId& id, std::uint64_t serial, std::uint64_t fingerprint);
  store::Status RecordAddress(const MessageId& id, std::uint64_t serial, std::uint64_t fingerprint,
                              const std::string& address);

  // Forgets the messages of a folder that its listing no longer shows. `present` is sorted.
  void Prune(std::uint16_t user, const std::vector<std::string>& present);

  // Writes the file anew when most of its lines are about forgotten or replaced messages.
  store::Status CompactIfWorthIt();
  store::Status Compact();

  // How many lines the last reading skipped as damaged.
  std::size_t damagedLines() const { return damaged_; }

 private:
  struct Seen {
    ino_t inode = 0;
    off_t size = -1;
    std::int64_t mtimeNs = 0;
    bool operator==(const Seen&) const = default;
  };
  void Parse(std::string_view text);
  bool ApplyLine(std::string_view line);
  store::Status Append(const std::string& line);
  void Remember(int fd);

  std::string path_;
  std::string tempPath_;
  std::map<MessageId, Forwarded> entries_;
  Seen seen_;                  // the file as this object last read or wrote it
  std::size_t lines_ = 0;      // lines in the file
  std::size_t damaged_ = 0;
  bool needsLineFeed_ = false; // the file ends in a cut line
};

// The office's forwarding lock: a write lock on the whole of ZFORWARD.LCK.
class OfficeLock {
 public:
  enum class Outcome { Taken, Busy, Failed };

  explicit OfficeLock(std::string path) : path_(std::move(path)) {}
  // Opens (creating it when needed) the lock file; false with `error` set when it cannot.
  bool Open(std::string& error);
  Outcome TryLock(std::string& error);
  void Unlock();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  store::FileHandle file_;
};

}  // namespace telvane::forward
