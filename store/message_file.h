// Message files: one new message per file in the addressee's folder, USER%04X/*.MSG.
//
// A message file holds exactly one scrambled 512-byte message record. Its name comes from the
// local time of sending, "%03d%c%04X.MSG":
//
//   PART     WIDTH  DESCRIPTION
//   day        3    day of the year from 0 (1 January is 000), decimal
//   half       1    '0' for the hours 0 to 18, '1' for 19 to 23
//   seconds    4    hour*3600 + minute*60 + second modulo 65536, upper-case hex; the count wraps
//                   at 18:12:16, so later names of a day repeat earlier ones
//   extension  4    .MSG
//
// Readers never interpret the name: every ordinary file whose name ends in .MSG (in any letter
// case, as the old file server matched it) is a message, taken in directory order. Names that
// start with a dot are never messages; writers use such names while a file is incomplete.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "store/message_record.h"
#include "store/result.h"

namespace telvane::store {

// The seconds part of a name: hour*3600 + minute*60 + second, kept in 16 bits.
std::uint16_t MessageSeconds(const std::tm& local);

// "00108CA0.MSG" for 2 January 10:00:00.
std::string MessageFileName(const std::tm& local);
std::string MessageFileName(int dayOfYear, int half, std::uint16_t seconds);

// True for a name the readers take as a message file (ends in .MSG, does not start with '.').
bool IsMessageFileName(std::string_view name);

// Stores `record` (plain; it is scrambled here) as a new message file in the folder of
// `userId`, named from `local`, and returns the file's name. An existing message file is never
// replaced: when the name is taken, the seconds part is stepped on (same day and half) until a
// free name is found. The record is written completely and flushed under a temporary dot-name
// before it gets its message name, so a reader never sees a partial message, and two senders
// writing to one user in the same second both deliver. Failures (folder missing, disk full,
// every name taken) leave no file behind and are reported with the path of the message file;
// the error is marked `writing` when the file could be created but not completely written.
Result<std::string> WriteNewMessage(std::string_view programDir, std::uint16_t userId,
                                    const MessageRecord& record, const std::tm& local);

// Reads a message file and unscrambles it. A file shorter than a record gives a record whose
// missing bytes are zero; bytes after the first 512 are ignored.
Result<MessageRecord> ReadMessageFile(const std::string& path);

// The message file names of a folder in directory order.
Result<std::vector<std::string>> ListMessageFiles(const std::string& folderPath);

// A message file as a folder listing shows it: its name and the serial number (inode) of the
// file it names, which tells a file put in place under an earlier file's name from that file
// without reading either.
struct MessageFileEntry {
  std::string name;
  std::uint64_t serial = 0;
};

// The message files of a folder with their serial numbers, in directory order.
Result<std::vector<MessageFileEntry>> ListMessageFileEntries(const std::string& folderPath);

// How many message files a folder holds (the monitor's check: no names are kept).
Result<std::size_t> CountMessageFiles(const std::string& folderPath);

// Removes one file of a user folder (a message file after it was read).
Status RemoveFile(const std::string& path);

}  // namespace telvane::store
