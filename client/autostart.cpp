/*
 * Builds, places and removes the XDG autostart desktop entry that starts the client at log-in.
 * AutostartCommand checks the words after --autostart and gets the entry's path from
 * AutostartPath, which resolves the config home. For "off", TurnOff unlinks the path; for "on",
 * TurnOn builds the text with AutostartEntry and writes it with WriteAutostartEntry.
 * AutostartEntry refuses any program path or name holding invalid UTF-8 or control characters
 * before ExecArgument quotes and escapes each argument. The writer fills a temporary file and
 * renames it over the path, so a failed write leaves any old entry as it was.
 */
#include "client/autostart.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/system/charset.h"
#include "store/office_setting.h"

namespace telvane::client {

namespace {

// Characters that make an argument of an Exec line need quotes, by the desktop entry rules.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";

// True when `text` is UTF-8 without control characters (C0, DEL or C1).
bool PlainUtf8(std::string_view text) {
  // The walk goes by code point, not by byte; a decoded length of 0 ends it as not plain, since
  // advancing by 0 would never move i.
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const std::size_t length = system::DecodeUtf8(text, i, cp);
    if (length == 0 || cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return false;
    i += length;
  }
  return true;
}

// One argument of an Exec value: quoted when it needs to be, with '"', '`', '$' and '\' escaped
// inside the quotes, '%' doubled (a field code otherwise), and then every '\' doubled again as
// the escape of the entry's string values.
std::string ExecArgument(std::string_view arg) {
  // An empty argument is quoted so that it still stands as an argument; for example, the name Dana
  // Price becomes "Dana Price" with its quotes.
  const bool quoted = arg.empty() || arg.find_first_of(kReserved) != std::string_view::npos;
  std::string out = quoted ? "\"" : "";
  for (const char c : arg) {
    if (c == '%') {
      out += "%%";
    } else if (quoted && (c == '"' || c == '`' || c == '$')) {
      out += "\\\\";   // the quoting's backslash, written as a string value's "\\"
      out += c;
    } else if (c == '\\') {
      // A backslash is doubled once as the quoting's escape and again as the string value's,
      // whether quoted or not: a\b is written a\\\\b in the file.
      out += "\\\\\\\\";
    } else {
      out += c;
    }
  }
  if (quoted) out += '"';
  return out;
}

std::string ConfigHome() {
  // A relative XDG_CONFIG_HOME is to be ignored.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') return config;
  const char* home = std::getenv("HOME");
  // An unset or relative HOME falls back to the home folder in the password database for the real
  // user id.
  if (!home || home[0] != '/') {
    const passwd* user = ::getpwuid(::getuid());
    home = user ? user->pw_dir : nullptr;
  }
  if (!home || home[0] != '/') return {};
  return std::string(home) + "/.config";
}

// Makes `folder` and the folders above it that are missing, for this user alone.
bool MakeFolders(const std::string& folder) {
  // The search starts at index 1 so that the leading '/' gives no empty first part. For
  // /h/u/.config/autostart it makes /h, /h/u and /h/u/.config, then the whole path once cut is
  // npos; a folder that already exists is accepted.
  for (std::size_t cut = folder.find('/', 1);; cut = folder.find('/', cut + 1)) {
    const std::string part = folder.substr(0, cut);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (cut == std::string::npos) return true;
  }
}

// Must run straight after the failing call, before anything else can change errno.
std::string Why(const std::string& what) { return what + ": " + std::strerror(errno); }

int Usage() {
  std::fprintf(stderr, "usage: zelk --autostart on [USER NAME]\n"
                       "       zelk --autostart off\n");
  return 2;
}

int TurnOn(const std::string& path, const std::string& userName) {
  const std::string program = store::ProgramFilePath();
  if (program.empty()) {
    std::fprintf(stderr, "zelk: cannot find its own program file\n");
    return 1;
  }
  const std::optional<std::string> entry = AutostartEntry(program, userName);
  if (!entry) {
    std::fprintf(stderr, "zelk: the user name or the program's path holds characters a desktop "
                         "entry cannot carry\n");
    return 1;
  }
  if (const std::string failed = WriteAutostartEntry(path, *entry); !failed.empty()) {
    std::fprintf(stderr, "zelk: %s\n", failed.c_str());
    return 1;
  }
  std::printf("zelk: the client starts when you log in (%s)\n", path.c_str());
  return 0;
}

int TurnOff(const std::string& path) {
  // A missing entry (ENOENT) is not a failure: the client already does not start at log-in, so the
  // exit code is 0.
  if (::unlink(path.c_str()) != 0) {
    if (errno != ENOENT) {
      std::fprintf(stderr, "zelk: %s\n", Why("cannot remove " + path).c_str());
      return 1;
    }
    std::printf("zelk: the client was not started at log-in (no %s)\n", path.c_str());
    return 0;
  }
  std::printf("zelk: the client no longer starts when you log in (%s removed)\n", path.c_str());
  return 0;
}

}  // namespace

std::optional<std::string> AutostartEntry(std::string_view program, std::string_view userName) {
  if (!PlainUtf8(program) || !PlainUtf8(userName)) return std::nullopt;
  std::string exec = ExecArgument(program);
  if (!userName.empty()) exec += " " + ExecArgument(userName);
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Telvane Messages\n"
         "Comment=Watches for your telephone messages from the time you log in\n"
         "Exec=" + exec + "\n"
         "Icon=zelk\n"
         "Terminal=false\n"
         "StartupWMClass=ZelkClass\n";
}

std::string AutostartPath() {
  const std::string config = ConfigHome();
  return config.empty() ? std::string() : config + "/autostart/zelk.desktop";
}

std::string WriteAutostartEntry(const std::string& path, const std::string& entry) {
  // The folder is the path up to its last '/'.
  const std::string folder = path.substr(0, path.rfind('/'));
  if (!MakeFolders(folder)) return Why("cannot make " + folder);
  // mkstemp replaces the six X's with a unique name beside the entry, so the rename stays in one
  // folder and swaps the whole file at once.
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return Why("cannot write in " + folder);
  std::size_t done = 0;
  while (done < entry.size()) {
    const ssize_t n = ::write(fd, entry.data() + done, entry.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of 0 bytes would never finish the loop, so it is treated as an I/O error so that
      // Why has a reason to give.
      if (n == 0) errno = EIO;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  std::string failed;
  // mkstemp creates the file as 0600, so it is widened to 0644. The fsync makes the contents reach
  // the disk before the name points at them. Each step runs only if the earlier ones succeeded, so
  // errno belongs to the step that failed.
  if (done < entry.size() || ::fchmod(fd, 0644) != 0 || ::fsync(fd) != 0) {
    failed = Why("cannot write " + path);
  }
  // The descriptor is closed even after a failure, but its error is reported only when nothing
  // earlier failed, which keeps the first reason.
  if (::close(fd) != 0 && failed.empty()) failed = Why("cannot write " + path);
  if (failed.empty() && ::rename(temp.c_str(), path.c_str()) != 0) {
    failed = Why("cannot write " + path);
  }
  // On any failure the temporary file is removed, so no stray copy is left in the autostart
  // folder.
  if (!failed.empty()) ::unlink(temp.c_str());
  return failed;
}

int AutostartCommand(int argc, char** args) {
  // "off" takes no further words, and "on" takes any number of them as the name.
  if (argc < 1) return Usage();
  const std::string_view choice = args[0];
  if (choice != "on" && choice != "off") return Usage();
  if (choice == "off" && argc > 1) return Usage();
  const std::string path = AutostartPath();
  if (path.empty()) {
    std::fprintf(stderr, "zelk: no home folder is known (set HOME or XDG_CONFIG_HOME)\n");
    return 1;
  }
  if (choice == "off") return TurnOff(path);
  // The name as the client's command line takes it: the words joined by blanks.
  std::string userName;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) userName += ' ';
    userName += args[i];
  }
  return TurnOn(path, userName);
}

}  // namespace telvane::client
