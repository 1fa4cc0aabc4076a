// Directory listings in list boxes: LB_DIR, DlgDirList and DlgDirSelect.
//
// Entries: ordinary files by name as the file system spells them; subdirectories (DDL_DIRECTORY)
// as "[name]", the parent directory as "[..]" (never "[.]"). There are no drives to go to here:
// DDL_DRIVES offers the places a user goes to instead, the home folder as "[-~-]" and the root
// as "[-/-]", which DlgDirSelect reads back as their paths ("/home/ann/", "/").
// DDL_EXCLUSIVE leaves the ordinary files out. DDL_HIDDEN and DDL_SYSTEM add hidden entries
// (names beginning with ".") and entries that are neither files nor directories.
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

// The path of a place entry ("[-~-]": the home folder, "[-/-]": the root); empty for any other
// entry.
std::string PlacePath(const std::string& entry);

}  // namespace telvane::controls
