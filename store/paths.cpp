/*
 * Builds the store's paths by appending relative names to the program directory prefix, and
 * derives a number naming that directory from its device and inode. ProgramDirectory takes the
 * office setting, while ProgramFileDirectory takes the running file's own folder.
 */
#include "store/paths.h"

#include <sys/stat.h>

#include <array>
#include <cstdio>

#include "store/office_setting.h"

namespace telvane::store {

std::string ProgramDirectoryFromModulePath(std::string_view modulePath) {
  const auto cut = modulePath.rfind(kSeparator);
  // The separator stays in the prefix: in "/srv/phone/zelk" the last '/' is at index 10, which
  // gives "/srv/phone/".
  if (cut == std::string_view::npos) return {};
  return std::string(modulePath.substr(0, cut + 1));
}

std::string ProgramDirectory() { return ThisOffice().dir; }

std::string ProgramFileDirectory() { return ProgramDirectoryFromModulePath(ProgramFilePath()); }

std::uint64_t ProgramDirectoryIdentity(std::string_view programDir) {
  // An empty prefix means the current directory, so "." is what gets stat'ed.
  const std::string path = programDir.empty() ? std::string(".") : std::string(programDir);
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0;
  // A 64-bit mix (splitmix64's finaliser) of device and inode.
  std::uint64_t value = static_cast<std::uint64_t>(info.st_dev) * 0x9E3779B97F4A7C15ull ^
                        static_cast<std::uint64_t>(info.st_ino);
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
  value ^= value >> 31;
  // 0 is reserved for a directory that could not be found, so a mix that comes out as 0 is
  // returned as 1.
  return value == 0 ? 1 : value;
}

std::string ListFilePath(std::string_view programDir, std::string_view fileName) {
  std::string path(programDir);
  path += fileName;
  return path;
}

std::string UserFolderName(std::uint16_t userId) {
  std::array<char, 9> name{};
  // Nine bytes hold USER, four hex digits and the NUL. A 16-bit id never needs more than four
  // digits, so 47 gives USER002F.
  std::snprintf(name.data(), name.size(), "USER%04X", static_cast<unsigned>(userId));
  return name.data();
}

std::string UserFolderPath(std::string_view programDir, std::uint16_t userId) {
  return ListFilePath(programDir, UserFolderName(userId));
}

namespace {

// Adds the separator itself because UserFolderPath ends without one.
std::string InUserFolder(std::string_view programDir, std::uint16_t userId,
                         std::string_view fileName) {
  std::string path = UserFolderPath(programDir, userId);
  path += kSeparator;
  path += fileName;
  return path;
}

}  // namespace

std::string UserFilePath(std::string_view programDir, std::uint16_t userId) {
  return InUserFolder(programDir, userId, kUserFileName);
}

std::string UserFileTempPath(std::string_view programDir, std::uint16_t userId) {
  return InUserFolder(programDir, userId, kUserFileTempName);
}

std::string MessageFilePath(std::string_view programDir, std::uint16_t userId,
                            std::string_view fileName) {
  return InUserFolder(programDir, userId, fileName);
}

}  // namespace telvane::store
