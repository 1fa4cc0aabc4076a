// Where the store's files live.
//
// Everything is kept in the program directory, the folder that holds the running program (or,
// for programs installed on a desk, the office named by its setting: office_setting.h), so the
// client and the setup program share a store when they serve the same folder:
//
//   ZELK.DAT              user directory          (rewritten through .ZELKDAT.NEW-*.tmp)
//   ZMSGTYPE.DAT          message types           (rewritten through .ZMSGDAT.NEW-*.tmp)
//   ZELK.LCK              the lock a setup program holds while it saves a list
//   USER%04X/             one folder per user id, four upper-case hex digits (USER002F)
//   USER%04X/USER         password header and kept messages (rewritten through
//                         .USER.NEW-*.tmp)
//   USER%04X/*.MSG        one new message per file
//
// Each temporary name is made unique from its stem (ZELKDAT.NEW, ZMSGDAT.NEW, USER.NEW), a
// process id and a random number (see file_io.h).
//
// The program directory is kept as a prefix that ends in the separator, so a path is the prefix
// followed by a relative name. Names and their letter case are the same as on the original
// file server; only the separator is '/'.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace telvane::store {

inline constexpr char kSeparator = '/';

inline constexpr std::string_view kUserDirectoryFile = "ZELK.DAT";
inline constexpr std::string_view kUserDirectoryTemp = "ZELKDAT.NEW";
inline constexpr std::string_view kMessageTypeFile = "ZMSGTYPE.DAT";
inline constexpr std::string_view kMessageTypeTemp = "ZMSGDAT.NEW";
inline constexpr std::string_view kOfficeLockFile = "ZELK.LCK";
inline constexpr std::string_view kUserFileName = "USER";
inline constexpr std::string_view kUserFileTempName = "USER.NEW";

// The folder part of a program's full path, ending in the separator ("/srv/phone/zelk" gives
// "/srv/phone/"). A path without any separator gives the empty prefix: names are then relative
// to the current directory.
std::string ProgramDirectoryFromModulePath(std::string_view modulePath);

// The program directory of the running process (office_setting.h). Empty when there is none:
// ThisOffice().problem says why, and a program says so and ends before it touches the store.
std::string ProgramDirectory();

// The folder of the running program's file, where it finds what was installed with it.
std::string ProgramFileDirectory();

// A number that names the program directory on this machine, whatever path reaches it (its
// device and inode, mixed): programs of one office agree on it, programs of two offices on one
// machine do not. Never 0; 0 only when the directory cannot be found.
std::uint64_t ProgramDirectoryIdentity(std::string_view programDir);

// programDir + name, for the list files and their temporary names.
std::string ListFilePath(std::string_view programDir, std::string_view fileName);

// "USER002F" for user id 47.
std::string UserFolderName(std::uint16_t userId);

// programDir + "USER%04X" (no trailing separator).
std::string UserFolderPath(std::string_view programDir, std::uint16_t userId);

// programDir + "USER%04X/USER" and programDir + "USER%04X/USER.NEW" (the stem of the user
// file's temporary names; see file_io.h).
std::string UserFilePath(std::string_view programDir, std::uint16_t userId);
std::string UserFileTempPath(std::string_view programDir, std::uint16_t userId);

// programDir + "USER%04X/" + fileName, for a message file listed in or named for that folder.
std::string MessageFilePath(std::string_view programDir, std::uint16_t userId,
                            std::string_view fileName);

}  // namespace telvane::store
