/*
 * Keeps which messages have been forwarded in a text file: a header line, then "sent ID SERIAL
 * FINGERPRINT" for a finished message and "to ID SERIAL FINGERPRINT ADDRESS" for each address
 * reached so far, with hex numbers. Refresh rereads the file only when its inode, size or
 * modification time differ from those last read or written. RecordDone and RecordAddress update
 * the in-memory map, then append one line flushed with fdatasync. Prune drops entries from memory
 * only, and CompactIfWorthIt rewrites the file from the map through a temporary file. OfficeLock
 * takes a non-waiting fcntl write lock on a lock file.
 */
#include "tools/zmonitor/forward_state.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "store/paths.h"

namespace telvane::forward {

namespace {

constexpr std::string_view kHeader = "ZFORWARD 1";
// 256 MiB; a larger file is read only up to this size.
constexpr std::size_t kMaxStateBytes = std::size_t{256} << 20;
// The file is written anew only past this many lines, so a small office never rewrites it.
constexpr std::size_t kCompactAfterLines = 1000;

const char kHex[] = "0123456789abcdef";

// Bytes outside printable ASCII, the space included, and '%' itself become %xx in lowercase hex,
// so "a b" becomes "a%20b". Names therefore never hold a space, which Words splits on.
std::string EncodeName(std::string_view name) {
  std::string out;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u > 0x20 && u < 0x7F && c != '%') {
      out += c;
    } else {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 15];
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Fails on an escape cut short or one with a non-hex digit, and on an empty result. Escapes in
// upper or lower case are both accepted. For example, "a%4" fails, while "%41" gives "A".
bool DecodeName(std::string_view text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return false;
    const int high = HexDigit(text[i + 1]);
    const int low = HexDigit(text[i + 2]);
    if (high < 0 || low < 0) return false;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return !out.empty();
}

// At most 16 digits, so the value always fits in 64 bits.
bool ParseHex(std::string_view text, std::uint64_t& value) {
  if (text.empty() || text.size() > 16) return false;
  value = 0;
  for (char c : text) {
    const int digit = HexDigit(c);
    if (digit < 0) return false;
    value = value * 16 + static_cast<std::uint64_t>(digit);
  }
  return true;
}

std::string Hex(std::uint64_t value) {
  char text[20];
  std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
  return text;
}

// "USER0002/NAME" to its parts.
bool ParseId(std::string_view text, MessageId& id) {
  // "USER" plus four hex digits, then a slash and at least one name character: 10 characters at
  // least.
  if (text.size() < 10 || !text.starts_with("USER") || text[8] != '/') return false;
  std::uint64_t user = 0;
  if (!ParseHex(text.substr(4, 4), user)) return false;
  id.user = static_cast<std::uint16_t>(user);
  return DecodeName(text.substr(9), id.name);
}

// Splits on every single space, so "a  b" gives "a", "", "b", and a trailing space gives an empty
// last word.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  while (start <= line.size()) {
    const auto end = std::min(line.find(' ', start), line.size());
    words.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

std::string Line(std::string_view kind, const MessageId& id, std::uint64_t serial,
                 std::uint64_t fingerprint) {
  return std::string(kind) + " " + DescribeId(id) + " " + Hex(serial) + " " + Hex(fingerprint);
}

}  // namespace

std::string DescribeId(const MessageId& id) {
  return store::UserFolderName(id.user) + "/" + EncodeName(id.name);
}

// 64-bit FNV-1a over the stored bytes: XOR each byte in, then multiply by the FNV prime.
std::uint64_t Fingerprint(store::ConstBytes stored) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (std::uint8_t byte : stored) {
    hash ^= byte;
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

// The temporary file sits in the state file's directory. When the path has no slash, it is the
// bare name, relative to the working directory.
ForwardState::ForwardState(std::string path) : path_(std::move(path)) {
  const auto cut = path_.rfind('/');
  tempPath_ = (cut == std::string::npos ? std::string() : path_.substr(0, cut + 1)) +
              std::string(kStateTempName);
}

// The pointer stays valid only until entries_ is next changed.
const Forwarded* ForwardState::Find(const MessageId& id) const {
  const auto it = entries_.find(id);
  return it == entries_.end() ? nullptr : &it->second;
}

// When fstat fails, seen_ is reset so that the next Refresh rereads the file.
void ForwardState::Remember(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    seen_ = Seen{};
    return;
  }
  seen_ = Seen{info.st_ino, info.st_size,
               static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

store::Status ForwardState::Refresh() {
  // O_NONBLOCK keeps the open from hanging on a FIFO at this path, which S_ISREG then rejects.
  const int fd = ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // A missing file means nothing has been forwarded yet.
    if (errno != ENOENT) return store::LastError(path_);
    entries_.clear();
    seen_ = Seen{};
    lines_ = 0;
    needsLineFeed_ = false;
    return {};
  }
  store::FileHandle file(fd);
  struct stat info {};
  if (::fstat(fd, &info) != 0) return store::LastError(path_);
  if (!S_ISREG(info.st_mode)) return store::FileError{path_, EBADMSG};
  const Seen now{info.st_ino, info.st_size,
                 static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
  // Times are compared to the nanosecond, so a rewrite with the same size is still noticed.
  if (now == seen_) return {};

  std::string text(static_cast<std::size_t>(std::min<off_t>(info.st_size, kMaxStateBytes)), '\0');
  auto got = store::ReadAt(fd, path_, 0,
                           store::Bytes(reinterpret_cast<std::uint8_t*>(text.data()), text.size()));
  if (!got) return got.error();
  text.resize(*got);
  // Accepts an empty file, the header alone, or the header followed by a line feed.
  if (!text.empty() && !text.starts_with(std::string(kHeader) + "\n") && text != kHeader) {
    return store::FileError{path_, EBADMSG};
  }
  Parse(text);
  // seen_ is updated only after a successful read, so a failed read is tried again.
  seen_ = now;
  return {};
}

void ForwardState::Parse(std::string_view text) {
  entries_.clear();
  lines_ = 0;
  damaged_ = 0;
  // When the last line has no line feed, the next Append first writes one, so the partial line
  // stays apart and counts as damaged on a later read.
  needsLineFeed_ = !text.empty() && text.back() != '\n';
  std::size_t start = 0;
  bool first = true;
  while (start < text.size()) {
    const auto end = text.find('\n', start);
    if (end == std::string_view::npos) break;   // a line cut short: not taken
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lines_;
    // The first line is the header, already checked in Refresh.
    if (first) {
      first = false;
      continue;
    }
    if (!ApplyLine(line)) ++damaged_;
  }
}

bool ForwardState::ApplyLine(std::string_view line) {
  const auto words = Words(line);
  if (words.size() < 4) return false;
  MessageId id;
  std::uint64_t serial = 0, fingerprint = 0;
  if (!ParseId(words[1], id) || !ParseHex(words[2], serial) || !ParseHex(words[3], fingerprint)) {
    return false;
  }
  // A "sent" line must have exactly four words.
  if (words[0] == "sent" && words.size() == 4) {
    entries_[id] = Forwarded{serial, fingerprint, true, {}};
    return true;
  }
  // A "to" line must have exactly five words and a non-empty address.
  if (words[0] == "to" && words.size() == 5 && !words[4].empty()) {
    Forwarded& entry = entries_[id];
    // A different fingerprint means the message changed: the entry starts over with no addresses.
    if (entry.fingerprint != fingerprint) entry = Forwarded{serial, fingerprint, false, {}};
    entry.serial = serial;
    const std::string address(words[4]);
    // Addresses are kept once each and are never added to a done entry, though its serial is still
    // updated.
    if (!entry.done && std::find(entry.addresses.begin(), entry.addresses.end(), address) ==
                           entry.addresses.end()) {
      entry.addresses.push_back(address);
    }
    return true;
  }
  return false;
}

store::Status ForwardState::Append(const std::string& line) {
  // O_APPEND puts each write at the end of the file; the 0666 mode is narrowed by the umask.
  const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return store::LastError(path_);
  store::FileHandle file(fd);
  struct stat info {};
  if (::fstat(fd, &info) != 0) return store::LastError(path_);
  std::string text;
  // An empty file gets the header first; lines_ becomes 1 here and 2 after this line.
  if (info.st_size == 0) {
    text = std::string(kHeader) + "\n";
    lines_ = 1;
  } else if (needsLineFeed_) {
    text = "\n";
  }
  text += line + "\n";
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    // A write of zero bytes is reported as ENOSPC, so the loop cannot spin forever.
    if (put <= 0) return put < 0 ? store::LastError(path_) : store::FileError{path_, ENOSPC};
    done += static_cast<std::size_t>(put);
  }
  // The in-memory counters change only after the data is on disk.
  if (::fdatasync(fd) != 0) return store::LastError(path_);
  needsLineFeed_ = false;
  ++lines_;
  // Remembering the file as written here keeps the next Refresh from rereading the monitor's own
  // lines.
  Remember(fd);
  if (const int error = file.Close(); error != 0) return store::FileError{path_, error};
  return {};
}

store::Status ForwardState::RecordDone(const MessageId& id, std::uint64_t serial,
                                       std::uint64_t fingerprint) {
  // The map is updated before the append, whether or not the append succeeds.
  entries_[id] = Forwarded{serial, fingerprint, true, {}};
  return Append(Line("sent", id, serial, fingerprint));
}

store::Status ForwardState::RecordAddress(const MessageId& id, std::uint64_t serial,
                                          std::uint64_t fingerprint, const std::string& address) {
  Forwarded& entry = entries_[id];
  // Unlike ApplyLine, this does not check for a duplicate address; a reread drops duplicates.
  if (entry.fingerprint != fingerprint || entry.done) entry = Forwarded{serial, fingerprint, false, {}};
  entry.serial = serial;
  entry.addresses.push_back(address);
  return Append(Line("to", id, serial, fingerprint) + " " + address);
}

void ForwardState::Prune(std::uint16_t user, const std::vector<std::string>& present) {
  // Entries of one user are visited from {user, empty name} until the user changes; `present` must
  // be sorted.
  auto it = entries_.lower_bound(MessageId{user, {}});
  while (it != entries_.end() && it->first.user == user) {
    if (std::binary_search(present.begin(), present.end(), it->first.name)) {
      ++it;
    } else {
      it = entries_.erase(it);
    }
  }
}

store::Status ForwardState::CompactIfWorthIt() {
  std::size_t live = 1;
  // live counts the header, plus one line per done entry or one per address.
  for (const auto& [id, entry] : entries_) live += entry.done ? 1 : entry.addresses.size();
  // Compacts only past 1000 lines and when more than half are dead. For example, 1200 lines with
  // 500 live are compacted (1200 > 1000), but 1200 with 700 live are not (1200 <= 1400).
  if (lines_ <= kCompactAfterLines || lines_ <= 2 * live) return {};
  return Compact();
}

store::Status ForwardState::Compact() {
  std::string text = std::string(kHeader) + "\n";
  std::size_t lines = 1;
  for (const auto& [id, entry] : entries_) {
    if (entry.done) {
      text += Line("sent", id, entry.serial, entry.fingerprint) + "\n";
      ++lines;
      continue;
    }
    for (const std::string& address : entry.addresses) {
      text += Line("to", id, entry.serial, entry.fingerprint) + " " + address + "\n";
      ++lines;
    }
  }
  ::unlink(tempPath_.c_str());   // a leftover, or anything put there under that name
  const store::ConstBytes bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  // On failure lines_ and needsLineFeed_ are left as they were.
  if (auto replaced = store::ReplaceFile(path_, tempPath_, bytes); !replaced) return replaced;
  lines_ = lines;
  needsLineFeed_ = false;
  // If this open fails, seen_ keeps the old identity, so the next Refresh rereads the new file.
  const int fd = ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    store::FileHandle file(fd);
    Remember(fd);
  }
  return {};
}

bool OfficeLock::Open(std::string& error) {
  // Created when missing; the descriptor stays open in file_ for TryLock and Unlock.
  const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = "cannot open the lock file " + path_ + ": " + std::strerror(errno);
    return false;
  }
  file_ = store::FileHandle(fd);
  return true;
}

OfficeLock::Outcome OfficeLock::TryLock(std::string& error) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  // F_SETLK never waits. With l_start and l_len both 0, the lock covers the whole file.
  if (::fcntl(file_.get(), F_SETLK, &lock) == 0) return Outcome::Taken;
  // POSIX allows either EAGAIN or EACCES for a lock held elsewhere.
  if (errno == EAGAIN || errno == EACCES) return Outcome::Busy;
  error = "cannot lock " + path_ + ": " + std::strerror(errno);
  return Outcome::Failed;
}

// The result of unlocking is not checked.
void OfficeLock::Unlock() {
  struct flock lock {};
  lock.l_type = F_UNLCK;
  lock.l_whence = SEEK_SET;
  ::fcntl(file_.get(), F_SETLK, &lock);
}

}  // namespace telvane::forward
