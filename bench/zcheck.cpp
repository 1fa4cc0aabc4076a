// How long the office check takes on a large office: 5,000 users, each with a folder, a user
// file of 2 kept messages and 10 message files (50,000 in all), nothing wrong. The check lists
// every folder and looks at each entry's type, length, mode and group, and reads no record but
// the user directory's. Measured warm (the office was just written, so its entries are in the
// page cache), as a check run twice in a row or soon after the programs wrote meets them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "store/store.h"
#include "tools/zcheck/office_check.h"

namespace {

using namespace telvane;

class BenchOffice {
 public:
  static constexpr int kUsers = 5000;
  static constexpr int kMessagesEach = 10;
  static constexpr int kKeptEach = 2;

  BenchOffice() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zcheck-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
    dir_ = pattern + "/";

    // Written with plain calls, without the store's flushes: only the result is measured.
    store::MessageRecord record;
    record.setText(store::MessageField::From, "Dana Price");
    record.setText(store::MessageField::Message, "Call back before five.");
    const auto stored = record.ToStored();
    const std::vector<std::uint8_t> userFile =
        store::SerializeUserFile(store::kNoPasswordHeader,
                                 std::vector<store::MessageRecord>(kKeptEach, record));
    std::vector<store::UserEntry> users;
    for (int i = 0; i < kUsers; ++i) {
      const auto id = static_cast<std::uint16_t>(i);
      users.push_back({"User Number " + std::to_string(i), id});
      if (::mkdir(store::UserFolderPath(dir_, id).c_str(), 0700) != 0) std::abort();
      Write(store::UserFilePath(dir_, id), userFile.data(), userFile.size());
      for (int m = 0; m < kMessagesEach; ++m) {
        Write(store::MessageFilePath(dir_, id,
                                     store::MessageFileName(m, 0, static_cast<std::uint16_t>(m))),
              stored.data(), stored.size());
      }
    }
    if (!store::WriteUserDirectory(dir_, users)) std::abort();
  }
  ~BenchOffice() { std::filesystem::remove_all(root_); }

  const std::string& dir() const { return dir_; }

 private:
  static void Write(const std::string& path, const std::uint8_t* data, std::size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0 || ::write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
    ::close(fd);
  }

  std::filesystem::path root_;
  std::string dir_;
};

BenchOffice& Office() {
  static BenchOffice office;
  return office;
}

void BM_CheckOffice(benchmark::State& state) {
  const std::string& dir = Office().dir();
  const std::time_t now = std::time(nullptr);
  for (auto _ : state) {
    auto report = check::CheckOffice(dir, now);
    if (!report || !report->findings.empty() ||
        report->counts.newMessages != BenchOffice::kUsers * BenchOffice::kMessagesEach ||
        report->counts.keptMessages != BenchOffice::kUsers * BenchOffice::kKeptEach) {
      state.SkipWithError("the office was not checked clean");
      return;
    }
    benchmark::DoNotOptimize(report);
  }
  state.counters["users"] = BenchOffice::kUsers;
  state.counters["messages"] = BenchOffice::kUsers * BenchOffice::kMessagesEach;
}
BENCHMARK(BM_CheckOffice)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
