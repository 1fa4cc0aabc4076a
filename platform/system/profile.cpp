// Profile files on disk: reading, and replacing them whole through a temporary file.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <algorithm>

#include "platform/system/paths.h"
#include "platform/system/print_queue.h"
#include "platform/system/profile_text.h"
#include "platform/system/system.h"
#include "platform/system/text_edge.h"

namespace telvane::system {
namespace {

constexpr const char* kWinIni = "WIN.INI";

std::function<std::string()>& DefaultDeviceProvider() {
  // The desktop's default print queue until someone installs another provider (or none).
  static std::function<std::string()> provider = DefaultPrintDevice;
  return provider;
}

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// A profile file's bytes as program text: UTF-8 when the file is valid UTF-8, else 1252, so a
// file edited by hand reads right either way (see ProgramText). A byte-order mark stays in front
// as it was, for the text to keep.
std::string TextOfFile(std::string_view bytes) {
  const bool bom = bytes.starts_with(kUtf8Bom);
  if (bom) bytes.remove_prefix(kUtf8Bom.size());
  return (bom ? std::string(kUtf8Bom) : std::string()) + ProgramText(bytes);
}

// Program text as the bytes of a profile file: always UTF-8. Characters that 1252 lacks come
// back from their wide form, so lines the programs did not touch keep their characters.
std::string FileOfText(std::string_view text) {
  const bool bom = text.starts_with(kUtf8Bom);
  if (bom) text.remove_prefix(kUtf8Bom.size());
  return (bom ? std::string(kUtf8Bom) : std::string()) + Cp1252ToUtf8(text);
}

// The profile's text; an empty text when the file does not exist, nullopt when it exists but
// cannot be read or is not a regular file (a pipe there is refused, never waited on).
std::optional<ProfileText> Load(const std::string& native) {
  int fd;
  do {
    fd = open(native.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return (errno == ENOENT || errno == ENOTDIR) ? std::optional<ProfileText>(ProfileText()) : std::nullopt;
  if (struct stat info; fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return std::nullopt;
  }
  std::string contents;
  char chunk[8192];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    contents.append(chunk, static_cast<std::size_t>(n));
  }
  close(fd);
  return ProfileText(TextOfFile(contents));
}

bool WriteAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Replaces `native` by `contents`: a complete temporary file beside it, flushed to the disk,
// then renamed over it. A profile reached through a symbolic link is replaced where it lies.
bool Replace(std::string native, const std::string& contents) {
  if (char resolved[PATH_MAX]; realpath(native.c_str(), resolved)) native = resolved;
  const std::string directory = paths::DirectoryOf(native);
  std::string temporary = directory + "/." + native.substr(native.find_last_of('/') + 1) + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  struct stat old;
  const mode_t mode = stat(native.c_str(), &old) == 0 ? (old.st_mode & 07777) : NewFileMode();
  bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, contents) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  ok = ok && rename(temporary.c_str(), native.c_str()) == 0;
  if (!ok) {
    unlink(temporary.c_str());
    return false;
  }
  if (const int dir = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    fsync(dir);   // makes the rename itself durable; a failure here loses nothing already written
    close(dir);
  }
  return true;
}

// Writers of the profiles of one directory take turns: each reads, changes and replaces its
// file under an exclusive lock on the directory, so no process loses another one's update.
// Readers need no lock, since a file is only ever replaced whole.
class DirectoryLock {
 public:
  explicit DirectoryLock(const std::string& directory)
      : fd_(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) return;   // a missing directory: the write fails later on its own
    while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~DirectoryLock() {
    if (fd_ >= 0) close(fd_);
  }
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

