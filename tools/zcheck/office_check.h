// The office check: everything wrong in a program directory that neither program shows.
//
// The check reads the store as the programs would find it and collects findings; it changes
// nothing. It looks at the user directory and message type files whole (at most 2 MB each), and
// at every other file only by its directory entry: type, length, mode, group and age. No record
// of a user file or message file is read, so an office of thousands of users is checked in the
// time it takes to list its folders.
//
// What is looked at (the program directory is the office directory):
//   ZELK.DAT, ZMSGTYPE.DAT   whole 32-byte records; names and types a person could have typed;
//                            user ids unique, and never FFFF (the client's "no user")
//   ZELK.LCK                 a regular file the office can open for writing
//   USER%04X/                a folder for every listed user and none for anyone else
//   USER%04X/USER            present; the 8-byte header and whole 512-byte records
//   USER%04X/USER.LCK        a regular file the office can open for writing
//   USER%04X/*.MSG           regular files of exactly 512 bytes
//   temporary files          ZELKDAT.NEW, ZMSGDAT.NEW, USER.NEW and every ".<stem>-<pid>-<n>.tmp"
//                            of the store's writers: left behind when unchanged for over a day
//   every store file/folder  no link, pipe, device or folder where a file belongs (nor a link
//                            or file where a user folder belongs); the mode bits and group the
//                            office directory gives new entries (see store/file_io.h)
// Other files of the program directory (the programs, the help file, the monitor's files) and
// regular files in user folders that are no store files are not the check's business.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "store/reading.h"
#include "store/result.h"

namespace telvane::check {

// A temporary file unchanged for longer than this is left behind (the store's rule).
using store::kStaleTemporaryAge;

enum class Problem {
  Unreadable,         // a folder or list file that cannot be opened or listed
  NotRegular,         // a link, pipe, socket, device or folder where a store entry belongs
  OrphanFolder,       // a user folder of no listed user
  MissingFolder,      // a listed user without a folder
  MissingUserFile,    // a listed user's folder without its user file
  UserFileLength,     // a user file that is not the header and whole records
  LeftoverTemporary,  // a temporary file unchanged for over a day
  MessageSize,        // a message file of another length than one record
  ListLength,         // a list file that is not whole 32-byte records
  DuplicateId,        // two listed users with one id, so one folder
  ReservedId,         // a listed user with the id FFFF
  BadName,            // a user name or type text no one typed: empty, or with control bytes
  Access,             // mode bits or group other than the office directory gives
};

// What --repair does about a finding. Everything else is left for the administrator.
enum class Repair {
  None,
  RemoveTemporary,   // remove the stale temporary file
  CreateFolder,      // the listed user's folder and an empty user file
  CreateUserFile,    // an empty user file in the listed user's folder
  CutPartialRecord,  // move a user file's trailing partial record into a .damaged file
  CompleteHeader,    // lengthen a user file shorter than its header, keeping what it reads as
  SetAccess,         // add the missing mode bits and give the office's group
};

// A stable name of each problem, for --json ("orphan-folder", ...).
std::string_view ProblemCode(Problem problem);

struct Finding {
  std::string folder;   // "" for the program directory, else a user folder's name
  std::string name;     // the entry in that folder; "" when the finding is the folder itself
  Problem problem = Problem::Unreadable;
  std::string what;     // what is wrong, in words
  Repair repair = Repair::None;
  std::string action;   // with a repair: what it does ("remove it"); without: what to do instead

  // What the repair needs.
  std::uint16_t userId = 0;  // CreateFolder, CreateUserFile
  mode_t mode = 0;           // SetAccess: the mode bits to add (permission, setgid)
  gid_t group = 0;           // SetAccess: the group to give
  bool setGroup = false;     // SetAccess: the group is to change
  bool isFolder = false;     // SetAccess: the entry is a folder

  // The path relative to the program directory ("USER0002/USER", "ZELK.DAT", "USER0007").
  std::string RelativePath() const;
};

struct OfficeCounts {
  std::size_t users = 0;          // records of the user directory file
  std::size_t newMessages = 0;    // message files in the folders of listed users
  std::size_t keptMessages = 0;   // whole records in the user files of listed users
  std::size_t busyTemporaries = 0;  // temporary files changed within the day: writers at work
};

struct CheckReport {
  std::string programDir;   // ends in the separator
  OfficeCounts counts;
  std::vector<Finding> findings;  // ordered by path, then problem
};

// Checks the office in `programDir` (ending in the separator) as of `now`. Fails only when the
// store cannot be read at all: the program directory cannot be opened, or the user directory
// file is missing, unreadable or not a regular file.
store::Result<CheckReport> CheckOffice(std::string_view programDir, std::time_t now);

// "USER" and four upper-case hexadecimal digits: the folder of that user id. Any other name
// (USER002f, USER2F, USERXYZW) is not a user folder.
bool UserIdOfFolderName(std::string_view name, std::uint16_t& id);

}  // namespace telvane::check
