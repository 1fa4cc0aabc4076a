/*
 * Converts the message type list between ZMSGTYPE.DAT's 32-byte records and strings, and reads or
 * replaces that file in the program directory. Reading limits the file to the record cap and
 * parses it; writing serialises the list and hands the bytes to ReplaceListFile.
 */
#include "store/message_types.h"

#include <algorithm>

#include "store/file_io.h"
#include "store/office_lists.h"
#include "store/paths.h"

namespace telvane::store {

std::vector<std::string> ParseMessageTypes(ConstBytes bytes) {
  // Only whole records count: a trailing partial record is ignored, so a 70-byte file gives 2
  // types, and no more than kMaxTypeRecords are taken.
  const std::size_t count = std::min(bytes.size() / kTypeRecordSize, kMaxTypeRecords);
  std::vector<std::string> types;
  types.reserve(count);
  for (std::size_t n = 0; n < count; ++n) {
    types.push_back(GetText(bytes, n * kTypeRecordSize, kTypeRecordSize));
  }
  return types;
}

std::vector<std::uint8_t> SerializeMessageTypes(const std::vector<std::string>& types) {
  std::vector<std::uint8_t> bytes(types.size() * kTypeRecordSize, 0);
  for (std::size_t n = 0; n < types.size(); ++n) {
    PutText(bytes, n * kTypeRecordSize, kTypeRecordSize, types[n]);
  }
  return bytes;
}

Result<std::vector<std::string>> ReadMessageTypes(std::string_view programDir) {
  auto bytes = ReadFile(ListFilePath(programDir, kMessageTypeFile),
                        kMaxTypeRecords * kTypeRecordSize);
  if (!bytes) return bytes.error();
  return ParseMessageTypes(*bytes);
}

Status WriteMessageTypes(std::string_view programDir, const std::vector<std::string>& types) {
  return ReplaceListFile(programDir, kMessageTypeFile, kMessageTypeTemp,
                         SerializeMessageTypes(types));
}

}  // namespace telvane::store
