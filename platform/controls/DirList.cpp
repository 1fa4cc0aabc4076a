/*
 * Fills list boxes with directory entries and implements the classic DlgDirList and DlgDirSelect
 * functions. DlgDirList splits its path with SplitDirListPattern and changes the process's current
 * directory to the directory part. It then has the list box list the wildcard part through LB_DIR.
 * AddDirectoryEntries adds matching entries, wrapping directory names in brackets and appending
 * the place entries. DlgDirSelectEx reads the selected entry back, so its relative names depend on
 * the current directory that DlgDirList set.
 */
#include "platform/controls/DirList.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/controls/controls.h"
#include "platform/core/window.h"
#include "platform/dialogs/dialogs.h"
#include "platform/system/system.h"

namespace telvane::controls {
namespace {

// The size DlgDirSelect assumes for its caller's buffer (a path of the classic length).
constexpr int kDirSelectBuffer = 128;

// The places a list with DDL_DRIVES offers where drives used to stand.
constexpr char kHomeEntry[] = "[-~-]";
constexpr char kRootEntry[] = "[-/-]";

bool HasWildcard(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

// Accepts both slash kinds. With no slash, a drive colon at index 1 counts as the cut, so
// "c:x.txt" cuts at 1.
size_t LastSeparator(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  if (slash != std::string::npos) return slash;
  return path.size() >= 2 && path[1] == ':' ? 1 : std::string::npos;
}

bool IsDirectory(const std::string& path) {
  const std::optional<std::string> native = system::NativePath(path);
  std::error_code error;
  return native && std::filesystem::is_directory(*native, error);
}

void ShowCurrentDirectory(HWND dialog, int idStatic) {
  HWND label = GetDlgItem(dialog, idStatic);
  if (!label) return;
  char current[512];
  // If the current directory cannot be read, the label is left as it was.
  if (!_getcwd(current, sizeof current)) return;
  SetWindowText(label, current);
}

std::string HomeFolder() {
  // HOME is used first, then the password database, and "/" only when both give nothing.
  if (const char* home = std::getenv("HOME"); home && *home) return system::ProgramPath(home);
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return system::ProgramPath(pw->pw_dir);
  return "/";
}

}  // namespace

std::string PlacePath(const std::string& entry) {
  if (entry == kHomeEntry) return HomeFolder();
  if (entry == kRootEntry) return "/";
  return {};
}

DirListPattern SplitDirListPattern(const std::string& given) {
  std::string path = given;
  while (!path.empty() && path.front() == ' ') path.erase(path.begin());
  if (path.empty()) return {"", "*.*"};
  const size_t cut = LastSeparator(path);
  const std::string last = cut == std::string::npos ? path : path.substr(cut + 1);
  // "." and ".." count as directories without asking the file system, and so does a path ending in
  // a separator.
  if (!HasWildcard(last) && (last.empty() || last == "." || last == ".." || IsDirectory(path))) {
    return {path, "*.*"};
  }
  if (cut == std::string::npos) return {"", path};
  // The root keeps its separator ("\*.txt", "c:\*.txt") and a bare drive its colon ("c:*.txt").
  const bool root = cut == 0 || path[cut] == ':' || (cut == 2 && path[1] == ':');
  return {path.substr(0, root ? cut + 1 : cut), last};
}

LRESULT AddDirectoryEntries(HWND list, UINT attributes, LPCSTR pattern) {
  unsigned wanted = 0;
  if (attributes & DDL_DIRECTORY) wanted |= FA_DIREC;
  if (attributes & DDL_HIDDEN) wanted |= FA_HIDDEN;
  if (attributes & DDL_SYSTEM) wanted |= FA_SYSTEM;
  const auto entries = system::ListDirectory(pattern, wanted);
  if (!entries) return LB_ERR;
  LRESULT last = LB_ERR;
  auto add = [&](const std::string& text) {
    const LRESULT index = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // Remembers the index from the last successful add. In a sorted list this need not be the
    // highest index.
    if (index >= 0) last = index;
  };
  for (const system::DirEntry& entry : *entries) {
    if (entry.attrib & FA_DIREC) {
      // "." is skipped, while ".." stays as "[..]".
      if ((attributes & DDL_DIRECTORY) && entry.name != ".") add("[" + entry.name + "]");
    } else if ((attributes & DDL_EXCLUSIVE) == 0) {
      add(entry.name);
    }
  }
  // The place entries come after the directory's own entries.
  if (attributes & DDL_DRIVES) {
    add(kHomeEntry);
    add(kRootEntry);
  }
  return last;
}

}  // namespace telvane::controls

int DlgDirList(HWND dialog, LPSTR pathPattern, int idListBox, int idStaticPath, UINT attributes) {
  using namespace telvane::controls;
  if (!pathPattern) return FALSE;
  const DirListPattern split = SplitDirListPattern(pathPattern);
  // The directory is changed for the whole process. A failed change returns FALSE before the list
  // is touched.
  if (!split.directory.empty() && _chdir(split.directory.c_str()) != 0) return FALSE;
  if (idListBox) {
    HWND list = GetDlgItem(dialog, idListBox);
    if (!list) return FALSE;
    // Redraw is off during the reset and fill, and one invalidation follows.
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    SendMessage(list, LB_DIR, attributes, reinterpret_cast<LPARAM>(split.pattern.c_str()));
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
  }
  if (idStaticPath) ShowCurrentDirectory(dialog, idStaticPath);
  // The classic function leaves the wildcard alone in the caller's buffer; it is never longer
  // than what the caller gave unless the path named a bare directory, which is left as it was.
  if (split.pattern.size() <= std::strlen(pathPattern)) {
    std::memcpy(pathPattern, split.pattern.c_str(), split.pattern.size() + 1);
  }
  return TRUE;
}

BOOL DlgDirSelectEx(HWND dialog, LPSTR out, int size, int idListBox) {
  using namespace telvane::controls;
  HWND list = GetDlgItem(dialog, idListBox);
  if (!list || !out || size <= 0) return FALSE;
  const LRESULT sel = SendMessage(list, LB_GETCURSEL, 0, 0);
  if (sel < 0) return FALSE;
  const LRESULT length = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0);
  if (length < 0) return FALSE;
  std::string text(static_cast<size_t>(length) + 1, '\0');
  SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  std::string result = text;
  BOOL isDirectory = FALSE;
  // Checked in this order: place entries become their paths with a trailing slash (the root stays
  // "/"), "[-x-]" becomes "x:", and "[name]" becomes "name\". Anything else is copied as a file
  // name and returns FALSE.
  if (const std::string place = PlacePath(text); !place.empty()) {
    result = place == "/" ? place : place + "/";
    isDirectory = TRUE;
  } else if (text.size() >= 5 && text.compare(0, 2, "[-") == 0 && text.compare(text.size() - 2, 2, "-]") == 0) {
    result = text.substr(2, text.size() - 4) + ":";
    isDirectory = TRUE;
  } else if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
    result = text.substr(1, text.size() - 2) + "\\";
    isDirectory = TRUE;
  }
  // The result is cut to size - 1 characters and always terminated.
  const size_t copied = std::min(result.size(), static_cast<size_t>(size) - 1);
  std::memcpy(out, result.data(), copied);
  out[copied] = '\0';
  return isDirectory;
}

BOOL DlgDirSelect(HWND dialog, LPSTR out, int idListBox) {
  // The caller's buffer is assumed to hold kDirSelectBuffer characters.
  return DlgDirSelectEx(dialog, out, telvane::controls::kDirSelectBuffer, idListBox);
}
