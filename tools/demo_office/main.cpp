// zdemo-office: makes a demo office to try the programs with, and shows message files.
//
//   zdemo-office PROGRAM_DIR         fills PROGRAM_DIR (where zelk and zsetup are installed)
//                                    with five users, their folders and five message types;
//                                    a folder that already holds an office is left as it is
//   zdemo-office --dump MESSAGE_FILE...
//                                    prints the fields of each message file, one per line
//                                    (several files each under a "==> FILE <==" line)
//   zdemo-office --kept USER_FILE    prints the fields of each kept message of a user file, a
//                                    blank line after each (the password is not shown)
//   zdemo-office --fill PROGRAM_DIR USER_ID KEPT NEW
//                                    gives a user (id in hex) KEPT kept messages and NEW new
//                                    ones, to try reading with many messages
//
// Exit code 0 on success (an existing office included), 1 on a failure, 2 on wrong usage.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "store/file_io.h"
#include "store/message_file.h"
#include "store/user_file.h"
#include "tools/demo_office/demo_office.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: zdemo-office PROGRAM_DIR\n"
               "       zdemo-office --dump MESSAGE_FILE...\n"
               "       zdemo-office --kept USER_FILE\n"
               "       zdemo-office --fill PROGRAM_DIR USER_ID KEPT NEW\n");
  return 2;
}

// Every file is shown that can be read; the result is 1 when any could not.
int Dump(int count, char** paths) {
  int result = 0;
  for (int i = 0; i < count; ++i) {
    auto record = telvane::store::ReadMessageFile(paths[i]);
    if (!record) {
      std::fprintf(stderr, "zdemo-office: cannot read %s\n", record.error().Describe().c_str());
      result = 1;
      continue;
    }
    if (count > 1) std::printf("%s==> %s <==\n", i > 0 ? "\n" : "", paths[i]);
    std::fputs(telvane::demo::DescribeMessage(*record).c_str(), stdout);
  }
  return result;
}

int DumpKept(const std::string& path) {
  using namespace telvane::store;
  // Every whole record, also past the 65,535 that the client shows.
  auto bytes = ReadFile(path, std::size_t{1} << 31);
  if (!bytes) {
    std::fprintf(stderr, "zdemo-office: cannot read %s\n", bytes.error().Describe().c_str());
    return 1;
  }
  const ConstBytes file(*bytes);
  for (std::size_t at = kUserHeaderSize; at + kMessageRecordSize <= file.size(); at += kMessageRecordSize) {
    std::fputs(telvane::demo::DescribeMessage(MessageRecord::FromStored(file.subspan(at, kMessageRecordSize))).c_str(),
               stdout);
    std::fputs("\n", stdout);
  }
  return 0;
}

int Fill(std::string dir, const char* user, const char* kept, const char* fresh) {
  char* end = nullptr;
  const unsigned long id = std::strtoul(user, &end, 16);
  if (*end != '\0' || id > 0xFFFF) return Usage();
  const unsigned long keptCount = std::strtoul(kept, &end, 10);
  if (*end != '\0' || keptCount > telvane::store::kMaxKeptRecords) return Usage();
  const unsigned long freshCount = std::strtoul(fresh, &end, 10);
  if (*end != '\0' || freshCount > 60000) return Usage();
  if (dir.back() != '/') dir += '/';
  if (auto filled = telvane::demo::FillMessages(dir, static_cast<std::uint16_t>(id), keptCount, freshCount); !filled) {
    std::fprintf(stderr, "zdemo-office: cannot write %s\n", filled.error().Describe().c_str());
    return 1;
  }
  return 0;
}

int Make(std::string dir) {
  struct stat info {};
  if (::stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    std::fprintf(stderr, "zdemo-office: %s is not a folder; install the programs there first\n",
                 dir.c_str());
    return 1;
  }
  if (dir.back() != '/') dir += '/';
  if (telvane::demo::HoldsOffice(dir)) {
    std::printf("%s already holds an office; it was left as it is.\n", dir.c_str());
    return 0;
  }
  if (auto made = telvane::demo::MakeDemoOffice(dir); !made) {
    std::fprintf(stderr, "zdemo-office: cannot write %s\n", made.error().Describe().c_str());
    return 1;
  }
  std::printf("Made the demo office in %s:\n  users:", dir.c_str());
  const char* separator = " ";
  for (const auto& user : telvane::demo::DemoUsers()) {
    std::printf("%s%s", separator, user.name.c_str());
    separator = ", ";
  }
  std::printf("\n  message types:");
  separator = " ";
  for (const auto& type : telvane::demo::DemoMessageTypes()) {
    std::printf("%s%s", separator, type.c_str());
    separator = ", ";
  }
  std::printf("\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::string_view(argv[1]) == "--dump") return Dump(argc - 2, argv + 2);
  if (argc == 3 && std::string_view(argv[1]) == "--kept") return DumpKept(argv[2]);
  if (argc == 6 && std::string_view(argv[1]) == "--fill") return Fill(argv[2], argv[3], argv[4], argv[5]);
  if (argc == 2 && argv[1][0] != '\0' && argv[1][0] != '-') return Make(argv[1]);
  return Usage();
}
