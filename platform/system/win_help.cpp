// WinHelp: finds and reads the help file, then hands it to the help window (help_window.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/controls/controls.h"
#include "platform/core/window.h"
#include "platform/system/help.h"
#include "platform/system/help_window.h"
#include "platform/system/system.h"

namespace telvane::help {

namespace {

// True when the name has any directory part: a slash, a backslash or a drive colon, so
// "doc/ZELK.HLP" and "C:ZELK.HLP" both count.
bool HasDirectory(std::string_view name) { return name.find_first_of("/\\:") != std::string_view::npos; }

bool IsFile(const std::string& nativePath) {
  struct stat st {};
  // Only a regular file counts; a directory of that name, or a failed stat, gives false.
  return ::stat(nativePath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The running program's directory ending in '/', or empty when the module name cannot be had.
std::string ProgramDirectory() {
  char module[1024] = {};
  const int length = GetModuleFileName(nullptr, module, sizeof module);
  // A length that fills the whole 1024-byte buffer is treated as a failure, since the name may
  // have been cut.
  if (length <= 0 || length >= static_cast<int>(sizeof module)) return std::string();
  std::string path(module, static_cast<std::size_t>(length));
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The native path of the help file: a name with a directory as written; a bare or relative name
// in the program's directory, else in the current directory. nullopt for a name that cannot be a
// path here (another drive).
std::optional<std::string> Resolve(std::string_view name) {
  // A leading separator or a colon at index 1 makes the name absolute, so "C:\HELP\ZELK.HLP" and
  // even "C:ZELK.HLP" skip the directory search.
  const bool absolute = name.starts_with('/') || name.starts_with('\\') || (name.size() > 1 && name[1] == ':');
  if (absolute) return system::NativePath(name);
  if (const std::string dir = ProgramDirectory(); !dir.empty()) {
    const std::optional<std::string> beside = system::NativePath(dir + std::string(name));
    if (beside && IsFile(*beside)) return beside;
    // A bare name is looked for beside the program, then in the current directory; when neither
    // exists, the path beside the program is returned so the read reports it missing there.
    if (!HasDirectory(name)) {
      const std::optional<std::string> here = system::NativePath(name);
      if (here && IsFile(*here)) return here;
      return beside;
    }
  }
  // Reached with no program directory, or with a relative name that has a directory part and is
  // not beside the program: the name is used as written.
  return system::NativePath(name);
}

// The file's bytes, or the text that tells the user why there are none.
std::variant<std::string, std::string> ReadWhole(const std::string& path, const std::string& shown) {
  using Result = std::variant<std::string, std::string>;
  // Both alternatives are std::string, so only the index tells the message (1) from the bytes (0);
  // shown "ZELK.HLP" with " does not exist." gives "The help file ZELK.HLP does not exist."
  auto failure = [&](const char* format) { return Result(std::in_place_index<1>, "The help file " + shown + format); };
  // Never waits: a pipe in the file's place opens at once and is then refused below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  // Only ENOENT and ENOTDIR mean nothing is there; any other error, such as a denied permission,
  // gets the general text.
  if (fd < 0) return failure(errno == ENOENT || errno == ENOTDIR ? " does not exist." : " cannot be opened.");
  struct stat st {};
  // fstat on the open descriptor checks the very file that will be read, not the name a second
  // time.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return failure(" is not a file.");
  }
  if (st.st_size > static_cast<off_t>(kMaxFileBytes)) {
    ::close(fd);
    return failure(" is too large to be a help file.");
  }
  // The buffer has the maximum size, so a file that grows after the size check is cut at
  // kMaxFileBytes; the string is shrunk to the bytes read once the loop ends.
  std::string bytes(kMaxFileBytes, '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return failure(" cannot be read.");
    }
    // A read of zero bytes is the end of the file.
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  return Result(std::in_place_index<0>, std::move(bytes));
}

// "ZELK.HLP" -> "ZELK Help".
std::string DefaultTitle(const std::string& path) {
  // With no '/' in the path, npos + 1 wraps to 0 and the whole name is kept; "/x/ZELK.HLP" gives
  // the stem "ZELK" after the next line.
  std::string stem = path.substr(path.find_last_of('/') + 1);
  stem = stem.substr(0, stem.find('.'));
  // A name with nothing before its first dot, such as ".HLP", gives just "Help".
  return (stem.empty() ? std::string() : system::ProgramPath(stem) + " ") + "Help";
}

void Report(HWND owner, const std::string& text) { MessageBox(owner, text.c_str(), "Help", MB_OK | MB_ICONEXCLAMATION); }

// Each failure is told to the user in a message box over owner, and the caller gets nullopt.
std::optional<Document> Load(HWND owner, std::string_view name) {
  const std::optional<std::string> path = Resolve(name);
  if (!path) {
    Report(owner, "The help file " + std::string(name) + " cannot be opened.");
    return std::nullopt;
  }
  // The path as shown to the user, used in every message from here on.
  const std::string shown = system::ProgramPath(*path);
  auto bytes = ReadWhole(*path, shown);
  if (bytes.index() == 1) {
    Report(owner, std::get<1>(bytes));
    return std::nullopt;
  }
  Document doc;
  doc.file = ParseHelpFile(std::get<0>(bytes));
  // A file that parses to no topics is refused like an unreadable one.
  if (doc.file.topics.empty()) {
    Report(owner, "The help file " + shown + " holds no help topics.");
    return std::nullopt;
  }
  doc.name = std::string(name);
  doc.path = *path;
  doc.title = doc.file.title.empty() ? DefaultTitle(*path) : doc.file.title;
  // The file's named topic is looked up before the built-in one is appended; with 5 topics and
  // none named, the built-in topic lands at index 5 and becomes helpOnHelp.
  const std::optional<std::size_t> named = doc.file.helpOnHelp ? doc.file.find(*doc.file.helpOnHelp) : std::nullopt;
  doc.file.topics.push_back(BuiltinHelpOnHelp());
  doc.helpOnHelp = named ? *named : doc.file.topics.size() - 1;
  return doc;
}

// HELP_QUIT: whether the window shows the file the program names (any file for no name).
bool ShowsFile(const Document& doc, LPCSTR name) {
  // Null, empty or the loaded name itself matches; any other name matches only when it resolves to
  // the same path.
  if (!name || !*name || doc.name == name) return true;
  const std::optional<std::string> path = Resolve(name);
  return path && *path == doc.path;
}

BOOL Quit(HWND owner, LPCSTR name) {
  HWND window = CurrentHelpWindow();
  const Document* doc = window ? DocumentOf(window) : nullptr;
  // TRUE is returned also when no help window or no matching file is shown.
  if (!doc || !ShowsFile(*doc, name)) return TRUE;
  // The window is destroyed only when RemoveUser returns false.
  if (!RemoveUser(window, owner)) DestroyWindow(window);
  return TRUE;
}

}  // namespace

}  // namespace telvane::help

BOOL WinHelp(HWND owner, LPCSTR helpFile, UINT command, DWORD data) {
  using namespace telvane::help;
  // HELP_QUIT is handled before the file name is checked, so it works with no name.
  if (command == HELP_QUIT) return Quit(owner, helpFile);
  // Any other command returns FALSE without a message.
  if (command != HELP_INDEX && command != HELP_CONTEXT && command != HELP_HELPONHELP) return FALSE;
  if (!helpFile || !*helpFile) {
    Report(owner, "No help file was named.");
    return FALSE;
  }
  std::optional<Document> doc = Load(owner, helpFile);
  if (!doc) return FALSE;
  // HELP_INDEX shows topic 0; an unknown HELP_CONTEXT id still opens the window on topic 0,
  // reports the missing topic and returns FALSE.
  std::optional<std::size_t> topic = 0;
  if (command == HELP_CONTEXT) topic = doc->file.find(data);
  if (command == HELP_HELPONHELP) topic = doc->helpOnHelp;

  HWND window = OpenHelpWindow(owner);
  if (!window) return FALSE;
  // The document is set before the owner is added and a topic is shown.
  SetDocument(window, std::move(*doc));
  AddUser(window, owner);
  ShowTopic(window, topic.value_or(0));
  if (!topic) {
    ReportMissingTopic(window);
    return FALSE;
  }
  return TRUE;
}
