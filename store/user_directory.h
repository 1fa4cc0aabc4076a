// The user directory file ZELK.DAT: who can receive messages.
//
// No header; a sequence of 32-byte records, one per user, in the order the setup program keeps
// them (the client's To list shows them in this order). Not scrambled.
//
//   OFFSET  SIZE  DESCRIPTION
//      0     28   name: display name, NUL-terminated, or filling all 28 bytes (then the zero
//                 word at 28 ends it); readers drop blanks at its end
//     28      2   reserved word: 0 for users added by the setup program; any other value read
//                 is kept and written back as it was
//     30      2   user id, unsigned little-endian; names the folder USER%04X (0xFFFF is never
//                 a user: the client uses it for "no user")
//
// The number of users is the file length divided by 32; a partial record at the end is ignored.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/bytes.h"
#include "store/result.h"

namespace telvane::store {

inline constexpr std::size_t kUserRecordSize = 32;
inline constexpr std::size_t kUserNameOffset = 0;
inline constexpr std::size_t kUserNameSize = 28;
inline constexpr std::size_t kUserReservedOffset = 28;
inline constexpr std::size_t kUserIdOffset = 30;
// User ids are 16 bits and unique, so no valid file holds more records than this.
inline constexpr std::size_t kMaxUserRecords = 0xFFFF;

struct UserEntry {
  std::string name;  // trailing blanks removed; at most 28 bytes
  std::uint16_t id = 0;
  std::uint16_t reserved = 0;  // the reserved word as read, written back unchanged

  bool operator==(const UserEntry&) const = default;
};

// The users of a user directory file's bytes, in file order.
std::vector<UserEntry> ParseUserDirectory(ConstBytes bytes);

// The file's bytes for `users` in the given order. A name of 28 bytes fills its field (the
// reserved word then ends it for readers); a shorter one ends with a NUL and zeros; a longer
// one is cut to 28 bytes.
std::vector<std::uint8_t> SerializeUserDirectory(const std::vector<UserEntry>& users);

// Reads programDir + ZELK.DAT. A missing or unreadable file is an error for the caller to
// report; an empty file is an empty list.
Result<std::vector<UserEntry>> ReadUserDirectory(std::string_view programDir);

// Replaces programDir + ZELK.DAT through a temporary file of the stem ZELKDAT.NEW.
Status WriteUserDirectory(std::string_view programDir, const std::vector<UserEntry>& users);

}  // namespace telvane::store
