// The forwarding: which message files of the office are new, and sending each of them once.
//
// A pass takes the office's lock (other monitors of the office wait their turn), reads the user
// directory, the forwarding table and the state again when they changed, lists the folders it
// is asked to, and sends every message file that a user with an address has and the state does
// not show as done. Message files are only ever read. A message that is gone when its turn comes
// (read and erased at a desk) is not sent. When the server cannot be reached or turns a message
// away for now, nothing is lost: the message stays pending and the pass after a growing wait
// (1 s, 2 s, 4 s ... at most 5 minutes) tries again; a message the server refuses for good is
// logged once and not sent again.
//
// The forwarder keeps no timers and watches nothing itself: the monitor's loop runs passes when
// something happened and at the time a pass asks for.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "store/user_directory.h"
#include "tools/zmonitor/forward_state.h"
#include "tools/zmonitor/forward_table.h"
#include "tools/zmonitor/log.h"
#include "tools/zmonitor/mail_sender.h"

namespace telvane::forward {

struct PassRequest {
  bool allFolders = false;
  std::set<std::uint16_t> folders;   // user ids whose folders to list, besides the pending
};

struct PassOutcome {
  std::optional<std::uint64_t> wakeAtMs;   // when the next pass is due, if one is
  std::size_t sent = 0;                    // messages sent (or refused for good) in this pass
};

// When files were seen to change: device, serial number, size and modification time.
struct FileStamp {
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t mtimeNs = 0;
  bool exists = false;
  bool operator==(const FileStamp&) const = default;

  static FileStamp Of(const std::string& path);
};

class Forwarder {
 public:
  using SenderFactory = std::function<std::unique_ptr<MailSender>(const ServerSettings&)>;

  // Reads the table, its login and the user directory and opens the lock file. On failure the
  // sentence says what is wrong, for the person who starts the monitor.
  static Loaded<std::unique_ptr<Forwarder>> Open(std::string programDir, SenderFactory senders);

  // One pass. `nowMs` is a steady clock reading in milliseconds.
  PassOutcome Pass(const PassRequest& request, std::uint64_t nowMs);

  // The user ids of the user directory as last read, each once.
  std::vector<std::uint16_t> UserIds() const;
  const std::string& programDir() const { return programDir_; }
  std::size_t pendingCount() const { return pending_.size(); }
  const ForwardTable& table() const { return table_; }

 private:
  Forwarder(std::string programDir, SenderFactory senders);
  enum class Step { Finished, Later, ServerDown };

  void RefreshOffice();
  void WarnAboutTableNames();
  void Scan(const PassRequest& request);
  std::optional<std::uint64_t> Deliver(std::uint64_t nowMs, std::size_t& sent);
  Step DeliverOne(const MessageId& id, std::uint64_t serial, std::uint64_t nowMs,
                  std::uint64_t& wakeAtMs, std::size_t& sent);
  const std::string* UserName(std::uint16_t user) const;
  MailSender& Sender();
  // Logs `text` under `key` unless the same text was the last one logged there.
  void Problem(const std::string& key, LogLevel level, const std::string& text);
  void Solved(const std::string& key);

  std::string programDir_;
  SenderFactory senders_;
  ForwardTable table_;
  std::vector<store::UserEntry> users_;
  FileStamp tableStamp_, loginStamp_, usersStamp_;
  ForwardState state_;
  OfficeLock lock_;
  std::unique_ptr<MailSender> sender_;
  std::map<MessageId, std::uint64_t> pending_;   // message -> serial number when listed
  unsigned failures_ = 0;                        // failed attempts in a row
  std::uint64_t nextAttemptMs_ = 0;
  bool busyReported_ = false;
  std::map<std::string, std::string> problems_;
};

}  // namespace telvane::forward
