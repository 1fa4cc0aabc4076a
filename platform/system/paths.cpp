// Paths: DOS-style translation, name lookup without regard to case, the Windows directory, the
// module file name, the current drive and directory.
#include "platform/system/paths.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/system/charset.h"
#include "platform/system/system.h"

namespace telvane::system {
namespace {

// Drive numbers count A as 1, so 3 is C, the only drive these paths accept.
constexpr int kDriveC = 3;

// lstat, so a dangling symbolic link still counts as existing.
bool Exists(const std::string& nativePath) {
  struct stat st;
  return lstat(nativePath.c_str(), &st) == 0;
}

// The native name of the entry of `directory` that the program's `name` (1252) means without
// regard to case; the smallest such name when several differ only in case.
std::optional<std::string> FindNoCase(const std::string& directory, std::string_view name) {
  // An empty directory means the current one.
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (!dir) return std::nullopt;
  std::optional<std::string> found;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view candidate = entry->d_name;
    // Each entry is converted to the program's 1252 form before comparing; among several case
    // variants the bytewise smallest native name wins, so the pick does not depend on readdir
    // order.
    if (charset::EqualNoCase(ProgramPath(candidate), name) && (!found || candidate < *found)) found = std::string(candidate);
  }
  closedir(dir);
  return found;
}

// Empty parts are dropped, so "/a//b/" gives "a" and "b".
std::vector<std::string_view> Split(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// HOME when set and not empty, else the password entry's directory, else /tmp.
std::string HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

// Copies `text` into a classic buffer: returns the length, or cuts and returns `size`.
int CopyOut(const std::string& text, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  lstrcpyn(buffer, text.c_str(), size);
  // Returns `size`, not the copied count, when the text does not fit: "abcdef" in a 4-byte buffer
  // becomes "abc" and the result is 4.
  return text.size() < static_cast<std::size_t>(size) ? static_cast<int>(text.size()) : size;
}

// Only stored and handed back by SetErrorMode.
UINT g_errorMode = 0;

}  // namespace

std::string ProgramPath(std::string_view nativePath) {
  // A byte that is not UTF-8 stays as it is: such names were most likely written in a
  // single-byte code page already, and the name lookup finds them again.
  return LosslessCp1252(nativePath);
}

std::optional<std::string> NativePath(std::string_view path) {
  const auto translated = paths::Translate(path);
  if (!translated) return std::nullopt;
  std::string exact = Cp1252ToUtf8(*translated);
  // The plain translation is used when it exists or is empty; only otherwise is each component
  // matched without regard to case.
  if (exact.empty() || Exists(exact)) return exact;

  // Walk the components, taking each as written when it exists, else its match in any case.
  const bool absolute = translated->front() == '/';
  std::string resolved = absolute ? "/" : "";
  bool looking = true;
  for (std::string_view part : Split(*translated)) {
    std::string native = Cp1252ToUtf8(part);
    // Dot components are kept as written; after the first missing component no further searching
    // happens.
    if (looking && part != "." && part != ".." && !Exists(resolved + native)) {
      if (auto match = FindNoCase(resolved, part)) native = *match;
      else looking = false;   // the rest is to be created: keep it as written
    }
    resolved += native;
    resolved += '/';
  }
  // Drops the slash the loop appends unless the input ended in one; a lone "/" stays for the root.
  if (translated->back() != '/' && resolved.size() > 1) resolved.pop_back();
  return resolved;
}

std::string FullPath(std::string_view path) {
  auto translated = paths::Translate(path);
  if (!translated) return {};
  // Relative paths are joined to the working directory, in 1252 form, before they are normalised.
  if (translated->empty() || translated->front() != '/') {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return {};
    translated = ProgramPath(cwd) + "/" + *translated;
  }
  std::vector<std::string_view> parts;
  for (std::string_view part : Split(*translated)) {
    if (part == ".") continue;
    // ".." at the root stays at the root: "/a/../.." gives "/".
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out;
  for (std::string_view part : parts) {
    out += '/';
    out += part;
  }
  return out.empty() ? "/" : out;
}

// 0 maps to 0, and any errno not listed becomes a general failure.
WORD DosErrorFromErrno(int error) {
  switch (error) {
    case 0: return 0;
    case ENOENT: return DOSERR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return DOSERR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE: return DOSERR_TOO_MANY_OPEN_FILES;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
    case EBUSY:
    case ENOTEMPTY: return DOSERR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT: return DOSERR_DISK_FULL;
    case EEXIST: return DOSERR_FILE_EXISTS;
    default: return DOSERR_GENERAL_FAILURE;
  }
}

std::string WindowsDirectory() { return ProgramPath(paths::NativeWindowsDirectory()); }

bool CreateWindowsDirectory() {
  const std::string directory = paths::NativeWindowsDirectory();
  // Make every missing level; the levels made here are private to the user.
  for (std::size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
    // The search starts at index 1 so a leading slash yields no empty level;
    // "/home/u/.config/telvane" makes "/home", then "/home/u", and so on, accepting levels that
    // already exist.
    const std::string level = directory.substr(0, slash);
    if (mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat st;
  // Success means the final path is a directory, whether or not it existed before.
  return stat(directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace paths {

std::optional<std::string> Translate(std::string_view path) {
  std::string out(path);
  // Only an ASCII letter followed by a colon counts as a drive; "C:" is stripped and any other
  // drive is refused.
  if (out.size() >= 2 && out[1] == ':' && charset::IsAlpha(static_cast<unsigned char>(out[0])) &&
      static_cast<unsigned char>(out[0]) < 0x80) {
    if (charset::ToUpper(static_cast<unsigned char>(out[0])) != 'C') return std::nullopt;
    out.erase(0, 2);
  }
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

std::string NativeWindowsDirectory() {
  // TELVANE_WINDIR comes first, then XDG_CONFIG_HOME if it is absolute, else the home directory's
  // .config.
  if (const char* dir = std::getenv("TELVANE_WINDIR"); dir && *dir) return dir;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/') {
    return std::string(config) + "/telvane";
  }
  return HomeDirectory() + "/.config/telvane";
}

std::optional<std::string> ProfileFile(std::string_view fileName) {
  if (fileName.empty()) return std::nullopt;
  // A bare name has no slash, backslash or drive. It is looked up in the Windows directory,
  // exactly and then in any case, and if neither exists the exact path is returned so the file can
  // be created there.
  const bool bare = fileName.find_first_of("/\\") == std::string_view::npos &&
                    !(fileName.size() >= 2 && fileName[1] == ':');
  if (!bare) return NativePath(fileName);
  const std::string directory = NativeWindowsDirectory();
  const std::string exact = directory + "/" + Cp1252ToUtf8(fileName);
  if (Exists(exact)) return exact;
  if (auto match = FindNoCase(directory, fileName)) return directory + "/" + *match;
  return exact;
}

std::string DirectoryOf(const std::string& nativePath) {
  // "." for a bare name and "/" for an entry at the root.
  const std::size_t slash = nativePath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : nativePath.substr(0, slash);
}

bool ParentExists(const std::string& nativePath) {
  struct stat st;
  return stat(DirectoryOf(nativePath).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace paths
}  // namespace telvane::system

using namespace telvane::system;

int GetModuleFileName(HINSTANCE, LPSTR buffer, int size) {
  char path[4096];
  // readlink does not terminate the text, so its length is used, and one byte is left spare.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) {
    if (buffer && size > 0) buffer[0] = '\0';
    return 0;
  }
  return CopyOut(ProgramPath(std::string_view(path, static_cast<std::size_t>(length))), buffer, size);
}

UINT GetWindowsDirectory(LPSTR buffer, UINT size) {
  const std::string directory = WindowsDirectory();
  // Too small a buffer returns the size needed including the terminator; success returns the
  // length without it.
  if (!buffer || directory.size() >= size) return static_cast<UINT>(directory.size() + 1);
  std::memcpy(buffer, directory.c_str(), directory.size() + 1);
  return static_cast<UINT>(directory.size());
}

UINT SetErrorMode(UINT mode) {
  const UINT previous = g_errorMode;
  g_errorMode = mode;
  return previous;
}

int _chdir(const char* path) {
  const auto native = NativePath(path ? path : "");
  // Empty or refused paths, such as one on another drive, fail with ENOENT.
  if (!native || native->empty()) {
    errno = ENOENT;
    return -1;
  }
  return chdir(native->c_str());
}

char* _getcwd(char* buffer, int size) {
  char cwd[4096];
  if (!buffer || !getcwd(cwd, sizeof cwd)) return nullptr;
  const std::string path = ProgramPath(cwd);
  // ERANGE when the path and its terminator do not fit in the buffer.
  if (size <= 0 || path.size() >= static_cast<std::size_t>(size)) {
    errno = ERANGE;
    return nullptr;
  }
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return buffer;
}

char* _fullpath(char* buffer, const char* path, std::size_t size) {
  const std::string full = FullPath(path ? path : "");
  // ENOENT when the path could not be resolved, ERANGE when it does not fit.
  if (!buffer || full.empty() || full.size() >= size) {
    errno = full.empty() ? ENOENT : ERANGE;
    return nullptr;
  }
  std::memcpy(buffer, full.c_str(), full.size() + 1);
  return buffer;
}

int _getdrive() { return kDriveC; }

// Only drive C succeeds.
int _chdrive(int drive) { return drive == kDriveC ? 0 : -1; }

void _dos_getdrive(unsigned* drive) {
  if (drive) *drive = kDriveC;
}