 private:
  int fd_;
};

bool IsBareName(std::string_view fileName) {
  return fileName.find_first_of("/\\:") == std::string_view::npos;
}

int CopyValue(std::string_view value, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  const std::size_t length = std::min(value.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, value.data(), length);
  buffer[length] = '\0';
  return static_cast<int>(length);
}

// Names each ended by NUL, the list ended by another NUL. A list cut to fit holds the names
// that fit whole and returns size - 2, as the classic function did.
int CopyList(const std::vector<std::string>& names, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  std::string list;
  for (const std::string& name : names) {
    list += name;
    list += '\0';
  }
  if (list.size() + 1 <= static_cast<std::size_t>(size)) {
    std::memcpy(buffer, list.data(), list.size());
    buffer[list.size()] = '\0';
    if (list.empty() && size > 1) buffer[1] = '\0';
    return static_cast<int>(list.size());
  }
  if (size < 2) {
    buffer[0] = '\0';
    return 0;
  }
  // Only whole names: the cut falls after the last name that fits with its NUL.
  const std::size_t fits = size >= 3 ? list.rfind('\0', static_cast<std::size_t>(size - 3)) : std::string::npos;
  const std::size_t keep = fits == std::string::npos ? 0 : fits + 1;
  std::memcpy(buffer, list.data(), keep);
  std::memset(buffer + keep, 0, static_cast<std::size_t>(size) - keep);
  return size - 2;
}

UINT ParseUnsigned(std::string_view text, int defaultValue) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return static_cast<UINT>(defaultValue);
  unsigned long long value = 0;
  for (std::size_t i = first; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = std::min<unsigned long long>(value * 10 + static_cast<unsigned>(text[i] - '0'), UINT_MAX);
  }
  return static_cast<UINT>(value);
}

std::optional<std::string> ReadValue(LPCSTR section, LPCSTR key, LPCSTR fileName) {
  if (!section || !key || !fileName) return std::nullopt;
  const auto native = paths::ProfileFile(fileName);
  if (!native) return std::nullopt;
  const auto text = Load(*native);
  if (!text) return std::nullopt;
  return text->Value(section, key);
}

}  // namespace

bool ReplaceFileWhole(const std::string& nativePath, const std::string& contents) {
  return Replace(nativePath, contents);
}

void SetDefaultDeviceProvider(std::function<std::string()> provider) { DefaultDeviceProvider() = std::move(provider); }

}  // namespace telvane::system

using namespace telvane::system;

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size,
                            LPCSTR fileName) {
  const auto native = fileName ? paths::ProfileFile(fileName) : std::nullopt;
  const auto text = native ? Load(*native) : std::nullopt;
  if (!section) return CopyList(text ? text->Sections() : std::vector<std::string>{}, buffer, size);
  if (!key) return CopyList(text ? text->Keys(section) : std::vector<std::string>{}, buffer, size);
  const auto value = text ? text->Value(section, key) : std::nullopt;
  return CopyValue(value ? *value : (defaultValue ? defaultValue : ""), buffer, size);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName) {
  const auto value = ReadValue(section, key, fileName);
  return ParseUnsigned(value ? *value : "", defaultValue);
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  if (!section || !fileName || !ProfileText::ValidSection(section)) return FALSE;
  if (key && (!ProfileText::ValidKey(key) || (value && !ProfileText::ValidValue(value)))) return FALSE;
  const auto native = paths::ProfileFile(fileName);
  if (!native) return FALSE;
  // Only setting a key can create the file (and then the Windows directory).
  if (key && value && IsBareName(fileName) && !CreateWindowsDirectory()) return FALSE;
  const DirectoryLock lock(paths::DirectoryOf(*native));
  auto text = Load(*native);
  if (!text) return FALSE;
  if (!key) {
    text->DeleteSection(section);
  } else if (!value) {
    text->DeleteKey(section, key);
  } else {
    text->Set(section, key, value);
  }
  if (!text->Changed()) return TRUE;
  return Replace(*native, FileOfText(text->Contents())) ? TRUE : FALSE;
}

int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size) {
  const auto& provider = DefaultDeviceProvider();
  if (provider && section && key && lstrcmpi(section, "windows") == 0 && lstrcmpi(key, "device") == 0 &&
      !ReadValue(section, key, kWinIni)) {
    if (const std::string device = provider(); !device.empty()) return CopyValue(device, buffer, size);
  }
  return GetPrivateProfileString(section, key, defaultValue, buffer, size, kWinIni);
}

UINT GetProfileInt(LPCSTR section, LPCSTR key, int defaultValue) {
  return GetPrivateProfileInt(section, key, defaultValue, kWinIni);
}

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
  return WritePrivateProfileString(section, key, value, kWinIni);
}
