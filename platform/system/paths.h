// Path handling shared by the file, listing and profile code (see system.h for the rules).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace telvane::system::paths {

// A program's path with `\` turned into '/' and a leading "C:" removed (still 1252); nullopt for
// another drive letter.
std::optional<std::string> Translate(std::string_view path);
// The Windows directory as a native path.
std::string NativeWindowsDirectory();
// The native path of a profile file: a name without a directory is in the Windows directory.
std::optional<std::string> ProfileFile(std::string_view fileName);
// Whether the directory that would hold `nativePath` exists.
bool ParentExists(const std::string& nativePath);
// The directory part of a native path ("." when it has none).
std::string DirectoryOf(const std::string& nativePath);

}  // namespace telvane::system::paths
