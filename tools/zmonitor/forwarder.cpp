/*
 * Runs forwarding passes for one office. Each pass takes the office lock, rereads the user
 * directory and ZFORWARD.INI when their file stamps changed, and rereads the forwarding state. It
 * then scans the folders of users who have addresses into pending_ and sends pending messages one
 * address at a time, recording each address in ForwardState before the next. Open must succeed
 * before Pass is used; Pass returns when it should run again. Problems are keyed in problems_, so
 * a recurring condition is logged once until Solved clears its key.
 */
#include "tools/zmonitor/forwarder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/system/charset.h"
#include "store/file_io.h"
#include "store/message_file.h"
#include "store/paths.h"
#include "tools/zmonitor/forward_mail.h"

namespace telvane::forward {

namespace {

// Delays in milliseconds, added to nowMs to form the wake time that Pass returns.
constexpr std::uint64_t kBusyWaitMs = 1000;        // another monitor holds the lock
constexpr std::uint64_t kTroubleWaitMs = 5000;     // the state or a message file cannot be read
constexpr std::uint64_t kShortFileWaitMs = 2000;   // a message file still being written
// A short message file younger than this many seconds is taken to be still in writing.
constexpr std::int64_t kShortFileGraceSeconds = 60;
constexpr std::uint64_t kFirstRetryMs = 1000;
constexpr std::uint64_t kLongestRetryMs = 5 * 60 * 1000;

// Doubles from one second with each consecutive failure and stops at five minutes. 0 or 1 failure
// gives 1000 ms, 3 give 4000 and 9 give 256000. 10 would give 512000, which is capped at 300000.
std::uint64_t RetryWait(unsigned failures) {
  std::uint64_t wait = kFirstRetryMs;
  for (unsigned i = 1; i < failures && wait < kLongestRetryMs; ++i) wait *= 2;
  return std::min(wait, kLongestRetryMs);
}

// Rounds up to whole seconds: 1500 ms prints as "2 s".
std::string Seconds(std::uint64_t ms) { return std::to_string((ms + 999) / 1000) + " s"; }

// The table's From= has passed IsPlainAddress, so it holds exactly one '@'. "localhost" covers
// only an address that has none.
std::string Domain(const std::string& address) {
  const auto at = address.rfind('@');
  return at == std::string::npos ? "localhost" : address.substr(at + 1);
}

// The same message always gets the same id, so that a copy sent again after a crash can be
// recognised as one by the recipient's mail program.
std::string MessageIdFor(const MessageId& id, std::uint64_t fingerprint, const std::string& from) {
  // The name is hashed with the same FNV-1a as the content. The formatted
  // "fingerprint.user.namehash" is 38 characters, which fits the 64-byte buffer. Every recipient
  // of one message gets the same id.
  const std::uint64_t nameHash = Fingerprint(store::ConstBytes(
      reinterpret_cast<const std::uint8_t*>(id.name.data()), id.name.size()));
  char text[64];
  std::snprintf(text, sizeof text, "%016llx.%04x.%016llx", static_cast<unsigned long long>(fingerprint),
                static_cast<unsigned>(id.user), static_cast<unsigned long long>(nameHash));
  return std::string(text) + "@" + Domain(from);
}

}  // namespace

// A file that cannot be stat'ed yields a default stamp. Two failed lookups therefore compare
// equal, while a file that appears or vanishes shows up as a change.
FileStamp FileStamp::Of(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return {};
  return FileStamp{info.st_dev, info.st_ino, static_cast<std::uint64_t>(info.st_size),
                   static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                   true};
}

Forwarder::Forwarder(std::string programDir, SenderFactory senders)
    : programDir_(std::move(programDir)),
      senders_(std::move(senders)),
      state_(store::ListFilePath(programDir_, kStateFileName)),
      lock_(store::ListFilePath(programDir_, kLockFileName)) {}

Loaded<std::unique_ptr<Forwarder>> Forwarder::Open(std::string programDir, SenderFactory senders) {
  using Result = Loaded<std::unique_ptr<Forwarder>>;
  std::unique_ptr<Forwarder> forwarder(new Forwarder(std::move(programDir), std::move(senders)));
  Forwarder& f = *forwarder;

  // Each stamp is taken before its file is read. A change made during the read then leaves a stamp
  // that differs next time and causes another read, instead of being missed.
  f.tableStamp_ = FileStamp::Of(store::ListFilePath(f.programDir_, kForwardTableName));
  Loaded<ForwardTable> table = LoadForwardTable(f.programDir_);
  if (!table) return Result{std::nullopt, table.error};
  f.table_ = std::move(*table.value);
  f.loginStamp_ = f.table_.server.loginPath.empty() ? FileStamp{} : FileStamp::Of(f.table_.server.loginPath);

  f.usersStamp_ = FileStamp::Of(store::ListFilePath(f.programDir_, store::kUserDirectoryFile));
  auto users = store::ReadUserDirectory(f.programDir_);
  if (!users) {
    return Result{std::nullopt, "cannot read the user directory " + users.error().Describe() +
                                    ": is " + f.programDir_ + " the program directory of an office?"};
  }
  f.users_ = std::move(*users);

  std::string error;
  if (!f.lock_.Open(error)) return Result{std::nullopt, error};
  // The state is read here only when the lock is free, and the lock is released at once. When
  // another monitor holds the lock, or locking failed, the first Pass reads the state instead.
  // EBADMSG from Refresh means the file is not a state file.
  if (f.lock_.TryLock(error) == OfficeLock::Outcome::Taken) {
    const store::Status read = f.state_.Refresh();
    f.lock_.Unlock();
    if (!read) {
      return Result{std::nullopt, read.error().code == EBADMSG
                                      ? read.error().path + " is not the monitor's state file; "
                                                            "move it out of the way"
                                      : "cannot read " + read.error().Describe()};
    }
  }

  // Counts the users of the directory who have at least one address in the table, for the starting
  // notice.
  std::size_t forwarded = 0;
  for (const store::UserEntry& user : f.users_) {
    if (!f.table_.AddressesOf(user.name).empty()) ++forwarded;
  }
  Log(LogLevel::Notice, "forwarding the messages of " + std::to_string(forwarded) + " of " +
                            std::to_string(f.users_.size()) + " users in " + f.programDir_ +
                            " through " + f.table_.server.url);
  f.WarnAboutTableNames();
  return Result{std::move(forwarder), {}};
}

// Each warning is keyed by the table's spelling of the name. An unknown name is therefore warned
// about once, and again only after it became known and then unknown.
void Forwarder::WarnAboutTableNames() {
  for (const UserAddresses& named : table_.users) {
    const bool known = std::any_of(users_.begin(), users_.end(), [&](const store::UserEntry& u) {
      return system::charset::EqualNoCase(u.name, named.name);
    });
    if (!known) {
      Problem("name:" + named.name, LogLevel::Warning,
              std::string(kForwardTableName) + " names \"" + named.name +
                  "\", who is not in the user directory");
    } else {
      Solved("name:" + named.name);
    }
  }
}

// Logs only when the key is new or its text changed, so the same text under the same key is logged
// once.
void Forwarder::Problem(const std::string& key, LogLevel level, const std::string& text) {
  auto [it, added] = problems_.try_emplace(key, text);
  if (!added && it->second == text) return;
  it->second = text;
  Log(level, text);
}

void Forwarder::Solved(const std::string& key) { problems_.erase(key); }

std::vector<std::uint16_t> Forwarder::UserIds() const {
  std::vector<std::uint16_t> ids;
  for (const store::UserEntry& user : users_) ids.push_back(user.id);
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

const std::string* Forwarder::UserName(std::uint16_t user) const {
  for (const store::UserEntry& entry : users_) {
    if (entry.id == user) return &entry.name;
  }
  return nullptr;
}

// Built on first use from the current server settings. Resetting sender_ makes the next call build
// a fresh one.
MailSender& Forwarder::Sender() {
  if (!sender_) sender_ = senders_(table_.server);
  return *sender_;
}

// When a read fails the old stamp is kept, so every later pass tries again, while Problem logs the
// failure only once.
void Forwarder::RefreshOffice() {
  const FileStamp users = FileStamp::Of(store::ListFilePath(programDir_, store::kUserDirectoryFile));
  bool namesChanged = false;
  if (users != usersStamp_) {
    auto read = store::ReadUserDirectory(programDir_);
    if (read) {
      users_ = std::move(*read);
      usersStamp_ = users;
      namesChanged = true;
      Solved("users");
    } else {
      // Kept as they were: a user directory being replaced is missing for a moment.
      Problem("users", LogLevel::Warning,
              "cannot read the user directory " + read.error().Describe() +
                  "; the users read before stay");
    }
  }

  const FileStamp table = FileStamp::Of(store::ListFilePath(programDir_, kForwardTableName));
  const FileStamp login = table_.server.loginPath.empty() ? FileStamp{}
                                                          : FileStamp::Of(table_.server.loginPath);
  // A changed login file also forces the table to be reread, because the login is read as part of
  // loading the table. After a successful read, the login stamp is taken for the new table's
  // Credentials= path, which may be a different file.
  if (table != tableStamp_ || login != loginStamp_) {
    Loaded<ForwardTable> read = LoadForwardTable(programDir_);
    if (read) {
      table_ = std::move(*read.value);
      tableStamp_ = table;
      loginStamp_ = table_.server.loginPath.empty() ? FileStamp{}
                                                    : FileStamp::Of(table_.server.loginPath);
      // Dropped so that the next send uses the new server settings.
      sender_.reset();
      namesChanged = true;
      Solved("table");
      Log(LogLevel::Notice, std::string(kForwardTableName) + " was read again");
    } else {
      Problem("table", LogLevel::Error, read.error + "; the table read before stays in force");
    }
  }
  if (namesChanged) WarnAboutTableNames();
}

// Scans only the folders named in the request, or all of them, and only for users the table gives
// addresses. A folder that cannot be listed is skipped without pruning, so its recorded state
// survives.
void Forwarder::Scan(const PassRequest& request) {
  for (const store::UserEntry& user : users_) {
    if (!request.allFolders && !request.folders.contains(user.id)) continue;
    if (table_.AddressesOf(user.name).empty()) continue;
    const std::string folder = store::UserFolderPath(programDir_, user.id);
    auto listed = store::ListMessageFileEntries(folder);
    if (!listed) {
      Problem("folder:" + folder, LogLevel::Warning,
              "cannot list the folder of " + user.name + ": " + listed.error().Describe());
      continue;
    }
    Solved("folder:" + folder);
    std::vector<std::string> names;
    names.reserve(listed->size());
    for (const store::MessageFileEntry& entry : *listed) {
      MessageId id{user.id, entry.name};
      const Forwarded* known = state_.Find(id);
      // A message is queued unless the state shows it done under the same serial. A copied file
      // with a new serial is queued, then recognised by its fingerprint in DeliverOne. Queuing an
      // id that is already pending only updates its serial.
      if (!(known && known->done && known->serial == entry.serial)) pending_[id] = entry.serial;
      names.push_back(std::move(id.name));
    }
    std::sort(names.begin(), names.end());
    state_.Prune(user.id, names);
  }
}

PassOutcome Forwarder::Pass(const PassRequest& request, std::uint64_t nowMs) {
  PassOutcome outcome;
  std::string error;
  bool locked = false;
  // Busy returns before anything is read. Failed goes on without the lock. Only Taken leads to an
  // Unlock later.
  switch (lock_.TryLock(error)) {
    case OfficeLock::Outcome::Busy:
      if (!busyReported_) {
        Log(LogLevel::Notice, "another monitor is forwarding for this office; the two take turns");
        busyReported_ = true;
      }
      outcome.wakeAtMs = nowMs + kBusyWaitMs;
      return outcome;
    case OfficeLock::Outcome::Failed:
      // Forwarding matters more than the guard against a second monitor.
      Problem("lock", LogLevel::Warning,
              error + "; forwarding goes on unlocked: run only one monitor for the office");
      break;
    case OfficeLock::Outcome::Taken:
      locked = true;
      Solved("lock");
      break;
  }

  // The office files and the state are reread after locking, so this pass sees any records another
  // monitor appended before it decides what to send.
  RefreshOffice();
  if (const store::Status read = state_.Refresh(); !read) {
    Problem("state", LogLevel::Error,
            (read.error().code == EBADMSG ? read.error().path + " is not the monitor's state file"
                                          : "cannot read " + read.error().Describe()) +
                "; nothing is forwarded until it can be read");
    // Nothing is scanned or sent while the state cannot be read, since sending against an empty or
    // stale state could repeat messages.
    if (locked) lock_.Unlock();
    outcome.wakeAtMs = nowMs + kTroubleWaitMs;
    return outcome;
  }
  Solved("state");
  if (state_.damagedLines() > 0) {
    Problem("damaged", LogLevel::Warning,
            std::to_string(state_.damagedLines()) + " damaged lines of " +
                std::string(kStateFileName) + " were skipped");
  }

  Scan(request);
  outcome.wakeAtMs = Deliver(nowMs, outcome.sent);
  // Compaction runs while the lock is still held, so no other lock holder appends while the file
  // is replaced.
  if (const store::Status compacted = state_.CompactIfWorthIt(); !compacted) {
    Problem("compact", LogLevel::Warning, "cannot write " + compacted.error().Describe());
  }
  if (locked) lock_.Unlock();
  return outcome;
}

std::optional<std::uint64_t> Forwarder::Deliver(std::uint64_t nowMs, std::size_t& sent) {
  // nullopt tells the caller that no wake time is needed. During a backoff the pending messages
  // are left untouched and the retry time is returned.
  if (pending_.empty()) return std::nullopt;
  if (nowMs < nextAttemptMs_) return nextAttemptMs_;
  std::optional<std::uint64_t> wake;
  for (auto it = pending_.begin(); it != pending_.end();) {
    std::uint64_t laterMs = 0;
    switch (DeliverOne(it->first, it->second, nowMs, laterMs, sent)) {
      case Step::Finished:
        it = pending_.erase(it);
        break;
      case Step::Later:
        wake = std::min(wake.value_or(laterMs), laterMs);
        ++it;
        break;
      // A server failure stops the loop, and the messages not yet tried stay pending. The wake
      // time is the earlier of any Later time already seen and the retry time.
      case Step::ServerDown:
        return std::min(wake.value_or(nextAttemptMs_), nextAttemptMs_);
    }
  }
  return wake;
}

Forwarder::Step Forwarder::DeliverOne(const MessageId& id, std::uint64_t serial,
                                      std::uint64_t nowMs, std::uint64_t& wakeAtMs,
                                      std::size_t& sent) {
  const std::string* userName = UserName(id.user);
  // The address list is copied out of the table. A user who left the directory, or who no longer
  // has addresses, drops the message from pending without recording anything.
  const std::vector<std::string> addresses =
      userName != nullptr ? table_.AddressesOf(*userName) : std::vector<std::string>{};
  if (addresses.empty()) return Step::Finished;   // the user or the address went meanwhile

  const std::string what = DescribeId(id);
  const std::string path = store::MessageFilePath(programDir_, id.user, id.name);
  auto bytes = store::ReadFile(path, store::kMessageRecordSize);
  if (!bytes) {
    if (bytes.error().code == ENOENT) {
      Log(LogLevel::Info, what + " was read and erased before it was forwarded");
      return Step::Finished;
    }
    Problem("read:" + what, LogLevel::Warning, "cannot read " + bytes.error().Describe());
    wakeAtMs = nowMs + kTroubleWaitMs;
    return Step::Later;
  }
  Solved("read:" + what);
  // A file shorter than a record that was modified within the last minute is retried after two
  // seconds. An older short file, or one that stat cannot describe, is forwarded as read.
  if (bytes->size() < store::kMessageRecordSize) {
    // A sender that writes a message file in place may not have finished it: give it time.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 &&
        std::time(nullptr) - info.st_mtime < kShortFileGraceSeconds) {
      wakeAtMs = nowMs + kShortFileWaitMs;
      return Step::Later;
    }
  }
  const std::uint64_t fingerprint = Fingerprint(*bytes);

  std::vector<std::string> done;
  // Recorded progress counts only when the fingerprint matches. Different bytes under the same
  // name are treated as a new message and sent to every address again.
  if (const Forwarded* known = state_.Find(id); known && known->fingerprint == fingerprint) {
    if (known->done) {
      // The same message under a new serial number (the file was copied back, say).
      if (known->serial != serial) (void)state_.RecordDone(id, serial, fingerprint);
      return Step::Finished;
    }
    done = known->addresses;
  }

  const store::MessageRecord record = store::MessageRecord::FromStored(*bytes);
  std::vector<std::string> remaining;
  // The addresses still to send keep the table's order, and addresses recorded earlier are not
  // sent again.
  for (const std::string& address : addresses) {
    if (std::find(done.begin(), done.end(), address) == done.end()) remaining.push_back(address);
  }
  for (std::size_t i = 0; i < remaining.size(); ++i) {
    const std::string& address = remaining[i];
    const MailHeaders headers{table_.server.from, address, std::time(nullptr),
                              MessageIdFor(id, fingerprint, table_.server.from)};
    const SendResult result = Sender().Send(address, ComposeMail(record, headers));
    switch (result.delivery) {
      // Every Retry counts toward the backoff. Addresses already recorded stay recorded, so the
      // next attempt resumes after them. Example: the third Retry in a row sets the next try 4 s
      // ahead.
      case Delivery::Retry:
        ++failures_;
        nextAttemptMs_ = nowMs + RetryWait(failures_);
        Log(LogLevel::Warning, "cannot forward " + what + " to " + address + ": " + result.detail +
                                   "; next try in " + Seconds(RetryWait(failures_)));
        sender_.reset();   // a fresh connection next time
        return Step::ServerDown;
      case Delivery::Sent:
        if (failures_ > 0) Log(LogLevel::Notice, "the mail server takes messages again");
        failures_ = 0;
        nextAttemptMs_ = 0;
        Log(LogLevel::Info, "forwarded " + what + " to " + address);
        break;
      // A permanent refusal is recorded like a send, so that address is never tried again.
      case Delivery::Rejected:
        Log(LogLevel::Warning, "the mail server refused " + what + " for " + address +
                                   " for good: " + result.detail + "; it is not sent again");
        break;
    }
    // The final address is recorded with RecordDone, which marks the whole message done. Earlier
    // addresses are recorded one by one, so a restart resumes without repeating them.
    const bool last = i + 1 == remaining.size();
    const store::Status recorded = last ? state_.RecordDone(id, serial, fingerprint)
                                        : state_.RecordAddress(id, serial, fingerprint, address);
    if (!recorded) {
      Log(LogLevel::Error, "cannot record that " + what + " was forwarded: " +
                               recorded.error().Describe() +
                               "; a restart of the monitor may send it again");
    }
  }
  // When every address was already done, for example after addresses were removed from the table,
  // the message is marked done without sending.
  if (remaining.empty()) (void)state_.RecordDone(id, serial, fingerprint);
  // Counts each message that reaches this point, including one whose addresses were all refused or
  // already done.
  ++sent;
  return Step::Finished;
}

}  // namespace telvane::forward
