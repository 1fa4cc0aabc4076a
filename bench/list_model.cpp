// The list behind list boxes and combo boxes: filling a sorted list (a directory listing, the
// user list) in an order that is not the list's own, the prefix search of CB_FINDSTRING over a
// full list, and a sorted list box filled from a folder of files with LB_DIR, as the file name
// dialog fills its file list. Each insert into a sorted list takes O(log n): 10,000 entries
// should fill in well under 50 ms, and 40,000 in about four times as long.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/api.h"
#include "platform/controls/ListModel.h"
#include "platform/display/headless/headless_display.h"

namespace {

std::vector<std::string> Names(int count) {
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(count));
  unsigned seed = 12345;
  for (int i = 0; i < count; ++i) {
    seed = seed * 1103515245u + 12345u;
    names.push_back("User " + std::to_string(seed % 100000) + " Name");
  }
  return names;
}

void SortedFill(benchmark::State& state) {
  const auto names = Names(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    telvane::controls::ListModel model(true);
    for (const std::string& n : names) model.add(n);
    benchmark::DoNotOptimize(model.count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(SortedFill)->Arg(100)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

void FindPrefixMiss(benchmark::State& state) {
  telvane::controls::ListModel model(false);
  for (const std::string& n : Names(static_cast<int>(state.range(0)))) model.add(n);
  for (auto _ : state) benchmark::DoNotOptimize(model.findPrefix(-1, "zz"));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(FindPrefixMiss)->Arg(100)->Arg(10000);

// A folder of files with names in mixed case (so the listing's byte order is not the list's
// order), listed into a sorted list box on the headless screen.
class Folder {
 public:
  explicit Folder(int count) {
    char pattern[] = "/tmp/telvane-bench-dirXXXXXX";
    path_ = mkdtemp(pattern);
    unsigned seed = 777;
    for (int i = 0; i < count; ++i) {
      seed = seed * 1103515245u + 12345u;
      std::string name = (seed & 0x100 ? "Report " : "note ") + std::to_string(seed % 1000000) + ".txt";
      const int fd = ::open((path_ + "/" + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
      if (fd >= 0) ::close(fd);
    }
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

void DirectoryFill(benchmark::State& state) {
  const Folder folder(static_cast<int>(state.range(0)));
  telvane::core::InstallDisplay(std::make_unique<telvane::display::HeadlessDisplay>());
  HWND list = CreateWindow("LISTBOX", "", WS_POPUP | WS_VISIBLE | LBS_SORT | LBS_NOTIFY | WS_VSCROLL, 10, 10, 120,
                           160, nullptr, nullptr, nullptr, nullptr);
  const std::string pattern = folder.path() + "/*.*";
  for (auto _ : state) {
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    SendMessage(list, LB_DIR, 0, reinterpret_cast<LPARAM>(pattern.c_str()));
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    benchmark::DoNotOptimize(SendMessage(list, LB_GETCOUNT, 0, 0));
  }
  DestroyWindow(list);
  telvane::core::ResetForTests();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(DirectoryFill)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
