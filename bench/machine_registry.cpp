// The machine registry's costs on the paths the programs use: enumerating the windows of other
// processes (the one-active-user check, the change notices), reading one foreign window's record,
// and a posted message from sending to receiving.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/machine/process.h"
#include "platform/machine/registry.h"

using namespace telvane::machine;

namespace {

// A scratch machine directory whose records claim to belong to the parent process (alive for
// the whole run), so that List() reads them all and removes none.
class Scratch {
 public:
  explicit Scratch(int windows) {
    char name[] = "/tmp/telvane-machine-bench-XXXXXX";
    m_root = ::mkdtemp(name);
    std::string error;
    registry = Registry::OpenAt(m_root + "/machine", error);
    if (!registry) return;
    pid_t parent = ::getppid();
    auto start = ProcessStartTime(parent);
    if (!start) return;
    for (int i = 1; i <= windows; ++i) {
      WindowRecord record;
      record.handle = (static_cast<std::uint64_t>(parent) << 32) | static_cast<std::uint64_t>(i);
      record.startTime = *start;
      record.className = i % 2 ? "ZelkClass" : "ZelkMonitor";
      record.title = "Telvane - User " + std::to_string(i);
      record.properties["Userid"] = std::to_string(i);
      std::ofstream(m_root + "/machine/" + RecordFileName(record.handle, *start)) << FormatRecord(record);
      lastHandle = record.handle;
    }
  }
  ~Scratch() {
    registry.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
  }

  std::unique_ptr<Registry> registry;
  std::uint64_t lastHandle = 0;

 private:
  std::string m_root;
};

void BM_ListOtherWindows(benchmark::State& state) {
  Scratch scratch(static_cast<int>(state.range(0)));
  if (!scratch.registry) return state.SkipWithError("no registry");
  for (auto _ : state) {
    auto records = scratch.registry->List();
    if (records.size() != static_cast<size_t>(state.range(0))) return state.SkipWithError("records lost");
    benchmark::DoNotOptimize(records);
  }
}
BENCHMARK(BM_ListOtherWindows)->Arg(1)->Arg(10)->Arg(100);

void BM_FindOneWindow(benchmark::State& state) {
  Scratch scratch(10);
  if (!scratch.registry) return state.SkipWithError("no registry");
  for (auto _ : state) {
    auto record = scratch.registry->Find(scratch.lastHandle);
    if (!record) return state.SkipWithError("record not found");
    benchmark::DoNotOptimize(record);
  }
}
BENCHMARK(BM_FindOneWindow);

void BM_PostAndReceive(benchmark::State& state) {
  Scratch scratch(0);
  if (!scratch.registry) return state.SkipWithError("no registry");
  Registry& registry = *scratch.registry;
  WindowRecord own;
  own.handle = (static_cast<std::uint64_t>(registry.pid()) << 32) | 1;
  own.className = "ZelkMonitor";
  registry.Publish(own);
  for (auto _ : state) {
    if (!registry.Post({own.handle, 0x113, 0, 0})) return state.SkipWithError("post failed");
    pollfd p{registry.fd(), POLLIN, 0};
    ::poll(&p, 1, 1000);
    if (registry.Receive().size() != 1) return state.SkipWithError("message lost");
  }
}
BENCHMARK(BM_PostAndReceive);

}  // namespace

BENCHMARK_MAIN();
