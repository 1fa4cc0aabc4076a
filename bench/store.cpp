// How fast the store answers the two questions asked most: who are the users (every client at
// start and after each change notice), and how many messages are waiting (every client's monitor
// check, on the file server).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "store/store.h"

namespace {

using namespace telvane::store;

// A program directory with a 5,000-user ZELK.DAT and one user folder of 10,000 message files.
class BenchStore {
 public:
  static constexpr int kUsers = 5000;
  static constexpr int kMessages = 10000;
  static constexpr std::uint16_t kBusyUser = 0x2F;

  BenchStore() {
    std::string pattern = (std::filesystem::temp_directory_path() / "store-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
    dir_ = pattern + "/";

    std::vector<UserEntry> users;
    for (int i = 0; i < kUsers; ++i) {
      users.push_back({"User Number " + std::to_string(i) + "   ", static_cast<std::uint16_t>(i)});
    }
    if (!WriteUserDirectory(dir_, users)) std::abort();

    if (!CreateUserFolder(dir_, kBusyUser)) std::abort();
    const std::string folder = UserFolderPath(dir_, kBusyUser);
    for (int i = 0; i < kMessages; ++i) {
      const std::string path =
          folder + "/" + MessageFileName(i / 1000, 0, static_cast<std::uint16_t>(i));
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      if (fd < 0) std::abort();
      ::close(fd);
    }
  }
  ~BenchStore() { std::filesystem::remove_all(root_); }

  const std::string& dir() const { return dir_; }
  std::string busyFolder() const { return UserFolderPath(dir_, kBusyUser); }

 private:
  std::filesystem::path root_;
  std::string dir_;
};

BenchStore& Store() {
  static BenchStore store;
  return store;
}

void ReadUserDirectory5000(benchmark::State& state) {
  const std::string& dir = Store().dir();
  for (auto _ : state) {
    auto users = ReadUserDirectory(dir);
    if (!users || users->size() != BenchStore::kUsers) state.SkipWithError("bad read");
    benchmark::DoNotOptimize(users);
  }
}
BENCHMARK(ReadUserDirectory5000)->Unit(benchmark::kMillisecond);

void CountMessageFiles10000(benchmark::State& state) {
  const std::string folder = Store().busyFolder();
  for (auto _ : state) {
    auto count = CountMessageFiles(folder);
    if (!count || *count != BenchStore::kMessages) state.SkipWithError("bad count");
    benchmark::DoNotOptimize(count);
  }
}
BENCHMARK(CountMessageFiles10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
