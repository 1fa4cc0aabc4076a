/*
 * Builds a demo office in a program directory and renders message records as text. MakeDemoOffice
 * refuses when HoldsOffice finds either list file, then writes from the fixed lists of DemoUsers
 * and DemoMessageTypes. FillMessages reads a user's header, rewrites the user file with generated
 * kept records, then adds new message files one at a time. DescribeMessage prints a record's
 * fields through Escaped.
 */
#include "tools/demo_office/demo_office.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <utility>

#include "store/message_file.h"
#include "store/message_texts.h"
#include "store/message_types.h"
#include "store/paths.h"
#include "store/user_file.h"

namespace telvane::demo {

using store::MessageField;

const std::vector<store::UserEntry>& DemoUsers() {
  // In surname order, as the setup program keeps the list, so that users added later go to
  // their sorted places.
  static const std::vector<store::UserEntry> users{
      {"Bob Adams", 2}, {"Carol Diaz", 3}, {"Dan Evans", 4}, {"Eve Foster", 5}, {"Ann Lee", 1}};
  return users;
}

const std::vector<std::string>& DemoMessageTypes() {
  static const std::vector<std::string> types{"Please Call", "Will Call Again",
                                              "Returned Your Call", "Urgent", "Came To See You"};
  return types;
}

namespace {

// Any failure other than ENOENT, such as EACCES on a parent folder, counts as existing.
bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0 || errno != ENOENT; }

// A printable form of one field: escapes keep control bytes and non-ASCII bytes visible.
std::string Escaped(std::string_view text) {
  std::string out;
  for (const unsigned char c : text) {
    switch (c) {
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\\': out += "\\\\"; break;
      default:
        // Only 0x20 to 0x7E pass unchanged; a byte such as 0xE9 becomes the four characters
        // "\xE9".
        if (c >= 0x20 && c < 0x7F) {
          out += static_cast<char>(c);
        } else {
          // Room for the backslash, the x, two hex digits and the terminating NUL.
          char hex[5];
          std::snprintf(hex, sizeof hex, "\\x%02X", c);
          out += hex;
        }
    }
  }
  return out;
}

}  // namespace

// Either file alone is enough, so a directory where the type file was written but the user
// directory was not is also refused.
bool HoldsOffice(std::string_view programDir) {
  return Exists(store::ListFilePath(programDir, store::kUserDirectoryFile)) ||
         Exists(store::ListFilePath(programDir, store::kMessageTypeFile));
}

store::Status MakeDemoOffice(std::string_view programDir) {
  if (HoldsOffice(programDir)) {
    // The error names the user directory path even when only the message type file was found.
    return store::FileError{store::ListFilePath(programDir, store::kUserDirectoryFile), EEXIST};
  }
  for (const store::UserEntry& user : DemoUsers()) {
    // The first failure stops the run; folders already made stay.
    if (store::Status made = store::CreateUserFolder(programDir, user.id); !made) return made;
  }
  if (store::Status types = store::WriteMessageTypes(programDir, DemoMessageTypes()); !types) {
    return types;
  }
  return store::WriteUserDirectory(programDir, DemoUsers());
}

store::Status FillMessages(std::string_view programDir, std::uint16_t userId, std::size_t kept,
                           std::size_t fresh) {
  auto message = [](const std::string& from) {
    store::MessageRecord record;
    record.setText(MessageField::From, from);
    record.setText(MessageField::Type, store::StoredTypeText("Please Call"));
    record.setText(MessageField::Message, "A message to fill the folder.");
    return record;
  };
  // The header is read first so that RewriteUserFile writes it back unchanged with the new
  // records.
  auto header = store::ReadUserHeader(programDir, userId);
  if (!header) return header.error();
  std::vector<store::MessageRecord> records;
  // With kept 3 the records are "kept 1", "kept 2", "kept 3" in that order; kept 0 leaves the user
  // file with no records.
  for (std::size_t n = 1; n <= kept; ++n) records.push_back(message("kept " + std::to_string(n)));
  if (auto written = store::RewriteUserFile(programDir, userId, *header, records); !written) return written;
  // Every other field of the time stays zero; only tm_sec changes, so messages 1, 2 and 3 carry
  // seconds 1, 2 and 3.
  std::tm at{};
  for (std::size_t n = 1; n <= fresh; ++n) {
    at.tm_sec = static_cast<int>(n);
    // A failed write stops the loop; message files already written stay.
    if (auto sent = store::WriteNewMessage(programDir, userId, message("new " + std::to_string(n)), at); !sent) {
      return sent.error();
    }
  }
  return {};
}

std::string DescribeMessage(const store::MessageRecord& record) {
  // The fixed order and labels of the printed lines; a field missing from this table is not
  // printed.
  static constexpr std::pair<MessageField, const char*> kFields[] = {
      {MessageField::To, "To"},       {MessageField::Date, "Date"},
      {MessageField::Time, "Time"},   {MessageField::From, "From"},
      {MessageField::Of, "Of"},       {MessageField::Phone, "Phone"},
      {MessageField::Type, "Type"},   {MessageField::Message, "Message"},
      {MessageField::Operator, "Operator"}};
  std::string out = "Mark: " + std::to_string(record.markWord()) + "\n";
  for (const auto& [field, name] : kFields) {
    out += name;
    out += ": ";
    out += Escaped(record.text(field));
    out += '\n';
  }
  return out;
}

}  // namespace telvane::demo
