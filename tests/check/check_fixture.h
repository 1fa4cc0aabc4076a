// A demo office in a temporary program directory, for the office check's tests: five users
// (ids 1 to 5) and five message types, user 1 with 2 kept and 3 new messages, user 2 with 1 kept
// and 1 new. The tests damage it, run zcheck, and compare what it reports and what a repair
// leaves of the messages.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "store/store.h"
#include "tests/store/store_fixture.h"
#include "tools/demo_office/demo_office.h"
#include "tools/zcheck/zcheck_command.h"

namespace telvane::check::testing {

inline constexpr std::time_t kThreeDays = 3 * 24 * 60 * 60;

// Every message an office holds: the bytes of each message file and the whole records of each
// user file (by path relative to the program directory), and each user file's password.
struct OfficeMessages {
  std::map<std::string, std::vector<std::uint8_t>> messageFiles;
  std::map<std::string, std::vector<std::vector<std::uint8_t>>> keptRecords;
  std::map<std::string, std::string> passwords;

  std::size_t KeptCount() const {
    std::size_t count = 0;
    for (const auto& [path, records] : keptRecords) count += records.size();
    return count;
  }
  bool operator==(const OfficeMessages&) const = default;
};

class CheckTest : public store::testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(demo::MakeDemoOffice(dir()));
    ASSERT_TRUE(demo::FillMessages(dir(), 1, 2, 3));
    ASSERT_TRUE(demo::FillMessages(dir(), 2, 1, 1));
    now_ = std::time(nullptr);
  }

  std::string Path(const std::string& relative) const { return dir() + relative; }

  // Runs zcheck with `args` and the program directory last; returns the exit code.
  int Run(std::vector<std::string> args) {
    args.push_back(dir());
    output_ = {};
    return RunZcheck(args, "", now_, output_);
  }

  // The report's finding lines, with the program directory written as "{dir}".
  std::vector<std::string> FindingLines() const {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < output_.out.size()) {
      const std::size_t end = output_.out.find('\n', start);
      std::string line = output_.out.substr(start, end - start);
      start = end == std::string::npos ? output_.out.size() : end + 1;
      if (line.starts_with("zcheck: ")) continue;
      for (std::size_t at; (at = line.find(dir())) != std::string::npos;) {
        line.replace(at, dir().size(), "{dir}");
      }
      lines.push_back(line);
    }
    return lines;
  }

  // The summary line of the last report.
  std::string Summary() const {
    const std::size_t at = output_.out.rfind("zcheck: ");
    if (at == std::string::npos) return {};
    return output_.out.substr(at, output_.out.find('\n', at) - at);
  }

  OfficeMessages Messages() {
    OfficeMessages messages;
    for (const auto& folder : std::filesystem::directory_iterator(dir())) {
      const std::string folderName = folder.path().filename().string();
      if (!folderName.starts_with("USER") || !folder.is_directory() || folder.is_symlink()) continue;
      for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        if (!entry.is_regular_file() || entry.is_symlink()) continue;
        const std::string name = entry.path().filename().string();
        const std::string relative = folderName + "/" + name;
        if (store::IsMessageFileName(name)) {
          messages.messageFiles[relative] = ReadBytes(entry.path().string());
        } else if (name == store::kUserFileName) {
          // A user file without records or password holds what a missing one does.
          const std::vector<std::uint8_t> bytes = ReadBytes(entry.path().string());
          const std::string password = store::PasswordOf(store::HeaderFromStored(bytes));
          if (!password.empty()) messages.passwords[relative] = password;
          for (std::size_t at = store::kUserHeaderSize;
               at + store::kMessageRecordSize <= bytes.size(); at += store::kMessageRecordSize) {
            messages.keptRecords[relative].emplace_back(
                bytes.begin() + static_cast<std::ptrdiff_t>(at),
                bytes.begin() + static_cast<std::ptrdiff_t>(at + store::kMessageRecordSize));
          }
        }
      }
    }
    return messages;
  }

  // Sets a file's last change `age` seconds before the test's now.
  void MakeOld(const std::string& relative, std::time_t age) {
    const timespec times[2] = {{now_ - age, 0}, {now_ - age, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Path(relative).c_str(), times, AT_SYMLINK_NOFOLLOW), 0)
        << relative;
  }

  void Append(const std::string& relative, std::size_t count, std::uint8_t value) {
    std::vector<std::uint8_t> bytes = ReadBytes(Path(relative));
    bytes.insert(bytes.end(), count, value);
    WriteBytes(Path(relative), bytes);
  }

  // Overwrites bytes of a file at `offset`.
  void Patch(const std::string& relative, std::size_t offset, const std::vector<std::uint8_t>& patch) {
    std::vector<std::uint8_t> bytes = ReadBytes(Path(relative));
    if (bytes.size() < offset + patch.size()) bytes.resize(offset + patch.size());
    std::copy(patch.begin(), patch.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    WriteBytes(Path(relative), bytes);
  }

  std::time_t now_ = 0;
  CommandOutput output_;
};

}  // namespace telvane::check::testing
