/*
 * Recognises the registry's file names and turns each into an OwnedFile naming the owning process
 * and its start time. ParseOwnedName tries the socket form first, then the record form with or
 * without the temporary suffix; ListOwnedFiles runs it over every directory entry and keeps the
 * names it accepts.
 */
#include "platform/machine/owner_name.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <memory>

namespace telvane::machine {

namespace {

constexpr std::string_view kRecordSuffix = ".win";
constexpr std::string_view kSocketSuffix = ".sock";
constexpr size_t kHandleDigits = 16;

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Digits only (no sign, no spaces), lower-case for hex, and the whole text.
template <typename Number>
std::optional<Number> Digits(std::string_view text, int base) {
  if (text.empty() || text.size() > 20) return std::nullopt;
  // The character check refuses signs and upper-case hex before from_chars sees the text.
  for (char c : text) {
    bool digit = (c >= '0' && c <= '9') || (base == 16 && c >= 'a' && c <= 'f');
    if (!digit) return std::nullopt;
  }
  Number value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // Overflow ends here too: a pid above the int32 range is refused.
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

// Splits "<owner>-<start>" into its two parts.
bool SplitOwner(std::string_view stem, std::string_view& owner, std::uint64_t& startTime) {
  // The first dash splits: "12-34" gives owner "12" and start 34, and a second dash falls in the
  // start part and fails Digits.
  size_t dash = stem.find('-');
  if (dash == std::string_view::npos) return false;
  auto start = Digits<std::uint64_t>(stem.substr(dash + 1), 10);
  if (!start) return false;
  owner = stem.substr(0, dash);
  startTime = *start;
  return true;
}

}  // namespace

std::optional<OwnedFile> ParseOwnedName(std::string_view name) {
  OwnedFile file;
  file.name = std::string(name);
  std::string_view stem = name;
  std::string_view owner;
  if (EndsWith(stem, kSocketSuffix)) {
    stem.remove_suffix(kSocketSuffix.size());
    if (!SplitOwner(stem, owner, file.startTime)) return std::nullopt;
    auto pid = Digits<std::int32_t>(owner, 10);
    if (!pid || *pid <= 0) return std::nullopt;
    file.kind = OwnedFile::Kind::Socket;
    file.pid = *pid;
    return file;
  }
  file.kind = OwnedFile::Kind::Record;
  // A temporary is a record name plus .tmp, so the suffix is stripped and the rest parsed as a
  // record of the same owner.
  if (EndsWith(stem, kTemporarySuffix)) {
    stem.remove_suffix(kTemporarySuffix.size());
    file.kind = OwnedFile::Kind::Temporary;
  }
  if (!EndsWith(stem, kRecordSuffix)) return std::nullopt;
  stem.remove_suffix(kRecordSuffix.size());
  if (!SplitOwner(stem, owner, file.startTime) || owner.size() != kHandleDigits) return std::nullopt;
  auto handle = Digits<std::uint64_t>(owner, 16);
  if (!handle) return std::nullopt;
  file.handle = *handle;
  // The pid is the handle's high 32 bits: handle 0000303900000001 gives pid 12345; a high half of
  // zero, or one with the top bit set, is refused next.
  file.pid = static_cast<pid_t>(*handle >> 32);
  if (file.pid <= 0) return std::nullopt;
  return file;
}

std::vector<OwnedFile> ListOwnedFiles(int directory) {
  std::vector<OwnedFile> files;
  // A description of its own, so that reading does not move anyone else's position.
  int fd = ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return files;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(fd), ::closedir);
  if (!dir) {
    ::close(fd);
    return files;
  }
  while (dirent* entry = ::readdir(dir.get())) {
    if (auto file = ParseOwnedName(entry->d_name)) files.push_back(std::move(*file));
  }
  return files;
}

}  // namespace telvane::machine
