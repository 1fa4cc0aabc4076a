// zdemo-office: makes a demo office to try the programs with, and shows message files.
//
//   zdemo-office PROGRAM_DIR         fills PROGRAM_DIR (where zelk and zsetup are installed)
//                                    with five users, their folders and five message types;
//                                    a folder that already holds an office is left as it is
//   zdemo-office --dump MESSAGE_FILE prints the fields of a message file, one per line
//   zdemo-office --kept USER_FILE    prints the fields of each kept message of a user file, a
//                                    blank line after each (the password is not shown)
//
// Exit code 0 on success (an existing office included), 1 on a failure, 2 on wrong usage.
#include <sys/stat.h>

#include <cstdio>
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
               "       zdemo-office --dump MESSAGE_FILE\n"
               "       zdemo-office --kept USER_FILE\n");
  return 2;
}

int Dump(const std::string& path) {
  auto record = telvane::store::ReadMessageFile(path);
  if (!record) {
    std::fprintf(stderr, "zdemo-office: cannot read %s\n", record.error().Describe().c_str());
    return 1;
  }
  std::fputs(telvane::demo::DescribeMessage(*record).c_str(), stdout);
  return 0;
}

int DumpKept(const std::string& path) {
  auto bytes = telvane::store::ReadFile(
      path, telvane::store::kUserHeaderSize + telvane::store::kMaxKeptRecords * telvane::store::kMessageRecordSize);
  if (!bytes) {
    std::fprintf(stderr, "zdemo-office: cannot read %s\n", bytes.error().Describe().c_str());
    return 1;
  }
  for (const telvane::store::MessageRecord& record : telvane::store::ParseUserFile(*bytes).kept) {
    std::fputs(telvane::demo::DescribeMessage(record).c_str(), stdout);
    std::fputs("\n", stdout);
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
  if (argc == 3 && std::string_view(argv[1]) == "--dump") return Dump(argv[2]);
  if (argc == 3 && std::string_view(argv[1]) == "--kept") return DumpKept(argv[2]);
  if (argc == 2 && argv[1][0] != '\0' && argv[1][0] != '-') return Make(argv[1]);
  return Usage();
}
