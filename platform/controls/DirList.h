// Directory listings in list boxes: LB_DIR, DlgDirList and DlgDirSelect.
//
// Entries: ordinary files by name as the file system spells them; subdirectories (DDL_DIRECTORY)
// as "[name]", the parent directory as "[..]" (never "[.]"); the one drive (DDL_DRIVES) as
// "[-c-]". DDL_EXCLUSIVE leaves the ordinary files out. DDL_HIDDEN and DDL_SYSTEM add hidden
// entries (names beginning with ".") and entries that are neither files nor directories.
#pragma once

#include <string>

#include "platform/core/types.h"

namespace telvane::controls {

// Adds the entries matching `pattern` (a wildcard, optionally after a directory path) to the
// list box `list` with LB_ADDSTRING. Returns the index of the last entry added, LB_ERR when the
// directory cannot be read or nothing was added.
LRESULT AddDirectoryEntries(HWND list, UINT attributes, LPCSTR pattern);

// How DlgDirList reads its path: the directory to enter ("" for the current one) and the
// wildcard to list ("*.*" when the path names only a directory).
struct DirListPattern {
  std::string directory;
  std::string pattern;
};
DirListPattern SplitDirListPattern(const std::string& path);

}  // namespace telvane::controls
