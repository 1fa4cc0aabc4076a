// The demo office: a program directory filled with a few users and the usual message types, so
// that a fresh installation can be tried at once, and a plain-text view of a message file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/message_record.h"
#include "store/result.h"
#include "store/user_directory.h"

namespace telvane::demo {

// The users (Ann Lee 1, Bob Adams 2, Carol Diaz 3, Dan Evans 4, Eve Foster 5) and the message
// types of the demo office, in list order.
const std::vector<store::UserEntry>& DemoUsers();
const std::vector<std::string>& DemoMessageTypes();

// True when the program directory already holds a user directory or message type file: an
// office that must be left as it is.
bool HoldsOffice(std::string_view programDir);

// Fills an existing program directory (ending in the separator): each user's folder with its
// empty user file, the message type file, and the user directory file last, so that a run cut
// short never leaves a user list without its folders. Refuses (EEXIST, nothing written) when
// the directory already holds an office.
store::Status MakeDemoOffice(std::string_view programDir);

// Gives user `userId` of an office `kept` kept messages ("kept 1", "kept 2", ... in From, in
// file order) in place of its user file's records, and `fresh` new message files ("new 1", ...),
// to try reading with many messages. The user file's password is kept.
store::Status FillMessages(std::string_view programDir, std::uint16_t userId, std::size_t kept,
                           std::size_t fresh);

// The record's mark word and text fields, one "Name: text" line each, in record order. Bytes
// outside printable ASCII are written as escapes (\r, \n, \t, \\, \xNN) so that every field
// stays on its line.
std::string DescribeMessage(const store::MessageRecord& record);

}  // namespace telvane::demo
