// Reading a user's messages: showing kept records, their Delete marks, the password header,
// and the rewrite of the user file that ends a reading.
//
// A user's messages may be read by two clients at once (the owner's, and a colleague's on
// another machine through the User command). Nothing here may lose a kept message or a shown,
// unerased new message, whatever fails or crashes and whoever else reads meanwhile:
//
//   - every change of the user file holds the folder's lock (store/user_lock.h);
//   - the rewrite builds USER.NEW completely, flushes it, renames it over USER in one step and
//     flushes the folder, and only then deletes the message files it took in; a failure before
//     the rename leaves USER and every message file as they were. A crash leaves the old user
//     file with every message file, or the new one; at worst a moved message is still there as
//     a message file, and is shown once more as new;
//   - the rewrite copies every kept record that USER holds when it runs, so records another
//     reader appended since this reading began stay;
//   - a kept record and a shown message are recognised by their contents, not by their place:
//     a Delete mark goes to the record that holds the message shown, wherever another reader's
//     rewrite moved it, and a message file is taken in (or erased) only while it still holds
//     the message that was shown.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "store/message_record.h"
#include "store/result.h"
#include "store/user_file.h"

namespace telvane::store {

// A fingerprint of a plain record (FNV-1a over its 512 bytes), to recognise the message shown.
std::uint64_t RecordDigest(const MessageRecord& record);

// Whether two plain records hold the same message: every byte but the mark word is equal.
bool SameMessage(const MessageRecord& a, const MessageRecord& b);

// Kept record `number` (from 1), unscrambled, as far as the file holds it: bytes a short record
// lacks are zero. A record of which the file holds nothing at all is an error (ERANGE).
Result<MessageRecord> ReadKeptRecordAsStored(std::string_view programDir, std::uint16_t userId,
                                             std::size_t number);

// Writes `markWord` into the kept record that holds the message `shown`: record `number` when
// it still does, else the first record that does. Returns the number of the record written,
// 0 when no record holds the message any more (nothing is written then).
Result<std::size_t> MarkKeptRecord(std::string_view programDir, std::uint16_t userId,
                                   std::size_t number, const MessageRecord& shown,
                                   std::int16_t markWord);

// Overwrites the password header of an existing user file in place, under the folder's lock.
Status SetUserHeader(std::string_view programDir, std::uint16_t userId, const UserHeader& header);

// A new message that was shown while reading, as the rewrite takes it.
struct ShownMessage {
  std::string name;         // the message file's name in the user's folder
  bool erase = false;       // the Delete box was checked for it
  std::uint64_t digest = 0; // RecordDigest of the message as shown
};

struct RewriteReport {
  std::size_t kept = 0;      // kept records copied
  std::size_t dropped = 0;   // kept records marked for erasure and left out
  std::size_t moved = 0;     // new messages appended to the user file
  std::size_t erased = 0;    // new messages erased
  // Message files that could not be read for another reason than being gone; they stay in the
  // folder as new messages.
  std::vector<FileError> unreadable;
};

// Rewrites the user file of `userId` when a reading ends. USER.NEW gets the header of USER
// unchanged (the zero header when USER is missing), every kept record of USER not marked for
// erasure with `userId` as its mark word, then each shown message not marked for erasure
// (stored as sent, mark word 0). After USER.NEW has taken the place of USER, the message files
// of the shown messages are deleted. A shown message whose file is gone (another reader took
// it) or holds another message by now is left alone.
//
// Fails, with everything left as it was, when the lock cannot be had, USER exists but cannot
// be read (the error is not marked `writing`), or USER.NEW cannot be written, flushed or
// renamed (marked `writing`, naming USER.NEW or the lock file).
Result<RewriteReport> RewriteAfterReading(std::string_view programDir, std::uint16_t userId,
                                          const std::vector<ShownMessage>& shown);

// How old a temporary file must be before it counts as left behind: its writer has stopped (a
// writer is done in seconds; the clocks of a writer's machine and of the file server may differ
// by minutes). Readers remove their senders' leftovers after it; the office check reports them.
inline constexpr std::time_t kStaleTemporaryAge = 24 * 60 * 60;

// Removes the temporary files (IsTemporaryName: ".msg-*.tmp" of senders, and the like) that
// writers which died while writing left in a user folder, when they were last changed more than
// `maxAge` seconds before `now`. Returns how many were removed. Links and anything but regular
// files are left alone, and a folder that is a link is not looked into.
std::size_t RemoveStaleTemporaries(const std::string& folderPath, std::time_t now,
                                   std::time_t maxAge);

// The steps of the rewrite that tests interrupt: each flush, rename and removal asks this
// function first, and a non-zero answer is taken as that step's errno. Writes are interrupted
// through SetWriteFunctionForTesting. Returns the previous function; nullptr restores none.
enum class RewriteStep { Flush, Rename, Remove };
using RewriteStepFunction = int (*)(RewriteStep step, const std::string& path);
RewriteStepFunction SetRewriteStepFunctionForTesting(RewriteStepFunction function);

}  // namespace telvane::store
