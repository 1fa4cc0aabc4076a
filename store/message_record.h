// The 512-byte record of one telephone message.
//
// The same layout is a message file (USER%04X/*.MSG), a kept message in a user file, and the
// client's buffer for the message it shows. On disk the record is always scrambled over its 512
// bytes; a MessageRecord in memory always holds the plain bytes.
//
//   OFFSET  SIZE  DESCRIPTION
//      0      2   mark word, signed little-endian: 0 new (and kept until the user file is next
//                 rewritten); -1 kept message marked for erasure; otherwise kept, holding the
//                 id of the folder's owner
//      2     32   To: the addressee's name as the user directory spells it
//     34     10   Date: "month/day/yy", e.g. 3/5/91 (2000 and later: 1/1/00, 12/13/26)
//     44     14   Time: 12-hour clock, e.g. 6:07pm
//     58     32   From: the caller
//     90     32   Of: the caller's company
//    122     32   Phone: the caller's number
//    154     32   Type: the message type, upper case, centred with leading blanks
//    186    294   Message: free text, lines separated by CR LF
//    480     32   Operator: who took the call
//
// Text fields are NUL-terminated inside their field, so each holds at most its size less one
// character. A new record is all zero bytes before its fields are filled.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/bytes.h"

namespace telvane::store {

inline constexpr std::size_t kMessageRecordSize = 512;
inline constexpr std::size_t kMarkWordOffset = 0;
inline constexpr std::int16_t kMarkErase = -1;

enum class MessageField { To, Date, Time, From, Of, Phone, Type, Message, Operator };

struct FieldPlace {
  std::size_t offset;
  std::size_t size;
};

// Where each text field lies in the record.
constexpr FieldPlace PlaceOf(MessageField field) {
  switch (field) {
    case MessageField::To: return {2, 32};
    case MessageField::Date: return {34, 10};
    case MessageField::Time: return {44, 14};
    case MessageField::From: return {58, 32};
    case MessageField::Of: return {90, 32};
    case MessageField::Phone: return {122, 32};
    case MessageField::Type: return {154, 32};
    case MessageField::Message: return {186, 294};
    case MessageField::Operator: return {480, 32};
  }
  return {0, 0};
}

static_assert(PlaceOf(MessageField::Operator).offset + PlaceOf(MessageField::Operator).size ==
              kMessageRecordSize);
static_assert(PlaceOf(MessageField::To).offset == kMarkWordOffset + 2);

class MessageRecord {
 public:
  using Storage = std::array<std::uint8_t, kMessageRecordSize>;

  MessageRecord() : bytes_{} {}

  // The plain record from its stored (scrambled) bytes. Bytes missing from a short source are
  // zero in the result; bytes beyond 512 are ignored.
  static MessageRecord FromStored(ConstBytes stored);

  // The bytes to store: the record scrambled.
  Storage ToStored() const;

  void Clear() { bytes_.fill(0); }

  std::int16_t markWord() const { return GetI16(bytes_, kMarkWordOffset); }
  void setMarkWord(std::int16_t value) { PutI16(bytes_, kMarkWordOffset, value); }

  // The field's text up to its NUL, or its whole width when it holds none.
  std::string text(MessageField field) const;
  // Stores at most size - 1 bytes of `text`, its NUL, and zeros after it; returns the bytes kept.
  std::size_t setText(MessageField field, std::string_view text);

  ConstBytes bytes() const { return bytes_; }
  Bytes bytes() { return bytes_; }

  bool operator==(const MessageRecord&) const = default;

 private:
  Storage bytes_;
};

static_assert(sizeof(MessageRecord::Storage) == kMessageRecordSize);

}  // namespace telvane::store
