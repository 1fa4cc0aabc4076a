// Sends a telephone message the way the client does, for the tests and benchmarks of the
// forwarding monitor: the record filled from the arguments and the local time, written as a new
// message file into the addressee's folder, and WM_TIMER posted to every monitor window on the
// machine.
//
//   send_message [--no-notice] PROGRAM_DIR USER_ID FROM OF PHONE TYPE MESSAGE [OPERATOR]
//
// USER_ID is decimal; the To field is the user's name in the user directory. Texts are taken
// as UTF-8 and stored in the office's code page; "\n" in MESSAGE stands for a line break.
// Prints the message file's name. Exit code 0, or 1 on a failure, 2 on wrong usage.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include "platform/machine/registry.h"
#include "platform/system/charset.h"
#include "store/message_file.h"
#include "store/message_texts.h"
#include "store/user_directory.h"

namespace {

std::string Stored(std::string_view utf8) { return telvane::system::DecodeToCp1252(utf8, '?', true); }

std::string WithLineBreaks(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += "\r\n";
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace telvane;
  int first = 1;
  bool notice = true;
  if (argc > 1 && std::string_view(argv[1]) == "--no-notice") {
    notice = false;
    first = 2;
  }
  if (argc - first != 7 && argc - first != 8) {
    std::fprintf(stderr, "usage: send_message [--no-notice] PROGRAM_DIR USER_ID FROM OF PHONE TYPE MESSAGE [OPERATOR]\n");
    return 2;
  }
  std::string dir = argv[first];
  if (dir.back() != '/') dir += '/';
  const auto userId = static_cast<std::uint16_t>(std::strtoul(argv[first + 1], nullptr, 10));

  auto users = store::ReadUserDirectory(dir);
  if (!users) {
    std::fprintf(stderr, "send_message: %s\n", users.error().Describe().c_str());
    return 1;
  }
  std::string to;
  for (const store::UserEntry& user : *users) {
    if (user.id == userId) to = user.name;
  }

  const std::time_t now = std::time(nullptr);
  std::tm local {};
  localtime_r(&now, &local);
  store::MessageRecord record;
  record.setText(store::MessageField::To, to);
  record.setText(store::MessageField::Date, store::DateText(local));
  record.setText(store::MessageField::Time, store::TimeText(local));
  record.setText(store::MessageField::From, Stored(argv[first + 2]));
  record.setText(store::MessageField::Of, Stored(argv[first + 3]));
  record.setText(store::MessageField::Phone, Stored(argv[first + 4]));
  record.setText(store::MessageField::Type, store::StoredTypeText(Stored(argv[first + 5])));
  record.setText(store::MessageField::Message, WithLineBreaks(Stored(argv[first + 6])));
  if (argc - first == 8) record.setText(store::MessageField::Operator, Stored(argv[first + 7]));

  auto written = store::WriteNewMessage(dir, userId, record, local);
  if (!written) {
    std::fprintf(stderr, "send_message: %s\n", written.error().Describe().c_str());
    return 1;
  }
  std::printf("%s\n", written->c_str());

  if (notice) {
    std::string error;
    auto registry = machine::Registry::Open(error);
    if (!registry) {
      std::fprintf(stderr, "send_message: %s\n", error.c_str());
      return 1;
    }
    for (const machine::WindowRecord& window : registry->List()) {
      if (window.className == "ZelkMonitor") {
        registry->Post(machine::PostedMessage{window.handle, 0x0113 /* WM_TIMER */, 0, 0});
      }
    }
  }
  return 0;
}
