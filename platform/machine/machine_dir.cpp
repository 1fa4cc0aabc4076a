/*
 * Chooses where the user's processes meet and opens that directory only after checking it.
 * MachineDirectoryPath picks the place from the environment, MachineDirectoryFallback offers a
 * place in the home unless TELVANE_MACHINE is set, and OpenMachineDirectory creates, opens and
 * verifies whichever path it is given, turning each refusal into a sentence through Refuse.
 */
#include "platform/machine/machine_dir.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace telvane::machine {

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  // An unset variable and one set to the empty string both come back empty, and callers treat them
  // alike.
  return value ? std::string(value) : std::string();
}

std::string Refuse(const std::string& path, const std::string& reason) {
  return "The machine directory " + path + " cannot be used: " + reason + ".";
}

}  // namespace

std::string MachineDirectoryPath() {
  std::string path = Environment("TELVANE_MACHINE");
  if (!path.empty()) return path;
  std::string runtime = Environment("XDG_RUNTIME_DIR");
  if (!runtime.empty()) return runtime + "/telvane";
  return "/tmp/telvane-" + std::to_string(::geteuid());
}

std::string MachineDirectoryFallback() {
  if (!Environment("TELVANE_MACHINE").empty()) return {};
  std::string home = Environment("HOME");
  if (home.empty()) {
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_dir) home = entry->pw_dir;
  }
  if (home.empty()) return {};
  char host[256] = "";
  // The array starts all zero and gethostname gets one byte less, so the last byte stays a
  // terminator even if the name is cut; an error or an empty name becomes localhost.
  if (::gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') std::strcpy(host, "localhost");
  for (char* c = host; *c; ++c) {
    // A slash would add a path level below the home, so host a/b gives .telvane-a_b.
    if (*c == '/') *c = '_';
  }
  return home + "/.telvane-" + host;
}

UniqueFd OpenMachineDirectory(const std::string& path, std::string& error) {
  if (path.empty()) {
    error = Refuse("\"\"", "the path is empty");
    return {};
  }
  // EEXIST passes because an existing directory gets the same checks as a new one; `created` is
  // kept for the fchmod at the end.
  bool created = ::mkdir(path.c_str(), 0700) == 0;
  if (!created && errno != EEXIST) {
    error = Refuse(path, std::string("it cannot be created (") + std::strerror(errno) + ")");
    return {};
  }
  // O_NOFOLLOW refuses a symbolic link planted at the path; O_DIRECTORY anything else.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) {
    int err = errno;
    error = Refuse(path, err == ELOOP || err == ENOTDIR
                             ? std::string("it is not a directory")
                             : std::string("it cannot be opened (") + std::strerror(err) + ")");
    return {};
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = Refuse(path, "it is not a directory");
    return {};
  }
  if (st.st_uid != ::geteuid()) {
    error = Refuse(path, "it belongs to user " + std::to_string(st.st_uid) + ", not to user " +
                             std::to_string(::geteuid()));
    return {};
  }
  // Any group or other bit refuses: mode 0750 leaves 050 under the 077 mask and is reported as
  // "0750".
  if ((st.st_mode & 077) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    error = Refuse(path, std::string("its mode ") + mode + " lets other users in (0700 is needed)");
    return {};
  }
  // A restrictive umask may have taken the owner's own bits away from a new directory.
  if (created && ::fchmod(fd.get(), 0700) != 0) {
    error = Refuse(path, std::string("its mode cannot be set (") + std::strerror(errno) + ")");
    return {};
  }
  return fd;
}

}  // namespace telvane::machine
