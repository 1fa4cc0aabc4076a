#include "store/paths.h"

#include <array>
#include <cstdio>

#include "store/office_setting.h"

namespace telvane::store {

std::string ProgramDirectoryFromModulePath(std::string_view modulePath) {
  const auto cut = modulePath.rfind(kSeparator);
  if (cut == std::string_view::npos) return {};
  return std::string(modulePath.substr(0, cut + 1));
}

std::string ProgramDirectory() { return ThisOffice().dir; }

std::string ProgramFileDirectory() { return ProgramDirectoryFromModulePath(ProgramFilePath()); }

std::string ListFilePath(std::string_view programDir, std::string_view fileName) {
  std::string path(programDir);
  path += fileName;
  return path;
}

std::string UserFolderName(std::uint16_t userId) {
  std::array<char, 9> name{};
  std::snprintf(name.data(), name.size(), "USER%04X", static_cast<unsigned>(userId));
  return name.data();
}

std::string UserFolderPath(std::string_view programDir, std::uint16_t userId) {
  return ListFilePath(programDir, UserFolderName(userId));
}

namespace {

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
