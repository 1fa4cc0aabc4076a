/*
 * Converts a message record between its plain in-memory bytes and its scrambled stored form, and
 * reads or writes its text fields at the offsets and sizes that PlaceOf gives.
 */
#include "store/message_record.h"

#include <algorithm>

#include "store/scramble.h"

namespace telvane::store {

MessageRecord MessageRecord::FromStored(ConstBytes stored) {
  MessageRecord record;
  const std::size_t length = std::min(stored.size(), kMessageRecordSize);
  std::copy_n(stored.begin(), length, record.bytes_.begin());
  // Only the copied prefix is unscrambled, so the bytes past a short input keep the record's
  // initial values.
  Scramble(Bytes(record.bytes_).first(length));
  return record;
}

MessageRecord::Storage MessageRecord::ToStored() const {
  Storage stored = bytes_;
  Scramble(stored);
  return stored;
}

std::string MessageRecord::text(MessageField field) const {
  const FieldPlace place = PlaceOf(field);
  return GetText(bytes_, place.offset, place.size);
}

std::size_t MessageRecord::setText(MessageField field, std::string_view text) {
  const FieldPlace place = PlaceOf(field);
  return PutText(bytes_, place.offset, place.size, text);
}

}  // namespace telvane::store
