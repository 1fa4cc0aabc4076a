// Feeds arbitrary bytes to every reader of the store's file formats. Each reader must take any
// input without reading outside its buffer, and what it returns must stay within the formats'
// limits.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "store/store.h"

namespace {

using namespace telvane::store;

void Check(bool condition) {
  if (!condition) std::abort();
}

void ReadAsUserDirectory(ConstBytes bytes) {
  const auto users = ParseUserDirectory(bytes);
  Check(users.size() == std::min(bytes.size() / kUserRecordSize, kMaxUserRecords));
  for (const UserEntry& user : users) Check(user.name.size() <= kUserNameSize);
}

void ReadAsMessageTypes(ConstBytes bytes) {
  for (const std::string& type : ParseMessageTypes(bytes)) Check(type.size() <= kTypeRecordSize);
}

void ReadAsUserFile(ConstBytes bytes) {
  const UserFile file = ParseUserFile(bytes);
  Check(file.kept.size() == KeptRecordCount(bytes.size()));
  Check(PasswordOf(file.header).size() <= kMaxPasswordLength);
  Check(HeaderFromStored(bytes) == file.header);
}

void ReadAsMessageRecord(ConstBytes bytes) {
  const MessageRecord record = MessageRecord::FromStored(bytes);
  for (MessageField field :
       {MessageField::To, MessageField::Date, MessageField::Time, MessageField::From,
        MessageField::Of, MessageField::Phone, MessageField::Type, MessageField::Message,
        MessageField::Operator}) {
    Check(record.text(field).size() <= PlaceOf(field).size);
  }
  (void)record.markWord();
  // Storing the record again gives back the bytes it was read from.
  const auto stored = record.ToStored();
  const std::size_t length = std::min(bytes.size(), kMessageRecordSize);
  Check(std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length),
                   stored.begin()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ConstBytes bytes(data, size);
  ReadAsUserDirectory(bytes);
  ReadAsMessageTypes(bytes);
  ReadAsUserFile(bytes);
  ReadAsMessageRecord(bytes);
  // Names from a directory listing are outside input too.
  (void)IsMessageFileName(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
