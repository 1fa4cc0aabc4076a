#include "store/user_directory.h"

#include <algorithm>
#include <array>

#include "store/file_io.h"
#include "store/office_lists.h"
#include "store/paths.h"

namespace telvane::store {

namespace {

// Drops the blanks at the end of a name field: from its last byte towards its first, each
// blank becomes NUL until a byte that is not a blank. A field of blanks only becomes empty.
void TrimTrailingBlanks(Bytes name) {
  for (std::size_t i = name.size(); i > 0 && name[i - 1] == ' '; --i) name[i - 1] = 0;
}

}  // namespace

std::vector<UserEntry> ParseUserDirectory(ConstBytes bytes) {
  const std::size_t count = std::min(bytes.size() / kUserRecordSize, kMaxUserRecords);
  std::vector<UserEntry> users;
  users.reserve(count);
  for (std::size_t n = 0; n < count; ++n) {
    const ConstBytes record = bytes.subspan(n * kUserRecordSize, kUserRecordSize);
    std::array<std::uint8_t, kUserNameSize> name{};
    std::copy_n(record.begin() + kUserNameOffset, kUserNameSize, name.begin());
    TrimTrailingBlanks(name);
    users.push_back({GetText(name, 0, kUserNameSize), GetU16(record, kUserIdOffset),
                     GetU16(record, kUserReservedOffset)});
  }
  return users;
}

std::vector<std::uint8_t> SerializeUserDirectory(const std::vector<UserEntry>& users) {
  std::vector<std::uint8_t> bytes(users.size() * kUserRecordSize, 0);
  for (std::size_t n = 0; n < users.size(); ++n) {
    const Bytes record = Bytes(bytes).subspan(n * kUserRecordSize, kUserRecordSize);
    const std::string_view name = std::string_view(users[n].name).substr(0, kUserNameSize);
    std::copy(name.begin(), name.end(), record.begin() + kUserNameOffset);  // zeros after it
    PutU16(record, kUserReservedOffset, users[n].reserved);
    PutU16(record, kUserIdOffset, users[n].id);
  }
  return bytes;
}

Result<std::vector<UserEntry>> ReadUserDirectory(std::string_view programDir) {
  const std::string path = ListFilePath(programDir, kUserDirectoryFile);
  auto bytes = ReadFile(path, kMaxUserRecords * kUserRecordSize);
  if (!bytes) return bytes.error();
  return ParseUserDirectory(*bytes);
}

Status WriteUserDirectory(std::string_view programDir, const std::vector<UserEntry>& users) {
  return ReplaceListFile(programDir, kUserDirectoryFile, kUserDirectoryTemp,
                         SerializeUserDirectory(users));
}

}  // namespace telvane::store
