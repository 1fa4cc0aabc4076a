// How long the forwarding monitor's pass over a whole office takes when nothing is new: what
// every notice, inotify event and listing interval costs on the machine that forwards. The
// office has 500 users, each with an address and 20 waiting message files (10,000 in all), all
// forwarded already; the pass takes the lock, looks at the user directory, the table and the
// state, lists the 500 folders and finds nothing to send. Also: a restarted monitor's first pass,
// which reads the state of 10,000 messages first.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "store/store.h"
#include "tools/zmonitor/forwarder.h"
#include "tools/zmonitor/log.h"

namespace {

using namespace telvane;

// Counts what it is given; the pass measured here sends nothing.
class CountingSender : public forward::MailSender {
 public:
  forward::SendResult Send(const std::string&, const std::string&) override {
    ++count;
    return {forward::Delivery::Sent, {}};
  }
  static inline std::size_t count = 0;
};

class BenchOffice {
 public:
  static constexpr int kUsers = 500;
  static constexpr int kMessagesEach = 20;

  BenchOffice() {
    std::string pattern = (std::filesystem::temp_directory_path() / "forward-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
    dir_ = pattern + "/";

    std::vector<store::UserEntry> users;
    std::ofstream table(dir_ + "ZFORWARD.INI");
    table << "[Server]\nURL=smtp://127.0.0.1:1\nStartTLS=no\nFrom=phone@example.com\n[Users]\n";
    store::MessageRecord record;
    record.setText(store::MessageField::From, "Dana Price");
    record.setText(store::MessageField::Message, "Call back before five.");
    for (int i = 0; i < kUsers; ++i) {
      const auto id = static_cast<std::uint16_t>(i + 1);
      users.push_back({"User Number " + std::to_string(i), id});
      table << "User Number " << i << "=user" << i << "@example.com\n";
      if (!store::CreateUserFolder(dir_, id)) std::abort();
      for (int m = 0; m < kMessagesEach; ++m) {
        record.setText(store::MessageField::Operator, std::to_string(i * kMessagesEach + m));
        const auto stored = record.ToStored();
        const std::string path = store::MessageFilePath(
            dir_, id, store::MessageFileName(m, 0, static_cast<std::uint16_t>(m)));
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0 || ::write(fd, stored.data(), stored.size()) != 512) std::abort();
        ::close(fd);
      }
    }
    table.close();
    if (!store::WriteUserDirectory(dir_, users)) std::abort();

    // The first pass forwards everything; the state then knows all 10,000 messages.
    auto forwarder = Open();
    forwarder->Pass(forward::PassRequest{true, {}}, 0);
    if (CountingSender::count != kUsers * kMessagesEach) std::abort();
  }
  ~BenchOffice() { std::filesystem::remove_all(root_); }

  std::unique_ptr<forward::Forwarder> Open() const {
    auto opened = forward::Forwarder::Open(
        dir_, [](const forward::ServerSettings&) { return std::make_unique<CountingSender>(); });
    if (!opened) std::abort();
    return std::move(*opened.value);
  }

 private:
  std::filesystem::path root_;
  std::string dir_;
};

BenchOffice& Office() {
  static BenchOffice office;
  return office;
}

void BM_PassOverAnOfficeWithNothingNew(benchmark::State& state) {
  forward::SetLogSinkForTesting([](forward::LogLevel, const std::string&) {});
  auto forwarder = Office().Open();
  const std::size_t before = CountingSender::count;
  std::uint64_t now = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(forwarder->Pass(forward::PassRequest{true, {}}, ++now));
  }
  if (CountingSender::count != before) state.SkipWithError("a pass sent a message again");
  state.counters["folders"] = BenchOffice::kUsers;
  state.counters["files"] = BenchOffice::kUsers * BenchOffice::kMessagesEach;
}
BENCHMARK(BM_PassOverAnOfficeWithNothingNew)->Unit(benchmark::kMillisecond);

void BM_FirstPassAfterARestart(benchmark::State& state) {
  forward::SetLogSinkForTesting([](forward::LogLevel, const std::string&) {});
  Office();
  const std::size_t before = CountingSender::count;
  for (auto _ : state) {
    auto forwarder = Office().Open();
    benchmark::DoNotOptimize(forwarder->Pass(forward::PassRequest{true, {}}, 1));
  }
  if (CountingSender::count != before) state.SkipWithError("a restart sent a message again");
}
BENCHMARK(BM_FirstPassAfterARestart)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
