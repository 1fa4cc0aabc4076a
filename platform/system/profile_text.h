// The text of a profile file held in memory: lookup and editing that keep every other line as
// it was (see system.h for the format).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace telvane::system {

class ProfileText {
 public:
  ProfileText() = default;
  explicit ProfileText(std::string_view contents);

  // The value of a key in the first section of that name; nullopt when either is missing.
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;
  // The key names of the first section of that name (each once), and all section names.
  std::vector<std::string> Keys(std::string_view section) const;
  std::vector<std::string> Sections() const;

  void Set(std::string_view section, std::string_view key, std::string_view value);
  void DeleteKey(std::string_view section, std::string_view key);
  void DeleteSection(std::string_view section);

  std::string Contents() const;
  bool Changed() const { return changed_; }

  // Whether a name or value can be written without breaking the file's structure.
  static bool ValidSection(std::string_view section);
  static bool ValidKey(std::string_view key);
  static bool ValidValue(std::string_view value);

 private:
  struct Range {
    std::size_t header;   // index of the "[section]" line
    std::size_t end;      // one past the section's last line
  };
  std::optional<Range> FindSection(std::string_view section) const;
  std::optional<std::size_t> FindKey(const Range& range, std::string_view key) const;

  std::string bom_;                  // a UTF-8 byte-order mark an editor put in front, kept as it was
  std::vector<std::string> lines_;   // without their line ends
  std::string lineEnd_ = "\n";       // "\r\n" when the file used it
  bool finalLineEnd_ = true;         // whether the last line had its line end
  bool changed_ = false;
};

}  // namespace telvane::system
