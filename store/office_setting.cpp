/*
 * Decides which program directory a process serves. FindOffice uses the running file's own folder
 * unless that folder is named bin. In that case it takes the environment value or, failing that,
 * the last office= line of the configuration file. NamedOffice then checks that the chosen name is
 * an absolute path to an existing directory. ThisOffice runs FindOffice once and keeps the result
 * in a function-local static.
 */
#include "store/office_setting.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "store/paths.h"

namespace telvane::store {

namespace {

// More than any configuration file needs; the rest of a longer file is not read.
constexpr std::size_t kMaxConfigBytes = 64 * 1024;

// Strips blanks, tabs and the CR of a CR LF line from both ends; an all-blank text gives the empty
// view.
std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

bool SameWord(std::string_view a, std::string_view b) {
  // Compares whole words without regard to case. The sizes are checked first because strncasecmp
  // compares only a.size() bytes.
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// What the configuration file says: nullopt with `problem` set when it cannot be read, the
// last "office" value otherwise (empty when it names none or does not exist).
std::optional<std::string> ConfiguredOffice(const std::string& path, std::string& problem) {
  // Never wait on a pipe put in its place: open without blocking, then take only a file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  // A missing file is no error here: it yields an empty office, so FindOffice goes on to its own
  // message.
  if (fd < 0) {
    if (errno == ENOENT) return std::string();
    problem = path + " cannot be read: " + std::strerror(errno) + ".";
    return std::nullopt;
  }
  struct stat info {};
  // fstat checks the descriptor that was actually opened, so a FIFO, directory or other
  // non-regular file is refused before any read.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    problem = path + " is not a file.";
    return std::nullopt;
  }
  std::string text(kMaxConfigBytes, '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      problem = path + " cannot be read: " + std::strerror(errno) + ".";
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  // Reading stops at end of file or after kMaxConfigBytes, and the buffer shrinks to the bytes
  // that arrived.
  text.resize(got);

  std::string office;
  std::string_view rest = text;
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    const std::string_view line = Trim(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    const auto equals = line.find('=');
    if (equals == std::string_view::npos || !SameWord(Trim(line.substr(0, equals)), "office")) {
      continue;
    }
    std::string_view value = Trim(line.substr(equals + 1));
    // Only one enclosing pair of double quotes is dropped: office="/srv/phone" gives /srv/phone,
    // while a lone quote stays in the value.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    // Each later office line overwrites the earlier one, so the last one wins.
    office = std::string(value);
  }
  return office;
}

// The office named by `dir` (from `source`), or the problem with it.
Office NamedOffice(std::string dir, const std::string& source) {
  // Both callers pass only non-empty names, so front() always has a character to read.
  if (dir.front() != kSeparator) {
    return {{}, "The office directory " + dir + " named in " + source +
                    " is not an absolute path (one starting with /)."};
  }
  struct stat info {};
  if (::stat(dir.c_str(), &info) != 0) {
    return {{}, "The office directory " + dir + " named in " + source + " cannot be used: " +
                    std::strerror(errno) + "."};
  }
  if (!S_ISDIR(info.st_mode)) {
    return {{}, "The office directory " + dir + " named in " + source + " is not a directory."};
  }
  // stat follows links, so a link to a directory is accepted. The trailing separator makes the
  // result a prefix for relative names.
  if (dir.back() != kSeparator) dir += kSeparator;
  return {std::move(dir), {}};
}

}  // namespace

std::string ProgramFilePath() {
  std::string path(256, '\0');
  for (;;) {
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) return {};
    // readlink writes no NUL and cuts a long target silently. A result as long as the buffer may
    // therefore be cut, and only a shorter one is known to be whole.
    if (static_cast<std::size_t>(length) < path.size()) {
      path.resize(static_cast<std::size_t>(length));
      return path;
    }
    path.resize(path.size() * 2);  // the link may have been cut short; try a larger buffer
  }
}

bool InSystemFolder(std::string_view modulePath) {
  const std::string folder = ProgramDirectoryFromModulePath(modulePath);
  if (folder.empty()) return false;
  const std::string_view name = std::string_view(folder).substr(0, folder.size() - 1);
  const auto cut = name.rfind(kSeparator);
  return name.substr(cut == std::string_view::npos ? 0 : cut + 1) == "bin";
}

Office FindOffice(std::string_view modulePath, const char* officeVariable,
                  const std::string& configPath) {
  if (modulePath.empty()) return {{}, "The program cannot find its own file."};
  // A program outside any bin folder serves its own folder and ignores both settings.
  if (!InSystemFolder(modulePath)) return {ProgramDirectoryFromModulePath(modulePath), {}};

  if (officeVariable != nullptr && *officeVariable != '\0') {
    return NamedOffice(officeVariable, kOfficeVariable);
  }
  std::string problem;
  const std::optional<std::string> configured = ConfiguredOffice(configPath, problem);
  if (!configured) return {{}, problem};
  if (!configured->empty()) return NamedOffice(*configured, configPath);
  return {{}, "No office is set for the programs installed on this desk. Name the office's "
              "program directory in " + configPath + " (a line office=/srv/phone) or in " +
              kOfficeVariable + "."};
}

const Office& ThisOffice() {
  // This is initialised on the first call, thread-safely by the language's rules for local
  // statics, and is never recomputed.
  static const Office office =
      FindOffice(ProgramFilePath(), std::getenv(kOfficeVariable), kOfficeConfigFile);
  return office;
}

}  // namespace telvane::store
