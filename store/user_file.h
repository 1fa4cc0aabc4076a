// The user file USER%04X/USER: a user's password and kept messages.
//
//   OFFSET              SIZE  DESCRIPTION
//   0                     8   header: the password, scrambled over these 8 bytes; plain, it is
//                             an upper-case NUL-terminated text of at most 7 characters, and an
//                             empty text means no password. Eight stored zero bytes (plain
//                             00 01 .. 07) are the "no password" header every new file gets.
//   8 + (n - 1) * 512   512   kept message n = 1, 2, ...: a message record scrambled over its
//                             512 bytes; its mark word -1 marks it for erasure
//
// The number of kept messages is (length - 8) / 512: none for 8 bytes or less, and a partial
// record at the end is ignored. A missing user file means no password and no kept messages.
//
// The file changes only by: creation with the zero header; the header overwritten in place
// (password set or cleared); the mark word of one kept record overwritten in place; and a whole
// new file through USER.NEW when its owner finishes reading.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/bytes.h"
#include "store/file_io.h"
#include "store/message_record.h"
#include "store/result.h"

namespace telvane::store {

inline constexpr std::size_t kUserHeaderSize = 8;
inline constexpr std::size_t kMaxPasswordLength = 7;
// The client counts kept messages in 16 bits; a file is never read beyond that many.
inline constexpr std::size_t kMaxKeptRecords = 0xFFFF;

// The header as stored (scrambled).
using UserHeader = std::array<std::uint8_t, kUserHeaderSize>;
inline constexpr UserHeader kNoPasswordHeader{};

// The stored header from a file's first bytes; bytes a short file lacks read as plain zeros.
UserHeader HeaderFromStored(ConstBytes fileStart);

// The password a stored header holds; empty for none.
std::string PasswordOf(const UserHeader& header);

// The stored header for `password` (its first 7 bytes; the caller upper-cases it). An empty
// password gives a header that reads as none.
UserHeader HeaderWithPassword(std::string_view password);

// Kept records in a user file of this length.
std::size_t KeptRecordCount(std::uint64_t fileLength);

// Where kept record `number` (from 1) starts.
std::uint64_t KeptRecordOffset(std::size_t number);

struct UserFile {
  UserHeader header = kNoPasswordHeader;
  std::vector<MessageRecord> kept;  // plain records, in file order
};

// A whole user file from its bytes.
UserFile ParseUserFile(ConstBytes bytes);

// The bytes of a user file: the header as given, then each record scrambled.
std::vector<std::uint8_t> SerializeUserFile(const UserHeader& header,
                                            const std::vector<MessageRecord>& kept);

// The user's folder, opened for work inside it. The program directory may be reached through
// a link; the user folder never is (a link there gives ELOOP), so nobody can send another
// account's writes elsewhere by planting one.
Result<Folder> OpenUserFolder(std::string_view programDir, std::uint16_t userId);

// Whether anything at all (a folder, a file, a link) holds the name of the user's folder. An
// error other than "missing" counts as taken.
bool UserFolderNameTaken(std::string_view programDir, std::uint16_t userId);

// The stored header of a user's file; the zero header when the file does not exist. Any other
// failure to read is returned, so that an unreadable file is not taken for "no password".
Result<UserHeader> ReadUserHeader(std::string_view programDir, std::uint16_t userId);

// Overwrites the header of an existing user file in place (set or clear a password).
Status WriteUserHeader(std::string_view programDir, std::uint16_t userId,
                       const UserHeader& header);

// The number of kept messages; 0 when the file does not exist.
Result<std::size_t> CountKeptRecords(std::string_view programDir, std::uint16_t userId);

// Kept record `number` (from 1), unscrambled. A number beyond the file is an error (ERANGE).
Result<MessageRecord> ReadKeptRecord(std::string_view programDir, std::uint16_t userId,
                                     std::size_t number);

// Overwrites the mark word of kept record `number` (from 1) in place; the rest of the record
// is untouched. A number beyond the file is an error (ERANGE) and writes nothing.
Status WriteKeptMarkWord(std::string_view programDir, std::uint16_t userId, std::size_t number,
                         std::int16_t markWord);

// The whole user file; the zero header and no records when it does not exist.
Result<UserFile> ReadUserFile(std::string_view programDir, std::uint16_t userId);

// Replaces the user file through a temporary file of the stem USER.NEW with `header` and
// `kept` (plain records; scrambled here). On failure the old user file stays as it was.
Status RewriteUserFile(std::string_view programDir, std::uint16_t userId,
                       const UserHeader& header, const std::vector<MessageRecord>& kept);

// Creates the user's folder when it is missing (with the program directory's group and access)
// and, when the folder has no user file, a user file holding the zero header: written under a
// temporary name and then given the name USER only if that name is still free, so a writer
// stopped mid-way never leaves an empty or partial user file. Whatever already holds the name
// USER is never touched. A link at the folder's name is refused (ELOOP).
Status CreateUserFolder(std::string_view programDir, std::uint16_t userId);

// Deletes every file in the user's folder and removes the folder. Subfolders are left, and
// then the folder stays too. A folder that does not exist is not an error. A link (or any other
// entry) at the folder's name is removed itself, never followed.
Status RemoveUserFolder(std::string_view programDir, std::uint16_t userId);

}  // namespace telvane::store
